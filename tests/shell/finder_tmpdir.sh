# The symmetry finder's run folder when TMPDIR does not serve: a folder the user cannot make
# files in and a link another user placed in a shared sticky folder give way to /tmp, and where
# no folder serves the message names the one tried. The stand-in finder writes a fixed report.
# The locked folders and the other user's link need root (a private mount namespace, chown):
# without it the script locks by mode only and skips the rest (exit 77).
set -u
src="$VELDRIX_SOURCE_DIR/tests/data"
# Not below /tmp, which one case mounts over.
tmp=$(mktemp -d -p /var/tmp 2>/dev/null || mktemp -d)
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
inst="$tmp/inst"
mkdir -p "$inst" "$tmp/work"
cp "$src/gorvant-standin.sh" "$inst/gorvant"
chmod +x "$inst/gorvant"
cp "$src/structure/mg-cmcm-report.txt" "$inst/standin-report.txt"
# The tool and the structure are run from copies in this folder: one case mounts over /tmp,
# which would hide them where the build or the source tree is below it.
mkdir "$tmp/tool"
cp "$VXPROBE" "$tmp/tool/vxprobe"
cp "$src/structure/mg.vlx" "$tmp/tool/mg.vlx"
VXPROBE="$tmp/tool/vxprobe"
mg="$tmp/tool/mg.vlx"
hcp2ortho="1 0 0 1 2 0 0 0 1"
cd "$tmp/work"
realtmp=$(realpath /tmp)

# Runs the finder step with TMPDIR as given; the run's folder (QEVPWD) is the last in runs.txt.
run() {
    rm -f "$inst/runs.txt"
    TMPDIR="$1" "$VXPROBE" transform "$mg" out.vlx --matrix $hcp2ortho --mode 2 \
        --newsym finder --symtol 0.001 --instdir "$inst" > out.txt 2> err.txt
}
ran_below() {
    [ -s "$inst/runs.txt" ] || { fail "$2: the finder did not run: $(cat err.txt)"; return; }
    read -r pwd1 _ < "$inst/runs.txt"
    case "$pwd1" in "$1"/veldrix-gorvant-*/) ;; *) fail "$2: run folder $pwd1 not below $1" ;; esac
    grep -qx 'RESULT atoms 1 symmetry "Cmcm"' out.txt || fail "$2: result $(grep RESULT out.txt)"
}

mkdir "$tmp/locked"
if [ "$(id -u)" != 0 ]; then
    chmod 555 "$tmp/locked"
    run "$tmp/locked"
    ran_below "$realtmp" "TMPDIR read-only"
    chmod 755 "$tmp/locked"
    [ $status = 0 ] || exit 1
    echo "SKIP: the read-only mounts and another user's link need root"
    exit 77
fi

# A read-only TMPDIR: the run goes to /tmp. With /tmp read-only too, the message names it.
export -f run ran_below fail
export src inst hcp2ortho VXPROBE realtmp tmp mg
unshare --mount --propagation private bash -c '
    status=0
    mount -t tmpfs -o ro,size=64k tmpfs "$tmp/locked" || exit 2
    run "$tmp/locked"
    ran_below "$realtmp" "TMPDIR read-only"
    mount -t tmpfs -o ro,size=64k tmpfs /tmp || exit 2
    run "$tmp/locked"
    grep -qxF "MSG [Message] Output file open failed - be sure directory is not write-protected ($realtmp)" err.txt \
        || fail "no folder serves: $(cat err.txt)"
    exit $status' || fail "read-only folders (status $?)"

# TMPDIR through a link that another user placed in a shared folder, to their own folder: the
# run does not go there; through the folder owner's own link it does.
mkdir -m 1777 "$tmp/shared"
mkdir "$tmp/theirs"
chown 65534:65534 "$tmp/theirs"
ln -s "$tmp/theirs" "$tmp/shared/tmpdir"
chown -h 65534:65534 "$tmp/shared/tmpdir"
run "$tmp/shared/tmpdir"
ran_below "$realtmp" "another user's link"
[ -z "$(ls -A "$tmp/theirs")" ] || fail "the run went into the other user's folder"
ln -s "$tmp/theirs" "$tmp/shared/mine"
run "$tmp/shared/mine"
ran_below "$tmp/theirs" "the user's own link"
exit $status
