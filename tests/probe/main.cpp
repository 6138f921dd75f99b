// vxprobe entry point: option parsing, the scripted user interface and the subcommand table.
#include "probe.h"

#include "framework/runcommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
struct Entry {
    const char* name;
    const char* usage;
    ProbeFn fn;
};

std::vector<Entry>& table()
{
    static std::vector<Entry> t;
    return t;
}

void printHelp()
{
    printf("usage: vxprobe COMMAND [ARGS] [--answer yes|no|cancel|ok ...]\n");
    printf("Messages shown by the core go to standard error as \"MSG [caption] text\".\n");
    printf("A scripted dialog shown again after a refusal ends the command (\"END [dialog] ...\").\n");
    printf("commands:\n");
    for (const auto& e : table()) printf("  %s %s\n", e.name, e.usage);
}

bool parseAnswer(const std::string& s, int& out)
{
    if (s == "yes") out = UI_YES;
    else if (s == "no") out = UI_NO;
    else if (s == "cancel") out = UI_CANCEL;
    else if (s == "ok") out = UI_OK;
    else return false;
    return true;
}
}  // namespace

bool registerProbe(const char* name, const char* usage, ProbeFn fn)
{
    table().push_back({name, usage, fn});
    return true;
}

int probeUsage(const char* name)
{
    for (const auto& e : table())
        if (strcmp(e.name, name) == 0) fprintf(stderr, "usage: vxprobe %s %s\n", e.name, e.usage);
    return 2;
}

std::vector<std::string> ProbeArgs::values(const std::string& name) const
{
    auto it = opts.find(name);
    return it == opts.end() ? std::vector<std::string>() : it->second;
}

std::string ProbeArgs::get(const std::string& name, const std::string& def) const
{
    auto v = values(name);
    return v.empty() ? def : v[0];
}

double ProbeArgs::getd(const std::string& name, double def) const
{
    auto v = values(name);
    return v.empty() ? def : atof(v[0].c_str());
}

int ProbeArgs::geti(const std::string& name, int def) const
{
    auto v = values(name);
    return v.empty() ? def : atoi(v[0].c_str());
}

bool ProbeArgs::numbers(const std::string& name, size_t count, double* out) const
{
    auto v = values(name);
    if (v.size() < count) return false;
    for (size_t i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = strtod(v[i].c_str(), &end);
        if (end == v[i].c_str() || *end != '\0') return false;
    }
    return true;
}

int runProbeCommand(const std::vector<std::string>& argv)
{
    const Entry* cmd = nullptr;
    for (const auto& e : table())
        if (!argv.empty() && argv[0] == e.name) cmd = &e;
    if (!cmd) {
        fprintf(stderr, "vxprobe: unknown command '%s'\n", argv.empty() ? "" : argv[0].c_str());
        printHelp();
        return 2;
    }

    ProbeArgs args;
    std::string current;
    bool inOption = false;
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& t = argv[i];
        if (t.size() > 2 && t.compare(0, 2, "--") == 0) {
            current = t.substr(2);
            args.opts.insert({current, {}});
            inOption = true;
            continue;
        }
        if (inOption) {
            // values go to the most recently inserted occurrence of the option
            auto range = args.opts.equal_range(current);
            auto last = range.first;
            for (auto it = range.first; it != range.second; ++it) last = it;
            last->second.push_back(t);
        } else {
            args.pos.push_back(t);
        }
    }

    ScriptedUi sui;
    sui.echo = true;
    auto range = args.opts.equal_range("answer");
    for (auto it = range.first; it != range.second; ++it) {
        for (const auto& v : it->second) {
            int a;
            if (!parseAnswer(v, a)) {
                fprintf(stderr, "vxprobe: bad answer '%s'\n", v.c_str());
                return 2;
            }
            sui.answers.push_back(a);
        }
    }
    // The interface in place goes back after the command (a command run by another's steps).
    UserInterface* before = &ui();
    setUi(&sui);
    // As in the program, a command that runs out of memory ends with a message. A scripted
    // dialog shown again after its answer was refused ends the command: the refusal is the
    // result, and the tool was not misused.
    int rc = 0;
    try {
        runcommand(cmd->name, [&]() { rc = cmd->fn(args, sui); });
    } catch (const ScriptExhausted& e) {
        fprintf(stderr, "END [%s] the dialog is shown again after its scripted answer was refused\n",
                e.dialog.c_str());
        rc = 0;
    }
    setUi(before);
    return rc;
}

int main(int argc, char** argv)
{
    if (argc < 2 || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        printHelp();
        return argc < 2 ? 2 : 0;
    }
    return runProbeCommand(std::vector<std::string>(argv + 1, argv + argc));
}
