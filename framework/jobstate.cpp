// The job-state block and initprog, its start-up defaults.
#include "framework/jobstate.h"

#include "framework/bounded.h"
#include "framework/modelutil.h"
#include "framework/wxgen.h"

#include <cstdio>
#include <cstring>

_bc bc;   // zero at start

void restorejobstate(const _bc& held)
{
    FILE* const listfile = bc.listfile;
    double* const scattab = bc.scattab;
    const int nscat = bc.nscat;
    memcpy(&bc, &held, sizeof bc);
    bc.listfile = listfile;
    bc.scattab = scattab;
    bc.nscat = nscat;
}

namespace {

// SHELX commands the SHELX reader skips unless the user adds more.
const char* const shxdefault[] = {
    "ZERR", "SFAC", "DISP", "UNIT", "L.S.", "ACTA", "OMIT", "ANIS", "WGHT", "DFIX",
    "EXTI", "CONF", "FMAP", "PLAN", "HFIX", "EQIV", "RTAB", "MPLA", "FVAR", "LAUE",
    "REM", "MORE", "TIME", "EADP", "RESI", "MOVE", "AFIX", "LIST", "SIZE", "TEMP",
    "WPDB", "BOND", "SPEC", "DELU", "CHIV", "SAME", "SAMU", "BIND", "FREE", "PART",
    "SUMP", "SWAT", "BASF", "FRAG", "FEND", "GRID", "MOLE", "TWIN", "MERG", "SHEL",
    "CGLS", "DAMP", "SLIM", "FLAT", "BLOC", "SIMU", "ISOR", "SADI", "CONN", "BUMP",
    "DEFS", "FACE", "EMPI", "HOPE", "DMAT", "SKIP", "$H",
};

} // namespace

int listdecimals() { return bc.ndec < MINNDEC ? MINNDEC : (bc.ndec > MAXNDEC ? MAXNDEC : bc.ndec); }

void setnumformats()
{
    // A stored decimals count outside the range (settings saved before it was kept) must not
    // give a broken format, nor be saved again.
    bc.ndec = listdecimals();
    const int d = bc.ndec;
    snprintf(bc.fmtnum, sizeof bc.fmtnum, "%%%d.%df", d + 4, d);
    snprintf(bc.fmtnumsp, sizeof bc.fmtnumsp, " %%%d.%df", d + 4, d);
}

void initprog()
{
    const int nshx = static_cast<int>(sizeof shxdefault / sizeof shxdefault[0]);
    char scratch[MAXSHXIGN][5];
    memset(scratch, 0, sizeof scratch);
    for (int i = 0; i < nshx; ++i) copystr(scratch[i], shxdefault[i]);

    deleteinp();

    for (int i = 0; i < NWINRECT; ++i) bc.winrect[i] = wxgen.mainpos;

    bc.fontscale = 1.0;
    bc.ndec = 6;
    copystr(bc.fmtnum, "%10.6f");
    copystr(bc.fmtnumsp, " %10.6f");
    copystr(bc.psfontname, "Times-Roman");
    bc.hklcol[0] = 1;
    bc.hklcol[1] = 2;
    bc.hklcol[2] = 3;

    memcpy(bc.shxign, scratch, sizeof bc.shxign);
    bc.nshxign = nshx;
    bc.maxsym = 192;
    bc.maxdset = 100;
    bc.vecsym = 0;

    bc.atomtol = 0.4;
    bc.bondd1 = 2.6;
    bc.bondd2 = 3.6;
    bc.bondda = 2.6;
    bc.symtol = 2e-5;
    bc.preangle = 30.0;

    bc.diffont = wxgen.txtlet;
    bc.prelp = 1;
    bc.prefix = 1.0;
    bc.bondang = 0;
    bc.prefilm = 60.0;
    bc.expaniso = 0;
    bc.expiso = 0;
    bc.expconv = 0;
    bc.expsingle = 0;
    bc.bondwhich = 0;
    bc.irec = 0;
    bc.newsym = 0;
    // Atom types from the files' type symbols where they give them (the label where they do
    // not): a label such as CA (a C alpha) or T1 (a tetrahedral site) names another element.
    wxgen.imptypesrc = 1;
    copystr(bc.diffont.face, "times");

    wxgen.dlgfontpt = 9;

    bc.lambda1 = 1.5418;
    bc.powout = 1;
    bc.powgraph = 1;
    bc.target = 4;
    bc.fwhm = 0.2;
    bc.tthmax = 60.0;
    bc.tthmin = 0.0;
    bc.vscale = 1.0;
    bc.xlambda = 1.075;
    bc.betaint = 0.2;
    bc.radmode = 0;
    bc.linewid = 0.0;
    bc.preint = 1.0;
    bc.defb = 2.0;
    bc.deginch = 8.0;
    bc.prescale = 1;
    bc.prehax = 0;
    bc.preoax = 1;
    bc.prelevel = 0;
    bc.prerad = 5;
    bc.pregrid = 1;
    bc.powfixed = 0;
    bc.preext = 0;
    bc.powindex = 1;
    bc.applymode = 2;
}
