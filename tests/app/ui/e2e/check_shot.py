#!/usr/bin/env python3
"""Checks the table screenshot by its colours: group rows, open and closed connections, and
the country badges of located ones. Usage: check_shot.py <screenshot.png>"""
import os
import re
import struct
import sys
import zlib

SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "src")


def read_png(path):
    """8-bit RGB or RGBA, not interlaced: rows of (r, g, b) tuples."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or colour not in (2, 6):
        sys.exit("unexpected PNG format")
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    prev, rows, i = bytearray(stride), [], 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        prev = line
    return rows


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def named(source, name):
    """A colour by its name in the program's sources (gui::Color::hex)."""
    text = open(os.path.join(SOURCES, source)).read()
    found = re.search(r"\b%s = gui::Color::hex\(0x([0-9a-fA-F]{6})\)" % name, text)
    if not found:
        sys.exit("no colour %s in %s" % (name, source))
    return colour("#" + found.group(1))


def separator_failures(rows):
    """The header band ends in one full row of pixels of the separator colour, and a connection
    row ends in one of its own line colour: lines drawn half a pixel off show as two lighter
    rows instead."""
    border = named("gui/palette.h", "border")
    bar_fill = named("gui/palette.h", "bar_fill")
    connection_line = named("gui/palette.h", "row_line")
    xs = range(10, 1200, 7)
    out = []
    # The table's header band sits right above the first group row, below the window's top bar.
    group_fill = named("gui/palette.h", "group_fill")
    first_group = next((y for y, row in enumerate(rows) if row[300] == group_fill), None)
    header_end = None
    if first_group is not None:
        header_end = max((y for y in range(first_group) if rows[y][300] == border), default=None)
    if header_end is None or any(rows[y][300] != bar_fill for y in range(header_end - 20, header_end)):
        return ["no header band above the first group row"]
    line = [rows[header_end][x] for x in xs]
    if any(p != border for p in line) or rows[header_end + 1][300] == border:
        out.append("header line at y=%d is not one row of %s: %s" %
                   (header_end, "#%02x%02x%02x" % border, sorted(set(line))[:4]))
    lines = [y for y, row in enumerate(rows) if all(row[x] == connection_line for x in xs)]
    if not lines or any(y + 1 in lines for y in lines):
        out.append("no connection row ends in one full row of %s" %
                   ("#%02x%02x%02x" % connection_line))
    return out


rows = read_png(sys.argv[1])
counts = {}
for row in rows:
    for p in row:
        counts[p] = counts.get(p, 0) + 1

failures = separator_failures(rows)
# A group row is 28 pt of its fill across the width: count the rows of pixels at x = 300.
group_fill = named("gui/palette.h", "group_fill")
group_lines = sum(1 for row in rows if row[300] == group_fill)
if group_lines < 4 * 26:
    failures.append("fewer than four group rows (%d lines of their fill)" % group_lines)
for name, value, least in [
    ("green dots of open connections", "green", 5 * 40),
    ("blue country badges of open connections", "light_blue", 5 * 100),
    ("grey country badges of closed connections", "badge_grey", 2 * 100),
    ("header fill", "bar_fill", 1000 * 25),
]:
    found = counts.get(named("gui/palette.h", value), 0)
    if found < least:
        failures.append("too little %s (%s): %d pixels" % (name, value, found))
if failures:
    sys.exit("screenshot check failed:\n  " + "\n  ".join(failures))
print("screenshot looks like a located table with open and closed connections")
