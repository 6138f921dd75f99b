// The symmetry loop over the option, space-group and custom-lines dialogs, with the P1
// question when no option is chosen.
#include "symmetry/symloop.h"

#include "framework/jobstate.h"
#include "framework/ui.h"
#include "symmetry/assignsym.h"   // setsymp1
#include "symmetry/crystalrec.h"

const char* const SYM_P1_QUESTION = "A symmetry option must be selected - do you want to select space group P1 ?";

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }
}  // namespace

void symmetryloop(SymmetryDialogs& dialogs)
{
    int opt = current().symopt;
    // Set while the option in the record is one the option dialog chose in this loop and
    // its dialog has not yet been confirmed.
    bool tentative = false;
    for (;;) {
        int done = 0;
        if (opt == SYMOPT_CUSTOM) {
            done = dialogs.custom();
            opt = current().symopt;
        } else if (opt == SYMOPT_SPACEGROUP || opt == 11) {
            done = dialogs.spacegroup();
            opt = current().symopt;
        }
        // A record whose option was only picked, with its dialog then left without a
        // symmetry, has none: it goes back to the option dialog instead of keeping an
        // option with no symbol or lines behind it.
        if (tentative && !done) {
            current().symopt = SYMOPT_NONE;
            opt = SYMOPT_NONE;
        }
        tentative = false;
        if (opt != SYMOPT_NONE) return;

        const int chosen = dialogs.option();
        if (chosen == SYMOPT_SPACEGROUP || chosen == SYMOPT_CUSTOM) {
            current().symopt = chosen;
            opt = chosen;
            tentative = true;
            continue;
        }
        if (ui().ask(SYM_P1_QUESTION, "", UI_BTN_YES_NO) == UI_YES) {
            setsymp1();
            return;
        }
        opt = current().symopt;
    }
}

int symoptchoice(int symopt) { return symopt >= 2 ? 1 : 0; }

int symoptresult(bool ok, int choice, int entry)
{
    if (!ok) return entry;
    return choice == 1 ? SYMOPT_CUSTOM : SYMOPT_SPACEGROUP;
}
