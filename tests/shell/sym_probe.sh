# vxprobe's symmetry commands end to end: a number into crystal record 0, operator lines back
# into symbols (with the centring question answered), and the reflection list of P -3, whose
# class of 1 1 -1 lies outside the octant h, k, l >= 0 (its spacing that of 1 1 1 exactly, in the
# order the walk meets them).
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

check() {   # name, expected file, actual file
    if ! diff -u "$2" "$3"; then
        echo "FAIL: $1"
        status=1
    fi
}

"$VXPROBE" record 14 --cell 5 6 7 90 100 90 > "$tmp/out" 2> "$tmp/err"
cat > "$tmp/want" <<'X'
result 0
hmsym "P_21/c = P_1_21/c_1"
hallsym "-P 2ybc"
sgnumtxt "14:b1"
sgnum 14
pgschoen ""
pghm ""
latlet "P"
latcode 1
acentric 0
invoff 0
axsys 2
rhombax 0
uniqax 0
nonper 0 0 0
cell 5 6 7 90 100 90
symsrc 2
volone 0
symopt 0
matok 0
p1flag 0
nsym 2
line 1 "X,Y,Z; "
line 2 "-X,1/2+Y,1/2-Z; "
X
check "record 14" "$tmp/want" "$tmp/out"
check "record 14 shows nothing" /dev/null "$tmp/err"

printf 'X,Y,Z; \n-X,1/2+Y,1/2-Z; \n' > "$tmp/p21c"
"$VXPROBE" ops2sg "$tmp/p21c" --centric > "$tmp/out" 2> "$tmp/err"
cat > "$tmp/want" <<'X'
result 1
hallsym "-P 2ybc"
hmsym "P_1_21/c_1"
sgnum 14
sgnumtxt "14:b1"
latlet "P"
latcode 1
acentric 0
invoff 0
nsym 2
line 1 "X,Y,Z "
line 2 "-X,1/2+Y,1/2-Z "
X
check "ops2sg P21/c" "$tmp/want" "$tmp/out"
check "ops2sg P21/c shows nothing" /dev/null "$tmp/err"

printf 'X,Y,Z\n-X,Y,-Z\n1/2+X,1/2+Y,+Z\n1/2-X,1/2+Y,-Z\n' > "$tmp/c2"
"$VXPROBE" ops2sg "$tmp/c2" --answer yes > "$tmp/out" 2> "$tmp/err"
cat > "$tmp/want" <<'X'
result 1
hallsym " C 2y"
hmsym "C_1_2_1"
sgnum 5
sgnumtxt "5:b1"
latlet "C"
latcode 4
acentric 1
invoff 0
nsym 2
line 1 "X,Y,Z"
line 2 "-X,Y,-Z"
X
check "ops2sg C2" "$tmp/want" "$tmp/out"
echo "ASK [] C lattice centering detected - do you want to remove extra operators?" > "$tmp/want"
check "ops2sg C2 question" "$tmp/want" "$tmp/err"

"$VXPROBE" hkl "P -3" --cell 5 5 6 90 90 120 --lambda 1.5406 --thmax 20 > "$tmp/out" 2> "$tmp/err"
cat > "$tmp/want" <<'X'
count 10
0 0 1 6.000000 2
1 0 0 4.330127 6
0 1 1 3.511234 6
1 0 1 3.511234 6
0 0 2 3.000000 2
1 1 0 2.500000 6
0 1 2 2.465985 6
1 0 2 2.465985 6
1 1 1 2.307692 6
1 1 -1 2.307692 6
X
check "hkl P -3" "$tmp/want" "$tmp/out"
exit $status
