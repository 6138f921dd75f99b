# IZA framework import through vxprobe: a framework with crystal data and atoms, one without
# crystal data (P-1), one without atoms, and input that is no framework file.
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

run sod 22 "$data/iza/sodalite.iza" --typesrc 1
want sod vlx "SOD-Sodalite framework"
want sod vlx "INTN0 Im-3m"
field sod SYMA0 2 229
want sod vlx "ATOM T1 14 1 6 * 0"
want sod vlx "ATOM T2 13 1 6 * 0"
want sod vlx "     0.300000 0.300000 0.300000 0.000000 0.000000"

run nocr 22 "$data/iza/nocrystal.iza"
want nocr vlx "HALL0 -P 1"
want nocr vlx "ATOM Si1 14 1 6 * 0"

run noat 22 "$data/iza/noatoms.iza"
want noat err "MSG [Error] alpha, beta, gamma line not found"
want noat err "MSG [Error] End of file or read error"
want noat vlx "INTN0 Pm-3m"

badinput 22 "$data/iza/sodalite.iza"

exit $status
