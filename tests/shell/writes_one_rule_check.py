"""Every file the program writes goes through the one write rule (framework/filereplace): the
sources are scanned for other ways of opening a file for writing, and for a processor count
taken past the shared worker count (framework/workers). A line found outside the rule's unit
and the allowed places below is a finding.

Two passes over each file, its comments taken out: patterns on each line (the calls and types
that open or make a file for writing), and the calls whose arguments decide it (fopen's mode,
open's flags, wxFFile's and TIFFOpen's modes, the members of wxTextFile, wxFFile and wxFile
objects), read over lines up to their closing parenthesis. A mode or flags the scan cannot read
as reading only (a variable, a number, a mode with w, a or +) is a finding.

Usage: writes_one_rule_check.py SOURCE_DIR
"""
import bisect
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sourcescan  # noqa: E402

FOLDERS = ["app", "framework", "symmetry", "structure", "files", "readers", "diffraction", "output", "helpview",
           "gorvant"]

# What opens (or makes) a file for writing, one pattern a kind.
WRITES = [
    ("fopen for writing", re.compile(r'\bf?open(at)?\s*\([^;]*"\s*[wa]|\bfopen\s*\([^;]*"r\+')),
    ("fdopen for writing", re.compile(r'\bfdopen\s*\([^;]*"[wa]|\bfdopen\s*\([^;]*"r\+')),
    ("freopen", re.compile(r"\bfreopen\s*\(")),
    ("C++ file stream", re.compile(r"\b(std::)?(o|w)?fstream\b|\bofstream\b")),
    ("toolkit file writer", re.compile(r"\bSaveFile\s*\(|\bwxTempFile\b|\bwx(F)?FileOutputStream\b|"
                                       r"\bwxFile::write|\bwxCopyFile\b|\bwxRenameFile\b")),
    ("open flags for writing", re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC|TMPFILE|APPEND)\b")),
    ("creat or a temporary file", re.compile(r"\bcreat\s*\(|\bmk(o|s)?stemps?\s*\(|\btmpfile\s*\(")),
    ("rename or link", re.compile(r"\b(rename|renameat2?|linkat|symlink)\s*\(")),
    ("file copy or link", re.compile(r"\b(copy_file|copy_symlink|create_symlink|create_hard_link|"
                                     r"create_directory_symlink|resize_file)\s*\(|"
                                     r"\b(filesystem|fs)::copy\s*\(")),
]
# The processor count: only the shared worker count asks for it.
WORKERS = ("processor count", re.compile(r"\bhardware_concurrency\b|\bsched_getaffinity\b|\b_SC_NPROCESSORS"))

# Where another way is right, and why: (file, kind or None for every kind, a pattern the line
# must match or None, reason).
ALLOWED = [
    ("framework/filereplace.cpp", None, None, "the write rule itself"),
    ("framework/workers.cpp", "processor count", None, "the shared worker count itself"),
    ("structure/finderrun.cpp", "open flags for writing", r"O_CREAT \| O_EXCL \| O_NOFOLLOW",
     "the finder's deck and log: new files made with O_EXCL | O_NOFOLLOW in a folder made for the run alone"),
    ("structure/finderrun.cpp", "fdopen for writing", r"fdopen\(deckfd,", "the stream of that deck"),
    ("output/pspage.cpp", "creat or a temporary file", r"mkstemps\(",
     "the print job: a new file made by mkstemps (O_EXCL) in the user's temporary folder, handed to the printer"),
    ("output/pspage.cpp", "fdopen for writing", r"fdopen\(fd,", "the stream of that print job"),
    ("files/importback.cpp", "creat or a temporary file", r"tmpfile\(\)",
     "an unnamed scratch copy of an import (tmpfile), which no name reaches and which goes when closed"),
    ("gorvant/writefile.cpp", "open flags for writing", None,
     "gorvant shares no code: its own copy of the rule, which makes the new text's file in the folder it holds "
     "(or, where that folder takes none, writes the whole text over the one-link file it checked)"),
    ("gorvant/writefile.cpp", "rename or link", None,
     "that copy of the rule names the new text's file beside the old one and renames it over the old one when whole"),
    ("output/gui/rasterout.cpp", "toolkit file writer", r"SaveFile\(mem,",
     "the toolkit encodes the image into memory; the file is written by the rule"),
    ("framework/regularfile.cpp", "open flags for writing", r"O_RDONLY \| O_CLOEXEC \| O_NONBLOCK \| flags\)",
     "the reading helper: its callers' flags, each checked at its call (openregularfd) as open's are"),
    ("framework/regularfile.cpp", "fdopen for writing", r"fdopen\(fd, mode \? mode : \"r\"\)",
     "the reading helper's stream on a descriptor opened O_RDONLY; its callers' modes are checked at their "
     "calls (openregular) as fopen's are"),
]


# The entries of ALLOWED that let a line through: an entry that lets none through is out of
# date (its file or line changed), and the scan of the tree says so.
USED = set()


def allowed(rel, kind, code):
    for i, (f, k, pat, _) in enumerate(ALLOWED):
        if f == rel and (k is None or k == kind) and (pat is None or re.search(pat, code)):
            USED.add(i)
            return True
    return False


def strip_comment(line):
    # The code of a line without its // comment (a // inside a string is taken as code).
    out, instr, i = [], False, 0
    while i < len(line):
        c = line[i]
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            instr = not instr
        if not instr and line.startswith("//", i):
            break
        out.append(c)
        i += 1
    return "".join(out)


def strip_comments(text):
    """The text without its // and /* */ comments, strings and character constants kept, every
    line where it was."""
    return sourcescan.strip_comments(text)[0]


def arguments(text, start):
    """The arguments of the call whose "(" is at start, split at top-level commas, and the index
    past its ")" (None when it does not close)."""
    depth, args, cur, i, n = 0, [], [], start, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            cur.append(text[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(cur).strip())
                return [a for a in args if a or len(args) > 1], i + 1
        elif c == "," and depth == 1:
            args.append("".join(cur).strip())
            cur = []
            i += 1
            continue
        cur.append(c)
        i += 1
    return None, None


def readmode(arg, default="r"):
    """True when a mode argument is a string constant that reads only (no w, a or +)."""
    if arg is None:
        arg = '"%s"' % default
    parts = re.findall(r'"[^"\\]*"', arg)
    # Adjacent constants ("r" "b") are one; anything else beside them (a ?:, a name) is no constant.
    rest = re.sub(r'(?:\b(?:wxT|wxS|_T|_)\s*\(|\)|\b(?:L|u8|u|U)(?=")|"[^"\\]*"|\s)', "", arg)
    if not parts or rest:
        return False
    mode = "".join(p[1:-1] for p in parts)
    return mode != "" and not re.search(r"[wa+]", mode)


# Flags of open that only read.
READFLAGS = {"O_RDONLY", "O_CLOEXEC", "O_NONBLOCK", "O_NDELAY", "O_NOFOLLOW", "O_DIRECTORY", "O_PATH",
             "O_NOCTTY", "O_NOATIME", "O_LARGEFILE", "0"}


def readflags(arg, default="0"):
    """True when open's flags are read-only flag names (or 0) joined by |."""
    if arg is None:
        arg = default
    words = [w.strip() for w in re.sub(r"[()]", " ", arg).split("|")]
    return all(w in READFLAGS for w in words)


# Calls whose arguments decide whether they write: (kind, names, index of the argument, what
# it is, its default when left out). A call is a name not after "." or "->" or a member's "::",
# and not a declaration (a type name before it).
CALLS = [
    ("fopen for writing", ("fopen", "fopen64", "openregular"), 1, "mode", "r"),
    ("fdopen for writing", ("fdopen",), 1, "mode", None),
    ("open flags for writing", ("open", "open64", "openregularfd"), 1, "flags", "0"),
    ("open flags for writing", ("openat", "openat64"), 2, "flags", None),
    ("TIFF file for writing", ("TIFFOpen", "TIFFOpenW", "TIFFClientOpen"), 1, "mode", None),
    ("TIFF file for writing", ("TIFFFdOpen",), 2, "mode", None),
]
CALLNAMES = {name: (kind, index, what, default) for kind, names, index, what, default in CALLS
             for name in names}
CALLRE = re.compile(r"\b(%s)\s*\(" % "|".join(sorted(CALLNAMES, key=len, reverse=True)))
NOTCALLS = {"return", "else", "do", "case", "throw", "co_return", "co_yield", "not", "and", "or"}

# Objects of the toolkit's file classes: a wxFFile's mode where it is made or opened, and the
# members that make or write a file.
FILECLASS = re.compile(r"\b(wxFFile|wxTextFile|wxFile)\b\s*(?:[*&]\s*)?(\w+)?\s*([({])?")
WRITEMEMBERS = {"wxFFile": ("Write",), "wxTextFile": ("Create", "Write"), "wxFile": ("Create", "Write")}


def iscall(text, at):
    """True when the name at index at is called there, not a member or a declaration."""
    before = text[:at].rstrip()
    if before.endswith(".") or before.endswith("->"):
        return False
    if before.endswith("::"):
        return not re.search(r"\w\s*::$", before) or re.search(r"\bstd\s*::$", before) is not None
    if before.endswith("&&") or before.endswith("||"):
        return True
    # A type before the name (FILE* fopen(, bool open(, std::string open() declares it.
    m = re.search(r"(\w+|>)\s*[*&]?$", before)
    return not m or m.group(1) in NOTCALLS


def lineof(text, at):
    return text.count("\n", 0, at) + 1


STRINGS = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'')


def callfindings(text):
    """(line, kind, the call's text) of each call in text (comments out) that may write."""
    spans = [m.span() for m in STRINGS.finditer(text)]
    starts = [a for a, _ in spans]

    def instring(at):
        k = bisect.bisect_right(starts, at) - 1
        return k >= 0 and spans[k][0] < at < spans[k][1]

    found = []
    for m in CALLRE.finditer(text):
        if instring(m.start()) or not iscall(text, m.start()):
            continue
        kind, index, what, default = CALLNAMES[m.group(1)]
        args, end = arguments(text, m.end() - 1)
        if args is None:
            continue
        arg = args[index] if index < len(args) else None
        if arg is None and default is None:
            continue
        ok = readmode(arg, default) if what == "mode" else readflags(arg, default)
        if not ok:
            found.append((lineof(text, m.start()), kind, text[m.start():end]))

    objects = {}
    for m in FILECLASS.finditer(text):
        cls, name, paren = m.group(1), m.group(2), m.group(3)
        if instring(m.start()) or name in NOTCALLS:
            continue
        if name:
            objects.setdefault(name, set()).add(cls)
        if cls == "wxFFile" and paren:
            args, end = arguments(text, m.end() - 1)
            if args and not readmode(args[1] if len(args) > 1 else None):
                found.append((lineof(text, m.start()), "toolkit file writer", text[m.start():end]))
    for name, classes in objects.items():
        for m in re.finditer(r"\b%s\s*(?:\.|->)\s*(\w+)\s*\(" % re.escape(name), text):
            member = m.group(1)
            if instring(m.start()):
                continue
            if any(member in WRITEMEMBERS[c] for c in classes):
                found.append((lineof(text, m.start()), "toolkit file writer", m.group(0)))
            elif member == "Open" and "wxFFile" in classes:
                args, end = arguments(text, m.end() - 1)
                if args is not None and not readmode(args[1] if len(args) > 1 else None):
                    found.append((lineof(text, m.start()), "toolkit file writer", text[m.start():end]))
    return found


def sourcetext(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def scanfile(path, rel):
    """The findings of one file, each line and kind once."""
    text = sourcetext(path)
    code = strip_comments(text)
    lines = text.splitlines()
    header = os.path.splitext(path)[0] + ".h"
    members = ""
    if path.endswith(".cpp") and os.path.exists(header):
        # Objects declared in the file's own header (members of its classes) are used in the
        # file: their declarations go before it.
        members = "".join("%s %s;\n" % (m.group(1), m.group(2))
                          for m in FILECLASS.finditer(strip_comments(sourcetext(header))) if m.group(2))
    hits = []
    for no, line in enumerate(code.splitlines(), 1):
        for kind, pat in WRITES + [WORKERS]:
            if not pat.search(line):
                continue
            # A file that opens for reading only with these words is no finding.
            if kind == "open flags for writing" and "O_RDONLY" in line and not re.search(
                    r"O_(WRONLY|RDWR|CREAT|TRUNC|TMPFILE|APPEND)", line):
                continue
            hits.append((no, kind, line))
    shift = members.count("\n")
    for no, kind, call in callfindings(members + code):
        if no > shift:
            hits.append((no - shift, kind, call))
    codelines = code.splitlines()
    findings, seen = [], set()
    for no, kind, what in hits:
        line = codelines[no - 1] if no - 1 < len(codelines) else ""
        if (no, kind) in seen or allowed(rel, kind, line) or allowed(rel, kind, what):
            continue
        seen.add((no, kind))
        findings.append("%s:%d: %s: %s" % (rel, no, kind, lines[no - 1].strip()))
    return findings


def scan(src):
    findings = []
    for folder in FOLDERS:
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                findings += scanfile(path, os.path.relpath(path, src))
    return findings


def selftest():
    # Each kind is caught on a line of its own, and a comment or a read is not.
    caught = [
        'FILE* f = fopen(path, "w");', 'FILE* f = std::fopen(p, "ab");', 'FILE* g = fdopen(fd, "w");',
        'std::ofstream out(path);', 'bmp.SaveFile(name, type);', 'int fd = open(p, O_WRONLY | O_CREAT, 0600);',
        'int fd = mkstemps(buf, 3);', 'rename(a, b);', 'unsigned n = std::thread::hardware_concurrency();',
        'wxTempFile out(file);',
    ]
    passed = ['FILE* f = fopen(path, "r");', '// fopen(path, "w") is not used here', 'int fd = open(p, O_RDONLY);',
              'FILE* f = fopen(path, "rb");']
    bad = []
    for line in caught:
        if not any(p.search(strip_comment(line)) for _, p in WRITES + [WORKERS]):
            bad.append("not caught: " + line)
    for line in passed:
        if any(p.search(strip_comment(line)) for _, p in WRITES + [WORKERS]):
            bad.append("caught: " + line)
    return bad


def main():
    src = sys.argv[1]
    bad = selftest()
    findings = scan(src)
    for i, (f, k, pat, why) in enumerate(ALLOWED):
        if i not in USED:
            bad.append("the allowed place %s (%s, %s) lets nothing through: %s" % (f, k or "every kind", pat, why))
    for b in bad:
        print("SCAN FAULT: " + b)
    for f in findings:
        print("FAIL: written past the write rule (framework/filereplace): " + f)
    return 1 if bad or findings else 0


if __name__ == "__main__":
    sys.exit(main())
