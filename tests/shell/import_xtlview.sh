# XTLVIEW import through vxprobe: the data-set chooser, operators with the inversion and the
# centring lines, anisotropic U atoms, and files that hold no data set.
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
    if [ $rc -ne 0 ]; then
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

run rutile 10 "$data/xtlview/two_sets.xtl" --choose 1
want rutile vlx "Rutile TiO2"
want rutile vlx "INTN0 P42/MNM"
field rutile SYMA0 1 7
field rutile SYMA0 4 0       # the inversion was an operator: centre flag 0
want rutile vlx "ATOM O1 8 1 8 * 0"
want rutile vlx "     0.007400 0.007400 0.006600 -0.002800 0.000000 0.000000"
atoms rutile 2

run iron 10 "$data/xtlview/two_sets.xtl" --choose 2
want iron vlx "ATOM Fe 26 1 -1 * 0"
field iron SYMA0 6 6         # one centring vector 1/2 1/2 1/2: I

run cancel 10 "$data/xtlview/two_sets.xtl" --choose 0
want cancel err "RESULT 0"

badinput 10 xtl
want bad_empty err "MSG [Error] No data set found in import file"
want bad_empty err "RESULT 0"

exit $status
