# SHELX .ins files imported through vxprobe agree with python3-shelxfile's reading of them (cell,
# atoms, coordinates, occupancies, U values, elements); symmetry from SYMM and LATT; an include
# file found beside the main file.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import/shelx"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
if ! /usr/bin/python3 -c "import shelxfile" 2>/dev/null; then
    echo "FAIL: python3-shelxfile is not installed"
    exit 1
fi

for f in p21c pbca; do
    run $f ins "$data/$f.ins" --symsrc 1
    want $f err "RESULT 1"
    if grep -q '^MSG\|^ASK' "$tmp/$f.err"; then echo "FAIL $f: messages"; cat "$tmp/$f.err"; status=1; fi
    /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/import_shelx_check.py" "$data/$f.ins" "$tmp/$f.vlx" || status=1
done
want p21c vlx "HALL0 -P 2ybc"
want p21c vlx "p21c in P2(1)/c"   # the title up to its comment
want pbca vlx "HALL0 -P 2ac 2ab"
# The riding hydrogen: 1.2 times the equivalent U of the carbon before it.
want pbca vlx "     0.452340 0.283450 0.384560 0.034800 0.000000"

# From another directory: the include file beside the main file; REM with text is a remark,
# read without a question.
(cd "$tmp" && "$VXPROBE" import 2 "$data/with_include.ins" --answer no >inc.vlx 2>inc.err)
want inc err "RESULT 1"
if grep -q '^ASK ' "$tmp/inc.err"; then echo "FAIL inc: asked $(grep '^ASK ' "$tmp/inc.err")"; status=1; fi
want inc vlx "ATOM NA1 11 1 10 * 0"
want inc vlx "ATOM CL1 17 1 10 * 0"
want inc vlx "SYMA0 1 1 7 1 0 1 1 0 "

# Instruction names glued to their numbers ("CELL0.71073 7.350 ...", "LATT7", "SFACC H O"): read
# as the same file written with a blank after each name, which shelxfile reads.
sed -E 's/^(CELL|ZERR|LATT|SYMM|SFAC|UNIT|FVAR|HKLF)/\1 /' "$data/glued.res" >"$tmp/spaced.ins"
run glued 2 "$data/glued.res" --symsrc 1 --typesrc 1
want glued err "RESULT 1"
if grep -q '^MSG\|^ASK' "$tmp/glued.err"; then echo "FAIL glued: messages"; cat "$tmp/glued.err"; status=1; fi
/usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/import_shelx_check.py" "$tmp/spaced.ins" "$tmp/glued.vlx" || status=1
want glued vlx "HALL0 -C 2yc"

exit $status
