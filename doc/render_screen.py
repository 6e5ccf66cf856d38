#!/usr/bin/env python3
"""Renders a terminal screen captured with `tmux capture-pane -e -N -p` as a
PNG picture in the PC's 16 colours, each cell an 8 x 16 glyph of a PSF console
font (Debian's console-setup fonts), drawn twice as large.

    render_screen.py CAPTURE FONT.psf[.gz] OUT.png

Only the standard library: the PSF font and the PNG are read and written here,
so the same capture and font give the same bytes.
"""
import gzip
import re
import struct
import sys
import zlib

COLUMNS, ROWS, SCALE = 80, 25, 2
# The PC's colours, in its own order (0 black, 1 blue, ..., 15 white).
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
# ANSI colour n (black, red, green, yellow, blue, magenta, cyan, white) is
# the PC's colour ANSI_TO_PC[n].
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def read_font(path):
    """The glyphs (rows of bytes, 8 pixels wide) and a map of characters to them."""
    data = open(path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    chars = {}
    if data[:2] == b"\x36\x04":  # PSF 1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        if mode & 2:
            table = data[4 + count * height:]
            glyph, sequence = 0, False  # after 0xFFFE: sequences, not characters
            for (code,) in struct.iter_unpack("<H", table[:len(table) // 2 * 2]):
                if code == 0xFFFF:
                    glyph, sequence = glyph + 1, False
                elif code == 0xFFFE:
                    sequence = True
                elif not sequence and glyph < count:
                    chars.setdefault(chr(code), glyph)
    elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF 2
        _, size, flags, count, per_glyph, height, width = struct.unpack("<7I", data[4:32])
        if width > 8:
            sys.exit("render_screen.py: only fonts 8 pixels wide")
        glyphs = [data[size + i * per_glyph:size + (i + 1) * per_glyph] for i in range(count)]
        if flags & 1:
            glyph = 0
            for entry in data[size + count * per_glyph:].split(b"\xff")[:count]:
                for text in entry.split(b"\xfe")[:1]:
                    for char in text.decode("utf-8", "replace"):
                        chars.setdefault(char, glyph)
                glyph += 1
    else:
        sys.exit("render_screen.py: %s is not a PSF font" % path)
    if not chars:
        chars = {chr(i): i for i in range(min(256, len(glyphs)))}
    return glyphs, chars, height


def read_cells(path):
    """The screen as rows of (character, foreground, background) cells."""
    text = open(path, encoding="utf-8", errors="replace").read()
    fg, bg, reverse = 7, 0, False
    cells = []
    for line in text.split("\n")[:ROWS]:
        row = []
        for part in re.split(r"(\x1b\[[0-9;]*m)", line):
            if part.startswith("\x1b["):
                codes = [int(c) if c else 0 for c in part[2:-1].split(";")]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 0:
                        fg, bg, reverse = 7, 0, False
                    elif c == 7:
                        reverse = True
                    elif c == 27:
                        reverse = False
                    elif 30 <= c <= 37:
                        fg = ANSI_TO_PC[c - 30]
                    elif c == 39:
                        fg = 7
                    elif 40 <= c <= 47:
                        bg = ANSI_TO_PC[c - 40]
                    elif c == 49:
                        bg = 0
                    elif 90 <= c <= 97:
                        fg = ANSI_TO_PC[c - 90] + 8
                    elif 100 <= c <= 107:
                        bg = ANSI_TO_PC[c - 100] + 8
                    elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                        n = codes[i + 2]
                        colour = (ANSI_TO_PC[n % 8] + (8 if n >= 8 else 0)) if n < 16 else 7
                        if c == 38:
                            fg = colour
                        else:
                            bg = colour
                        i += 2
                    i += 1
                continue
            for char in part:
                row.append((char, bg, fg) if reverse else (char, fg, bg))
        row = row[:COLUMNS]
        row += [(" ", 7, 0)] * (COLUMNS - len(row))
        cells.append(row)
    cells += [[(" ", 7, 0)] * COLUMNS for _ in range(ROWS - len(cells))]
    return cells


def png(width, height, rows):
    """A PNG of palette pixels (one byte a pixel) in the PC's colours."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    glyphs, chars, height = read_font(sys.argv[2])
    unknown = chars.get("?", 0)
    rows = []
    for row in read_cells(sys.argv[1]):
        for y in range(height):
            pixels = []
            for char, fg, bg in row:
                bits = glyphs[chars.get(char, unknown)][y]
                for x in range(8):
                    pixels += [fg if bits & (0x80 >> x) else bg] * SCALE
            rows += [pixels] * SCALE
    with open(sys.argv[3], "wb") as out:
        out.write(png(COLUMNS * 8 * SCALE, ROWS * height * SCALE, rows))


if __name__ == "__main__":
    main()
