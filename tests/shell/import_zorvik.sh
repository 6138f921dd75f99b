# Zorvik QUARN import through vxprobe: a file as the program's own export writes it, the
# round trip from CIF through that export, and files that end before the atom table.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

run nacl 20 "$data/zorvik/nacl.inp"
want nacl vlx "  Rock salt NaCl"
want nacl vlx "ATOM Na1 11 1 -1 (4a) 0"
want nacl vlx "ATOM Cl1 17 1 -1 (4b) 0"
field nacl SYMA0 2 225
field nacl CELL 1 5.640000

# CIF in, Zorvik QUARN out, and back.
run cif 3 "$data/rutile_aniso.cif"
"$VXPROBE" export 20 "$tmp/cif.vlx" "$tmp/rutile.inp" >"$tmp/export.out" 2>&1 || { echo "FAIL export"; cat "$tmp/export.out"; status=1; }
run back 20 "$tmp/rutile.inp"
want back vlx "INTN0 P 42/m n m"
want back vlx "ATOM O1 8 1 -1 (4f) 0"
want back vlx "     0.304790 0.304790 0.000000 0.000000 0.000000"
field back CELL 3 2.958700
atoms back 2

badinput 20 inp
want bad_empty err "MSG [Error] End of file or read error"
want bad_empty err "MSG [Message] No atoms found in import file"

exit $status
