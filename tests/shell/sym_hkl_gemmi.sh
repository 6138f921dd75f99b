# Powder reflection lists of every setting checked against python3-gemmi's operations and
# absences, independently of the program's own engine.
set -u
if ! /usr/bin/python3 -c "import gemmi, spglib" 2>/dev/null; then
    echo "FAIL: python3-gemmi and python3-spglib are needed"
    exit 1
fi
/usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/sym_hkl_gemmi.py" "$VXPROBE"
