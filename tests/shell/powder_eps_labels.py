"""Checks the h k l labels of a powder EPS page against the reflection list of the same structure.

Arguments: the reflection list as vxprobe powder prints it, the EPS page (portrait, one
wavelength, labels on), the layout line of vxprobe powdereps. Checks:
- no label floats: each stands on what is drawn below it across its width (the data or a label
  of its stack) or hangs on a leader that runs from just below its foot down to its own peak
  (straight down, or slanting where the label stood aside);
- every label is the text of a listed reflection, its indices apart: two blanks between them
  where any has a minus sign or two digits, so that none runs into the next;
- the stronger is placed first: no reflection stronger than one that carries a label is bare
  where its own column had room for its label, at its own foot (or up to a label size above
  it) where the label reads as its own peak's, nearer to it than to any other drawn peak, or
  higher up on a straight leader down to its peak (room as the placement counts it: the label
  keeps the gap across and a label size along from every label, the gap from every leader and
  stays within the frame, below the upper frame line and clear of its ticks; the leader keeps
  the gap from the labels and crosses no other leader).
The reflection list is that of the page's radiation: one of another wavelength puts the peaks
elsewhere, and the labels would seem to float.
Prints the counts.
"""
import math
import re
import sys

TIMES = {" ": 250, "-": 333}   # thousandths of an em; digits are 500


def fail(msgs):
    for m in msgs:
        print("FAIL: " + m)
    sys.exit(1)


listing, eps, layout = sys.argv[1:4]
lay = dict(zip(*[iter(open(layout).read().split()[1:])] * 2))
x0, y0, upper, tick = int(lay["x0"]), int(lay["y0"]), int(lay["upper"]), int(lay["tick"])
xsc, tmin, S = float(lay["xsc"]), float(lay["tmin"]), float(lay["label"])
tmax = float(lay.get("tmax", "1e9"))
hs = max(1, math.floor(0.5 * S + 0.5))   # rounded as the drawing rounds, half away from zero

refl = {}
for line in open(listing):
    f = line.split()
    if len(f) >= 15 and f[3] == "d" and f[11] == "tth":
        hkl = (int(f[0]), int(f[1]), int(f[2]))
        refl[hkl] = (float(f[12]), float(f[14]))
if not refl:
    fail(["the reflection list is empty"])


def xof(t):
    return x0 + round((t - tmin) * xsc)


def length(text):
    return sum(TIMES.get(c, 500) for c in text) * S / 1000.0


# The page: strokes with their pens, the labels with their feet.
grey, rgb, dashed, width, fontsize = 0.0, None, False, 1.0, S
path, strokes, labels = [], [], []
lines = open(eps).read().splitlines()
for i, line in enumerate(lines):
    m = re.match(r"1 -1 scale 90 rotate \((.*)\) show", line)
    if m:
        mx, my = (int(v) for v in lines[i - 1].split()[:2])
        S = fontsize
        labels.append((m.group(1), mx - math.floor(S / 3 + 0.5), my))
        continue
    f = line.split()
    if not f:
        continue
    op = f[-1]
    if op == "g" and len(f) == 2:
        grey, rgb = float(f[0]), None
    elif op == "q" and len(f) == 4:
        rgb = tuple(float(v) for v in f[:3])
    elif line.startswith("[") and op in ("setdash", "d"):
        dashed = not line.startswith("[]")
    elif op == "w" and len(f) == 2 and not labels:
        width = float(f[0])   # the data's pen: the labels come after the data
    elif len(f) == 5 and f[-3:] == ["findfont", "scalefont", "setfont"] and f[0].startswith("/Times"):
        fontsize = float(f[1])
    elif op == "m" and len(f) == 3:
        path = [(int(f[0]), int(f[1]))]
    elif op == "l" and len(f) == 3:
        path.append((int(f[0]), int(f[1])))
    elif op == "s":
        if len(path) >= 2:
            strokes.append((path, (grey, rgb, dashed)))
        path = []

DATA = (0.0, None, False)
bars, curve, leaders, ticks = {}, [], [], []
for pts, p in strokes:
    ys = [y for _, y in pts]
    if len(pts) > 2:
        if p == DATA:
            curve.extend(pts)
        continue
    (xa, ya), (xb, yb) = sorted(pts, key=lambda q: q[1])
    if xa == xb and yb == y0 and ya < y0 and p == DATA:
        bars[xa] = min(bars.get(xa, y0), ya)
    elif ya > upper + tick and yb < y0 and p != DATA:
        leaders.append((xa, ya, xb, yb))   # from below a label down to its peak
    elif xa == xb and ya == upper and yb <= upper + tick and p == DATA:
        ticks.append((xa, yb))   # a tick hanging from the upper frame line

top = {}   # column -> top of the data drawn there


def segments():
    for (xa, ya), (xb, yb) in zip(curve, curve[1:]):
        yield xa, ya, xb, yb


for x, y in bars.items():
    top[x] = min(top.get(x, y0), y)
# A segment of the curve counts, as the drawing counts it, at its higher end across its columns.
for xa, ya, xb, yb in segments():
    for x in range(min(xa, xb), max(xa, xb) + 1):
        top[x] = min(top.get(x, y0), ya, yb)


def datatop(xa, xb):
    return min([top.get(x, y0) for x in range(int(xa), int(xb) + 1)] + [y0])


errors = []
placed = []   # (hkl, x, foot, head, intensity)
for text, x, foot in labels:
    parts = text.split()
    if len(parts) != 3 or not all(re.fullmatch(r"-?\d+", v) for v in parts):
        errors.append("label '%s' is no h k l" % text)
        continue
    plain = all(re.fullmatch(r"\d", v) for v in parts)
    if not plain and re.search(r"\S \S", text):
        errors.append("label '%s': indices one blank apart where one has a sign or two digits" % text)
    hkl = tuple(int(v) for v in parts)
    if hkl not in refl:
        errors.append("label %s is no listed reflection" % (hkl,))
        continue
    placed.append((hkl, x, foot, foot - math.ceil(length(text)), refl[hkl][1]))

drawn = {h: v for h, v in refl.items() if tmin <= v[0] <= tmax and x0 <= xof(v[0])}
strongest = max(v[1] for v in drawn.values())
named = {p[0] for p in placed}

# No label floats: what is below its foot, across its width, is near, or a leader joins it.
lifted = 0
for hkl, x, foot, head, I in placed:
    xa, xb = x - 0.5 * S - hs, x + 0.5 * S + hs
    below = datatop(xa, xb)
    for q, qx, qfoot, qhead, qI in placed:
        if q != hkl and abs(qx - x) < S and qhead >= foot - 1:
            below = min(below, qhead)
    gap = below - foot
    if gap <= 2 * S + 2:
        continue
    lifted += 1
    t = refl[hkl][0]
    own = datatop(xof(t), xof(t))
    if not any(abs(lx - x) <= 1 and abs(lo - foot) <= S and px == xof(t) and hi < own and own - hi <= 2 * S
               for lx, lo, px, hi in leaders):
        errors.append("label %s at x %d stands %d dots above what is drawn below it with no leader to its peak"
                      " (top %d)" % (hkl, x, gap, own))


# The stronger is placed first: a reflection stronger than a labelled one is bare only where its
# own column had no room. Measured as the placement measures: the labels keep the gap across (hs)
# and a label size along (lift) from one another, and the leaders half the gap from the labels.
def rnd(v):
    return math.floor(v + 0.5)


across = math.ceil(S)
pad = 0.5 * hs
lift = max(across, hs)   # a stack's step
along = max(pad, 0.5 * lift)
half = math.ceil(0.5 * width)
clear = half + hs
ceiling = upper + half


def grownbox(x, foot, head):
    return (x - 0.5 * across - pad, head - along, x + 0.5 * across + pad, foot + along)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


# The drawn peaks a label must read as its own among: the bars (a reflection under a dot high
# draws none), or under the curve every drawn reflection's column. A label reads as its own
# peak's where its foot is nearer to that peak (the line from its top down) than to any other.
if bars:
    peaks = {x: y for x, y in bars.items()}
else:
    peaks = {xof(t): datatop(xof(t), xof(t)) for t, _ in drawn.values()}


def distance(x, foot, px, ptop):
    return math.hypot(x - px, max(0, ptop - foot))


def reads(x, foot):
    d0 = distance(x, foot, x, peaks.get(x, datatop(x, x)))
    return not any(px != x and distance(x, foot, px, ptop) <= d0 for px, ptop in peaks.items())


taken = [grownbox(x, foot, head) for _, x, foot, head, _ in placed]
for xa, ya, xb, yb in leaders:
    taken.append((min(xa, xb) - 0.5, ya, max(xa, xb) + 0.5, yb))
keep = [(x - half, upper, x + half, y + half) for x, y in ticks]
weakest = min((p[4] for p in placed), default=None)
bare = 0
for hkl, (t, I) in sorted(drawn.items(), key=lambda kv: -kv[1][1]):
    if weakest is None or hkl in named or not I > weakest * 1.0001:
        continue
    x = xof(t)
    length_ = math.ceil(length("%d %d %d" % hkl if all(0 <= v <= 9 for v in hkl) else "  ".join(str(v) for v in hkl)))
    own = datatop(x, x)
    foot0 = datatop(math.floor(x - 0.5 * across - pad), math.ceil(x + 0.5 * across + pad)) - clear
    foot = foot0
    while foot - length_ >= ceiling:
        box = (x - 0.5 * across, foot - length_, x + 0.5 * across, foot)
        grown = grownbox(x, foot, foot - length_)
        if not any(overlap(grown, o) for o in taken) and not any(overlap(box, k) for k in keep):
            # Where it does not read as its own peak's, or stands higher than a label size above
            # its own place, a leader runs down to its peak, at least the gap long.
            line = (x - 0.5, foot + pad, x + 0.5, own - pad)
            if (foot0 - foot <= lift and reads(x, foot)) or (
                    line[3] - line[1] >= hs and not any(overlap(line, g) for g in taken)
                    and not any(overlap(line, k) for k in keep)):
                weaker = min((p for p in placed if p[4] < I), key=lambda p: p[4])
                errors.append("%s (%.1f %% of the strongest) is bare though its column has room at foot %d (its own"
                              " %d), while the weaker %s (%.2f %%) is labelled"
                              % (hkl, 100 * I / strongest, foot, foot0, weaker[0], 100 * weaker[4] / strongest))
                bare += 1
                break
        foot -= 1

if errors:
    fail(errors)
print("ok: %d labels, %d lifted on leaders, no reflection stronger than a labelled one bare where its column had room"
      % (len(placed), lifted))
