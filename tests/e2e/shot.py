#!/usr/bin/env python3
"""Looks at a window capture made with xwd: converts it to PNG and checks it by colours.

Colours are names of the program's palette (read from src/gui/palette.h), or #rrggbb for
colours outside it; "name~8" accepts every channel within 8 of the colour (anti-aliased text).
A region is "x,y,w,h" in window pixels; without one the whole picture counts.

  shot.py png   <capture.xwd> <out.png>
  shot.py check <capture.xwd> <test>...     exit 1 naming each test that failed
      test:  colour[@x,y,w,h]>=N   (or <=N, ==N): pixels of that colour in the region
  shot.py count <capture.xwd> <colour> [x,y,w,h]   prints how many pixels have that colour
  shot.py box   <capture.xwd> <colour> [x,y,w,h]   prints "x y w h" around those pixels
  shot.py lines <capture.xwd> <colour> x,y,w,h      prints "top bottom" of each band of rows
                                                    holding the colour (lines of text, rows)
  shot.py spans <capture.xwd> <colour> x,y,w,h [gap]  prints "left right" of each group of
                                                    columns holding the colour, groups closer
                                                    than gap (default 1) joined (buttons in a bar)
  shot.py diff  <before.xwd> <after.xwd> [x,y,w,h]  prints "x y w h" around the pixels that
                                                    changed (a popup that opened)
"""
import os
import re
import struct
import sys
import zlib
from array import array

PALETTE_H = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "gui",
                         "palette.h")


def palette():
    names = {}
    for name, value in re.findall(r"gui::Color\s+(\w+)\s*=\s*gui::Color::hex\(0x([0-9a-fA-F]{6})\)",
                                  open(PALETTE_H).read()):
        names[name] = int(value, 16)
    return names


def parse_colour(text):
    tolerance = 0
    if "~" in text:
        text, tol = text.split("~")
        tolerance = int(tol)
    if text.startswith("#"):
        return int(text[1:], 16), tolerance
    names = palette()
    if text not in names:
        sys.exit("no colour %r in the palette (%s)" % (text, ", ".join(sorted(names))))
    return names[text], tolerance


class Picture:
    """Pixels as 0xRRGGBB in rows."""

    def __init__(self, path):
        data = open(path, "rb").read()
        head = struct.unpack(">25I", data[:100])
        header_size, version, fmt, depth, width, height = head[:6]
        byte_order, bpp, stride, ncolours = head[7], head[11], head[12], head[19]
        if version != 7 or fmt != 2 or bpp != 32 or depth != 24:
            sys.exit("unexpected capture format (version %d, format %d, depth %d, %d bpp)" %
                     (version, fmt, depth, bpp))
        start = header_size + 12 * ncolours
        pixels = bytearray(data[start:start + stride * height])
        if len(pixels) < stride * height:
            sys.exit("the capture is cut short")
        if stride != width * 4:
            pixels = b"".join(pixels[r * stride:r * stride + width * 4] for r in range(height))
            pixels = bytearray(pixels)
        if byte_order == 1:  # most significant byte first: X R G B
            pixels[0::4] = bytes(len(pixels) // 4)
            values = array("I", pixels)
            values.byteswap()
        else:  # B G R X
            pixels[3::4] = bytes(len(pixels) // 4)
            values = array("I", pixels)
        if sys.byteorder == "big":
            values.byteswap()
        self.width, self.height, self.values = width, height, values

    def region(self, text):
        if not text:
            return 0, 0, self.width, self.height
        x, y, w, h = (int(float(v)) for v in text.split(","))
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        return x0, y0, max(0, x1 - x0), max(0, y1 - y0)

    def rows(self, region):
        x, y, w, h = region
        for r in range(y, y + h):
            yield r, self.values[r * self.width + x:r * self.width + x + w]

    def matches(self, colour, region):
        """(x, y) of every matching pixel, or a count when exact matching is enough."""
        value, tolerance = colour
        x0 = region[0]
        for r, row in self.rows(region):
            if tolerance == 0:
                if value in row:
                    for i, v in enumerate(row):
                        if v == value:
                            yield x0 + i, r
                continue
            cr, cg, cb = value >> 16, (value >> 8) & 255, value & 255
            for i, v in enumerate(row):
                if (abs((v >> 16) - cr) <= tolerance and abs(((v >> 8) & 255) - cg) <= tolerance
                        and abs((v & 255) - cb) <= tolerance):
                    yield x0 + i, r

    def count(self, colour, region):
        if colour[1] == 0:
            return sum(row.count(colour[0]) for _, row in self.rows(region))
        return sum(1 for _ in self.matches(colour, region))

    def png(self, path):
        raw = bytearray()
        for r in range(self.height):
            row = self.values[r * self.width:(r + 1) * self.width]
            line = row.tobytes()
            rgb = bytearray(self.width * 3)
            if sys.byteorder == "little":  # B G R 0
                rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            else:  # 0 R G B
                rgb[0::3], rgb[1::3], rgb[2::3] = line[1::4], line[2::4], line[3::4]
            raw += b"\0" + rgb

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
            f.write(chunk(b"IEND", b""))


def bands(positions, gap):
    """Sorted positions grouped where neighbours are at most gap apart: [first, last] each."""
    groups = []
    for p in positions:
        if groups and p <= groups[-1][1] + gap:
            groups[-1][1] = p
        else:
            groups.append([p, p])
    return groups


TEST = re.compile(r"^([#\w~]+)(?:@([-\d.,]+))?(>=|<=|==)(\d+)$")


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    command, picture = argv[1], Picture(argv[2])
    if command == "png":
        picture.png(argv[3])
    elif command == "check":
        failed = []
        for test in argv[3:]:
            m = TEST.match(test)
            if not m:
                sys.exit("cannot read the test %r" % test)
            name, region, op, least = m.groups()
            n = picture.count(parse_colour(name), picture.region(region))
            ok = {">=": n >= int(least), "<=": n <= int(least), "==": n == int(least)}[op]
            if not ok:
                failed.append("%s: %d pixels" % (test, n))
        if failed:
            print("picture check failed: " + "; ".join(failed), file=sys.stderr)
            return 1
    elif command == "count":
        print(picture.count(parse_colour(argv[3]), picture.region(argv[4] if len(argv) > 4 else "")))
    elif command == "box":
        points = list(picture.matches(parse_colour(argv[3]),
                                      picture.region(argv[4] if len(argv) > 4 else "")))
        if not points:
            return 1
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    elif command == "lines":
        rows = sorted({y for _, y in picture.matches(parse_colour(argv[3]),
                                                     picture.region(argv[4]))})
        for top, bottom in bands(rows, 1):
            print(top, bottom)
    elif command == "spans":
        gap = int(argv[5]) if len(argv) > 5 else 1
        columns = sorted({x for x, _ in picture.matches(parse_colour(argv[3]),
                                                        picture.region(argv[4]))})
        for left, right in bands(columns, gap):
            print(left, right)
    elif command == "diff":
        after = Picture(argv[3])
        x0, y0, w, h = picture.region(argv[4] if len(argv) > 4 else "")
        xs, ys = [], []
        for r in range(y0, y0 + h):
            a = picture.values[r * picture.width + x0:r * picture.width + x0 + w]
            b = after.values[r * after.width + x0:r * after.width + x0 + w]
            if a != b:
                changed = [i for i in range(w) if a[i] != b[i]]
                xs += [x0 + changed[0], x0 + changed[-1]]
                ys.append(r)
        if not ys:
            return 1
        print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
