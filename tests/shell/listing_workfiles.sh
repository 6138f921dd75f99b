# The files the program and gorvant write beside a user's own files leave those files as they
# were: a file under a listing's name with ".tmp" (the name earlier builds gave their working
# files) or with ".tmp-" and six letters or digits (the form a working file's name takes) is the
# user's, and no write removes it. The transformation listing beside the document (quartz.vlx to
# out.vlx, listing out.vlt), the bond and powder listings in the install folder, the document
# saved, an export and gorvant's log; each written twice (a new file, then over the old one).
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
doc="$tmp/doc"
inst="$tmp/inst"
mkdir -p "$doc" "$inst"
cp "$VELDRIX_SOURCE_DIR/data/Samples/Quartz.vlx" "$doc/quartz.vlx"
cp "$VELDRIX_INSTDIR/SCATFAC.DAT" "$inst/" || { echo "FAIL: no SCATFAC.DAT in the install directory"; exit 1; }

# Plants the user's files beside $1: each holds its own name.
plant() {
    for s in .tmp .tmp-abc123 .tmp-zzzzzz .new-abc123; do
        printf 'notes of %s\n' "$1$s" > "$1$s"
    done
}
# Says which of them are gone or changed.
check() {
    for s in .tmp .tmp-abc123 .tmp-zzzzzz .new-abc123; do
        [ "$(cat "$1$s" 2> /dev/null)" = "notes of $1$s" ] || fail "$2: the user's $(basename "$1$s") removed or changed"
    done
}

# run NAME: writes the file NAME names, as the program does.
run() {
    case "$1" in
        out.vlt) "$VXPROBE" transform "$doc/quartz.vlx" "$doc/out.vlx" --matrix 1 0 0 0 1 0 0 0 1 --mode 2 --instdir "$inst" ;;
        Bonds1.vlt) "$VXPROBE" bonds "$doc/quartz.vlx" --instdir "$inst" ;;
        Powder1.vlt) "$VXPROBE" powder "$doc/quartz.vlx" --instdir "$inst" --listing - ;;
        saved.vlx) "$VXPROBE" vlx "$doc/quartz.vlx" "$doc/saved.vlx" ;;
        out.cif) "$VXPROBE" export cif "$doc/quartz.vlx" "$doc/out.cif" ;;
    esac > "$tmp/out" 2> "$tmp/err"
}

for name in out.vlt Bonds1.vlt Powder1.vlt saved.vlx out.cif; do
    case "$name" in
        Bonds1.vlt | Powder1.vlt) file="$inst/$name" ;;
        *) file="$doc/$name" ;;
    esac
    plant "$file"
    for round in new over; do
        run "$name"
        [ -s "$file" ] || fail "$name ($round): not written: $(cat "$tmp/err")"
        check "$file" "$name ($round)"
    done
done

# gorvant's log in the folder of its run.
tables="$VELDRIX_INSTDIR/"
log="$tmp/run/gorvant.log"
mkdir -p "$tmp/run"
plant "$log"
for round in new over; do
    printf 'Test deck\n0.001\n2\n4.0 4.0 4.0 90 90 90\n2\nF\n2\n1 2\n0 0 0\n0.5 0.5 0.5\n' |
        (cd "$tmp/run" && env QEVDATA="$tables" QEVPWD="$tmp/run/" "$VELDRIX_INSTDIR/gorvant" > stdout 2> stderr)
    grep -q "Space Group" "$log" || fail "gorvant.log ($round): no log written"
    check "$log" "gorvant.log ($round)"
done
exit $status
