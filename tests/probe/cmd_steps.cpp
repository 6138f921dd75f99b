// vxprobe steps: runs many vxprobe commands in one process, one a line of standard input, so
// that a test of many steps starts the tool once. Each line holds tab-separated fields: the
// file for the step's standard output, the file for its standard error (either empty: the
// output is dropped), then the command and its arguments, as `vxprobe COMMAND ARGS... >OUT
// 2>ERR` would run it. After each step "DONE rc" (its result) goes to standard output, so that
// the caller may look at one step's files before it sends the next.
#include "probe.h"

#include "framework/jobstate.h"
#include "framework/structsnap.h"   // clearstructure
#include "framework/wxgen.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// Puts the file (or /dev/null) in place of descriptor fd; the descriptor it replaced, or -1.
int redirect(int fd, const std::string& path)
{
    const int f = open(path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (f < 0) return -1;
    const int saved = dup(fd);
    dup2(f, fd);
    close(f);
    return saved;
}

// The program-wide records as a new process has them, so that a step gives what it gives run on
// its own: the structure freed as opening a file frees it, then the job state and the program
// settings zero (each command sets its defaults from there, as at start-up). The commands'
// own start (geninit, initprog) leaves some values of the job state as the last command left
// them, as the program does between commands: the listing flag, the conversion matrix.
void freshstate()
{
    clearstructure();
    if (bc.listfile) fclose(bc.listfile);
    bc = _bc{};
    wxgen = _wxgen{};
}

void restore(int fd, int saved)
{
    dup2(saved, fd);
    close(saved);
}

int cmdSteps(const ProbeArgs& args, ScriptedUi&)
{
    if (!args.pos.empty()) return probeUsage("steps");
    std::string line;
    for (int c; (c = fgetc(stdin)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        const std::vector<std::string> f = fields(line);
        line.clear();
        if (f.size() < 3) {
            printf("DONE 2\n");
            fflush(stdout);
            continue;
        }
        fflush(stdout);
        fflush(stderr);
        const int out = redirect(1, f[0]);
        const int err = out < 0 ? -1 : redirect(2, f[1]);
        int rc = 2;
        freshstate();
        if (out >= 0 && err >= 0) rc = runProbeCommand(std::vector<std::string>(f.begin() + 2, f.end()));
        fflush(stdout);
        fflush(stderr);
        if (err >= 0) restore(2, err);
        if (out >= 0) restore(1, out);
        printf("DONE %d\n", rc);
        fflush(stdout);
    }
    return 0;
}

}  // namespace

VXPROBE_COMMAND("steps", "(steps on standard input: OUT<tab>ERR<tab>COMMAND<tab>ARG...)", cmdSteps);
