// The main panel's read-outs of the input structure: atom list blocks, Selected Atom lines,
// symmetry line, cell and title values.
#include "structure/atomlist.h"

#include "framework/angles.h"   // todegrees
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symbolshow.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The format attribute makes the compiler check each call's arguments against its format string.
// Results are cut to 511 characters, the room vsnprintf has in the buffer beside the terminator.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

std::string markerline(bool next, int count)
{
    return fmt(next ? "Next block of %d (total no. atoms = %d)" : "Previous block of %d (total no. atoms = %d)",
               ATOMBLOCK, count);
}

}  // namespace

void atomblock(int count, int isel, int& first, int& last)
{
    // A short or empty list is one block, and isel plays no part. A negative count gives the empty
    // range 0 to 0.
    if (count <= ATOMBLOCK) {
        first = 0;
        last = count > 0 ? count : 0;
        return;
    }
    if (isel >= count) isel = count - 1;
    if (isel < 0) isel = 0;
    // Integer division drops the position inside the block: with count 4500 and isel 4100, first
    // is 2000 * 2 = 4000, and last is cut from 6000 to 4500.
    first = ATOMBLOCK * (isel / ATOMBLOCK);
    last = first + ATOMBLOCK < count ? first + ATOMBLOCK : count;
}

std::string atomline(int number, const _atrec& at, double beq)
{
    double sof = 0.0;
    // The held count only keeps the sum inside the sub array; the line itself prints at.nsub as
    // stored.
    const int nsub = at.nsub < 0 ? 0 : (at.nsub > MAXSUB ? MAXSUB : at.nsub);
    for (int k = 0; k < nsub; ++k) sof += at.sub[k].sof;
    char label[sizeof at.label + 1];
    copystr(label, at.label);
    return fmt(" %5d %-6s %3d %9.5f %9.5f %9.5f  %5.2f  %5.2f  %3d", number, label, at.itype, at.xyz[0], at.xyz[1],
               at.xyz[2], beq, sof, at.nsub);
}

void buildatomlist(int first, int last, int isel, AtomList& out)
{
    out = AtomList();
    if (first < 0) first = 0;
    if (last > bc.inatcnt) last = bc.inatcnt;
    // With no atom array or a reversed range the block becomes empty, so the loop below reads no
    // atom and selline stays -1.
    if (!inat[0] || last < first) last = first;
    out.first = first;
    out.last = last;
    if (first > 0) {
        out.lines.push_back(markerline(false, bc.inatcnt));
        out.prevline = 1;
    }
    // The list always shows the input structure: its record is the current one, and the B
    // values are converted in its reciprocal cell.
    bc.irec = 0;
    recip();
    for (int i = first; i < last; ++i) {
        double tf[7];
        // A negative result from tfconvert means tf is not used, and the atom is listed with B 0.
        const double beq = tfconvert(inat[0][i], symm[0], TF_BISO, tf) >= 0 ? tf[0] : 0.0;
        out.lines.push_back(atomline(i + 1, inat[0][i], beq));
    }
    if (last > first) {
        int line = isel - first + out.prevline;
        if (line < out.prevline) line = out.prevline;
        if (line > out.prevline + (last - first) - 1) line = out.prevline + (last - first) - 1;
        out.selline = line;
    }
    if (last < bc.inatcnt) {
        // Pushed after the atoms because chooseline recognises the next-block marker as the last
        // line.
        out.lines.push_back(markerline(true, bc.inatcnt));
        out.nextline = true;
    }
}

int lineatom(const AtomList& list, int line)
{
    return list.first + line - list.prevline;
}

int chooseline(const AtomList& list, int line, int count, bool& repage, int& first, int& last)
{
    repage = false;
    first = list.first;
    last = list.last;
    const int nlines = static_cast<int>(list.lines.size());
    // A line outside the list returns -1 with repage false and the range unchanged.
    if (line < 0 || line >= nlines) return -1;
    if (list.nextline && line == nlines - 1) {
        repage = true;
        // From block 0 to 2000 of 4500 atoms this gives 2000 to 4000 and selects atom 2000.
        first = list.first + ATOMBLOCK;
        last = first + ATOMBLOCK < count ? first + ATOMBLOCK : count;
        return first;
    }
    if (list.prevline && line == 0) {
        repage = true;
        // The new block ends where the shown one starts: from 2000 to 4000 it becomes 0 to 2000,
        // selecting atom 1999.
        last = list.first;
        first = list.first - ATOMBLOCK < 0 ? 0 : list.first - ATOMBLOCK;
        return last - 1;
    }
    return lineatom(list, line);
}

std::string tfline(const _atrec& at)
{
    // Values are printed as stored, without conversion: isotropic forms read tiso, the others the
    // six taniso values.
    const double* t = at.taniso;
    switch (at.itf) {
    case TF_BISO: return fmt("ORTEP 6, Biso = %f", at.tiso);
    case TF_URMS: return fmt("ORTEP 7, mu = %f", at.tiso);
    case TF_UISO: return fmt("ORTEP 10, Uiso = %f", at.tiso);
    case TF_BETA2: case TF_BETA1: case TF_BETA2B2: case TF_BETA1B2:
        return fmt("ORTEP %d, beta's = %f %f %f %f %f %f", at.itf, t[0], t[1], t[2], t[3], t[4], t[5]);
    case TF_B2: case TF_B1:
        return fmt("ORTEP %d, B's = %f %f %f %f %f %f", at.itf, t[0], t[1], t[2], t[3], t[4], t[5]);
    case TF_U2: case TF_U1:
        return fmt("ORTEP %d, U's = %f %f %f %f %f %f", at.itf, t[0], t[1], t[2], t[3], t[4], t[5]);
    default: break;
    }
    // Reached only by codes without a case above; atomnext gives a new site the code -1, which
    // ends here.
    if (at.itf < 0) return "No temperature factor";
    return fmt("ORTEP %d, unknown temperature-factor form", at.itf);
}

std::string vecline(const _atrec& at)
{
    // The flag decides, not the numbers: atomfromdialog clears ivec but leaves the old vec and
    // veclen in place.
    if (!at.ivec) return "No vector";
    return fmt("Vector:  %g   %g   %g    Length: %f ", at.vec[0], at.vec[1], at.vec[2], at.veclen);
}

std::string symmetryline()
{
    if (symm[0].symopt == SYMOPT_SPACEGROUP) return fmt("Symmetry - Space group: %s", groupname(symm[0]).c_str());
    // Lines without a symbol of their own (Expand Layers leaves such lines) are named as the
    // powder heading names them: the group of the lines where they form one of a known type,
    // else "from operator lines".
    if (symm[0].symopt == SYMOPT_CUSTOM) return fmt("Symmetry - Custom: %s", groupname(symm[0]).c_str());
    return "";
}

void getpanelvalues(double cell[6], std::string& title)
{
    for (int i = 0; i < 3; ++i) {
        cell[i] = symm[0].cell[i];
        cell[i + 3] = todegrees(symm[0].cell[i + 3]);
    }
    char t[sizeof bc.title + 1];
    copystr(t, bc.title);
    title = t;
}

void setpanelvalues(const double cell[6], const std::string& title)
{
    // Elements 0 to 2 are lengths and pass unchanged, 3 to 5 are angles: 90 degrees is stored as
    // about 1.5708. The reciprocal cell is not recomputed here; buildatomlist does that when the
    // list is next built.
    for (int i = 0; i < 3; ++i) {
        symm[0].cell[i] = cell[i];
        symm[0].cell[i + 3] = cell[i + 3] * wxgen.degrad;
    }
    copystr(bc.title, title.c_str());
}
