# Structures typed in as File > New takes them (cell, space group, sites) are crystals: their
# bond listings, lattice translations included, agree with gemmi's periodic neighbour search on
# the same structure, and a space group that does not fit the cell typed in is warned about, as
# for an imported structure.
set -u
check="$VELDRIX_SOURCE_DIR/tests/shell/new_bonds_gemmi.py"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/needgemmi.sh"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/scratch.sh"
axis='MSG [Message] Warning: space group does not match axis type'

# system | cell | group | limit | sites (label:element:type:x:y:z) | axis warning
while IFS='|' read -r system cell group limit sites warn; do
    [ -z "$system" ] && continue
    args=()
    gemmisites=()
    for s in $sites; do
        IFS=: read -r label el type x y z <<< "$s"
        args+=(--atom "$label" "$type" "$x" "$y" "$z")
        gemmisites+=("$label:$el:$x:$y:$z")
    done
    # shellcheck disable=SC2086
    if ! "$VXPROBE" new "$tmp/typed.vlx" --system "$system" --cell $cell --sg "$group" "${args[@]}" \
        2> "$tmp/err"; then
        echo "FAIL: vxprobe new $system $group"; cat "$tmp/err"; status=1; continue
    fi
    grep -q '^TRAN0 0 0 0$' "$tmp/typed.vlx" || { echo "FAIL: $group: not periodic: $(grep '^TRAN0' "$tmp/typed.vlx")"; status=1; }
    if [ "$warn" = yes ]; then
        grep -qxF "$axis" "$tmp/err" || { echo "FAIL: $group on a $system cell: no warning"; cat "$tmp/err"; status=1; }
        continue
    fi
    if grep -q '^MSG' "$tmp/err"; then echo "FAIL: $group on a $system cell: messages"; cat "$tmp/err"; status=1; fi
    if ! "$VXPROBE" bonds "$tmp/typed.vlx" --d1 "$limit" --instdir "$tmp" > "$tmp/bonds" 2> "$tmp/err"; then
        echo "FAIL: vxprobe bonds $group"; cat "$tmp/err"; status=1; continue
    fi
    # shellcheck disable=SC2086
    /usr/bin/python3 "$check" "$tmp/bonds" "$limit" "$cell" "$group" "${gemmisites[@]}" || { echo "  case: $system $group"; status=1; }
done <<'CASES'
orthorhombic|5 6 7 90 90 90|P n m a|3.0|Na1:Na:11:0.1:0.25:0.3 O1:O:8:0.2:0.1:0.45 Cl1:Cl:17:0.5:0.5:0.5|no
monoclinic|5.1 6.2 7.3 90 101.5 90|P 21/c|3.2|Fe1:Fe:26:0.1:0.2:0.3 O1:O:8:0.35:0.05:0.15 O2:O:8:0.7:0.4:0.9|no
hexagonal|3.21 3.21 5.21 90 90 120|P 63/m m c|3.3|Mg1:Mg:12:1/3:2/3:1/4|no
orthorhombic|5 6 7 90 90 90|P 4/m m m|3.0|Na1:Na:11:0.1:0.25:0.3|yes
CASES
exit $status
