// vxprobe entry point: option parsing, the scripted user interface and the subcommand table.
#include "probe.h"

#include "framework/jobstate.h"
#include "framework/runcommand.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The two strings are kept as pointers, not copied, so they have to outlive the table;
// VXPROBE_COMMAND is used with string literals, which do.
struct Entry {
    const char* name;
    const char* usage;
    ProbeFn fn;
};

std::vector<Entry>& table()
{
    // Built on the first call, not at file scope: registrations run during static initialization,
    // and the order of that between source files is not fixed, so a file-scope vector could be
    // used before its constructor ran.
    static std::vector<Entry> t;
    return t;
}

void printHelp()
{
    printf("usage: vxprobe COMMAND [ARGS] [--answer yes|no|cancel|ok ...]\n");
    printf("Messages shown by the core go to standard error as \"MSG [caption] text\".\n");
    printf("A scripted dialog shown again after a refusal ends the command (\"END [dialog] ...\").\n");
    printf("Long work: --progress prints its steps (\"PROGRESS n [what] done/total\"), --stop-at N stops it at\n");
    printf("step N (\"STOP N [what]\"), --state prints a digest of the structure as the work begins and as the\n");
    printf("command ends (\"STATE begin|end DIGEST\").\n");
    printf("commands:\n");
    for (const auto& e : table()) printf("  %s %s\n", e.name, e.usage);
}

// FNV-1a over bytes.
void mix(unsigned long long& h, const void* p, size_t n)
{
    // Unsigned bytes matter here: a signed char of 0x80 or more would be sign-extended and flip
    // the upper bits of h as well.
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 1099511628211ULL;
    }
}

// A digest of the structure and its job state: both crystal records, the job state (without
// the streams and tables that belong to the code running), the atoms, the cell positions, the
// reflection lists.
unsigned long long statedigest()
{
    unsigned long long h = 1469598103934665603ULL;
    mix(h, symm, sizeof symm);
    // The pointers are cleared in a copy, so taking a digest leaves the running job untouched.
    _bc job = bc;
    job.listfile = nullptr;
    job.scattab = nullptr;
    job.nscat = 0;
    mix(h, &job, sizeof job);
    const int counts[3] = {bc.inatcnt, bc.newcnt, 0};
    for (int k = 0; k < 2; ++k)
        if (inat[k] && counts[k] > 0) mix(h, inat[k], sizeof(_atrec) * static_cast<size_t>(counts[k]));
    if (uc && bc.uccnt > 0) mix(h, uc, sizeof(_ucat) * static_cast<size_t>(bc.uccnt));
    mix(h, &noldcell, sizeof noldcell);
    for (int k = 0; k < 2; ++k) {
        // A negative count is taken as 0 and a count beyond the list's room is cut to it: with 500
        // reflections stated and room for 200, 200 records are hashed.
        int n = bc.nrefl[k] < 0 ? 0 : bc.nrefl[k];
        if (n > form[k].room()) n = form[k].room();
        if (n > 0) mix(h, form[k].data(), sizeof(_hklrec) * static_cast<size_t>(n));
    }
    return h;
}

// On false, out is left as it was.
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

// The result exists so that VXPROBE_COMMAND can initialize a static bool with it, which makes the
// call happen without any list of commands to maintain.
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

// An option given without a value yields def just as an absent one does; has() tells the two
// apart.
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

// Text that is not a number gives 0, not def; numbers() is the accessor that rejects such text.
int ProbeArgs::geti(const std::string& name, int def) const
{
    auto v = values(name);
    return v.empty() ? def : atoi(v[0].c_str());
}

// Values beyond count are ignored. On false, out may already hold the values before the bad one.
bool ProbeArgs::numbers(const std::string& name, size_t count, double* out) const
{
    auto v = values(name);
    if (v.size() < count) return false;
    for (size_t i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = strtod(v[i].c_str(), &end);
        // The whole token must be used up: "1.5x" stops at the x and fails, and an empty token
        // fails because nothing was read.
        if (end == v[i].c_str() || *end != '\0') return false;
    }
    return true;
}

int runProbeCommand(const std::vector<std::string>& argv)
{
    const Entry* cmd = nullptr;
    // The loop runs to the end, so of two entries with the same name the one registered later is
    // run.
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
        // A single dash does not start an option, so in "--pre -1 0 0" the -1 is a value.
        if (t.size() > 2 && t.compare(0, 2, "--") == 0) {
            current = t.substr(2);
            // Inserted before any value is seen, so a bare flag such as --state is found by has().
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
    // Answers of repeated options are joined in order: "--answer yes --answer no" scripts the same
    // as "--answer yes no".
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
    sui.stopAt = args.geti("stop-at", 0);
    sui.progressEcho = args.has("progress");
    const bool state = args.has("state");
    if (state)
        sui.onWorkBegin = []() { fprintf(stderr, "STATE begin %016llx\n", statedigest()); };
    // The interface in place goes back after the command (a command run by another's steps).
    UserInterface* before = &ui();
    // sui is local to this call, so the earlier interface has to be back in place before it goes
    // out of scope.
    setUi(&sui);
    // As in the program, a command that runs out of memory ends with a message. A scripted
    // dialog shown again after its answer was refused ends the command: the refusal is the
    // result, and the tool was not misused.
    int rc = 0;
    try {
        // rc is assigned only if fn returns; otherwise it keeps its 0.
        runcommand(cmd->name, [&]() { rc = cmd->fn(args, sui); });
    } catch (const ScriptExhausted& e) {
        fprintf(stderr, "END [%s] the dialog is shown again after its scripted answer was refused\n",
                e.dialog.c_str());
        rc = 0;
    }
    // Placed after the catch, so a command ended by a refused dialog prints its final digest too.
    if (state) fprintf(stderr, "STATE end %016llx\n", statedigest());
    setUi(before);
    return rc;
}

int main(int argc, char** argv)
{
    if (argc < 2 || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        printHelp();
        // Help that was asked for is a success; a call without arguments prints the same text but
        // counts as misuse.
        return argc < 2 ? 2 : 0;
    }
    return runProbeCommand(std::vector<std::string>(argv + 1, argv + argc));
}
