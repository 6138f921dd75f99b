"""The program's space-group look-up, mirrored from its settings table
symmetry/sgnametab.cpp, and the setting symbols chosen so that the look-up gives back
their own setting."""

import collections
import os
import re

from .base import NSETTINGS, check
from .sources import sg_type


def engine_rows(root):
    path = os.path.join(root, "symmetry", "sgnametab.cpp")
    check(os.path.exists(path), "the engine's table %s" % path)
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f:
            m = re.match(r'\s*\{"((?:[^"\\]|\\.)*)", (\d+), "([^"]*)", "([^"]*)"\},', line)
            if m:
                rows.append((m.group(1).replace('\\"', '"').replace("\\\\", "\\"),
                             int(m.group(2)), m.group(3), m.group(4)))
    check(len(rows) == NSETTINGS, "%d rows in %s" % (len(rows), path))
    schoen = re.findall(r'"([A-Za-z0-9]+\^[0-9]+)"', open(path, encoding="ascii").read())
    check(len(schoen) == 230, "Schoenflies symbols in %s" % path)
    return rows, [None] + schoen


EXT_CODES = ["abc", "ba-c", "cab", "-cba", "bca", "a-cb", "bac", "cba", "acb", "-b", "b-",
             "bb", "bb", "-c", "c-", "bc", "cb", "-a", "a-", "ba", "ab", "b", "c", "a"]
EXT_STORED = [0, 1, 2, 3, 4, 5, 1, 3, 5, 9, 9, 9, 9, 13, 13, 13, 13, 17, 17, 17, 17, 21, 22, 23]


def parse_extension(text):
    """(origin, cell, basis, axis) or None; blanks for absent fields, '' for no axis."""
    res = {"o": " ", "c": " ", "b": " ", "a": ""}

    def choice(ch):
        if ch in "12":
            res["o"] = res["c"] = ch
        elif ch == "3":
            res["c"] = "3"
        elif ch in "Ss":
            res["o"] = "1"
        elif ch in "Zz":
            res["o"] = "2"
        elif ch in "Hh":
            res["b"] = "H"
        elif ch in "Rr":
            res["b"] = "R"
        else:
            return False
        return True

    def axis(rest):
        for i, e in enumerate(EXT_CODES):
            if rest.lower().startswith(e):
                res["a"] = EXT_CODES[EXT_STORED[i]]
                return len(e)
        return 0

    if text and choice(text[0]):
        rest = text[1:]
        n = axis(rest)
        if rest[n:]:
            return None
    else:
        n = axis(text)
        rest = text[n:]
        if n == 0 and text:
            return None
        if len(rest) > 1 or (rest and not choice(rest)):
            return None
    return res["o"], res["c"], res["b"], res["a"]


def label_matches(label, name, number):
    lab = label.replace("_", "").replace(" ", "").lower()
    nm = name.lower()

    def cmp(mode):
        i = j = 0
        while i < len(lab) and j < len(nm):
            c = lab[i]
            if c == "-":
                if mode == 2 and i + 1 < len(lab):
                    if nm[j] == lab[i + 1] and j + 1 < len(nm) and nm[j + 1] in "-b":
                        i += 2
                        j += 2
                        continue
                    return False
                if mode == 3 and i + 1 < len(lab) and lab[i + 1] == "3":
                    i += 1
                    continue
                if nm[j] in "-b":
                    i += 1
                    j += 1
                    continue
                return False
            if c != nm[j]:
                return False
            i += 1
            j += 1
        while i < len(lab) and mode == 3 and lab[i] == "-" and lab[i + 1:i + 2] == "3":
            i += 1
        return i == len(lab) and j == len(nm)

    return cmp(1) or cmp(2) or (number >= 195 and cmp(3))


def expand_monoclinic(letter, name):
    if letter in "aA":
        return name[0] + name[1:] + "11"
    if letter in "cC":
        return name[0] + "11" + name[1:]
    return name[0] + "1" + name[1:] + "1"


# A look-up request split as the program splits it. name: the symbol without blanks,
# underscores and origin/axes suffix; ext: the text after ":"; number: the group number
# when the name is a number or a Schoenflies symbol, else None (by_label: match the name
# against the rows' labels). origin, cell, basis, axis: the fields of parse_extension with
# the name's suffix (S, Z, H, R) merged in; suffix_origin: the origin the suffix gave.
Request = collections.namedtuple(
    "Request", "name ext has_ext number by_label origin cell basis axis suffix_origin")


def schoenflies_number(name, schoen):
    """Number of the group whose Schoenflies symbol (C2h^5, ...) is name, or None; the "^"
    stands for any character that is neither letter nor digit."""
    for n in range(1, 231):
        s = schoen[n]
        if len(s) == len(name) and all(
                (a == "^" and not b.isalnum()) or a.lower() == b.lower()
                for a, b in zip(s, name)):
            return n
    return None


def parse_request(request, schoen):
    """The Request of a look-up text, or None when the program rejects it outright."""
    if not request or request[0] == ":":
        return None
    name, _, ext = request.partition(":")
    has_ext = ":" in request
    name = name.replace(" ", "").replace("_", "")
    ext = ext.replace(" ", "").replace("_", "")
    if len(name) > 20 or not name or len(ext) > 5:
        return None
    suf_o = suf_b = " "
    if len(name) > 1:
        last = name[-1]
        if last in "Ss":
            suf_o, name = "1", name[:-1]
        elif last in "Zz":
            suf_o, name = "2", name[:-1]
        elif last in "Hh":
            suf_b, name = "H", name[:-1]
        elif last in "Rr":
            suf_b, name = "R", name[:-1]
    if name[0].isalpha():
        number = schoenflies_number(name, schoen)
        by_label = number is None
    else:
        if not name.isdigit() or not 1 <= int(name) <= 230:
            return None
        number = int(name)
        by_label = False
    pe = parse_extension(ext)
    if pe is None:
        return None
    o, c, b, a = pe
    if o == " ":
        o = suf_o
    elif suf_o != " " and suf_o != o:
        return None
    if b == " ":
        b = suf_b
    elif suf_b != " " and suf_b != b:
        return None
    if o != " " and b != " ":
        return None
    return Request(name, ext, has_ext, number, by_label, o, c, b, a, suf_o)


def row_matches(q, which, row_ext):
    """Whether a row of a non-monoclinic group with extension fields row_ext answers q;
    which is the 1-based position of the row's label that matched the name, or 0."""
    ro, rc, rb, ra = row_ext
    if rb == " ":
        if q.basis != " ":
            return False
        if q.origin == " ":
            if ro not in " 2":
                return False
        elif q.origin == "1":
            if ro not in " 1":
                return False
        elif q.origin != ro:
            return False
        if q.axis == "":
            return bool(which) or ra == ""
        return q.axis == ra or (q.axis == "abc" and ra == "")
    if q.origin != " " or q.cell != " " or q.axis != "":
        return False
    return q.basis == rb or (q.basis == " " and rb == "H")


def monoclinic_row_matches(q, which, row_ext):
    """Whether a row of a monoclinic group (3..15) answers q; which as in row_matches. The
    unique axis asked for is the request's own, else b unless the full symbol (label 2)
    matched, which names its axis."""
    ro, rc, rb, ra = row_ext
    if q.suffix_origin != " " or q.basis != " " or len(q.axis) > 2:
        return False
    if q.axis:
        w = q.axis
    elif which == 2:
        w = ra
    else:
        w = "b"
    if ra != w:
        return False
    cc = q.cell
    if cc == " " and rc == "1":
        cc = "1"
    return rc == cc or (cc == "1" and rc == " ") or (cc == " " and which == 2)


def scan(rows, q, name, upto):
    """Index of the first row of groups up to number upto that answers q with the symbol
    name, or None."""
    for idx, (hall, num, rext, labels) in enumerate(rows):
        if num > upto:
            break
        which = 0
        if q.by_label:
            labs = [x for x in re.split(r"[ =\t]+", labels) if x][:2]
            for pos, lab in enumerate(labs):
                if label_matches(lab, name, num):
                    which = pos + 1
                    break
        row_ext = parse_extension(rext)
        if not (which or (q.number is not None and num == q.number)):
            continue
        if 3 <= num <= 15:
            if monoclinic_row_matches(q, which, row_ext):
                return idx
        elif row_matches(q, which, row_ext):
            return idx
    return None


def find_setting(request, rows, schoen):
    """Index of the row that the program's look-up (Volume A) gives for request, or None.
    A symbol no row matches is tried once more as a monoclinic short symbol with its unique
    axis spelt out (P21/c -> P1121/c), as the program does."""
    q = parse_request(request, schoen)
    if q is None:
        return None
    name, ext, has_ext = q.name, q.ext, q.has_ext
    found = scan(rows, q, name, 230)
    if found is not None or not q.by_label or len(q.axis) > 2:
        return found
    if len(name) <= 18:
        first = ext[:1] if has_ext and ext else "b"
        if first not in "aAcC":
            first = "b"
        found = scan(rows, q, expand_monoclinic(first, name), 15)
        if found is not None:
            return found
        if has_ext and ext:
            return None
        found = scan(rows, q, expand_monoclinic("c", name), 15)
        if found is not None:
            return found
    if has_ext and ext:
        return None
    if 2 <= len(name) <= 19 and name[-1] in "abcABC":
        return scan(rows, q, expand_monoclinic(name[-1], name[:-1]), 15)
    return None


def setting_symbols(T, rows, schoen):
    """Blank-free names of at most 10 characters that the look-up resolves to each setting."""
    index_of = {}
    for idx, (hall, num, ext, labels) in enumerate(rows):
        index_of[(num, ext)] = idx
    out = {}
    for h in T["order"]:
        n = sg_type(h)["number"]
        ch = T["choice"][h]
        idx = index_of.get((n, ch))
        check(idx is not None and rows[idx][0].strip() == T["hall_symbol"][h].strip(),
              "engine row of %d:%s" % (n, ch))
        labels = [x for x in re.split(r"[ =\t]+", rows[idx][3]) if x]
        short = labels[0].replace("_", "")
        cands = []
        if 3 <= n <= 15:
            # b unique: the setting's short symbol (P21/n); a or c unique: the full symbol
            # (P1121/b), which matches a label directly.
            full = labels[1].replace("_", "")
            own = "".join(p for p in labels[1].split("_") if p != "1")
            if ch.lstrip("-")[0] == "b":
                cands += [own, full, full + ":" + ch]
            else:
                cands += [full, full + ":" + ch]
        else:
            cands += [short]
            if ch[:1] in ("1", "2"):
                cands.append(short + ":" + ch[0])
            cands.append(short + ":" + ch)
        name = None
        for c in cands:
            if len(c) <= 10 and " " not in c and find_setting(c, rows, schoen) == idx:
                name = c
                break
        check(name is not None, "no setting symbol for %d:%s (tried %r)" % (n, ch, cands))
        if h == T["default_hall"][n]:
            check(name == short, "default symbol of %d is %r" % (n, name))
        out[h] = name
    return out
