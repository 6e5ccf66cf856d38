#!/usr/bin/env python3
"""Writes one directory of BBS lists in a chosen shape, made of the historic
lists (the directory given by --lists, each NAME.lst): whole lines of them
in turn, their telephone numbers rewritten for area code 214, and the
exchange lists LOCAL214.TXT (14 local exchanges) and LOCAL214ALL.TXT (all
1000, the full table). The same bytes for the same arguments.

Each historic list is written in --versions versions. In a version every
number keeps its written form (the same digits count and separators) and
gets new digits: with --local the share of numbers that become local ones,
drawn in turn from a pool of --distinct local numbers (so a corpus holds
exactly that many distinct local numbers once it draws that many); with
--area the share of the others that get area code 214 and an exchange that
is not local; the rest another area code. --no-area drops every line that
then holds 214 anywhere (a corpus in which nothing matches). Only the pool
depends on --distinct: two runs that differ in it write files of the same
sizes and layout.

Files are filled with versions drawn at random and end on the first whole
line that reaches the size drawn for them (--min-bytes to --max-bytes).
Ctrl-Z and NUL bytes are dropped; every line ends in CR LF.

Prints "expected <n>" and "expectedall <n>": the distinct local numbers a
run finds with LOCAL214.TXT and with LOCAL214ALL.TXT (with --expected-at K,
"expectedat <n>": in the first K files), by the matching rules
(the first occurrence of the area code on a line, the window of up to 13
characters from it, cut at the line end, exactly ten digits, a local
exchange).
"""
import argparse
import glob
import os
import random
import re

AREA = b"214"
LOCAL_EXCHANGES = 14
OTHER_AREAS = [b"%03d" % a for a in (201, 212, 303, 312, 415, 512, 617, 713, 801, 817, 915)]

NUMBER = re.compile(
    rb"(?<![0-9])([0-9]{3})(\) ?|[-/. ]|)([0-9]{3})([-/. ]?)([0-9]{4})(?![0-9])")


def Found(line):
    """The ten digits a run takes from the line (no line end), or None."""
    p = line.find(AREA)
    if p < 0:
        return None
    digits = bytes(c for c in line[p:p + 13] if 48 <= c <= 57)
    return digits if len(digits) == 10 else None


class Version:
    def __init__(self, lines, local):
        self.lines = lines
        self.numbers = [Found(line[:-2]) for line in lines]
        self.size = sum(len(line) for line in lines)
        self.data = b"".join(lines)
        self.all = {n for n in self.numbers if n}
        self.local = {n for n in self.all if n[3:6] in local}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--lists", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--files", type=int, required=True)
    ap.add_argument("--min-bytes", type=int, required=True)
    ap.add_argument("--max-bytes", type=int)
    ap.add_argument("--versions", type=int, default=200)
    ap.add_argument("--distinct", type=int, default=3000)
    ap.add_argument("--local", type=float, default=0.2)
    ap.add_argument("--area", type=float, default=0.25)
    ap.add_argument("--no-area", action="store_true")
    ap.add_argument("--name", default="L%06d.LST")
    ap.add_argument("--seed", type=int, default=1991)
    ap.add_argument("--expected-at", type=int, default=0,
                    help="also print the local numbers of the first K files")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    exchanges = [b"%03d" % x for x in range(200, 1000) if x != 214]
    local = sorted(rng.sample(exchanges, LOCAL_EXCHANGES))
    others = [e for e in exchanges if e not in local]
    pool_rng = random.Random(args.seed * 7 + args.distinct)
    pool = [local[x // 10000] + b"%04d" % (x % 10000)
            for x in pool_rng.sample(range(LOCAL_EXCHANGES * 10000), args.distinct)]
    paths = sorted(glob.glob(os.path.join(args.lists, "*.lst")))
    if not paths:
        raise SystemExit("no historic lists (*.lst) in %s" % args.lists)
    texts = []
    for path in paths:
        with open(path, "rb") as f:
            text = f.read().replace(b"\x1a", b"").replace(b"\0", b"")
        lines = text.split(b"\r\n")
        if lines and lines[-1] == b"":
            lines.pop()
        texts.append(lines)

    drawn = [0]
    digit_rng = random.Random(args.seed + 1)

    def Move(m):
        r = digit_rng.random()
        last = b"%04d" % digit_rng.randrange(10000)
        if r < args.local and not args.no_area:
            number = pool[drawn[0] % len(pool)]
            drawn[0] += 1
            area, exchange, last = AREA, number[:3], number[3:]
        elif r < args.local + (1 - args.local) * args.area and not args.no_area:
            area, exchange = AREA, digit_rng.choice(others)
        else:
            area, exchange = digit_rng.choice(OTHER_AREAS), digit_rng.choice(exchanges)
        return area + m.group(2) + exchange + m.group(4) + last

    versions = []
    for _ in range(args.versions):
        for lines in texts:
            out = [NUMBER.sub(Move, line) + b"\r\n" for line in lines]
            if args.no_area:
                out = [line for line in out if AREA not in line]
            versions.append(Version(out, set(local)))

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "LOCAL214.TXT"), "wb") as f:
        f.write(b"".join(e + b"\r\n" for e in local))
    with open(os.path.join(args.out, "LOCAL214ALL.TXT"), "wb") as f:
        f.write(b"".join(b"%03d\r\n" % e for e in range(1000)))
    found, found_all = set(), set()
    total = 0
    file_rng = random.Random(args.seed + 2)
    for i in range(args.files):
        size = file_rng.randint(args.min_bytes, args.max_bytes or args.min_bytes)
        name = args.name % (i + 1) if "%" in args.name else args.name
        written = 0
        with open(os.path.join(args.out, name), "wb", buffering=1 << 20) as out:
            while written < size:
                version = versions[file_rng.randrange(len(versions))]
                if written + version.size <= size:
                    out.write(version.data)
                    found |= version.local
                    found_all |= version.all
                    written += version.size
                    continue
                for line, number in zip(version.lines, version.numbers):
                    out.write(line)
                    written += len(line)
                    if number:
                        found_all.add(number)
                        if number[3:6] in local:
                            found.add(number)
                    if written >= size:
                        break
        total += written
        if i + 1 == args.expected_at:
            found_at = len(found)
    print("wrote %d files, %d bytes, %d local numbers drawn, to %s" % (
        args.files, total, drawn[0], args.out))
    print("expected %d" % len(found))
    print("expectedall %d" % len(found_all))
    if args.expected_at:
        print("expectedat %d" % found_at)


if __name__ == "__main__":
    main()
