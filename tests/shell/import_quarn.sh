# QUARN import through vxprobe: the keyword form with its symmetry items and the positional
# form with operators, temperature factors and vectors, and files that are no QUARN file.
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

run spinel 16 "$data/quarn/spinel.str" --symsrc 1
want spinel vlx "Spinel MgAl2O4"
want spinel vlx "INTN0 F d -3 m"
want spinel vlx "HALL0 -F 4vw 2vw 3"
field spinel SYMA0 2 227
atoms spinel 3

run quartz 16 "$data/quarn/quartz_v495.str"
want quartz vlx "Quartz, positional form"
want quartz vlx "HALL0 P 32 2\""
want quartz vlx "XYZL0 x-y,-y,-z+1/3"
want quartz vlx "ATOM Si1 14 1 10 * 1"
want quartz vlx "     0.469700 0.000000 0.000000 0.006300 1.500000"
want quartz vlx "     0.100000 0.200000 0.300000 "
field quartz SYMA0 1 6

printf 'ATUNIV2\nTITL   cut\nGNFP1  5 5 5 90 90 90\nATBAS1 Fe1 26 0 0 0 0.5 0\nATBAS2 0 0 1 0 0 0 0.0 0 0' >"$tmp/cut.str"
run cut 16 "$tmp/cut.str"
want cut err "RESULT 1"
atoms cut 1

head -c 600 "$data/quarn/quartz_v495.str" >"$tmp/cutpos.str"
run cutpos 16 "$tmp/cutpos.str"
want cutpos err "MSG [Error] Error reading file"
want cutpos err "RESULT 0"

badinput 16 str
want bad_empty err "MSG [Error] Error reading file"
want bad_binary err "MSG [Error] Only V3.0 or later QUARN files can be read"
want bad_huge err "MSG [Error] Only V3.0 or later QUARN files can be read"

exit $status
