"""Checks the leader lines of a powder EPS page: no leader reads as data.

Arguments: the EPS page (portrait, labels on), the layout line of vxprobe powdereps. A leader is
every vertical stroke that lies wholly within the data area without touching the baseline (the
bars stand on the baseline, the ticks hang from the frame lines, the curve is one path), and
every slanting stroke there that is not in the data's pen (the leader of a label set aside). Each
leader must end above the top of the data drawn at its x (its own peak's top, not near the
baseline) and be stroked in a pen that differs from the data's: grey or dashed where the bars
and the curve are black and solid. Prints the number of leaders.
"""
import re
import sys


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


eps, layout = sys.argv[1:3]
lay = dict(zip(*[iter(open(layout).read().split()[1:])] * 2))
y0, upper, tick = int(lay["y0"]), int(lay["upper"]), int(lay["tick"])

grey, rgb, dashed, width = 0.0, None, False, 1.0
path = []
strokes = []   # (points, pen)
for line in open(eps).read().splitlines():
    f = line.split()
    if not f:
        continue
    op = f[-1]
    if op == "g" and len(f) == 2:
        grey, rgb = float(f[0]), None
    elif op == "q" and len(f) == 4:
        rgb = tuple(float(v) for v in f[:3])
    elif op == "w" and len(f) == 2:
        width = float(f[0])
    elif op in ("setdash", "d") and line.startswith("["):
        dashed = not line.startswith("[]")
    elif op == "m" and len(f) == 3:
        path = [(int(f[0]), int(f[1]))]
    elif op == "l" and len(f) == 3:
        path.append((int(f[0]), int(f[1])))
    elif op == "s":
        if len(path) >= 2:
            strokes.append((path, (grey, rgb, dashed, width)))
        path = []

DATA = (0.0, None, False)


def pen(p):
    return p[:3]


bars = {}      # x -> highest bar top (smallest y) in the data pen
curve = []     # points of the curve
leaders = []
for pts, p in strokes:
    xs = {x for x, _ in pts}
    ys = [y for _, y in pts]
    if len(pts) > 2:
        if pen(p) == DATA:
            curve.extend(pts)
        continue
    if len(xs) != 1:
        # A leader slanting down from a label that stepped aside: its lower end is at its peak.
        if len(pts) == 2 and pen(p) != DATA and min(ys) > upper + tick and max(ys) < y0:
            (xa, ya), (xb, yb) = pts
            x, hi = (xa, ya) if ya > yb else (xb, yb)
            leaders.append((x, min(ys), hi, p))
        continue
    x = pts[0][0]
    lo, hi = min(ys), max(ys)
    if hi == y0 and lo < y0 and pen(p) == DATA:
        bars[x] = min(bars.get(x, y0), lo)
    elif lo > upper + tick and hi < y0:
        leaders.append((x, lo, hi, p))


def datatop(x):
    """The top (smallest y) of the data drawn at column x."""
    top = bars.get(x, y0)
    for (xa, ya), (xb, yb) in zip(curve, curve[1:]):
        if min(xa, xb) <= x <= max(xa, xb):
            top = min(top, ya, yb) if xa == xb else min(top, round(ya + (yb - ya) * (x - xa) / (xb - xa)))
    return top


if not leaders:
    fail("no leader on the page: the fixture no longer tests them")
for x, lo, hi, p in leaders:
    if pen(p) == DATA:
        fail("leader at x %d (y %d to %d) in the data's pen (black, solid): it reads as a bar" % (x, lo, hi))
    if not (p[0] > 0.0 or p[2]):
        fail("leader at x %d is neither grey nor dashed" % x)
    top = datatop(x)
    if hi >= top:
        fail("leader at x %d reaches y %d, below the top of its peak at y %d (baseline %d)" % (x, hi, top, y0))
print("ok: %d leaders, each above its peak and in a pen of its own" % len(leaders))
