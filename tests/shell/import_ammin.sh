# American Mineralogist import through vxprobe: the entry chooser, the symbol and origin offset,
# columns under their headings, and files without an entry.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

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
want bad_huge err "MSG [Error] Import stopped: line 1 of the import file is longer than 1048576 characters"

exit $status
