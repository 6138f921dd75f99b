// vxprobe export: reads a vlx structure, optionally transforms it, runs the export command of
// one format (options dialog through the scripted seam, the writer with OUT as the chosen
// file) and prints "RESULT n" (1 when a file was written; 0 when the export ended before the
// writer, or the writer refused or wrote nothing) and the record exported.
#include "cmd_structure.h"

#include "files/exportframe.h"
#include "files/writers.h"
#include "structure/transform.h"
#include "symmetry/sgrecord.h"

#include <string>

namespace {

void runlhpm() { wlhpm(0); }
void rundbws() { wlhpm(1); }

struct ProbeFormat {
    const char* name;     // name accepted on the command line
    int fmt;
    void (*writer)();
};

// Format names, the writer names and the format numbers all select a writer.
const ProbeFormat FORMATS[] = {
    {"freeform", EXP_FREEFORM, writeinp},
    {"fdat", EXP_FDAT, nullptr},   // the menu item that does nothing
    {"shelx", EXP_SHELX, wshelx},
    {"cif", EXP_CIF, wcif},
    {"dbws", EXP_DBWS, rundbws},
    {"lhpm", EXP_LHPM, runlhpm},
    {"retrieve", EXP_RETRIEVE, wretrieve},
    {"cansnd", EXP_CANSND, wcansnd},
    {"caos", EXP_CAOS, wcaos},
    {"ortep", EXP_ORTEP, wortep},
    {"rietan", EXP_RIETAN, wrietan},
    {"gsas", EXP_GSAS, wgsas},
    {"fullprof", EXP_FULLPROF, wfullp},
    {"zorvik", EXP_ZORVIK, wzorvik},
};

const ProbeFormat* findformat(const std::string& s)
{
    char* end = nullptr;
    const long n = strtol(s.c_str(), &end, 10);
    const bool number = !s.empty() && *end == '\0';
    for (const auto& f : FORMATS) {
        if (number ? f.fmt == n : s == f.name) return &f;
        const ExportFormat* ef = findexport(f.fmt);
        if (!number && ef && s == ef->writer) return &f;
    }
    return nullptr;
}

// The options dialog's reply from the flags; absent flags keep the dialog's values.
ScriptedUi::ExportReply dialogreply(const ProbeArgs& args)
{
    ScriptedUi::ExportReply r;
    const std::string d = args.get("dialog", "ok");
    r.result = d == "cancel" ? UI_CANCEL : (d == "none" ? 0 : UI_OK);
    r.choice = args.geti("record", -1);
    r.convmode = args.geti("conv", -1);
    r.aniso = args.geti("aniso", -1);
    r.iso = args.geti("iso", -1);
    r.single = args.geti("single", -1);
    return r;
}

// Builds the transformed structure with the given matrix (mode 1 unless --mode says
// otherwise; P1 unless --sg names the new group). The listing goes beside OUT.
bool transform(const ProbeArgs& args, const std::string& out)
{
    using namespace probestruct;
    double m[9];
    if (!fractions(args, "matrix", 9, m)) return false;
    memcpy(bc.xmat, m, sizeof m);
    for (int i = 0; i < 6; ++i) bc.trns[i] = 0.0;
    for (int i = 0; i < 3; ++i) bc.trnx[i] = 0.0;
    bc.applymode = args.geti("mode", 1);
    bc.newsym = -1;
    copystr(wxgen.docpath, (out + ".vlx").c_str());
    if (args.has("sg")) {
        bc.newsym = 0;
        cellfrommatrix(symm[0].cell, m, symm[1].cell);
        bc.irec = 1;
        setisyst();
        copystr(symm[1].hmsym, args.get("sg").c_str());
        assignsym(0);
        bc.irec = 0;
    }
    const bool ok = doconvert();
    closelisting();
    return ok;
}

int cmdExport(const ProbeArgs& args, ScriptedUi& sui)
{
    using namespace probestruct;
    if (args.pos.size() != 3) return probeUsage("export");
    const ProbeFormat* pf = findformat(args.pos[0]);
    if (!pf) return probeUsage("export");
    const std::string out = absolute(args.pos[2]);
    if (!load(args.pos[1])) {
        fprintf(stderr, "RESULT 0\n");
        return 0;
    }
    if (args.has("ndec")) {
        bc.ndec = args.geti("ndec", 6);
        setnumformats();
    }
    if (args.has("intfkind")) bc.intfkind = args.geti("intfkind", 0);
    if (args.has("intfu")) bc.intfu = args.geti("intfu", 0);
    if (args.has("matrix") && !transform(args, out)) {
        fprintf(stderr, "RESULT 0\n");
        return 0;
    }
    bc.irec = 0;
    sui.exportReplies.push_back(dialogreply(args));
    sui.files.push_back(args.has("nofile") ? "" : out);
    const long before = exportfileswritten();
    doexport(pf->fmt, pf->writer);
    const bool wrote = exportfileswritten() > before;
    fprintf(stderr, "RESULT %d record %d\n", wrote ? 1 : 0, bc.irec);
    return 0;
}

}  // namespace

VXPROBE_COMMAND("export",
                "FORMAT IN.vlx OUT [--record 0|1] [--conv 0-3] [--aniso 0|1] [--iso 0|1] [--single 0|1] "
                "[--dialog ok|cancel|none] [--nofile] [--ndec N] [--intfkind K] [--intfu 0|1] "
                "[--matrix m11 .. m33 [--mode 0|1|2] [--sg SYMBOL]] [--answer ...]",
                cmdExport);
