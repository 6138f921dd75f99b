// The program-wide state object and initapp, the program's own start-up defaults.
#include "framework/wxgen.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"

_wxgen wxgen;   // zero at start: a static record without constructor

const char* const UNTITLEDDOC = "Untitled.vlx";

void (*initapp_loadsettings)() = nullptr;

namespace {

// The start-up panel's import choice: name and format number; format 17 has no reader.
struct ImpChoice { const char* name; int format; };
const ImpChoice implisttab[] = {
    {"Free-Form .INP", 0}, {"CCDC FDAT", 1}, {"SHELX .INS", 2}, {"CIF", 3},
    {"DBWS", 4}, {"LHPM", 5}, {"ICSD - RETRIEVE", 6}, {"ICSD - CANSND", 7},
    {"ICSD - Original", 8}, {"ICSD - FINDIT", 19}, {"ORTEP", 9}, {"XTLVIEW", 10},
    {"RIETAN", 11}, {"GSAS", 12}, {"AM MINERAL", 13}, {"FULLPROF", 14},
    {"PDB", 15}, {"QUARN", 16}, {"MELQORZ .MQZ", 18}, {"Zorvik QUARN", 20},
    {"WIEN2K", 21}, {"IZA zeolites", 22},
};

void setoutsetdefaults(_outset& o)
{
    o.cmperinch = 2.54;
    copystr(o.unitlab, "in.");
    copystr(o.unitlab2, "cm.");
    o.unitfactor = 1.0;
    o.unitsel = 0;
    o.frameunit = 1;
    o.rastype = 1;
    o.raswidth = 3.0;
    o.rasheight = 3.0;
    o.rasdpu = 72.0;
    o.psdpi = 300.0;
    o.pswidth = 4.0;
    o.psheight = 4.0;
    o.psxoff = 0.0;
    o.psyoff = 0.0;
    o.paperw = 8.5;
    o.paperh = 11.0;
    o.marginx = 0.25;
    o.marginy = 0.5;
    // The custom transfer table starts as the identity: grey k/10 is sent as k/10.
    o.transfermode = 0;
    for (int k = 0; k <= 10; ++k) o.transfer[k] = k / 10.0;
}

} // namespace

void initapp()
{
    copystr(wxgen.appname, "VELDRIX");
    copystr(wxgen.helpbook, "wxVeldrix.hhp");
    copystr(wxgen.natext, ".VLX");
    copystr(wxgen.lstext, ".VLT");
    copystr(wxgen.verstr, "VELDRIX V2.0.1 ");
    copystr(wxgen.gentag, "wxVeldrix_gen");
    copystr(wxgen.blddate, "(02/21/2013)");

    // The cursors are made at the GUI edge (initappgui).

    wxgen.dlgborder = 4;
    wxgen.initpos = _winpos{10, 10, 500, 400, 0};

    setoutsetdefaults(wxgen.outset);
    copystr(wxgen.implabel, "Import a structure file");

    const int n = static_cast<int>(sizeof implisttab / sizeof implisttab[0]);
    wxgen.nimplist = n;
    for (int i = 0; i < n; ++i) {
        copystr(wxgen.implist[i], implisttab[i].name);
        wxgen.implistno[i] = implisttab[i].format;
    }

    initprog();

    if (initapp_loadsettings) initapp_loadsettings();

    setnumformats();

    convertlet(bc.diffont, 0);
    convertlet(wxgen.txtlet, 0);

    // The working resolutions are not saved, so at start they always get these values.
    _outset& o = wxgen.outset;
    if (o.prndpi == 0.0) o.prndpi = 300.0;
    if (o.workdpi == 0.0) o.workdpi = 300.0;
    if (o.drawres == 0.0) o.drawres = 96.0;
    if (wxgen.plotset.upi == 0.0) wxgen.plotset.upi = 250.0;
}
