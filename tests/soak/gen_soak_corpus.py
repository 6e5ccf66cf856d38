#!/usr/bin/env python3
"""Writes the soak corpus into a directory: LOCAL.TXT and LISTS/ holding
FILES list files of about SIZE_MB / FILES megabytes each (10^6 bytes), the
same bytes for the same arguments.

Most of every file is drawn from one block of lines built once: boards of
other area codes, of non-local exchanges, numbers one digit short or long,
local numbers listed at the start of the first file (met again and again),
header lines that move the name column, tabs, control and high bytes, NULs,
and now and then a line of several thousand characters. Between the drawn
stretches come the boards with new local numbers: more than the run can keep,
so that the limit of the seen-number table is reached late in the corpus.
Files end their lines with CR LF, LF or CR alone; one ends early at a Ctrl-Z,
one is empty.

    gen_soak_corpus.py DIRECTORY [SIZE_MB] [FILES]
"""
import os
import random
import sys

AREA = "303"
LOCAL = ["555", "556", "399", "720", "443", "861", "292", "355"]
OTHER_AREAS = ["719", "307", "505", "801", "602", "913"]
WORDS = ["Rocky", "Mile High", "Blue", "Silver", "Canyon", "River", "Mesa",
         "Outpost", "Lodge", "Depot", "Digital", "Wizard's", "Old Mill",
         "Frontier", "Hideaway", "Crossing", "Thunder", "Cosmic", "Prairie"]
ENDS = [b"\r\n"] * 7 + [b"\n"] * 2 + [b"\r"]


def number(rng, area, exchange, last4):
    forms = ["(%s) %s-%s", "%s-%s-%s", "%s.%s.%s", "%s%s%s", "%s/%s-%s"]
    return rng.choice(forms) % (area, exchange, last4)


def board(rng, phone):
    name = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4)))
    sysop = rng.choice(["Gary L.", "Ann Orr", "Pete", "Rita Ray", "Sue K."])
    gap = " " * rng.randint(1, 12)
    return "%s%s%s  %s  %s" % (name, gap, sysop, phone, rng.choice(["2400", "14400", "N/A", "V.32"]))


def filler_lines(rng, seen):
    """The block of lines every file is drawn from: no new local number."""
    lines = []
    for i in range(24000):
        kind = rng.randrange(20)
        last4 = "%04d" % rng.randrange(10000)
        if kind < 5:
            line = board(rng, number(rng, rng.choice(OTHER_AREAS), rng.choice(LOCAL), last4))
        elif kind < 9:
            line = board(rng, number(rng, AREA, "%03d" % rng.randrange(200, 999), last4))
        elif kind < 11:
            line = board(rng, rng.choice(["303-555-012", "303 555 01234", "(303) 55-0123",
                                          "303-556-0100x", "3035550101 2400"]))
        elif kind < 14:
            line = board(rng, number(rng, AREA, *rng.choice(seen)))
        elif kind == 14:
            line = " " * rng.randint(0, 30) + "NAME" + " " * rng.randint(1, 30) + "SYSOP  NUMBER"
        elif kind == 15:
            line = "\t".join(rng.choice(WORDS) for _ in range(5)) + "\t303\t444\t" + last4
        elif kind == 16:
            line = "".join(chr(rng.randrange(1, 256)) for _ in range(rng.randint(0, 60)))
            line = line.replace("\r", " ").replace("\n", " ").replace("\x1a", " ")
        elif kind == 17:
            line = ""
        elif kind == 18 and i % 50 == 0:
            line = ("long " + board(rng, number(rng, AREA, "444", last4))) * rng.randint(50, 400)
        else:
            line = "Front Range BBS list, updated weekly; 303 area boards follow"
        lines.append(line.encode("latin-1"))
    return lines


def main():
    directory = sys.argv[1]
    size_mb = int(sys.argv[2]) if len(sys.argv) > 2 else 1100
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 64
    rng = random.Random(1990)
    os.makedirs(os.path.join(directory, "LISTS"), exist_ok=True)
    with open(os.path.join(directory, "LOCAL.TXT"), "wb") as out:
        out.write(b"\r\n".join(e.encode() for e in LOCAL) + b"\r\nnot an exchange\r\n")

    seen = [(rng.choice(LOCAL), "%04d" % n) for n in range(50)]
    lines = filler_lines(rng, seen)
    blocks = {}
    for end in set(ENDS):
        joined = end.join(lines) + end
        starts = [0]
        for line in lines:
            starts.append(starts[-1] + len(line) + len(end))
        blocks[end] = (joined, starts)

    per_file = size_mb * 10**6 // files
    new_numbers = [(LOCAL[n % len(LOCAL)], "%04d" % (100 + n)) for n in range(1400)]
    new_per_file = len(new_numbers) // files + 1
    for f in range(files):
        end = ENDS[f % len(ENDS)]
        joined, starts = blocks[end]
        name = "L%03d.%s" % (f, "TXT" if f % 5 == 0 else "LST")
        with open(os.path.join(directory, "LISTS", name), "wb") as out:
            if f == 7:
                continue  # an empty list
            written = 0
            if f == 0:
                for exchange, last4 in seen:
                    line = board(rng, number(rng, AREA, exchange, last4)).encode("latin-1") + end
                    out.write(line)
                    written += len(line)
            fresh = new_numbers[f * new_per_file:(f + 1) * new_per_file]
            while written < per_file:
                first = rng.randrange(len(lines) - 1)
                last = min(len(lines), first + rng.randint(1, 6000))
                stretch = joined[starts[first]:starts[last]][:per_file - written]
                cut = stretch.rfind(end)
                stretch = stretch[:cut + len(end)] if cut >= 0 else b""
                out.write(stretch)
                written += len(stretch) + 1
                if fresh:
                    exchange, last4 = fresh.pop()
                    line = board(rng, number(rng, AREA, exchange, last4)).encode("latin-1") + end
                    out.write(line)
                    written += len(line)
            if f == 3:  # the rest is never read
                out.write(b"\x1a" + board(rng, number(rng, AREA, "555", "9999")).encode() + end)


if __name__ == "__main__":
    main()
