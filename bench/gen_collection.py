#!/usr/bin/env python3
"""Writes a corpus shaped like a caller's collection of BBS lists: files made
of the historic lists (the directory given by --lists, each NAME.lst), whole
lines of them in turn, with their telephone numbers moved into area code 312,
and the exchange list LOCAL312.TXT (24 local exchanges). The same bytes for
the same arguments.

Each historic list is written in VARIANTS versions. In a version every number
of the list keeps its last four digits and its written form (the same number
of digits and the same separators, so the columns stay where they were); its
area code becomes 312 for about half the numbers, and about four in ten of
those get one of the local exchanges. A number is moved the same way wherever
it recurs in a version, as a board recurs in the lists of one region, so the
distinct local numbers stay well under the 1000 a run can list.

A file is filled with versions drawn at random and ends on the first whole
line that reaches the size asked for. Ctrl-Z and NUL bytes, which would end
or change a concatenated file, are dropped; every list ends in CR LF.

Prints, as its last line, "expected <n>": the number of distinct local
numbers a run over the corpus finds, worked out from the matching rules (the
first occurrence of the area code on a line, the window of up to 13
characters from it, cut at the line end, exactly ten digits, a local
exchange).
"""
import argparse
import glob
import os
import random
import re

AREA = b"312"
SUBURBS = b"708"  # where a 312 number of a list goes when it leaves 312
VARIANTS = 3
LOCAL_EXCHANGES = 24

# A written number: three digits, an optional ")" or separator, three digits,
# a separator, four digits, not inside a longer run of digits.
NUMBER = re.compile(
    rb"(?<![0-9])([0-9]{3})(\) ?|[-/. ]|)([0-9]{3})([-/. ]?)([0-9]{4})(?![0-9])")


def LocalNumber(line, local):
    """The ten digits a run takes from the line (bytes, no line end) when
    they are a local number, or None."""
    p = line.find(AREA)
    if p < 0:
        return None
    digits = bytes(c for c in line[p:p + 13] if 48 <= c <= 57)
    if len(digits) != 10 or digits[3:6] not in local:
        return None
    return digits


class Version:
    """One version of a historic list: its lines (with CR LF) and, per line,
    the local number a run takes from it or None."""

    def __init__(self, text, variant, seed, local, others):
        def Move(m):
            area, exchange, last = m.group(1), m.group(3), m.group(5)
            rng = random.Random("%d/%d/%s" % (seed, variant,
                                              (area + exchange + last).decode()))
            if rng.random() < 0.5:
                area = AREA
                exchange = rng.choice(local if rng.random() < 0.4 else others)
            elif area == AREA:
                area = SUBURBS
            return area + m.group(2) + exchange + m.group(4) + last

        text = text.replace(b"\x1a", b"").replace(b"\0", b"")
        lines = text.split(b"\r\n")
        if lines and lines[-1] == b"":
            lines.pop()
        self.lines = [NUMBER.sub(Move, line) + b"\r\n" for line in lines]
        self.numbers = [LocalNumber(line[:-2], set(local)) for line in self.lines]
        self.size = sum(len(line) for line in self.lines)
        self.data = b"".join(self.lines)
        self.local = {n for n in self.numbers if n}


def Fill(out, rng, versions, size, found):
    """Writes versions drawn with rng to out until a whole line reaches size
    bytes; adds the local numbers of what was written to found."""
    written = 0
    while written < size:
        version = versions[rng.randrange(len(versions))]
        if written + version.size <= size:
            out.write(version.data)
            found |= version.local
            written += version.size
            continue
        for line, number in zip(version.lines, version.numbers):
            out.write(line)
            written += len(line)
            if number:
                found.add(number)
            if written >= size:
                break
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--lists", required=True,
                    help="the directory of the historic lists (NAME.lst)")
    ap.add_argument("--out", required=True)
    ap.add_argument("--files", type=int, required=True)
    ap.add_argument("--file-bytes", type=int, required=True,
                    help="the size of each file")
    ap.add_argument("--name", default="L%05d.LST",
                    help="file names, from the file's number (a name without %%: "
                         "that name, for one file)")
    ap.add_argument("--seed", type=int, default=1987)
    args = ap.parse_args()

    rng = random.Random(args.seed)
    exchanges = [b"%03d" % x for x in range(200, 1000) if x != 312]
    local = sorted(rng.sample(exchanges, LOCAL_EXCHANGES))
    others = [e for e in exchanges if e not in local]
    paths = sorted(glob.glob(os.path.join(args.lists, "*.lst")))
    if not paths:
        raise SystemExit("no historic lists (*.lst) in %s" % args.lists)
    versions = []
    for path in paths:
        with open(path, "rb") as f:
            text = f.read()
        versions += [Version(text, v, args.seed, local, others)
                     for v in range(VARIANTS)]

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "LOCAL312.TXT"), "wb") as f:
        f.write(b"".join(e + b"\r\n" for e in local))
    found = set()
    total = 0
    for i in range(args.files):
        file_rng = random.Random(args.seed * 100003 + i)
        name = args.name % (i + 1) if "%" in args.name else args.name
        with open(os.path.join(args.out, name), "wb",
                  buffering=1 << 20) as out:
            total += Fill(out, file_rng, versions, args.file_bytes, found)
    print("wrote %d files, %d bytes, from %d lists, to %s" % (
        args.files, total, len(paths), args.out))
    print("expected %d" % len(found))


if __name__ == "__main__":
    main()
