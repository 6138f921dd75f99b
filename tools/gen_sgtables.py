#!/usr/bin/python3
"""Generates the engine's table of the 530 space-group settings (symmetry/sgnametab.cpp) and the
settings list of the space-group dialog (data/HALL.DAT) from Debian's python3-spglib and
python3-gemmi.

Run with Debian's Python:  /usr/bin/python3 tools/gen_sgtables.py [--outdir DIR]
The files are written below DIR (default: the repository) at symmetry/sgnametab.cpp and
data/HALL.DAT. The output depends only on the package data, so a re-run gives the same bytes.

Facts and where they come from:
- spglib.get_spacegroup_type(h), h = 1..530 in order: number, Hall symbol, setting extension
  ("choice"), Hermann-Mauguin labels ("international": the short symbol, and for monoclinic
  settings " = " the full symbol of the setting) and the Schoenflies symbol.
- gemmi's space-group table: the Volume B symbols of the e-glide groups 39, 41, 64, 67 and 68
  ("C m c a" where spglib writes "C m c e"), and an independent check of every row (same
  operations, same Hermann-Mauguin symbol).
- The first-edition (Volume I) symbols of the eight c-unique monoclinic rows: the table
  VOLUME_I below.
"""

import argparse
import os
import sys

try:
    import gemmi
    import spglib
except ImportError as err:
    sys.exit("gen_sgtables.py: needs Debian's python3-spglib and python3-gemmi "
             "(run with /usr/bin/python3): %s" % err)

NSETTINGS = 530

# Groups whose symbols spglib writes with the e glide; the table keeps the older symbols.
E_GLIDE_GROUPS = (39, 41, 64, 67, 68)

# The eight c-unique monoclinic settings that carry a third label, the symbol of the first
# edition of International Tables with the unique axis alone: (number, extension) -> symbol.
VOLUME_I = {
    (5, "c2"): "B 2",
    (7, "c3"): "P b",
    (8, "c2"): "B m",
    (9, "-c1"): "B b",
    (12, "c2"): "B 2/m",
    (13, "c3"): "P 2/b",
    (14, "c3"): "P 21/b",
    (15, "-c1"): "B 2/b",
}

# Rows that must come out exactly so: (Hall symbol, number, extension, labels).
TELLING_ROWS = [
    (" P 1", 1, "", "P_1"),
    ("-P 1", 2, "", "P_-1"),
    (" P 2y", 3, "b", "P_2 = P_1_2_1"),
    (" C 2y", 5, "b1", "C_2 = C_1_2_1"),
    (" B 2", 5, "c2", "C_2 = B_1_1_2 = B_2"),
    (" A -2ya", 9, "-b1", "C_c = A_1_a_1"),
    (" P 2 2 -1n", 48, "1", "P_n_n_n"),
    ("-P 2ab 2bc", 48, "2", "P_n_n_n"),
    (" P 2 2 -1bc", 50, "1cab", "P_n_c_b"),
    (" R 3", 146, "H", "R_3"),
    (" P 3*", 146, "R", "R_3"),
    (" F 4d 2 3 -1d", 227, "1", "F_d_-3_m"),
    ("-I 4bd 2c 3", 230, "", "I_a_-3_d"),
]

# The setting extensions the table may hold.
_PERMS = ["cab", "bca", "ba-c", "a-cb", "-cba"]
_CELLS = [s + a + c for s in ("", "-") for a in "abc" for c in "123"]
EXTENSIONS = set([""] + list("abc") + _CELLS + _PERMS + ["1", "2"]
                 + [o + p for o in "12" for p in _PERMS] + ["H", "R"])
# The first row of every number is its standard setting.
FIRST_EXTENSIONS = {"", "b", "b1", "1", "H"}

# HALL.DAT columns, counted from 0: number text 3-10, Hermann-Mauguin symbol 14-26, Hall
# symbol from 28 (to 45).
HALL_NUM_WIDTH = 8
HALL_HM_WIDTH = 13
HALL_HALL_WIDTH = 18
HALL_LINE_MAX = 61


def check(cond, what):
    if not cond:
        sys.exit("gen_sgtables.py: check failed: " + what)


def to_label(symbol):
    """'P 2_1/c' -> 'P_21/c': subscripts joined, blanks between symbol parts written '_'."""
    return symbol.replace("_", "").strip().replace(" ", "_")


def gemmi_entry(number, choice):
    """The gemmi table entry of a setting: extension '1'/'2'/'H'/'R' plus axis qualifier."""
    if choice in ("H", "R"):
        ext, qualifier = choice, ""
    elif choice[:1] in ("1", "2"):
        ext, qualifier = choice[0], choice[1:]
    else:
        ext, qualifier = "", choice
    for sg in gemmi.spacegroup_table():
        if sg.number == number and sg.ext.strip("\0") == ext and sg.qualifier == qualifier:
            return sg
    return None


def same_operations(hall_a, sg):
    ops_a = sorted(str(op) for op in gemmi.symops_from_hall(hall_a))
    ops_b = sorted(str(op) for op in sg.operations())
    return ops_a == ops_b


def build_rows():
    """One record per setting: hall, number, extension, labels, hm (HALL.DAT), schoenflies."""
    rows = []
    for h in range(1, NSETTINGS + 1):
        t = spglib.get_spacegroup_type(h)
        number = t["number"]
        ext = t["choice"]
        hall = t["hall_symbol"]
        if not hall.startswith("-"):
            hall = " " + hall
        sg = gemmi_entry(number, ext)
        check(sg is not None, "gemmi has no setting %d:%s" % (number, ext))
        check(same_operations(t["hall_symbol"], sg),
              "spglib and gemmi operations differ for %d:%s" % (number, ext))

        parts = [p.strip() for p in t["international"].split(" = ")]
        if number in E_GLIDE_GROUPS:
            check(len(parts) == 1, "unexpected labels %r" % t["international"])
            parts = [sg.hm]
        monoclinic = 3 <= number <= 15
        if monoclinic:
            check(len(parts) in (2, 3), "monoclinic labels %r" % t["international"])
            vol1 = VOLUME_I.get((number, ext))
            if len(parts) == 3:
                check(vol1 is not None and to_label(parts[2]) == to_label(vol1),
                      "spglib's third label of %d:%s is %r" % (number, ext, parts[2]))
            parts = parts[:2] + ([vol1] if vol1 else [])
            hm = parts[1].replace("_", "")      # the full symbol names the unique axis
        else:
            check(len(parts) == 1, "labels %r" % t["international"])
            hm = parts[0].replace("_", "")
        check(hm == sg.hm, "Hermann-Mauguin symbol of %d:%s: ours %r, gemmi %r"
              % (number, ext, hm, sg.hm))

        rows.append({
            "hall": hall,
            "number": number,
            "ext": ext,
            "labels": " = ".join(to_label(p) for p in parts),
            "hm": hm,
            "schoenflies": t["schoenflies"],
        })
    return rows


def check_rows(rows):
    check(len(rows) == NSETTINGS, "%d rows" % len(rows))
    seen = set()
    last = 0
    for r in rows:
        where = "%d:%s" % (r["number"], r["ext"])
        check(r["hall"][:1] in (" ", "-") and r["hall"][1:2] != " ", "Hall symbol of " + where)
        check(r["ext"] in EXTENSIONS, "extension of " + where)
        check(r["number"] >= last, "number order at " + where)
        if r["number"] != last:
            check(r["number"] == last + 1, "number %d missing" % (last + 1))
            check(r["ext"] in FIRST_EXTENSIONS, "first setting of %d is %s" % (r["number"], where))
        check((r["number"], r["ext"]) not in seen, "setting %s twice" % where)
        seen.add((r["number"], r["ext"]))
        last = r["number"]
        for label in r["labels"].split(" = "):
            check(label and " " not in label and "=" not in label and "\t" not in label,
                  "label of " + where)
        check(len(r["hall"]) <= 39, "Hall symbol of %s too long" % where)
    check(last == 230, "numbers end at %d" % last)

    three = sorted((r["number"], r["ext"]) for r in rows if r["labels"].count(" = ") == 2)
    check(three == sorted(VOLUME_I), "rows with three labels: %r" % three)
    for r in rows:
        vol1 = VOLUME_I.get((r["number"], r["ext"]))
        if vol1:
            check(r["ext"].lstrip("-").startswith("c"), "Volume I row not c-unique")
            full = r["labels"].split(" = ")[1]
            lat, rest = vol1.split(" ", 1)
            check(full == to_label(lat + " 1 1 " + rest), "Volume I symbol of %d" % r["number"])

    for want in TELLING_ROWS:
        got = [(r["hall"], r["number"], r["ext"], r["labels"]) for r in rows
               if r["hall"] == want[0] and r["number"] == want[1] and r["ext"] == want[2]]
        check(got == [want], "row %r came out as %r" % (want, got))


def schoenflies_symbols(rows):
    symbols = [None] * 231
    for r in rows:
        s = r["schoenflies"]
        check(symbols[r["number"]] in (None, s), "Schoenflies symbols of %d differ" % r["number"])
        check("^" in s, "Schoenflies symbol %r" % s)
        symbols[r["number"]] = s
    check(all(symbols[1:]), "a number without Schoenflies symbol")
    check(symbols[1] == "C1^1" and symbols[14] == "C2h^5" and symbols[230] == "Oh^10",
          "Schoenflies symbols 1, 14, 230")
    return symbols


def c_str(text):
    if text is None:
        return "nullptr"
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def table_source(rows, symbols):
    out = [
        "// GENERATED by tools/gen_sgtables.py from Debian's python3-spglib and python3-gemmi;"
        " do not edit.",
        "// The 530 space-group settings in the order of spglib's Hall numbers, and the"
        " Schoenflies symbols.",
        '#include "symmetry/sgnametab.h"',
        "",
        "const T_TabSgNameRow TabSgName[] = {",
    ]
    for r in rows:
        out.append("    {%s, %d, %s, %s}," % (c_str(r["hall"]), r["number"], c_str(r["ext"]),
                                             c_str(r["labels"])))
    out.append("    {nullptr, 0, nullptr, nullptr}")
    out.append("};")
    out.append("")
    out.append("const char* const SchoenfliesSymbols[231] = {")
    out.append("    nullptr,")
    for n in range(1, 231, 8):
        out.append("    " + " ".join(c_str(s) + "," for s in symbols[n:min(n + 8, 231)]))
    out.append("};")
    return "\n".join(out) + "\n"


def hall_dat(rows):
    lines = []
    for r in rows:
        num = str(r["number"]) + (":" + r["ext"] if r["ext"] else "")
        check(len(num) <= HALL_NUM_WIDTH, "number text %r too wide" % num)
        check(len(r["hm"]) <= HALL_HM_WIDTH, "symbol %r too wide" % r["hm"])
        check(len(r["hall"]) <= HALL_HALL_WIDTH, "Hall symbol %r too wide" % r["hall"])
        line = "   %-*s   %-*s %s" % (HALL_NUM_WIDTH, num, HALL_HM_WIDTH, r["hm"], r["hall"])
        check(len(line) <= HALL_LINE_MAX, "line %r too long" % line)
        lines.append(line)
    check("   14:b1      P 1 21/c 1    -P 2ybc" in lines, "HALL.DAT line of 14:b1")
    return "\n".join(lines) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--outdir", default=os.path.dirname(here),
                    help="directory below which symmetry/ and data/ are written")
    args = ap.parse_args()

    rows = build_rows()
    check_rows(rows)
    symbols = schoenflies_symbols(rows)
    write(os.path.join(args.outdir, "symmetry", "sgnametab.cpp"), table_source(rows, symbols))
    write(os.path.join(args.outdir, "data", "HALL.DAT"), hall_dat(rows))


if __name__ == "__main__":
    main()
