# American Mineralogist import through vxprobe: the entry chooser, the symbol and origin offset,
# columns under their headings, and files without an entry.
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

run quartz 13 "$data/ammin/three.amc" --choose 1
want quartz vlx "Quartz"
want quartz vlx "INTN0 P3221"
want quartz vlx "ATOM O 8 1 10 * 0"
want quartz vlx "     0.413500 0.266900 0.119100 0.012000 0.000000"
field quartz SYMA0 2 154

run rutile 13 "$data/ammin/three.amc" --choose 2
want rutile vlx "INTN0 P42/mnm"
want rutile vlx "     0.554790 0.554790 0.250000 0.000000 0.000000"
want rutile vlx "     0.006600 0.006600 0.004500 -0.000200 0.000000 0.000100"

run halite 13 "$data/ammin/three.amc" --choose 3
want halite vlx "ATOM Cl1 17 1 6 * 0"
field halite SYMA0 2 225
atoms halite 2

badinput 13 amc
want bad_empty err "MSG [Error] Error at data location"
want bad_huge err "MSG [Error] Error reading atom format line"

exit $status
