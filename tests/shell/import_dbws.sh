# DBWS and LHPM import through vxprobe: a phase chosen from two, the old 9002 layout after the
# question, the retry that fails again, an LHPM file and a cut one, and input that is neither.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1

run rutile 4 "$data/dbws/two_phases.dbw" --choose 2
want rutile vlx "Rutile phase"
want rutile vlx "INTN0 P 42/m n m"
want rutile vlx "ATOM Ti1 22 1 6 * 0"
want rutile vlx "     SUBA Ti1 1 0 1.000000 0.000000 TI 22"

run quartz 4 "$data/dbws/two_phases.dbw" --choose 1
want quartz vlx "Quartz phase"
want quartz vlx "ATOM O1 8 1 0 * 0"

run old 4 "$data/dbws/old_9002.dbw" --answer ok
want old err "ASK [] Error reading file - line: 11.930000 - do you want to try again assuming old (9002) format?"
want old vlx "Old quartz"

run oldno 4 "$data/dbws/old_9002.dbw" --answer cancel
want oldno err "RESULT 0"

run neg 4 "$data/dbws/negative_profile.dbw" --answer ok ok
want neg err "MSG [Error] Error reading file - line: 11.930000"
want neg err "RESULT 0"

run lhpm 5 "$data/lhpm/rutile.lhp"
want lhpm vlx "Rutile LHPM"
want lhpm vlx "ATOM O2 8 1 6 * 0"

run lhcut 5 "$data/lhpm/truncated.lhp"
want lhcut err "MSG [Error] Error reading file - line: 11.100000"

badinputhalf 4 "$data/dbws/two_phases.dbw"
badinputhalf 5 "$data/lhpm/rutile.lhp"

exit $status
