# MELQORZ .mqz import through vxprobe: a cubic structure from its keyword records, operators
# without blanks, the version check, the Cartesian-symmetry record and short records.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1

run cubic 18 "$data/mqz/cubic.mqz"
want cubic vlx "Perovskite normal modes"
want cubic vlx "INTN0 P m -3 m"
field cubic SYMA0 2 221
want cubic vlx "ATOM Sr1 38 1 -1 * 0"
want cubic vlx "ATOM O1 8 1 -1 * 0"

run opers 18 "$data/mqz/opers.mqz"
want opers vlx "XYZL0 1/2-x,1/2+y,-z"

run nover 18 "$data/mqz/noversion.mqz"
want nover err "MSG [Error] Not a valid .MQZ file"
want nover err "RESULT 0"

run cart 18 "$data/mqz/cartesian.mqz"
want cart err "MSG [Error] Error reading Cartesian symmetry matrices"
want cart err "MSG [Message] This file uses Cartesian symmetry, from the file symmetry.cft - this symmetry will be ignored"

run bare 18 "$data/mqz/bareatom.mqz"
want bare err "MSG [Error] File read error: ATOM"
want bare err "RESULT 0"

badinputhalf 18 "$data/mqz/cubic.mqz"

exit $status
