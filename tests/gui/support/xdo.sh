# Shared by the end-to-end scripts of tests/gui: sourced after "set -u". Sets src, inst, a
# scratch folder tmp (also HOME, so no settings of the user are read), pid (the program's
# process, set by the script), and the xdotool helpers below. WAITWIN_TRIES (half seconds)
# sets how long waitwin waits; 60 (30 s) unless set before sourcing. FOCUS_WAIT (seconds) sets
# how long a key waits for its window to have the input focus; 30 unless set.
here="$(cd "$(dirname "$0")" && pwd)"
src="${VELDRIX_SOURCE_DIR:-$here/../..}"
inst="${VELDRIX_INSTDIR:?VELDRIX_INSTDIR not set}"
tmp="$(mktemp -d)"
export HOME="$tmp"
pid=""
: "${WAITWIN_TRIES:=60}"
: "${FOCUS_WAIT:=30}"
fail() {
    echo "FAIL: $*"
    failshot
    [ -f "$tmp/run.log" ] && tail -20 "$tmp/run.log"
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

# Where VELDRIX_SHOTS names a folder, a picture of the whole screen at the moment of a failure
# ("fail-<script>[-wm].png"), to see which windows were up and where.
failshot() {
    [ -n "${VELDRIX_SHOTS:-}" ] || return 0
    local png
    png="$VELDRIX_SHOTS/fail-$(basename "$0" .sh)${VELDRIX_TEST_WM:+-wm}.png"
    import -window root "$png" 2>/dev/null && echo "screenshot of the failure: $png"
}

# Waits for a window whose name matches the pattern; prints its id.
waitwin() {
    local w=""
    for _ in $(seq 1 "$WAITWIN_TRIES"); do
        w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
        [ -n "$w" ] && { echo "$w"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

# Gives a window (id, as waitwin prints it) the input focus and waits until it has it, as two
# looks in a row tell (a window manager may still be moving the focus after a window closed):
# where a window manager runs it is asked to activate the window, else the window takes the
# focus itself; asked again every 2 s. A key sent before its window has the focus goes to
# another window. Fails after FOCUS_WAIT seconds naming the window's title and the window
# that has the focus instead; $2 says what the focus is wanted for.
focuswin() {
    local win=$1 what=$2 name now seen=0 i
    name="$(xdotool getwindowname "$win" 2>/dev/null)" || fail "window $win is gone before $what"
    name="${name:-(untitled)}"
    for i in $(seq 0 $((FOCUS_WAIT * 10))); do
        now="$(xdotool getwindowfocus 2>/dev/null)"
        if [ "$now" = "$win" ]; then
            seen=$((seen + 1))
            [ "$seen" -ge 2 ] && return 0
        else
            seen=0
            if [ $((i % 20)) -eq 0 ]; then
                if [ -n "${VELDRIX_TEST_WM:-}" ]; then
                    xdotool windowactivate "$win" 2>/dev/null
                else
                    xdotool windowfocus "$win" 2>/dev/null
                fi
            fi
        fi
        [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null &&
            fail "wxVeldrix ended while waiting for window '$name' to have the focus for $what"
        sleep 0.1
    done
    fail "waited $FOCUS_WAIT s for window '$name' ($win) to have the input focus for $what;" \
        "the focus is on window '$(xdotool getwindowname "$now" 2>/dev/null)' (${now:-none})"
}

# Sends keys (xdotool key names) to a window (id) one by one, each once the window has the
# input focus.
keys() {
    local win=$1 k
    shift
    for k in "$@"; do
        focuswin "$win" "the key $k"
        xdotool key --clearmodifiers "$k"
    done
}

# Types text into a window (id) as keystrokes, each once the window has the input focus.
typein() {
    local win=$1 text=$2 i c
    for ((i = 0; i < ${#text}; i++)); do
        c="${text:i:1}"
        focuswin "$win" "typing '$c' of '$text'"
        xdotool type --delay 40 "$c"
    done
}

# No window of the toolkit's assertion dialog is up.
noassert() {
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in
        *ssert*|*"Debug"*|*"wxWidgets"*) fail "an assertion dialog came up: $(xdotool getwindowname "$w")" ;;
        esac
    done
}

# Waits for a shown window of the program (pid) other than the window id given whose title is
# empty (the toolkit's question boxes have none); prints its id.
waitquestion() {
    local w name
    for _ in $(seq 1 "$WAITWIN_TRIES"); do
        for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [ "$w" = "$1" ] && continue
            # A window gone meanwhile has no name to read.
            if name="$(xdotool getwindowname "$w" 2>/dev/null)" && [ -z "$name" ]; then
                echo "$w"
                return 0
            fi
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

# Quits the program from its main window (id given) with Ctrl+Q: No to the save question, the
# default (Yes) to the quit question, each answered once; fails unless the program ends with
# status 0.
quitprogram() {
    local main=$1 rc w name answered=" "
    keys "$main" ctrl+q
    for _ in $(seq 1 120); do
        kill -0 "$pid" 2>/dev/null || break
        for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [ "$w" = "$main" ] && continue
            case "$answered" in *" $w "*) continue ;; esac
            # A window gone meanwhile has no name to read.
            name="$(xdotool getwindowname "$w" 2>/dev/null)" || continue
            case "$name" in
            "Save changes to file:") keys "$w" alt+n; answered="$answered$w " ;;
            "") keys "$w" Return; answered="$answered$w " ;;
            esac
        done
        sleep 0.5
    done
    kill -0 "$pid" 2>/dev/null && fail "wxVeldrix still running 60 s after quitting"
    wait "$pid"
    rc=$?
    pid=""
    [ "$rc" -eq 0 ] || fail "exit status $rc"
}
