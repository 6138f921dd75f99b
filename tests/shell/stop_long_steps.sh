# Long steps stopped at several moments (vxprobe --stop-at, as Cancel in the progress dialog
# stops them): the full-cell transformation, the finder's run, the powder pattern, the bond
# listing and an import each leave the structure as it was when the step began (the digest of
# --state) and every file as it was before (the listings of an earlier run, the transformed
# structure written then, the install folder), and say so. A run to its end changes them, so
# the comparison is not empty; a run that is not stopped prints what it printed before.
set -u
src="$VELDRIX_SOURCE_DIR/tests/data"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/scratch.sh"
inst="$tmp/inst"
mkdir -p "$inst" "$tmp/work"
cp "$VELDRIX_INSTDIR/SCATFAC.DAT" "$inst/"
export TMPDIR="$tmp/tmpdir"
mkdir -p "$TMPDIR"
cd "$tmp/work"
stopped='MSG [Message] %s stopped - the structure, its listings and files are as they were before'

# A P1 cell of 1000 sites (rock salt, 5 x 5 x 5), the structure the long steps work on.
"$VXPROBE" transform "$src/structure/nacl.vlx" big.vlx --matrix 5 0 0 0 5 0 0 0 5 --mode 2 > /dev/null 2> err.txt \
    || fail "making the large cell: $(cat err.txt)"
[ "$(grep -c '^ATOM' big.vlx)" -ge 1000 ] || fail "the large cell has $(grep -c '^ATOM' big.vlx) atoms"

# A generated CIF of 2000 sites in P 1.
awk 'BEGIN {
    print "data_many"; print "_cell_length_a 40"; print "_cell_length_b 40"; print "_cell_length_c 40"
    print "_cell_angle_alpha 90"; print "_cell_angle_beta 90"; print "_cell_angle_gamma 90"
    print "_symmetry_space_group_name_H-M \x27P 1\x27"
    print "loop_"; print "_atom_site_label"; print "_atom_site_type_symbol"
    print "_atom_site_fract_x"; print "_atom_site_fract_y"; print "_atom_site_fract_z"
    for (i = 0; i < 2000; ++i) printf "C%d C %.5f %.5f %.5f\n", i + 1, (i % 15) / 15.0, (int(i / 15) % 15) / 15.0, int(i / 225) / 15.0
}' > many.cif

# The files a stopped step must leave: the work folder and the install folder, as they are.
snapshot() { rm -rf "$tmp/before"; mkdir -p "$tmp/before"; cp -a "$tmp/work" "$inst" "$tmp/before/"; }
unchanged() {
    diff -r "$tmp/before/work" "$tmp/work" > /dev/null && diff -r "$tmp/before/inst" "$inst" > /dev/null
}

# stops NAME CAPTION COMMAND...: counts the steps of a whole run (--progress), then stops it at the
# first, a middle and the last but one step and compares (the structure factors are told by the
# piece this thread computes, which may hold one reflection more or less from run to run).
stops() {
    local name=$1 caption=$2
    shift 2
    snapshot
    "$VXPROBE" "$@" --progress > /dev/null 2> "$tmp/progress.txt"
    local steps
    steps=$(grep -c '^PROGRESS [0-9]' "$tmp/progress.txt")
    [ "$steps" -ge 3 ] || { fail "$name: $steps steps"; return; }
    # An import writes no file: the structure it leaves is the comparison.
    [ "$name" != import ] && unchanged && fail "$name: a whole run leaves every file as it was: nothing to compare"
    cp -a "$tmp/before/work/." "$tmp/work/"
    rm -rf "$inst" && cp -a "$tmp/before/inst" "$inst"
    for k in 1 $((steps / 2)) $((steps - 1)); do
        "$VXPROBE" "$@" --stop-at "$k" --state > "$tmp/out.txt" 2> "$tmp/err.txt"
        grep -q "^STOP $k \[" "$tmp/err.txt" || { fail "$name: not stopped at step $k: $(cat "$tmp/err.txt")"; continue; }
        # shellcheck disable=SC2059
        grep -qxF "$(printf "$stopped" "$caption")" "$tmp/err.txt" || fail "$name at $k: not said: $(grep MSG "$tmp/err.txt")"
        local b e
        b=$(sed -n 's/^STATE begin //p' "$tmp/err.txt" | head -1)
        e=$(sed -n 's/^STATE end //p' "$tmp/err.txt")
        [ -n "$b" ] && [ "$b" = "$e" ] || fail "$name at $k: the structure changed ($b, $e)"
        unchanged || fail "$name at $k: files changed: $(diff -r "$tmp/before" "$tmp" 2>&1 | head -5)"
    done
    echo "$name: $steps steps, stopped at 1, $((steps / 2)), $((steps - 1))"
}

# The full-cell transformation: the listing and the structure of an earlier run stay.
"$VXPROBE" transform big.vlx out.vlx --matrix 1 0 0 0 1 0 0 0 1 --mode 2 > /dev/null 2>&1
[ -s out.vlt ] && [ -s out.vlx ] || fail "the first transformation wrote nothing"
stops transform Transform transform big.vlx out.vlx --matrix 2 0 0 0 1 0 0 0 1 --mode 2

# The bond listing: the one of an earlier run stays.
"$VXPROBE" bonds big.vlx --d1 2.0 --instdir "$inst" > /dev/null 2>&1
[ -s "$inst/Bonds1.vlt" ] || fail "the first bond listing wrote nothing"
stops bonds "Bond lengths" bonds big.vlx --d1 4.5 --angles --instdir "$inst"

# The powder pattern: the listing of an earlier run stays.
"$VXPROBE" powder big.vlx --instdir "$inst" --tthmax 40 --listing "$tmp/first.txt" > /dev/null 2>&1
[ -s "$inst/Powder1.vlt" ] || fail "the first powder listing wrote nothing"
rm -f "$tmp/first.txt"
stops powder "Powder pattern" powder big.vlx --instdir "$inst" --tthmax 90 --listing "$inst/copy.txt"

# An import: nothing is left of it.
stops import Import import cif many.cif

# The finder: a stand-in that takes its time; stopped while it runs, it is ended (it never
# writes its mark), its run folder goes, and the transformation's files stay.
cp "$src/structure/mg-cmcm-report.txt" "$inst/standin-report.txt"
cat > "$inst/gorvant" <<EOF
#!/bin/sh
sleep 3
touch "$inst/finished"
exec sh "$src/gorvant-standin.sh"
EOF
chmod +x "$inst/gorvant"
snapshot
finder="transform $src/structure/mg.vlx out.vlx --matrix 1 0 0 1 2 0 0 0 1 --mode 2 --newsym finder --symtol 0.001 --instdir $inst"
# shellcheck disable=SC2086
"$VXPROBE" $finder --stop-at 1000000 --progress > /dev/null 2> "$tmp/progress.txt"
first=$(grep '^PROGRESS [0-9]* \[Finding the symmetry' "$tmp/progress.txt" | head -1 | awk '{print $2}')
[ -f "$inst/finished" ] || fail "the finder's whole run left no mark"
rm -rf "$inst" && cp -a "$tmp/before/inst" "$inst"
cp -a "$tmp/before/work/." "$tmp/work/"
if [ -z "$first" ]; then
    fail "the finder's wait reports no step"
else
    for k in "$first" $((first + 20)); do
        # shellcheck disable=SC2086
        "$VXPROBE" $finder --stop-at "$k" --state > "$tmp/out.txt" 2> "$tmp/err.txt"
        grep -q "^STOP $k \[Finding the symmetry" "$tmp/err.txt" || fail "finder: not stopped at $k: $(cat "$tmp/err.txt")"
        # shellcheck disable=SC2059
        grep -qxF "$(printf "$stopped" Transform)" "$tmp/err.txt" || fail "finder at $k: not said"
        b=$(sed -n 's/^STATE begin //p' "$tmp/err.txt" | head -1)
        e=$(sed -n 's/^STATE end //p' "$tmp/err.txt")
        [ -n "$b" ] && [ "$b" = "$e" ] || fail "finder at $k: the structure changed ($b, $e)"
        sleep 4
        [ -f "$inst/finished" ] && fail "finder at $k: the finder ran on after the stop"
        unchanged || fail "finder at $k: files changed: $(diff -r "$tmp/before" "$tmp" 2>&1 | head -5)"
        [ -n "$(ls -A "$TMPDIR")" ] && fail "finder at $k: run folder left: $(ls "$TMPDIR")"
    done
    echo "finder: stopped at $first and $((first + 20)) while it ran"
fi

# Not stopped, a step prints what it printed before: no progress line, no state line.
"$VXPROBE" bonds big.vlx --d1 3.0 --instdir "$inst" > out.txt 2> err.txt
[ -s err.txt ] && fail "a run not stopped printed: $(head -3 err.txt)"
exit $status
