# Shared checks of the import shell tests: a scratch folder, the vxprobe import call, line and
# field checks on its output and messages, and the files no reader may crash on. A test sets
# "data", sources this file, runs its cases and ends with: exit $status
# The imports run in one vxprobe process (lib/probesteps.sh); one that ended badly (a crash, a
# leak found at its end) fails the test at its end.
. "$(dirname "${BASH_SOURCE[0]}")/probesteps.sh"
tmp=$(mktemp -d)
importcheck_end() {
    local rc=$?
    vxend || rc=1
    rm -rf "$tmp"
    exit "$rc"
}
trap importcheck_end EXIT
status=0
# Set to 1 by a test whose every run must end with a RESULT line in its messages.
needresult=0

# run NAME FORMAT FILE [vxprobe options]: output in $tmp/NAME.vlx, messages in $tmp/NAME.err
run() {
    local name=$1 fmt=$2 file=$3
    shift 3
    vx "$tmp/$name.vlx" "$tmp/$name.err" import "$fmt" "$file" "$@"
    local rc=$?
    if [ $rc -ne 0 ] || { [ "$needresult" = 1 ] && ! grep -q '^RESULT ' "$tmp/$name.err"; }; then
        echo "FAIL $name: vxprobe exited $rc"; cat "$tmp/$name.err"; status=1
    fi
}

# want NAME vlx|err LINE: the output or the messages hold exactly this line
want() {
    if ! grep -qxF -- "$3" "$tmp/$1.$2"; then
        echo "FAIL $1: no line '$3' in $2:"; cat "$tmp/$1.$2"; status=1
    fi
}

# field NAME KEYWORD INDEX VALUE: word INDEX (from 1) of the vlx line starting with KEYWORD
field() {
    local got
    got=$(awk -v k="$2" -v i="$3" '$1 == k { print $(i + 1); exit }' "$tmp/$1.vlx")
    if [ "$got" != "$4" ]; then
        echo "FAIL $1: $2 word $3 is '$got', want '$4'"; status=1
    fi
}

# atoms NAME N: the structure has N atom sites
atoms() {
    local got
    got=$(grep -c '^ATOM' "$tmp/$1.vlx")
    if [ "$got" != "$2" ]; then
        echo "FAIL $1: $got atoms, want $2"; status=1
    fi
}

# badinput FORMAT EXT: empty, binary, truncated-to-nothing and huge-line files end with a result
# and never crash the reader
badinput() {
    local fmt=$1 ext=$2 f
    : >"$tmp/empty.$ext"
    head -c 30000 /dev/urandom >"$tmp/binary.$ext"
    { head -c 2000000 /dev/zero | tr '\0' 'x'; printf '\n'; } >"$tmp/huge.$ext"
    for f in empty binary huge; do
        run "bad_$f" "$fmt" "$tmp/$f.$ext"
        grep -q '^RESULT [01]$' "$tmp/bad_$f.err" || { echo "FAIL bad_$f: no result"; cat "$tmp/bad_$f.err"; status=1; }
    done
}

# badinputhalf FORMAT FIXTURE: empty, binary, one huge line and the fixture cut in half never
# crash the reader (every question answered OK)
badinputhalf() {
    local fmt=$1 fixture=$2 size f
    : >"$tmp/empty.in"
    printf '\000\001\377\376\n\r\r\n\000\000%s\n' "$(printf 'x%.0s' $(seq 1 300))" >"$tmp/binary.in"
    head -c 200000 /dev/zero | tr '\0' '7' >"$tmp/huge.in"
    size=$(wc -c <"$fixture")
    head -c $((size / 2)) "$fixture" >"$tmp/half.in"
    for f in empty binary huge half; do run "bad_$f" "$fmt" "$tmp/$f.in" --answer ok ok; done
}
