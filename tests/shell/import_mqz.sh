# MELQORZ .mqz import through vxprobe: a cubic structure from its keyword records, operators
# without blanks, the version check, the Cartesian-symmetry record and short records.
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

run cubic 18 "$data/mqz/cubic.mqz"
want cubic vlx "Perovskite normal modes"
want cubic vlx "INTN0 P m -3 m"
field cubic SYMA0 2 221
want cubic vlx "ATOM Sr1 38 1 -1 * 0"
want cubic vlx "ATOM O1 8 1 -1 * 0"

run opers 18 "$data/mqz/opers.mqz"
want opers vlx "XYZL0 1/2-x,1/2+y,-z"

run nover 18 "$data/mqz/noversion.mqz"
want nover err "MSG [Error] Not a valid .MQZ file"
want nover err "RESULT 0"

run cart 18 "$data/mqz/cartesian.mqz"
want cart err "MSG [Error] Error reading Cartesian symmetry matrices"
want cart err "MSG [Message] This file uses Cartesian symmetry, from the file symmetry.cft - this symmetry will be ignored"

run bare 18 "$data/mqz/bareatom.mqz"
want bare err "MSG [Error] File read error: ATOM"
want bare err "RESULT 0"

badinput 18 "$data/mqz/cubic.mqz"

exit $status
