#!/usr/bin/env python3
"""Draws the web app's icons (web/shell/icons/icon-192.png, icon-512.png, maskable-512.png).

A ragdoll in the house advert's colours, flung with its arms out, under a falling katana, on the
game's sky and ground. Plain Python (zlib): the set-up needs nothing more. The maskable icon keeps
the figure inside the middle 80 %, the part every launcher shape shows.
"""
import math
import os
import struct
import sys
import zlib

SKY, GROUND = (0x6E, 0xC6, 0xFF), (0x4C, 0xAF, 0x50)
SKIN, BODY, LEGS = (0xFF, 0xCC, 0x99), (0xE5, 0x39, 0x35), (0x28, 0x35, 0x93)
BLADE, HILT = (0xCF, 0xD8, 0xDC), (0x5D, 0x40, 0x37)

# In unit coordinates, y down: boxes (x0, y0, x1, y1, colour) and the head as a circle.
BOXES = [
    (0.0, 0.78, 1.0, 1.0, GROUND),
    (0.40, 0.36, 0.60, 0.62, BODY),
    (0.20, 0.38, 0.40, 0.46, BODY),
    (0.60, 0.34, 0.80, 0.42, BODY),
    (0.41, 0.62, 0.49, 0.84, LEGS),
    (0.51, 0.62, 0.59, 0.84, LEGS),
    (0.755, 0.05, 0.785, 0.30, BLADE),
    (0.72, 0.30, 0.82, 0.34, HILT),
]
HEAD = (0.50, 0.25, 0.095, SKIN)


def pixel(u, v):
    cx, cy, r, c = HEAD
    if (u - cx) ** 2 + (v - cy) ** 2 <= r * r:
        return c
    for x0, y0, x1, y1, c in reversed(BOXES):
        if x0 <= u < x1 and y0 <= v < y1:
            return c
    return SKY


def draw(size, inset):
    rows = []
    for y in range(size):
        row = bytearray(b"\0")
        for x in range(size):
            # Four samples a pixel: smooth edges on the head.
            acc = [0, 0, 0]
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                u = ((x + sx) / size - inset) / (1 - 2 * inset)
                v = ((y + sy) / size - inset) / (1 - 2 * inset)
                c = pixel(u, v) if 0 <= u < 1 and 0 <= v < 1 else (SKY if v < 0.78 else GROUND)
                for i in range(3):
                    acc[i] += c[i]
            row += bytes(a // 4 for a in acc)
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "web", "shell", "icons")
    os.makedirs(out, exist_ok=True)
    for name, size, inset in (("icon-192.png", 192, 0.0), ("icon-512.png", 512, 0.0), ("maskable-512.png", 512, 0.1)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(draw(size, inset))
        print(f"web-icons: {name}")


if __name__ == "__main__":
    main()
