"""Every question about a set of symmetry operations goes through the one operation-set type
(symmetry/opset): the sources are scanned for the parsing of operator lines, the closure of a
group from operations, the expansion of operations by centring vectors or by the inversion, and
the rule for the inversion a record's lines imply. A line found outside the type and the
engine's own units below is a finding.

Usage: opset_one_type_check.py SOURCE_DIR
"""
import os
import re
import sys

# The program's sources; gorvant is a program of its own that shares no code.
FOLDERS = ["app", "framework", "symmetry", "structure", "files", "readers", "diffraction", "output", "helpview"]

# What is looked for, one pattern a kind.
LOOKED_FOR = [
    ("parsing of an operator text", re.compile(r"\bParseSymXYZ\s*\(")),
    ("closure in the engine's list", re.compile(r"\b(Core)?Add2ListSeitzMx\s*\(|\bAddLatticeTr2ListSeitzMx\s*\(")),
    ("closure of a list of operations", re.compile(r"\bCloseOps\s*\(|\bcloseGroup\s*\(")),
    ("a set of operations of its own", re.compile(r"std::(unordered_)?set\s*<\s*T_RTMx|std::map\s*<\s*T_RTMx")),
    ("centring vectors applied to operations",
     re.compile(r"lround\s*\(\s*cen\s*\[|\bLI_[PABCFIRST]\b|->\s*Vec\s*\[|\bVec[PABCFIRST]\b")),
    ("the rule for the implied inversion", re.compile(r"\bacentric\s*[!=]=|\binvoff\s*[!=]=")),
]

# The engine's units, which build groups from symbols and tables, and the few other places,
# each with its reason: (file, kind or None for every kind, a pattern the line must match or
# None, reason).
ALLOWED = [
    ("symmetry/opset.cpp", None, None, "the operation-set type itself"),
    ("symmetry/symxyz.cpp", "parsing of an operator text", None, "the parser the type calls"),
    ("symmetry/sglookup.cpp", "parsing of an operator text", r"ParseSymXYZ\(op, &v\)",
     "the change of basis written in a Hall symbol, read by the symbol's parser"),
    ("symmetry/seitz.cpp", None, None, "the engine's list of Seitz matrices and its closure"),
    ("symmetry/sgcomplete.cpp", None, None, "the engine's completion of a group"),
    ("symmetry/hallsymbol.cpp", None, None, "the engine's group of a Hall symbol"),
    ("symmetry/sglookup.cpp", "closure in the engine's list", None, "the engine's group of a table symbol"),
    ("symmetry/sglookup.cpp", "centring vectors applied to operations", None, "the engine's lattice of a symbol"),
    ("symmetry/sgtables.cpp", None, None, "the engine's constant tables"),
    ("symmetry/sgtype.cpp", None, None, "the type finder, which closes a group in its own basis"),
    ("symmetry/absences.cpp", "centring vectors applied to operations", None,
     "the absences of an engine group, from its lattice"),
    ("readers/qshelx.cpp", "the rule for the implied inversion", r"s\.acentric == 0 && s\.latcode == LAT_P",
     "the symbol SHELX's LATT alone names, without operator lines"),
    ("files/wfullp.cpp", "the rule for the implied inversion", r"rec\.acentric == 0 \? 2 : 1",
     "the FULLPROF centre code written from the flag"),
]


def allowed(rel, kind, code):
    for f, k, pat, _ in ALLOWED:
        if f == rel and (k is None or k == kind) and (pat is None or re.search(pat, code)):
            return True
    return False


def code_of(line, state):
    # The code of a line without comments; state[0] is set inside a /* */ comment.
    out, i = [], 0
    while i < len(line):
        if state[0]:
            j = line.find("*/", i)
            if j < 0:
                return "".join(out)
            state[0] = False
            i = j + 2
            continue
        if line.startswith("//", i):
            break
        if line.startswith("/*", i):
            state[0] = True
            i += 2
            continue
        out.append(line[i])
        i += 1
    return "".join(out)


def main():
    root = sys.argv[1]
    findings = []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                # The code itself; the headers declare it.
                if not name.endswith(".cpp"):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                state = [False]
                with open(path, encoding="utf-8", errors="replace") as f:
                    for n, line in enumerate(f, 1):
                        code = code_of(line, state)
                        for kind, pat in LOOKED_FOR:
                            if pat.search(code) and not allowed(rel, kind, code):
                                findings.append(f"{rel}:{n}: {kind}: {line.strip()}")
    print("Looked for, outside symmetry/opset and the engine's units:")
    for kind, pat in LOOKED_FOR:
        print(f"  {kind}: {pat.pattern}")
    if findings:
        print("Found:")
        for f in findings:
            print("  " + f)
        return 1
    print("Nothing found.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
