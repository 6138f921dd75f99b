#!/bin/bash
# vxprobe sg: the printed group of a symbol under each look-up mode, volume and completion.
set -u
fail=0
check() {  # expected output, then the probe arguments
    local want="$1"; shift
    local got
    got=$("$VXPROBE" sg "$@")
    if [ "$got" != "$want" ]; then
        echo "FAIL: sg $*"; echo "--- want"; echo "$want"; echo "--- got"; echo "$got"; fail=1
    fi
}

check 'hall=-P 2ybc
number=14
extension=b1
centre=-1
invoff=0
op=X,Y,Z
op=-X,1/2+Y,1/2-Z' 14 --mode 2

check 'hall=-P 3*
number=148
extension=R
centre=-1
invoff=0
op=X,Y,Z
op=Z,X,Y
op=Y,Z,X' R-3 --volume I

# P 61 2 with its origin shift; the 6-fold is followed by its powers.
check 'hall= P 61 2 (0 0 -1)
number=178
extension=
centre=0
invoff=0
op=X,Y,Z
op=X-Y,X,1/6+Z
op=-Y,X-Y,1/3+Z
op=-X,-Y,1/2+Z
op=-X+Y,-X,2/3+Z
op=Y,-X+Y,5/6+Z
op=X-Y,-Y,-Z
op=-X,-X+Y,2/3-Z
op=Y,X,1/3-Z
op=-Y,-X,5/6-Z
op=-X+Y,Y,1/2-Z
op=X,X-Y,1/6-Z' ' P 61 2 (0 0 -1)' --mode 1

check 'error=Error: Illegal 5-fold rotation' 'P 5' --mode 1
check 'error=Space-group symbol not found in Int. Tables list' 'P21/c:b1abcd'

n=$("$VXPROBE" sg Fm-3m --complete no | grep -c '^op=')
[ "$n" = 192 ] || { echo "FAIL: Fm-3m uncompleted has $n operations, want 192"; fail=1; }

"$VXPROBE" sg >/dev/null 2>&1 && { echo "FAIL: sg without a symbol is not refused"; fail=1; }
exit $fail
