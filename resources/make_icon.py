#!/usr/bin/env python3
"""Draws Tarnwick's program icon: a globe on a blue tile, with a connection line to a pin.

Writes icon.png (256 x 256 RGBA, 8 bits per channel, not interlaced) and tarnwick.ico
(nine sizes from 16 to 256, each a PNG image; the 256 one is icon.png itself).
Pure Python (zlib only), so it runs on any Debian machine: python3 resources/make_icon.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICO_SIZES = [16, 20, 24, 32, 40, 48, 64, 128, 256]


def rounded_rect_sd(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def segment_sd(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)


def over(dst, src, a):
    """Source-over of an opaque colour with coverage a onto a premultiplied RGBA pixel."""
    return tuple(src[i] * a + dst[i] * (1 - a) for i in range(3)) + (a + dst[3] * (1 - a),)


def shade(u, v):
    """Colour of one sample at unit coordinates (0..1); returns premultiplied RGBA floats."""
    px = (0.0, 0.0, 0.0, 0.0)
    # Tile with a soft vertical gradient of the accent blue.
    if rounded_rect_sd(u, v, 0.5, 0.5, 0.47, 0.47, 0.11) <= 0:
        top, bottom = (0x2a, 0x6f, 0xe0), (0x11, 0x55, 0xcc)
        c = tuple((top[i] + (bottom[i] - top[i]) * v) / 255 for i in range(3))
        px = over(px, c, 1.0)
    white = (1.0, 1.0, 1.0)
    gx, gy, gr, w = 0.44, 0.54, 0.27, 0.028
    d = math.hypot(u - gx, v - gy)
    # Globe: ring, equator, a meridian ellipse and the central meridian.
    if abs(d - gr) <= w:
        px = over(px, white, 1.0)
    elif d < gr:
        ex = (u - gx) / (gr * 0.45)
        ey = (v - gy) / gr
        if abs(math.hypot(ex, ey) - 1.0) * gr * 0.45 <= w * 0.8:
            px = over(px, white, 1.0)
        if abs(v - gy) <= w * 0.8 or abs(u - gx) <= w * 0.8:
            px = over(px, white, 1.0)
        if abs(abs(v - gy) - gr * 0.55) <= w * 0.7:
            px = over(px, white, 0.85)
    # Connection line from the globe to the pin, then the orange pin.
    if segment_sd(u, v, gx + gr * 0.7, gy - gr * 0.7, 0.76, 0.27) <= w * 0.7:
        px = over(px, white, 1.0)
    pin = (0xff / 255, 0x8a / 255, 0x3d / 255)
    if math.hypot(u - 0.76, v - 0.24) <= 0.085:
        px = over(px, pin, 1.0)
        if math.hypot(u - 0.76, v - 0.24) <= 0.032:
            px = over(px, white, 1.0)
    return px


def render(size, samples=4):
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    p = shade((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    for i in range(4):
                        acc[i] += p[i]
            n = samples * samples
            a = acc[3] / n
            if a > 0:
                rgb = [min(255, round(acc[i] / n / a * 255)) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(a * 255)])
        rows.append(bytes(row))
    return rows


def png_bytes(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + r for r in rows)
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    images = {}
    for size in ICO_SIZES:
        images[size] = png_bytes(size, render(size, 4 if size < 256 else 3))
    with open(os.path.join(HERE, "icon.png"), "wb") as f:
        f.write(images[256])
    header = struct.pack("<HHH", 0, 1, len(ICO_SIZES))
    offset = 6 + 16 * len(ICO_SIZES)
    entries, blobs = b"", b""
    for size in ICO_SIZES:
        data = images[size]
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(os.path.join(HERE, "tarnwick.ico"), "wb") as f:
        f.write(header + entries + blobs)


if __name__ == "__main__":
    main()
