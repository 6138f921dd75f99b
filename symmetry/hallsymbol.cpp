// Hall-symbol parser and the referral of an operation list to a shifted origin.
#include "symmetry/hallsymbol.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"

#include <cctype>
#include <cstring>

namespace {

// Turns the text of a Hall symbol into Seitz matrices listed in a T_SgGroup, and can then move
// that list to another origin. ParseHallSymbol reads an optional minus sign and the lattice
// letter, then collects characters in a MatrixSymbol until a blank, a bracket or a character out
// of class order ends it. finishSymbol builds the matrix and adds it, with ParseState carrying the
// previous order and axis for the default axis rules. Translations and shifts count in twelfths of
// the cell. Parsing only stores the origin shift; ApplyOriginShift has to be called afterwards to
// use it.
bool isHallBlank(char c) { return c == ' ' || c == '.' || c == '_' || c == '\t'; }

// Lattice letters with their descriptions and crystal-record lattice codes.
struct LatticeCode {
    int Letter;
    const T_LatticeInfo* Info;
    int Code;
};
// The zero row ends the search, and its code 0 tells reportLattice that the letter was not found.
const LatticeCode LatticeCodes[] = {
    {'P', &LI_P, 1}, {'A', &LI_A, 2}, {'B', &LI_B, 3}, {'C', &LI_C, 4}, {'F', &LI_F, 5},
    {'I', &LI_I, 6}, {'R', &LI_R, 7}, {'S', &LI_S, 8}, {'T', &LI_T, 9}, {0, nullptr, 0},
};

// Character classes inside one matrix symbol, in the order they may appear.
enum { ClsImproper = 0, ClsOrder = 1, ClsAxis = 2, ClsDir = 3, ClsTrans = 4 };

struct MatrixSymbol {
    bool open = false;
    bool improper = false;
    bool haveOrder = false;
    int order = 1;
    int axis = 0;     // 'x', 'y', 'z' or 0
    int dir = 0;      // '"', '\'', '*' or 0
    // 0 is a digit that can be read, so -1 has to stand for none.
    int screw = -1;   // screw digit, -1 none
    int tr[3] = {0, 0, 0};
    int lastClass = -1;
    bool lastWasDir = false;
};

struct ParseState {
    int prevOrder = 0;
    int prevAxis = 0;
    int symbolsDone = 0;
};

// A state of -1 after an addition means the translations of SgGroup->Lattice still have to go into
// the list. They are added here, before the next symbol is handled.
int stateAfterWidening(T_SgGroup* SgGroup)
{
    if (SgGroup->LatticeTrState == -1) {
        if (AddLatticeTr2ListSeitzMx(SgGroup, SgGroup->Lattice) < 0) return -1;
        SgGroup->LatticeTrState = 1;
    }
    return 0;
}

// Turns a finished symbol into its matrix and adds it to the list; 0 or -1.
int finishSymbol(MatrixSymbol& ms, ParseState& ps, T_SgGroup* SgGroup)
{
    ms.open = false;
    if (ms.axis == 0) {
        // Default axes apply only where the text named none. The first symbol takes z; later ones
        // depend on the order before them, and a case not covered here keeps axis 0 and usually
        // fails the table search below.
        if (ps.symbolsDone == 0) {
            ms.axis = 'z';
        } else if (ms.order == 2) {
            if (ps.prevOrder == 2 || ps.prevOrder == 4) {
                ms.axis = 'x';
            } else if (ps.prevOrder == 3 || ps.prevOrder == 6) {
                // In "3 2" the 2 thus lies along the 3's own axis z with the direction mark '.
                // After a 3 that defaulted to '*', prevAxis is 0, so a plain 2 is refused for want
                // of an axis.
                ms.axis = ps.prevAxis;
                if (ms.dir == 0) ms.dir = '\'';
            }
        } else if (ms.order == 3) {
            if (ms.dir == 0) ms.dir = '*';
        }
    }

    const T_TabXtalRotMx* row = nullptr;
    if (ms.order == 1) {
        // Order 1 takes the first table row whatever the axis or direction; with the minus sign it
        // becomes the inversion.
        row = &TabXtalRotMx[0];
    } else {
        int code = ms.dir != 0 ? ms.dir : '=';
        bool principal = ms.axis == 'x' || ms.axis == 'y' || ms.axis == 'z';
        // A '*' row is usable without an axis, while the others need x, y or z. The table ends at
        // order 0.
        if (code == '*' || principal) {
            for (const T_TabXtalRotMx* r = TabXtalRotMx; r->Order != 0; ++r)
                if (r->Order == ms.order && r->DirCode == code) {
                    row = r;
                    break;
                }
        }
        if (row == nullptr) {
            SetSgError("Error: Illegal generator or need explicit axis symbol");
            return -1;
        }
    }

    T_RTMx smx;
    for (int i = 0; i < 9; ++i) smx.Rot[i] = ms.improper ? -row->RMx[i] : row->RMx[i];
    // The table row serves for z as it stands. Each turn conjugates it with the threefold rotation
    // about 111, so one turn brings it to x and two to y.
    int turns = ms.axis == 'x' ? 1 : ms.axis == 'y' ? 2 : 0;
    for (int t = 0; t < turns; ++t) {
        int tmp[9];
        RotMxMultiply(tmp, RMx_3_111, smx.Rot);
        RotMxMultiply(smx.Rot, tmp, RMx_3i111);
    }

    if (ms.screw >= 0) {
        bool principal = ms.axis == 'x' || ms.axis == 'y' || ms.axis == 'z';
        // The direction may also be a default: in "2 2 31" the 3 gets '*', so its screw digit 1 is
        // refused.
        if (!principal || ms.dir != 0) {
            SetSgError("Error: Screw for non-principal direction");
            return -1;
        }
        // A screw digit moves along the axis by digit/order of the cell: 41 gives 1 * 12 / 4 = 3
        // twelfths, 32 gives 2 * 12 / 3 = 8. It adds to any translation letters, and the sum is
        // wrapped to 0..11 below.
        ms.tr[ms.axis - 'x'] += ms.screw * 12 / ms.order;
    }
    for (int k = 0; k < 3; ++k) smx.Tr[k] = iModPositive(ms.tr[k], 12);

    if (Add2ListSeitzMx(SgGroup, &smx) < 0) return -1;
    if (stateAfterWidening(SgGroup) < 0) return -1;

    ps.prevOrder = ms.order;
    ps.prevAxis = ms.axis;
    ps.symbolsDone++;
    return 0;
}

// Reads the origin shift starting after '('; p is left after ')' or at the end. 0 or -1.
int parseOriginShift(const char*& p, T_SgGroup* SgGroup)
{
    int count = 0;
    for (;;) {
        while (isHallBlank(*p)) ++p;
        char c = *p;
        if (c == ')' || c == '\0') {
            // The end of the text closes the shift as well as ')' does, but either way exactly
            // three values must have been read.
            if (count != 3) {
                SetSgError("Error: Missing origin shift values");
                return -1;
            }
            if (c == ')') ++p;
            return 0;
        }
        if (c == '(') {
            SetSgError("Error: Too much origin shift values");
            return -1;
        }
        int sign = 1;
        if (c == '-') {
            sign = -1;
            ++p;
            c = *p;
        }
        // Each value is a single digit with its own optional sign, so blanks between values are
        // optional: "(00-1)" gives 0, 0, -1, and "12" counts as two values.
        if (c < '0' || c > '6') {
            SetSgError("Error: Illegal origin shift value");
            return -1;
        }
        if (count == 3) {
            SetSgError("Error: Too much origin shift values");
            return -1;
        }
        SgGroup->OriginShift[count++] = sign * (c - '0');
        ++p;
    }
}

// The current crystal record keeps the letter even when it is refused; the code only when valid.
void reportLattice(int letter, int code)
{
    // Only records 0 and 1 are written; with another index the parse goes on without reporting the
    // lattice.
    if (bc.irec != 0 && bc.irec != 1) return;
    _symm& rec = symm[bc.irec];
    char text[2] = {static_cast<char>(letter), '\0'};
    copystr(rec.latlet, text);
    if (code > 0) rec.latcode = code;
}

}  // namespace

int ParseHallSymbol(const char* hsym, T_SgGroup* SgGroup)
{
    // A null text is parsed as an empty one and ends in the missing lattice error at position 0.
    if (hsym == nullptr) hsym = "";
    const char* p = hsym;
    auto position = [&]() { return static_cast<int>(p - hsym); };

    // Centre sign and lattice letter.
    while (isHallBlank(*p)) ++p;
    if (*p == '-') {
        ++p;
        T_RTMx inv = {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}};
        if (Add2ListSeitzMx(SgGroup, &inv) < 0) return position();
        while (isHallBlank(*p)) ++p;
    }
    if (*p == '\0') {
        SetSgError("Error: Lattice type not specified");
        return position();
    }
    int letter = toupper(static_cast<unsigned char>(*p));
    ++p;
    const LatticeCode* lc = LatticeCodes;
    while (lc->Letter != 0 && lc->Letter != letter) ++lc;
    // Reported before the check below, so that a refused letter still reaches the record.
    reportLattice(letter, lc->Code);
    if (lc->Letter == 0) {
        SetSgError("Error: Illegal lattice code");
        return position();
    }
    if (AddLatticeTr2ListSeitzMx(SgGroup, lc->Info) < 0) return position();
    SgGroup->LatticeTrState = 1;

    // Matrix symbols and the origin shift.
    MatrixSymbol ms;
    ParseState ps;
    bool shiftRead = false;
    for (;; ++p) {
        char c = *p;
        if (c == '\0' || isHallBlank(c) || c == '(') {
            // The symbol is judged only once it has ended, so on failure the position returned is
            // that of the character after it.
            if (ms.open && finishSymbol(ms, ps, SgGroup) < 0) return position();
            if (c == '\0') break;
            if (c == '(') {
                if (shiftRead) {
                    SetSgError("Error: Too much origin shift values");
                    return position();
                }
                ++p;
                if (parseOriginShift(p, SgGroup) < 0) return position();
                shiftRead = true;
                // parseOriginShift leaves p on the next unread character. Stepping back keeps the
                // loop from skipping it, or from running past the terminating zero.
                --p;  // the loop advances
            }
            continue;
        }
        if (shiftRead) {
            // Nothing but blanks may follow the origin shift.
            SetSgError("Error: Illegal character in Hall symbol");
            return position();
        }

        int lower = tolower(static_cast<unsigned char>(c));
        int cls;
        int digit = -1;
        if (c == '-') {
            cls = ClsImproper;
        } else if (c >= '0' && c <= '9') {
            digit = c - '0';
            // A digit below the order already read is a screw digit; otherwise it starts a new
            // order. "4122" is therefore 4 with screw 1, then 2, then 2, since a screw is taken
            // once and 2 is not below 2.
            if (ms.open && ms.haveOrder && ms.screw < 0 && ms.dir == 0 && digit < ms.order) {
                cls = ClsTrans;
            } else if (digit == 1 || digit == 2 || digit == 3 || digit == 4 || digit == 6) {
                cls = ClsOrder;
            } else if (digit == 5) {
                SetSgError("Error: Illegal 5-fold rotation");
                return position();
            } else {
                SetSgError("Error: Illegal character in Hall symbol");
                return position();
            }
        } else if (lower == 'x' || lower == 'y' || lower == 'z') {
            cls = ClsAxis;
        } else if (c == '"' || c == '\'' || c == '*' || c == '+' || lower == 'q') {
            // '+' and q are other spellings of '"' and ', replaced when the mark is stored.
            cls = ClsDir;
        } else if (strchr("nabcduvw", lower) != nullptr) {
            cls = ClsTrans;
        } else {
            SetSgError("Error: Illegal character in Hall symbol");
            return position();
        }

        if (ms.open) {
            // An axis may follow its direction mark, as in 2'x, although its class is lower.
            // Without this exception the x would start a symbol of its own.
            bool axisAfterDir = cls == ClsAxis && ms.lastWasDir && ms.axis == 0;
            // Symbols need no blank between them: a class that steps back, or repeats, ends the
            // open one. Translations alone may repeat, so that several letters add up.
            if (!axisAfterDir && (cls < ms.lastClass || (cls == ms.lastClass && cls != ClsTrans))) {
                if (finishSymbol(ms, ps, SgGroup) < 0) return position();
            }
        }
        if (!ms.open) {
            ms = MatrixSymbol();
            ms.open = true;
        }

        switch (cls) {
        case ClsImproper: ms.improper = true; break;
        case ClsOrder: ms.order = digit; ms.haveOrder = true; break;
        case ClsAxis: ms.axis = lower; break;
        case ClsDir: ms.dir = (c == '+') ? '"' : (lower == 'q') ? '\'' : c; break;
        case ClsTrans:
            if (digit >= 0) {
                ms.screw = digit;
            } else {
                for (const T_HallTranslation* ht = HallTranslations; ht->Symbol != 0; ++ht)
                    if (ht->Symbol == lower)
                        for (int k = 0; k < 3; ++k) ms.tr[k] += ht->Tr[k];
            }
            break;
        }
        // The class never goes down within a symbol, so after 2'x a second axis letter or mark
        // still starts a new one.
        if (cls > ms.lastClass) ms.lastClass = cls;
        ms.lastWasDir = cls == ClsDir;
    }
    return position();
}

// An inversion at the old origin with shift 0, 0, 1 gets z translation 0 - (-1) + 1 = 2 twelfths;
// pure translations stay as they are. The stored shift is not cleared, so a second call would move
// the list again.
int ApplyOriginShift(T_SgGroup* SgGroup)
{
    const int* s = SgGroup->OriginShift;
    if (s[0] == 0 && s[1] == 0 && s[2] == 0) return 0;
    for (int i = 0; i < SgGroup->ListCount; ++i) {
        T_RTMx* smx = &SgGroup->ListSeitzMx[i];
        int rs[3];
        RotMx_t_Vector(rs, smx->Rot, s, 12);
        for (int k = 0; k < 3; ++k) smx->Tr[k] = iModPositive(smx->Tr[k] - rs[k] + s[k], 12);
    }
    return 1;
}
