# Structures given by their symbol alone through the writers that can hold only a symbol and
# back: GSAS keeps every origin choice, ICSD CAN/SND every symbol of gemmi's table, and a record
# symbol outside the table (C 1) is written as it is (export_symbols_check.py).
set -u
/usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/export_symbols_check.py"
