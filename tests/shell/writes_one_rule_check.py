"""Every file the program writes goes through the one write rule (framework/filereplace): the
sources are scanned for other ways of opening a file for writing, and for a processor count
taken past the shared worker count (framework/workers). A line found outside the rule's unit
and the allowed places below is a finding.

Usage: writes_one_rule_check.py SOURCE_DIR
"""
import os
import re
import sys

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
    ("gorvant/drawcell.cpp", "C++ file stream", None,
     "gorvant is a program of its own that shares no code; it writes in the run folder the program makes for it"),
    ("gorvant/driver.cpp", "C++ file stream", None, "gorvant's log, in the same run folder"),
    ("output/gui/rasterout.cpp", "toolkit file writer", r"SaveFile\(mem,",
     "the toolkit encodes the image into memory; the file is written by the rule"),
]


def allowed(rel, kind, code):
    for f, k, pat, _ in ALLOWED:
        if f == rel and (k is None or k == kind) and (pat is None or re.search(pat, code)):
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


def scan(src):
    findings = []
    for folder in FOLDERS:
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                rel = os.path.relpath(path, src)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for no, line in enumerate(f, 1):
                        code = strip_comment(line)
                        for kind, pat in WRITES + [WORKERS]:
                            if not pat.search(code):
                                continue
                            # A file that opens for reading only with these words is no finding.
                            if kind == "open flags for writing" and "O_RDONLY" in code and not re.search(
                                    r"O_(WRONLY|RDWR|CREAT|TRUNC|TMPFILE|APPEND)", code):
                                continue
                            if allowed(rel, kind, code):
                                continue
                            findings.append("%s:%d: %s: %s" % (rel, no, kind, line.strip()))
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
    for b in bad:
        print("SCAN FAULT: " + b)
    for f in findings:
        print("FAIL: written past the write rule (framework/filereplace): " + f)
    return 1 if bad or findings else 0


if __name__ == "__main__":
    sys.exit(main())
