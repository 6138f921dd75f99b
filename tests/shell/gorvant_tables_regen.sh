#!/bin/bash
# Regenerates gorvant's table files into a temporary folder and compares them byte for byte
# with the committed data/data_space.bin and data/data_wyckoff.bin; when vxprobe has the
# space-group look-up ("sg"), also checks that every setting symbol of the tables names its
# own setting there.
set -u
src=${VELDRIX_SOURCE_DIR:?VELDRIX_SOURCE_DIR not set}
py=/usr/bin/python3

if ! "$py" -c "import spglib, gemmi" 2>/dev/null; then
    echo "FAIL: the table generator needs Debian's python3-spglib and python3-gemmi"
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! "$py" "$src/tools/gen_gorvant_tables.py" --outdir "$tmp"; then
    echo "FAIL: tools/gen_gorvant_tables.py failed"
    exit 1
fi

status=0
for f in data_space.bin data_wyckoff.bin; do
    if ! cmp "$tmp/$f" "$src/data/$f"; then
        echo "FAIL: data/$f differs from a fresh run of tools/gen_gorvant_tables.py"
        status=1
    fi
done

probe=${VXPROBE:-}
if [ -n "$probe" ] && "$probe" sg P21/c 2>/dev/null | grep -q "number="; then
    # Every setting symbol must give back its own number and setting (Volume A look-up).
    "$py" - "$src" "$probe" <<'EOF' || status=1
import re, sys
sys.path.insert(0, sys.argv[1] + "/tools")
sys.path.insert(0, sys.argv[1] + "/tests/shell")
import gen_gorvant_tables as G
from probesteps import TempProbe   # every look-up in one vxprobe process

s = G.unpack(G.SPACE_ARRAYS, open(sys.argv[1] + "/data/data_space.bin", "rb").read())
MONO = {"a(b)c": "b", "c(-b)a": "-b", "ab(c)": "c", "ba(-c)": "-c", "(a)bc": "a", "(-a)cb": "-a"}
R_GROUPS = (146, 148, 155, 160, 161, 166, 167)


def extension(k):
    """The setting extension that the table's own fields give for setting k (0-based)."""
    n = s["setting_group"][k]
    label = s["setting_axes_label"][k].rstrip()
    origin = s["setting_origin_choice"][k]
    cell = s["setting_cell_choice"][k]
    if 3 <= n <= 15:
        return MONO[label] + (str(cell) if cell else "")
    if n in R_GROUPS:
        return s["setting_axes"][k]
    text = str(origin) if origin else ""
    return text + ("" if label in ("", "abc") else label)


bad = 0
vx = TempProbe(sys.argv[2])
for k in range(s["setting_count"][0]):
    name = s["setting_symbol"][k].rstrip()
    want = (s["setting_group"][k], extension(k))
    hall = s["setting_hall_symbol"][k].rstrip()
    out = vx.call(["sg", name])[1]
    n = re.search(r"number=(\d+)", out)
    ext = re.search(r"extension=\"?([^\"\s]*)\"?", out)
    hl = re.search(r"hall=\"?([^\"\n]*?)\"?\s*$", out, re.M)
    ok = n is not None and int(n.group(1)) == want[0]
    if ok and ext is not None:
        ok = ext.group(1) == want[1]
    elif ok and hl is not None:
        ok = hl.group(1).strip() == hall
    if not ok:
        bad += 1
        print("FAIL: setting %d symbol %r: look-up gives %r, want %d:%s"
              % (k + 1, name, out.strip(), want[0], want[1]))
vx.close()
for report in vx.reports:
    bad += 1
    print("FAIL: %s" % report)
sys.exit(1 if bad else 0)
EOF
else
    echo "note: vxprobe has no sg command; setting symbols are checked by the generator only"
fi
exit $status
