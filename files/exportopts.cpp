// The export options: the choices, their checks and messages, and what is kept in bc.
#include "files/exportopts.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/textutil.h"    // stricmp
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "symmetry/crystalrec.h"
#include "symmetry/xyz2space.h"

#include <cstdio>

namespace {

// Temperature-factor words of the support line by format number.
struct SupportWords {
    const char* iso;
    const char* aniso;
};

const SupportWords SUPPORT[] = {
    {"U/B", "U/beta"},   // 0 Free-Form
    {"no", "no"},        // 1 CCDC FDAT
    {"U", "U"},          // 2 SHELX
    {"U", "U"},          // 3 CIF
    {"B", "beta"},       // 4 DBWS
    {"B", "beta"},       // 5 LHPM
    {"U/B", "U/beta"},   // 6 ICSD RETRIEVE
    {"U/B", "U/beta"},   // 7 ICSD CANSND
    {"U/B", "U/beta"},   // 8 ICSD Original
    {"U/B", "U/beta"},   // 9 ORTEP
    {"U/B", "U/B"},      // 10 XTLVIEW
    {"B", "beta"},       // 11 RIETAN
    {"U", "U"},          // 12 GSAS
    {"U/B", "U/beta"},   // 13 Am Mineral
    {"B", "beta"},       // 14 FULLPROF
    {"U/B", "U/B"},      // 15 PDB
    {"U/B", "U/B"},      // 16 QUARN
    {"no", "no"},        // 17 MELQORZ motion
    {"no", "no"},        // 18 MELQORZ .mqz
    {"U/B", "U/beta"},   // 19 ICSD FINDIT
    {"no", "no"},        // 20 Zorvik QUARN
};

const char* const PLACEHOLDERS[] = {"custom", "shelx", "icsd", "ortep", "cif", "xtlview", "rietan"};

}  // namespace

void exportsupport(int fmt, char* out, size_t size)
{
    const int n = static_cast<int>(sizeof SUPPORT / sizeof SUPPORT[0]);
    const char* name = fmt >= 0 && fmt < NIMPFMT ? wxgen.impnames[fmt] : "";
    // Formats without a row (no export writer exists for them) support nothing.
    const SupportWords w = fmt >= 0 && fmt < n ? SUPPORT[fmt] : SupportWords{"no", "no"};
    if (size == 0) return;
    snprintf(out, size, "%s files support %s iso and %s aniso", name, w.iso, w.aniso);
}

bool placeholdersymbol(const char* hm)
{
    if (!hm) return false;
    for (const char* p : PLACEHOLDERS)
        if (stricmp(hm, p) == 0) return true;
    return false;
}

int exportoptions(bool checkSymbol)
{
    char support[128];
    exportsupport(wxgen.fmtno, support, sizeof support);

    UiExportOptions opt;
    opt.support = support;
    opt.choice = bc.newcnt > 0 ? 1 : 0;
    opt.convmode = bc.expconv;
    opt.aniso = bc.expaniso;
    opt.iso = bc.expiso;
    opt.single = bc.expsingle != 0;

    // Only choices the user saw and accepted go on: a dialog that could not be shown (0)
    // ends the export like Cancel, so nothing is written on choices nobody made.
    const int shown = ui().exportOptions(opt);
    if (shown != UI_OK) return -1;

    // The choices come from radio boxes; anything else is kept in range here.
    const int choice = opt.choice == 1 ? 1 : 0;
    if (choice == 1 && bc.newcnt <= 0) {
        ui().message("No atoms in New cell - must Transform", "Message");
        return -1;
    }

    if (checkSymbol) {
        _symm& rec = symm[choice];
        if (placeholdersymbol(rec.hmsym)) {
            char q[160];
            snprintf(q, sizeof q,
                     "The H-M space-group symbol is '%s' - do you want to try to derive a valid "
                     "symbol from the xyz operators?",
                     rec.hmsym);
            const int a = ui().ask(q, "", UI_BTN_YES_NO_CANCEL);
            if (a == UI_CANCEL) return -1;
            if (a == UI_YES) {
                // xyz2space works on the current record and reports its own problems.
                const int keep = bc.irec;
                bc.irec = choice;
                xyz2space();
                bc.irec = keep;
            }
        }
    }

    bc.expconv = opt.convmode >= 0 && opt.convmode <= 3 ? opt.convmode : 0;
    bc.expaniso = opt.aniso == 1 ? 1 : 0;
    bc.expiso = opt.iso == 1 ? 1 : 0;
    bc.expsingle = opt.single ? 1 : 0;
    return choice;
}
