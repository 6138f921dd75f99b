# Imports through vxprobe as the command line does and checks the finished structure: sites
# merged into occupants, the P1 fallback, rhombohedral axes, the lattice from the symbol, the
# group named from operators, the mmCIF and PDB conversion questions, and files that hold no
# structure or no usable text.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

# Fe and Co 0.0004 apart become one site with two occupants; Ni 0.0006 away stays apart.
run merge cif "$data/merge_sites.cif"
want merge err "MSG [Message] Duplicate atoms (multiple occupancies?) are being consolidated"
want merge vlx "ATOM Fe1 26 2 -1 * 0"
want merge vlx "     SUBA Co1 2 0 0.400000 0.000000 Co 27"
want merge vlx "ATOM Ni1 28 1 -1 * 0"

# Neither symbol nor operators: the P1 fallback.
run nosym cif "$data/no_symmetry.cif"
want nosym err "MSG [Message] Insufficient information to assign symmetry - default P1 will be used"
want nosym vlx "INTN0 P1"
want nosym vlx "HALL0 P 1"

# A rhombohedral cell on rhombohedral axes: the flag is set and the lattice is primitive.
run rhomb cif "$data/rhombohedral_axes.cif"
field rhomb SYMA0 3 4     # axis system rhombohedral
field rhomb SYMA0 5 1     # rhombohedral-axes flag
field rhomb SYMA0 6 1     # lattice code P
field rhomb SSTR0 4 P

# The lattice from the first letter of the symbol when the file gives none.
run icentred cif "$data/body_centred.cif"
field icentred SYMA0 6 6
field icentred SSTR0 4 I
field icentred SYMA0 1 16

# Operators without a symbol: the group is named from them.
run opsonly cif "$data/ops_only.cif"
field opsonly SYMA0 2 14
want opsonly vlx "HALL0 -P 2ybc"

# mmCIF with Cartesian coordinates: the conversion question; Yes sets the matrix.
run mmyes cif "$data/protein.cif" --answer yes
want mmyes err "ASK [] This file appears to be an mmCIF file with Cartesian coordinates"
field mmyes XMAT 1 40.000000
field mmyes XMAT 5 50.000000
want mmyes vlx "INTN1 P 21 21 21"
want mmyes vlx "INTN0 P1"
want mmyes vlx "XYZL0 X,Y,Z;"
field mmyes CELL 1 1.000000
field mmyes SYMA0 3 8
run mmno cif "$data/protein.cif" --answer no
field mmno XMAT 1 0.000000

# PDB: alternate locations, element columns, the question.
run pdb pdb "$data/lysozyme_part.pdb" --answer yes
want pdb err "MSG [Message] Atoms in alternate locations found - accepted only those designated 'A'"
want pdb err "ASK [] Set up transformation matrix for Cartesian-crystal conversion?"
want pdb vlx "ATOM HG21 1 1 -1 * 0"
want pdb vlx "INTN1 P 43 21 2"
# SCALE3 0.026385 is the CRYST1 cell's to its six decimals: c is the cell's 37.9, not 1 / 0.026385.
field pdb XMAT 9 37.900000
if [ "$(grep -c '^ATOM' "$tmp/pdb.vlx")" != 6 ]; then
    echo "FAIL pdb: want 6 atoms (the B location dropped)"; status=1
fi

# Files that hold no structure: the reader's message or an import of nothing, never a crash.
: >"$tmp/empty.cif"
head -c 20000 /dev/urandom >"$tmp/binary.cif"
printf 'data_cut\n_cell_length_a 5.0\n_cell_length_b 5.0\n_cell_len' >"$tmp/truncated.cif"
{ printf 'data_huge\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_note '"'"
  head -c 2000000 /dev/zero | tr '\0' 'x'; printf "'"'\n'; } >"$tmp/hugeline.cif"
run empty cif "$tmp/empty.cif"
want empty err "MSG [Error] No data_ line found"
want empty err "RESULT 0"
run binary cif "$tmp/binary.cif"
grep -q '^RESULT [01]$' "$tmp/binary.err" || { echo "FAIL binary: no result"; status=1; }
run truncated cif "$tmp/truncated.cif"
want truncated err "MSG [Warning]  Cell dimension(s) missing!"
want truncated err "MSG [Message] No atoms found in import file"
run hugeline cif "$tmp/hugeline.cif"
want hugeline err "RESULT 0"
want hugeline err "MSG [Error] Import stopped: line 5 of the import file is longer than 1048576 characters"
cp "$tmp/binary.cif" "$tmp/binary.pdb"
run binpdb pdb "$tmp/binary.pdb"
want binpdb err "RESULT 0"
want binpdb err "MSG [Error] Import stopped: the import file holds binary data, not text"
run missing cif "$tmp/does-not-exist.cif"
want missing err "MSG [Message] Import file open failed"

exit $status
