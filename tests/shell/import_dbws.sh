# DBWS and LHPM import through vxprobe: a phase chosen from two, the old 9002 layout after the
# question, the retry that fails again, an LHPM file and a cut one, and input that is neither.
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

run rutile 4 "$data/dbws/two_phases.dbw" --choose 2
want rutile vlx "Rutile phase"
want rutile vlx "INTN0 P 42/m n m"
want rutile vlx "ATOM Ti1 22 1 6 * 0"
want rutile vlx "     SUBA Ti1 1 0 1.000000 0.000000 TI 22"

run quartz 4 "$data/dbws/two_phases.dbw" --choose 1
want quartz vlx "Quartz phase"
want quartz vlx "ATOM O1 8 1 0 * 0"

run old 4 "$data/dbws/old_9002.dbw" --answer ok
want old err "ASK [] Error reading file - line: 11.930000 - do you want to try again assuming old (9002) format?"
want old vlx "Old quartz"

run oldno 4 "$data/dbws/old_9002.dbw" --answer cancel
want oldno err "RESULT 0"

run neg 4 "$data/dbws/negative_profile.dbw" --answer ok ok
want neg err "MSG [Error] Error reading file - line: 11.930000"
want neg err "RESULT 0"

run lhpm 5 "$data/lhpm/rutile.lhp"
want lhpm vlx "Rutile LHPM"
want lhpm vlx "ATOM O2 8 1 6 * 0"

run lhcut 5 "$data/lhpm/truncated.lhp"
want lhcut err "MSG [Error] Error reading file - line: 11.100000"

badinput 4 "$data/dbws/two_phases.dbw"
badinput 5 "$data/lhpm/rutile.lhp"

exit $status
