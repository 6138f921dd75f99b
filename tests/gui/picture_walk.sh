#!/usr/bin/env bash
# A user's walk through the structure picture: quartz opened on the command line, the picture
# by its menu key, turned by a drag, zoomed by the wheel, set along c by its key, and written as
# EPS through File > PostScript... to a file typed into the file chooser. The screen changes with
# each step, the EPS renders with gs, and the toolkit warns of nothing on the way.
set -u
WAITWIN_TRIES=120
. "$(cd "$(dirname "$0")" && pwd)/support/xdo.sh"

# The screen, kept as a PNG; and the number of pixels by which two such pictures differ.
shot() {
    import -window root "$tmp/$1.png" || fail "no screenshot $1"
    [ -n "${VELDRIX_SHOTS:-}" ] && cp "$tmp/$1.png" "$VELDRIX_SHOTS/picture-$1${VELDRIX_TEST_WM:+-wm}.png"
    return 0
}
differ() { compare -metric AE "$tmp/$1.png" "$tmp/$2.png" null: 2>&1 | awk '{print int($1)}'; }
changed() {   # changed BEFORE AFTER WHAT
    local n
    n="$(differ "$1" "$2")"
    [ "${n:-0}" -gt 500 ] || fail "$3 changed ${n:-no} pixels of the screen"
}

cd "$inst" || fail "no install directory $inst"
./wxVeldrix Samples/Quartz.vlx > "$tmp/run.log" 2>&1 &
pid=$!
main="$(waitwin '^VELDRIX \[Quartz\.vlx\]$')" || fail "no main window titled 'VELDRIX [Quartz.vlx]'"
sleep 1

keys "$main" ctrl+shift+p
pic="$(waitwin '^Structure Picture$')" || fail "Ctrl+Shift+P opened no picture"
sleep 2
# The drawing area: the picture window's client area below its row of buttons, centred
# (xwininfo's place on the screen: xdotool's adds a window manager's frame twice).
read -r px py pw ph <<< "$(xwininfo -id "$pic" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2}
    /^ *Width/{w=$2} /^ *Height/{h=$2} END{print x+0, y+0, w+0, h+0}')"
cx=$((px + pw / 2))
cy=$((py + ph / 2 + 20))
shot start

# A drag across the picture turns it.
focuswin "$pic" "the drag"
xdotool mousemove "$cx" "$cy" sleep 0.2 mousedown 1
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((cx + 10 * step)) $((cy + 6 * step)) sleep 0.05; done
xdotool mouseup 1
sleep 1
shot turned
changed start turned "the drag"

# The wheel zooms it.
for _ in 1 2 3; do xdotool click 4; sleep 0.2; done
sleep 1
shot zoomed
changed turned zoomed "three wheel notches"

# The view along c by its key (the canvas has the focus after the drag).
keys "$pic" c
sleep 1
shot alongc
changed zoomed alongc "the key c"

# File > PostScript...: Close, Print, Page Setup..., PostScript... in the File menu.
keys "$pic" alt+f
sleep 0.5
keys "$pic" Down Down Down Return
ps="$(waitwin '^Direct PostScript Output - Structure Picture$')" || fail "File > PostScript... opened no dialog"
sleep 1
shot psdialog
# Destination File: a click on its radio button, the second of the box below the colour
# switches (27, 133 from the dialog's top-left corner, as the screenshot shows it under Xvfb).
read -r dx dy <<< "$(xwininfo -id "$ps" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} END{print x+0, y+0}')"
xdotool mousemove $((dx + 27)) $((dy + 133)) sleep 0.2 click 1
sleep 0.5
shot psfile
keys "$ps" Return   # OK, the default button
chooser="$(waitwin '^Write an EPS File$')" || fail "no file chooser after OK with the destination File"
sleep 1
# The file's name typed over the one proposed, as a full path, in one go: the chooser's list
# of completions may come up over it while the name is typed (without a window manager it takes
# the input focus, and hands the keys on to the name field).
keys "$chooser" ctrl+a
xdotool type --delay 40 "$tmp/walk.eps"
sleep 0.5
keys "$chooser" Return
for _ in $(seq 1 40); do [ -s "$tmp/walk.eps" ] && break; sleep 0.5; done
[ -s "$tmp/walk.eps" ] || fail "no EPS written to $tmp/walk.eps"
sleep 1
head -1 "$tmp/walk.eps" | grep -q '^%!PS-Adobe-[0-9.]* EPSF' || fail "walk.eps is no EPS: $(head -1 "$tmp/walk.eps")"
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r36 -sOutputFile="$tmp/walk.png" "$tmp/walk.eps" > "$tmp/gs.log" 2>&1 ||
    fail "gs could not render walk.eps: $(head -5 "$tmp/gs.log")"
[ -s "$tmp/walk.png" ] || fail "gs rendered no page of walk.eps"
[ -n "${VELDRIX_SHOTS:-}" ] && cp "$tmp/walk.png" "$VELDRIX_SHOTS/picture-eps${VELDRIX_TEST_WM:+-wm}.png"
# Not blank: the spheres are in colour (red oxygen), not only the white of the page.
coloured="$(convert "$tmp/walk.png" -fx 'r > 0.6 && g < 0.3 && b < 0.3 ? 1 : 0' -format '%[fx:int(mean*w*h)]' info: 2>/dev/null)"
[ "${coloured:-0}" -gt 20 ] || fail "the rendered EPS shows no red oxygen (${coloured:-none} pixels)"
shot written

noassert
quitprogram "$main"
if grep -E -- '-(WARNING|CRITICAL) \*\*' "$tmp/run.log"; then fail "the toolkit warned on standard error"; fi
rm -rf "$tmp"
echo "PASS"
