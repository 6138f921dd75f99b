# Runs many vxprobe commands in one vxprobe process (vxprobe steps), so that a test of many cases
# pays the start of the tool (and of its sanitizers) once, not once a case.
import os
import subprocess
import tempfile

VXPROBE = os.environ.get("VXPROBE", "vxprobe")


class Probe:
    """One vxprobe process that runs steps one after another (vxprobe steps), each with its
    standard output and error in files. A step that ends the process (a crash, a sanitizer's
    report) leaves its report in its error file; the next step starts another. What a process
    that ended badly wrote at its end (a leak report at the last step) is in reports once the
    probe is closed."""

    def __init__(self, tmp, probe=None):
        self.errpath = os.path.join(tmp, "step.err")
        self.outpath = os.path.join(tmp, "step.out")
        self.probe = probe or VXPROBE
        self.p = None
        self.rc = None       # the last step's result; None when it ended the process
        self.reports = []   # what processes that ended badly wrote at their end

    def run(self, args, out=None):
        """Runs `vxprobe ARGS... >OUT` (OUT None: dropped); the text of its standard error
        (messages and RESULT). Its result is in rc."""
        if any("\t" in a or "\n" in a for a in args):
            raise ValueError("a tab or a line end in a step's arguments: %r" % (args,))
        if self.p is None:
            self.p = subprocess.Popen([self.probe, "steps"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True, errors="replace")
        if os.path.exists(self.errpath):
            os.remove(self.errpath)
        self.rc = None
        try:
            self.p.stdin.write("\t".join([out or "", self.errpath] + args) + "\n")
            self.p.stdin.flush()
            done = self.p.stdout.readline()
            if done.startswith("DONE "):
                self.rc = int(done.split()[1])
        except BrokenPipeError:
            pass
        if self.rc is None:
            self.close()
        return open(self.errpath, errors="replace").read() if os.path.exists(self.errpath) else ""

    def call(self, args):
        """Runs `vxprobe ARGS...`: (result, standard output, standard error) as
        subprocess.run would give them; the result is -1 when the step ended the process."""
        if os.path.exists(self.outpath):
            os.remove(self.outpath)
        err = self.run(args, self.outpath)
        out = open(self.outpath, errors="replace").read() if os.path.exists(self.outpath) else ""
        return (-1 if self.rc is None else self.rc), out, err

    def close(self):
        """Ends the process; what it wrote at its end (a leak report) when it ended badly."""
        if self.p is None:
            return
        try:
            self.p.stdin.close()
        except BrokenPipeError:
            pass
        err = self.p.stderr.read()
        rc = self.p.wait()
        self.p.stdout.close()
        self.p.stderr.close()
        self.p = None
        if rc != 0:
            self.reports.append("vxprobe ended with status %d: %s" % (rc, err.strip()[-400:]))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class TempProbe(Probe):
    """A Probe with a scratch folder of its own for its step files, removed when it is closed."""

    def __init__(self, probe=None):
        self.tmpdir = tempfile.TemporaryDirectory()
        super().__init__(self.tmpdir.name, probe)

    def __exit__(self, *exc):
        self.close()
        self.tmpdir.cleanup()
