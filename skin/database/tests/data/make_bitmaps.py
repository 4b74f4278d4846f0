#!/usr/bin/env python3
"""Writes the tiny pictures of the test skin (2 x 2 pixel, 24-bit BMP)."""
import os
import struct
import sys

def bmp(path, rgb):
    w = h = 2
    row = bytes(rgb[::-1]) * w + b"\0\0"  # BGR pixels, rows padded to 4 bytes
    pixels = row * h
    header = b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testskin", "pics")
for rel, rgb in [("grafiki/kuvo.bmp", (0, 0, 0)), ("grafike/kuvo.bmp", (0, 0, 0)),
                 ("grafiki/bg_main.bmp", (40, 40, 60)), ("grafiki/play_a.bmp", (0, 200, 0)),
                 ("grafiki/buttons/play_p.bmp", (0, 100, 0)), ("grafiki/PLAY_MASK.BMP", (255, 255, 255)),
                 ("grafike/bg_main.bmp", (40, 40, 60))]:
    bmp(os.path.join(root, rel), rgb)
sys.exit(0)
