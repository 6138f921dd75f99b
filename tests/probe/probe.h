// vxprobe: runs core operations from the command line for tests.
// Each subcommand lives in its own file and registers itself with VXPROBE_COMMAND.
#ifndef VELDRIX_TESTS_PROBE_H
#define VELDRIX_TESTS_PROBE_H

#include "framework/scriptedui.h"

#include <map>
#include <string>
#include <vector>

// Command-line arguments after the subcommand name: positional arguments come first,
// then options "--name v1 v2 ..." whose values run up to the next "--" token.
struct ProbeArgs {
    std::vector<std::string> pos;
    std::multimap<std::string, std::vector<std::string>> opts;

    bool has(const std::string& name) const { return opts.count(name) > 0; }
    // Values of the first occurrence of an option (empty when absent).
    std::vector<std::string> values(const std::string& name) const;
    // First value of an option, or def when absent.
    std::string get(const std::string& name, const std::string& def = "") const;
    double getd(const std::string& name, double def) const;
    int geti(const std::string& name, int def) const;
    // The values of an option as numbers; false when absent, too few or not numbers.
    bool numbers(const std::string& name, size_t count, double* out) const;
};

using ProbeFn = int (*)(const ProbeArgs& args, ScriptedUi& ui);

bool registerProbe(const char* name, const char* usage, ProbeFn fn);

#define VXPROBE_COMMAND(name, usage, fn) \
    static const bool vxprobe_registered_##fn = registerProbe(name, usage, fn)

// Runs one subcommand in this process as `vxprobe ARGV...` runs it (ARGV[0] the command's name):
// its options parsed, its own scripted interface with the answers given, its result returned
// (2 when the tool is misused).
int runProbeCommand(const std::vector<std::string>& argv);

// Writes the usage error and returns the tool's misuse status.
int probeUsage(const char* name);

#endif
