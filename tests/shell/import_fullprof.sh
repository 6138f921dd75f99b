# FULLPROF import through vxprobe: a one-phase file with occupancies made site fractions, the
# chooser of a two-phase file, and files that are empty, cut short or no FULLPROF file.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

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
