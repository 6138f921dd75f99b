// Reads an IZA zeolite framework description. Without crystal data the structure is taken
// as P-1 (the summary is preset so); the crystal-data line's symbol replaces that.
#include "files/readiza.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "framework/bounded.h"
#include "framework/textutil.h"   // xgets, mysscanf, strnicmp, trim
#include "framework/ui.h"
#include "structure/tempfac.h"    // TF_BISO

#include <cstring>
#include <string>

namespace {

const int LINELEN = 128;

bool emptyline(const char* s) { return s[0] == '\0' || s[0] == '\r' || s[0] == '\n'; }

// The next line that is not empty; false at the end of the file.
bool nextline(char* line)
{
    while (xgets(line, LINELEN, limpfile))
        if (!emptyline(line)) return true;
    return false;
}

std::string withoutending(const char* s) { return std::string(s, strcspn(s, "\r\n")); }

bool starts(const char* line, const char* word) { return strnicmp(line, word, static_cast<unsigned>(strlen(word))) == 0; }

// One cell line: "a = 24.3 A  b = 24.3 A  c = 24.3": the three numbers it gives.
void cellline(const char* what, double* v)
{
    char line[LINELEN];
    char missing[64], bad[64];
    snprintf(missing, sizeof missing, "%s line not found", what);
    snprintf(bad, sizeof bad, "Error reading %s line", what);
    if (!nextline(line)) {
        ui().message(missing, "Error");
        return;
    }
    char w[8][LINELEN];
    double x[3];
    const int n = mysscanf(line, " %s %s %f %s %s %s %f %s %s %s %f", w[0], w[1], &x[0], w[2], w[3], w[4], &x[1], w[5],
                           w[6], w[7], &x[2]);
    // Only the numbers read are taken; a line that gives none is reported.
    if (n < 3) {
        ui().message(bad, "Error");
        return;
    }
    v[0] = x[0];
    if (n >= 7) v[1] = x[1];
    if (n >= 11) v[2] = x[2];
}

}  // namespace

int qiza(int fileopen)
{
    if (!beginimport(22, fileopen, 1)) return 0;
    initimport(2);
    if (!allocatom(20)) {
        closeimpfile();
        return 0;
    }

    _lsymm sum{};
    copystr(sum.hallsym, "-P 1");
    copystr(sum.sgnumtxt, "2");
    sum.sgnum = 2;
    copystr(sum.latlet, "P");
    sum.latcode = 1;
    sum.acentric = 0;
    sum.uniqax = 1;
    copystr(sum.pgschoen, "Ci");
    copystr(sum.pghm, "B1");

    char line[LINELEN];
    bool atoms = false;
    if (nextline(line)) copystr(sum.title, cutspan(withoutending(line), 75).c_str());

    while (nextline(line)) {
        if (atoms) {
            char label[LINELEN] = "", type[LINELEN] = "";
            double v[5] = {0, 0, 0, 0, 0};
            const int got = mysscanf(line, " %s %s %f %f %f %f %f", label, type, &v[0], &v[1], &v[2], &v[3], &v[4]);
            if (got < 1) continue;
            trim(label, true, true, true, sizeof label);
            type[3] = '\0';
            _impat atom{};
            _atrec& a = atom.at;
            copystr(a.label, label);
            copystr(a.sub[0].label, a.label);
            for (int i = 0; i < 3; ++i) a.xyz[i] = v[i];
            a.nsub = 1;
            // A row that ends before its occupancy is a whole site.
            a.sub[0].sof = got >= 6 ? v[3] : 1.0;
            a.tiso = v[4];
            a.taniso[0] = v[4];
            a.itf = TF_BISO;
            if (!addat(atom, a.label, type)) break;
        } else if (starts(line, "Material name:")) {
            const std::string rest = withoutending(line);
            std::string name = rest.size() > 15 ? rest.substr(15, 60) : std::string();
            appendstr(sum.title, "-");
            appendstr(sum.title, name.c_str());
        } else if (starts(line, "Crystal data:")) {
            char w[7][LINELEN];
            const int n = mysscanf(line, " %s %s %s %s %s %s %s ", w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
            sum.hallsym[0] = '\0';
            if (n < 1) ui().message("Error reading Space Group line", "Error");
            if (n >= 6) copystr(sum.hmsym, w[5]);
            if (n >= 7) {
                const size_t len = strlen(w[6]);
                if (len > 0) w[6][len - 1] = '\0';
                copystr(sum.sgnumtxt, w[6]);
            }
            cellline("a, b, c", sum.cell);
            cellline("alpha, beta, gamma", sum.angle);
            // A file without crystal data has no cell, where zero edges would be refused.
            sum.cellfound = 1;
            impmarkcell();
        } else if (starts(line, "Atomic coordinates")) {
            atoms = true;
        }
    }
    if (!atoms) ui().message("End of file or read error", "Error");
    closeimpfile();
    const bool imported = endimport(true, sum);
    return imported ? 1 : 0;
}
