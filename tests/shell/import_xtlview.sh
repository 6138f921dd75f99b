# XTLVIEW import through vxprobe: the data-set chooser, operators with the inversion and the
# centring lines, anisotropic U atoms, and files that hold no data set.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

run rutile 10 "$data/xtlview/two_sets.xtl" --choose 1
want rutile vlx "Rutile TiO2"
want rutile vlx "INTN0 P42/MNM"
field rutile SYMA0 1 8        # the identity and the seven operators besides the inversion
field rutile SYMA0 4 0       # the inversion was an operator: centre flag 0
want rutile vlx "ATOM O1 8 1 8 * 0"
want rutile vlx "     0.007400 0.007400 0.006600 -0.002800 0.000000 0.000000"
atoms rutile 2

run iron 10 "$data/xtlview/two_sets.xtl" --choose 2
want iron vlx "ATOM Fe 26 1 -1 * 0"
field iron SYMA0 6 6         # one centring vector 1/2 1/2 1/2: I
# The symbol line gives "I" alone: the operators (the inversion, the centring) stand in.
want iron err "MSG [Message] The symbol I names no space group - the operator lines of the file are used"

run cancel 10 "$data/xtlview/two_sets.xtl" --choose 0
want cancel err "RESULT 0"

badinput 10 xtl
want bad_empty err "MSG [Error] No data set found in import file"
want bad_empty err "RESULT 0"

exit $status
