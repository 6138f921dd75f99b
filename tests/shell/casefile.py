# The cases of a check script in one Python process: `SCRIPT --cases FILE` checks every line of
# FILE as `SCRIPT ARGS...` would check one, so that a shell test of many cases starts Python (and
# imports gemmi, cctbx, ...) once. A line holds a note and the case's arguments, tab-separated;
# a failed case is named by "FAIL: NOTE" (when the note is not empty) before its output.
import contextlib
import io
import sys
import traceback


def runcase(check, args):
    """check(*args) as its own process would end: its result, an exit's status, 1 for an error."""
    try:
        return check(*args) or 0
    except SystemExit as e:
        return e.code if isinstance(e.code, int) else (0 if e.code is None else 1)
    except Exception:
        traceback.print_exc(file=sys.stdout)
        return 1


def main(check, quiet=False, argv=None):
    """Runs the cases of `--cases FILE`, or the one case the arguments give; the highest result.
    With quiet, a case's output is shown only when it fails (as `SCRIPT >out || cat out`)."""
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) != 2 or argv[0] != "--cases":
        return runcase(check, argv)
    worst = 0
    for line in open(argv[1]):
        if not line.strip():
            continue
        note, *args = line.rstrip("\n").split("\t")
        out = io.StringIO() if quiet else sys.stdout
        with contextlib.redirect_stdout(out):
            rc = runcase(check, args)
        if rc:
            if note:
                print("FAIL: %s" % note)
            if quiet:
                sys.stdout.write(out.getvalue())
        worst = max(worst, rc)
    return worst
