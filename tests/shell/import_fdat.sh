# CCDC FDAT import through vxprobe: either entry of a two-entry file, an entry after other
# text, a file cut in its formula records, and input that is no FDAT file.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1

run first 1 "$data/fdat/two_entries.fdt" --choose 1
want first vlx "ABCDEF01"
want first vlx "CELL 12.345000 6.500000 7.250000 1.5707963500 1.7715092169 1.5707963500 "
want first vlx "XYZL0 -X,1/2+Y,1/2-Z  "
want first vlx "ATOM C2 6 1 -1 * 0"
want first vlx "     0.250000 -0.500000 0.500000 0.000000 0.000000"
want first vlx "ATOM H1 1 1 -1 * 0"

run second 1 "$data/fdat/two_entries.fdt" --choose 2
want second vlx "ABCDEF02"
want second vlx "ATOM Na1 11 1 -1 * 0"

run text 1 "$data/fdat/text_first.fdt"
want text vlx "ABCDEF02"

run cut 1 "$data/fdat/truncated.fdt"
want cut err "MSG [Error] Read failed for FDAT file (5)"
want cut err "RESULT 0"

: >"$tmp/empty.in"
run empty 1 "$tmp/empty.in"
want empty err "MSG [Error] Read failed for FDAT file (1)"
run device 1 /dev/null
want device err "MSG [Error] Import stopped: the import file is not a regular file"
want device err "RESULT 0"

badinputhalf 1 "$data/fdat/two_entries.fdt"

exit $status
