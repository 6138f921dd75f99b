"""Checks a powder EPS page against the powder listing of the same structure.

Arguments: listing, EPS with labels, layout line of vxprobe powdereps, PGM rendering at the
page resolution of an EPS without labels. The labels stand over the listing's reflections,
and the highest ink of the curve is the strongest reflection of the listing.
"""
import re
import sys


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


listing, eps, layout, pgm = sys.argv[1:5]
lay = dict(zip(*[iter(open(layout).read().split()[1:])] * 2))
x0, y0 = int(lay["x0"]), int(lay["y0"])
xsc, ysc, tmin, size = float(lay["xsc"]), float(lay["ysc"]), float(lay["tmin"]), float(lay["label"])

refl = {}
for line in open(listing).read().splitlines()[6:]:
    f = line.split()
    if len(f) >= 10:
        refl[(int(f[1]), int(f[2]), int(f[3]))] = (float(f[8]), int(f[9]))
if not refl:
    fail("the listing has no reflections")

lines = open(eps).read().splitlines()
labels = 0
for i, line in enumerate(lines):
    m = re.match(r"1 -1 scale 90 rotate \((-?\d+) +(-?\d+) +(-?\d+)\) show", line)
    if not m:
        continue
    hkl = tuple(int(v) for v in m.groups())
    mx, my = (int(v) for v in lines[i - 1].split()[:2])
    if hkl not in refl:
        fail("label %s is no reflection of the listing" % (hkl,))
    want = x0 + round((refl[hkl][0] - tmin) * xsc) + round(size / 3)
    if abs(mx - want) > 1:
        fail("label %s at x %d, the listing's 2-theta %.2f puts it at %d" % (hkl, mx, refl[hkl][0], want))
    labels += 1
if labels != len(refl):
    fail("%d labels for %d reflections" % (labels, len(refl)))

data = open(pgm, "rb").read()
head = re.match(rb"P5\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
w, h = int(head.group(1)), int(head.group(2))
pix = data[head.end():]
top = None
for y in range(y0 - int(ysc) - 20, y0):
    for x in range(x0, w):
        if pix[y * w + x] < 128:
            top = (x, y)
            break
    if top:
        break
best = max(refl, key=lambda k: refl[k][1])
want = (x0 + round((refl[best][0] - tmin) * xsc), y0 - round(ysc))
if top is None or abs(top[0] - want[0]) > 3 or abs(top[1] - want[1]) > 3:
    fail("highest ink at %s, the strongest reflection %s of the listing at %s" % (top, best, want))
print("ok: %d labels, strongest %s at %s" % (labels, best, top))
