#!/usr/bin/env bash
# wxVeldrix starts from its install directory, shows its start-up window without a warning of
# the toolkit on its standard error, closes cleanly on a close request and leaves its
# configuration store in the user's home directory; started again it opens at the size it
# closed with.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
inst="${VELDRIX_INSTDIR:?VELDRIX_INSTDIR not set}"
tmp="$(mktemp -d)"
export HOME="$tmp"
pid=""
fail() {
    echo "FAIL: $*"
    # Where VELDRIX_SHOTS names a folder, a picture of the screen at the moment of the failure.
    [ -n "${VELDRIX_SHOTS:-}" ] && import -window root "$VELDRIX_SHOTS/fail-startup${VELDRIX_TEST_WM:+-wm}.png" 2>/dev/null
    for f in "$tmp"/out*.log "$tmp"/err*.log; do [ -s "$f" ] && { echo "== $f"; cat "$f"; }; done
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

# Starts the program (run number $1), waits for its start-up window and keeps the window's
# position and size as xdotool gives them; the program's standard output and error go to their own files.
geom=""
start() {
    cd "$inst" || fail "no install directory $inst"
    ./wxVeldrix > "$tmp/out$1.log" 2> "$tmp/err$1.log" &
    pid=$!
    # Under the sanitizers the toolkit takes a while to come up.
    win=""
    for _ in $(seq 1 60); do
        win="$(xdotool search --name '^VELDRIX Startup Window$' 2>/dev/null | head -1)"
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || fail "wxVeldrix ended before showing its window"
        sleep 0.5
    done
    [ -n "$win" ] || fail "no window named 'VELDRIX Startup Window' within 30 s"
    sleep 2   # let it paint (and print what the toolkit has to say about the layout)
    # Position and size only: the first line names the window by its id, which another start
    # (or the same start under load) need not give again.
    geom="$(xdotool getwindowgeometry "$win" | grep -E '^ *(Position|Geometry):' | sed 's/ (screen: [0-9]*)//' | tr -s ' \n' ' ')"
}

# Asks the window to close as a window manager's close button does and waits for the exit.
stop() {
    /usr/bin/python3 "$here/xclose.py" "$win" || fail "close request not sent"
    for _ in $(seq 1 60); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    kill -0 "$pid" 2>/dev/null && fail "wxVeldrix still running 30 s after the close request"
    wait "$pid"
    rc=$?
    pid=""
    [ "$rc" -eq 0 ] || fail "exit status $rc"
}

# The toolkit's warnings and criticals come in GLib's log format, "(prog:pid): Domain-LEVEL **".
nowarnings() {
    if grep -E -- '-(WARNING|CRITICAL) \*\*' "$tmp/err$1.log"; then
        fail "the toolkit warned on standard error at start $1"
    fi
}

start 1
# With an empty store the window opens at the built-in rectangle: 10,10 and a client area of
# 500 x 400 (the window itself is as much higher as its menu bar).
# Under a window manager the frame stands at 10,10 and the window inside its borders.
want="Position: 10,10"
[ -n "${VELDRIX_TEST_WM:-}" ] && want="Position: "
case "$geom" in
    *"$want"*"Geometry: 500x"*) ;;
    *) fail "start-up window at '$geom', wanted 10,10 and 500 wide" ;;
esac
h="$(printf '%s' "$geom" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')"
[ -n "$h" ] && [ "$h" -ge 400 ] || fail "start-up window $h high, wanted at least the client height 400"
first="$geom"
import -window root "$tmp/startup.png" || fail "screenshot failed"
echo "screenshot: $tmp/startup.png"
nowarnings 1
stop

[ -s "$tmp/.VELDRIX" ] || fail "configuration store ~/.VELDRIX not written"
grep -qx 'line12=10 10 500 400 0' "$tmp/.VELDRIX" \
    || fail "stored start-up rectangle '$(grep '^line12=' "$tmp/.VELDRIX")', wanted the one it opened with"

# Started again, it opens where and as large as it was.
start 2
[ "$geom" = "$first" ] || fail "after a restart at '$geom', before at '$first'"
nowarnings 2
stop
grep -qx 'line12=10 10 500 400 0' "$tmp/.VELDRIX" || fail "stored rectangle changed over a restart"

rm -rf "$tmp"   # kept, with its screenshot, only when the test fails
echo "PASS"
