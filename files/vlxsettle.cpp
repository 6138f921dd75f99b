// The symmetry of a vlx file's input record once the file is read: the operations its lines
// and its symbol give, compared, and the record settled on one of them.
#include "files/vlxsettle.h"

#include "framework/bounded.h"     // copystr
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "symmetry/assignsym.h"    // assignsym, setsymp1
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/seitz.h"        // FreeSgGroupLists
#include "symmetry/sglookup.h"     // BuildSgGroup
#include "symmetry/xyz2space.h"    // checklines, linesgroup, linesformgroup

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void say(const char* text) { ui().message(text, "Message"); }

// Every operation the unit cell is filled with from the record's lines (each line with the
// inversion and centring the record implies, each once). False when a line does not parse.
bool lineops(const _symm& r, OpSet& ops)
{
    OpSet lines;
    ops.clear();
    if (!OpSet::fromlines(r, lines)) return false;
    ops = lines.expanded(r);
    return true;
}

// Every operation of the group that text names (mode 0 H-M, 1 Hall, 2 number); false when the
// engine builds none. Nothing is shown.
bool symbolops(const char* text, int mode, int volone, OpSet& ops)
{
    ops.clear();
    char t[64];
    copystr(t, text);
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    const bool built = BuildSgGroup(&g, t, mode, volone, false) == 0;
    if (built) ops = OpSet::ofgroup(g);
    FreeSgGroupLists(&g);
    SgError = nullptr;
    return built && !ops.empty();
}

// A symbol no table has, with the file's lines (Lines) or without (UnknownP1): lines that form
// a group stand as custom lines, named by that group; others, and none, give P1.
void settleunknown(Settle settle)
{
    const std::string sym = recordsymbol(symm[0]);
    char m[480];
    // Lines that form no group cannot stand in for the symbol either: P1, as without lines.
    LinesCheck lc{};
    if (settle == Settle::Lines) checklines(symm[0], lc);
    if (settle == Settle::Lines && lc.kind == LINES_NOGROUP) {
        snprintf(m, sizeof m, "The symbol %s names no space group and the file's %s - P1 is used", sym.c_str(),
                 lc.why);
        setsymp1();
    } else if (settle == Settle::Lines) {
        snprintf(m, sizeof m, "The symbol %s names no space group - the operator lines of the file are used",
                 sym.c_str());
        _symm& r = symm[0];
        r.symopt = SYMOPT_CUSTOM;
        // The symbol names nothing a writer or the next reader could use: the record
        // is named by the group its lines form, when they form one.
        LinesGroup lg;
        if (!linesformgroup(r) || !linesgroup(r, lg)) memset(&lg, 0, sizeof lg);
        copystr(r.hmsym, lg.hmsym);
        copystr(r.hallsym, lg.hallsym);
        copystr(r.sgnumtxt, lg.sgnumtxt);
        r.sgnum = lg.sgnum;
        r.symsrc = lg.hallsym[0] ? 1 : 0;
    } else {
        snprintf(m, sizeof m, "The symbol %s names no space group and the file gives no operator lines - P1 is used",
                 sym.c_str());
    }
    say(m);
    if (settle == Settle::UnknownP1) setsymp1();
}

// A symbol alone is the whole symmetry: its lines are built, said only where the file's lines
// were cut at the record's room or were others.
void settlefromsymbol(bool overflow)
{
    const std::string sym = recordsymbol(symm[0]);
    char m[200];
    m[0] = '\0';
    if (overflow)
        snprintf(m, sizeof m, "More than %d operator lines for the space group %s - the lines are rebuilt from its symbol",
                 static_cast<int>(MAXSYMOP), sym.c_str());
    else if (symm[0].nsym > 0)
        snprintf(m, sizeof m,
                 "The operator lines of the file are not those of the space group %s - the lines are rebuilt "
                 "from its symbol",
                 sym.c_str());
    if (m[0]) say(m);
    assignsym(symm[0].symsrc == 1 ? 1 : symm[0].symsrc == 2 ? 2 : 0);
}

} // namespace

std::string recordsymbol(const _symm& r)
{
    const char* p = r.symsrc == 1 ? r.hallsym : r.symsrc == 2 ? r.sgnumtxt : r.hmsym;
    const size_t size = r.symsrc == 1 ? sizeof r.hallsym : r.symsrc == 2 ? sizeof r.sgnumtxt : sizeof r.hmsym;
    std::string t(p, strnlen(p, size));
    const size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(" \t") - b + 1);
}

Settle settleof(const _symm& r, bool overflow)
{
    if (r.cartflag) return Settle::Keep;
    const std::string sym = recordsymbol(r);
    if (sym.empty()) return r.nsym <= 0 && !overflow ? Settle::P1 : Settle::Keep;
    if (r.symopt != SYMOPT_SPACEGROUP && r.symopt != SYMOPT_NONE) return Settle::Keep;
    const int mode = r.symsrc == 1 ? 1 : r.symsrc == 2 ? 2 : 0;
    OpSet want;
    if (!symbolops(sym.c_str(), mode, 0, want)) return r.nsym > 0 ? Settle::Lines : Settle::UnknownP1;
    if (overflow || r.nsym <= 0) return Settle::FromSymbol;
    OpSet have;
    if (!lineops(r, have)) return Settle::FromSymbol;
    if (have == want) return Settle::Keep;
    // The same group in another reading of the symbol that the program also gives it: on the
    // rhombohedral axes of a rhombohedral cell, or monoclinic in the Volume I convention.
    auto agrees = [&](const std::string& text, int vol) {
        return symbolops(text.c_str(), mode, vol, want) && have == want;
    };
    if (mode != 1 && sym.find(':') == std::string::npos && agrees(sym + ":R", 0)) return Settle::Keep;
    if (r.volone && agrees(sym, 1)) return Settle::Keep;
    return Settle::FromSymbol;
}

void settleinput(Settle settle, bool overflow)
{
    if (settle == Settle::Keep) return;
    const int irec = bc.irec;
    bc.irec = 0;
    if (settle == Settle::P1) {
        say("The file gives no symmetry for the input structure - P1 is used");
        setsymp1();
    } else if (settle == Settle::Lines || settle == Settle::UnknownP1) {
        settleunknown(settle);
    } else {
        settlefromsymbol(overflow);
    }
    bc.irec = irec;
}
