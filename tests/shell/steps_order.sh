# The steps of the acceptance corpus in one process in order and in reverse order give the same
# messages, output and files: nothing one structure or export leaves behind reaches the next
# (steps_order_check.py).
set -u
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/needgemmi.sh"
/usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/steps_order_check.py"
