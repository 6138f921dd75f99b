// ICSD writers: the Original (wcaos), RETRIEVE (wretrieve) and CANSND (wcansnd) text layouts
// of the inorganic crystal structure database, with a dummy collection code.
#include "files/writers.h"

#include "files/exportframe.h"
#include "files/exportsymbol.h"   // exportsymbol, exportsymbolword
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // chargeless, elementsymbol, getelem, occupantelement
#include "framework/nozero.h"     // formatnum
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"     // gettfacs, getseq, recip
#include "symmetry/crystalrec.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <strings.h>   // strncasecmp
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

template <size_t N>
std::string txt(const char (&a)[N])
{
    return std::string(a, strnlen(a, N));
}

// Where an element name is written: the Original layout splits the hydroxyl symbols on its
// coordinate lines; every temperature-factor line names them plain oxygen.
enum class ElemUse { AsIs, SplitHydroxyl, Oxygen };

std::string elemname(const _subat& s, ElemUse use)
{
    const std::string el = occupantelement(s);
    if (el == "OH2" || el == "OH1") {
        if (use == ElemUse::SplitHydroxyl) return "O H" + el.substr(2);
        if (use == ElemUse::Oxygen) return "O";
    }
    // The layouts name atoms by element and sequence number; a charge of the type symbol
    // ("Ti4+") would run into the number's columns and break the label the reader forms.
    return chargeless(el);
}

std::string wyckoff(const _atrec& at)
{
    const std::string w = txt(at.wyck);
    return w.empty() ? "    *" : w;
}

// A charge rounded to the nearest integer, halves away from zero, kept within int.
int roundcharge(double q)
{
    if (!std::isfinite(q)) return 0;
    const double r = std::round(q);
    if (r > INT_MAX) return INT_MAX;
    if (r < INT_MIN) return INT_MIN;
    return static_cast<int>(r);
}

bool anisoform(int form) { return form == TF_BETA2 || form == TF_U2; }

// Fractions of operator lines as the RETRIEVE layout writes them, in the order of test.
struct Fraction {
    const char* text;
    const char* decimal;
};
const Fraction FRACTIONS[] = {
    {"1/2", "0.500"}, {"1/3", "0.333"}, {"2/3", "0.667"}, {"1/4", "0.250"}, {"3/4", "0.750"}, {"1/6", "0.167"},
    {"5/6", "0.833"}, {"1/8", "0.125"}, {"3/8", "0.375"}, {"5/8", "0.625"}, {"7/8", "0.875"},
};

std::string retrieveop(const std::string& line)
{
    std::string out;
    for (size_t i = 0; i < line.size();) {
        bool replaced = false;
        for (const Fraction& fr : FRACTIONS) {
            if (line.compare(i, 3, fr.text) == 0) {
                out += fr.decimal;
                i += 3;
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        if (line[i] != ';') out += line[i];
        ++i;
    }
    return out;
}

// The cell as a, b, c and the angles in degrees.
struct CellDeg {
    double v[6];
    explicit CellDeg(const _symm& rec)
    {
        for (int i = 0; i < 3; ++i) v[i] = rec.cell[i];
        for (int i = 3; i < 6; ++i) v[i] = exportdegrees(rec.cell[i]);
    }
};

// How a temperature-factor line gives an occupant's name and sequence number: the name in
// namew columns (left), the number in numw (right), with gap blanks between.
struct NameColumns {
    int namew, gap, numw;
};

// The name and number in those columns. Their readers split the line at blanks, so a name and
// number that would touch ("Si" and 10 in 2 + 2 columns, "Si10") get a blank between them: run
// together they would read as one word, and the row as short of a value (dropped).
std::string namenumber(const std::string& name, int seq, NameColumns c)
{
    char text[64];
    snprintf(text, sizeof text, "%-*s%*s%*d", c.namew, name.c_str(), c.gap, "", c.numw, seq);
    const size_t junction = name.size() > static_cast<size_t>(c.namew) ? name.size() : c.namew;
    std::string s = text;
    if (c.gap == 0 && junction > 0 && junction < s.size() && s[junction - 1] != ' ' && s[junction] != ' ')
        s.insert(junction, 1, ' ');
    return s;
}

// The temperature-factor lines of the Original and RETRIEVE layouts, one a site entry, the
// hydroxyl symbols named plain oxygen. format takes the name and sequence number (one text,
// namenumber in the columns cols) and the six anisotropic values; bformat and uformat the name
// and number and the isotropic B or U.
void anisolines(ExportFile& f, const _atrec* atoms, int natoms, const char* format, NameColumns cols)
{
    for (int i = 0; i < natoms; ++i) {
        if (!anisoform(gettfacs(-1, i))) continue;
        const double* t = bc.tfout + 1;
        const _atrec& at = atoms[i];
        for (int j : exportoccupants(at))
            f.print(format, namenumber(elemname(at.sub[j], ElemUse::Oxygen), at.sub[j].iseq, cols).c_str(), t[0],
                    t[1], t[2], t[3], t[4], t[5]);
    }
}

// bdecimals, when not 0, gives the B of bformat (then "%s" in place of the value) with the
// decimals it needs from 2 up to bdecimals, in six columns with a blank before them: the
// reader takes "B=" and the value as two words, and two decimals made a B of 0.72775 0.73.
void isolines(ExportFile& f, const _atrec* atoms, int natoms, const char* bformat, const char* uformat,
              NameColumns cols, int bdecimals = 0)
{
    for (int i = 0; i < natoms; ++i) {
        const int form = gettfacs(-1, i);
        if (form != TF_BISO && form != TF_UISO) continue;
        const _atrec& at = atoms[i];
        for (int j : exportoccupants(at)) {
            const std::string name = namenumber(elemname(at.sub[j], ElemUse::Oxygen), at.sub[j].iseq, cols);
            if (form == TF_BISO && bdecimals > 0) {
                std::string v = formatnum("%6.*f", exportvaluedecimals(bc.tfout[0], 2, bdecimals), bc.tfout[0]);
                if (v[0] != ' ') v.insert(v.begin(), ' ');
                f.print(bformat, name.c_str(), v.c_str());
            } else {
                f.print(form == TF_BISO ? bformat : uformat, name.c_str(), bc.tfout[0]);
            }
        }
    }
}

// The Original layout's atom rows hold the type symbol in four columns and its number in
// three, and its anisotropic rows the symbol and number in the six columns before the first
// value; its reader takes them by column, so a wider symbol or number would give the next
// columns another meaning (another element, another number, shifted factors).
bool originalcolumns()
{
    const bool aniso = exporttfwanted() && exportanisowanted();
    const int natoms = exportatomcount();
    const _atrec* atoms = exportatoms();
    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        const bool rows = aniso && anisoform(gettfacs(-1, i));
        for (int j : exportoccupants(at)) {
            const _subat& s = at.sub[j];
            const std::string row = elemname(s, ElemUse::SplitHydroxyl);
            const std::string tf = elemname(s, ElemUse::Oxygen);
            const char* what = nullptr;
            if (s.iseq < 0 || s.iseq > 999) what = "its number is wider than the three columns of the atom rows";
            else if (row.size() > 4) what = "its type symbol is wider than the four columns of the atom rows";
            else if (rows && tf.size() > 2) what = "its type symbol is wider than the two columns of the anisotropic rows";
            if (!what) continue;
            char msg[320];
            snprintf(msg, sizeof msg, "Atom %.8s: %s of the ICSD (Original) file (\"%.16s\" %d); nothing is written",
                     txt(s.label).c_str(), what, row.c_str(), s.iseq);
            ui().message(msg, "Error");
            return false;
        }
    }
    return true;
}

}  // namespace

void wcaos()
{
    if (!exportfit()) return;
    // The reader splits the coordinate lines at blanks (the hydroxyl's "O H2" is its own form).
    if (!exportelementwords("ICSD (Original)", [](const _subat& s) { return elemname(s, ElemUse::AsIs); })) return;
    // The symbol is settled before the file dialog (and with it the structure written, which
    // may be the structure in P 1).
    _symm& rec = exportrec();
    std::string symbol;
    ExportP1 p1;   // the structure in P 1, where the user takes that for lines no symbol names
    if (!exportgroupsymbol(rec, "ICSD (Original)", symbol, &p1)) return;
    getseq();
    if (exporttfwanted()) recip();
    if (!originalcolumns()) return;
    ExportFile f;
    if (!f.open(EXP_CAOS)) return;
    const CellDeg c(rec);
    const int natoms = exportatomcount();
    const _atrec* atoms = exportatoms();

    f.put(" **** COLLECTION CODE COL= 00001\n");
    f.print(" NAME %s\n", txt(bc.title).c_str());
    f.print(" CELL A=%f B=%f C=%f AL=%f BE=%f GA=%f\n", c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
    f.print(" SGR  %s\n", symbol.c_str());
    f.put(" At   Nr Ox     Wy  ---- x ----    ---- y ----    ---- z ----   SOF\n");
    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        for (int j : exportoccupants(at)) {
            const _subat& s = at.sub[j];
            f.print(" %-4s%3d %2d   %4s  %7.5f        %7.5f        %7.5f      %7.4f\n",
                    elemname(s, ElemUse::SplitHydroxyl).c_str(), s.iseq, roundcharge(s.charge),
                    wyckoff(at).c_str(), at.xyz[0], at.xyz[1], at.xyz[2], s.sof);
        }
    }
    f.put("\n");
    if (!exporttfwanted()) {
        f.finish();
        return;
    }

    if (exportanisowanted()) {
        f.put(exportheadu() ? " Atom      U(1,1)    U(2,2)    U(3,3)    U(1,2)    U(1,3)    U(2,3)\n"
                            : " Atom      Beta(1,1) Beta(2,2) Beta(3,3) Beta(1,2) Beta(1,3) Beta(2,3)\n");
        anisolines(f, atoms, natoms, " %s   %8.5f  %8.5f  %8.5f  %8.5f  %8.5f  %8.5f\n", {2, 1, 3});
    }
    f.put(" RVAL Dummy written by Veldrix\n");
    if (exportisowanted()) isolines(f, atoms, natoms, " %s  B=%s\n", " %s  U= %.5f\n", {2, 1, 3}, 5);
    f.finish();
}

void wretrieve()
{
    if (!exportfit()) return;
    if (!exportelementwords("ICSD (RETRIEVE)", [](const _subat& s) { return elemname(s, ElemUse::AsIs); })) return;
    const _symm& rec = exportrec();
    // The layout has no centring or inversion flag beside its lines: the operations the lines
    // leave implied follow them, so that the file holds the whole group, each operation once
    // (a line that repeats another's operation is left out). Its reader keeps 192 lines.
    std::vector<std::string> ops;
    std::vector<int> fromline;
    // Lines no symbol names (an origin-shifted setting named by its number or Hall symbol
    // alone) are written as lines, as a record of lines is.
    const bool ownlines = exportownlines(rec) || exportlinesunnamed(rec);
    if (ownlines) {
        ops = exportoplines(rec, &fromline);
        if (ops.size() > static_cast<size_t>(MAXSYMOP)) {
            char msg[240];
            snprintf(msg, sizeof msg,
                     "The ICSD (RETRIEVE) file lists every operation, and the operator lines of this structure "
                     "give %zu, more than the %d lines its reader takes; nothing is written",
                     ops.size(), static_cast<int>(MAXSYMOP));
            ui().message(msg, "Error");
            return;
        }
    }
    ExportFile f;
    if (!f.open(EXP_RETRIEVE)) return;

    getseq();
    recip();
    const CellDeg c(rec);
    const int natoms = exportatomcount();
    const _atrec* atoms = exportatoms();

    f.put(" COL  Collection Code 00001\n");
    f.print(" NAME %s\n", txt(bc.title).c_str());
    f.print(" CELL a=%f b=%f c=%f a=%f b=%f g=%f\n", c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
    if (rec.symopt == SYMOPT_SPACEGROUP && !ownlines) {
        f.print(" SGR  %s          (%s)\n", exportsymbol(rec).c_str(), txt(rec.sgnumtxt).c_str());
    } else if (ownlines) {
        // The record's own lines as they are stored, then the operations they imply.
        for (size_t k = 0; k < ops.size(); ++k) {
            std::string op = ops[k];
            if (fromline[k] >= 0 && !exportlongnumber(rec.symline[fromline[k]])) op = txt(rec.symline[fromline[k]]);
            else
                for (char& ch : op) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
            f.print(" SYM  %s\n", retrieveop(op).c_str());
        }
    }
    f.put(" PARM Atom__No OxStat  Wyck -----X----- -----Y----- -----Z-----  -SOF-\n");
    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        for (int j : exportoccupants(at)) {
            const _subat& s = at.sub[j];
            f.print("      %-4s %3d %6.3f %5s %8.5f    %8.5f    %8.5f     %4.2f\n",
                    elemname(s, ElemUse::AsIs).c_str(), s.iseq, s.charge, wyckoff(at).c_str(), at.xyz[0],
                    at.xyz[1], at.xyz[2], s.sof);
        }
    }
    if (!exporttfwanted()) {
        f.finish();
        return;
    }

    if (exportanisowanted()) {
        f.put("\n");
        if (exportheadu()) {
            f.put(" TF   Atom   U(1,1)  U(2,2)  U(3,3)  U(1,2)  U(1,3)  U(2,3)\n");
        } else {
            // The beta heading carries the three bytes of the Unicode replacement character
            // where the layout's Greek letter stood.
            static const char* const pairs[] = {"(1,1)", "(2,2)", "(3,3)", "(1,2)", "(1,3)", "(2,3)"};
            std::string head = " TF   Atom   ";
            for (int k = 0; k < 6; ++k) {
                if (k) head += "  ";
                head += "\xEF\xBF\xBD";
                head += pairs[k];
            }
            head += "\n";
            f.put(head.c_str());
        }
        anisolines(f, atoms, natoms, "      %s   %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f\n", {2, 0, 2});
    }
    if (exportisowanted())
        isolines(f, atoms, natoms, " ITF  %s   B=%7.4f\n", " ITF  %s   U=%7.4f\n", {2, 0, 3});
    f.finish();
}

namespace {

// Labels for the CANSND layout: its reader takes an atom's label from columns 12-17 but its
// numbers from column 17 on, and an anisotropic row's label from columns 1-4, so a label is
// written in at most four characters; and it takes the element from the label alone (the
// letters of its first two characters). A label is kept when its four characters still name
// the entry's element and no other entry has them; otherwise the entry gets its whole element
// symbol followed by the next free characters: numbers first (Be1 .. Be99), then for a
// two-letter symbol any two letters or digits (Be00, Be01, ...), for a one-letter symbol a
// digit and then two letters or digits (O1A0, ...), which the reader takes with the same element.
// An entry without an element keeps its label's characters, kept apart by numbers as before.
// False, after a message naming the atom, when no such label is left.
bool cansndlabels(const std::vector<AtomEntry>& entries, std::vector<std::string>& out)
{
    static const char ALNUM[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int nalnum = static_cast<int>(sizeof ALNUM - 1);
    out.clear();
    out.reserve(entries.size());
    std::set<std::string> used;
    // Per element symbol, the next candidate to try: a candidate passed over is taken, so the
    // search never goes back and the labels cost no more than the entries.
    std::map<std::string, long> cursor;
    // The reader's element of a label: the letters of its first two characters.
    auto readelem = [](const std::string& l) {
        std::string e;
        for (size_t k = 0; k < l.size() && k < 2 && isalpha(static_cast<unsigned char>(l[k])); ++k) e += l[k];
        return e;
    };
    auto sameelem = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
    };
    for (const AtomEntry& e : entries) {
        std::string l;
        for (char ch : std::string(exportlabel(exportentrylabel(e).c_str())))
            if (!isspace(static_cast<unsigned char>(ch))) l += ch;
        // Four bytes, cut before a character that does not fit whole.
        char cut[5];
        copystr(cut, l.c_str());
        l = cut;
        const int z = exportentrytype(e);
        const std::string el = elementsymbol(z);
        if (el.empty()) {
            // No element to keep: apart by the label's letters and a number, as ever.
            if (used.count(l)) {
                size_t n = 0;
                while (n < l.size() && n < 2 && isalpha(static_cast<unsigned char>(l[n]))) ++n;
                const std::string letters = l.substr(0, n);
                for (int k = 1; k < 10000; ++k) {
                    const std::string num = std::to_string(k);
                    const std::string cand = letters.substr(0, 4 - num.size()) + num;
                    if (!used.count(cand)) {
                        l = cand;
                        break;
                    }
                }
            }
        } else if (l.empty() || used.count(l) || !sameelem(readelem(l), el) || getelem(l.c_str()) != z) {
            // The candidates of this element in order: numbers with as many digits as the four
            // characters leave, then every filling of those characters described above.
            const int room = 4 - static_cast<int>(el.size());
            long numbers = 1;
            for (int k = 0; k < room; ++k) numbers *= 10;
            const long fills = room == 2 ? static_cast<long>(nalnum) * nalnum : 10L * nalnum * nalnum;
            long& c = cursor[el];
            if (c == 0) c = 1;
            l.clear();
            for (; c < numbers + fills && l.empty(); ++c) {
                std::string cand = el;
                if (c < numbers) {
                    cand += std::to_string(c);
                } else {
                    long f = c - numbers;
                    std::string tail;
                    for (int k = 0; k < 2; ++k) {
                        tail.insert(tail.begin(), ALNUM[f % nalnum]);
                        f /= nalnum;
                    }
                    if (room == 3) tail.insert(tail.begin(), ALNUM[f % 10]);
                    cand += tail;
                }
                if (!used.count(cand)) l = cand;
            }
            if (l.empty()) {
                char msg[240];
                snprintf(msg, sizeof msg,
                         "Atom %s: the ICSD CANSND file names an atom by four characters that begin with its element, "
                         "and no such label is left for it; nothing is written",
                         exportlabel(exportentrylabel(e).c_str()));
                ui().message(msg, "Error");
                return false;
            }
        }
        used.insert(l);
        out.push_back(l);
    }
    return true;
}

}  // namespace

void wcansnd()
{
    if (!exportfit()) return;
    std::vector<AtomEntry> entries = exportatomentries();
    std::vector<std::string> labels;
    if (!cansndlabels(entries, labels)) return;
    if (!exportsitesheld("ICSD CANSND")) return;
    // The symbol is settled before the file dialog; the structure written in P 1 has entries
    // and labels of its own.
    _symm& rec = exportrec();
    std::string symbol;
    ExportP1 p1;   // the structure in P 1, where the user takes that for lines no symbol names
    if (!exportgroupsymbol(rec, "ICSD CANSND", symbol, &p1)) return;
    if (p1.installed()) {
        entries = exportatomentries();
        labels.clear();
        if (!cansndlabels(entries, labels)) return;
    }
    ExportFile f;
    if (!f.open(EXP_CANSND)) return;

    if (exporttfwanted()) recip();
    const CellDeg c(rec);
    const _atrec* atoms = exportatoms();
    // The reader takes the symbol as one word: without blanks where that names the same
    // group, else with '_' for them. The layout marks the axes of a rhombohedral group by a
    // last letter R or H after the symbol; a setting written after a colon (":R") would leave
    // the colon in the symbol its reader takes, and the group on hexagonal axes.
    std::string sg = exportsymbolword(symbol);
    const size_t colon = sg.find(':');
    if (colon != std::string::npos && colon + 2 == sg.size() && (sg[colon + 1] == 'R' || sg[colon + 1] == 'H'))
        sg.erase(colon, 1);

    f.put("ID: 00001\n");
    f.print("TI: %s\n", txt(bc.title).c_str());
    f.print("CE: a=%f b=%f c=%f\n", c.v[0], c.v[1], c.v[2]);
    f.print("    alpha=%f beta=%f gamma=%f spgr=%-s\n", c.v[3], c.v[4], c.v[5], sg.c_str());
    f.print("SG: %s\n", sg.c_str());
    f.put("AT COORDS: ATOM     X         Y         Z\n");
    for (size_t n = 0; n < entries.size(); ++n) {
        const _atrec& at = atoms[entries[n].atom];
        f.print("           %-6s  %9.5f %9.5f %9.5f\n", labels[n].c_str(), at.xyz[0], at.xyz[1], at.xyz[2]);
    }
    if (!exporttfwanted() || !exportanisowanted()) {
        f.finish();
        return;
    }

    f.put(exportheadu() ? "ANISOTROPIC TEMPERATURE FACTORS: U FORM\n" : "ANISOTROPIC TEMPERATURE FACTORS: BETA FORM\n");
    for (size_t n = 0; n < entries.size(); ++n) {
        if (!anisoform(gettfacs(-1, entries[n].atom))) continue;
        const double* t = bc.tfout + 1;
        f.print("%-4s %-11g %-11g %-11g %-11g %-11g %-11g \n", labels[n].c_str(), t[0], t[1], t[2], t[3], t[4], t[5]);
    }
    f.finish();
}
