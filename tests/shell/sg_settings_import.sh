#!/bin/bash
# Imports whose operator lines and symbol do not simply agree: lines that are only the identity
# give way to the symbol's group; lines of another group are kept and the symbol is said not to
# be used; settings outside the table (origin moved, other axes, centred triclinic cells) get
# the number of their type.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import/settings"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1

# R -3 c with the identity alone: the symbol's group (hexagonal axes, 6 lines and R).
run ident 3 "$data/rc_identity.cif"
want ident err "MSG [Message] The operator lines of the file are only the identity - the space group of its symbol R -3 c is used"
field ident SSTR0 3 167:H
field ident SYMA0 1 6

# Lines of P m beside the symbol P 21/c: the lines, named as the group they form.
run other 3 "$data/pm_lines_other.cif"
want other err "MSG [Message] The operator lines of the file form space group 6, not the group 14 of its symbol P 21/c - the lines are used, the symbol is not"
field other SSTR0 3 6:b

# P 32 2 1 with its origin moved by c/3, from WIEN2K (no symbol) and from CIF (symbol, no
# number): 154 and the setting's own Hall symbol, the lines as read.
run wien 21 "$data/p3221_shifted.struct"
want wien err "MSG [Message] Space group 154 with its origin shifted - no setting of the table: Hall symbol P 32 2\"c (0 0 1), no H-M symbol"
field wien SSTR0 3 154
want wien vlx "HALL0  P 32 2\"c (0 0 1)"
field wien SYMA0 1 6
run cif 3 "$data/p3221_shifted.cif"
want cif err "MSG [Message] Space group 154 in a setting that is not the table's - the operator lines are kept as read"
field cif SSTR0 3 154
want cif vlx "INTN0 P 32 2 1"
field cif SYMA0 1 6

# R -3 m on an F-centred cell of its lattice, and clay minerals on C-centred triclinic cells.
# The F cell is of rhombohedral shape (a = b = c, all angles 105 degrees) but keeps its centring
# (lattice code 5, F) and has no rhombohedral-axes flag (SYMA word 5).
run fcell 3 "$data/r-3m_fcell.cif"
want fcell err "MSG [Message] Space group 166 on other axes - no setting of the table: Hall symbol -F 3* 2, no H-M symbol"
field fcell SSTR0 3 166
field fcell SYMA0 5 0
field fcell SYMA0 6 5
# Read back from the native file, whose reader takes the axes from the cell again: the same.
"$VXPROBE" vlx "$tmp/fcell.vlx" "$tmp/fcellback.vlx" 2>"$tmp/fcellback.err"
field fcellback SYMA0 5 0
field fcellback SYMA0 6 5
run c1 3 "$data/clay_c1.cif"
want c1 err "MSG [Message] Space group 1 in a setting that is not the table's - the operator lines are kept as read"
field c1 SSTR0 3 1
field c1 SYMA0 1 2
run cbar1 3 "$data/clay_c-1.cif"
field cbar1 SSTR0 3 2
field cbar1 SYMA0 1 4

# gemmi's reading of a CIF fixture: the record fills its cell with the file's own operations
# (--hall: those of its Hall symbol).
gemmiops() {
    /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/import_ops_gemmi.py" "$tmp/$1.vlx" "$2" ${3:-} || status=1
}

# P 3 in a 60-degree cell, a real group in axes no table setting uses: its number and its own
# lines, with no symbol beside them, with P 3 beside them, and with the symbol read first.
run hex60 3 "$data/p3_hex60.cif"
want hex60 err "MSG [Message] Space group 143 in a setting that is not the table's - the operator lines are kept as read"
field hex60 SYMA0 2 143
field hex60 SYMA0 1 3
want hex60 vlx "XYZL0 -x-y,x,z"
gemmiops hex60 "$data/p3_hex60.cif"
for src in 0 1; do
    run hex60sym$src 3 "$data/p3_hex60_symbol.cif" --symsrc $src
    want hex60sym$src err "MSG [Message] Space group 143 in a setting that is not the table's - the operator lines are kept as read"
    field hex60sym$src SYMA0 2 143
    want hex60sym$src vlx "XYZL0 y,-x-y,z"
    gemmiops hex60sym$src "$data/p3_hex60_symbol.cif"
done

# A symbol no table has beside the lines of P -1: said on both paths, and not kept.
for src in 0 1; do
    run p7sym$src 3 "$data/p7_lines_p-1.cif" --symsrc $src
    want p7sym$src err "MSG [Message] The symbol P 7 names no space group - the operator lines of the file are used"
    field p7sym$src SYMA0 2 2
    if grep -q "P 7\|P_7" "$tmp/p7sym$src.vlx"; then echo "FAIL p7sym$src: the symbol P 7 is kept"; status=1; fi
    gemmiops p7sym$src "$data/p7_lines_p-1.cif"
done

# Operator lines of decimal translations, longer than a line field: read whole, as twelfths.
run decimal 3 "$data/r3_decimal_lines.cif"
if grep -q "too long" "$tmp/decimal.err"; then echo "FAIL decimal: a line is ignored"; cat "$tmp/decimal.err"; status=1; fi
field decimal SYMA0 2 146
gemmiops decimal "$data/r3_decimal_lines.cif"

# A Hall symbol with a change of basis (smtbx's thpp.cif): -P 2ybc (x-z,y,z) is P 1 21/n 1,
# read by the symbol as by the lines; gemmi's group of the symbol.
for src in 0 1; do
    run thpp$src 3 "$data/thpp_hall_cob.cif" --symsrc $src
    if grep -q "names no space group" "$tmp/thpp$src.err"; then echo "FAIL thpp$src"; cat "$tmp/thpp$src.err"; status=1; fi
    field thpp$src SYMA0 2 14
    gemmiops thpp$src "$data/thpp_hall_cob.cif" --hall
done

exit $status
