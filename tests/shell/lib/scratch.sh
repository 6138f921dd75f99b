# A shell test's scratch folder $tmp, removed when the test ends, and its result: $status is 0
# until fail MESSAGE says that a check failed. Sourced after "set -u"; the test ends with
# exit $status.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
