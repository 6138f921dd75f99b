# ORTEP import through vxprobe: cell, operators and atoms of a monoclinic file, the cosine
# cell, files that end early, and input that is no ORTEP file at all.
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

run mono 9 "$data/ortep/monoclinic.ort"
want mono vlx "Monoclinic test structure"
want mono vlx "CELL 5.000000 6.000000 7.000000 1.5707963500 1.7453292778 1.5707963500 "
want mono vlx "HALL0 -P 2ybc"
want mono vlx "ATOM Si1 14 1 8 * 0"
want mono vlx "     0.011000 0.012000 0.013000 0.001000 0.002000 0.003000"
want mono vlx "ATOM O1 8 1 6 * 0"
want mono vlx "     0.250000 0.750000 0.500000 1.500000 0.000000"
want mono vlx "     0.500000 0.500000 0.200000 0.000000 0.000000"

run cos 9 "$data/ortep/cosines.ort"
want cos vlx "CELL 3.000000 3.000000 5.000000 1.5707963500 1.5707963500 2.0943951333 "

run short 9 "$data/ortep/truncated_sym.ort"
want short err "MSG [Error] EOF or other error reading coordinates"
want short err "MSG [Message] No atoms found in import file"

run noend 9 "$data/ortep/no_end_flag.ort"
want noend err "MSG [Error] EOF or other error reading coordinates"
want noend err "RESULT 1"

run empty 9 /dev/null
want empty err "MSG [Error] Error reading ORTEP file"
want empty err "RESULT 0"

badinput 9 "$data/ortep/monoclinic.ort"

exit $status
