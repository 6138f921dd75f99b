# vxprobe vlx on the vlx fixtures: good files come back byte for byte after a second round
# trip; damaged files give the reader's message and no output.
set -u
dir="$VELDRIX_SOURCE_DIR/tests/data/vlx"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# fixture | first write equals the fixture (it is already in the writer's form)
while read -r name canonical; do
    [ -z "$name" ] && continue
    "$VXPROBE" vlx "$dir/$name" "$tmp/$name.1" 2> "$tmp/$name.err"
    if [ -s "$tmp/$name.err" ]; then fail "$name: unexpected messages: $(cat "$tmp/$name.err")"; continue; fi
    "$VXPROBE" vlx "$tmp/$name.1" > "$tmp/$name.2" 2> "$tmp/$name.err2"
    cmp -s "$tmp/$name.1" "$tmp/$name.2" || fail "$name: second write differs from the first"
    if [ "$canonical" = yes ]; then
        cmp -s "$dir/$name" "$tmp/$name.1" || fail "$name: first write differs from the fixture"
    fi
done <<'CASES'
full.vlx yes
oldhex.vlx no
CASES

# fixture | message on standard error, @ standing for the file's path | (the last bar keeps
# trailing blanks in view)
while IFS='|' read -r name want _; do
    [ -z "$name" ] && continue
    want="${want//@/$dir/$name}"
    out=$("$VXPROBE" vlx "$dir/$name" 2> "$tmp/err")
    [ -z "$out" ] || fail "$name: wrote output after a failed read"
    grep -qxF "MSG [Message] $want" "$tmp/err" || fail "$name: expected '$want', got: $(cat "$tmp/err")"
done <<'CASES'
truncated.vlx|File read error in @: the file ends at line 31, inside the atom group that starts at line 29|
lowercase.vlx|Not a valid VELDRIX file: @|
overlong_label.vlx|File read error in @, line 29: "ATOM Fe12345 26 2 8 4e 0"|
too_many_ops.vlx|File read error in @, line 207: "XYZL0 x,y,z" - more operator lines than a crystal record holds|
too_many_occupants.vlx|File read error in @, line 40: "ATOM Mn2 25 11 10 2a 1"|
garbage.vlx|Not a valid VELDRIX file: @|
no_such_file.vlx|File open failed: @|
CASES
exit $status
