#!/usr/bin/env bash
# A ".vlt" file named on the command line opens in a text window titled "VELDRIX Text File:
# name.vlt"; its Help Topics (Ctrl+H) starts the help viewer, which shows the help book's
# "main_index.htm"; a viewer closed by the user is started again on the next request; an
# edited text asks "Save changes to file:" on close, over that window and in front of the viewer,
# and Yes writes it; at exit the viewer is
# stopped. The viewer serves on a socket of this test's own (its own XDG_RUNTIME_DIR), readable
# and writable by its owner only, so no other program or viewer on the machine takes part.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/support/xdo.sh"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The socket name: the display with its leading ':' dropped, made file-name safe.
disp="$(printf '%s' "${DISPLAY#:}" | tr -c 'A-Za-z0-9._-' '_')"
service="$XDG_RUNTIME_DIR/VELDRIX-helpview-${disp:-none}"
fail() {
    echo "FAIL: $*"
    failshot
    [ -f "$tmp/run.log" ] && cat "$tmp/run.log"
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    for v in $(pgrep -P "${pid:-0}" -x helpview 2>/dev/null); do kill "$v"; done
    exit 1
}

# Waits up to 30 s for a window whose name matches the pattern; prints its id.
waitwin() {
    local w=""
    for _ in $(seq 1 60); do
        w="$(xdotool search --name "$1" 2>/dev/null | head -1)"
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.5
    done
    return 1
}

# Waits for the help viewer to show the book's start page (a window titled as the pattern), as
# long as waitwin waits for the program's own windows (WAITWIN_TRIES half seconds) and only
# while wxVeldrix runs; prints its id. On a busy machine the viewer may take longer to answer
# than the program waits before it asks "Failed to make connection to Help server. Retry?":
# that question is answered Yes, as a user who waits for the viewer answers it.
waithelp() {
    local w q
    for _ in $(seq 1 "$WAITWIN_TRIES"); do
        w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
        [ -n "$w" ] && { echo "$w"; return 0; }
        q="$(xdotool search --onlyvisible --name '^Help Connection Error$' 2>/dev/null | head -1)"
        if [ -n "$q" ]; then
            echo "the viewer did not answer at once: Retry" >&2
            keys "$q" Return >&2
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

# Waits up to 30 s for the help viewer that wxVeldrix started; prints its process id.
waitviewer() {
    local v=""
    for _ in $(seq 1 60); do
        v="$(pgrep -P "$pid" -x helpview 2>/dev/null | head -1)"
        [ -n "$v" ] && { echo "$v"; return 0; }
        sleep 0.5
    done
    return 1
}

gone() {   # waits up to 30 s for a process to end
    for _ in $(seq 1 60); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.5
    done
    return 1
}

mkdir -p "$tmp/dir"
printf 'first line\nsecond line\n' > "$tmp/dir/name.vlt"

cd "$inst" || fail "no install directory $inst"
./wxVeldrix "$tmp/dir/name.vlt" > "$tmp/run.log" 2>&1 &
pid=$!

txt="$(waitwin '^VELDRIX Text File: name.vlt$')" || fail "no text window 'VELDRIX Text File: name.vlt'"
# The corrected size is the client area: 500 wide, 400 high below the menu bar.
geom="$(xdotool getwindowgeometry "$txt" | tr '\n' ' ')"
case "$geom" in
    *"Geometry: 500x"*) ;;
    *) fail "text window at '$geom', wanted the corrected width 500" ;;
esac
h="$(printf '%s' "$geom" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')"
[ -n "$h" ] && [ "$h" -gt 400 ] || fail "text window $h high, wanted the client height 400 and its menu bar"

# Help Topics of the text window.
sleep 1
keys "$txt" ctrl+h
help="$(waithelp '^VELDRIX Help: Help Topics$')" ||
    fail "help viewer did not show main_index.htm within $((WAITWIN_TRIES / 2)) s of Ctrl+H"
viewer="$(waitviewer)" || fail "no help viewer process under wxVeldrix"
tr '\0' ' ' < "/proc/$viewer/cmdline" | grep -qF "helpview $service VELDRIX_Help ./html/wxVeldrix.hhp" ||
    fail "viewer started as '$(tr '\0' ' ' < "/proc/$viewer/cmdline")', wanted the service $service"
[ -S "$service" ] || fail "no socket at $service"
[ "$(stat -c '%a %u' "$service")" = "600 $(id -u)" ] ||
    fail "socket $service is '$(stat -c '%a %u' "$service")', wanted mode 600 and owner $(id -u)"
import -window root "$tmp/help.png" 2>/dev/null

# The user closes the viewer; the next request starts a new one.
/usr/bin/python3 "$here/xclose.py" "$help" || fail "close request to the viewer not sent"
gone "$viewer" || fail "help viewer still running after its window was closed"
[ ! -e "$service" ] || fail "the closed viewer left its socket $service"
sleep 1
keys "$txt" ctrl+h
help2="$(waithelp '^VELDRIX Help: Help Topics$')" ||
    fail "no new help viewer within $((WAITWIN_TRIES / 2)) s after the first was closed"
viewer2="$(waitviewer)" || fail "no second help viewer process"
[ "$viewer2" != "$viewer" ] || fail "the closed viewer's process answered again"

# Edit the text and close the window: the question comes, Yes saves.
keys "$txt" ctrl+a
typein "$txt" edited
sleep 0.5
# The viewer comes in front of the text window (as when the user reads the help), then the
# text window is closed from outside: its question belongs to it and opens in front of the viewer.
if [ -n "${VELDRIX_TEST_WM:-}" ]; then xdotool windowactivate "$help2" 2>/dev/null; else xdotool windowraise "$help2"; fi
sleep 1
/usr/bin/python3 "$here/xclose.py" "$txt" || fail "close request to the text window not sent"
ask="$(waitwin '^Save changes to file:$')" || fail "no 'Save changes to file:' question"
sleep 0.5
owner="$(xprop -id "$ask" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')"
[ -n "$owner" ] && [ "$((owner))" -eq "$txt" ] ||
    fail "the question belongs to window '$owner', not to its text window $(printf '0x%x' "$txt")"
if [ -n "${VELDRIX_TEST_WM:-}" ]; then
    # The window manager's stacking list, bottom to top: the question above the viewer.
    order="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')"
    qpos=-1; hpos=-1; i=0
    for w in $order; do
        [ "$((w))" -eq "$ask" ] && qpos=$i
        [ "$((w))" -eq "$help2" ] && hpos=$i
        i=$((i + 1))
    done
    [ "$qpos" -gt "$hpos" ] || fail "the question (at $qpos) opened under the help viewer (at $hpos)"
    import -window root "$tmp/question.png" 2>/dev/null
fi
keys "$ask" Return
for _ in $(seq 1 20); do grep -q edited "$tmp/dir/name.vlt" && break; sleep 0.5; done
grep -qx edited "$tmp/dir/name.vlt" || fail "Yes did not save the edit: '$(cat "$tmp/dir/name.vlt")'"

# Exit: the connected viewer is stopped.
init="$(waitwin '^VELDRIX Startup Window$')" || fail "no start-up window"
/usr/bin/python3 "$here/xclose.py" "$init" || fail "close request not sent"
gone "$pid" || fail "wxVeldrix still running 30 s after the close request"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"
gone "$viewer2" || { kill "$viewer2"; fail "help viewer not stopped at exit"; }
pid=""

rm -rf "$tmp"   # kept, with its screenshot, only when the test fails
echo "PASS"
