# The committed element drawing table is exactly what tools/gen_elemdraw.py makes from the
# installed python3-gemmi, and its type numbers are the program's element table's.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tools/gen_elemdraw.py" --outdir "$tmp"; then
    echo "FAIL: gen_elemdraw.py did not run (python3-gemmi installed?)"
    exit 1
fi
for f in structure/elemdraw.h structure/elemdraw.cpp; do
    if ! cmp "$tmp/$f" "$VELDRIX_SOURCE_DIR/$f"; then
        echo "FAIL: $f differs from what gen_elemdraw.py makes; re-run the script"
        exit 1
    fi
done
# Entry z carries the symbol of record z of SCATFAC.DAT (the program's type numbers).
/usr/bin/python3 - "$VELDRIX_SOURCE_DIR" <<'PY'
import re, sys
src = sys.argv[1]
syms = re.findall(r'\{"([A-Za-z]*)", ', open(src + "/structure/elemdraw.cpp").read())
want = [""] + [l.split()[1] for l in open(src + "/data/SCATFAC.DAT")]
if syms != want:
    print("FAIL: element drawing table symbols", syms, "are not SCATFAC.DAT's", want)
    sys.exit(1)
PY
