#!/usr/bin/env bash
# cmake --install lays the install folder out whole under DESTDIR/PREFIX/lib/veldrix, with links
# in PREFIX/bin, the launcher, the file type, the icons and the manual pages under PREFIX/share;
# a VAZURU already there is kept (and left out of the manifest). The installed gorvant runs
# through its link on the README's deck, and the installed wxVeldrix starts through its link
# from elsewhere, takes the folder behind the link as its own and shows its start-up window.
set -u
here="$(cd "$(dirname "$0")/../gui" && pwd)"   # xclose.py
inst="${VELDRIX_INSTDIR:?VELDRIX_INSTDIR not set}"
build="$(dirname "$inst")"
tmp="$(mktemp -d)"
export HOME="$tmp/home"
mkdir -p "$HOME"
pid=""
fail() {
    echo "FAIL: $*"
    for f in "$tmp"/*.log; do [ -s "$f" ] && { echo "== $f"; tail -30 "$f"; }; done
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

stage="$tmp/stage"
lib="$stage/usr/lib/veldrix"
DESTDIR="$stage" cmake --install "$build" --prefix /usr > "$tmp/install1.log" 2>&1 || fail "cmake --install failed"
for f in wxVeldrix gorvant helpview HALL.DAT SCATFAC.DAT DEFAULT.PNG VAZURU PPLOT data_space.bin \
         data_wyckoff.bin Samples/NaCl.cif Samples/Quartz.vlx; do
    [ -e "$lib/$f" ] || fail "not installed: $lib/$f"
done
[ -d "$lib/html" ] && [ "$(ls "$lib/html" | wc -l)" -gt 10 ] || fail "help book not installed"
for p in wxVeldrix gorvant; do
    [ "$(readlink "$stage/usr/bin/$p")" = "../lib/veldrix/$p" ] || fail "link $stage/usr/bin/$p: $(readlink "$stage/usr/bin/$p")"
done
for f in share/applications/veldrix.desktop share/mime/packages/veldrix.xml \
         share/man/man1/wxVeldrix.1 share/man/man1/gorvant.1 share/icons/hicolor/48x48/apps/veldrix.png; do
    [ -s "$stage/usr/$f" ] || fail "not installed: $f"
done
manifest="$build/install_manifest.txt"
# The manifest names the files under the prefix, without DESTDIR.
grep -qx "/usr/lib/veldrix/HALL.DAT" "$manifest" || fail "manifest does not list the data files"
grep -qx "/usr/bin/wxVeldrix" "$manifest" || fail "manifest does not list the links"
grep -qx "/usr/share/applications/veldrix.desktop" "$manifest" || fail "manifest does not list the launcher"

# The user's VAZURU survives a second install, and removing the listed files keeps it.
# (the program reads the archive at start, so the user's one is the shipped one with a line more)
echo >> "$lib/VAZURU"
kept="$(md5sum < "$lib/VAZURU")"
DESTDIR="$stage" cmake --install "$build" --prefix /usr > "$tmp/install2.log" 2>&1 || fail "second install failed"
[ "$(md5sum < "$lib/VAZURU")" = "$kept" ] || fail "VAZURU replaced by the install"
grep -q "/VAZURU$" "$manifest" && fail "VAZURU listed in the manifest"

# The launcher and the file type.
desk="$stage/usr/share/applications/veldrix.desktop"
desktop-file-validate "$desk" > "$tmp/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$tmp/validate.log")"
grep -q 'error' "$tmp/validate.log" && fail "desktop entry: $(cat "$tmp/validate.log")"
grep -qx 'Exec=/usr/bin/wxVeldrix %f' "$desk" || fail "Exec line: $(grep '^Exec' "$desk")"
grep -q '^MimeType=application/x-veldrix;chemical/x-cif;' "$desk" || fail "MimeType line"
# The user's own MIME database (under XDG_DATA_HOME), as an install to ~/.local makes it.
mime="$HOME/.local/share/mime"
mkdir -p "$mime/packages"
cp "$stage/usr/share/mime/packages/veldrix.xml" "$mime/packages/"
update-mime-database "$mime" > "$tmp/mime.log" 2>&1 || fail "update-mime-database"
[ -s "$tmp/mime.log" ] && fail "update-mime-database warned"
grep -q 'application/x-veldrix:\*\.vlx' "$mime/globs2" || fail "no glob for *.vlx"
grep -q 'application/x-veldrix' "$mime/magic" || fail "no magic for the vlx file"
for n in 16 22 24 32 48 64 128 256; do
    size="$(identify -format '%wx%h' "$stage/usr/share/icons/hicolor/${n}x${n}/apps/veldrix.png")"
    [ "$size" = "${n}x${n}" ] || fail "icon ${n}x${n} is $size"
done

# The manual pages render without a warning.
for m in wxVeldrix gorvant; do
    groff -wall -man -Tutf8 -z "$stage/usr/share/man/man1/$m.1" > "$tmp/groff-$m.log" 2>&1
    [ -s "$tmp/groff-$m.log" ] && fail "groff warned on $m.1"
    man -l "$stage/usr/share/man/man1/$m.1" 2>&1 | grep -q "^NAME" || fail "man -l $m.1"
done

# gorvant through its link, on the README's deck.
mkdir -p "$tmp/run"
cd "$tmp/run" || fail "no run folder"
printf 'rock salt\n0.01\n2\n5.64 5.64 5.64 90 90 90\n2\nF\n2\n1 2\n0 0 0\n0.5 0.5 0.5\n' \
    | QEVDATA="$lib/" "$stage/usr/bin/gorvant" > "$tmp/gorvant.log" 2>&1
grep -q "Space Group 225  Fm-3m" "$tmp/gorvant.log" || fail "installed gorvant did not find Fm-3m"

# Starts the installed program with the given command line and waits for a window whose name
# matches $2; with $1 "close", closes it as a window manager's close button does and waits for a
# clean exit, else ends the program.
run_until_window() {
    local how=$1 name=$2
    shift 2
    "$@" > "$tmp/out.log" 2> "$tmp/err.log" &
    pid=$!
    win=""
    # Under the sanitizers, on a loaded machine, the toolkit takes a while to come up.
    for _ in $(seq 1 240); do
        win="$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1)"
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || fail "installed wxVeldrix ended before showing '$name'"
        sleep 0.5
    done
    [ -n "$win" ] || fail "installed wxVeldrix showed no window '$name' within 120 s"
    [ "$(readlink "/proc/$pid/cwd")" = "$(cd "$lib" && pwd -P)" ] || fail "runs in $(readlink "/proc/$pid/cwd"), not $lib"
    if [ "$how" != close ]; then
        kill "$pid"
        wait "$pid"
        pid=""
        return
    fi
    /usr/bin/python3 "$here/xclose.py" "$win" || fail "close request not sent"
    for _ in $(seq 1 60); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    kill -0 "$pid" 2>/dev/null && fail "installed wxVeldrix still running after the close request"
    wait "$pid" || fail "installed wxVeldrix ended with status $?"
    pid=""
}

# wxVeldrix through its link, started from elsewhere: it runs in the folder behind the link.
run_until_window close '^VELDRIX Startup Window$' "$stage/usr/bin/wxVeldrix"
# The launcher's command on a vlx file (the staged prefix in place of /usr) opens it.
exec_line="$(sed -n 's/^Exec=//p' "$desk")"
read -r -a argv <<< "${exec_line//\/usr\//$stage/usr/}"
[ "${argv[1]}" = "%f" ] || fail "Exec takes no file: $exec_line"
argv[1]="$lib/Samples/Quartz.vlx"
run_until_window end '^VELDRIX \[Quartz\.vlx\]' "${argv[@]}"
cd / && rm -rf "$tmp"
echo "PASS"
