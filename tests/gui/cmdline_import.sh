#!/usr/bin/env bash
# wxVeldrix started with a CIF on its command line imports it: after the import options the
# main window opens titled "VELDRIX [name.vlx]"; Ctrl+S asks for the file with name.vlx beside
# the CIF proposed and writes it there, and Ctrl+Q with nothing unsaved asks only whether to
# quit, then the program ends cleanly.
set -u
WAITWIN_TRIES=120
. "$(cd "$(dirname "$0")" && pwd)/support/xdo.sh"

cp "$src/data/Samples/NaCl.cif" "$tmp/halite.cif" || fail "no sample CIF"
cd "$inst" || fail "no install directory $inst"
./wxVeldrix "$tmp/halite.cif" > "$tmp/run.log" 2>&1 &
pid=$!

opts="$(waitwin '^Import File$')" || fail "no import options dialog"
# The dialog opens with the focus on its extension field: Return presses OK.
keys "$opts" Return

main="$(waitwin '^VELDRIX \[halite\.vlx\]$')" || fail "no main window titled 'VELDRIX [halite.vlx]'"
[ -e "$tmp/halite.vlx" ] && fail "the import wrote halite.vlx before a save"
sleep 1
if [ -n "${VELDRIX_SHOTS:-}" ]; then
    import -window "$main" "$VELDRIX_SHOTS/mainwindow.png" || echo "screenshot failed"
fi

# The first save of an imported document asks for its file, proposing halite.vlx beside the
# CIF; Return takes it.
keys "$main" ctrl+s
save="$(waitwin '^Save a VELDRIX Data File$')" || fail "Ctrl+S did not ask for the file"
[ -e "$tmp/halite.vlx" ] && fail "halite.vlx was written before the file was chosen"
keys "$save" Return
for _ in $(seq 1 40); do [ -s "$tmp/halite.vlx" ] && break; sleep 0.5; done
[ -s "$tmp/halite.vlx" ] || fail "the save did not write halite.vlx"
head -1 "$tmp/halite.vlx" | grep -qx 'VELDRIX' || fail "halite.vlx is no vlx file"
grep -q 'Na1' "$tmp/halite.vlx" || fail "halite.vlx lacks the atom Na1"
grep -q '^CELL 5.640200 5.640200 5.640200' "$tmp/halite.vlx" || fail "halite.vlx lacks the cell"

keys "$main" ctrl+q
quit="$(waitquestion "$main")" || fail "Ctrl+Q asked nothing"
keys "$quit" Return   # Yes, the default button

for _ in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
    fail "wxVeldrix still running 30 s after quitting (was a save-changes question asked?)"
fi
wait "$pid"
rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "exit status $rc"
grep -q 'halite.vlx' "$tmp/.VELDRIX" || fail "the document is not among the recent files"
rm -rf "$tmp"
echo "PASS"
