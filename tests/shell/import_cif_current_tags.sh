#!/bin/bash
# The group under the current CIF names, "." coordinates and lines of another lattice than the
# symbol's, against gemmi and cctbx (see import_cif_current_tags.py).
set -e
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/import_cif_current_tags.py" "$VXPROBE" \
    "$VELDRIX_SOURCE_DIR/tests/data/import"
