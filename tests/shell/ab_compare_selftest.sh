# The A/B comparison's verdict on planted results: a difference that no expectation names makes
# it exit 1, a named one does not; findings of the checks against the input and of the user's
# files; the expectation files of bench/ab_expected read.
set -u
exec /usr/bin/python3 "$VELDRIX_SOURCE_DIR/bench/ab_compare_test.py"
