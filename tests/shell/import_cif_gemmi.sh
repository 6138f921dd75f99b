# Small inorganic CIFs imported through vxprobe agree with gemmi's reading of the same files:
# cell, space group, operators, positions in the unit cell, sites, coordinates, occupancies and
# displacement parameters.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
check="$VELDRIX_SOURCE_DIR/tests/shell/import_gemmi_check.py"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/needgemmi.sh"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/scratch.sh"
# loop_values_on_tag_lines: loop tags and values on shared lines, a one-row loop before plain
# items; far_coordinates: sites written whole cells away from the origin fill the cell.
# hall_unknown: the Hall symbol "?" is no symbol, and the H-M symbol beside it names the group.
for cif in rutile_aniso.cif quartz_ops.cif monoclinic_esd.cif nacl_symbol.cif loop_values_on_tag_lines.cif \
    far_coordinates.cif hall_unknown.cif; do
    # The symbol source makes the program assign the group, which gemmi then confirms.
    if ! "$VXPROBE" import cif "$data/$cif" --symsrc 1 >"$tmp/out.vlx" 2>"$tmp/err"; then
        echo "FAIL: vxprobe import $cif"; cat "$tmp/err"; status=1; continue
    fi
    if ! grep -qx "RESULT 1" "$tmp/err"; then
        echo "FAIL: $cif not imported"; cat "$tmp/err"; status=1; continue
    fi
    if grep -q '^MSG' "$tmp/err"; then
        echo "FAIL: $cif gave messages"; cat "$tmp/err"; status=1
    fi
    "$VXPROBE" cell "$tmp/out.vlx" >"$tmp/cell" 2>/dev/null
    /usr/bin/python3 "$check" "$data/$cif" "$tmp/out.vlx" "$tmp/cell" || status=1
done

# A bare R symbol on rhombohedral axes is read in its rhombohedral-axes setting, as gemmi
# reads it, whether the file's operators are kept beside it (option 0) or the symbol is the
# source (option 1); the import says so.
# file | symbol source | symbol the record keeps | the one message
while IFS='|' read -r cif src sym msg; do
    [ -z "$cif" ] && continue
    "$VXPROBE" import cif "$data/$cif" --symsrc "$src" >"$tmp/out.vlx" 2>"$tmp/err"
    if ! grep -qx "RESULT 1" "$tmp/err"; then
        echo "FAIL: $cif (source $src) not imported"; cat "$tmp/err"; status=1; continue
    fi
    if [ "$(grep '^MSG' "$tmp/err")" != "MSG [Message] $msg" ]; then
        echo "FAIL: $cif (source $src): messages differ from '$msg'"; cat "$tmp/err"; status=1
    fi
    grep -qx "INTN0 $sym" "$tmp/out.vlx" || { echo "FAIL: $cif (source $src): symbol is not $sym"; status=1; }
    "$VXPROBE" cell "$tmp/out.vlx" >"$tmp/cell" 2>/dev/null
    /usr/bin/python3 "$check" "$data/$cif" "$tmp/out.vlx" "$tmp/cell" || { echo "  case: $cif, source $src"; status=1; }
done <<'CASES'
corundum_rhomb.cif|0|R -3 c:R|Rhombohedral cell: space group R -3 c taken in its rhombohedral-axes setting (R -3 c:R)
corundum_rhomb.cif|1|R -3 c:R|Rhombohedral cell: space group R -3 c taken in its rhombohedral-axes setting (R -3 c:R)
CASES
# CIF's "?" and "." are no values: a Hall and an H-M symbol given so leave the number to name
# the group, a type symbol "?" leaves the label to name the element, an occupancy "?" is 1 and
# "_cell_length_a_esd ?" leaves the edge as it is; gemmi reads the same cell and number.
# (Kept apart from the files that the CIF round trip compares with gemmi, which names no group
# from a number alone and no element from a type symbol "?".)
cif=nosymbol/hall_dot_number.cif
"$VXPROBE" import cif "$data/$cif" --symsrc 1 --typesrc 1 >"$tmp/out.vlx" 2>"$tmp/err"
if ! grep -qx "RESULT 1" "$tmp/err" || grep -q '^MSG' "$tmp/err"; then
    echo "FAIL: $cif not imported without messages"; cat "$tmp/err"; status=1
fi
grep -q '^SYMA0 [0-9]* 14 ' "$tmp/out.vlx" || { echo "FAIL: $cif: not group 14"; grep '^SYMA0' "$tmp/out.vlx"; status=1; }
grep -q '^     SUBA Fe1 1 0 1.000000 .* Fe 26$' "$tmp/out.vlx" ||
    { echo "FAIL: $cif: the site is not Fe of occupancy 1"; grep SUBA "$tmp/out.vlx"; status=1; }
/usr/bin/python3 - "$data/$cif" "$tmp/out.vlx" <<'PY' || status=1
import sys
import gemmi
st = gemmi.read_small_structure(sys.argv[1])
block = gemmi.cif.read_file(sys.argv[1]).sole_block()
number = int(block.find_value("_symmetry_Int_Tables_number"))
cell = [float(v) for v in open(sys.argv[2]).read().split("CELL ")[1].split()[0:3]]
if gemmi.find_spacegroup_by_number(number).number != 14 or \
        any(abs(a - b) > 1e-9 for a, b in zip(cell, (st.cell.a, st.cell.b, st.cell.c))):
    print("FAIL: %s: gemmi reads the cell %s and the number %d, the import %s" % (sys.argv[1], st.cell, number, cell))
    sys.exit(1)
PY
# A file written with decimal commas holds no number that CIF can read: gemmi reads its cell as
# NaN, and the import is refused naming the first such value, never read as another structure.
cif=refused/decimal_comma.cif
"$VXPROBE" import cif "$data/$cif" --symsrc 1 >"$tmp/out.vlx" 2>"$tmp/err"
grep -qx "RESULT 0" "$tmp/err" || { echo "FAIL: $cif imported"; cat "$tmp/err"; status=1; }
want="MSG [Error] Import stopped: _cell_length_a = 5,6402 is not a number (its decimal separator is a comma) in line 3 of the import file"
[ "$(grep '^MSG' "$tmp/err")" = "$want" ] || { echo "FAIL: $cif: messages differ from '$want'"; cat "$tmp/err"; status=1; }
/usr/bin/python3 - "$data/$cif" <<'PY' || status=1
import math, sys
import gemmi
st = gemmi.read_small_structure(sys.argv[1])
if not all(math.isnan(v) for v in (st.cell.a, st.cell.b, st.cell.c)):
    print("FAIL: gemmi read a cell from %s: %s" % (sys.argv[1], st.cell))
    sys.exit(1)
PY
exit $status
