// The symmetry loop of a crystal record: the option dialog, the space-group and the
// custom-lines dialogs are shown until the record has a symmetry option, or P1 is accepted.
// The dialogs themselves are the caller's (the GUI's); the order and the decisions are here.
#ifndef VELDRIX_SYMMETRY_SYMLOOP_H
#define VELDRIX_SYMMETRY_SYMLOOP_H

// The three dialogs as the loop runs them, each on the current crystal record.
class SymmetryDialogs {
public:
    virtual ~SymmetryDialogs() = default;
    // The option dialog: 1 space group from the table, 4 custom lines, anything below 1
    // when it was cancelled or could not be shown.
    virtual int option() = 0;
    // The space-group dialog: 1 when a symbol was accepted, else 0.
    virtual int spacegroup() = 0;
    // The custom-lines dialog: 1 on OK, else 0.
    virtual int custom() = 0;
};

// Runs the dialogs until symopt of the current record is nonzero: a record with symopt 4
// opens the custom dialog, 1 (or 11) the space-group dialog, 0 the option dialog. An option
// chosen in the option dialog stands only once its dialog ended with OK, so cancelling that
// dialog brings the option dialog back. Cancelling the option dialog asks whether P1 is
// wanted; Yes makes the record P1 (setsymp1).
void symmetryloop(SymmetryDialogs& dialogs);

// The option dialog's radio-box entry for a record's symopt: 1 (custom) for 2 and above,
// else 0 (table).
int symoptchoice(int symopt);
// What the option dialog returns: on OK 1 for entry 0 and 4 for entry 1; otherwise the
// symopt the record had when the dialog opened.
int symoptresult(bool ok, int choice, int entry);

// The question asked when no option was chosen.
extern const char* const SYM_P1_QUESTION;

#endif
