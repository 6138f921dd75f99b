"""Checks the h k l labels and the heading of a powder EPS page as a reader reads them.

Arguments: the reflection list as vxprobe powder prints it, the EPS page (portrait, one
wavelength, labels on), the layout line of vxprobe powdereps, and the number of peaks the page
must name (4 on the 216-dot raster frame, 8 on a 640-dot one, 10 on a 6 x 4 inch page).
Reads the page as a reader does: reflections that follow each other within 0.2 degrees (the
default peak width) are one peak, named by its strongest member. Checks:
- the page has labels, and every label is the text of a listed reflection, its indices apart
  (two blanks between them where any has a minus sign or two digits);
- the peaks whose strongest member is at least 5 % of the strongest reflection, ranked by that
  member: the first of them (as many as asked) each carry a label naming their strongest member
  or a member at least 0.8 of it;
- no peak stronger than a labelled one is bare where there is room straight above it: the plain
  label box, a third of the label size clear of everything drawn (the data with half its pen, the
  labels, the leaders, the upper frame line and its ticks), standing on its peak where it reads
  as that peak's (nearer to it than to any other drawn line), else with a free strip down to its
  peak for a leader;
- no label overlaps another, the data or the heading; no label floats: each stands on what is
  drawn below it across its width (the data or a label of its stack) or hangs on a leader that
  runs from just below its foot down to its own peak; no leader crosses a label, another leader
  or the data;
- the heading's cell shows all six values.
Prints the counts.
"""
import math
import re
import sys

TIMES = {" ": 250, "-": 333}   # thousandths of an em; digits are 500
JOIN = 0.2                     # degrees: lines closer than this read as one peak
LEAST = 0.05                   # of the strongest reflection: the peaks the page must name
MEMBER = 0.8                   # of a peak's strongest member: a member that names the peak


def fail(msgs):
    for m in msgs:
        print("FAIL: " + m)
    sys.exit(1)


listing, eps, layout = sys.argv[1:4]
need = int(sys.argv[4]) if len(sys.argv) > 4 else 0
lay = dict(zip(*[iter(open(layout).read().split()[1:])] * 2))
x0, y0, upper, tick = int(lay["x0"]), int(lay["y0"]), int(lay["upper"]), int(lay["tick"])
xsc, tmin, S = float(lay["xsc"]), float(lay["tmin"]), float(lay["label"])
tmax = float(lay.get("tmax", "1e9"))

refl = {}
for line in open(listing):
    f = line.split()
    if len(f) >= 15 and f[3] == "d" and f[11] == "tth":
        hkl = (int(f[0]), int(f[1]), int(f[2]))
        refl[hkl] = (float(f[12]), float(f[14]))
if not refl:
    fail(["the reflection list is empty"])


def xof(t):
    return x0 + math.floor((t - tmin) * xsc + 0.5)


def length(text):
    return sum(TIMES.get(c, 500) for c in text) * S / 1000.0


def labeltext(hkl):
    return "%d %d %d" % hkl if all(0 <= v <= 9 for v in hkl) else "  ".join(str(v) for v in hkl)


# The page: strokes with their pens, the labels with their feet, the heading's lines.
grey, rgb, dashed, width, fontsize = 0.0, None, False, 1.0, S
path, strokes, labels, heading = [], [], [], []
# A long string goes on over a backslash at the end of its line.
lines = re.sub(r"(?<!\\)\\\n", "", open(eps).read()).splitlines()
for i, line in enumerate(lines):
    m = re.match(r"1 -1 scale 90 rotate \((.*)\) show", line)
    if m:
        mx, my = (int(v) for v in lines[i - 1].split()[:2])
        S = fontsize
        labels.append((m.group(1), mx - math.floor(S / 3 + 0.5), my))
        continue
    m = re.match(r"1 -1 scale \((.*)\) show 1 -1 scale", line)
    if m:
        mx, my = (int(v) for v in lines[i - 1].split()[:2])
        heading.append((m.group(1), mx, my))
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

errors = []

# The heading: the cell's six values after "Cell:" (on its line or the lines after it).
text = " ".join(t for t, _, _ in heading)
m = re.search(r"[Cc]ell:((?:\s+-?\d+\.\d+){6})", text)
if not m:
    errors.append("the heading does not show the cell's six values: %s" % " / ".join(t for t, _, _ in heading))

DATA = (0.0, None, False)
bars, curve, leaders, ticks = {}, [], [], []
for pts, p in strokes:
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
for x, y in bars.items():
    top[x] = min(top.get(x, y0), y)
# A segment of the curve counts, as the drawing counts it, at its higher end across its columns.
for (xa, ya), (xb, yb) in zip(curve, curve[1:]):
    for x in range(min(xa, xb), max(xa, xb) + 1):
        top[x] = min(top.get(x, y0), ya, yb)


def datatop(xa, xb):
    return min([top.get(x, y0) for x in range(int(math.floor(xa)), int(math.ceil(xb)) + 1)] + [y0])


across = math.ceil(S)
g = S / 3.0                 # the room's gap
hs = max(1, math.floor(S / 3.0))
half = math.ceil(0.5 * width)
ceiling = upper + half
lift = max(across, hs)      # a stack's step

placed = []   # (hkl, x, foot, head, intensity)
for text_, x, foot in labels:
    parts = text_.split()
    if len(parts) != 3 or not all(re.fullmatch(r"-?\d+", v) for v in parts):
        errors.append("label '%s' is no h k l" % text_)
        continue
    plain = all(re.fullmatch(r"\d", v) for v in parts)
    if not plain and re.search(r"\S \S", text_):
        errors.append("label '%s': indices one blank apart where one has a sign or two digits" % text_)
    hkl = tuple(int(v) for v in parts)
    if hkl not in refl:
        errors.append("label %s is no listed reflection" % (hkl,))
        continue
    placed.append((hkl, x, foot, foot - math.ceil(length(text_)), refl[hkl][1]))

drawn = {h: v for h, v in refl.items() if tmin <= v[0] <= tmax and x0 <= xof(v[0])}
if not drawn:
    fail(errors + ["no reflection is drawn"])
strongest = max(v[1] for v in drawn.values())
named = {p[0] for p in placed}
if not placed:
    errors.append("the page has no label")


def box(x, foot, head):
    return (x - 0.5 * across, head, x + 0.5 * across, foot)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


# No overlap: the labels, the data below them, the heading above the frame.
boxes = [(p[0], box(p[1], p[2], p[3])) for p in placed]
for i, (ha, a) in enumerate(boxes):
    for hb, b in boxes[i + 1:]:
        if overlap(a, b):
            errors.append("labels %s and %s overlap" % (ha, hb))
    if a[3] > datatop(a[0], a[2]) - half:
        errors.append("label %s overprints the data (foot %d, data top %d)" % (ha, a[3], datatop(a[0], a[2])))
    if a[1] < ceiling:
        errors.append("label %s reaches above the upper frame line" % (ha,))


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


# No leader crosses a label (but its own), another leader or the data.
def segcross(a, b):
    (x1, y1, x2, y2), (x3, y3, x4, y4) = a, b

    def orient(ax, ay, bx, by, cx, cy):
        v = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
        return (v > 0) - (v < 0)
    return (orient(x1, y1, x2, y2, x3, y3) * orient(x1, y1, x2, y2, x4, y4) < 0 and
            orient(x3, y3, x4, y4, x1, y1) * orient(x3, y3, x4, y4, x2, y2) < 0)


def crossesbox(seg, b):
    xa, ya, xb, yb = seg
    for i in range(33):
        s = i / 32.0
        x, y = xa + s * (xb - xa), ya + s * (yb - ya)
        if b[0] < x < b[2] and b[1] < y < b[3]:
            return True
    return False


for i, seg in enumerate(leaders):
    xa, ya, xb, yb = seg
    for hkl, b in boxes:
        if crossesbox(seg, b):
            errors.append("a leader from (%d %d) crosses label %s" % (xa, ya, hkl))
    for other in leaders[i + 1:]:
        if segcross(seg, other):
            errors.append("leaders from (%d %d) and (%d %d) cross" % (xa, ya, other[0], other[1]))
    for c in range(min(xa, xb) + 1, max(xa, xb)):
        if c == xb:
            continue
        y = ya + (yb - ya) * (c - xa) / (xb - xa) if xb != xa else ya
        if abs(c - xb) >= 1 and y > top.get(c, y0) - 0.5:
            errors.append("a leader from (%d %d) crosses the data at x %d" % (xa, ya, c))
            break

# The peaks as a reader sees them.
order = sorted(drawn.items(), key=lambda kv: (kv[1][0], kv[0]))
peaks = []   # lists of (hkl, t, I)
for hkl, (t, I) in order:
    if peaks and t - peaks[-1][-1][1] <= JOIN + 1e-9:
        peaks[-1].append((hkl, t, I))
    else:
        peaks.append([(hkl, t, I)])
peakof = {}
for p in peaks:
    best = max(p, key=lambda m: m[2])
    for m in p:
        peakof[m[0]] = (p, best)
ranked = sorted((p for p in peaks if max(m[2] for m in p) >= LEAST * strongest), key=lambda p: -max(m[2] for m in p))

nameless = 0
for rank, p in enumerate(ranked[:need]):
    best = max(p, key=lambda m: m[2])
    if not any(m[0] in named and m[2] >= MEMBER * best[2] for m in p):
        nameless += 1
        errors.append("peak %d of %d at %.2f degrees (%s, %.1f %%) carries no label naming it%s"
                      % (rank + 1, min(need, len(ranked)), best[1], best[0], 100 * best[2] / strongest,
                         " (labelled: %s)" % ", ".join(str(m[0]) for m in p if m[0] in named)
                         if any(m[0] in named for m in p) else ""))

# Room: the plain label box a third of the label size clear of everything drawn, straight above
# its peak.
obstacles = [b for _, b in boxes]
for xa, ya, xb, yb in leaders:
    obstacles.append((min(xa, xb) - 0.5, ya, max(xa, xb) + 0.5, yb))
for x, y in ticks:
    obstacles.append((x - half, upper, x + half, y + half))
for t_, hx, hy in heading:
    obstacles.append((hx, hy - S, hx + length(t_) * 1.25, hy + 0.25 * S))

if bars:
    peakcols = dict(bars)
else:
    peakcols = {xof(t): datatop(xof(t), xof(t)) for t, _ in drawn.values()}


def distance(x, foot, px, ptop):
    return math.hypot(x - px, max(0, ptop - foot))


def reads(x, foot):
    d0 = distance(x, foot, x, peakcols.get(x, datatop(x, x)))
    return not any(px != x and distance(x, foot, px, ptop) <= d0 for px, ptop in peakcols.items()
                   if abs(px - x) <= d0)


def room(x, length_):
    """The foot of the lowest room straight above the peak at x, or None."""
    own = datatop(x, x)
    foot0 = math.floor(datatop(x - 0.5 * across - g, x + 0.5 * across + g) - half - g)
    band = [o for o in obstacles if o[0] < x + 0.5 * across + g and x - 0.5 * across - g < o[2]]
    strip = [o for o in obstacles if o[0] < x + 0.5 + g and x - 0.5 - g < o[2]]
    foot = foot0
    while foot - length_ - g >= ceiling:
        grown = (x - 0.5 * across - g, foot - length_ - g, x + 0.5 * across + g, foot + g)
        hit = [o for o in band if overlap(grown, o)]
        if hit:
            foot = min(foot - 1, math.floor(min(o[1] for o in hit) - g - 1e-9))
            continue
        if foot0 - foot <= lift and reads(x, foot):
            return foot
        line = (x - 0.5 - g, foot, x + 0.5 + g, own)
        if own - foot < 2 * g + 2:
            foot -= 1
            continue
        if any(overlap(line, o) for o in strip):
            return None
        return foot
    return None


weakest = min((p[4] for p in placed), default=None)
bare = 0
for p in peaks:
    if weakest is None or any(m[0] in named for m in p):
        continue
    hkl, t, I = max(p, key=lambda m: m[2])
    if not I > weakest * 1.0001:
        continue
    x = xof(t)
    foot = room(x, math.ceil(length(labeltext(hkl))))
    if foot is not None:
        weaker = min((q for q in placed if q[4] < I), key=lambda q: q[4])
        errors.append("%s (%.1f %% of the strongest) at %.2f degrees is bare though there is room straight above it"
                      " (foot %d), while the weaker %s (%.2f %%) is labelled"
                      % (hkl, 100 * I / strongest, t, foot, weaker[0], 100 * weaker[4] / strongest))
        bare += 1

if errors:
    fail(errors)
print("ok: %d labels, %d lifted on leaders, the first %d of %d peaks named, no stronger peak bare where there was"
      " room" % (len(placed), lifted, min(need, len(ranked)), len(ranked)))
