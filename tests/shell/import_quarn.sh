# QUARN import through vxprobe: the keyword form with its symmetry items and the positional
# form with operators, temperature factors and vectors, and files that are no QUARN file.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"

run spinel 16 "$data/quarn/spinel.str" --symsrc 1
want spinel vlx "Spinel MgAl2O4"
want spinel vlx "INTN0 F d -3 m"
want spinel vlx "HALL0 -F 4vw 2vw 3"
field spinel SYMA0 2 227
atoms spinel 3

run quartz 16 "$data/quarn/quartz_v495.str"
want quartz vlx "Quartz, positional form"
want quartz vlx "HALL0 P 32 2\""
want quartz vlx "XYZL0 x-y,-y,-z+1/3"
want quartz vlx "ATOM Si1 14 1 10 * 1"
want quartz vlx "     0.469700 0.000000 0.000000 0.006300 1.500000"
want quartz vlx "     0.100000 0.200000 0.300000 "
field quartz SYMA0 1 6

printf 'ATUNIV2\nTITL   cut\nGNFP1  5 5 5 90 90 90\nATBAS1 Fe1 26 0 0 0 0.5 0\nATBAS2 0 0 1 0 0 0 0.0 0 0' >"$tmp/cut.str"
run cut 16 "$tmp/cut.str"
want cut err "RESULT 1"
atoms cut 1

head -c 600 "$data/quarn/quartz_v495.str" >"$tmp/cutpos.str"
run cutpos 16 "$tmp/cutpos.str"
want cutpos err "MSG [Error] Error reading file"
want cutpos err "RESULT 0"

badinput 16 str
want bad_empty err "MSG [Error] Error reading file"
want bad_binary err "MSG [Error] Import stopped: the import file holds binary data, not text"
want bad_huge err "MSG [Error] Import stopped: line 1 of the import file is longer than 1048576 characters"

exit $status
