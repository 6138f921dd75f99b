# CCDC FDAT import through vxprobe: either entry of a two-entry file, an entry after other
# text, a file cut in its formula records, and input that is no FDAT file.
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

run first 1 "$data/fdat/two_entries.fdt" --choose 1
want first vlx "ABCDEF01"
want first vlx "CELL 12.345000 6.500000 7.250000 1.5707963500 1.7715092169 1.5707963500 "
want first vlx "XYZL0 -X,1/2+Y,1/2-Z  "
want first vlx "ATOM C2 6 1 -1 * 0"
want first vlx "     0.250000 -0.500000 0.500000 0.000000 0.000000"
want first vlx "ATOM H1 1 1 -1 * 0"

run second 1 "$data/fdat/two_entries.fdt" --choose 2
want second vlx "ABCDEF02"
want second vlx "ATOM Na1 11 1 -1 * 0"

run text 1 "$data/fdat/text_first.fdt"
want text vlx "ABCDEF02"

run cut 1 "$data/fdat/truncated.fdt"
want cut err "MSG [Error] Read failed for FDAT file (5)"
want cut err "RESULT 0"

run empty 1 /dev/null
want empty err "MSG [Error] Read failed for FDAT file (1)"

badinput 1 "$data/fdat/two_entries.fdt"

exit $status
