// Bond lengths and angles around the sites of the current structure, found among every
// symmetry image of every site in the surrounding cells.
#include "structure/bonds.h"

#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/textutil.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"
#include "structure/unitcell.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"

#include <cmath>
#include <cstdio>

namespace {

const double SAMEPOS = 0.0002;     // neighbours this close on every axis are one
const double RADDEG = 57.29578;

double dist2(const double* d, const double* g)
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += d[i] * g[3 * i + j] * d[j];
    return s;
}

} // namespace

double vmv(double* u, double (*G)[3], double* v)
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += v[i] * G[i][j] * u[j];
    return s;
}

bool batlist(double dist, double* pos, int site)
{
    _coordlist& l = bc.coordlist;
    for (int i = 0; i < l.count; ++i) {
        const _coordent& e = l.ent[i];
        if (fabs(pos[0] - e.xyz[0]) < SAMEPOS && fabs(pos[1] - e.xyz[1]) < SAMEPOS && fabs(pos[2] - e.xyz[2]) < SAMEPOS)
            return true;
    }
    const int cap = l.cap < MAXCOORD ? l.cap : MAXCOORD;
    if (l.count < cap) {
        _coordent& e = l.ent[l.count++];
        for (int j = 0; j < 3; ++j) e.xyz[j] = pos[j];
        e.dist = dist;
        e.site = site;
        return true;
    }
    ui().message("Too many atoms in coordination sphere", "Message");
    return false;
}

void bondl(int which)
{
    const int r = bc.irec == 1 ? 1 : 0;
    _symm& rec = symm[r];
    const int n = inat[r] ? (r == 0 ? bc.inatcnt : bc.newcnt) : 0;
    setwatch();
    if (rec.cartflag) {
        if (!readcart()) {
            setarrow();
            return;
        }
    } else if (rec.matok == 0) {
        rec.nmat = 0;
        symcon();
    }
    bc.coordlist.cap = MAXCOORD;

    char path[WXGEN_PATHLEN];
    makerootpath(path, r == 0 ? "Bonds1.vlt" : "Bonds2.vlt");
    // Without a known install directory the listing would land in the root directory.
    FILE* f = wxgen.instdir[0] ? fopen(path, "w") : nullptr;
    if (!f) {
        ui().message("Output file open failed - be sure directory is not write-protected", "Message");
        setarrow();
        return;
    }
    fputs(r == 0 ? "Old symmetry-unique atoms\n" : "New symmetry-unique atoms\n", f);

    mettens();
    const double* g = bc.gmet;
    double ident[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double ginv[9];
    axeqb(g, ginv, ident, 3);
    const double astar[3] = {sqrt(ginv[0]), sqrt(ginv[4]), sqrt(ginv[8])};
    int range[3];
    for (int j = 0; j < 3; ++j) {
        range[j] = 0;
        if (!rec.nonper[j]) {
            const double v = bc.bondd1 * astar[j] + 1.99999;
            // A limit that would ask for absurd ranges is held to what any real search needs.
            range[j] = v > 0 ? (v < 1000 ? static_cast<int>(v) : 1000) : 0;
        }
    }

    const double(*cen)[3] = nullptr;
    const int ncen = latticevectors(rec.latcode, &cen);
    const int nsign = rec.acentric == 0 ? 2 : 1;
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    const int first = which < 0 ? 1 : which;
    const int last = which < 0 ? n : (which <= n ? which : 0);

    for (int ic = first; ic <= last; ++ic) {
        const _atrec& central = inat[r][ic - 1];
        double* X = wxgen.work3;
        for (int j = 0; j < 3; ++j) {
            X[j] = central.xyz[j];
            if (!rec.nonper[j]) {
                if (X[j] < 0.0) X[j] += 1.0;
                else if (X[j] >= 1.0) X[j] -= 1.0;
            }
        }
        _coordlist& l = bc.coordlist;
        l.count = 0;
        bool full = false;
        for (int js = 1; js <= n && !full; ++js) {
            const _atrec& at = inat[r][js - 1];
            for (int si = 0; si < nsign && !full; ++si) {
                const double s = si == 0 ? 1.0 : -1.0;
                for (int k = 0; k < nmat && !full; ++k) {
                    double rx[3];
                    rotate(rec, k, s, at.xyz, rx);
                    const double t[3] = {rec.tx[k], rec.ty[k], rec.tz[k]};
                    for (int c = 0; c < ncen && !full; ++c) {
                        for (int u = -range[0]; u <= range[0] && !full; ++u)
                            for (int v = -range[1]; v <= range[1] && !full; ++v)
                                for (int w = -range[2]; w <= range[2] && !full; ++w) {
                                    double Y[3] = {rx[0] + t[0] + cen[c][0] + u, rx[1] + t[1] + cen[c][1] + v,
                                                   rx[2] + t[2] + cen[c][2] + w};
                                    double* D = bc.bondtmp;
                                    for (int j = 0; j < 3; ++j) D[j] = Y[j] - X[j];
                                    const double d2 = dist2(D, g);
                                    if (d2 > wxgen.tolpos && sqrt(d2) <= bc.bondd1)
                                        if (!batlist(sqrt(d2), Y, js)) full = true;
                                }
                    }
                }
            }
        }

        fprintf(f, "\n Central:%5d %-6s - Type: %3d - Fr. Co.: %f %f %f \n", ic, central.label, central.itype,
                central.xyz[0], central.xyz[1], central.xyz[2]);
        fputs("  No.  Input Type Label     Distance         Fractional Coordinates\n", f);
        for (int i = 0; i < l.count; ++i) {
            const _coordent& e = l.ent[i];
            const _atrec& nb = inat[r][e.site - 1];
            fprintf(f, " %3d  %5d  %3d  %-6s  %10.5f    %10.5f %10.5f %10.5f\n", i + 1, e.site, nb.itype, nb.label,
                    e.dist, e.xyz[0], e.xyz[1], e.xyz[2]);
        }
        if (bc.bondang) {
            fputs("\n  Outer atoms - bonds and angles\n", f);
            fputs("     No. Input Type Label  -  No. Input Type Label    Distance     Angle\n", f);
            int line = 0;
            for (int i = 0; i < l.count; ++i) {
                const _coordent& ei = l.ent[i];
                if (ei.dist > bc.bondda) continue;
                for (int j = i + 1; j < l.count; ++j) {
                    const _coordent& ej = l.ent[j];
                    if (ej.dist > bc.bondda) continue;
                    double D[3];
                    for (int q = 0; q < 3; ++q) D[q] = ej.xyz[q] - ei.xyz[q];
                    const double dij = sqrt(dist2(D, g));
                    double cs = (ei.dist * ei.dist + ej.dist * ej.dist - dij * dij) / (2.0 * ei.dist * ej.dist);
                    if (cs > 1.0) cs = 1.0;
                    if (cs < -1.0) cs = -1.0;
                    const double ang = acos(cs) * RADDEG;
                    if (dij > bc.bondd2) continue;
                    const _atrec& ai = inat[r][ei.site - 1];
                    const _atrec& aj = inat[r][ej.site - 1];
                    fprintf(f, "%3d %3d %5d %3d   %-6s   %3d %5d %3d   %-6s %10.5f   %10.5f \n", ++line, i + 1,
                            ei.site, ai.itype, ai.label, j + 1, ej.site, aj.itype, aj.label, dij, ang);
                }
            }
        }
    }
    fclose(f);
    setarrow();
}

int coordapply(const _coordfields& f)
{
    // The transformed structure exists once a transformation has produced atoms.
    if (f.structure == 1 && (bc.newcnt <= 0 || !inat[1])) {
        ui().message("No new input atoms - run Transformation", "Message");
        return 0;
    }
    bc.bondang = f.angles ? 1 : 0;
    bc.bondd1 = f.d1;
    bc.bondd2 = f.d2;
    bc.bondda = f.da;
    bc.bondwhich = f.atomchoice;
    const int count = f.structure == 1 ? bc.newcnt : bc.inatcnt;
    int sel = f.atomnumber - 1;
    if (sel > count - 1) sel = count - 1;
    if (sel < 0) sel = 0;
    bc.isel = sel;
    bc.irec = f.structure == 1 ? 1 : 0;
    // With no atom to select the listing holds its heading only.
    bondl(f.atomchoice == 0 || count == 0 ? -1 : bc.isel + 1);
    return 1;
}
