#!/usr/bin/env bash
# wxVeldrix starts from its install directory, shows its start-up window, closes cleanly on a
# close request and leaves its configuration store in the user's home directory.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
inst="${VELDRIX_INSTDIR:?VELDRIX_INSTDIR not set}"
tmp="$(mktemp -d)"
export HOME="$tmp"
fail() { echo "FAIL: $*"; [ -f "$tmp/run.log" ] && cat "$tmp/run.log"; exit 1; }

cd "$inst" || fail "no install directory $inst"
./wxVeldrix > "$tmp/run.log" 2>&1 &
pid=$!

# Under the sanitizers the toolkit takes a while to come up.
win=""
for _ in $(seq 1 60); do
    win="$(xdotool search --name '^VELDRIX Startup Window$' 2>/dev/null | head -1)"
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || fail "wxVeldrix ended before showing its window"
    sleep 0.5
done
[ -n "$win" ] || { kill "$pid"; fail "no window named 'VELDRIX Startup Window' within 30 s"; }

# With an empty store the window opens at the built-in rectangle.
geom="$(xdotool getwindowgeometry "$win" | tr '\n' ' ')"
case "$geom" in
    *"Position: 10,10"*"Geometry: 500x400"*) ;;
    *) kill "$pid"; fail "start-up window at '$geom', wanted 10,10 and 500x400" ;;
esac

sleep 2   # let it paint before the picture is taken
import -window root "$tmp/startup.png" || fail "screenshot failed"
echo "screenshot: $tmp/startup.png"

/usr/bin/python3 "$here/xclose.py" "$win" || { kill "$pid"; fail "close request not sent"; }
for _ in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "wxVeldrix still running 30 s after the close request"
fi
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"

[ -s "$tmp/.VELDRIX" ] || fail "configuration store ~/.VELDRIX not written"
rm -rf "$tmp"   # kept, with its screenshot, only when the test fails
echo "PASS"
