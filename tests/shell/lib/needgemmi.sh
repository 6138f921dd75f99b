# Sourced by a shell test that checks against gemmi: it ends the test failed where the Python
# module is not installed.
if ! /usr/bin/python3 -c "import gemmi" 2>/dev/null; then
    echo "FAIL: python3-gemmi is not installed"
    exit 1
fi
