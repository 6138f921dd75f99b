#!/bin/bash
# Every setting of the space-group table against spglib's database (see sg_oracle.py).
set -e
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/sg_oracle.py" "$VXPROBE"
