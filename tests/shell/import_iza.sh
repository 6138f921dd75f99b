# IZA framework import through vxprobe: a framework with crystal data and atoms, one without
# crystal data (P-1), one without atoms, and input that is no framework file.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1

run sod 22 "$data/iza/sodalite.iza" --typesrc 1
want sod vlx "SOD-Sodalite framework"
want sod vlx "INTN0 Im-3m"
field sod SYMA0 2 229
want sod vlx "ATOM T1 14 1 6 * 0"
want sod vlx "ATOM T2 13 1 6 * 0"
want sod vlx "     0.300000 0.300000 0.300000 0.000000 0.000000"
# A row without an occupancy is a whole site.
want sod vlx "     SUBA O2 3 0 1.000000 0.000000 O 8"
# With the labels deciding, T1 and T2 are tritium: the import says so.
run sodlabel 22 "$data/iza/sodalite.iza" --typesrc 0
want sodlabel vlx "ATOM T1 98 1 6 * 0"
want sodlabel err 'MSG [Message] The labels of 2 atoms name other elements than their type symbols in the file, or none (T1: T, type symbol Si; T2: T, type symbol Al) - the labels give the elements; the import option "Atom type numbers from: Type" takes the type symbols instead'

run nocr 22 "$data/iza/nocrystal.iza"
want nocr vlx "HALL0 -P 1"
want nocr vlx "ATOM Si1 14 1 6 * 0"

run noat 22 "$data/iza/noatoms.iza"
want noat err "MSG [Error] alpha, beta, gamma line not found"
want noat err "MSG [Error] End of file or read error"
want noat err "MSG [Error] Import stopped: the cell angles 0 0 0 form no cell in line 4 of the import file"
want noat err "RESULT 0"

badinputhalf 22 "$data/iza/sodalite.iza"

exit $status
