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
run fcell 3 "$data/r-3m_fcell.cif"
want fcell err "MSG [Message] Space group 166 on other axes - no setting of the table: Hall symbol -F 3* 2, no H-M symbol"
field fcell SSTR0 3 166
run c1 3 "$data/clay_c1.cif"
want c1 err "MSG [Message] Space group 1 in a setting that is not the table's - the operator lines are kept as read"
field c1 SSTR0 3 1
field c1 SYMA0 1 2
run cbar1 3 "$data/clay_c-1.cif"
field cbar1 SSTR0 3 2
field cbar1 SYMA0 1 4

exit $status
