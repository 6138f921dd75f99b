# The build lays out the install directory without replacing the settings archive the user
# saved there: a VAZURU written into the install directory survives a build of the data target,
# while the files the program only reads are refreshed from data/ (checked on a scratch
# directory laid out by the same script, so that no running test sees a changed file).
#
# The case on this test's own build tree appends a line past the archive's 33 lines, which the
# program does not read, so GUI tests that start beside it read the same settings; the file is
# put back as it was whatever happens.
set -u
status=0
fail() { echo "FAIL: $*"; status=1; }
src="$VELDRIX_SOURCE_DIR"
inst="$VELDRIX_INSTDIR"
build="$(dirname "$inst")"
[ -f "$build/CMakeCache.txt" ] || { echo "no build tree at $build"; exit 1; }
tmp=$(mktemp -d)
saved="$tmp/VAZURU.saved"
cp -p "$inst/VAZURU" "$saved" || { echo "no VAZURU in $inst"; exit 1; }
trap 'cp -p "$saved" "$inst/VAZURU"; rm -rf "$tmp"' EXIT

# The user's archive on the test's own tree.
mark="saved by the user $$ $(date +%s%N)"
echo "$mark" >> "$inst/VAZURU"
cp -p "$inst/VAZURU" "$tmp/VAZURU.user"
cmake --build "$build" --target veldrix_data > "$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "the data target did not build"; }
cmp -s "$inst/VAZURU" "$tmp/VAZURU.user" ||
    fail "cmake --build --target veldrix_data replaced the user's VAZURU (last line now '$(tail -1 "$inst/VAZURU")')"
cp -p "$saved" "$inst/VAZURU"

# A scratch install directory laid out by the same script: a fresh one gets every file, a
# second run keeps the user's VAZURU (and a link there) and refreshes a read-only file.
layout() { cmake -DDATA="$src/data" -DINSTDIR="$1" -P "$src/cmake/layout_instdir.cmake" > "$tmp/layout.log" 2>&1 || { cat "$tmp/layout.log"; fail "layout of $1 failed"; }; }
fresh="$tmp/fresh"
layout "$fresh"
for f in VAZURU PPLOT HALL.DAT SCATFAC.DAT DEFAULT.PNG data_space.bin data_wyckoff.bin; do
    cmp -s "$src/data/$f" "$fresh/$f" || fail "a fresh install directory lacks $f as data/ has it"
done
diff -r "$src/data" "$fresh" > /dev/null || fail "a fresh install directory differs from data/"
echo "$mark" >> "$fresh/VAZURU"
echo "damaged" >> "$fresh/PPLOT"
layout "$fresh"
[ "$(tail -1 "$fresh/VAZURU")" = "$mark" ] || fail "a second layout replaced the user's VAZURU"
cmp -s "$src/data/PPLOT" "$fresh/PPLOT" || fail "a second layout left a changed PPLOT, which the program only reads"
linked="$tmp/linked"
mkdir -p "$linked"
ln -s "$tmp/elsewhere/VAZURU" "$linked/VAZURU"
layout "$linked"
[ -L "$linked/VAZURU" ] && [ ! -e "$tmp/elsewhere" ] || fail "the layout wrote through or over the user's link VAZURU"

[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
