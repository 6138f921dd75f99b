# The SHELX export of every structure fixture (CIF, SHELX, PDB crystal and WIEN2K imports and
# the export trips) read by an independent parser (shelxfile): the same cell, the same unit-cell
# contents from the SYMM cards and LATT, the same site occupancies and U values; and read back
# by the program's own reader without a message. A PDB import left on Cartesian axes with atoms
# beyond the file's coordinate limit is refused instead.
set -u
src="$VELDRIX_SOURCE_DIR/tests/data"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 -c "import shelxfile" 2>/dev/null; then
    echo "FAIL: python3-shelxfile is not installed"
    exit 1
fi
status=0
n=0
# The vxprobe commands in one process (vx), the comparisons of all fixtures in one Python process
# at the end (one line a fixture in $tmp/cases, its files in its own folder $tmp/N).
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/probesteps.sh"
: >"$tmp/cases"
for f in "$src"/import/*.cif "$src"/export/trips/*.cif "$src"/import/shelx/*.ins "$src"/import/*.pdb \
         "$src"/import/wien/*.struct; do
    case "$f" in
        *.cif) fmt=3 ;; *.ins) fmt=2 ;; *.pdb) fmt=15 ;; *.struct) fmt=21 ;;
    esac
    name=$(basename "$f")
    d="$tmp/$n"
    mkdir -p "$d"
    if ! vx "$d/src.vlx" "$d/err" import "$fmt" "$f" --answer no no no || ! grep -qx "RESULT 1" "$d/err"; then
        continue   # a fixture that does not import (bad input on purpose) has nothing to export
    fi
    grep -q "^ATOM" "$d/src.vlx" || continue
    vx "" "$d/err" export shelx "$d/src.vlx" "$d/out.ins" --answer yes
    if ! grep -q "^RESULT 1 record 0" "$d/err"; then
        # A PDB file's atoms kept in Angstrom on the unit cube are no fractions of a cell: beyond
        # the file's +-4 they are refused, naming the atom, not reduced into the cube.
        if grep -q "^CELL 1.000000 1.000000 1.000000 1.5707963" "$d/src.vlx" &&
            grep -q "^MSG \[Error\] Atom .*: coordinate [xyz] = .* is Cartesian .*; nothing is written$" "$d/err"; then
            continue
        fi
        echo "FAIL: $name: export did not run"; cat "$d/err"; status=1; continue
    fi
    vx "$d/cell.txt" "" cell "$d/src.vlx"
    printf '\t%s\t%s\t%s\t%s\n' "$d/src.vlx" "$d/cell.txt" "$d/out.ins" "$name" >>"$tmp/cases"
    # Our own reader takes the file back to its end without a message.
    vx "" "$d/err2" import 2 "$d/out.ins" --answer no
    if grep -q "^MSG .*End of file" "$d/err2" || ! grep -qx "RESULT 1" "$d/err2"; then
        echo "FAIL: $name: our reader did not take the SHELX file back"; cat "$d/err2"; status=1
    fi
    n=$((n + 1))
done
vxend || status=1
/usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/export_shelx_fixtures_check.py" --cases "$tmp/cases" || status=1
[ "$n" -ge 20 ] || { echo "FAIL: only $n fixtures exported"; status=1; }
exit $status
