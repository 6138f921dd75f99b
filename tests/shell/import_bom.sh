# A UTF-8 byte-order mark before the first line (as Windows editors save) changes nothing:
# each fixture with a mark in front imports to the same structure as without, through the
# stream readers, the record-unit readers and the data-set choice of a file of several entries.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
# format  fixture  answers and choices
while read -r fmt fix args; do
    name=$(basename "$fix")
    # shellcheck disable=SC2086
    "$VXPROBE" import "$fmt" "$data/$fix" $args >"$tmp/plain.vlx" 2>"$tmp/plain.err"
    { printf '\357\273\277'; cat "$data/$fix"; } >"$tmp/$name"
    # shellcheck disable=SC2086
    "$VXPROBE" import "$fmt" "$tmp/$name" $args >"$tmp/bom.vlx" 2>"$tmp/bom.err"
    grep -qx "RESULT 1" "$tmp/plain.err" || { echo "FAIL: $fix does not import without a mark"; status=1; continue; }
    if ! diff <(grep -v "^MSG\|^ASK" "$tmp/plain.err") <(grep -v "^MSG\|^ASK" "$tmp/bom.err") >/dev/null ||
        ! diff "$tmp/plain.vlx" "$tmp/bom.vlx" >"$tmp/diff"; then
        echo "FAIL: $fix with a byte-order mark imports otherwise"; head -20 "$tmp/diff"; cat "$tmp/bom.err"; status=1
    fi
done <<'CASES'
3   nacl_symbol.cif
3   rutile_aniso.cif
2   shelx/p21c.ins
6   icsd/retrieve2.ret    --choose 2
6   icsd/retrieve2.ret    --choose 1
8   icsd/original.ret     --choose 1
7   icsd/cansnd.cry       --choose 2
4   dbws/old_9002.dbw
12  gsas/moment_late.exp
14  fullprof/rutile.pcr
21  wien/rutile.struct
CASES
exit $status
