#!/usr/bin/env bash
# File > New with every default taken (unit Cartesian axes, P 1: Return in every step up to the
# atom dialog, which is cancelled) greets a new user with no warning: P 1 fits every cell. The
# steps' windows are answered as they come; a window titled "Warning" fails the test.
set -u
. "$(cd "$(dirname "$0")" && pwd)/support/xdo.sh"

cd "$inst" || fail "no install directory $inst"
./wxVeldrix > "$tmp/run.log" 2>&1 &
pid=$!
start="$(waitwin '^VELDRIX Startup Window$')" || fail "no start-up window"
sleep 1
keys "$start" ctrl+n

# Every step of New answered with Return, the atom dialog with Escape; the names met in order.
met=""
answered=" "
for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || fail "wxVeldrix ended during New"
    main="$(xdotool search --onlyvisible --name '^VELDRIX \[Untitled\.vlx\]$' 2>/dev/null | head -1)"
    step=""
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$w" = "$start" ] || [ "$w" = "$main" ] && continue
        case "$answered" in *" $w "*) continue ;; esac
        name="$(xdotool getwindowname "$w" 2>/dev/null)" || continue
        step="$w"
        break
    done
    if [ -n "$step" ]; then
        sleep 0.5   # drawn before it is looked at
        met="$met[$name] "
        case "$name" in
        Warning*) fail "New with every default warned (steps met: $met)" ;;
        "Input Atom Data")
            # Where the warning came after the space group's OK, the next step as the user sees it.
            if [ -n "${VELDRIX_SHOTS:-}" ]; then
                import -window root "$VELDRIX_SHOTS/new-after-ok-e2e${VELDRIX_TEST_WM:+-wm}.png" || echo "screenshot failed"
            fi
            keys "$step" Escape
            answered="$answered$step "
            break ;;
        esac
        keys "$step" Return
        answered="$answered$step "
    fi
    sleep 0.5
done
case "$met" in *"Input Atom Data"*) ;; *) fail "New never reached the atom dialog (steps met: $met)" ;; esac
main="$(waitwin '^VELDRIX \[Untitled\.vlx\]$')" || fail "no main window after New (steps met: $met)"
sleep 1
for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in
    Warning*) fail "a warning is up after New (steps met: $met)" ;;
    esac
done
if [ -n "${VELDRIX_SHOTS:-}" ]; then
    import -window root "$VELDRIX_SHOTS/new-main-e2e${VELDRIX_TEST_WM:+-wm}.png" || echo "screenshot failed"
fi
noassert
quitprogram "$main"
rm -rf "$tmp"
echo "PASS steps: $met"
