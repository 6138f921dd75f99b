# The export command end to end through vxprobe: the choice of structure, cancelled and refused
# exports that write nothing, and an export of a transformed structure.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/export"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
run() {   # FORMAT FIXTURE [options...]: runs the export into $tmp/out
    local fmt=$1 fix=$2
    shift 2
    rm -f "$tmp/out"
    "$VXPROBE" export "$fmt" "$data/$fix.vlx" "$tmp/out" "$@" >/dev/null 2>"$tmp/err"
}
expect() {   # NOTE RESULT WRITTEN [TEXT]: checks the last run
    local note=$1 result=$2 written=$3 text=${4:-}
    grep -qx "$result" "$tmp/err" || { echo "FAIL: $note: expected '$result'"; cat "$tmp/err"; status=1; }
    if [ "$written" = 1 ] && [ ! -s "$tmp/out" ]; then echo "FAIL: $note: no file"; status=1; fi
    if [ "$written" = 0 ] && [ -e "$tmp/out" ]; then echo "FAIL: $note: a file was written"; status=1; fi
    if [ -n "$text" ] && ! grep -qF -- "$text" "$tmp/err"; then echo "FAIL: $note: no '$text'"; cat "$tmp/err"; status=1; fi
}

run cif p21c --dialog cancel
expect "options cancelled" "RESULT 0 record 0" 0
run cif p21c --record 1
expect "transformed data before a transformation" "RESULT 0 record 0" 0 "MSG [Message] No atoms in New cell - must Transform"
run cif p21c --nofile
expect "file dialog cancelled" "RESULT 0 record 0" 0
# A writer that ran and wrote nothing: RESULT 0, as for no writer at all.
run freeform p21c --answer no
expect "Free-Form question about a mixed site answered No" "RESULT 0 record 0" 0 "ASK [] The Free-Form file gives each site one element"
run freeform p21c --answer yes
expect "the same question answered Yes" "RESULT 1 record 0" 1
run fdat p21c
expect "the FDAT item does nothing" "RESULT 0 record 0" 0
run lhpm custom --answer cancel
expect "cancel at the symbol question" "RESULT 0 record 0" 0 "ASK [] The H-M space-group symbol is 'SHELX'"
run rietan custom
expect "RIETAN never asks about the symbol" "RESULT 1 record 0" 1 "Note you are exporting to a refinement program format."
grep -q "^ASK" "$tmp/err" && { echo "FAIL: RIETAN asked"; status=1; }

# A transformed structure: the dialog opens on it, and the file holds the new cell and atoms.
run cif p21c --matrix 2 0 0 0 1 0 0 0 1 --mode 2 --sg "P 1 21/c 1"
expect "transformed structure" "RESULT 1 record 1" 1
grep -qx "_cell_length_a      10.000000" "$tmp/out" || { echo "FAIL: transformed cell not written"; status=1; }
rows=$(awk '/_atom_site_type_symbol/{on=1; next} on && NF==7 {n++} on && NF==0 {on=0} END{print n}' "$tmp/out")
[ "$rows" = 8 ] || { echo "FAIL: transformed structure has $rows atom rows, expected 8 (each site twice)"; status=1; }
exit $status
