# WIEN2K structure files imported through vxprobe: the cell from bohr, the atoms with their
# nuclear charges, the operations as operator text, and rhombohedral lattices on their own axes.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import/wien"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

# Two atoms (the second after a comment and a blank line) and the sixteen operations of the
# file, one with a negative translation.
run rutile 21 "$data/rutile.struct"
want rutile err "RESULT 1"
want rutile vlx "TiO2 rutile"
want rutile vlx "CELL 4.593734 4.593734 2.958789 1.5707963500 1.5707963500 1.5707963500 "
want rutile vlx "XYZL0 1/2-y,1/2+x,1/2+z"
want rutile vlx "XYZL0 -1/2+x,1/2-y,1/2-z"
field rutile SYMA0 1 16
want rutile vlx "ATOM Ti1 22 1 -1 * 0"
want rutile vlx "ATOM O1 8 1 -1 * 0"
want rutile vlx "     0.304780 0.304780 0.000000 0.000000 0.000000"

# With the symbol as source: F m -3 m with its F lattice.
run al 21 "$data/al_fcc.struct" --symsrc 1
want al err "RESULT 1"
want al vlx "INTN0 Fm-3m"
want al vlx "SSTR0 * * 225 F"
want al vlx "CELL 4.048206 4.048206 4.048206 1.5707963500 1.5707963500 1.5707963500 "

# Hexagonal a = 10, c = 20 bohr of an R lattice: rhombohedral axes and the R setting.
run rhomb 21 "$data/rhomb.struct" --symsrc 1
want rhomb err "RESULT 1"
# The angle, 69.0751676 degrees, in the file's radians (degrees times 3.1415927 / 180).
want rhomb vlx "CELL 4.666904 4.666904 4.666904 1.2055891233 1.2055891233 1.2055891233 "
want rhomb vlx "INTN0 R-3m:R"
if grep -q "non-rhombohedral" "$tmp/rhomb.err"; then echo "FAIL rhomb: setting mismatch"; status=1; fi

# A file cut short: the message with the place, no structure.
head -n 6 "$data/rutile.struct" >"$tmp/cut.struct"
run cut 21 "$tmp/cut.struct"
want cut err "MSG [Error] Error reading file - line: 5.100000"
want cut err "RESULT 0"

# tellur.struct (xcrysden's examples) writes "1,NEW format" where the space group stands: no
# word of it is a symbol, also under the option Symbol; the lines give P 31 2 1.
run tellur 21 "$data/tellur.struct" --symsrc 1
want tellur err "RESULT 1"
if grep -q "names no space group\|format" "$tmp/tellur.err"; then echo "FAIL tellur:"; cat "$tmp/tellur.err"; status=1; fi
field tellur SYMA0 2 152

exit $status
