"""What a setting's choice string (spglib's "choice": "b1", "-cba", "2", "R", ...) says
about the setting of space group n."""

from .base import check


def default_choice(number, choices):
    if 3 <= number <= 15:
        want = [c for c in choices if c in ("b", "b1")]
    elif "2" in choices:
        want = ["2"]
    elif "H" in choices:
        want = ["H"]
    else:
        want = [choices[0]]
    check(len(want) == 1, "default setting of %d" % number)
    return want[0]


def axes_label(n, ch):
    if 3 <= n <= 15:
        axis = ch.rstrip("123")
        return {"b": "a(b)c", "-b": "c(-b)a", "c": "ab(c)", "-c": "ba(-c)", "a": "(a)bc",
                "-a": "(-a)cb"}[axis]
    if 16 <= n <= 74:
        perm = ch.lstrip("12")
        return perm if perm else "abc"
    return ""


def setting_axes(n, ch):
    if 3 <= n <= 15:
        return ch.lstrip("-")[0].upper()
    if ch == "R":
        return "R"
    if 143 <= n <= 194:
        return "H"
    return " "


def cell_choice(n, ch):
    if 3 <= n <= 15 and ch[-1] in "123":
        return int(ch[-1])
    return 0


def origin_choice(n, ch):
    if not 3 <= n <= 15 and ch[:1] in ("1", "2"):
        return int(ch[0])
    return 0
