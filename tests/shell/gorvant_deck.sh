#!/bin/bash
# gorvant's input deck on the built program: the echo, the keyword messages, every error message with its
# stream (standard output, log), and exit status 0 after each of them.
set -u
prog="$VELDRIX_INSTDIR/gorvant"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The installed tables when they are there; otherwise zero-filled files of the right framing and size,
# which are enough to read a deck (no setting is ever selected from them).
if [ -f "$VELDRIX_INSTDIR/data_space.bin" ] && [ -f "$VELDRIX_INSTDIR/data_wyckoff.bin" ]; then
    tables="$VELDRIX_INSTDIR/"
else
    tables="$work/tables/"
    mkdir -p "$tables"
    le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
    for f in data_space.bin:559710 data_wyckoff.bin:477926; do
        name=${f%%:*} size=${f##*:}
        { le32 "$size"; head -c "$size" /dev/zero; le32 "$size"; } > "$tables$name"
    done
fi

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME DECK [ENV...]: runs gorvant in a fresh directory with the log there; leaves $dir, $out, $rc.
run() {
    local name=$1 deck=$2
    shift 2
    dir="$work/run-$name"
    mkdir -p "$dir"
    printf '%s' "$deck" > "$dir/deck.in"
    (cd "$dir" && env -u QEVDATA -u QEVPWD QEVDATA="$tables" QEVPWD="$dir/" "$@" "$prog" < deck.in > stdout 2> stderr)
    rc=$?
    out="$dir/stdout"
    [ "$rc" = 0 ] || fail "$name: exit status $rc"
    [ -s "$dir/stderr" ] && fail "$name: wrote to standard error: $(head -c 300 "$dir/stderr")"
}

# check NAME MODE DECK BOTH OUTONLY [LOG]: BOTH goes to standard output and the log, OUTONLY (error lines,
# bomb) to standard output only; LOG, when given, is what the log holds instead of BOTH. MODE whole: the
# streams are exactly that; prefix: they begin with it (the search follows the separator).
check() {
    local name=$1 mode=$2 deck=$3 both=$4 outonly=$5 log=${6-$4}
    run "$name" "$deck"
    local want_out="$dir/want_out" want_log="$dir/want_log"
    printf '%s\n' "$log" > "$want_log"
    { printf '%s\n' "$both"; [ -n "$outonly" ] && printf '%s\n' "$outonly"; } > "$want_out"
    local got_out="$out" got_log="$dir/gorvant.log"
    if [ "$mode" = prefix ]; then
        head -n "$(wc -l < "$want_out")" "$out" > "$dir/got_out"; got_out="$dir/got_out"
        head -n "$(wc -l < "$want_log")" "$dir/gorvant.log" > "$dir/got_log"; got_log="$dir/got_log"
    fi
    cmp -s "$want_out" "$got_out" || fail "$name: standard output differs:
$(diff "$want_out" "$got_out" | head -20)"
    cmp -s "$want_log" "$got_log" || fail "$name: log differs:
$(diff "$want_log" "$got_log" | head -20)"
}

bombed='This program has bombed.
exit'
banner='GORVANT, Version 3.2.3, August 2007
'
head_deck='Test deck
0.001
2
4.0 4.0 4.0 90 90 90
'
head_echo="$banner
Test deck
Tolerance:    0.00100
Lattice parameters, a,b,c,alpha,beta,gamma:
   4.00000   4.00000   4.00000  90.00000  90.00000  90.00000"
atoms_deck='2
1 2
0 0 0
0.5 0.5 0.5
'
atoms_echo='Number of atoms in unit cell:
  2
Type of each atom:
  1  2
Position of each atom (dimensionless coordinates)
   1   0.00000   0.00000   0.00000
   2   0.50000   0.50000   0.50000'
sep='------------------------------------------'
valid_deck="${head_deck}2
F
$atoms_deck"
valid_echo="$head_echo
Centering: F
$atoms_echo"

# --- decks that are read to the end: echo, keyword messages, separator -------------------------------------
check valid prefix "$valid_deck" "$valid_echo
$sep" ''

keywords_echo="$valid_echo
Using monoclinic settings with axes c(-b)a
Using orthorhombic settings with axes ba-c
Using settings with hexagonal axes
Using settings with rhombohedral axes
Using monoclinic settings with cell choice 1
Using monoclinic settings with cell choice 2
Using settings with origin choice 2
$sep"
# cell 1 alone reads differently in the log
check keywords prefix "${valid_deck}axes c(-b)a
axes ba-c
axes h
axesxyz r
cell 1
cell 2

origin 2
done
axes nonsense after done
" "$keywords_echo" '' "${keywords_echo/monoclinic settings with cell choice 1/settings with cell choice 1}"

check lattice_vectors prefix 'Vectors
0
1
3.0 0.0 0.0
0.0 4.0 0.0
0.0 0.0 5.0
1
0.3333 0 0
0.999 1.0 0
0 0.125 0.7143
'"$atoms_deck" "$banner
Vectors
Tolerance:    0.00000
Lattice vectors in cartesian coordinates:
   3.00000   0.00000   0.00000
   0.00000   4.00000   0.00000
   0.00000   0.00000   5.00000
Lattice parameters, a,b,c,alpha,beta,gamma:
   3.00000   4.00000   5.00000  90.00000  90.00000  90.00000
Vectors defining the unit cell (dimensionless coordinates):
   0.33333   0.00000   0.00000
   1.00000   1.00000   0.00000
   0.00000   0.12500   0.71429
$atoms_echo
$sep" ''

# A title with trailing blanks, an empty title line, a centring letter after blanks in lower case.
check blank_title prefix "
-5
2
4 4 4 90 90 90
2
   i
$atoms_deck" "$banner

Tolerance:    0.00000
Lattice parameters, a,b,c,alpha,beta,gamma:
   4.00000   4.00000   4.00000  90.00000  90.00000  90.00000
Centering: I
$atoms_echo
$sep" ''

# 25 types: 20 per echo line; more than 999 atoms show as *** (the deck then stops on a bad keyword line).
types25=$(seq -s ' ' 1 25)
pos25=$(for i in $(seq 1 25); do echo "0.$i 0 0"; done)
run many_types "${head_deck}2
P
25
$types25
$pos25
"
line_a=$(sed -n '/^Type of each atom:$/{n;p}' "$out")
line_b=$(sed -n '/^Type of each atom:$/{n;n;p}' "$out")
[ "$line_a" = "$(for i in $(seq 1 20); do printf '%3d' "$i"; done)" ] || fail "many_types: first type line '$line_a'"
[ "$line_b" = "$(for i in $(seq 21 25); do printf '%3d' "$i"; done)" ] || fail "many_types: second type line '$line_b'"
grep -qx '  25   0.25000   0.00000   0.00000' "$out" || fail "many_types: position echo of atom 25"

pos1000=$(for i in $(seq 0 999); do echo "0.$((i / 100)) 0.$((i / 10 % 10)) 0.$((i % 10))"; done)
run thousand "${head_deck}2
P
1000
$(yes 1 | head -n 1000 | tr '\n' ' ')
$pos1000
stop here
"
sed -n '/^Number of atoms in unit cell:$/{n;p}' "$out" | grep -qx '\*\*\*' || fail "thousand: count not shown as ***"
grep -qx '1000   0.90000   0.90000   0.90000' "$out" || fail "thousand: position echo of atom 1000"

# --- error messages: the echo so far in both streams, the message and the bomb lines on standard output only
check lattice_form whole "Test deck
0.001
3
" "$banner
Test deck
Tolerance:    0.00100" " Error in gorvant: Invalid input for choice of form of lattice parameters.
 Must be 1 or 2.
$bombed"

# A tolerance not small against the cell, a quarter of the shortest edge or more, is refused once the lattice is read.
for tol in 1000 1.0; do
    check "tolerance_$tol" whole "Test deck
$tol
2
4.0 5.0 6.0 90 90 90
" "$banner
Test deck
Tolerance: $(printf '%10.5f' "$tol")
Lattice parameters, a,b,c,alpha,beta,gamma:
   4.00000   5.00000   6.00000  90.00000  90.00000  90.00000" " Error in gorvant: Invalid input for tolerance.
 Must be less than a quarter of the shortest cell edge.
$bombed"
done

# A lattice vector too long to square has no length: refused without echoing its lattice parameters.
check huge_vector whole "Test deck
0.01
1
1e308 1e308 0
0 4 0
0 0 4
" "$banner
Test deck
Tolerance:    0.01000
Lattice vectors in cartesian coordinates:
********************   0.00000
   0.00000   4.00000   0.00000
   0.00000   0.00000   4.00000" " Error 004 in find_symmetry
 Invalid input:  vectors a,b,c are coplanar
$bombed"

check unit_cell_form whole "${head_deck}0
" "$head_echo" " Error in gorvant: Invalid input for choice of form of unit cell vectors.
 Must be 1 or 2.
$bombed"

check not_rational whole "${head_deck}1
1 0 0
0 0.3 0
0 0 1
" "$head_echo
Vectors defining the unit cell (dimensionless coordinates):" "Error in gorvant:    0.30000 is not a rational number
$bombed"

check blank_centring whole "${head_deck}2
    
" "$head_echo" " Error: blank line encountered
$bombed"

check bad_centring whole "${head_deck}2
X
" "$head_echo" " Error: invalid centering
$bombed"

for kw in ' done' 'DONE' 'axes' 'cell 5' 'Origin 1'; do
    check "keyword_${kw// /_}" whole "${valid_deck}origin 1
$kw   
" "$valid_echo
Using settings with origin choice 1" " Error in gorvant: Invalid input:
 $kw
$bombed"
done

# --- decks that cannot be read: a clear message and the bomb lines, never a crash or a hang ------------------
check no_atoms whole "${valid_deck%%2
1 2*}0
" "$head_echo
Centering: F
Number of atoms in unit cell:
  0" " Error in gorvant: Invalid input for number of atoms.
 Must be 1 or more.
$bombed"

check negative_atoms whole "${head_deck}2
F
-4
" "$head_echo
Centering: F
Number of atoms in unit cell:
 -4" " Error in gorvant: Invalid input for number of atoms.
 Must be 1 or more.
$bombed"

check text_for_number whole "Test deck
abc
" "$banner
Test deck" " Error in gorvant: Invalid number \"abc\" in the tolerance.
$bombed"

check text_for_integer whole "${head_deck}2
F
two
" "$head_echo
Centering: F
Number of atoms in unit cell:" " Error in gorvant: Invalid integer \"two\" in the number of atoms.
$bombed"

check short_positions whole "${head_deck}2
F
2
1 2
0 0 0
" "$head_echo
Centering: F
$(printf '%s\n' "$atoms_echo" | head -n 5)" " Error in gorvant: Input ends before the atom positions.
$bombed"

check empty_deck whole "" "$banner" " Error in gorvant: Input ends before the title.
$bombed"

check huge_count whole "${head_deck}2
F
2000000000
1 1
" "$head_echo
Centering: F
Number of atoms in unit cell:
***
Type of each atom:" " Error in gorvant: Input ends before the atom types.
$bombed"

# --- environment and table files ---------------------------------------------------------------------------
for value in unset blank; do
    dir="$work/env-$value"; mkdir -p "$dir"
    if [ $value = unset ]; then
        (cd "$dir" && env -u QEVDATA "$prog" < /dev/null > stdout); rc=$?
    else
        (cd "$dir" && QEVDATA='   ' "$prog" < /dev/null > stdout); rc=$?
    fi
    [ "$rc" = 0 ] || fail "QEVDATA $value: exit status $rc"
    printf '%s\n' 'Error:  QEVDATA environment variable not defined' "$bombed" | cmp -s - "$dir/stdout" ||
        fail "QEVDATA $value: $(cat "$dir/stdout")"
    [ -e "$dir/gorvant.log" ] && fail "QEVDATA $value: a log was opened"
done

empty="$work/empty/"; mkdir -p "$empty"
run no_space_table "$valid_deck" QEVDATA="$empty"
printf '%s\n' " Error: cannot open file ${empty}data_space.bin" "$bombed" | cmp -s - "$out" || fail "no_space_table: $(cat "$out")"
half="$work/half/"; mkdir -p "$half"; cp "${tables}data_space.bin" "$half"
run no_wyckoff_table "$valid_deck" QEVDATA="$half"
printf '%s\n' " Error: cannot open file ${half}data_wyckoff.bin" "$bombed" | cmp -s - "$out" || fail "no_wyckoff_table: $(cat "$out")"
head -c -1 "${tables}data_wyckoff.bin" > "${half}data_wyckoff.bin"
run cut_table "$valid_deck" QEVDATA="$half"
grep -q "^ Error: cannot read file ${half}data_wyckoff.bin: " "$out" || fail "cut_table: $(cat "$out")"
tail -n 2 "$out" | cmp -s - <(printf '%s\n' "$bombed") || fail "cut_table: no bomb lines"

# Paths longer than 100 characters, used whole.
long="$work/$(printf 'd%.0s' $(seq 1 60))/$(printf 'e%.0s' $(seq 1 60))/"
mkdir -p "$long/log"
cp "${tables}data_space.bin" "${tables}data_wyckoff.bin" "$long"
run long_paths "$valid_deck" QEVDATA="$long" QEVPWD="$long/log/"
head -n 3 "$out" | grep -qx 'Test deck' || fail "long_paths: $(head -n 5 "$out")"
[ -s "$long/log/gorvant.log" ] || fail "long_paths: no log under the long QEVPWD"
[ -e "$dir/gorvant.log" ] && fail "long_paths: log written to the working directory"

# QEVPWD unset: the log goes to the working directory; a directory that does not exist is reported.
dir="$work/pwd-unset"; mkdir -p "$dir"; printf '%s' "$valid_deck" > "$dir/deck.in"
(cd "$dir" && env -u QEVPWD QEVDATA="$tables" "$prog" < deck.in > stdout); rc=$?
[ "$rc" = 0 ] || fail "pwd-unset: exit status $rc"
grep -qx -- "$sep" "$dir/gorvant.log" || fail "pwd-unset: no log in the working directory"
run no_log_dir "$valid_deck" QEVPWD="$work/nowhere/"
printf '%s\n' " Error: cannot open file $work/nowhere/gorvant.log" "$bombed" | cmp -s - "$out" || fail "no_log_dir: $(cat "$out")"

# The GUI's own command: standard output redirected into the very log file. The file must hold one clean
# copy of the report, the standard-output form of each line included.
dir="$work/gui"; mkdir -p "$dir"; printf '%s' "${valid_deck}cell 1
" > "$dir/gorvant.in"
(cd "$dir" && env -u QEVPWD QEVDATA="$tables" "$prog" < gorvant.in > gorvant.log); rc=$?
[ "$rc" = 0 ] || fail "gui: exit status $rc"
printf '%s\n' "$valid_echo" 'Using monoclinic settings with cell choice 1' "$sep" > "$dir/want"
cmp -s "$dir/want" <(head -n "$(wc -l < "$dir/want")" "$dir/gorvant.log") || fail "gui: log differs:
$(diff "$dir/want" "$dir/gorvant.log" | head)"

# Any command-line argument is accepted (it asks for the drawing output).
run with_argument "$valid_deck"
(cd "$dir" && QEVDATA="$tables" QEVPWD="$dir/" "$prog" draw < deck.in > stdout2); rc=$?
[ "$rc" = 0 ] || fail "with_argument: exit status $rc"
grep -qx -- "$sep" "$dir/stdout2" || fail "with_argument: no separator"

# A zero lattice vector has no angles: the refusal is printed, never an echo of NaN values.
run zero_vector 'Zero vector
0.001
1
0 0 0
0 4 0
0 0 4
1
1 0 0
0 1 0
0 0 1
1
1
0 0 0
'
grep -q 'NaN' "$out" && fail "zero_vector: NaN in the echo"
grep -q 'Error 004 in find_symmetry' "$out" || fail "zero_vector: no refusal: $(tail -3 "$out")"
grep -q 'Lattice parameters' "$out" && fail "zero_vector: lattice parameters echoed"

# A long thin cell (4 x 4 x 4000 A) ends in moments with its group.
if [ "$tables" = "$VELDRIX_INSTDIR/" ]; then
    run thin_cell 'Thin cell
0.001
2
4 4 4000 90 90 90
1
1 0 0
0 1 0
0 0 1
2
1 2
0 0 0
0.5 0.5 0.5
' timeout 60
    grep -q 'Space Group 123  P4/mmm' "$out" || fail "thin_cell: $(grep -m1 'Space Group' "$out")"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all gorvant deck checks passed"
