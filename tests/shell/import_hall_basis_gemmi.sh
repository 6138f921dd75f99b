#!/bin/bash
# Hall symbols with a change of basis imported from CIFs against gemmi (see import_hall_basis_gemmi.py).
set -e
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/import_hall_basis_gemmi.py" "$VXPROBE"
