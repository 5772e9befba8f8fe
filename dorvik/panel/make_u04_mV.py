#!/usr/bin/env python3
"""Writes data/rsc/u04_mV.bmp, the mV unit picture that Dorvik shows beside the
voltage calibration points of a Pellin module: the mV picture of the panels
(data/pictures/brenta_unit_mV.png) as a 24-bit BMP on the panel background."""
import os, struct, sys, zlib

HERE = os.path.dirname(__file__)
SRC = os.path.join(HERE, "..", "..", "data", "pictures", "brenta_unit_mV.png")
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "rsc", "u04_mV.bmp")
BACK = (0xEC, 0xE9, 0xD8)

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour == 6 and interlace == 0, "8-bit RGBA only"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, bpp, rows, prev = zlib.decompress(idat), 4, [], bytearray(w * 4)
    stride = w * bpp
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows

w, h, rows = read_png(SRC)
pad = (4 - (w * 3) % 4) % 4
pixels = bytearray()
for line in reversed(rows):
    for x in range(w):
        r, g, b, a = line[x * 4:x * 4 + 4]
        mix = lambda v, bg: (v * a + bg * (255 - a)) // 255
        pixels += bytes((mix(b, BACK[2]), mix(g, BACK[1]), mix(r, BACK[0])))
    pixels += b"\0" * pad
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
with open(OUT, "wb") as f:
    f.write(header + info + pixels)
