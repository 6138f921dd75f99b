#!/bin/bash
# Hall symbols with a change of basis against gemmi (see sg_hall_basis_gemmi.py).
set -e
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/sg_hall_basis_gemmi.py" "$VXPROBE"
