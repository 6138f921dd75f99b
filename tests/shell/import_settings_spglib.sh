#!/bin/bash
# Operator lines of every table setting under a random basis and origin, imported as CIF
# files: spglib's number and the file's own operations, against spglib and gemmi.
set -e
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/import_settings_spglib.py" "$VXPROBE"
