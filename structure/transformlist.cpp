// The transformation listing: its file, its headings and its rows.
#include "structure/transformlist.h"

#include "framework/angles.h"   // todegrees
#include "framework/filereplace.h"   // ListingFile
#include "framework/fixfmt.h"
#include "framework/instdir.h"   // userdocfolder
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progress.h"
#include "framework/textutil.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/transform.h"
#include "structure/unitcell.h"   // ucvol
#include "symmetry/crystalrec.h"
#include "symmetry/symbolshow.h"   // groupname

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double deg(double rad) { return todegrees(rad); }

// Option 11 is folded into 1, so writesym and writenewsymmetry test a single value for both; every
// other option passes through unchanged.
int symoption(const _symm& r) { return r.symopt == 11 ? 1 : r.symopt; }

// The listing's file: the complete listing replaces the old one when it is closed, never
// through a link another user placed.
ListingFile listingfile;

} // namespace

// timeanddate fills the time first, while the line prints the date first, which is why d comes
// before t in the arguments.
void writeheader(FILE* f)
{
    char t[64], d[64];
    timeanddate(t, d);
    fprintf(f, "%s %s  Date: %12s  Time: %12s", wxgen.verstr, wxgen.blddate, d, t);
    fprintf(f, "\nFile: %s\n", wxgen.docname);
}

void writecell(FILE* f, int r, bool withratio, double ratio)
{
    // ucvol takes no argument and reads the record that bc.irec selects, so r is made current for
    // that call alone and the caller's choice is put back. Where record 1 has a non-periodic axis,
    // ucvol also scans the bc.newcnt atoms of inat[1], so these must be in place before its volume
    // is asked for.
    const int keep = bc.irec;
    bc.irec = r;
    const double* c = symm[r].cell;
    const double v = ucvol();
    bc.irec = keep;
    fprintf(f, " a = %f, b = %f, c = %f\n alpha = %f, beta = %f, gamma = %f\n", c[0], c[1], c[2], deg(c[3]),
            deg(c[4]), deg(c[5]));
    if (withratio) fprintf(f, " volume = %f, vol. ratio = %6.2f\n", v, ratio);
    else fprintf(f, " volume = %f\n", v);
}

// An option that is neither a space group nor custom writes no line at all.
void writesym(FILE* f, const char* which, int r)
{
    const int o = symoption(symm[r]);
    if (o == SYMOPT_SPACEGROUP) fprintf(f, " %s Symmetry - Space group: %s\n", which, groupname(symm[r]).c_str());
    else if (o == SYMOPT_CUSTOM) fprintf(f, " %s Symmetry - Custom: %s\n", which, groupname(symm[r]).c_str());
}

// bc.trns holds both shifts of transformpos: elements 3 to 5 are added before the matrix, elements
// 0 to 2 (writepost) after it.
void writepre(FILE* f) { fprintf(f, "\n Pre-matrix translations: %8.3f  %8.3f  %8.3f\n", bc.trns[3], bc.trns[4], bc.trns[5]); }

void writematrix(FILE* f)
{
    fputs("\n Conversion matrix:\n\n", f);
    for (int i = 0; i < 3; ++i) fprintf(f, " %8.3f  %8.3f  %8.3f\n", bc.xmat[3 * i], bc.xmat[3 * i + 1], bc.xmat[3 * i + 2]);
}

void writepost(FILE* f) { fprintf(f, "\n Post-matrix translations: %8.3f  %8.3f  %8.3f\n", bc.trns[0], bc.trns[1], bc.trns[2]); }

bool openlisting(const char* path)
{
    // A listing still open is finished first, since its stream in bc.listfile would otherwise be
    // overwritten. This also clears bc.liston, so both failure returns below leave listing off.
    closelisting();
    static const char failed[] = "Output file open failed - be sure directory is not write-protected";
    if (!listingfile.open(path, failed)) return false;
    bc.listfile = listingfile.ownstream();
    if (!bc.listfile) {
        // The working file is already open here, so it is dropped before the failure is reported.
        listingfile.discard();
        ui().message(failed, "Message");
        return false;
    }
    bc.liston = 1;
    return true;
}

// Only the old cell is described, so writecell gets no volume ratio and the 0.0 is not read. The
// pre-symmetry translations come from bc.trnx, which is separate from the six values of bc.trns.
void writefullcellhead(FILE* f)
{
    writeheader(f);
    fputs("\nTransforming all atoms in unit cells\n", f);
    fprintf(f, "\n Tolerance: %g \n", bc.atomtol);
    fputs("\n Old unit cell parameters:\n\n", f);
    writecell(f, 0, false, 0.0);
    writesym(f, "Old", 0);
    fprintf(f, "\n Pre-symmetry translations: %8.3f  %8.3f  %8.3f\n", bc.trnx[0], bc.trnx[1], bc.trnx[2]);
    writepre(f);
    writematrix(f);
    writepost(f);
}

// With p1 false and bc.newsym nonzero nothing is written.
void writenewsymmetry(FILE* f, bool p1)
{
    if (p1) fputs("\n New Symmetry - None - space group P1\n", f);
    else if (bc.newsym == 0) {
        const int o = symoption(symm[1]);
        if (o == SYMOPT_SPACEGROUP) fprintf(f, "\n New Symmetry - Space group: %s\n", groupname(symm[1]).c_str());
        else if (o == SYMOPT_CUSTOM) fprintf(f, "\n New Symmetry - Custom: %s\n", groupname(symm[1]).c_str());
    }
}

void writeatomline(FILE* f, const char* what, const _ucat& p)
{
    // iatom counts from 1, hence the - 1. The label comes from the working site, but the type is
    // the one the position itself holds.
    const _atrec& src = inat[2][p.iatom - 1];
    fprintf(f, "    %s atom: %-6.6s  %3d", what, src.label, p.itype);
    for (double x : p.xyz) fprintf(f, bc.fmtnumsp, x);
    fputc('\n', f);
}

CoordTexts listedcoords;
UniqueListing uniquelisting;

void forgetunique()
{
    uniquelisting.rows.clear();
    uniquelisting.ahead = false;
    uniquelisting.vecs = -1;
}

void listnewcell(bool anyvec)
{
    FILE* f = bc.listfile;
    fputs("\n All atoms in new unit cell (crystal coordinates)\n            Input  Type          Coordinates         No. Avd.", f);
    if (anyvec) fputs("      Vector         Length", f);
    fputs("\n\n", f);
    const NumFormat num(bc.fmtnumsp);
    // The kept texts are sized for bc.nccnt positions before any row is made, because putkeep
    // files each text under its position's index.
    listedcoords.reset(bc.nccnt, num);
    ListBlock out(f);
    WorkProgress work("Listing the new cell", bc.nccnt);
    for (long i = 0; i < bc.nccnt; ++i) {
        work.step(i);
        const _ucat& p = nc[i];
        char* r = out.row(160);
        r = lay::chars(r, " ");
        r = lay::count(r, i + 1, 4);
        r = lay::chars(r, "  ");
        r = lay::text(r, inat[2][p.iatom - 1].label, 6, 6);
        r = lay::chars(r, " ");
        r = lay::count(r, p.iatom, 3);
        r = lay::chars(r, " ");
        r = lay::count(r, p.itype, 3);
        r = lay::chars(r, "  ");
        out.rowdone(r);
        listedcoords.putkeep(out, i, p.xyz, num);
        out.rowdone(lay::count(out.row(48), p.navd, 3));
        // A position without a vector ends its row after the count, even where the heading has the
        // vector columns.
        if (p.ivec) out.putformat(" %7.3f %7.3f %7.3f   %g", p.vec[0], p.vec[1], p.vec[2], p.veclen);
        out.put('\n');
    }
}

void listatom(ListBlock& out, long i, const char* label, int itype, const double* xyz, int navd, bool vec,
              const double* v, double veclen, const NumFormat& num)
{
    char* r = out.row(160);
    r = lay::chars(r, " ");
    r = lay::count(r, i + 1, 4);
    r = lay::chars(r, "  ");
    r = lay::text(r, label, 6, 6);
    r = lay::chars(r, "  ");
    r = lay::count(r, itype, 4);
    r = lay::chars(r, "  ");
    out.rowdone(r);
    listedcoords.putkeep(out, i, xyz, num);
    r = out.row(48);
    r = lay::chars(r, "  ");
    out.rowdone(lay::count(r, navd, 3));
    if (vec) out.putformat(" %7.3f %7.3f %7.3f   %g", v[0], v[1], v[2], veclen);
    out.put('\n');
}

// The fixed parts of a listatom row take 27 characters with the newline and the counts at their
// usual widths, so 32 leaves a little spare. With one blank and a width of 9, coord is 10 and the
// result 62, or 110 with a vector.
size_t listatomwidth(const NumFormat& num, bool vec)
{
    const size_t coord = num.plain() ? static_cast<size_t>(num.blanks() + num.width()) : 16;
    return 32 + 3 * coord + (vec ? 48 : 0);
}

void listunique()
{
    FILE* f = bc.listfile;
    bool anyvec = uniquelisting.vecs == 1;
    // The atoms are scanned only while vecs is -1, and the scan stops at the first vector; a known
    // 0 or 1 decides the heading without touching the records.
    for (int i = 0; i < bc.newcnt && uniquelisting.vecs < 0 && !anyvec; ++i) {
        if (i + PREFETCHAHEAD < bc.newcnt) prefetchsite(inat[1][i + PREFETCHAHEAD]);
        if (inat[1][i].ivec) anyvec = true;
    }
    fputs("\n Symmetry-unique atoms in new unit cell (crystal coordinates)\n               Type              Coordinates      No. avd.", f);
    if (anyvec) fputs("      Vector        Length", f);
    fputs("\n\n", f);
    // Rows the reduction made with the atoms are written as they are. A write that fails stays
    // in the stream's error flag, for the listing's close (closelisting) to say.
    if (uniquelisting.ahead && uniquelisting.rows.rows() == bc.newcnt && uniquelisting.format == bc.fmtnum) {
        // Cleared before writing, so the rows serve one listing only and a later call builds its
        // own.
        uniquelisting.ahead = false;
        (void)uniquelisting.rows.write(f);
        return;
    }
    uniquelisting.ahead = false;
    uniquelisting.rows.clear();
    const NumFormat num(bc.fmtnum);
    const long count = bc.newcnt;
    ListBlock out(f);
    WorkProgress work("Listing the unique atoms", count);
    for (long i = 0; i < count; ++i) {
        work.step(i);
        const _atrec& a = inat[1][i];
        // The records are large, so the few fields listed are asked for some records ahead.
        if (i + PREFETCHAHEAD < count) prefetchsite(inat[1][i + PREFETCHAHEAD]);
        listatom(out, i, a.label, a.itype, a.xyz, a.navd, a.ivec != 0, a.vec, a.veclen, num);
    }
}

void closelisting()
{
    if (bc.listfile) {
        // Closes the listing's stream; a listing with any write failed leaves the old one.
        FILE* f = bc.listfile;
        // Cleared before the stream is closed, so listing code that tests bc.listfile cannot pick
        // up a closed stream.
        bc.listfile = nullptr;
        listingfile.finish("File write failed", f);
    }
    bc.liston = 0;
}

void abandonlisting()
{
    // The stream of the working file goes first, then the working file itself: the listing
    // in place stays as it was.
    if (bc.listfile) {
        FILE* f = bc.listfile;
        bc.listfile = nullptr;
        fclose(f);
    }
    // Runs even with no stream open. As bc.listfile is null by now, a later closelisting will not
    // call finish and put the cut-short file in place.
    listingfile.discard();
    bc.liston = 0;
}

void listingpath(char* out, size_t size)
{
    if (wxgen.docpath[0]) {
        addext(out, size, wxgen.docpath, ".vlt");
        return;
    }
    // A document without a file yet: its name, in the folder of the user's documents.
    const char* name = wxgen.docname[0] ? wxgen.docname : UNTITLEDDOC;
    const std::string folder = userdocfolder(wxgen.lastdir, wxgen.instdir, getenv("HOME"));
    // A root folder becomes an empty string, so a document named a gives /a and not //a before the
    // extension is set.
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + name;
    addext(out, size, path.c_str(), ".vlt");
}
