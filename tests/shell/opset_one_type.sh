# Operator lines are parsed, closed into groups and expanded by centring and inversion only in
# the one operation-set type: the sources are scanned for any other place (see the check for
# what it looks for and the engine's own units it leaves).
set -u
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/opset_one_type_check.py" "$VELDRIX_SOURCE_DIR"
