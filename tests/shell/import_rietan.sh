# RIETAN structure files imported through vxprobe: atoms after ENDCON1 with B or U, the cell from
# cosines, and the operators written as translation and axis-code rows, which give the group.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import/rietan"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

# Extension .xyz means format 11; the operators win even with the symbol as source.
run p21c xyz "$data/p21c.xyz" --symsrc 1
want p21c err "RESULT 1"
want p21c vlx "Monoclinic test P21/c"
want p21c vlx "CELL 5.000000 6.000000 7.000000 1.5707963500 1.7453283494 1.5707963500 "
want p21c vlx "HALL0 -P 2ybc"
want p21c vlx "ATOM Si1 14 1 6 * 0"
want p21c vlx "     0.250000 0.250000 0.250000 0.500000 0.000000"
want p21c vlx "ATOM O1 8 1 8 * 0"
want p21c vlx "     0.010000 0.020000 0.030000 0.001000 0.002000 0.003000"
want p21c vlx "     SUBA Fe1 3 0 0.500000 0.000000 Fe 26"

# Without ENDSYM the reader gives up without a message.
grep -v ENDSYM "$data/p21c.xyz" >"$tmp/cut.xyz"
run cut 11 "$tmp/cut.xyz"
want cut err "RESULT 0"
if grep -q '^MSG' "$tmp/cut.err"; then echo "FAIL cut: a message"; status=1; fi

exit $status
