#!/usr/bin/env python3
"""The benchmark of record: dialsift against rg -j1, rg, grep, cat and a floor.

Writes the corpora (deterministic, under a scratch directory, reused while
the generators and their parameters are unchanged), checks that every listing
dialsift writes is the reference listing, then times each group of commands
in rounds, page-cached, standard output to a file: each round runs every
command of the group once, the order rotated from round to round. It prints
the median of the per-round ratios with the rounds' spread (lowest and
highest), since the machine's speed drifts over tens of seconds, with MB/s,
peak memory and the threads each run started.

Called by bench/run.sh, which builds the binary and installs ripgrep.
"""
import argparse
import fcntl
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH_DIR)
REFERENCE = os.path.join(BENCH_DIR, "reference.txt")


def Sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def Files(directory):
    return sorted(os.path.join(directory, n) for n in os.listdir(directory)
                  if n.upper().endswith(".LST"))


def Bytes(files):
    return sum(os.path.getsize(f) for f in files)


def DefaultLists():
    """The shared historic lists: beside the checkout, or beside the main
    checkout when this is a git worktree."""
    candidates = [os.path.join(ROOT, "..", "shared", "lists")]
    try:
        common = subprocess.run(["git", "-C", ROOT, "rev-parse", "--git-common-dir"],
                                capture_output=True, text=True).stdout.strip()
        if common:
            main = os.path.dirname(os.path.abspath(os.path.join(ROOT, common)))
            candidates.append(os.path.join(main, "..", "shared", "lists"))
    except OSError:
        pass
    for path in candidates:
        if os.path.isdir(path):
            return os.path.normpath(path)
    return os.path.normpath(candidates[0])


class Corpus:
    """One family of generated files under scratch, made once and reused
    while its stamp (generator and parameters) is unchanged. expected holds
    the generators' board counts; digest identifies the bytes."""

    def __init__(self, root, stamp):
        self.root = root
        self.stamp = stamp
        self.expected = {}
        self.digest = None

    def Make(self, write, digest_files):
        stamp_path = os.path.join(self.root, "stamp")
        os.makedirs(os.path.dirname(self.root), exist_ok=True)
        # Several people may run the benchmark at once over one scratch.
        with open(self.root + ".lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not (os.path.exists(stamp_path) and open(stamp_path).read() == self.stamp):
                print("writing %s ..." % self.root, flush=True)
                shutil.rmtree(self.root, ignore_errors=True)
                os.makedirs(self.root)
                expected = write()
                with open(os.path.join(self.root, "expected"), "w") as f:
                    f.writelines("%s %s\n" % kv for kv in sorted(expected.items()))
                h = hashlib.sha256()
                for path in digest_files():
                    h.update(os.path.basename(path).encode() + b"\0")
                    h.update(Sha256(path).encode())
                with open(os.path.join(self.root, "digest"), "w") as f:
                    f.write(h.hexdigest()[:16])
                with open(stamp_path, "w") as f:
                    f.write(self.stamp)
        self.expected = dict(l.split() for l in open(os.path.join(self.root, "expected")))
        self.digest = open(os.path.join(self.root, "digest")).read()


def Generate(generator, arguments, key, expected):
    """Runs a generator; keeps its "expected..." lines under key."""
    log = subprocess.run([sys.executable, generator] + arguments, check=True,
                         capture_output=True, text=True).stdout
    for line in log.splitlines():
        word, _, value = line.partition(" ")
        if word.startswith("expected"):
            expected[key + "-" + word] = value


class Synthetic(Corpus):
    """Generated lists in the three layouts of real lists, area code 303:
    200 files (200 MB), the same files each ten times over (2 GB), and
    20,000 files of 2 KB with upper- and with lower-case names."""

    def __init__(self, scratch, quick):
        self.big_mb = 20 if quick else 200
        self.huge_copies = 10
        self.small_files = 2000 if quick else 20000
        self.generator = os.path.join(BENCH_DIR, "gen_corpus.py")
        root = os.path.join(scratch, "quick" if quick else "full")
        super().__init__(root, "big=%d huge=%dx small=%d gen=%s" % (
            self.big_mb, self.huge_copies, self.small_files, Sha256(self.generator)))
        self.big = os.path.join(root, "big")
        self.huge = os.path.join(root, "huge")
        self.small = os.path.join(root, "small")        # BENCH00001.LST ...
        self.lower = os.path.join(root, "small-lower")  # bench00001.lst
        self.lists = os.path.join(root, "run")          # the exchange lists

    def Write(self):
        os.makedirs(self.lists)
        expected = {}

        def One(out, size_mb, files, key):
            Generate(self.generator, ["--out", out, "--size-mb", str(size_mb),
                                      "--files", str(files)], key, expected)
            for name in ("LOCAL.TXT", "LOCAL50.TXT", "LOCAL999.TXT"):
                shutil.move(os.path.join(out, name), os.path.join(self.lists, name))

        One(self.big, self.big_mb, 200, "big")
        os.makedirs(self.huge)
        for path in Files(self.big):
            with open(path, "rb") as f:
                data = f.read()
            with open(os.path.join(self.huge, os.path.basename(path)), "wb") as f:
                for _ in range(self.huge_copies):
                    f.write(data)
        One(self.small, self.small_files * 2000 / 1e6, self.small_files, "small")
        os.makedirs(self.lower)
        for path in Files(self.small):
            os.link(path, os.path.join(self.lower, os.path.basename(path).lower()))
        return expected

    def DigestFiles(self):
        # The generated bytes; the others are made from them.
        return Files(self.big) + Files(self.small) + [os.path.join(self.lists, "LOCAL.TXT")]


class Collection(Corpus):
    """A caller's collection made of the historic lists, area code 312 with
    24 local exchanges: 2,000 lists of about 100 KB, 20,000 of about 10 KB,
    and one list of 1 GB (a tenth of each with --quick)."""

    def __init__(self, scratch, quick, lists):
        scale = 10 if quick else 1
        self.shapes = {"lists-100k": (2000 // scale, 100000),
                       "lists-10k": (20000 // scale, 10000),
                       "one-list": (1, 1000000000 // scale)}
        self.source = lists
        self.generator = os.path.join(BENCH_DIR, "gen_collection.py")
        digest = hashlib.sha256()
        for path in sorted(Files(lists)) if os.path.isdir(lists) else []:
            digest.update(Sha256(path).encode())
        root = os.path.join(scratch, "collection-quick" if quick else "collection")
        super().__init__(root, "%s lists=%s gen=%s" % (
            sorted(self.shapes.items()), digest.hexdigest(), Sha256(self.generator)))
        self.lists = os.path.join(root, "run")

    def Dir(self, shape):
        return os.path.join(self.root, shape)

    def Write(self):
        if not os.path.isdir(self.source):
            sys.exit("no historic lists at %s: give --lists DIR" % self.source)
        os.makedirs(self.lists)
        expected = {}
        for shape, (files, size) in sorted(self.shapes.items()):
            out = self.Dir(shape)
            Generate(self.generator, ["--lists", self.source, "--out", out,
                                      "--files", str(files), "--file-bytes", str(size)]
                     + (["--name", "ONE.LST"] if files == 1 else []), shape, expected)
            shutil.move(os.path.join(out, "LOCAL312.TXT"),
                        os.path.join(self.lists, "LOCAL312.TXT"))
        return expected

    def DigestFiles(self):
        return ([p for shape in sorted(self.shapes) for p in Files(self.Dir(shape))] +
                [os.path.join(self.lists, "LOCAL312.TXT")])


def AllowedCpus(argv):
    """The CPUs a command may run on: those of a leading taskset -c LIST,
    else this process's."""
    if len(argv) > 2 and argv[0] == "taskset" and argv[1] == "-c":
        cpus = set()
        for part in argv[2].split(","):
            low, _, high = part.partition("-")
            cpus.update(range(int(low), int(high or low) + 1))
        return len(cpus)
    return len(os.sched_getaffinity(0))


class Shapes(Corpus):
    """The shapes that showed cliffs, made of the historic lists (area code
    214, 14 local exchanges, gen_shapes.py): 3,000 lists with 3,000 and with
    80,000 distinct local numbers over the same bytes, 36% of lines local;
    300 ordinary lists of 1 to 5 MB (for the full exchange table against
    14); one list of 1 GB, alone and among the 3,000; 200 lists of 1 MB in
    which every number is in the area code (heavy output) and 200 in which
    nothing matches; 50,000 and 100,000 lists of 2 KB. With --quick the
    bytes are a tenth, the distinct numbers 10,000 and the small lists
    5,000 and 10,000."""

    HUGE = "L001500A.LST"  # sorts among the 3,000: L001500.LST, this, L001501.LST

    def __init__(self, scratch, quick, lists):
        q = 10 if quick else 1
        self.quick = quick
        versions = ["--versions", "20" if quick else "200"]
        self.many = 10000 if quick else 80000
        distinct = ["--files", "3000", "--min-bytes", str(40000 // q), "--local", "0.48"]
        small = ["--min-bytes", "2000", "--max-bytes", "2000"]
        self.shapes = {
            "distinct-3k": distinct + ["--distinct", "3000"] + versions,
            "distinct-many": distinct + ["--distinct", str(self.many)] + versions,
            "table": ["--files", "300", "--min-bytes", str(1000000 // q),
                      "--max-bytes", str(5000000 // q)] + versions,
            "huge": ["--files", "1", "--min-bytes", str(1000000000 // q), "--name", self.HUGE]
            + versions,
            "dense": ["--files", "200", "--min-bytes", str(1000000 // q), "--local", "0.7",
                      "--area", "1.0"] + versions,
            "none": ["--files", "200", "--min-bytes", str(1000000 // q), "--no-area"] + versions,
            "many-100k": ["--files", str(100000 // q), "--expected-at", str(50000 // q)] + small
            + ["--versions", "20"],
        }
        self.source = lists
        self.generator = os.path.join(BENCH_DIR, "gen_shapes.py")
        digest = hashlib.sha256()
        for path in sorted(Files(lists)) if os.path.isdir(lists) else []:
            digest.update(Sha256(path).encode())
        root = os.path.join(scratch, "shapes-quick" if quick else "shapes")
        super().__init__(root, "%s lists=%s gen=%s" % (
            sorted(self.shapes.items()), digest.hexdigest(), Sha256(self.generator)))
        self.lists = os.path.join(root, "run")
        self.small = 50000 // q

    def Dir(self, shape):
        return os.path.join(self.root, shape)

    def Write(self):
        if not os.path.isdir(self.source):
            sys.exit("no historic lists at %s: give --lists DIR" % self.source)
        os.makedirs(self.lists)
        expected = {}
        for shape, arguments in sorted(self.shapes.items()):
            out = self.Dir(shape)
            Generate(self.generator, ["--lists", self.source, "--out", out] + arguments,
                     shape, expected)
            for name in ("LOCAL214.TXT", "LOCAL214ALL.TXT"):
                shutil.move(os.path.join(out, name), os.path.join(self.lists, name))
        # The huge list among the 3,000, and the first half of the small lists,
        # as links.
        among = self.Dir("among")
        os.makedirs(among)
        for path in Files(self.Dir("distinct-3k")) + Files(self.Dir("huge")):
            os.link(path, os.path.join(among, os.path.basename(path)))
        expected["among-expected"] = str(max(int(expected["distinct-3k-expected"]),
                                             int(expected["huge-expected"])))
        half = self.Dir("many-50k")
        os.makedirs(half)
        for path in Files(self.Dir("many-100k"))[:self.small]:
            os.link(path, os.path.join(half, os.path.basename(path)))
        expected["many-50k-expected"] = expected["many-100k-expectedat"]
        return expected

    def DigestFiles(self):
        return ([p for shape in sorted(self.shapes) for p in Files(self.Dir(shape))] +
                [os.path.join(self.lists, "LOCAL214.TXT")])


class Command:
    """One command timed in rounds. tag names the files and CPUs it runs
    over: a dialsift run's table row compares it with the tools of its tag.
    cold: the page cache is dropped before each of its runs."""

    def __init__(self, label, argv, cwd, outputs=(), tag=None, cold=False):
        self.label = label
        self.argv = argv
        self.cwd = cwd
        self.outputs = outputs  # files the command writes besides stdout
        self.cpus = AllowedCpus(argv)
        self.tag = tag if tag is not None else " ".join(argv[:3]) if argv[0] == "taskset" else ""
        self.cold = cold
        self.times = []         # one per round
        self.peak_kb = 0
        self.threads = 0

    def Run(self, stdout_path, watch_threads=False):
        env = dict(os.environ, LC_ALL="C")
        with open(stdout_path, "wb") as out:
            start = time.perf_counter()
            process = subprocess.Popen(self.argv, cwd=self.cwd, stdout=out,
                                       stderr=subprocess.DEVNULL, env=env)
            if watch_threads:
                self.threads = WatchThreads(process.pid)
            _, status, _ = os.wait4(process.pid, 0)
            elapsed = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        # grep and rg: 1 means no line matched.
        if code != 0 and not (code == 1 and ("grep" in self.argv or "rg" in self.argv)):
            sys.exit("%s failed with status %d" % (" ".join(self.argv), code))
        return elapsed

    def MeasurePeak(self, stdout_path, runs=3):
        """The highest peak resident memory of a few runs, by /usr/bin/time
        (the rusage of a child forked from this Python would count the
        Python's pages too). With workers the peak moves from run to run
        with how far they get ahead; the goal is for every run."""
        report = stdout_path + ".time"
        for _ in range(runs):
            with open(stdout_path, "wb") as out:
                subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + self.argv,
                               cwd=self.cwd, stdout=out, stderr=subprocess.DEVNULL,
                               env=dict(os.environ, LC_ALL="C"), check=True)
            self.peak_kb = max(self.peak_kb, int(open(report).read().split()[-1]))

    def Median(self):
        return statistics.median(self.times)


def WatchThreads(pid):
    """The threads seen in the process until it ends (it is not reaped
    here): every thread that lives through part of the scan is seen."""
    seen = set()
    task = "/proc/%d/task" % pid
    while True:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    break
            seen.update(os.listdir(task))
        except (FileNotFoundError, ProcessLookupError, IndexError):
            break
    return len(seen)


class Workload:
    """A dialsift run: its command, the corpus whose digest keys its
    reference, the key of that reference (runs of the same listing share
    one), and the board count the generator worked out."""

    def __init__(self, key, command, corpus, expected, reference=None):
        self.key = key
        self.command = command
        self.corpus = corpus
        self.expected = expected
        self.reference = reference or key


class Group:
    """Commands timed together in rounds: dialsift's workloads, then the
    other tools over the same files."""

    def __init__(self, name, workloads, tools, nbytes, rows, comparisons=()):
        self.name = name
        self.workloads = workloads
        self.tools = tools          # rg -j1, rg, grep, cat, floor 1, floor N per tag
        self.nbytes = nbytes        # or {workload key: bytes} where they differ
        self.rows = rows            # (label, workload key, goal)
        self.comparisons = comparisons  # (label, key, over key, goal)

    def Bytes(self, key):
        return self.nbytes[key] if isinstance(self.nbytes, dict) else self.nbytes

    def Commands(self):
        return [w.command for w in self.workloads] + self.tools

    def Get(self, key):
        return next(w.command for w in self.workloads if w.key == key)

    def ToolsFor(self, command):
        """The other tools over the files and CPUs of a dialsift run."""
        return {t.label: t for t in self.tools if t.tag == command.tag}


TOOLS = ["rg -j1", "rg", "grep", "cat", "floor 1", "floor N"]


def Tools(area, paths, cwd, files, floor, prefix=(), text=False, tag=None, cold=False,
          only=TOOLS):
    """rg -j1, rg, grep, cat and the floor on one thread and on every CPU the
    run may use (the latter left out on one CPU) over the same files; rg,
    grep and the floor walk the directories themselves, as dialsift does.
    ripgrep gets -a, as it would otherwise skip a list with a stray NUL or
    control byte as binary (text is kept for callers: every list is text to
    dialsift). only: the tools wanted."""
    prefix = list(prefix)
    tag = tag if tag is not None else " ".join(prefix)
    tools = [("rg -j1", ["rg", "-j1", "-F", "-c", "-a", area] + paths),
             ("rg", ["rg", "-F", "-c", "-a", area] + paths),
             ("grep", ["grep", "-r", "-F", "-c", area] + paths),
             ("cat", ["cat"] + files),
             ("floor 1", [floor, "-j1", area] + paths),
             ("floor N", [floor, area] + paths)]
    commands = [Command(label, prefix + argv, cwd, tag=tag, cold=cold)
                for label, argv in tools if label in only]
    if commands and commands[0].cpus == 1:
        commands = [c for c in commands if c.label != "floor N"]
    return commands


def Listing(command, stdout_path):
    """Runs the command once; gives the digests of the files it wrote and the
    number of boards found that its screen shows."""
    for path in command.outputs:
        if os.path.exists(path):
            os.remove(path)
    command.Run(stdout_path)
    screen = open(stdout_path, "rb").read().decode("latin-1")
    found = screen.split("Number of boards found :")[1].split()[0]
    return [Sha256(p) for p in command.outputs], int(found)


def LoadReference():
    table = {}
    if os.path.exists(REFERENCE):
        for line in open(REFERENCE):
            if line.strip() and not line.startswith("#"):
                digest, key, *sums = line.split()
                table[(digest, key)] = sums
    return table


def DropCaches():
    """Empties the page cache (as root): the next reads come from the disk."""
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("1\n")


def ColdCacheRefusal():
    """Why the page cache cannot be dropped here, or None."""
    if os.geteuid() != 0:
        return "not run as root"
    if not os.access("/proc/sys/vm/drop_caches", os.W_OK):
        return "/proc/sys/vm/drop_caches is not writable"
    return None


def Time(commands, rounds, out):
    """Runs every command once beforehand (page cache, binary loaded), then
    rounds in which each runs once, the order rotated by one each round. A
    cold command has the page cache dropped before each run."""
    for command in commands:
        command.Run(out)
    for r in range(rounds):
        k = r % len(commands)
        for command in commands[k:] + commands[:k]:
            if command.cold:
                DropCaches()
            command.times.append(command.Run(out))


def Ratios(a, b):
    """The median of the per-round ratios a / b, the lowest and the highest."""
    ratios = [x / y for x, y in zip(a.times, b.times)]
    return statistics.median(ratios), min(ratios), max(ratios)


def Ratio(a, b):
    """The median of the per-round ratios a / b, and their spread."""
    return "%.2fx (%.2f-%.2f)" % Ratios(a, b)


PEAK_GOAL = 8e6  # bytes


def Checks(c, tools):
    """The goals every dialsift row is held to, as "pass" or "FAIL" with
    what failed: on every CPU at most 1.0x rg and 1.3x the floor on as many
    threads, on one CPU at most 1.0x rg -j1 and 1.5x the floor on one
    thread, cold at most 1.1x the floor; peak memory at most 8 MB."""
    if c.cold:
        goals = [("floor N" if c.cpus > 1 else "floor 1", 1.1)]
    elif c.cpus == 1:
        goals = [("rg -j1", 1.0), ("floor 1", 1.5)]
    else:
        goals = [("rg", 1.0), ("floor N", 1.3)]
    failed = []
    for label, most in goals:
        if label in tools:
            ratio = round(Ratios(c, tools[label])[0], 2)  # as printed
            if ratio > most:
                failed.append("%s %.2fx > %.1fx" % (label, ratio, most))
    if c.peak_kb * 1024 > PEAK_GOAL:
        failed.append("peak > 8 MB")
    return "FAIL: " + ", ".join(failed) if failed else "pass"


def GoalCheck(ratio, goal):
    """pass or FAIL for a ratio against a goal written "<= 1.1x" (or "")."""
    if not goal.startswith("<="):
        return ""
    return "pass" if round(ratio, 2) <= float(goal[2:].strip().rstrip("x")) else "FAIL"


def MachineFacts(binary):
    """The CPU, its vector forms (from /proc/cpuinfo) and the form dialsift's
    byte searches choose on it: the widest the binary holds whose flags the
    CPU has (AVX-512 needs avx512f and avx512bw, as the binary's choice)."""
    model, flags = "unknown CPU", set()
    try:
        for line in open("/proc/cpuinfo"):
            key, _, value = line.partition(":")
            if key.strip() == "model name":
                model = value.strip()
            elif key.strip() == "flags":
                flags = set(value.split())
                break
    except OSError:
        pass
    vector = [f for f in ("sse4_2", "avx2", "avx512f", "avx512bw", "avx512vl", "avx512vbmi")
              if f in flags]
    try:
        held = open(binary, "rb").read()
    except OSError:
        held = b""
    forms = [f for f in ("avx512bw", "avx2", "portable") if f.encode() + b"\0" in held]
    runnable = {"avx512bw": {"avx2", "avx512f", "avx512bw"} <= flags,
                "avx2": "avx2" in flags, "portable": True}
    chosen = next((f for f in forms if runnable[f]), "unknown")
    return ("%s; vector flags: %s; dialsift's forms: %s, the %s form runs; "
            "the floor's pass: %s" % (model, " ".join(vector) or "none",
                                      ", ".join(forms) or "unknown", chosen,
                                      "AVX2" if "avx2" in flags else "portable"))


def BuildFloor(scratch):
    source = os.path.join(BENCH_DIR, "floor.c")
    binary = os.path.join(scratch, "floor-" + Sha256(source)[:12])
    if not os.path.exists(binary):
        os.makedirs(scratch, exist_ok=True)
        compiler = os.environ.get("CC") or shutil.which("cc") or shutil.which("gcc")
        if not compiler:
            sys.exit("no C compiler for bench/floor.c (set CC)")
        temporary = binary + ".%d" % os.getpid()
        subprocess.run([compiler, "-O3", "-pthread", "-o", temporary, source], check=True)
        os.replace(temporary, binary)
    return binary


GROUPS = ["big", "huge", "small-upper-relative", "small-upper-absolute",
          "small-lower-relative", "small-lower-absolute", "lists-100k", "lists-10k",
          "one-list", "cpu0-big", "cpu0-lists-100k", "cpu0-lists-10k", "cpu01-big",
          "cpu01-lists-100k", "cpu01-lists-10k",
          "distinct", "table", "among", "dense", "none", "many", "cold"]
# The groups over the collection and over the shapes; the rest are over the
# generated lists.
ON_COLLECTION = ("lists", "one", "cpu0-lists", "cpu01-lists")
ON_SHAPES = ("distinct", "table", "among", "dense", "none", "many", "cold")


def Chosen(names):
    """The groups named (a name also stands for every group it begins:
    "small", "cpu0", "lists")."""
    if not names:
        return list(GROUPS)
    chosen = []
    for name in names.split(","):
        matches = [g for g in GROUPS if g == name or g.startswith(name + "-")]
        if not matches:
            sys.exit("no workload group %r; the groups: %s" % (name, ", ".join(GROUPS)))
        chosen += [g for g in matches if g not in chosen]
    return [g for g in GROUPS if g in chosen]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", required=True)
    ap.add_argument("--scratch", default=os.path.join(BENCH_DIR, "corpus"),
                    help="where the corpora are written (default: %(default)s)")
    ap.add_argument("--quick", action="store_true",
                    help="corpora a tenth the size, 5 rounds")
    ap.add_argument("--rounds", type=int, help="timed rounds (default 11)")
    ap.add_argument("--only", metavar="GROUP,...",
                    help="time only these groups: " + ", ".join(GROUPS) +
                    " (a leading part names all it begins: small, lists, cpu0, cpu01)")
    ap.add_argument("--lists", default=DefaultLists(),
                    help="the historic lists the collection is made of "
                         "(default: %(default)s)")
    ap.add_argument("--reference-binary",
                    help="compare every listing with this build's instead of "
                         "the recorded checksums")
    ap.add_argument("--write-reference", action="store_true",
                    help="record this build's listings as the reference")
    args = ap.parse_args()
    rounds = args.rounds or (5 if args.quick else 11)
    binary = os.path.abspath(args.binary)
    chosen = Chosen(args.only)
    floor = BuildFloor(os.path.join(args.scratch, "bin"))

    synthetic = Synthetic(args.scratch, args.quick)
    collection = Collection(args.scratch, args.quick, os.path.abspath(args.lists))
    shapes = Shapes(args.scratch, args.quick, os.path.abspath(args.lists))
    if any(not g.startswith(ON_COLLECTION + ON_SHAPES) for g in chosen):
        synthetic.Make(synthetic.Write, synthetic.DigestFiles)
    if any(g.startswith(ON_COLLECTION) for g in chosen):
        collection.Make(collection.Write, collection.DigestFiles)
    if any(g.startswith(ON_SHAPES) for g in chosen):
        shapes.Make(shapes.Write, shapes.DigestFiles)

    # Outputs go to a directory of this run's own, beside the corpora.
    run = tempfile.mkdtemp(prefix="run-", dir=args.scratch)
    try:
        Bench(args, rounds, binary, chosen, floor, synthetic, collection, shapes, run)
    finally:
        shutil.rmtree(run, ignore_errors=True)


def ShapeGroups(shapes, Dialsift, floor, run):
    """The groups over the shapes that showed cliffs, each with its runs on
    every CPU and under taskset -c 0 timed in the same rounds, so that the
    one-CPU and all-CPU runs have per-round ratios too. dialsift runs in the
    run's folder (where TELIX writes its dialing directory), the others walk
    the lists' folder from inside."""
    e = shapes.expected
    one = ("taskset", "-c", "0")
    groups = {}

    def Over(shape, name="*.LST"):
        directory = shapes.Dir(shape)
        files = Files(directory)
        return directory, files, [os.path.basename(f) for f in files], Bytes(files)

    def Run(key, shape, mode="N", exchanges="LOCAL214.TXT", prefix=(), reference=None,
            expected=None, cold=False):
        directory = shapes.Dir(shape)
        tag = shape + (" cold" if cold else "") + (" 1 CPU" if prefix else "")
        command = Dialsift(key, run, "214", exchanges,
                           os.path.relpath(directory, run) + "/*.LST", mode, prefix, tag, cold)
        return Workload(key, command, shapes, e[expected or shape + "-expected"], reference)

    def ToolsOver(shape, prefix=(), cold=False, only=TOOLS):
        directory, _, names, _ = Over(shape)
        tag = shape + (" cold" if cold else "") + (" 1 CPU" if prefix else "")
        return Tools("214", ["."], directory, names, floor, prefix, tag=tag, cold=cold,
                     only=only)

    many = "%d,000" % (shapes.many // 1000)
    # Many distinct local numbers: the same bytes with 3,000 and many more.
    w = [Run("distinct-3k", "distinct-3k"),
         Run("distinct-many", "distinct-many"),
         Run("distinct-3k-cpu0", "distinct-3k", prefix=one, reference="distinct-3k"),
         Run("distinct-many-cpu0", "distinct-many", prefix=one, reference="distinct-many")]
    # The tools over the 3,000's bytes stand for both (same sizes and layout).
    for x in w:
        x.command.tag = x.command.tag.replace("distinct-many", "distinct-3k")
    groups["distinct"] = Group(
        "distinct", w, ToolsOver("distinct-3k") + ToolsOver("distinct-3k", one),
        Over("distinct-3k")[3],
        [("%s, 3000 lists, 3,000 distinct local numbers", "distinct-3k", ""),
         ("same bytes, %s distinct local numbers" % many, "distinct-many", ""),
         ("3,000 distinct, under taskset -c 0", "distinct-3k-cpu0", ""),
         ("%s distinct, under taskset -c 0" % many, "distinct-many-cpu0", "")],
        [("%s / 3,000 distinct numbers, same bytes" % many, "distinct-many", "distinct-3k",
          "<= 1.2x"),
         ("%s / 3,000 distinct, under taskset -c 0" % many, "distinct-many-cpu0",
          "distinct-3k-cpu0", "<= 1.2x"),
         ("%s distinct: all CPUs / one" % many, "distinct-many", "distinct-many-cpu0",
          "<= 1.0x"),
         ("3,000 distinct: all CPUs / one", "distinct-3k", "distinct-3k-cpu0", "<= 1.0x")])
    # Ordinary lists: the full exchange table against 14 exchanges, smart modes.
    w, rows, comparisons = [], [], []
    for prefix, on, cpu in (((), "", ""), (one, ", under taskset -c 0", "-cpu0")):
        w += [Run("table" + cpu, "table", prefix=prefix, reference="table"),
              Run("table-all" + cpu, "table", exchanges="LOCAL214ALL.TXT", prefix=prefix,
                  reference="table-all", expected="table-expectedall"),
              Run("table-smart" + cpu, "table", "S", prefix=prefix, reference="table-smart"),
              Run("table-telix" + cpu, "table", "S TELIX", prefix=prefix,
                  reference="table-telix")]
        rows += [("%s, 300 lists of 1-5 MB, 14 exchanges" + on, "table" + cpu, ""),
                 ("same, full exchange table" + on, "table-all" + cpu, ""),
                 ("same, smart" + on, "table-smart" + cpu, ""),
                 ("same, smart TELIX" + on, "table-telix" + cpu, "")]
        comparisons += [("full table / 14 exchanges, 300 lists" + on, "table-all" + cpu,
                         "table" + cpu, "<= 1.1x"),
                        ("smart / normal, 300 lists" + on, "table-smart" + cpu, "table" + cpu,
                         "<= 1.1x"),
                        ("smart TELIX / normal, 300 lists" + on, "table-telix" + cpu,
                         "table" + cpu, "<= 1.1x")]
    comparisons += [("300 lists: all CPUs / one", "table", "table-cpu0", "<= 1.0x"),
                    ("300 lists, full table: all CPUs / one", "table-all", "table-all-cpu0",
                     "<= 1.0x")]
    groups["table"] = Group("table", w, ToolsOver("table") + ToolsOver("table", one),
                            Over("table")[3], rows, comparisons)
    # The huge list alone and among the 3,000.
    groups["among"] = Group(
        "among", [Run("huge-alone", "huge"), Run("among", "among")],
        ToolsOver("huge") + ToolsOver("among"),
        {"huge-alone": Over("huge")[3], "among": Over("among")[3]},
        [("one list of %s, alone", "huge-alone", ""),
         ("the same list among 3000 lists (%s in all)", "among", "")],
        [("huge list among 3000 / alone", "among", "huge-alone", "<= 1.2x")])
    # Heavy output and nothing matching, normal and smart.
    for shape, what in (("dense", "every number in the area code"),
                        ("none", "nothing matching")):
        w, rows, comparisons = [], [], []
        for prefix, on, cpu in (((), "", ""), (one, ", under taskset -c 0", "-cpu0")):
            w += [Run(shape + cpu, shape, prefix=prefix, reference=shape),
                  Run(shape + "-smart" + cpu, shape, "S", prefix=prefix,
                      reference=shape + "-smart"),
                  Run(shape + "-telix" + cpu, shape, "S TELIX", prefix=prefix,
                      reference=shape + "-telix")]
            rows += [("%%s, 200 lists, %s%s" % (what, on), shape + cpu, ""),
                     ("same, smart" + on, shape + "-smart" + cpu, ""),
                     ("same, smart TELIX" + on, shape + "-telix" + cpu, "")]
            comparisons += [("smart / normal, %s%s" % (what, on), shape + "-smart" + cpu,
                             shape + cpu, "<= 1.1x"),
                            ("smart TELIX / normal, %s%s" % (what, on),
                             shape + "-telix" + cpu, shape + cpu, "<= 1.1x")]
        comparisons.append(("%s: all CPUs / one" % what, shape, shape + "-cpu0", "<= 1.0x"))
        groups[shape] = Group(shape, w, ToolsOver(shape) + ToolsOver(shape, one),
                              Over(shape)[3], rows, comparisons)
    # Many small lists.
    w, tools, rows, nbytes = [], [], [], {}
    for shape in ("many-50k", "many-100k"):
        count = len(Over(shape)[1])
        w += [Run(shape, shape), Run(shape + "-smart", shape, "S"),
              Run(shape + "-telix", shape, "S TELIX"),
              Run(shape + "-cpu0", shape, prefix=one, reference=shape)]
        tools += ToolsOver(shape) + ToolsOver(shape, one)
        rows += [("%d lists of 2 KB" % count, shape, ""),
                 ("same, smart", shape + "-smart", ""),
                 ("same, smart TELIX", shape + "-telix", ""),
                 ("same, under taskset -c 0", shape + "-cpu0", "")]
        nbytes.update({k: Over(shape)[3] for k in (shape, shape + "-smart", shape + "-telix",
                                                   shape + "-cpu0")})
    groups["many"] = Group(
        "many", w, tools, nbytes, rows,
        [("smart / normal, %d lists" % len(Over("many-50k")[1]), "many-50k-smart", "many-50k",
          "<= 1.1x"),
         ("smart TELIX / normal, %d lists" % len(Over("many-50k")[1]), "many-50k-telix",
          "many-50k", "<= 1.1x"),
         ("smart / normal, %d lists" % len(Over("many-100k")[1]), "many-100k-smart",
          "many-100k", "<= 1.1x"),
         ("smart TELIX / normal, %d lists" % len(Over("many-100k")[1]), "many-100k-telix",
          "many-100k", "<= 1.1x"),
         ("twice the lists / once (linear: about 2x)", "many-100k", "many-50k", "<= 2.2x"),
         ("twice the lists / once, under taskset -c 0", "many-100k-cpu0", "many-50k-cpu0",
          "<= 2.2x"),
         ("%d lists: all CPUs / one" % len(Over("many-50k")[1]), "many-50k", "many-50k-cpu0",
          "<= 1.0x")])
    # Cold cache: the page cache dropped before every run.
    w, tools, rows = [], [], []
    for shape, what in (("distinct-3k", "3000 lists"), ("many-50k", "%d lists of 2 KB" %
                                                         len(Over("many-50k")[1]))):
        w.append(Run(shape + "-cold", shape, reference=shape, cold=True))
        tools += ToolsOver(shape, cold=True, only=("rg", "floor 1", "floor N"))
        rows.append(("%s, %s, cold cache" % ("%s", what), shape + "-cold", ""))
    groups["cold"] = Group("cold", w, tools,
                           {"distinct-3k-cold": Over("distinct-3k")[3],
                            "many-50k-cold": Over("many-50k")[3]}, rows)
    return groups


def Bench(args, rounds, binary, chosen, floor, synthetic, collection, shapes, run):
    out = os.path.join(run, "stdout.txt")
    listing = os.path.join(run, "OUT.TXT")
    for corpus in (synthetic, collection, shapes):
        if corpus.digest:
            for name in os.listdir(corpus.lists):
                shutil.copy(os.path.join(corpus.lists, name), run)

    def Dialsift(label, cwd, area, exchanges, pattern, mode, prefix=(), tag=None, cold=False):
        outputs = [listing]
        if "TELIX" in mode:
            outputs.append(os.path.join(cwd, "dialsift.fon"))
        return Command(label, list(prefix) + [binary, area, os.path.join(run, exchanges),
                                              pattern, listing] + mode.split(), cwd, outputs,
                       tag, cold)

    groups = {}
    if synthetic.digest:
        e = synthetic.expected
        big = os.path.relpath(synthetic.big, run)
        big_files = Files(synthetic.big)

        def Big(key, label, exchanges, mode, expected):
            return Workload(key, Dialsift(label, run, "303", exchanges, big + "/*.LST", mode),
                            synthetic, e[expected])

        groups["big"] = Group(
            "big", [Big("big-normal", "normal", "LOCAL.TXT", "N", "big-expected"),
                    Big("big-smart", "smart", "LOCAL.TXT", "S", "big-expected"),
                    Big("big-smart-telix", "smart TELIX", "LOCAL.TXT", "S TELIX",
                        "big-expected"),
                    Big("big-50", "50 exchanges", "LOCAL50.TXT", "N", "big-expected50"),
                    Big("big-999", "999 exchanges", "LOCAL999.TXT", "N", "big-expected999")],
            Tools("303", [big], run, big_files, floor), Bytes(big_files),
            [("%s, 200 files, normal", "big-normal", "<= 1.0x rg -j1; parallel <= 1.0x rg"),
             ("same, smart (S)", "big-smart", ""),
             ("same, smart TELIX", "big-smart-telix", ""),
             ("same, 50 exchanges", "big-50", ""),
             ("same, 999 exchanges, full table", "big-999", "")],
            [("smart / normal, 200 files", "big-smart", "big-normal", "<= 1.1x"),
             ("smart TELIX / normal, 200 files", "big-smart-telix", "big-normal", "<= 1.1x"),
             ("999 exchanges (full table) / 50, same bytes", "big-999", "big-50", "<= 1.1x")])
        # The same files on one and on two CPUs: large files, which the walk
        # hands to workers, so the threads column shows how many it starts.
        for cpus in ("0", "0,1"):
            name = "cpu%s-big" % cpus.replace(",", "")
            prefix = ("taskset", "-c", cpus)
            command = Dialsift(name + "-normal", run, "303", "LOCAL.TXT", big + "/*.LST", "N",
                               prefix)
            groups[name] = Group(
                name, [Workload(name + "-normal", command, synthetic, e["big-expected"],
                                "big-normal")],
                Tools("303", [big], run, big_files, floor, prefix), Bytes(big_files),
                [("%%s, 200 files, normal under taskset -c %s" % cpus, name + "-normal",
                  "<= 1.0x rg -j1; threads 1" if cpus == "0" else "<= 1.0x rg; threads <= 3")])
        huge = os.path.relpath(synthetic.huge, run)
        huge_files = Files(synthetic.huge)
        groups["huge"] = Group(
            "huge", [Workload("huge-normal", Dialsift("2 GB normal", run, "303", "LOCAL.TXT",
                                                      huge + "/*.LST", "N"),
                              synthetic, e["big-expected"])],
            Tools("303", [huge], run, huge_files, floor), Bytes(huge_files),
            [("%s, 200 files, normal", "huge-normal", "<= 1.0x rg -j1; peak <= 8 MB")])
        for case, directory in (("upper", synthetic.small), ("lower", synthetic.lower)):
            files = Files(directory)
            for where in ("relative", "absolute"):
                key = "small-%s-%s" % (case, where)
                if where == "relative":
                    command = Dialsift(key, directory, "303", "LOCAL.TXT", "*.LST", "N")
                    tools = Tools("303", ["."], directory,
                                  [os.path.basename(f) for f in files], floor)
                else:
                    command = Dialsift(key, run, "303", "LOCAL.TXT", directory + "/*.LST", "N")
                    tools = Tools("303", [directory], run, files, floor)
                groups[key] = Group(
                    key, [Workload(key, command, synthetic, e["small-expected"])], tools,
                    Bytes(files),
                    [("%d files of 2 KB, %s-case names, %s pattern" % (len(files), case, where),
                      key, "<= 1.5x rg -j1")])
    if collection.digest:
        e = collection.expected
        for shape, what in (("lists-100k", "%d lists of 100 KB"),
                            ("lists-10k", "%d lists of 10 KB")):
            directory = collection.Dir(shape)
            files = Files(directory)
            for cpus, prefix, peer in (("", (), "rg"), ("cpu0-", ("taskset", "-c", "0"), "rg -j1"),
                                       ("cpu01-", ("taskset", "-c", "0,1"), "rg")):
                name = cpus + shape
                on = " under taskset -c %s" % prefix[2] if prefix else ""

                def One(mode, word):
                    key = "%s-%s" % (name, mode)
                    return Workload(key, Dialsift(key, directory, "312", "LOCAL312.TXT",
                                                  "*.LST", word, prefix),
                                    collection, e[shape + "-expected"], "%s-%s" % (shape, mode))

                groups[name] = Group(
                    name, [One("normal", "N"), One("smart", "S")],
                    Tools("312", ["."], directory, [os.path.basename(f) for f in files], floor,
                          prefix, text=True), Bytes(files),
                    [(what % len(files) + ", normal" + on, name + "-normal",
                      "<= 1.0x %s" % peer),
                     ("same, smart" + on, name + "-smart", "<= 1.0x %s" % peer)],
                    [("smart / normal, %s%s" % (what % len(files), on), name + "-smart",
                      name + "-normal", "<= 1.1x")])
        directory = collection.Dir("one-list")
        files = Files(directory)
        groups["one-list"] = Group(
            "one-list", [Workload("one-list-normal",
                                  Dialsift("one list", directory, "312", "LOCAL312.TXT",
                                           "ONE.LST", "N"),
                                  collection, e["one-list-expected"])],
            Tools("312", ["ONE.LST"], directory, ["ONE.LST"], floor, text=True), Bytes(files),
            [("one list of %s, normal", "one-list-normal", "<= 0.5x rg; peak <= 8 MB")])
    if shapes.digest:
        groups.update(ShapeGroups(shapes, Dialsift, floor, run))
    notes = []
    if "cold" in chosen and ColdCacheRefusal():
        notes.append("cold-cache rows skipped: %s (they need root to drop the page cache)"
                     % ColdCacheRefusal())
        chosen = [g for g in chosen if g != "cold"]
    groups = [groups[g] for g in chosen]
    workloads = [w for g in groups for w in g.workloads]

    # The listings first: each must be the reference listing.
    reference = LoadReference()
    sums, found = {}, {}
    for w in workloads:
        sums[w.key], found[w.key] = Listing(w.command, out)
        w.command.MeasurePeak(out)
        w.command.Run(out, watch_threads=True)
    failures = []
    for w in workloads:
        want = min(1000, int(w.expected))
        if found[w.key] != want:
            failures.append("%s: %d boards found, the matching rules give %d"
                            % (w.key, found[w.key], want))
    # The same bytes in another shape, or on other CPUs, give the same listing.
    same = {"huge-normal": "big-normal", "small-upper-absolute": "small-upper-relative",
            "small-lower-relative": "small-upper-relative",
            "small-lower-absolute": "small-upper-relative"}
    same.update({w.key: w.reference for w in workloads if w.reference != w.key})
    for key, model in same.items():
        if key in sums and model in sums and sums[key] != sums[model]:
            failures.append("%s: listing differs from %s's" % (key, model))
    sources = []
    if args.reference_binary:
        sources.append("the listings of " + args.reference_binary)
        for w in workloads:
            c = w.command
            argv = [os.path.abspath(args.reference_binary) if a == binary else a
                    for a in c.argv]
            if Listing(Command(w.key, argv, c.cwd, c.outputs), out)[0] != sums[w.key]:
                failures.append("%s: listing differs from the reference build's" % w.key)
    elif args.write_reference:
        written = {(w.corpus.digest, w.reference): sums[w.key] for w in workloads}
        line = lambda k: "%s %s %s\n" % (k[0], k[1], " ".join(written.pop(k)))
        lines = [l for l in open(REFERENCE)] if os.path.exists(REFERENCE) else []
        # Recorded listings are replaced where they stand, new ones added.
        lines = [line(tuple(l.split()[:2])) if tuple(l.split()[:2]) in written else l
                 for l in lines]
        with open(REFERENCE, "w") as f:
            f.writelines(lines + [line(k) for k in list(written)])
        sources.append("recorded as the reference in " + REFERENCE)
    else:
        missing = set()
        for w in workloads:
            want = reference.get((w.corpus.digest, w.reference))
            if want is None:
                missing.add(w.reference)
            elif want != sums[w.key]:
                failures.append("%s: listing differs from the reference" % w.key)
        if len(missing) < len(workloads):
            sources.append("the recorded reference")
        if missing:
            print("note: no recorded reference for %s (corpora %s; another Python's random "
                  "numbers?): compare with --reference-binary" % (
                      ", ".join(sorted(missing)),
                      " ".join(sorted({w.corpus.digest for w in workloads}))))
    if failures:
        sys.exit("listings differ:\n  " + "\n  ".join(failures))
    print("listings: %d workloads checked against the matching rules%s" % (
        len(workloads), "".join(" and " + s for s in sources)), flush=True)

    started = time.time()
    load_before = LoadAverage()
    for group in groups:
        print("timing %s ..." % group.name, flush=True)
        Time(group.Commands(), rounds, out)

    size = lambda n: ("%.0f MB" % (n / 1e6)) if n < 1e9 else ("%.0f GB" % (n / 1e9))
    print()
    print("%d cores, %d allowed to this run; %d rounds, order rotated; medians, and "
          "medians of per-round ratios with the rounds' spread (lowest-highest); %s; %s" % (
              os.cpu_count(), len(os.sched_getaffinity(0)), rounds,
              Version(["rg", "--version"]), Version(["grep", "--version"])))
    print("CPU: %s" % MachineFacts(binary))
    print("load average before timing: %s; after: %s" % (load_before, LoadAverage()))
    for line in notes:
        print(line)
    print()
    print("| workload | dialsift | MB/s | peak memory | threads | / rg -j1 | / rg | / grep "
          "| / cat | / floor 1 | / floor N | goals | also |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    passed = {"rows": [0, 0], "ratios": [0, 0]}
    for group in groups:
        for label, key, goal in group.rows:
            c = group.Get(key)
            t = c.Median()
            tools = group.ToolsFor(c)
            nbytes = group.Bytes(key)
            check = Checks(c, tools)
            passed["rows"][0] += check == "pass"
            passed["rows"][1] += 1
            print("| %s | %.3f s | %.0f | %.1f MiB | %d | %s | %s | %s |" % (
                label.replace("%s", size(nbytes)), t, nbytes / 1e6 / t,
                c.peak_kb / 1024, c.threads,
                " | ".join(Ratio(c, tools[t]) if t in tools else "" for t in TOOLS),
                check, goal))
    comparisons = [c for g in groups for c in g.comparisons]
    if comparisons:
        print()
        print("| the same files | ratio | goal | check |")
        print("|---|---|---|---|")
        for group in groups:
            for label, key, over, goal in group.comparisons:
                a, b = group.Get(key), group.Get(over)
                check = GoalCheck(Ratios(a, b)[0], goal)
                passed["ratios"][0] += check == "pass"
                passed["ratios"][1] += check != ""
                print("| %s | %s | %s | %s |" % (label, Ratio(a, b), goal, check))
    print()
    print("goals met: %d of %d rows, %d of %d ratios" % (*passed["rows"], *passed["ratios"]))
    print()
    print("the other tools' medians:")
    for group in groups:
        print("  %s: %s" % (group.name, ", ".join(
            "%s%s %.3f s" % (t.label, " (%s)" % t.tag if t.tag else "", t.Median())
            for t in group.tools)))
    print()
    print("timed in %.0f s" % (time.time() - started))


def LoadAverage():
    try:
        return " ".join(open("/proc/loadavg").read().split()[:3])
    except OSError:
        return "unknown"


def Version(argv):
    try:
        return subprocess.run(argv, capture_output=True, text=True).stdout.splitlines()[0]
    except (OSError, IndexError):
        return argv[0] + " (version unknown)"


if __name__ == "__main__":
    main()
