#!/bin/bash
# gorvant against spglib on one generated structure of each of the 230 space groups.
set -u
tables="$VELDRIX_INSTDIR/"
if [ ! -f "${tables}data_space.bin" ] || [ ! -f "${tables}data_wyckoff.bin" ]; then
    echo "FAIL: the table files are not installed in $tables"
    exit 1
fi
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/gorvant_spglib_check.py" "$VELDRIX_INSTDIR/gorvant" "$tables"
