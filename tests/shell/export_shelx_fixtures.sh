# The SHELX export of every structure fixture (CIF, SHELX, PDB crystal and WIEN2K imports and
# the export trips) read by an independent parser (shelxfile): the same cell, the same unit-cell
# contents from the SYMM cards and LATT, the same site occupancies and U values; and read back
# by the program's own reader without a message.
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
for f in "$src"/import/*.cif "$src"/export/trips/*.cif "$src"/import/shelx/*.ins "$src"/import/*.pdb \
         "$src"/import/wien/*.struct; do
    case "$f" in
        *.cif) fmt=3 ;; *.ins) fmt=2 ;; *.pdb) fmt=15 ;; *.struct) fmt=21 ;;
    esac
    name=$(basename "$f")
    if ! "$VXPROBE" import "$fmt" "$f" --answer no no no >"$tmp/src.vlx" 2>"$tmp/err" || ! grep -qx "RESULT 1" "$tmp/err"; then
        continue   # a fixture that does not import (bad input on purpose) has nothing to export
    fi
    grep -q "^ATOM" "$tmp/src.vlx" || continue
    "$VXPROBE" export shelx "$tmp/src.vlx" "$tmp/out.ins" --answer yes >/dev/null 2>"$tmp/err"
    if ! grep -q "^RESULT 1 record 0" "$tmp/err"; then
        echo "FAIL: $name: export did not run"; cat "$tmp/err"; status=1; continue
    fi
    "$VXPROBE" cell "$tmp/src.vlx" >"$tmp/cell.txt" 2>/dev/null
    /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/export_shelx_fixtures_check.py" "$tmp/src.vlx" "$tmp/cell.txt" \
        "$tmp/out.ins" | sed "s|$tmp/out.ins|$name|" || status=1
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    # Our own reader takes the file back to its end without a message.
    "$VXPROBE" import 2 "$tmp/out.ins" --answer no >/dev/null 2>"$tmp/err2"
    if grep -q "^MSG .*End of file" "$tmp/err2" || ! grep -qx "RESULT 1" "$tmp/err2"; then
        echo "FAIL: $name: our reader did not take the SHELX file back"; cat "$tmp/err2"; status=1
    fi
    n=$((n + 1))
done
[ "$n" -ge 20 ] || { echo "FAIL: only $n fixtures exported"; status=1; }
exit $status
