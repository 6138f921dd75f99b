#!/usr/bin/env bash
# A keyboard-only session through the Transform dialog's symmetry choice, with no toolkit
# warning on standard error. A PDB entry in P 1 21 1, Yes to the conversion: the dialog opens
# with its group's item chosen, and Return gives the crystal in P 1 21 1; Up then chooses
# "No symmetry - space group P1", and Return gives P 1, as the item says. The transformed
# structure is exported as CIF from the menus. A CIF of rock salt, whose new cell has no group
# (the second item disabled): Down from "No symmetry" goes to the finder's item, Return runs
# the finder; its group is then offered as the second item, Up chooses it and Up again P1; and
# Escape cancels the dialog. Each dialog keeps its place and size.
set -u
WAITWIN_TRIES=120
. "$(cd "$(dirname "$0")" && pwd)/support/xdo.sh"

shot() { [ -n "${VELDRIX_SHOTS:-}" ] && import -window "$1" "$VELDRIX_SHOTS/$2${VELDRIX_TEST_WM:+-wm}.png" 2>/dev/null; true; }

# The warnings the toolkit writes when a key goes to a window that is not there.
nowarning() {
    if grep -E 'Gtk-CRITICAL|Gtk-WARNING|toolkit check failed' "$tmp/run.log" > /dev/null; then
        fail "toolkit warning $1: $(grep -m3 -E 'Gtk-CRITICAL|Gtk-WARNING|toolkit check failed' "$tmp/run.log")"
    fi
}

# Answers the import's windows with Return (its options, the note on the Cartesian axes, the
# conversion question, whose default is Yes) until the main window named $1 is up.
importuntil() {
    local w name answered=" " main=""
    for _ in $(seq 1 "$WAITWIN_TRIES"); do
        main="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
        for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [ "$w" = "$main" ] && continue
            case "$answered" in *" $w "*) continue ;; esac
            name="$(xdotool getwindowname "$w" 2>/dev/null)" || continue
            case "$name" in
            "Import File" | "Message" | "")
                sleep 0.5
                keys "$w" Return
                answered="$answered$w " ;;
            esac
        done
        if [ -n "$main" ]; then
            sleep 1
            # Nothing of the import still up.
            local left=""
            for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
                [ "$w" = "$main" ] && continue
                name="$(xdotool getwindowname "$w" 2>/dev/null)" || continue
                case "$name" in "Import File" | "Message" | "") left=1 ;; esac
            done
            [ -z "$left" ] && { echo "$main"; return 0; }
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

# Waits until the listing file $1 was written after the marker file.
waitlisting() {
    for _ in $(seq 1 120); do
        [ -s "$1" ] && [ "$1" -nt "$tmp/marker" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

# Opens the Transform dialog from the main window (its panel's focus is on Transform) and
# prints its id; the dialog's geometry is kept in $tmp/geom.
transformdialog() {
    local d
    keys "$main" space
    d="$(waitwin '^Transform$')" || fail "no Transform dialog"
    sleep 1
    xdotool getwindowgeometry "$d" | grep -E 'Position|Geometry' | tr -d '\n' >> "$tmp/geom"
    echo >> "$tmp/geom"
    echo "$d"
}

# Runs the keys given in the Transform dialog after Shift+Tab has taken the focus from the
# finder's tolerance to the symmetry choice; the last key is Return; the listing $1 is waited for.
transformwith() {
    local listing=$1 d
    shift
    touch "$tmp/marker"
    sleep 1
    d="$(transformdialog)"
    keys "$d" shift+Tab
    sleep 0.3
    local k
    for k in "$@"; do
        keys "$d" "$k"
        sleep 0.4
        [ "$k" = Return ] || shot "$d" "transform-keys-$k"
        nowarning "after $k in the Transform dialog"
    done
    waitlisting "$listing" || { nowarning "after Transform"; fail "no listing $listing after keys $*"; }
    sleep 1
    nowarning "after Transform"
}

cat > "$tmp/p21.pdb" <<'PDB'
HEADER    TEST                                    01-JAN-00   1TST
CRYST1   30.000   40.000   50.000  90.00 100.00  90.00 P 1 21 1      2
SCALE1      0.033333  0.000000  0.005878        0.00000
SCALE2      0.000000  0.025000  0.000000        0.00000
SCALE3      0.000000  0.000000  0.020309        0.00000
ATOM      1  CA  GLY A   1      10.000  20.000  30.000  1.00 20.00           C
ATOM      2  N   GLY A   1      11.000  21.000  31.500  1.00 20.00           N
END
PDB
cd "$inst" || fail "no install directory $inst"
./wxVeldrix "$tmp/p21.pdb" > "$tmp/run.log" 2>&1 &
pid=$!
main="$(importuntil '^VELDRIX \[p21\.vlx\]$')" || fail "no main window for p21.pdb"
nowarning "after the import"

# As it opens: the group's item chosen, Input atoms only; Return gives the crystal.
transformwith "$tmp/p21.vlt" Return
grep -q 'Transforming input atoms only' "$tmp/p21.vlt" || fail "not the input atoms: $(head -5 "$tmp/p21.vlt")"
grep -q 'New Symmetry - Space group: P 1 21 1' "$tmp/p21.vlt" || fail "not P 1 21 1: $(grep 'Symmetry' "$tmp/p21.vlt")"
# Up chooses "No symmetry - space group P1": the new record is P 1.
transformwith "$tmp/p21.vlt" Up Return
grep -q 'New Symmetry - Space group: P 1$' "$tmp/p21.vlt" || fail "Up and Return did not give P 1: $(grep 'Symmetry' "$tmp/p21.vlt")"

# The structure exported as CIF from the menus: File, Export File, CIF (the fourth item), the
# export options as they open, and the file selector's proposed name.
keys "$main" alt+f
sleep 0.5
keys "$main" e
sleep 0.5
keys "$main" Down Down Down Return
exp="$(waitwin '^Export Data File$')" || fail "no export options"
sleep 0.5
shot "$exp" export-keys
keys "$exp" Return
save="$(waitwin '^Write a CIF File$')" || fail "no file selector for the CIF"
sleep 1
keys "$save" Return
cif=""
for _ in $(seq 1 40); do
    cif="$(find "$tmp" -name '*.cif' -newer "$tmp/marker" 2>/dev/null | head -1)"
    [ -n "$cif" ] && [ -s "$cif" ] && break
    sleep 0.5
done
[ -n "$cif" ] || fail "no CIF written"
sleep 1
grep -Eq '^ +CA +' "$cif" && grep -Eq '^ +N +' "$cif" || fail "the CIF lacks the atoms: $(cat "$cif")"
nowarning "after the export"
quitprogram "$main"

# A CIF of rock salt: the new cell has no group, the second item is disabled.
cp "$src/data/Samples/NaCl.cif" "$tmp/halite.cif" || fail "no sample CIF"
: > "$tmp/run.log"
./wxVeldrix "$tmp/halite.cif" > "$tmp/run.log" 2>&1 &
pid=$!
main="$(importuntil '^VELDRIX \[halite\.vlx\]$')" || fail "no main window for halite.cif"
# Clicks on the disabled item and on the finder's, then Escape: nothing but the finder's item
# chosen, no toolkit warning, and the dialog cancelled.
touch "$tmp/marker"
d="$(transformdialog)"
for y in 58 80 58; do
    xdotool mousemove --window "$d" 60 "$y" click 1
    sleep 0.5
    nowarning "after a click on the symmetry choice"
done
keys "$d" Escape
for _ in $(seq 1 20); do
    xdotool search --onlyvisible --name '^Transform$' > /dev/null 2>&1 || break
    sleep 0.25
done
xdotool search --onlyvisible --name '^Transform$' > /dev/null 2>&1 && fail "Escape after the clicks did not cancel the dialog"
nowarning "after the clicks and Escape"
# Down from "No symmetry" passes over the disabled item to the finder's; Return runs it.
transformwith "$tmp/halite.vlt" Down Return
grep -q 'Finding symmetry with GORVANT' "$tmp/halite.vlt" || fail "Down and Return did not run the finder: $(grep 'Symmetry' "$tmp/halite.vlt")"
# The finder gave the new cell its group: the second item is offered now, and Up chooses it.
transformwith "$tmp/halite.vlt" Up Return
grep -q 'New Symmetry - Space group: F m -3 m' "$tmp/halite.vlt" || fail "Up and Return did not give the finder's group: $(grep 'Symmetry' "$tmp/halite.vlt")"
# Up again: "No symmetry - space group P1".
transformwith "$tmp/halite.vlt" Up Return
grep -q 'New Symmetry - None - space group P1' "$tmp/halite.vlt" || fail "Up and Return did not give P1: $(grep 'Symmetry' "$tmp/halite.vlt")"
# Escape cancels.
touch "$tmp/marker"
d="$(transformdialog)"
shot "$d" transform-keys-cif
keys "$d" shift+Tab
sleep 0.3
keys "$d" Down
sleep 0.3
keys "$d" Escape
for _ in $(seq 1 20); do
    xdotool search --onlyvisible --name '^Transform$' > /dev/null 2>&1 || break
    sleep 0.25
done
xdotool search --onlyvisible --name '^Transform$' > /dev/null 2>&1 && { nowarning "after Escape"; fail "Escape did not cancel the dialog"; }
[ "$tmp/halite.vlt" -nt "$tmp/marker" ] && fail "Escape ran the transformation"
nowarning "after Escape"
noassert
quitprogram "$main"
nowarning "at the end"

# Every Transform dialog of both structures at the same place with the same size.
[ "$(sort -u "$tmp/geom" | wc -l)" = 1 ] || fail "the dialog moved or changed its size: $(sort -u "$tmp/geom")"
rm -rf "$tmp"
echo "PASS"
