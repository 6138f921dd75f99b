// vxprobe new: a structure typed in as File > New takes it, its dialogs answered through the
// same core steps the dialogs call (title and axes, the space-group choice, the atom dialog's
// Next and OK), written as vlx text.
#include "cmd_structure.h"

#include "files/document.h"
#include "structure/atomedit.h"
#include "structure/celledit.h"
#include "symmetry/sgchoice.h"
#include "symmetry/symloop.h"

#include <string>
#include <vector>

namespace {

struct Typed {
    int system = 0;              // index of crystsysname
    double cell[6] = {1, 1, 1, 90, 90, 90};
    std::string group;           // Hermann-Mauguin symbol, or Hall symbol when hall is set;
                                 // empty: P1 taken
    bool hall = false;
    struct Site {
        std::string label;
        int type;
        double xyz[3];
    };
    std::vector<Site> sites;
};

Typed typed;
// The script the dialogs answer from: each answers once (a dialog shown again means the core
// refused the answer, and the run ends there).
ScriptedUi* script = nullptr;

void titleaxes()
{
    script->scriptedDialog("title and axes");
    _tlxfields f;
    tlxopen(f);
    f.system = typed.system;
    for (int i = 0; i < 6; ++i) f.cell[i] = typed.cell[i];
    tlxapply(f);
}

// The option dialog picks the space-group table, the space-group dialog takes the symbol.
class TypedSymmetry : public SymmetryDialogs {
public:
    int option() override
    {
        script->scriptedDialog("symmetry option");
        return typed.group.empty() ? 0 : 1;
    }
    int spacegroup() override
    {
        script->scriptedDialog("space group");
        SgChoiceValues v;
        sgchoice_load(v);
        copystr(typed.hall ? v.hall : v.hm, typed.group.c_str());
        v.source = typed.hall ? 1 : 0;
        return sgchoice_store(v);
    }
    int custom() override
    {
        script->scriptedDialog("custom symmetry");
        return 0;
    }
};

void getsymmetry()
{
    TypedSymmetry d;
    symmetryloop(d);
}

void atomdialog(int atom, bool isnew)
{
    script->scriptedDialog("atom");
    _atomedit e;
    atomopen(e, atom, isnew ? 1 : 0);
    for (size_t i = 0; i < typed.sites.size(); ++i) {
        if (i > 0 && !atomnext(e)) return;
        const Typed::Site& s = typed.sites[i];
        atomtodialog(e);
        copyutf8(e.f.label, s.label.c_str());
        e.f.itype = s.type;
        for (int k = 0; k < 3; ++k) e.f.xyz[k] = s.xyz[k];
    }
    atomok(e);
}

int systemindex(const std::string& name)
{
    for (int i = 0; i < NCRYSTSYS; ++i)
        if (name == crystsysname[i]) return i;
    return -1;
}

int cmdNew(const ProbeArgs& args, ScriptedUi& sui)
{
    using namespace probestruct;
    geninit();
    initapp();
    typed = Typed();
    script = &sui;
    typed.system = systemindex(args.get("system", "unit Cartesian"));
    if (typed.system < 0) return probeUsage("new");
    if (args.has("cell") && !args.numbers("cell", 6, typed.cell)) return probeUsage("new");
    typed.group = args.get("sg");
    if (args.has("hall")) {
        if (args.has("sg")) return probeUsage("new");
        typed.group = args.get("hall");
        typed.hall = true;
    }
    auto range = args.opts.equal_range("atom");
    for (auto it = range.first; it != range.second; ++it) {
        const std::vector<std::string>& v = it->second;
        Typed::Site s;
        if (v.size() != 5) return probeUsage("new");
        s.label = v[0];
        s.type = atoi(v[1].c_str());
        for (int k = 0; k < 3; ++k)
            if (!fraction(v[2 + k], s.xyz[k])) return probeUsage("new");
        typed.sites.push_back(s);
    }
    if (typed.sites.empty()) return probeUsage("new");

    dochooks = DocHooks();
    dochooks.titleaxes = titleaxes;
    dochooks.getsymmetry = getsymmetry;
    dochooks.atomdialog = atomdialog;
    if (!newdocument()) return 0;
    writevlxto(args.pos.empty() ? nullptr : args.pos[0].c_str());
    return 0;
}

} // namespace

VXPROBE_COMMAND("new",
                "[OUT.vlx] [--system NAME] [--cell a b c alpha beta gamma] [--sg SYMBOL | --hall SYMBOL] "
                "[--atom LABEL TYPE x y z ...]",
                cmdNew);
