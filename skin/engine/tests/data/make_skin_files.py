#!/usr/bin/env python3
"""Writes the pictures and region files of the engine's test skin."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
GRAF = os.path.join(HERE, "engineskin", "pics", "grafiki")


def bmp(path, w, h, pixel):
    """24-bit bitmap; pixel(x, y) gives (r, g, b) with y counted from the top."""
    pad = (4 - (w * 3) % 4) % 4
    rows = []
    for y in reversed(range(h)):
        row = b"".join(bytes(pixel(x, y)[::-1]) for x in range(w)) + b"\0" * pad
        rows.append(row)
    pixels = b"".join(rows)
    header = b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def msk(path, points):
    with open(path, "wb") as f:
        for x, y in points:
            f.write(struct.pack("<ii", x, y))


bmp(os.path.join(GRAF, "kuvo.bmp"), 2, 2, lambda x, y: (0, 0, 0))
# The free dialog's mask: white inside a diamond of the 200 x 100 window.
bmp(os.path.join(GRAF, "DlgMask.BMP"), 200, 100,
    lambda x, y: (255, 255, 255) if abs(x + 0.5 - 100) / 100 + abs(y + 0.5 - 50) / 50 <= 1 else (0, 0, 0))
# The pool's outline as points drawn for 100 x 50 and stretched to its size:
# a rectangle with the top right corner cut off.
msk(os.path.join(GRAF, "poolmask.msk"), [(0, 0), (80, 0), (100, 20), (100, 50), (0, 50)])
