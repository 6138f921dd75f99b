#!/usr/bin/env bash
# A path typed into the Import File options' "File extension" field is refused there: a box
# captioned "Error" says what an extension is, the options dialog stays with the text, and no
# assertion dialog of the toolkit ever comes up. "/tmp" and then "../x" are refused; "cif" is
# taken, the structure opens, and the settings keep no path as an extension.
set -u
. "$(cd "$(dirname "$0")" && pwd)/support/xdo.sh"

cp "$src/data/Samples/NaCl.cif" "$tmp/halite.cif" || fail "no sample CIF"
cd "$inst" || fail "no install directory $inst"
./wxVeldrix "$tmp/halite.cif" > "$tmp/run.log" 2>&1 &
pid=$!

opts="$(waitwin '^Import File$')" || fail "no import options dialog"
sleep 1
for typed in "/tmp" "../x"; do
    # The field opens (and comes back after a refusal) with its text selected: typing
    # replaces it.
    typein "$opts" "$typed"
    sleep 0.5
    if [ "$typed" = "/tmp" ] && [ -n "${VELDRIX_SHOTS:-}" ]; then
        import -window "$opts" "$VELDRIX_SHOTS/impgen-typedpath.png" || echo "screenshot failed"
    fi
    keys "$opts" Return
    err="$(waitwin '^Error$')" || { noassert; fail "'$typed' was not refused with an Error box"; }
    noassert
    if [ "$typed" = "/tmp" ] && [ -n "${VELDRIX_SHOTS:-}" ]; then
        import -window root "$VELDRIX_SHOTS/impgen-refused.png" || echo "screenshot failed"
    fi
    keys "$err" Return
    for _ in $(seq 1 20); do
        xdotool search --onlyvisible --name '^Error$' > /dev/null 2>&1 || break
        sleep 0.25
    done
    again="$(waitwin '^Import File$')" || fail "the options dialog did not stay after refusing '$typed'"
    [ "$again" = "$opts" ] || fail "another options dialog came up after refusing '$typed'"
    xdotool search --onlyvisible --name '^VELDRIX \[' > /dev/null 2>&1 && fail "'$typed' was taken: the structure opened"
done

typein "$opts" "cif"
keys "$opts" Return
main="$(waitwin '^VELDRIX \[halite\.vlx\]$')" || { noassert; fail "no main window after typing cif"; }
noassert

# The save question (the import is unsaved): No; the quit question: Yes, its default.
quitprogram "$main"
grep -q 'toolkit check failed' "$tmp/run.log" && fail "a toolkit check failed: $(grep 'toolkit check failed' "$tmp/run.log")"
# The settings' list of import extensions (the line of ".inp .fdt .ins ...") keeps ".cif".
exts="$(grep -m1 '^line02=' "$tmp/.VELDRIX")"
case "$exts" in
*" .cif "*) ;;
*) fail "the stored extensions are not as typed: $exts" ;;
esac
if printf '%s' "$exts" | grep -qF -e '/' -e '..'; then fail "a path was stored as an extension: $exts"; fi
rm -rf "$tmp"
echo "PASS"
