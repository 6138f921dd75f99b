# The CIF and SHELX files that the export trip tests write (every trip structure, a typed-in
# structure and every awkward record pinned to write) read by gemmi and shelxfile: the same cell, and the same
# positions, elements and occupancies in the unit cell filled with gemmi's operations, the
# SHELX occupancies unscaled by gemmi's count of the group and of each site's images.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 -c "import gemmi, shelxfile" 2>/dev/null; then
    echo "FAIL: python3-gemmi or python3-shelxfile is not installed"
    exit 1
fi
trip="$(dirname "$VXPROBE")/test_export_readback_trips"
if ! VELDRIX_TRIP_KEEP="$tmp" "$trip" --gtest_filter='ExportTrip.EveryWriterKeepsTheCellContents:ExportTrip.AwkwardRecordsReadBackOrAreRefused:ExportTrip.TypedInStructureGoesThroughEveryWriter:ExportTrip.SettingsNoSymbolNamesKeepEveryPosition' >"$tmp/trip.log" 2>&1; then
    echo "FAIL: the trip tests failed"; tail -40 "$tmp/trip.log"; exit 1
fi
/usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/export_trip_check.py" "$tmp" "$VELDRIX_SOURCE_DIR"
