# ORTEP import through vxprobe: cell, operators and atoms of a monoclinic file, the cosine
# cell, files that end early, and input that is no ORTEP file at all.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1

run mono 9 "$data/ortep/monoclinic.ort"
want mono vlx "Monoclinic test structure"
want mono vlx "CELL 5.000000 6.000000 7.000000 1.5707963500 1.7453292778 1.5707963500 "
want mono vlx "HALL0 -P 2ybc"
want mono vlx "ATOM Si1 14 1 8 * 0"
want mono vlx "     0.011000 0.012000 0.013000 0.001000 0.002000 0.003000"
want mono vlx "ATOM O1 8 1 6 * 0"
want mono vlx "     0.250000 0.750000 0.500000 1.500000 0.000000"
want mono vlx "     0.500000 0.500000 0.200000 0.000000 0.000000"

run cos 9 "$data/ortep/cosines.ort"
want cos vlx "CELL 3.000000 3.000000 5.000000 1.5707963500 1.5707963500 2.0943951333 "

run short 9 "$data/ortep/truncated_sym.ort"
want short err "MSG [Error] EOF or other error reading coordinates"
want short err "MSG [Message] No atoms found in import file"

run noend 9 "$data/ortep/no_end_flag.ort"
want noend err "MSG [Error] EOF or other error reading coordinates"
want noend err "RESULT 1"

: >"$tmp/empty.in"
run empty 9 "$tmp/empty.in"
want empty err "MSG [Error] Error reading ORTEP file"
run device 9 /dev/null
want device err "MSG [Error] Import stopped: the import file is not a regular file"
want device err "RESULT 0"
want empty err "RESULT 0"

badinputhalf 9 "$data/ortep/monoclinic.ort"

exit $status
