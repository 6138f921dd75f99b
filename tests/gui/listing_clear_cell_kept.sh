#!/usr/bin/env bash
# A new user's transformation listing opens clear of the main window's menu bar, and its text
# takes no keys meant for editing: text typed into it is not taken, so closing it asks nothing.
# The cell the user never edited is saved to the last digit (the panel shows six digits).
set -u
. "$(cd "$(dirname "$0")" && pwd)/support/xdo.sh"

# A window's client area on the screen and the height of the frame above it (the window
# manager's title bar, 0 without one): "X Y W H TOP". xwininfo gives the client's own place;
# xdotool's adds the frame's offset a second time under a window manager.
geometry() {
    # A window no manager took in is placed on the root itself: its "relative" place is its
    # place on the screen, and no frame is above it.
    xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2}
        /Relative upper-left X/{rx=$2} /Relative upper-left Y/{t=$2}
        /^ *Width/{w=$2} /^ *Height/{h=$2}
        END{if (rx + 0 == x + 0 && t + 0 == y + 0) t = 0; print x+0, y+0, w+0, h+0, t+0}'
}

# Answers the program's untitled question boxes (Return) until the window named $1 is up.
waitanswering() {
    local w name
    for _ in $(seq 1 "$WAITWIN_TRIES"); do
        w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
        [ -n "$w" ] && { echo "$w"; return 0; }
        for q in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            if name="$(xdotool getwindowname "$q" 2>/dev/null)" && [ -z "$name" ]; then
                keys "$q" Return
            fi
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

cat > "$tmp/cell.cif" <<'CIF'
data_cell
_cell_length_a 12.345678
_cell_length_b 7.654321
_cell_length_c 5.4321987
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P m m m'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Na1 Na 0 0 0
CIF
cd "$inst" || fail "no install directory $inst"
./wxVeldrix "$tmp/cell.cif" > "$tmp/run.log" 2>&1 &
pid=$!
opts="$(waitwin '^Import File$')" || fail "no import options dialog"
keys "$opts" Return
main="$(waitwin '^VELDRIX \[cell\.vlx\]$')" || fail "no main window"
sleep 1

# The panel's focus starts on Transform: press it and take the dialog's defaults.
keys "$main" space
dlg="$(waitwin '^Transform$')" || fail "no Transform dialog"
sleep 0.5
keys "$dlg" Return
list="$(waitanswering '^VELDRIX - Transformed Data$')" || fail "no transformation listing"
sleep 1
read -r mx my mw mh _ <<< "$(geometry "$main")"
read -r lx ly lw lh ltop <<< "$(geometry "$list")"
# The menu bar is the top of the main window's client area (more than 20 pixels high); the
# listing's title bar sits above its own client area. Clear: beside the main window, or the
# listing's frame below the menu bar.
if [ "$lx" -lt $((mx + mw)) ] && [ $((ly - ltop)) -lt $((my + 20)) ]; then
    fail "the listing (client $lx,$ly ${lw}x$lh, frame top $((ly - ltop))) covers the menu bar of the" \
        "main window (client $mx,$my ${mw}x$mh)"
fi
if [ -n "${VELDRIX_SHOTS:-}" ]; then
    import -window root "$VELDRIX_SHOTS/main-with-listing-e2e${VELDRIX_TEST_WM:+-wm}.png" || echo "screenshot failed"
fi

# Keys typed into the listing change nothing: its close asks no question.
typein "$list" "zz"
keys "$list" Delete Return
/usr/bin/python3 "$here/xclose.py" "$list" || fail "close request to the listing not sent"
for _ in $(seq 1 20); do
    xdotool search --onlyvisible --name '^VELDRIX - Transformed Data$' > /dev/null 2>&1 || break
    sleep 0.25
done
names=""
for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    names="$names[$(xdotool getwindowname "$w" 2>/dev/null)]"
done
case "$names" in
*"[Save changes to file:]"*) fail "the listing took the typed keys: its close asks to save it" ;;
*"[VELDRIX - Transformed Data]"*) fail "the listing did not close" ;;
esac

# Saved without an edit of the cell: every digit of the file's cell is kept.
keys "$main" ctrl+s
save="$(waitwin '^Save a VELDRIX Data File$')" || fail "Ctrl+S did not ask for the file"
keys "$save" Return
for _ in $(seq 1 40); do [ -s "$tmp/cell.vlx" ] && break; sleep 0.5; done
[ -s "$tmp/cell.vlx" ] || fail "the save did not write cell.vlx"
grep -q '^CELL 12.345678 7.654321 5.432199 ' "$tmp/cell.vlx" ||
    fail "the cell the user did not edit was changed: $(grep '^CELL' "$tmp/cell.vlx")"
noassert
quitprogram "$main"
rm -rf "$tmp"
echo "PASS"
