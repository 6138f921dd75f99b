# The listings the program writes under fixed names (Bonds1.vlt and Powder1.vlt in the install
# folder, the transformation listing beside the document) go through the write rule that Save
# uses: a link another user placed at the name in a shared sticky folder is not followed (the
# message names it, the file it points to keeps its text), a link of the user's own is, and an
# old listing is replaced whole. Planting another user's link needs root (exit 77 without).
set -u
[ "$(id -u)" = 0 ] || { echo "SKIP: another user's link needs root"; exit 77; }
src="$VELDRIX_SOURCE_DIR/tests/data"
tmp=$(mktemp -d)
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
shared="$tmp/shared"
mkdir -m 1777 "$shared"
cp "$src/structure/nacl.vlx" "$tmp/nacl.vlx"
cp "$VELDRIX_INSTDIR/SCATFAC.DAT" "$shared/" || { echo "FAIL: no SCATFAC.DAT in the install directory"; exit 1; }

# Runs the writer of listing $1 with the install folder and the document in the shared folder.
run() {
    case "$1" in
        Bonds1.vlt) "$VXPROBE" bonds "$tmp/nacl.vlx" --instdir "$shared" ;;
        Powder1.vlt) "$VXPROBE" powder "$tmp/nacl.vlx" --instdir "$shared" --listing - ;;
        doc.vlt) "$VXPROBE" transform "$tmp/nacl.vlx" "$shared/doc.vlx" --matrix 1 0 0 0 1 0 0 0 1 --mode 2 --instdir "$shared" ;;
    esac > "$tmp/out" 2> "$tmp/err"
}

for name in Bonds1.vlt Powder1.vlt doc.vlt; do
    rm -f "$shared/$name" "$shared/doc.vlx"
    printf 'my own file\n' > "$tmp/victim"
    ln -s "$tmp/victim" "$shared/$name"
    chown -h 65534:65534 "$shared/$name"
    run "$name"
    [ "$(cat "$tmp/victim")" = "my own file" ] || fail "$name: written through another user's link"
    grep -qF "MSG [Message] Not written: $(realpath "$shared")/$name is a link that another user placed in a shared folder" "$tmp/err" \
        || fail "$name: no refusal naming the link: $(cat "$tmp/err")"
    [ -L "$shared/$name" ] || fail "$name: the link was replaced"

    # The user's own link is followed; the listing lands in the file it points to.
    rm -f "$shared/$name" "$shared/doc.vlx"
    ln -s "$tmp/victim" "$shared/$name"
    run "$name"
    [ "$(head -c 11 "$tmp/victim")" != "my own file" ] || fail "$name: not written through the user's own link: $(cat "$tmp/err")"
    [ -L "$shared/$name" ] || fail "$name: the user's own link was replaced"

    # Another user's file at the name is not written over.
    rm -f "$shared/$name" "$shared/doc.vlx"
    printf 'theirs\n' > "$shared/$name"
    chown 65534:65534 "$shared/$name"
    run "$name"
    [ "$(cat "$shared/$name")" = "theirs" ] || fail "$name: another user's file written over"
    grep -qF "belongs to another user in a shared folder" "$tmp/err" || fail "$name: no refusal of their file: $(cat "$tmp/err")"
    rm -f "$shared/$name"
done
exit $status
