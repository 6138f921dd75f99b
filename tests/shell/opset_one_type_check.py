"""Every question about a set of symmetry operations goes through the one operation-set type
(symmetry/opset): the sources (.cpp and .h) are scanned for the parsing of operator lines, the
closure of a group from operations, the expansion of operations by centring vectors or by the
inversion, and the rule for the inversion a record's lines imply, and calls of the type's own product and inversion from outside
it (each expansion is OpSet::expanded). A match outside the type and the allowed places below is
a finding.

What is looked for is the list LOOKED_FOR: each pattern has a name, and the scan prints them.
The patterns are matched over each file's code with its comments taken out (a // or /* inside a
string or character constant is no comment) and with the contents of its strings and character
constants left out, except for the patterns that name a string or character themselves (the
letters of an operator text, the inversion written as one); a pattern may span lines.

The allow-list ALLOWED names, for each allowed place, the file, the kind, the function (or
table) the match must lie in and a pattern its line must match, each optional, and the reason.
The engine's units are allowed only the kinds they implement, each in the functions that do it
(seitz.cpp and symxyz.cpp, the algebra and the parser themselves, by kind alone). An entry that
lets nothing through is out of date, and the scan says so.

Not looked for: the loops that place a site's images (the unit-cell filling, the bond search,
the reduction of a transformed cell) over the record's matrices, the two signs and the centring
vectors; they take the rule for the inversion (OpSet::impliesinversion) and the vectors
(OpSet::centringvectors, through latticevectors) from the type, and make no operations.

Usage: opset_one_type_check.py SOURCE_DIR
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sourcescan import strip_comments  # noqa: E402

# The program's sources, and gorvant, a program of its own that shares no code with them: its
# operations are its own type (gorvant/operation), allowed below.
FOLDERS = ["app", "framework", "symmetry", "structure", "files", "readers", "diffraction", "output", "helpview",
           "gorvant"]
SUFFIXES = (".cpp", ".h")

# A name of a rotation array (rot, Rot, rotmx, RotMxA, ...), written alone or as a member.
MEMBER = r"(?:\w+\s*(?:\[[^\]\n]*\]\s*)*(?:\.|->)\s*)*"
ROT = MEMBER + r"\w*[Rr]ot\w*\s*(?:\[[^\]\n]*\]\s*)+"
ROTHEAD = MEMBER + r"\w*[Rr]ot\w*\s*\["

# A character compared with 'x', with 'y' or 'z', with a sign or a comma.
XCMP = r"(?:[=!]=\s*'[xX]'|'[xX]'\s*[=!]=)"
YZCMP = r"(?:[=!]=\s*'[yYzZ]'|'[yYzZ]'\s*[=!]=)"
SIGNCMP = r"(?:[=!]=\s*'[-+,]'|'[-+,]'\s*[=!]=)"

# What is looked for: (name, pattern, whether it reads strings). A pattern that reads strings
# is matched over the code with its strings; the others over the code with the strings' contents
# blanked, so that a message or a format can never be a finding.
LOOKED_FOR = [
    ("parsing of an operator text", re.compile(r"\bParseSymXYZ\s*\("), False),
    # The type's own algebra is its business: a caller that multiplies operations or applies the
    # inversion itself expands or closes them by a rule of its own.
    ("the type's product or inversion called from outside",
     re.compile(r"\bOpSet\s*::\s*(?:product\s*\(|inversion\s*\(\s*\))"), False),
    ("an operator text read letter by letter",
     re.compile(r"[-+]\s*'[xyzXYZ]'|'[xyzXYZ]'\s*[-+](?!\+)|>=?\s*'[xX]'|'[xX]'\s*<"
                r"|\bcase\s*'[xX]'\s*:[^}]*?\bcase\s*'[yY]'\s*:"
                r"|\b(?:strchr|strpbrk|strspn|strcspn|find_first_of|find_first_not_of|find)"
                r"\s*\(\s*(?:[^,()]+,\s*)?\"[xyzXYZ]{2,6}\""
                # A character compared with 'x', then 'y' or 'z', near a comparison with a sign
                # or a comma: the letters of an operator text (an axis letter alone is none).
                r"|" + SIGNCMP + r"[\s\S]{0,400}?" + XCMP + r"[\s\S]{0,300}?" + YZCMP +
                r"|" + XCMP + r"[\s\S]{0,300}?" + YZCMP + r"[\s\S]{0,400}?" + SIGNCMP), True),
    ("an operator text split at its commas by a scan set",
     re.compile(r"\bs?scanf\s*\([^;]*\"[^\"]*%\d*\[\^,"), True),
    ("the inversion written as an operator text", re.compile(r"\"\s*-[xX]\s*,\s*-[yY]\s*,\s*-[zZ]\s*[\";]"), True),
    ("closure in the engine's list", re.compile(r"\b(?:Core)?Add2ListSeitzMx\s*\(|\bAddLatticeTr2ListSeitzMx\s*\("),
     False),
    ("closure of a list of operations",
     re.compile(r"\bCloseOps\s*\(|\bcloseGroup\s*\("
                # Two loops over operations, their product added when it is new.
                r"|\bfor\s*\([^;{}]*(?:;[^;{}]*){0,2}\)\s*\{?\s*for\s*\([^;{}]*(?:;[^;{}]*){0,2}\)"
                r"[^}]{0,600}?\bproduct\s*\([^}]{0,600}?\b(?:push_back|emplace_back|add|insert)\s*\("),
     False),
    ("a product of two operations",
     re.compile(r"\b(?:SeitzMxMultiply|RotMxMultiply|composeop)\s*\("
                r"|" + ROT + r"\*\s*" + ROTHEAD), False),
    ("a set of operations of its own", re.compile(r"std::(?:unordered_)?(?:set|map|multiset)\s*<\s*T_RTMx"), False),
    ("an operation type of its own",
     re.compile(r"\b(?:int|double|float|long|short|int8_t|int32_t)\s+\w*[Rr]ot\w*\s*\[\s*3\s*\]\s*\[\s*3\s*\]\s*[;=]"
                r"|\b(?:int|double|float|long|short)\s+\w*[Rr]ot\w*\s*\[\s*9\s*\]\s*[;=]"), False),
    ("centring vectors applied to operations",
     re.compile(r"lround\s*\(\s*cen\s*\[|\bLI_[PABCFIRST]\b|->\s*Vec\s*\[|\.\s*Vec\s*\[|\bVec[PABCFIRST]\b"), False),
    # Found by opstructs(): a class or struct of a rotation (3 x 3 or 9 entries) and a translation.
    ("an operation type of its own", None, False),
    # Found by triples(): a brace list of three values that is a centring vector.
    ("a table of centring vectors", None, False),
    ("the inversion image of an operation",
     re.compile(r"(?<![=!<>])=\s*-\s*" + ROTHEAD + r"|\b1(?:\.0*)?\s*-\s*" + MEMBER + r"t[xyz]\s*\["
                # A rotation negated in place or by a sign: v = -v over its entries, *= -1, ? -rot.
                r"|\bfor\s*\(\s*[\w:]+\s*&\s*(\w+)\s*:\s*" + MEMBER + r"\w*[Rr]ot\w*\s*\)\s*\{?\s*\1\s*"
                r"(?:=\s*-\s*\1\b|\*=\s*-\s*1\b)"
                r"|" + ROT + r"\*=\s*-\s*1\b|\?\s*-\s*" + ROTHEAD), False),
    ("the rule for the implied inversion",
     re.compile(r"\b(?:acentric|invoff)\s*(?:[!=]=|<=?(?!<)|>=?(?!>))"
                r"|(?:[!=]=|(?<![<-])<=?|(?<![>-])>=?)\s*(?:\w+\s*(?:\.|->)\s*)*(?:acentric|invoff)\b"
                r"|!\s*(?:\w+\s*(?:\.|->)\s*)+(?:acentric|invoff)\b"),
     False),
]

# A centring vector written out: three components, each zero, a half, a third or two thirds (as
# a decimal, a quotient or a constant of the file that holds one), at least two not zero; or
# three twelfths (0, 4, 6, 8) as the engine writes translations, at least two not zero.
ZERO = r"[-+]?(?:0+(?:\.0*)?|\.0+)"
FRACTION = (r"(?:0?\.50*|0?\.333\d*|0?\.6666*\d*|0?\.667|1(?:\.0*)?\s*/\s*2(?:\.0*)?|[12](?:\.0*)?\s*/\s*3(?:\.0*)?"
            r"|[468](?:\.0*)?\s*/\s*12(?:\.0*)?)")
# A named constant of one of those values (assigned, brace-initialised or defined); a twelfth
# (4, 6, 8) only as an integer constant. A name that says half or third holds one wherever it is
# defined.
CONSTANT = re.compile(r"\b(\w+)\s*(?:=|\{)\s*\(?\s*(" + FRACTION + r")\s*\)?\s*[;}]"
                      r"|#\s*define\s+(\w+)\s+\(?\s*(" + FRACTION + r")\s*\)?\s*$", re.M)
TWELFTH = re.compile(r"\b(?:int|short|long|int\d+_t)\s+(\w+)\s*(?:=|\{)\s*([468])\s*[;}]"
                     r"|#\s*define\s+(\w+)\s+\(?\s*([468])\s*\)?\s*$", re.M)
FRACTIONNAME = r"\w*(?:[Hh]alf|HALF|[Tt]hird|THIRD)\w*"
TRIPLE = re.compile(r"\{\s*([^,{}()\n]+?)\s*,\s*([^,{}()\n]+?)\s*,\s*([^,{}()\n]+?)\s*(?:\}|,\s*([^,{}()\n]*))")
# A fourth value that is a number (or a name) makes the list a longer one (a matrix), no vector.
MORE = re.compile(r"[-+]?(?:\d|\.\d|[A-Za-z_])")


def triples(code):
    """(offset, text) of each brace triple that is a centring vector."""
    names = {m.group(1) or m.group(3) for m in CONSTANT.finditer(code)}
    twelfths = {m.group(1) or m.group(3) for m in TWELFTH.finditer(code)}
    frac = re.compile(r"(?:" + FRACTION + r"|" + FRACTIONNAME + (r"|" + "|".join(sorted(names)) if names else "") +
                      r")\Z")
    twelfth = re.compile(r"(?:[0468]" + ("|" + "|".join(sorted(twelfths)) if twelfths else "") + r")\Z")
    zero = re.compile(ZERO + r"\Z")
    found = []
    for m in TRIPLE.finditer(code):
        comps = [m.group(k).strip() for k in (1, 2, 3)]
        if m.group(4) is not None and MORE.match(m.group(4).strip()):
            continue
        if all(zero.match(c) or frac.match(c) for c in comps):
            nonzero = sum(1 for c in comps if not zero.match(c))
        elif all(twelfth.match(c) for c in comps):
            nonzero = sum(1 for c in comps if c != "0")
        else:
            continue
        if nonzero >= 2:
            found.append((m.start(), m.group(0)))
    return found


MATRIXMEMBER = re.compile(r"\b(?:int|double|float|long|short|int8_t|int32_t)\s+\w+\s*\[\s*(?:3\s*\]\s*\[\s*3|9)\s*\]"
                          r"\s*[;=]")
VECTORMEMBER = re.compile(r"\b(?:int|double|float|long|short|int8_t|int32_t)\s+\w+\s*\[\s*3\s*\]\s*[;=]"
                          r"|\b(?:int|double|float)\s+\w+\s*,\s*\w+\s*,\s*\w+\s*;")
STRUCTHEAD = re.compile(r"\b(?:struct|class)\s+\w+[^;{}()]*\{")


def opstructs(code):
    """(offset, text) of the rotation member of each class or struct that holds a rotation (3 x 3
    or 9 entries) beside a translation (three entries): an operation type."""
    found = []
    for m in STRUCTHEAD.finditer(code):
        depth, end = 0, None
        for k in range(m.end() - 1, len(code)):
            if code[k] == "{":
                depth += 1
            elif code[k] == "}":
                depth -= 1
                if depth == 0:
                    end = k
                    break
        if end is None:
            continue
        body = code[m.end():end]
        # A small record: a record of many fields (the job state, a dialog's fields) that holds
        # a matrix and a vector among them is no operation.
        if re.sub(r"\{[^{}]*\}", "", body).count(";") > 4:
            continue
        rot = MATRIXMEMBER.search(body)
        if rot and VECTORMEMBER.search(body):
            found.append((m.end() + rot.start(), rot.group(0)))
    return found


# Where a match is right, and why: (file, kind or None for every kind, the function or table it
# lies in or None, a pattern its line must match or None, reason). A function is named as it is
# defined ("OpSet::close", "findcentring"); a table by its variable.
# seitz.cpp and symxyz.cpp are allowed by kind alone: their functions are the engine's algebra
# and parser, and they change for speed.
ALLOWED = [
    ("symmetry/opset.cpp", None, None, None, "the operation-set type itself"),
    # The parser the type calls.
    ("symmetry/symxyz.cpp", "parsing of an operator text", None, None, "the parser the type calls"),
    ("symmetry/symxyz.cpp", "an operator text read letter by letter", None, None, "the parser the type calls"),
    ("symmetry/symxyz.h", "parsing of an operator text", None, None, "the parser the type calls, declared"),
    # The engine: the Seitz-matrix algebra and its list, closed as matrices are added.
    ("symmetry/seitz.cpp", "a product of two operations", None, None, "the engine's Seitz-matrix algebra"),
    ("symmetry/seitz.cpp", "closure in the engine's list", None, None,
     "the engine's closure of its list of Seitz matrices"),
    ("symmetry/seitz.cpp", "centring vectors applied to operations", None, None,
     "the engine's list takes the centring vectors of its group's lattice"),
    ("symmetry/seitz.h", "a product of two operations", None, None, "the engine's Seitz-matrix algebra, declared"),
    ("symmetry/seitz.h", "closure in the engine's list", None, None, "the engine's list of Seitz matrices, declared"),
    ("symmetry/sgtypes.h", "an operation type of its own", None, r"int Rot\[9\];",
     "the engine's Seitz matrix, the element type of the operation set"),
    ("symmetry/sgtypes.h", "an operation type of its own", "T_TabXtalRotMx", r"int RMx\[9\];",
     "a row of the engine's table of rotations: order, axis, direction and the matrix"),
    ("symmetry/seitz.cpp", "the inversion image of an operation", "classifyRotMx", None,
     "the engine's classification of a rotation part: a rotoinversion turned proper to find its axis"),
    ("symmetry/sgtypes.h", "centring vectors applied to operations", None, r"extern const T_LatticeInfo LI_P",
     "the engine's table of lattices, declared"),
    ("symmetry/sgtables.cpp", "centring vectors applied to operations", None, None,
     "the engine's constant table of lattices"),
    ("symmetry/sgtables.cpp", "a table of centring vectors", None, None, "the engine's constant table of lattices"),
    # The engine's completion of a group.
    ("symmetry/sgcomplete.cpp", "a product of two operations", "SortSgGroupList", None,
     "the engine's order of a group's list: an operation turned by the group's axes"),
    ("symmetry/sgcomplete.cpp", "an operation type of its own", "HallGen", None,
     "a generator of the Hall symbol the completion writes, with the axis of its rotation"),
    ("symmetry/sgcomplete.cpp", "centring vectors applied to operations",
     ("appendTranslation", "differByCentring", "tidyTranslations"), None,
     "the completion's translations reduced by the group's centring"),
    ("symmetry/sgcomplete.cpp", "closure in the engine's list", "removeCentringCopies", None,
     "the completion's list without its centring copies, built again"),
    # The engine's group of a Hall symbol.
    ("symmetry/hallsymbol.cpp", "closure in the engine's list", ("ParseHallSymbol", "finishSymbol",
                                                                 "stateAfterWidening"), None,
     "the engine's group of a Hall symbol"),
    ("symmetry/hallsymbol.cpp", "centring vectors applied to operations", "LatticeCodes", None,
     "the lattice letters of a Hall symbol"),
    ("symmetry/hallsymbol.cpp", "a product of two operations", "finishSymbol", None,
     "a Hall symbol's axis turned into its direction"),
    ("symmetry/hallsymbol.cpp", "an operator text read letter by letter", ("finishSymbol", "ParseHallSymbol"), None,
     "the axis letters x, y, z of a Hall symbol, no operator text"),
    # The engine's group of a table symbol.
    ("symmetry/hallbasis.cpp", "parsing of an operator text", "splitChangeOfBasis", r"ParseSymXYZ\(op, &v\)",
     "the change of basis written in a Hall symbol, read by the symbol's parser"),
    ("symmetry/hallbasis.cpp", "an operator text read letter by letter", "splitChangeOfBasis", r"strchr\(\"xyzXYZ\"",
     "finds the change of basis written as an operator text in a Hall symbol, which ParseSymXYZ then reads"),
    ("symmetry/sglookup.cpp", "closure in the engine's list", ("BuildSgGroup", "buildTetragonalCentred"),
     None, "the engine's group of a table symbol"),
    ("symmetry/hallbasis.cpp", "closure in the engine's list", "changeBasis",
     None, "the engine's group of a Hall symbol, referred to another basis"),
    ("symmetry/hallbasis.cpp", "centring vectors applied to operations", ("HallBasisOps", "changeBasis"), None,
     "the engine's lattice of a symbol, referred to another basis"),
    ("symmetry/sglookup.cpp", "a product of two operations", "buildTetragonalCentred", None,
     "the engine's group of a centred tetragonal symbol (the translation of the smaller cell in the larger)"),
    ("symmetry/hallbasis.h", "an operation type of its own", "BasisChange", r"int n\[9\];",
     "the change of basis written in a Hall symbol (in twelfths, with its adjugate for the inverse), no operation "
     "of a group"),
    ("symmetry/sglookup.cpp", "a table of centring vectors", "buildTetragonalCentred", r"const T_RTMx half = ",
     "the engine's group of a centred tetragonal symbol: the translation of the smaller cell in the larger"),
    # The type finder, which closes a group in its own basis (translations over any denominator).
    ("symmetry/sgtype.cpp", "closure of a list of operations", ("closeGroup", "CloseOps", "SpaceGroupTypeOfOps"),
     None, "the type finder, which closes a group in its own basis"),
    ("symmetry/sgtype.cpp", "centring vectors applied to operations", ("SpaceGroupTypeOfGroup", "centringLetter"),
     None, "the type finder takes an engine group's lattice and names the centring it finds"),
    ("symmetry/sgtype.cpp", "a table of centring vectors", "centringLetter", None,
     "the type finder names the centring it finds"),
    ("symmetry/sgtype.h", "closure of a list of operations", None, r"\bCloseOps\(",
     "the type finder's closure in its own basis, declared"),
    ("symmetry/absences.cpp", "centring vectors applied to operations", "IsSysAbsent_hkl", None,
     "the absences of an engine group, from its lattice"),
    ("structure/groupops.h", "an operation type of its own", "GroupOp", r"int rot\[3\]\[3\];",
     "the operations of a record's group as the writers read them (rotation, translation as a fraction), each "
     "built in the operation set (groupopset)"),
    # Reading the centre flag where no group is expanded.
    ("readers/qshelx.cpp", "the rule for the implied inversion", None, r"s\.acentric == 0 && s\.latcode == LAT_P",
     "the symbol SHELX's LATT alone names, without operator lines"),
    ("files/wfullp.cpp", "the rule for the implied inversion", None, r"rec\.acentric == 0 \? 2 : 1",
     "the FULLPROF centre code written from the flag"),
    # gorvant is a program of its own that shares no code with the rest (it is built alone and
    # reads its own tables); its operations are its own type (gorvant/operation).
    ("gorvant/drawcell.cpp", "a table of centring vectors", "centrings", None,
     "gorvant, a program of its own: the centring points it draws in its cell picture"),
]


def allowedby(rel, kind, scope, code):
    for i, (f, k, where, pat, _) in enumerate(ALLOWED):
        if f == rel and (k is None or k == kind) and (where is None or scope in ((where,) if isinstance(where, str) else where)) and \
                (pat is None or re.search(pat, code)):
            return i
    return None


CONTROL = {"if", "for", "while", "switch", "catch", "do", "else", "try", "return"}


def classify(head):
    """What a { opens, from the text since the last ; { or }: (kind, name)."""
    head = "\n".join(l for l in head.split("\n") if not l.strip().startswith("#")).strip()
    if re.match(r"(?:inline\s+)?namespace\b|extern\s*\"", head):
        return "namespace", ""
    m = re.search(r"\b(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)?[^=()]*$", head)
    if m and "(" not in head:
        return "class", m.group(1) or ""
    depth, first = 0, None
    for k, ch in enumerate(head):
        if ch == "(":
            if depth == 0 and first is None:
                first = k
            depth += 1
        elif ch == ")":
            depth -= 1
        elif ch == "=" and depth == 0 and head[k - 1:k] not in ("=", "!", "<", ">") and head[k + 1:k + 2] != "=":
            name = re.findall(r"(\w+)\s*(?:\[[^\]]*\]\s*)*$", head[:k])
            return "data", name[0] if name else ""
    if first is None:
        name = re.findall(r"(\w+)\s*(?:\[[^\]]*\]\s*)*$", head)
        return ("data", name[0]) if name and name[0] not in CONTROL else ("block", "")
    name = re.findall(r"([\w:~]+)\s*$", head[:first])
    if not name or name[0] in CONTROL or "]" in head[:first]:
        return "block", ""
    return "function", name[0]


def scopes(blank):
    """(start, end, name) of each function, table or class of the file that lies in no function
    or table, a function's name qualified by the classes around it."""
    stack, out, last = [], [], 0
    for i, c in enumerate(blank):
        if c == ";":
            last = i + 1
        elif c == "{":
            inside = any(k in ("function", "data") for k, _, _ in stack)
            kind, name = ("block", "") if inside else classify(blank[last:i])
            if kind == "function":
                classes = [n for k, n, _ in stack if k == "class" and n]
                if classes and "::" not in name:
                    name = "::".join(classes + [name])
            stack.append((kind, name, i))
            last = i + 1
        elif c == "}":
            if stack:
                kind, name, start = stack.pop()
                if kind in ("function", "data", "class") and not any(k in ("function", "data")
                                                                        for k, _, _ in stack):
                    out.append((start, i, name))
            last = i + 1
    return out


def scopeof(spans, at, blank):
    """The function, class or table a match lies in: the innermost one around it, or the one
    whose head (name and parameters, before its body) holds it."""
    around = [(start, name) for start, end, name in spans if start <= at <= end]
    after = [(start, name) for start, end, name in spans if start > at]
    if after:
        start, name = min(after)
        gap = blank[at:start]
        if ";" not in gap and "}" not in gap:
            return name
    return max(around)[1] if around else None


USED = set()


def scanfile(path, rel):
    """The findings of one file, each line and kind once, as "file:line: kind: line"."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    code, blank = strip_comments(text)
    lines = text.split("\n")
    codelines = code.split("\n")
    spans = scopes(blank)
    hits = []
    for kind, pat, strings in LOOKED_FOR:
        if pat is None:
            finder = opstructs if kind == "an operation type of its own" else triples
            hits += [(at, kind) for at, _ in finder(blank if not strings else code)]
            continue
        for m in pat.finditer(code if strings else blank):
            hits.append((m.start(), kind))
    findings, seen = [], set()
    for at, kind in sorted(hits):
        no = code.count("\n", 0, at) + 1
        if (no, kind) in seen:
            continue
        seen.add((no, kind))
        entry = allowedby(rel, kind, scopeof(spans, at, blank), codelines[no - 1])
        if entry is not None:
            USED.add(entry)
            continue
        findings.append("%s:%d: %s: %s" % (rel, no, kind, lines[no - 1].strip()))
    return findings


def scan(root):
    findings = []
    for folder in FOLDERS:
        for dirpath, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                findings += scanfile(path, os.path.relpath(path, root))
    return findings


def main():
    root = sys.argv[1]
    findings = scan(root)
    print("Looked for in %s (%s), outside symmetry/opset and the allowed places:" % (", ".join(FOLDERS),
                                                                                      ", ".join(SUFFIXES)))
    for kind, pat, _ in LOOKED_FOR:
        print("  %s: %s" % (kind, pat.pattern if pat else "a brace list of three zeros, halves, thirds or "
                                                          "twelfths, at least two not zero"))
    print("Allowed:")
    for f, k, where, pat, why in ALLOWED:
        where = ", ".join((where,) if isinstance(where, str) else where) if where else None
        print("  %s%s%s%s: %s" % (f, " in " + where if where else "", ", " + k if k else ", every kind",
                                  ", lines matching " + pat if pat else "", why))
    stale = [e for i, e in enumerate(ALLOWED) if i not in USED]
    for f, k, where, pat, why in stale:
        print("SCAN FAULT: the allowed place %s (%s, %s, %s) lets nothing through: %s" % (f, k or "every kind", where,
                                                                                         pat, why))
    if findings:
        print("Found:")
        for f in findings:
            print("  " + f)
    if findings or stale:
        return 1
    print("Nothing found.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
