#!/usr/bin/env bash
# Runs one command under its own virtual X server (display number chosen by the server, so
# several can run at once), with a fresh HOME, then stops the server.
set -u
tmp="$(mktemp -d)"
export HOME="$tmp/home"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"
exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$tmp/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
if [ ! -s "$tmp/display" ]; then
    echo "Xvfb did not start"; cat "$tmp/xvfb.log"; kill "$xpid" 2>/dev/null; exit 1
fi
export DISPLAY=":$(head -1 "$tmp/display")"
"$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
rm -rf "$tmp"
exit "$rc"
