# ICSD import through vxprobe: each layout recognised from its content, the entry chooser, and
# files written by the ICSD export writers read back; bad files never crash the import.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1

run ret2 6 "$data/icsd/retrieve2.ret" --choose 2
want ret2 vlx "Silicon dioxide"
want ret2 vlx "CELL 4.913000 4.913000 5.405000 1.5707963500 1.5707963500 2.0943951333 "
field ret2 SYMA0 2 154
atoms ret2 2
want ret2 err "MSG [Error] Error reading fractional coordinate line"

# The first entry's header damaged: the second entry is read alone, never merged with the
# first one's atoms under the second one's cell and symbol.
run dmg 6 "$data/icsd/retrieve2_damaged.ret"
want dmg vlx "Silicon dioxide"
want dmg vlx "CELL 4.913000 4.913000 5.405000 1.5707963500 1.5707963500 2.0943951333 "
atoms dmg 2
want dmg err "MSG [Warning] Text before the first entry header is not read"

# The format number is only recorded: a FINDIT file read as format 6 still works.
run fnd 6 "$data/icsd/findit.fnd" --choose 2
want fnd vlx "Iron mineral"
field fnd SYMA0 2 229
want fnd vlx "ATOM Fe1 26 1 10 2a 0"

run can 7 "$data/icsd/cansnd.cry" --choose 2
want can vlx "Alumina"
field can SYMA0 2 167
atoms can 2

run ori 8 "$data/icsd/original.ret" --choose 1
want ori vlx "INTN0 F m -3 m"
atoms ori 2

run www 19 "$data/icsd/www.txt" --choose 2
want www vlx "Other"
want www vlx "ATOM Fe1 26 1 -1 1a 0"

# Written by the export writers and read back: cell, symbol and atoms survive.
run src 6 "$data/icsd/retrieve2.ret" --choose 1
for w in retrieve caos cansnd; do
    "$VXPROBE" export $w "$tmp/src.vlx" "$tmp/out.$w" >/dev/null 2>&1 || { echo "FAIL export $w"; status=1; }
done
run back_ret 6 "$tmp/out.retrieve"
run back_ori 8 "$tmp/out.caos"
run back_can 7 "$tmp/out.cansnd"
for b in back_ret back_ori back_can; do
    want $b vlx "CELL 5.640000 5.640000 5.640000 1.5707963500 1.5707963500 1.5707963500 "
    atoms $b 2
done
# The imported atoms' temperature factors are written although no native file set the global
# kind: RETRIEVE and Original carry Cl1's B; CANSND holds anisotropic factors only.
want back_ret vlx "     0.500000 0.666670 0.250000 1.200000 0.000000"
want back_ori vlx "     0.500000 0.666670 0.250000 1.200000 0.000000"
want back_can vlx "     0.500000 0.666670 0.250000 0.000000 0.000000"
field back_ori SYMA0 2 225
field back_can SYMA0 2 225

printf 'no header here\n' >"$tmp/plain.txt"
run plain 8 "$tmp/plain.txt"
want plain err "MSG [Error] ICSD file type not identified"
want plain err "RESULT 0"

for f in 6 7 8 19; do badinput $f txt; done
for fx in retrieve2.ret original.ret cansnd.cry www.txt findit.fnd; do
    size=$(wc -c <"$data/icsd/$fx")
    head -c $((size / 2)) "$data/icsd/$fx" >"$tmp/half_$fx"
    run "half_$fx" 6 "$tmp/half_$fx" --choose 1
done

exit $status
