#!/bin/sh
# Stand-in for the symmetry finder in tests: keeps the deck it was given as gorvant.deck and
# writes the report standin-report.txt of the install directory (from the second run on
# standin-report2.txt, where there is one), as the finder writes its own, but only when QEVDATA
# names the directory it runs in. Each run adds a line to runs.txt: the
# folder QEVPWD names for its log, that folder's mode, and the file its standard output is.
cat > gorvant.deck
echo "$QEVPWD $(stat -c %a "$QEVPWD" 2>/dev/null) $(readlink /proc/$$/fd/1)" >> runs.txt
if [ "$QEVDATA" != "$(pwd)/" ]; then
    echo "QEVDATA does not name the data directory"
    echo "This program has bombed."
    exit 0
fi
if [ -f standin-report2.txt ] && [ "$(wc -l < runs.txt)" -gt 1 ]; then
    cat standin-report2.txt
else
    cat standin-report.txt
fi
exit 0
