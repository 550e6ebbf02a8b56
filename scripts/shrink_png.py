#!/usr/bin/env python3
"""Recompresses PNG files in place, at the highest level, for pictures that are committed.

Usage: scripts/shrink_png.py FILE.png [FILE.png ...]

Reads 8-bit RGB or RGBA images without interlacing (what the app writes), picks a filter per
row and deflates at the highest level; the pixels stay exactly the same. Other PNGs are left
alone with a message.
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up, corner = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, corner)) & 0xFF
        rows.append(row)
        prev = row
    return rows


def refilter(rows, bpp):
    out, prev = bytearray(), bytearray(len(rows[0]))
    for row in rows:
        best = None
        for kind in range(5):
            f = bytearray(len(row))
            for i in range(len(row)):
                left = row[i - bpp] if i >= bpp else 0
                up, corner = prev[i], prev[i - bpp] if i >= bpp else 0
                pred = (0, left, up, (left + up) >> 1, paeth(left, up, corner))[kind]
                f[i] = (row[i] - pred) & 0xFF
            # The usual heuristic: the smallest sum of the residues read as signed bytes.
            cost = sum(v if v < 128 else 256 - v for v in f)
            if best is None or cost < best[0]:
                best = (cost, kind, f)
        out.append(best[1])
        out += best[2]
        prev = row
    return bytes(out)


def shrink(path):
    data = open(path, "rb").read()
    if not data.startswith(SIGNATURE):
        return f"{path}: not a PNG"
    header, idat = None, b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
    width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or color not in (2, 6) or interlace:
        return f"{path}: left alone (only 8-bit RGB or RGBA without interlacing)"
    bpp = 3 if color == 2 else 4
    rows = unfilter(zlib.decompress(idat), width, height, bpp)
    body = zlib.compress(refilter(rows, bpp), 9)
    out = SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", body) + chunk(b"IEND", b"")
    if len(out) < len(data):
        open(path, "wb").write(out)
    return f"{path}: {len(data)} -> {min(len(out), len(data))} bytes"


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for name in sys.argv[1:]:
        print(shrink(name))
