#!/usr/bin/env bash
# Runs one command under its own virtual X server (display number chosen by the server, so
# several can run at once), with a fresh HOME, then stops the server. With --openbox first, the
# openbox window manager runs on the display before the command starts, so that windows are
# stacked, focused and decorated as on a desktop (and focus does not follow the pointer).
set -u
wm=""
if [ "${1:-}" = "--openbox" ]; then
    wm=openbox
    shift
fi
tmp="$(mktemp -d)"
export HOME="$tmp/home"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"
# The server is up once it has named its display and a client can talk to it there. -noreset:
# by default the server resets itself each time its last client leaves, dropping every
# connection still being set up; a short client (the check below, an xdotool call of a script)
# that leaves while the program connects would then end the program with "Unable to initialize
# GTK+".
exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset > "$tmp/xvfb.log" 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 1 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
served=""
if [ -s "$tmp/display" ]; then
    export DISPLAY=":$(head -1 "$tmp/display")"
    for _ in $(seq 1 300); do
        if xprop -root > /dev/null 2>&1; then served=1; break; fi
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.1
    done
fi
if [ -z "$served" ]; then
    echo "Xvfb did not start"; cat "$tmp/xvfb.log"; kill "$xpid" 2>/dev/null; exit 1
fi
wpid=""
if [ -n "$wm" ]; then
    # A configuration of its own (in the fresh HOME), and no session autostart. On a loaded
    # machine the manager may fail to open a display that has just come up: it is started
    # again, up to three times.
    up=""
    for _ in 1 2 3; do
        openbox --sm-disable > "$tmp/wm.log" 2>&1 &
        wpid=$!
        # The manager is up once it has set its check window on the root window.
        for _ in $(seq 1 100); do
            if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then up=1; break; fi
            kill -0 "$wpid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$up" ] && break
        kill "$wpid" 2>/dev/null
        wait "$wpid" 2>/dev/null
        sleep 0.5
    done
    if [ -z "$up" ]; then
        echo "openbox did not start"; cat "$tmp/wm.log"; kill "$wpid" "$xpid" 2>/dev/null; exit 1
    fi
    export VELDRIX_TEST_WM="$wm"
fi
"$@"
rc=$?
if [ "$rc" -ne 0 ] && ! kill -0 "$xpid" 2>/dev/null; then
    echo "withx.sh: the X server ended before the test did; its log:"; tail -20 "$tmp/xvfb.log"
fi
[ -n "$wpid" ] && { kill "$wpid" 2>/dev/null; wait "$wpid" 2>/dev/null; }
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
rm -rf "$tmp"
exit "$rc"
