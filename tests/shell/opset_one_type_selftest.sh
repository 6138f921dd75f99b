# The source scan for the one operation-set type over planted snippets: each private copy of its
# work (a centring table, a pairwise closure loop, an operator-line parser, one in a header, one
# after a string holding "//"), planted in a scratch copy of a source file, is found; comments,
# strings, calls of the type and the allowed places are not.
set -u
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/opset_one_type_selftest.py" "$VELDRIX_SOURCE_DIR"
