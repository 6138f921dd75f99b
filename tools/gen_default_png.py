#!/usr/bin/python3
"""Draws DEFAULT.PNG, the start-up window's picture: a rock-salt cell in oblique projection
(two kinds of shaded spheres on the corners, edges and faces of a cube, with the cell edges),
an arrow, and the same cell seen down one axis. Only the standard library is used.

Usage: /usr/bin/python3 tools/gen_default_png.py data/DEFAULT.PNG
"""
import math
import struct
import sys
import zlib

W, H = 470, 150
BG = (246, 245, 244)
EDGE = (60, 60, 70)
NA = (120, 140, 230)   # cation
CL = (60, 190, 110)    # anion

img = [[list(BG) for _ in range(W)] for _ in range(H)]


def blend(x, y, c, a):
    if 0 <= x < W and 0 <= y < H:
        p = img[y][x]
        for k in range(3):
            p[k] = int(p[k] * (1 - a) + c[k] * a + 0.5)


def line(x0, y0, x1, y1, c, width=1.2):
    n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for i in range(n + 1):
        t = i / n
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        r = width / 2
        for yy in range(int(y - r - 1), int(y + r + 2)):
            for xx in range(int(x - r - 1), int(x + r + 2)):
                d = math.hypot(xx - x, yy - y)
                if d < r + 0.5:
                    blend(xx, yy, c, min(1.0, r + 0.5 - d))


def sphere(cx, cy, r, c):
    # Lit from the upper left, with a soft rim.
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            d = math.hypot(x - cx, y - cy)
            if d > r + 0.5:
                continue
            a = min(1.0, r + 0.5 - d)
            nx, ny = (x - cx) / r, (y - cy) / r
            nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
            light = max(0.0, -0.45 * nx - 0.55 * ny + 0.7 * nz)
            shade = 0.35 + 0.65 * light
            spec = light ** 12 * 0.8
            col = tuple(min(255, int(ch * shade + 255 * spec)) for ch in c)
            blend(x, y, col, a)


def project(x, y, z, ox, oy, s):
    # Oblique view: z up, x to the right, y receding up and to the right.
    return ox + s * (x + 0.45 * y), oy - s * (z + 0.32 * y)


def cell(ox, oy, s):
    corners = [(x, y, z) for x in (0, 1) for y in (0, 1) for z in (0, 1)]
    for a in corners:
        for b in corners:
            if a < b and sum(abs(a[k] - b[k]) for k in range(3)) == 1:
                line(*project(*a, ox, oy, s), *project(*b, ox, oy, s), EDGE)
    atoms = []
    for i in range(3):
        for j in range(3):
            for k in range(3):
                x, y, z = i / 2, j / 2, k / 2
                kind = NA if (i + j + k) % 2 == 0 else CL
                atoms.append((y, -x, z, x, kind))
    # Far atoms first.
    atoms.sort(key=lambda t: (-t[0], t[2]))
    for y, _, z, x, kind in atoms:
        px, py = project(x, y, z, ox, oy, s)
        sphere(px, py, 9 if kind is NA else 12, kind)


def plan(ox, oy, s):
    square = [(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)]
    for (a, b), (c, d) in zip(square, square[1:]):
        line(ox + s * a, oy - s * b, ox + s * c, oy - s * d, EDGE)
    for i in range(3):
        for j in range(3):
            kind = NA if (i + j) % 2 == 0 else CL
            sphere(ox + s * i / 2, oy - s * j / 2, 7 if kind is NA else 9, kind)


def arrow(x0, x1, y):
    line(x0, y, x1, y, EDGE, 2.0)
    line(x1, y, x1 - 10, y - 6, EDGE, 2.0)
    line(x1, y, x1 + 0 - 10, y + 6, EDGE, 2.0)


cell(36, 132, 80)
arrow(205, 265, 75)
plan(310, 124, 96)

raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in img)


def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
with open(sys.argv[1] if len(sys.argv) > 1 else "DEFAULT.PNG", "wb") as f:
    f.write(png)
