// vxprobe import: imports a file as the command line does (file already open, no dialogs) and
// writes the structure as vlx text to standard output; "RESULT n" goes to standard error.
#include "probe.h"

#include "files/importback.h"      // limpfile
#include "files/importformats.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // deleteinp
#include "framework/progconst.h"
#include "framework/textutil.h"    // stricmp
#include "framework/wxgen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A format number 0 to 26, or an extension (with or without its dot) looked up among the
// formats 0 to 19 as the command line does.
int formatnumber(const std::string& s)
{
    char* end = nullptr;
    const long n = strtol(s.c_str(), &end, 10);
    if (!s.empty() && *end == '\0') return n >= 0 && n <= 26 ? static_cast<int>(n) : -1;
    const std::string ext = s[0] == '.' ? s : "." + s;
    for (int i = 0; i < 20; ++i)
        if (stricmp(wxgen.impext[i], ext.c_str()) == 0) return i;
    return -1;
}

// Imports one file into a fresh structure; its vlx text to standard output when it was read.
void importone(int n, const std::string& path, const ProbeArgs& args, ScriptedUi& sui)
{
    geninit();
    initprog();
    wxgen.impsymsrc = args.geti("symsrc", 0);
    wxgen.imptypesrc = args.geti("typesrc", wxgen.imptypesrc);   // the program's default unless given
    deleteinp();
    bc.irec = 0;
    copystr(wxgen.imppath, path.c_str());
    impbegin();
    if (!imppathok(wxgen.imppath)) {
        fprintf(stderr, "RESULT 0\n");
        return;
    }
    limpfile = fopen(wxgen.imppath, "r");
    if (!limpfile) {
        sui.message("Import file open failed", "Message");
        fprintf(stderr, "RESULT 0\n");
        return;
    }
    const int rc = switchimport(n, true);
    if (limpfile) {
        fclose(limpfile);
        limpfile = nullptr;
    }
    fprintf(stderr, "RESULT %d\n", rc);
    if (rc) writevlx(stdout);
}

int cmdImport(const ProbeArgs& args, ScriptedUi& sui)
{
    if (args.pos.size() < 2) return probeUsage("import");
    geninit();
    initprog();
    const int n = formatnumber(args.pos[0]);
    if (n < 0) return probeUsage("import");
    for (const auto& v : args.values("choose")) sui.datasets.push_back(atoi(v.c_str()));
    for (size_t k = 1; k < args.pos.size(); ++k)
        if (args.pos[k].size() >= sizeof wxgen.imppath) return probeUsage("import");
    // Many files, one after another, each from a fresh structure: each one's output and
    // messages end with a line "END FILE".
    const bool many = args.pos.size() > 2;
    for (size_t k = 1; k < args.pos.size(); ++k) {
        importone(n, args.pos[k], args, sui);
        if (many) {
            fflush(stdout);
            printf("END FILE\n");
            fflush(stdout);
            fprintf(stderr, "END FILE\n");
        }
    }
    return 0;
}

}  // namespace

VXPROBE_COMMAND("import", "FORMAT FILE... [--answer ...] [--choose N] [--symsrc 0|1] [--typesrc 0|1]", cmdImport);
