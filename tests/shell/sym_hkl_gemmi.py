# Checks vxprobe's powder reflection lists against python3-gemmi for the 530 settings that
# python3-spglib numbers: each listed reflection is allowed, has the multiplicity of its class
# of equivalents, appears once, and every allowed class wholly inside the index box is listed.
import os
import sys

import gemmi
import spglib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from probesteps import TempProbe  # noqa: E402  every case in one vxprobe process

M = 3
probe = sys.argv[1]
halls = [spglib.get_spacegroup_type(n)["hall_symbol"] for n in range(1, 531)]
failures = 0
vx = TempProbe(probe)
for hall in halls:
    rc, stdout, stderr = vx.call(["hkl", hall, "--source", "1", "--cell", "10", "11", "12", "90", "90", "90",
                                  "--max", str(M), str(M), str(M), "--lambda", "0.1", "--thmax", "90"])
    lines = stdout.split("\n")
    if rc != 0 or not lines[0].startswith("count "):
        print("FAIL %r: vxprobe: %s" % (hall, stderr.strip()))
        failures += 1
        continue
    ops = gemmi.symops_from_hall(hall)
    def orbit(h):
        s = set()
        for op in ops.sym_ops:
            t = tuple(op.apply_to_hkl(list(h)))
            s.add(t)
            s.add((-t[0], -t[1], -t[2]))
        return s
    covered = set()
    problems = []
    for line in lines[1:int(lines[0].split()[1]) + 1]:
        h, k, l, d, mult = line.split()
        hkl = (int(h), int(k), int(l))
        if ops.is_systematically_absent(list(hkl)):
            problems.append("%s absent but listed" % (hkl,))
        o = orbit(hkl)
        if int(mult) != len(o):
            problems.append("%s multiplicity %s, class of %d" % (hkl, mult, len(o)))
        if hkl in covered:
            problems.append("%s listed twice" % (hkl,))
        covered |= o
    rng = range(-M, M + 1)
    for h in rng:
        for k in rng:
            for l in rng:
                hkl = (h, k, l)
                if hkl == (0, 0, 0) or hkl in covered or ops.is_systematically_absent([h, k, l]):
                    continue
                if all(max(abs(c) for c in m) <= M for m in orbit(hkl)):
                    problems.append("%s missing" % (hkl,))
    if problems:
        failures += 1
        print("FAIL %r: %s" % (hall, "; ".join(problems[:5])))
vx.close()
for report in vx.reports:
    failures += 1
    print("FAIL: %s" % report)
print("%d settings checked, %d failed" % (len(halls), failures))
sys.exit(1 if failures else 0)
