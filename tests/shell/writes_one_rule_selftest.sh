# The source scan for the one write rule over planted snippets: each way of writing a file,
# planted in a scratch copy of a source file, is found; reads and the allowed places are not.
set -u
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/writes_one_rule_selftest.py" "$VELDRIX_SOURCE_DIR"
