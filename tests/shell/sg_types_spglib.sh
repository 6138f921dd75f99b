#!/bin/bash
# The space-group type of table settings moved to random origins and bases, against spglib.
set -e
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/sg_types_spglib.py" "$VXPROBE"
