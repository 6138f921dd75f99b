# Shared by the end-to-end scripts of tests/gui: sourced after "set -u". Sets src, inst, a
# scratch folder tmp (also HOME, so no settings of the user are read), pid (the program's
# process, set by the script), and the xdotool helpers below. WAITWIN_TRIES (half seconds)
# sets how long waitwin waits; 60 (30 s) unless set before sourcing.
here="$(cd "$(dirname "$0")" && pwd)"
src="${VELDRIX_SOURCE_DIR:-$here/../..}"
inst="${VELDRIX_INSTDIR:?VELDRIX_INSTDIR not set}"
tmp="$(mktemp -d)"
export HOME="$tmp"
pid=""
: "${WAITWIN_TRIES:=60}"
fail() {
    echo "FAIL: $*"
    [ -f "$tmp/run.log" ] && tail -20 "$tmp/run.log"
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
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

# Sends keys to a window: it gets the input focus first (there may be no window manager).
keys() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.3
    shift
    xdotool key --clearmodifiers "$@"
}

# Types text into a window as keystrokes.
typein() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.3
    xdotool type --delay 40 "$2"
}

# No window of the toolkit's assertion dialog is up.
noassert() {
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in
        *ssert*|*"Debug"*|*"wxWidgets"*) fail "an assertion dialog came up: $(xdotool getwindowname "$w")" ;;
        esac
    done
}

# Quits the program from its main window (id given) with Ctrl+Q: No to the save question, the
# default (Yes) to the quit question; fails unless the program ends with status 0.
quitprogram() {
    local main=$1 rc
    keys "$main" ctrl+q
    for _ in $(seq 1 60); do
        kill -0 "$pid" 2>/dev/null || break
        for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
            [ "$w" = "$main" ] && continue
            case "$(xdotool getwindowname "$w" 2>/dev/null)" in
            "Save changes to file:") keys "$w" alt+n ;;
            "") keys "$w" Return ;;
            esac
        done
        sleep 0.5
    done
    kill -0 "$pid" 2>/dev/null && fail "wxVeldrix still running after quitting"
    wait "$pid"
    rc=$?
    pid=""
    [ "$rc" -eq 0 ] || fail "exit status $rc"
}
