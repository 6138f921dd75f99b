#!/bin/sh
# Stand-in for the symmetry finder in tests: keeps the deck it was given as gorvant.deck and
# writes the report standin-report.txt of the install directory, as the finder writes its own,
# but only when QEVDATA names the directory it runs in.
cat > gorvant.deck
if [ "$QEVDATA" != "$(pwd)/" ]; then
    echo "QEVDATA does not name the data directory"
    echo "This program has bombed."
    exit 0
fi
cat standin-report.txt
exit 0
