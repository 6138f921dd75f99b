#!/bin/bash
# File > New through vxprobe with a space-group symbol the engine refuses: the refusal is shown
# once and the run ends there (status 0, an END line naming the dialog shown again, no structure
# written). The scripted dialogs never offer a refused answer again, so the run cannot loop.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# newrun NAME GROUP: messages in $tmp/NAME.err, the status in $rc. Bounded in time and in
# output: a dialog that offers its answer again fills standard error within seconds.
newrun() {
    rm -f "$tmp/$1.vlx"
    timeout 120 "$VXPROBE" new "$tmp/$1.vlx" --system triclinic --cell 5 6 7 80 85 95 --sg "$2" \
        --atom Si1 14 0.1 0.2 0.3 2>&1 >/dev/null | head -c 200000 >"$tmp/$1.err"
    rc=${PIPESTATUS[0]}
}

for group in "Q 9 9" "P 7" "X 1 2 3"; do
    name=$(echo "$group" | tr -d ' ')
    newrun "$name" "$group"
    refusals=$(grep -c '^MSG \[.*\] Space-group symbol not found' "$tmp/$name.err")
    if [ "$rc" != 0 ] || [ "$refusals" != 1 ] || ! grep -qx 'END \[symmetry option\] .*' "$tmp/$name.err" ||
        [ -e "$tmp/$name.vlx" ]; then
        echo "FAIL $group: status $rc, $refusals refusals, $(wc -c <"$tmp/$name.err") bytes of messages:"
        head -n 5 "$tmp/$name.err"
        [ -e "$tmp/$name.vlx" ] && echo "(a structure was written)"
        status=1
    fi
done

# A symbol the engine takes: the dialogs answer once each, the structure is written, no END.
newrun taken "P -1"
if [ "$rc" != 0 ] || grep -q '^END ' "$tmp/taken.err" || ! grep -q '^SSTR0 ' "$tmp/taken.vlx" 2>/dev/null; then
    echo "FAIL P -1: status $rc"; cat "$tmp/taken.err"; status=1
fi

exit $status
