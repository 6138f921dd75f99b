# GSAS import through vxprobe: the chosen phase of a two-phase file with its temperature
# factors and moment, a moment given before the cell, and input that is no GSAS file.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1

run phase2 12 "$data/gsas/two_phases.exp" --choose 2
want phase2 vlx "Magnetite test"
want phase2 vlx "INTN0 F m -3 m"
want phase2 vlx "ATOM Fe1 26 1 8 * 1"
want phase2 vlx "     0.200000 0.000000 0.000000 "
want phase2 vlx "ATOM O1 8 1 10 * 0"
want phase2 vlx "ATOM Ni1 28 1 -1 * 0"

run phase1 12 "$data/gsas/two_phases.exp" --choose 1
want phase1 vlx "Quartz low"
want phase1 vlx "INTN0 P 32 2 1"
field phase1 SYMA0 2 154

run cancel 12 "$data/gsas/two_phases.exp" --choose 0
want cancel err "RESULT 0"

run late 12 "$data/gsas/moment_late.exp"
want late vlx "     0.230940 0.461880 0.000000 "

badinputhalf 12 "$data/gsas/two_phases.exp"

exit $status
