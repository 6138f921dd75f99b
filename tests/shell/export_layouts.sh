# GSAS, FULLPROF, ICSD, ORTEP, Free-Form and Zorvik QUARN exports of a native file with several
# occupants, anisotropic U, a vector and the FLG1 words (kind 3, U, long field set), compared
# line for line with the expected files; the transformed structure through a cell change.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/export/layouts"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# check EXPECTED FORMAT RECORD [options...]: exports mixed.vlx and compares with EXPECTED.
check() {
    local want=$1 fmt=$2 rec=$3
    shift 3
    local out="$tmp/$want"
    "$VXPROBE" export "$fmt" "$data/mixed.vlx" "$out" "$@" >/dev/null 2>"$tmp/err"
    if ! grep -q "^RESULT 1 record $rec" "$tmp/err"; then
        echo "FAIL: $want: export did not run for record $rec"; cat "$tmp/err"; status=1; return
    fi
    diff -u "$data/$want" "$out" || { echo "FAIL: $want differs"; status=1; }
}

check mixed.exp gsas 0          # A/B records per occupant, moment, cell volume
check mixed.pcr fullprof 0      # occupancies scaled by positions / 4, beta lines, vector lines
check mixed-caos.cry caos 0     # U block, RVAL, B and U rows, "O H2", rounded charge
check mixed.ret retrieve 0      # SGR with number text, U block, ITF rows
check mixed-cansnd.cry cansnd 0 # symbol without blanks, U block of the anisotropic atom
check mixed.ort ortep 0         # four cards of P 21/c, keep form: the isotropic atoms as isotropic B
check mixed.inp freeform 0      # long field set, TFU with every value in U
check mixed-zorvik.inp zorvik 0 # element symbols of the type numbers, Wyckoff tags
check iso-caos.cry caos 0 --conv 2 --iso 1   # all to iso, prefer B: no anisotropic block
swap=(--matrix 0 0 1 0 -1 0 1 0 0 --sg "P 1 21/a 1" --record 1)
check new.ort ortep 1 "${swap[@]}" --conv 1   # transformed cell, group and atoms
check new.exp gsas 1 "${swap[@]}"    # transformed vector along the new a
exit $status
