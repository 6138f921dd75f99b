# No file the program writes holds a negative zero: Mg in P 63/m m c transformed by
# (1 -1 0 / 1 1 0 / 0 0 1) has tensor elements of 0 that the transformation makes -0 or a
# negative value that prints as zero (the vlx file and the CIF wrote U12 as -0.000000); every
# writer's file of it, all its atoms anisotropic, and the transformed vlx file.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/export"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
# A number of zeros and a minus sign: "-0", "-0.000000", "-.00", "-0.0e+00", not "-0.5" or "x-0".
negzero='(^|[^[:alnum:]_.])-(0+(\.0*)?|\.0+)([eE][-+]?[0-9]+)?([^[:alnum:].]|$)'
if ! "$VXPROBE" import cif "$data/mg_aniso.cif" >"$tmp/mg.vlx" 2>"$tmp/err"; then
    echo "FAIL: the fixture does not import"; cat "$tmp/err"; exit 1
fi
matrix="1 -1 0 1 1 0 0 0 1"
# shellcheck disable=SC2086
"$VXPROBE" transform "$tmp/mg.vlx" "$tmp/new.vlx" --matrix $matrix --mode 1 >/dev/null 2>"$tmp/err" ||
    { echo "FAIL: the transformation did not run"; cat "$tmp/err"; status=1; }
if grep -Eq "$negzero" "$tmp/new.vlx"; then
    echo "FAIL: the transformed vlx file holds a negative zero:"; grep -En "$negzero" "$tmp/new.vlx"; status=1
fi
written=0
for fmt in freeform shelx cif dbws lhpm retrieve cansnd caos ortep rietan gsas fullprof zorvik; do
    rm -f "$tmp/out"
    # shellcheck disable=SC2086
    "$VXPROBE" export "$fmt" "$tmp/mg.vlx" "$tmp/out" --matrix $matrix --record 1 --conv 3 --intfkind 3 \
        --answer yes --answer yes --answer yes >/dev/null 2>"$tmp/err"
    if ! grep -q "^RESULT 1" "$tmp/err"; then
        echo "FAIL: $fmt wrote nothing"; cat "$tmp/err"; status=1; continue
    fi
    written=$((written + 1))
    if grep -Eq "$negzero" "$tmp/out"; then
        echo "FAIL: the $fmt file holds a negative zero:"; grep -En "$negzero" "$tmp/out"; status=1
    fi
done
[ "$written" -eq 13 ] || { echo "FAIL: $written of 13 writers wrote"; status=1; }
exit $status
