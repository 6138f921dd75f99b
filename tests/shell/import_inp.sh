# Free-form keyword files imported through vxprobe as the command line does: symbol and
# temperature factors, custom operators with a centred lattice, coordinate factor and vector.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import/inp"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

nomsg() {
    if grep -q '^MSG\|^ASK' "$tmp/$1.err"; then echo "FAIL $1: unexpected messages"; cat "$tmp/$1.err"; status=1; fi
}

# Extension .inp means format 0; the symbol gives the group, TFB lines give B and beta.
run rutile inp "$data/rutile.inp" --symsrc 1
want rutile err "RESULT 1"
nomsg rutile
want rutile vlx "RUTILE TIO2, FREE-FORM"
want rutile vlx "CELL 4.593700 4.593700 2.958700 1.5707963500 1.5707963500 1.5707963500 "
want rutile vlx "SYMA0 8 136 5 0 0 1 0 0 "
want rutile vlx "ATOM TI1 22 1 6 * 0"
want rutile vlx "     0.000000 0.000000 0.000000 0.400000 0.000000"
want rutile vlx "ATOM O1 8 1 0 * 0"
want rutile vlx "     0.009000 0.009000 0.017000 0.004000 0.000000 0.000000"

# SYMM lines with LATT C 0 and no symbol: C 2/m from the operators, the centring kept.
run custom 0 "$data/custom.inp"
want custom err "RESULT 1"
nomsg custom
want custom vlx "SYMA0 2 12 2 0 0 4 0 0 "
want custom vlx "XYZL0 -X,Y,-Z"
want custom vlx "     0.100000 0.200000 0.300000 0.000000 0.000000"
want custom vlx "ATOM V1 23 1 -1 * 1"
want custom vlx "     0.000000 0.000000 1.000000 "

exit $status
