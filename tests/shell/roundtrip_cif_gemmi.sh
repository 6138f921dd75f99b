# Every CIF, SHELX, PDB and WIEN2K structure file of the test data is imported, exported as CIF
# and read back by gemmi: cell, the set of symmetry operations, the sites and their
# displacement parameters agree with an independent reading of the original file.
set -u
src="$VELDRIX_SOURCE_DIR"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 -c "import gemmi, shelxfile, spglib" 2>/dev/null; then
    echo "FAIL: python3-gemmi, python3-shelxfile or python3-spglib is not installed"
    exit 1
fi
status=0
check="$src/tests/shell/roundtrip_cif_check.py"
# The vxprobe commands in one process (vx), the comparisons of all cases in one Python process at
# the end (one line a case in $tmp/cases).
. "$src/tests/shell/lib/probesteps.sh"
: >"$tmp/cases"

# export NAME VLX: the structure of VLX as CIF in $tmp/NAME.cif. After an import the program has
# read no native file, so only "Convert all to aniso" writes the anisotropic loop.
export_cif() {
    vx "" "$tmp/$1.experr" export cif "$2" "$tmp/$1.cif" --conv 3
    if ! grep -q "^RESULT 1" "$tmp/$1.experr"; then
        echo "FAIL $1: export did not run"; cat "$tmp/$1.experr"; status=1; return 1
    fi
}

# roundtrip KIND FORMAT FILE [import options]: import, export, compare
roundtrip() {
    local kind=$1 fmt=$2 file=$3 name
    shift 3
    name=$(basename "$file")$(echo "$@" | tr -c 'a-z0-9' '_')
    if ! vx "$tmp/$name.vlx" "$tmp/$name.err" import "$fmt" "$file" "$@" || ! grep -qx "RESULT 1" "$tmp/$name.err"; then
        echo "FAIL $name: import"; cat "$tmp/$name.err"; status=1; return
    fi
    if [ "$kind" = pdb ]; then
        # The molecule goes through the Cartesian-crystal conversion the file sets up, into
        # the crystal of the file's space group.
        local m p sg
        m=$(awk '$1=="XMAT"{$1=""; print}' "$tmp/$name.vlx")
        p=$(awk '$1=="TRNS"{print $2, $3, $4}' "$tmp/$name.vlx")
        sg=$(awk '$1=="INTN1"{$1=""; sub(/^ /, ""); print}' "$tmp/$name.vlx")
        if ! vx "$tmp/$name.lst" "$tmp/$name.terr" transform "$tmp/$name.vlx" "$tmp/$name.t.vlx" --matrix $m --post $p \
            --mode 1 --newsym record --sg "$sg" || [ ! -s "$tmp/$name.t.vlx" ]; then
            echo "FAIL $name: transform"; cat "$tmp/$name.terr"; status=1; return
        fi
        mv "$tmp/$name.t.vlx" "$tmp/$name.vlx"
    fi
    export_cif "$name" "$tmp/$name.vlx" || return
    printf '\t%s\t%s\t%s\n' "$kind" "$file" "$tmp/$name.cif" >>"$tmp/cases"
}

for f in "$src"/tests/data/import/*.cif "$src"/tests/data/diffraction/*.cif; do
    if grep -q "_atom_site.Cartn_x\|_atom_site.cartn_x" "$f"; then
        roundtrip pdb cif "$f" --answer yes
        continue
    fi
    # Symmetry from the operator lines and from the symbols.
    roundtrip cif cif "$f" --symsrc 0
    roundtrip cif cif "$f" --symsrc 1
done
for f in "$src"/tests/data/import/shelx/*.ins; do
    roundtrip shelx 2 "$f" --answer no
done
for f in "$src"/tests/data/import/*.pdb; do
    roundtrip pdb pdb "$f" --answer yes
done
for f in "$src"/tests/data/import/wien/*.struct; do
    roundtrip wien 21 "$f" --symsrc 0
    roundtrip wiensym 21 "$f" --symsrc 1
done
vxend || status=1
/usr/bin/python3 "$check" --cases "$tmp/cases" || status=1
exit $status
