"""The source scan for the one write rule sees what it is there to see: each way of writing a
file, planted in a scratch copy of a source file of the tree, is a finding at the planted line,
and reads, comments, strings, members and declarations planted the same way are none. The
allow-list lets through only what each entry names: a copy of an allowed file is clean, and
another write planted in it is found.

Usage: writes_one_rule_selftest.py SOURCE_DIR
"""
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import writes_one_rule_check as check  # noqa: E402
import sourcescan  # noqa: E402

# (file the snippet goes into, the snippet, the kind found at one of its lines). The snippet goes
# into a function added at the end of the file; no other line may be a finding.
CAUGHT = [
    ("files/document.cpp", 'FILE* f = fopen(path, mode);', "fopen for writing"),
    ("files/document.cpp", 'FILE* f = std::fopen(path, binary ? "wb" : "rb");', "fopen for writing"),
    ("files/document.cpp", 'FILE* f = fopen(path,\n                "w");', "fopen for writing"),
    ("files/document.cpp", 'FILE* f = openregular(path, "a");', "fopen for writing"),
    ("files/document.cpp", 'if (ok && fopen(path, "w")) ok = false;', "fopen for writing"),
    ("files/document.cpp", 'return ok ? open(p, 1) : -1;', "open flags for writing"),
    ("files/document.cpp", 'FILE* f = fdopen(fd, how);', "fdopen for writing"),
    ("helpview/helpframe.cpp", 'wxFFile f(p, "w");', "toolkit file writer"),
    ("helpview/helpframe.cpp", 'wxFFile f(p, wxT("ab"));', "toolkit file writer"),
    ("helpview/helpframe.cpp", 'wxFFile f(p, mode);', "toolkit file writer"),
    ("helpview/helpframe.cpp", 'wxFFile* f = new wxFFile(p, "r+");', "toolkit file writer"),
    ("helpview/helpframe.cpp", 'wxFFile f;\nf.Open(p, "w");', "toolkit file writer"),
    ("helpview/helpframe.cpp", 'wxFFile f(p, "rb");\nf.Write(text);', "toolkit file writer"),
    ("helpview/helpframe.cpp", 'wxTextFile t(p);\nt.Create();', "toolkit file writer"),
    ("helpview/helpframe.cpp", 'wxTextFile t;\nt.Open(p);\nt.AddLine(line);\nt.Write();', "toolkit file writer"),
    # A member of a class in the file's own header, written in the file.
    ("framework/gui/textframe.cpp", 'textfile.Write();', "toolkit file writer"),
    ("helpview/helpframe.cpp", 'wxFile f;\nf.Create(p, true);', "toolkit file writer"),
    ("files/document.cpp", 'std::filesystem::copy_file(from, to);', "file copy or link"),
    ("files/document.cpp", 'fs::copy(from, to, fs::copy_options::overwrite_existing);', "file copy or link"),
    ("files/document.cpp", 'std::filesystem::create_symlink(from, to);', "file copy or link"),
    ("output/pspage.cpp", 'TIFF* t = TIFFOpen(name, "w");', "TIFF file for writing"),
    ("output/pspage.cpp", 'TIFF* t = TIFFOpen(name, mode);', "TIFF file for writing"),
    ("output/pspage.cpp", 'TIFF* t = TIFFFdOpen(fd, name, "a");', "TIFF file for writing"),
    ("files/document.cpp", 'int fd = open(p, 1);', "open flags for writing"),
    ("files/document.cpp", 'int fd = open(p, 0101, 0644);', "open flags for writing"),
    ("files/document.cpp", 'int fd = ::open(p, 577, 0644);', "open flags for writing"),
    ("files/document.cpp", 'int fd = open(p, 0x241, 0644);', "open flags for writing"),
    ("files/document.cpp", 'int fd = open(p, flags);', "open flags for writing"),
    ("files/document.cpp", 'int fd = openat(dir, p, 65, 0600);', "open flags for writing"),
    ("files/document.cpp", 'int fd = openregularfd(p, 1);', "open flags for writing"),
    ("files/document.cpp", 'return open(p,\n            O_WRONLY);', "open flags for writing"),
    # Allowed files let through only the lines their entries name.
    ("structure/finderrun.cpp", 'FILE* g = fopen(p, mode);', "fopen for writing"),
    ("structure/finderrun.cpp", 'FILE* g = fdopen(logfd, mode);', "fdopen for writing"),
    ("structure/finderrun.cpp", 'int fd = open(p, 1);', "open flags for writing"),
    ("framework/regularfile.cpp", 'FILE* g = fdopen(fd, "w");', "fdopen for writing"),
    ("framework/regularfile.cpp", 'int g = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_TRUNC);',
     "open flags for writing"),
    ("output/gui/rasterout.cpp", 'img.SaveFile(name, type);', "toolkit file writer"),
]

PASSED = [
    ("files/document.cpp", 'FILE* f = fopen(path, "rb");'),
    ("files/document.cpp", 'FILE* f = fopen(path, "r" "b");'),
    ("files/document.cpp", 'FILE* f = openregular(path);'),
    ("files/document.cpp", 'int fd = open(p, O_RDONLY | O_CLOEXEC);'),
    ("files/document.cpp", 'int fd = open(p, 0);'),
    ("files/document.cpp", 'int fd = openregularfd(p, O_NOFOLLOW);'),
    ("files/document.cpp", 'std::copy(a, b, out);'),
    ("files/document.cpp", 'ok = out.open(fmt) && in->open(path, how);'),
    ("files/document.cpp", 'ui().message("could not open (the file) for writing", "Error");'),
    ("files/document.cpp", '/* fopen(p, mode);\n   wxFFile f(p, "w"); */'),
    ("files/document.cpp", '// int fd = open(p, 1);'),
    ("helpview/helpframe.cpp", 'wxFFile f(p, wxT("rb"));\nf.Read(buf, n);'),
    ("helpview/helpframe.cpp", 'wxFFile f(p);'),
    ("helpview/helpframe.cpp", 'wxTextFile t;\nt.Open(p);\nt.GetLineCount();'),
    ("output/pspage.cpp", 'TIFF* t = TIFFOpen(name, "r");'),
]

# Declarations and definitions of members named open are no calls.
PASSED_TOP = [
    ("files/document.cpp", 'struct Planted { bool open(const char* path, int flags); };\n'
                           'bool Planted::open(const char* path, int flags) { return path && flags; }'),
]

# Copies of the files the allow-list names, as they are: no finding.
ALLOWED_FILES = ["framework/filereplace.cpp", "framework/regularfile.cpp", "structure/finderrun.cpp",
                 "output/pspage.cpp", "files/importback.cpp", "output/gui/rasterout.cpp", "framework/workers.cpp"]


def main():
    src = sys.argv[1]
    tmp = tempfile.mkdtemp()
    scratch = os.path.join(tmp, "src")
    bad = []
    try:
        for rel, snippet, kind in CAUGHT:
            bad.append(sourcescan.caught(check.scan, src, scratch, rel, snippet, kind))
        for rel, snippet in PASSED:
            bad.append(sourcescan.passes(check.scan, src, scratch, rel, snippet))
        for rel, snippet in PASSED_TOP:
            bad.append(sourcescan.passes(check.scan, src, scratch, rel, snippet, top=True))
        for rel in ALLOWED_FILES:
            bad.append(sourcescan.passes(check.scan, src, scratch, rel, ""))
    finally:
        shutil.rmtree(tmp)
    bad = [b for b in bad if b]
    for b in bad:
        print("FAIL: " + b)
    print("%d planted writes, %d planted reads: %d faults" % (len(CAUGHT), len(PASSED) + len(PASSED_TOP), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
