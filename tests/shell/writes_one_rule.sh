# Every file the program writes goes through the one write rule: no other way of opening a
# file for writing in the sources, except the few allowed with their reasons (see the check).
set -u
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/writes_one_rule_check.py" "$VELDRIX_SOURCE_DIR"
