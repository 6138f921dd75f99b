"""What the source scans of the tests share: C++ text with its comments taken out (strings and
character constants kept, raw strings too), and scratch copies of a source file with a snippet
planted at its end, for the scans' self-tests."""
import os
import re
import shutil


def strip_comments(text):
    """The text without its // and /* */ comments, every line where it was; strings (raw strings
    too) and character constants are kept as they are, so that a // in one is no comment.
    Returns (code, code with the contents of strings and character constants blanked)."""
    out, blank, i, n = [], [], 0, len(text)
    while i < n:
        c = text[i]
        raw = re.match(r'(?:u8|[uUL])?R"([^()\\\s]{0,16})\(', text[i:i + 24]) if c in 'uULR' and (
            i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")) else None
        if raw:
            end = text.find(")" + raw.group(1) + '"', i + raw.end())
            j = n if end < 0 else end + len(raw.group(1)) + 2
            s = text[i:j]
            out.append(s)
            blank.append(s[:raw.end()] + re.sub(r"[^\n]", " ", s[raw.end():-1]) + s[-1:])
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            s = text[i:j + 1]
            out.append(s)
            blank.append(c + " " * (len(s) - 2) + s[-1:] if len(s) >= 2 else s)
            i = j + 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            gap = "\n" * text.count("\n", i, j)
            out.append(gap)
            blank.append(gap)
            i = j
        else:
            out.append(c)
            blank.append(c)
            i += 1
    return "".join(out), "".join(blank)



def plant(src, scratch, rel, snippet, top=False):
    """A scratch tree of one file (and its header or source): the tree's file with the snippet
    added at its end; returns the number of the snippet's last line."""
    if os.path.exists(scratch):
        shutil.rmtree(scratch)
    dst = os.path.join(scratch, rel)
    os.makedirs(os.path.dirname(dst))
    base = os.path.splitext(rel)[0]
    for ext in (".cpp", ".h"):
        if os.path.exists(os.path.join(src, base + ext)):
            shutil.copy(os.path.join(src, base + ext), os.path.join(scratch, base + ext))
    with open(dst, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if not text.endswith("\n"):
        text += "\n"
    body = snippet if top else "void planted_snippet()\n{\n    " + snippet.replace("\n", "\n    ") + "\n}"
    text += "\n" + body + "\n"
    with open(dst, "w", encoding="utf-8") as f:
        f.write(text)
    return text.count("\n") - (0 if top else 1)


def caught(scan, src, scratch, rel, snippet, kind, top=False):
    """Plants the snippet in a scratch copy of rel and scans it: None where the scan finds it at
    its lines as kind and nothing else, else what is wrong."""
    last = plant(src, scratch, rel, snippet, top)
    lines = range(last - snippet.count("\n"), last + 1)
    findings = scan(scratch)
    wants = ["%s:%d: %s:" % (rel, no, kind) for no in lines]
    planted = ["%s:%d: " % (rel, no) for no in lines]
    if not any(f.startswith(w) for f in findings for w in wants):
        return "not caught in %s: %r (findings: %s)" % (rel, snippet, findings)
    if not all(any(f.startswith(p) for p in planted) for f in findings):
        return "more than the planted lines in %s: %r: %s" % (rel, snippet, findings)
    return None


def passes(scan, src, scratch, rel, snippet, top=False):
    """Plants the snippet in a scratch copy of rel and scans it: None where the scan finds
    nothing, else the findings."""
    plant(src, scratch, rel, snippet, top)
    findings = scan(scratch)
    if findings:
        return ("an allowed file is a finding: %s" % findings if not snippet
                else "caught in %s: %r: %s" % (rel, snippet, findings))
    return None
