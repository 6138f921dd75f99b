# Zorvik QUARN import through vxprobe: a file as the program's own export writes it, the
# round trip from CIF through that export, and files that end before the atom table.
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

run nacl 20 "$data/zorvik/nacl.inp"
want nacl vlx "  Rock salt NaCl"
want nacl vlx "ATOM Na1 11 1 -1 (4a) 0"
want nacl vlx "ATOM Cl1 17 1 -1 (4b) 0"
field nacl SYMA0 2 225
field nacl CELL 1 5.640000

# CIF in, Zorvik QUARN out, and back.
run cif 3 "$data/rutile_aniso.cif"
"$VXPROBE" export 20 "$tmp/cif.vlx" "$tmp/rutile.inp" >"$tmp/export.out" 2>&1 || { echo "FAIL export"; cat "$tmp/export.out"; status=1; }
run back 20 "$tmp/rutile.inp"
want back vlx "INTN0 P 42/m n m"
want back vlx "ATOM O1 8 1 -1 (4f) 0"
want back vlx "     0.304790 0.304790 0.000000 0.000000 0.000000"
field back CELL 3 2.958700
atoms back 2

badinput 20 inp
want bad_empty err "MSG [Error] End of file or read error"
want bad_empty err "MSG [Message] No atoms found in import file"

exit $status
