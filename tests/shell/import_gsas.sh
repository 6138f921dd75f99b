# GSAS import through vxprobe: the chosen phase of a two-phase file with its temperature
# factors and moment, a moment given before the cell, and input that is no GSAS file.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# run NAME FORMAT FILE [vxprobe options]: output in $tmp/NAME.vlx, messages in $tmp/NAME.err
run() {
    local name=$1 fmt=$2 file=$3
    shift 3
    "$VXPROBE" import "$fmt" "$file" "$@" >"$tmp/$name.vlx" 2>"$tmp/$name.err"
    local rc=$?
    if [ $rc -ne 0 ] || ! grep -q '^RESULT ' "$tmp/$name.err"; then
        echo "FAIL $name: vxprobe exited $rc"; cat "$tmp/$name.err"; status=1
    fi
}

# want NAME vlx|err LINE: the output or the messages hold exactly this line
want() {
    if ! grep -qxF -- "$3" "$tmp/$1.$2"; then
        echo "FAIL $1: no line '$3' in $2:"; cat "$tmp/$1.$2"; status=1
    fi
}

# field NAME KEYWORD INDEX VALUE: word INDEX (from 1) after KEYWORD on its first vlx line
field() {
    local got
    got=$(awk -v k="$2" -v i="$3" '$1 == k { print $(i + 1); exit }' "$tmp/$1.vlx")
    if [ "$got" != "$4" ]; then
        echo "FAIL $1: $2 word $3 is '$got', want '$4'"; status=1
    fi
}

# badinput FORMAT FIXTURE: empty, binary, one huge line and the fixture cut in half never
# crash the reader
badinput() {
    local fmt=$1 fixture=$2 size
    : >"$tmp/empty.in"
    printf '\000\001\377\376\n\r\r\n\000\000%s\n' "$(printf 'x%.0s' $(seq 1 300))" >"$tmp/binary.in"
    head -c 200000 /dev/zero | tr '\0' '7' >"$tmp/huge.in"
    size=$(wc -c <"$fixture")
    head -c $((size / 2)) "$fixture" >"$tmp/half.in"
    for f in empty binary huge half; do run "bad_$f" "$fmt" "$tmp/$f.in" --answer ok ok; done
}

run phase2 12 "$data/gsas/two_phases.exp" --choose 2
want phase2 vlx "Magnetite test"
want phase2 vlx "INTN0 F m -3 m"
want phase2 vlx "ATOM Fe1 26 1 8 * 1"
want phase2 vlx "     0.200000 0.000000 0.000000 "
want phase2 vlx "ATOM O1 8 1 10 * 0"
want phase2 vlx "ATOM Ni1 28 1 -1 * 0"

run phase1 12 "$data/gsas/two_phases.exp" --choose 1
want phase1 vlx "Quartz low"
want phase1 vlx "INTN0 P 32 2 1"
field phase1 SYMA0 2 154

run cancel 12 "$data/gsas/two_phases.exp" --choose 0
want cancel err "RESULT 0"

run late 12 "$data/gsas/moment_late.exp"
want late vlx "     0.230940 0.461880 0.000000 "

badinput 12 "$data/gsas/two_phases.exp"

exit $status
