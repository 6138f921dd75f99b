# Labels that name another element than the file's type symbols (CIF type symbols, SHELX SFAC
# names), or none: with "Atom type numbers from: Label" the labels still decide, and
# the import says so once, with the count and the first atoms, naming the option that takes the
# type symbols; with "Type" it says nothing. The type symbols the message names are gemmi's. A
# pattern of atoms without an element says how many do not scatter; one in which nothing
# scatters says so instead of showing an empty frame.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import/typesymbols"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/importcheck.sh"
needresult=1
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/needgemmi.sh"
option='the import option "Atom type numbers from: Type" takes the type symbols instead'

# messages NAME COUNT: the messages hold COUNT lines about labels and type symbols
messages() {
    local got
    got=$(grep -c "type symbol" "$tmp/$1.err")
    [ "$got" = "$2" ] || { echo "FAIL $1: $got messages about type symbols, want $2"; cat "$tmp/$1.err"; status=1; }
}

# gemmi NAME FILE.cif: every "LABEL: ..., type symbol T" the message names is a site of the
# file whose type symbol gemmi reads as T, and whose label names another element than gemmi's
gemmicheck() {
    /usr/bin/python3 - "$2" "$tmp/$1.err" <<'PY' || status=1
import re, sys
import gemmi
sites = {s.label: s for s in gemmi.read_small_structure(sys.argv[1]).sites}
named = re.findall(r"([A-Za-z0-9]+): ([A-Za-z ]+?), type symbol ([A-Za-z0-9+-]+)", open(sys.argv[2]).read())
bad = [n for n in named if n[0] not in sites or sites[n[0]].type_symbol != n[2] or sites[n[0]].element.name == n[1]]
if not named or bad:
    print("FAIL: %s: atoms named against gemmi's type symbols: %s" % (sys.argv[1], bad or "none named"))
    sys.exit(1)
PY
}

run elem 3 "$data/labels_elements.cif" --typesrc 0
want elem err "MSG [Message] The labels of 6 atoms name other elements than their type symbols in the file, or none (CA: Ca, type symbol C; ND2: Nd, type symbol N; NE2: Ne, type symbol N; CD: Cd, type symbol C; and 2 more) - the labels give the elements; $option"
messages elem 1
gemmicheck elem "$data/labels_elements.cif"
want elem vlx "ATOM CA 20 1 -1 * 0"
want elem vlx "ATOM O1 8 1 -1 * 0"
run elemtype 3 "$data/labels_elements.cif" --typesrc 1
messages elemtype 0
want elemtype vlx "ATOM CA 6 1 -1 * 0"

run none 3 "$data/labels_none.cif" --typesrc 0
want none err "MSG [Message] The labels of 3 atoms name other elements than their type symbols in the file, or none (X0: no element, type symbol Si; X1: no element, type symbol O; X2: no element, type symbol O) - the labels give the elements; $option"
messages none 1
gemmicheck none "$data/labels_none.cif"
run some 3 "$data/labels_some.cif" --typesrc 0
want some err "MSG [Message] The label of 1 atom names another element than its type symbol in the file, or none (X0: no element, type symbol Si) - the label gives the element; $option"

run sfac 2 "$data/labels_sfac.ins" --typesrc 0
want sfac err "MSG [Message] The label of 1 atom names another element than its type symbol in the file, or none (CA: Ca, type symbol C) - the label gives the element; $option"
messages sfac 1

# Patterns: nothing scatters; one of two atoms without an element; every atom scatters.
why="type number 0, or one without a record in the scattering-factor file"
pattern() {   # NAME WANTRESULT MESSAGE|-: the powder command and the precession photograph
    "$VXPROBE" powder "$tmp/$1.vlx" --tthmax 40 >"$tmp/$1.pow" 2>"$tmp/$1.powerr"
    grep -qx "result $2" "$tmp/$1.pow" || { echo "FAIL $1: powder $(head -1 "$tmp/$1.pow"), want result $2"; status=1; }
    "$VXPROBE" precession "$tmp/$1.vlx" >"$tmp/$1.pre" 2>"$tmp/$1.preerr"
    if [ "$2" = -1 ]; then
        grep -qx "nothing scatters" "$tmp/$1.pre" || { echo "FAIL $1: precession drew a photograph"; status=1; }
    else
        grep -q "^spots" "$tmp/$1.pre" || grep -q "^grid" "$tmp/$1.pre" || { echo "FAIL $1: no photograph"; status=1; }
    fi
    for f in powerr preerr; do
        if [ "$3" = - ]; then
            ! grep -q "^MSG" "$tmp/$1.$f" || { echo "FAIL $1 ($f): messages"; cat "$tmp/$1.$f"; status=1; }
        else
            [ "$(grep '^MSG' "$tmp/$1.$f")" = "MSG [Message] $3" ] ||
                { echo "FAIL $1 ($f): messages differ from '$3'"; cat "$tmp/$1.$f"; status=1; }
        fi
    done
}
pattern none -1 "None of the 3 atoms has an element ($why) - nothing scatters, and there is no pattern to show"
pattern some 0 "1 of the 2 atoms has no element ($why) and does not scatter"
run nonetype 3 "$data/labels_none.cif" --typesrc 1
pattern nonetype 0 -

exit $status
