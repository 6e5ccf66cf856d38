#!/usr/bin/env python3
"""Writes a benchmark corpus: BBS list files with CR LF line ends and the
exchange lists LOCAL.TXT (20 local exchanges), LOCAL50.TXT (those and 30
more) and LOCAL999.TXT (999), the same bytes for the same arguments.

Each file is a run of sections in one of three layouts (fixed columns under a
"BOARD NAME ... SYSOP ..." header line, a comma list, fields split by double
spaces), with title, rule, comment and blank lines between them. Board lines
are drawn from one pool of boards, so every board recurs many times within and
across files, with its number in one of the four written forms each time.
About one line in fifteen holds the area code.

Prints, as its last lines, "expected <n>", "expected50 <n>" and
"expected999 <n>": the number of distinct local numbers a run over the corpus
finds with each exchange list,
worked out from the matching rules (the first occurrence of the area code, the
window of up to 13 characters from it, cut at the line end, exactly ten
digits, a local exchange). A run lists at most 1000 of them.
"""
import argparse
import os
import random

AREA = "303"
OTHER_AREAS = ["719", "307", "505", "801", "602", "913", "816", "402",
               "512", "214", "415", "212", "617", "206", "404", "305"]
FIRST = ["Gary", "Ann", "Mel", "Pete", "Kathy", "Jim", "Rita", "Ray", "Lou",
         "Dave", "Sue", "Marta", "Dana", "Hal", "Bonnie", "Art", "Walt", "Ed",
         "Jo Ann", "Nick", "Vern", "Lupe", "Dale", "Phil", "Gus", "Lyle",
         "Carla", "Tom", "Bob", "Earl", "Wes", "Trudy", "Moe", "Irene", "Stan"]
LAST = ["Lindqvist", "Whitfield", "Duarte", "Sandoval", "Orr", "Trask",
        "Moreland", "Ortiz", "Brandt", "Kimball", "Hanley", "Kuehn", "Whitley",
        "Brewer", "Tate", "Lomax", "Higgins", "Marsh", "Pruitt", "Pappas",
        "Olsen", "Archuleta", "Jensen", "Carver", "Pike", "Gaines", "Fenn",
        "Vickers", "Ferris", "Nystrom", "Okafor", "Reyes", "Szabo", "Lund"]
WORD1 = ["Rocky", "Mile High", "Blue", "Red", "Silver", "Golden", "Iron",
         "Lost", "Hidden", "Midnight", "Electric", "Crystal", "Frozen", "Wild",
         "Lonesome", "Painted", "Rusty", "Copper", "Granite", "Prairie",
         "Thunder", "Cosmic", "Digital", "Black Cat", "Dragon's", "Wizard's",
         "Pirate's", "Captain's", "Old Mill", "High Plains"]
WORD2 = ["Mountain", "Spruce", "Canyon", "River", "Mesa", "Ridge", "Creek",
         "Peak", "Valley", "Junction", "Station", "Harbor", "Tower", "Castle",
         "Cellar", "Attic", "Garage", "Outpost", "Trading Post", "Lodge",
         "Saloon", "Depot", "Frontier", "Hideaway", "Crossing"]
WORD3 = ["BBS", "Online", "Exchange", "Connection", "Data Line", "Link",
         "Hub", "Net", "Board", "Info Systems", "Express", "", "", ""]
CITIES_303 = ["Denver", "Boulder", "Golden", "Aurora", "Lakewood", "Arvada",
              "Littleton", "Englewood", "Westminster", "Thornton", "Brighton",
              "Castle Rock", "Evergreen", "Longmont", "Greeley", "Loveland"]
CITIES_OTHER = ["Colo. Springs", "Cheyenne WY", "Santa Fe NM", "Salt Lake UT",
                "Phoenix AZ", "Topeka KS", "Kansas City", "Omaha NE",
                "Austin TX", "Dallas TX", "San Francisco", "New York NY",
                "Boston MA", "Seattle WA", "Atlanta GA", "Miami FL"]
BAUDS = ["2400", "9600", "14.4K", "14400", "HST", "V.32", "9600 HST",
         "28.8K", "1200", "v.32bis"]
TITLES = ["FRONT RANGE BBS LIST -- UPDATED {m:02d}/{d:02d}/9{y}",
          "ROCKY MOUNTAIN BULLETIN BOARDS, ISSUE {m}",
          "BBS ROUNDUP  -  PAGE {d}",
          "Regional board list, revision {m}.{d}"]
COMMENTS = ["Numbers change often; hang up if a voice answers.",
            "Send corrections to the list keeper.",
            "Boards not heard from in 90 days are dropped.",
            "* = new this month   + = subscription board",
            "Call at your own risk.  Long distance rates apply outside your area."]
LAYOUTS = 3
VARIANTS = 6  # written lines per board and layout


def Written(number, form):
    a, e, n = number[:3], number[3:6], number[6:]
    return ("(%s) %s-%s" % (a, e, n), "%s-%s-%s" % (a, e, n),
            "%s.%s.%s" % (a, e, n), number)[form]


def BuildPool(rng, local_exchanges, local_boards):
    """Boards as (name, sysop, city, number): local_boards in a local
    exchange, twice as many in other exchanges of the area code, and 45 times
    as many in other area codes."""
    local_set = set(local_exchanges)
    other_303 = [e for e in ("%03d" % x for x in range(200, 1000))
                 if e not in local_set]
    all_exchanges = ["%03d" % x for x in range(200, 1000)]
    numbers = set()
    pool = []

    def Add(areas, exchanges, count, cities):
        while count > 0:
            number = (rng.choice(areas) + rng.choice(exchanges) +
                      "%04d" % rng.randrange(10000))
            if number in numbers:
                continue
            numbers.add(number)
            name = " ".join(w for w in (rng.choice(WORD1), rng.choice(WORD2),
                                        rng.choice(WORD3)) if w)
            if rng.random() < 0.004:
                name = "Area 303 " + rng.choice(WORD3[:6])
            sysop = rng.choice(FIRST) + " " + rng.choice(LAST)
            pool.append((name, sysop, rng.choice(cities), number))
            count -= 1

    Add([AREA], local_exchanges, local_boards, CITIES_303)
    Add([AREA], other_303, 2 * local_boards, CITIES_303)
    Add(OTHER_AREAS, all_exchanges, 45 * local_boards, CITIES_OTHER)
    rng.shuffle(pool)
    return pool


def BoardLine(rng, layout, board):
    name, sysop, city, number = board
    form = rng.randrange(4)
    phone = Written(number, form)
    baud = rng.choice(BAUDS)
    if layout == 0:  # fixed columns
        return "%-26s%-18s%-16s%-16s%s" % (name[:24], sysop, city, phone, baud)
    if layout == 1:  # comma list; bare digits never directly before the rate
        if form == 3:
            return "%s, %s, %s, %s, %s" % (name, phone, city, sysop, baud)
        return "%s, %s, %s, %s, %s" % (name, sysop, city, phone, baud)
    gap = "   " if form == 3 else "  "  # double spaces
    return "%s  %s  %s%s%s%s" % (name, sysop, rng.choice(("", city + "  ")),
                                 phone, gap, baud)


def SectionHead(rng, layout):
    title = rng.choice(TITLES).format(m=rng.randrange(1, 13),
                                      d=rng.randrange(1, 29),
                                      y=rng.randrange(10))
    lines = ["", " " * rng.randrange(0, 20) + title]
    if rng.random() < 0.5:
        lines.append(rng.choice(COMMENTS))
    lines.append("")
    if layout == 0:
        lines.append("%-26s%-18s%-16s%-16s%s" % ("BOARD NAME", "SYSOP", "CITY",
                                                 "PHONE", "BAUD"))
        lines.append("-" * 25 + " " + "-" * 17 + " " + "-" * 15 + " " +
                     "-" * 15 + " " + "-" * 6)
    elif layout == 1:
        lines.append("Board, sysop, city, number, top speed.")
    return lines


def LocalNumber(line):
    """The ten digits a run takes from the line, or None."""
    p = line.find(AREA)
    if p < 0:
        return None
    digits = "".join(c for c in line[p:p + 13] if c.isdigit())
    return digits if len(digits) == 10 else None


class Lines:
    """Every board written VARIANTS times in each layout, as bytes with CR LF,
    with the number each line gives a run."""

    def __init__(self, rng, pool):
        self.lines = []    # per layout: the encoded lines
        self.numbers = []  # per layout: the number per line, or None
        for layout in range(LAYOUTS):
            text = [BoardLine(rng, layout, b) for b in pool
                    for _ in range(VARIANTS)]
            text += COMMENTS + [""]
            self.lines.append([(t + "\r\n").encode("ascii") for t in text])
            self.numbers.append([LocalNumber(t) for t in text])


def WriteFile(path, rng, lines, size, used):
    """Writes about size bytes of whole lines; adds the numbers of the board
    lines written to used."""
    chunks = []
    written = 0
    while written < size:
        layout = rng.randrange(LAYOUTS)
        head = [(t + "\r\n").encode("ascii") for t in SectionHead(rng, layout)]
        for line in head:
            n = LocalNumber(line.decode("ascii"))
            if n:
                used.add(n)
        picks = rng.choices(range(len(lines.lines[layout])),
                            k=rng.randrange(200, 2000))
        body = [lines.lines[layout][i] for i in picks]
        # End on a whole line close to the size asked for.
        kept = []
        for line in head + body:
            if written >= size:
                break
            kept.append(line)
            written += len(line)
        for i in picks[:max(0, len(kept) - len(head))]:
            n = lines.numbers[layout][i]
            if n:
                used.add(n)
        chunks.append(b"".join(kept))
    with open(path, "wb") as f:
        f.write(b"".join(chunks))
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--size-mb", type=float, default=200,
                    help="total size in MB of 10^6 bytes")
    ap.add_argument("--files", type=int, default=200)
    ap.add_argument("--lower-case", action="store_true",
                    help="lower-case file names (bench00001.lst)")
    ap.add_argument("--local-boards", type=int, default=800,
                    help="distinct numbers in a local exchange in the pool")
    ap.add_argument("--seed", type=int, default=1993)
    args = ap.parse_args()

    rng = random.Random(args.seed)
    local_exchanges = sorted(rng.sample(["%03d" % x for x in range(200, 1000)
                                         if x != 303], 20))
    pool = BuildPool(rng, local_exchanges, args.local_boards)
    lines = Lines(rng, pool)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "LOCAL.TXT"), "wb") as f:
        f.write(("\r\n".join(local_exchanges) + "\r\n").encode("ascii"))
    # 30 more exchanges of the area code, drawn apart so that the corpus
    # stays the bytes it was: a larger table that still does not fill up.
    local50 = sorted(local_exchanges + random.Random(args.seed + 50).sample(
        [e for e in ("%03d" % x for x in range(200, 1000))
         if e not in local_exchanges and e != AREA], 30))
    with open(os.path.join(args.out, "LOCAL50.TXT"), "wb") as f:
        f.write(("\r\n".join(local50) + "\r\n").encode("ascii"))
    # Every exchange but 000: every number in the area code is local.
    with open(os.path.join(args.out, "LOCAL999.TXT"), "wb") as f:
        f.write("".join("%03d\r\n" % x for x in range(1, 1000)).encode("ascii"))

    used = set()
    per_file = int(args.size_mb * 1000000) // args.files
    width = len(str(args.files))
    total = 0
    for i in range(args.files):
        name = "BENCH%0*d.LST" % (width, i + 1)
        if args.lower_case:
            name = name.lower()
        file_rng = random.Random(args.seed * 100003 + i)
        total += WriteFile(os.path.join(args.out, name), file_rng, lines,
                           per_file, used)
    local = set(local_exchanges)
    print("wrote %d files, %d bytes, to %s" % (args.files, total, args.out))
    print("expected %d" % sum(1 for n in used if n[3:6] in local))
    print("expected50 %d" % sum(1 for n in used if n[3:6] in set(local50)))
    print("expected999 %d" % sum(1 for n in used if n[3:6] != "000"))


if __name__ == "__main__":
    main()
