# Checks of exported files with independent readers: a CIF's Hall symbol, where the file gives
# one, is parsed by gemmi into the operations of the file's operator loop (else the tag is
# absent and the loop carries the group); a SHELX file's labels hold at most four characters,
# stay distinct, and cctbx and shelxfile read every atom of it.
# Usage: export_readers_independent_check.py cif FILE NOPS [HALL|-]
#        export_readers_independent_check.py shelx FILE NATOMS
import os
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import export_trip_check as trip  # noqa: E402


def key(op):
    return op.wrap().triplet()


def check_cif(path, nops, hall):
    block = gemmi.cif.read_file(path).sole_block()
    rows = [gemmi.cif.as_string(v) for v in block.find_values("_symmetry_equiv_pos_as_xyz")]
    loop = sorted(key(gemmi.Op(r)) for r in rows)
    bad = []
    if len(loop) != int(nops):
        bad.append("%d operator rows, expected %s" % (len(loop), nops))
    tag = block.find_value("_symmetry_space_group_name_Hall")
    if tag is None:
        if hall != "-":
            bad.append("no Hall symbol, expected '%s'" % hall)
    else:
        text = gemmi.cif.as_string(tag)
        if hall == "-":
            bad.append("a Hall symbol '%s' where none is expected" % text)
        elif text.strip() != hall:
            bad.append("Hall symbol '%s', expected '%s'" % (text, hall))
        try:
            ops = sorted(key(o) for o in gemmi.symops_from_hall(text))
            if ops != loop:
                bad.append("gemmi makes other operations of the Hall symbol '%s' than the loop lists" % text)
        except Exception as exc:   # the fault: a symbol no Hall reader takes
            bad.append("gemmi cannot parse the Hall symbol '%s': %s" % (text, exc))
    # The sites fill the cell from the loop, as gemmi's reading of the file gives them.
    cell, ops, sites = trip.read_cif(path)
    if len(ops) != int(nops):
        bad.append("gemmi's operations %d, expected %s" % (len(ops), nops))
    return bad


def check_shelx(path, natoms):
    from cctbx import xray
    from shelxfile import Shelxfile
    bad = []
    try:
        xs = xray.structure.from_shelx(file=open(path))
        labels = [s.label for s in xs.scatterers()]
        if len(labels) != int(natoms):
            bad.append("cctbx reads %d atoms, expected %s" % (len(labels), natoms))
        if len(set(labels)) != len(labels):
            bad.append("labels repeat: %s" % labels)
        if any(len(l) > 4 for l in labels):
            bad.append("labels longer than four characters: %s" % labels)
    except Exception as exc:
        bad.append("cctbx refuses the file: %s" % exc)
    text = open(path).read()
    s = Shelxfile()
    s.read_string(text)
    if len(s.atoms) != int(natoms):
        bad.append("shelxfile reads %d atoms, expected %s" % (len(s.atoms), natoms))
    return bad


def main():
    kind, path = sys.argv[1], sys.argv[2]
    bad = check_cif(path, sys.argv[3], sys.argv[4]) if kind == "cif" else check_shelx(path, sys.argv[3])
    for b in bad:
        print("FAIL: %s: %s" % (os.path.basename(path), b))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
