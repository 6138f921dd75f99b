# Exported files read by independent readers: the CIF's Hall symbol only in the notation gemmi
# parses (a group in a setting outside the tables, its 3-fold along b, gets none: its operator
# loop carries it), and SHELX labels of at most four characters that cctbx and shelxfile take.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/export"
check="$VELDRIX_SOURCE_DIR/tests/shell/export_readers_independent_check.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 -c "import gemmi, shelxfile, cctbx.xray" 2>/dev/null; then
    echo "FAIL: python3-gemmi, python3-shelxfile or python3-cctbx is not installed"
    exit 1
fi
status=0
run() {   # what, vxprobe arguments...; the probe's standard error in $tmp/err
    local what=$1
    shift
    if ! "$VXPROBE" "$@" >"$tmp/out" 2>"$tmp/err" || ! grep -q "^RESULT 1" "$tmp/err"; then
        echo "FAIL: $what: vxprobe $* did not run"; cat "$tmp/err"; status=1; return 1
    fi
}

# CIF: fixture (vlx, or a CIF imported first), operator rows, the Hall symbol written ('_' for
# its blanks; - none).
while read -r fix nops hall note; do
    hall=${hall//_/ }
    vlx="$data/$fix.vlx"
    if [ ! -f "$vlx" ]; then
        vlx="$tmp/$fix.vlx"
        run "$fix" import cif "$data/readers/$fix.cif" --symsrc 0 || continue
        mv "$tmp/out" "$vlx"
    fi
    run "$fix ($note)" export cif "$vlx" "$tmp/$fix.cif" --answer no || continue
    /usr/bin/python3 "$check" cif "$tmp/$fix.cif" "$nops" "$hall" || status=1
done <<'CASES'
p21c         4  -P_2ybc   a table setting: its Hall symbol, as gemmi parses it
hexr         36 -R_3_2"c  rhombohedral centring, the table's symbol
threefold_b  6  -         P 31 2 1 with its 3-fold along b: no setting of the tables, no Hall symbol
CASES

# SHELX: labels of five and six characters, offered shortened and distinct (Yes), the SFAC line.
sed -e 's/\bSi1\b/Si12AB/g' -e 's/\bO1\b/Si12BB/g' -e 's/\bFe1\b/Fe123A/g' "$data/p21c.vlx" >"$tmp/long.vlx"
if run "long labels" export shelx "$tmp/long.vlx" "$tmp/long.ins" --answer yes --answer yes; then
    grep -q "^ASK.*names atoms with at most 4 characters" "$tmp/err" ||
        { echo "FAIL: long labels: not named before writing"; cat "$tmp/err"; status=1; }
    /usr/bin/python3 "$check" shelx "$tmp/long.ins" 4 || status=1
fi
exit $status
