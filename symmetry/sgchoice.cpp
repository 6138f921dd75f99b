// The space-group dialog's work on the current crystal record: its values, the preselected
// settings line, a chosen line into the fields, and the assignment on OK.
#include "symmetry/sgchoice.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // trim
#include "framework/ui.h"
#include "symmetry/assignsym.h"    // hallbasislines
#include "symmetry/crystalrec.h"
#include "symmetry/halldat.h"
#include "symmetry/sgrecord.h"     // dosggroup

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }
}  // namespace

void sgchoice_load(SgChoiceValues& v)
{
    const _symm& r = current();
    bc.isel = 0;
    copystr(v.hm, r.hmsym);
    copystr(v.hall, r.hallsym);
    copystr(v.num, r.sgnumtxt);
    v.source = r.symsrc >= 0 && r.symsrc <= 2 ? r.symsrc : 0;
    v.volume = r.volone ? 0 : 1;
}

int sgchoice_preselect(const std::vector<std::string>& lines)
{
    char numtxt[sizeof current().sgnumtxt];
    copystr(numtxt, current().sgnumtxt);
    const int found = hallpreselect(lines, numtxt);
    if (found >= 0) bc.isel = found;
    if (bc.isel < 0 || bc.isel >= static_cast<int>(lines.size())) bc.isel = 0;
    return lines.empty() ? -1 : bc.isel;
}

void sgchoice_select(const char* line, SgChoiceValues& v)
{
    HallColumns c;
    hallcolumns(line, c);
    copystr(v.num, c.num);
    copystr(v.hm, c.hm);
    copystr(v.hall, c.hall);
}

int sgchoice_store(const SgChoiceValues& v)
{
    _symm& r = current();
    // A rejected symbol must not leave its text, or a half-written group, in the record.
    std::unique_ptr<_symm> before(new _symm(r));

    const int source = v.source >= 0 && v.source <= 2 ? v.source : 0;
    r.symsrc = source;
    r.volone = v.volume == 1 ? 0 : 1;
    char* field = source == 1 ? r.hallsym : source == 2 ? r.sgnumtxt : r.hmsym;
    const size_t size = source == 2 ? sizeof r.sgnumtxt : sizeof r.hmsym;
    copystr(field, size, source == 1 ? v.hall : source == 2 ? v.num : v.hm);
    trim(field, true, true, false, static_cast<int>(size));

    if (source == 1) {
        // A Hall symbol whose change of basis takes its group to axes the engine cannot hold
        // is taken as the import takes it: its operations become the record's lines.
        int type = 0;
        setwatch();
        const int lines = hallbasislines(&type);
        setarrow();
        if (lines > 0) return 1;
        if (lines < 0 && type > 0) {
            char msg[160];
            snprintf(msg, sizeof msg,
                     "The Hall symbol %s is space group %d on axes whose operations no operator line can write",
                     field, type);
            r = *before;
            ui().message(msg, "Message");
            return 0;
        }
    }
    char symbol[sizeof r.hallsym];
    copystr(symbol, field);
    setwatch();
    const int err = dosggroup(symbol, r.symsrc, r.volone, true);
    setarrow();
    if (err) {
        r = *before;
        return 0;
    }
    r.matok = 0;
    r.symopt = SYMOPT_SPACEGROUP;
    return 1;
}
