# FULLPROF import through vxprobe: a one-phase file with occupancies made site fractions, the
# chooser of a two-phase file, and files that are empty, cut short or no FULLPROF file.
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

run rutile 14 "$data/fullprof/rutile.pcr"
want rutile vlx "Rutile TiO2, one phase"
want rutile vlx "INTN0 P 42/m n m"
want rutile vlx "ATOM Ti 22 1 6 * 0"
want rutile vlx "     SUBA Ti 1 0 1.000000 0.000000 Ti 22"
want rutile vlx "ATOM O 8 1 0 * 0"
want rutile vlx "     0.010000 0.010000 0.020000 0.005000 0.000000 0.000000"
field rutile SYMA0 2 136
atoms rutile 2

# The second phase of a two-phase file, with operators given as text and a magnetic moment.
run twophase 14 "$data/fullprof/two_phases.pcr" --choose 2
want twophase err "RESULT 1"
want twophase vlx "Hematite and magnetite"
field twophase CELL 3 14.000000
field twophase SYMA0 1 2
atoms twophase 2
want twophase vlx "     0.500000 0.000000 0.000000 "

# Cut before the cell line of the phase.
sed '/^   4.593700/,$d' "$data/fullprof/rutile.pcr" >"$tmp/cut.pcr"
run cut 14 "$tmp/cut.pcr"
want cut err "MSG [Error] Error reading file - line: 11.710000"
want cut err "RESULT 0"

badinput 14 pcr
want bad_empty err "MSG [Error] Error reading file - line: 1.000000"

exit $status
