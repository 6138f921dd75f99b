#!/usr/bin/env bash
# Expand Layers takes the cell just typed into the main panel: c = 6.0 typed over the CIF's
# 5.6402, then Expand Layers (c, factor 2) and Yes to the lines that still fit give c = 12.0 in
# the saved file, and the panel names the lines' symmetry.
set -u
. "$(cd "$(dirname "$0")" && pwd)/support/xdo.sh"

# Waits until the window id is gone.
gone() {
    for _ in $(seq 1 40); do
        xdotool getwindowname "$1" > /dev/null 2>&1 || return 0
        xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.25
    done
    return 1
}

# Waits for a window whose name matches the pattern and that is not the window id given.
waitother() {
    local w=""
    for _ in $(seq 1 60); do
        for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            [ "$w" != "$2" ] && { echo "$w"; return 0; }
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

cp "$src/data/Samples/NaCl.cif" "$tmp/halite.cif" || fail "no sample CIF"
cd "$inst" || fail "no install directory $inst"
./wxVeldrix "$tmp/halite.cif" > "$tmp/run.log" 2>&1 &
pid=$!

opts="$(waitwin '^Import File$')" || fail "no import options dialog"
keys "$opts" Return
main="$(waitwin '^VELDRIX \[halite\.vlx\]$')" || fail "no main window"
sleep 1
# The panel's focus starts on its first control, Transform; Tab goes on to the title,
# Symmetry, Expand Layers, New to Old, a, b and c. A field reached by Tab has its text
# selected: typing replaces it.
keys "$main" Tab Tab Tab Tab Tab Tab Tab
typein "$main" "6.0"
sleep 0.3
# Back to Expand Layers (c, b, a, New to Old, Expand Layers) and press it, without leaving c
# first by a click that would take the value some other way.
keys "$main" shift+Tab shift+Tab shift+Tab shift+Tab space
# c = 6 no longer fits the cubic group: the warning comes as the value is taken.
warn="$(waitwin '^Warning$')" || fail "no warning about the typed cell (was it taken?)"
keys "$warn" Return
gone "$warn" || fail "the warning did not close"
dlg="$(waitwin '^Expand Layers$')" || fail "no Expand Layers dialog"
keys "$dlg" Return   # expand along c by 2, the defaults
# The question about the operations that no longer fit comes over the dialog (its OK asks).
q="$(waitother '^Expand Layers$' "$dlg")" || fail "no question about the operations that no longer fit"
keys "$q" Return     # Yes: the operations that still fit
gone "$q" || fail "the question did not close"
gone "$dlg" || fail "the Expand Layers dialog did not close"
sleep 1
if [ -n "${VELDRIX_SHOTS:-}" ]; then
    import -window "$main" "$VELDRIX_SHOTS/panel-expand-e2e.png" || echo "screenshot failed"
fi

keys "$main" ctrl+s
save="$(waitwin '^Save a VELDRIX Data File$')" || fail "Ctrl+S did not ask for the file"
keys "$save" Return
for _ in $(seq 1 40); do [ -s "$tmp/halite.vlx" ] && break; sleep 0.5; done
[ -s "$tmp/halite.vlx" ] || fail "the save did not write halite.vlx"
grep -q '^CELL 5.640200 5.640200 12.000000' "$tmp/halite.vlx" ||
    fail "the typed c = 6.0 was not expanded: $(grep '^CELL' "$tmp/halite.vlx")"

quitprogram "$main"
rm -rf "$tmp"
echo "PASS"
