// Scattering factors and structure factors: reading SCATFAC.DAT, site scattering values,
// temperature factors by form code and the structure-factor sum over the unit cell.
#include "diffraction/scatfac.h"

#include "framework/jobstate.h"
#include "framework/textutil.h"   // makerootpath, myfscanf
#include "framework/ui.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "framework/regularfile.h"   // openregular

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace {

const double TWOPI = 6.2831853;          // the phase factor as the listing has always used it
const double EIGHTPISQ = 78.9568;        // B = 8 pi^2 U
const double TWOPISQ = 19.739209;        // 2 pi^2, anisotropic U on reciprocal edges

// Any value of bc.irec other than 1 falls back to record 0, so the result can index symm and inat
// directly.
int currentrec() { return bc.irec == 1 ? 1 : 0; }

// The table entry of a type number: types n and n + 100 share one; null when there is none.
const double* entryof(int itype)
{
    // Type 26 gives e = 25, and type 126 gives 125, which the remainder folds to 25 as well. The
    // sign is tested before folding because the remainder of a negative number would stay
    // negative.
    int e = itype - 1;
    if (e < 0 || !bc.scattab) return nullptr;
    e %= 100;
    // bc.nscat counts only complete records, so a slot that a broken-off record partly filled is
    // not handed out.
    if (e >= bc.nscat || e >= MAXSCAT) return nullptr;
    return bc.scattab + static_cast<long>(e) * SCATVALS;
}

// Four Gaussians in s2 = (1/2d)^2 plus a constant. At s2 = 0 each exponential is 1, and the value
// is the sum of the a's and c that scattercount uses.
double xrayfactor(const double* c, double s2)
{
    return c[0] * exp(-c[1] * s2) + c[2] * exp(-c[3] * s2) + c[4] * exp(-c[5] * s2) + c[6] * exp(-c[7] * s2) + c[8];
}

// The anisotropic exponent with cross terms weighted by cross; edges scale each index
// (1 for beta values, the reciprocal edges for B and U values).
double anisosum(const double* t, double h, double k, double l, double cross, const double* edge)
{
    const double H = h * edge[0], K = k * edge[1], L = l * edge[2];
    // The tensor is held in the order 11, 22, 33, 12, 13, 23. A cross of 2 counts each
    // off-diagonal term for both of its symmetric places; a cross of 1 is for values that already
    // include the doubling.
    return H * H * t[0] + K * K * t[1] + L * L * t[2] + cross * (H * K * t[3] + H * L * t[4] + K * L * t[5]);
}

// These codes must be the ones for which tempfactor calls anisosum. SfacPlan shares one factor
// among sites of the other codes, so a direction-dependent code left out here would get the factor
// of the unturned reflection.
bool anisotropic(int itf) { return (itf >= 0 && itf <= 5) || itf == 8 || itf == 9; }

} // namespace

int getscat()
{
    char path[512];
    makerootpath(path, "SCATFAC.DAT");
    FILE* f = openregular(path, "r");
    if (!f) {
        ui().message("Scattering factor file open failed", "Message");
        return 0;
    }
    // The count is reset only once the file is open, so a failed open leaves the earlier count as
    // it was.
    bc.nscat = 0;
    while (bc.nscat < MAXSCAT) {
        int first = 0;
        char name[148];
        if (myfscanf(f, "%d%s", &first, name) != 2) break;
        // Without a table the records are still parsed and counted, but their values are dropped.
        double* entry = bc.scattab ? bc.scattab + static_cast<long>(bc.nscat) * SCATVALS : nullptr;
        for (int i = 0; i < SCATVALS; ++i) {
            double v = 0.0;
            if (myfscanf(f, "%f", &v) != 1) break;
            if (entry) entry[i] = v;
        }
        int number = 0;
        if (myfscanf(f, "%d", &number) != 1) break;
        // Each record closes with its own number, counted from 1: after two accepted records the
        // next must end in 3. The leading number is read but not compared.
        if (number != bc.nscat + 1) {
            ui().message("Missing or extra scattering factor", "Message");
            break;
        }
        // Counting comes last, after the closing number has been checked, so a record that ends
        // early or is misnumbered stays outside the range entryof accepts.
        ++bc.nscat;
    }
    fclose(f);
    return 1;
}

double tempfactor(const _atrec& at, double h, double k, double l, double s2)
{
    static const double ones[3] = {1.0, 1.0, 1.0};
    const double* rc = symm[currentrec()].rcell;
    const double* t = at.taniso;
    switch (at.itf) {
    case 0: return exp(-anisosum(t, h, k, l, 2.0, ones));
    case 1: return exp(-anisosum(t, h, k, l, 1.0, ones));
    case 2: return pow(2.0, -anisosum(t, h, k, l, 2.0, ones));
    case 3: return pow(2.0, -anisosum(t, h, k, l, 1.0, ones));
    // The 0.25 matches s2 = 1/(4 d^2): for (h, 0, 0), 1/d is h times the first reciprocal edge, so
    // B11 enters as B11 * s2, just as tiso does in form 6. In forms 8 and 9, 2 pi^2 agrees with 8
    // pi^2 * s2 in the same way.
    case 4: return exp(-0.25 * anisosum(t, h, k, l, 2.0, rc));
    case 5: return exp(-0.25 * anisosum(t, h, k, l, 1.0, rc));
    case 6: return exp(-at.tiso * s2);
    // Here tiso is squared, while form 10 takes it as it stands: 0.05 under form 7 gives the same
    // factor as 0.0025 under form 10.
    case 7: return exp(-EIGHTPISQ * at.tiso * at.tiso * s2);
    case 8: return exp(-TWOPISQ * anisosum(t, h, k, l, 2.0, rc));
    case 9: return exp(-TWOPISQ * anisosum(t, h, k, l, 1.0, rc));
    case 10: return exp(-EIGHTPISQ * at.tiso * s2);
    default:
        // No temperature factor, or a form code that defines none (11 to 20 can be stored).
        return exp(-bc.defb * s2);
    }
}

// A structure without a site array returns all counts zero. A site can have an element and still
// not scatter, but a site counted in noelement is not counted in scattering.
ScatterCount scattercount(int rec)
{
    ScatterCount c;
    const _atrec* sites = inat[rec == 1 ? 1 : 0];
    if (!sites) return c;
    c.sites = rec == 1 ? bc.newcnt : bc.inatcnt;
    if (c.sites < 0) c.sites = 0;
    const bool neutron = bc.radmode == 4;
    for (int i = 0; i < c.sites; ++i) {
        const _atrec& at = sites[i];
        const int nsub = at.nsub < 0 ? 0 : (at.nsub > MAXSUB ? MAXSUB : at.nsub);
        bool element = false, scatters = false;
        for (int j = 0; j < nsub; ++j) {
            const double* e = entryof(at.sub[j].itype);
            if (!e) continue;
            element = true;
            const double f0 = neutron ? e[9] : e[0] + e[2] + e[4] + e[6] + e[8];
            // Each occupant is tested by itself, so neutron lengths of opposite sign that cancel
            // in the sum still count as scattering. The finite test is needed because a NaN also
            // compares unequal to 0.
            if (at.sub[j].sof * f0 != 0.0 && std::isfinite(f0)) scatters = true;
        }
        if (!element) ++c.noelement;
        if (scatters) ++c.scattering;
    }
    return c;
}

bool patternscatters()
{
    std::vector<double> table(static_cast<size_t>(MAXSCAT) * SCATVALS, 0.0);
    double* const keeptab = bc.scattab;
    const int keepcount = bc.nscat;
    // getscat and entryof both work through bc.scattab, so the local table is put in its place for
    // the reading and the count. Both must finish before the caller's pointer and count are put
    // back, and that happens before any return, since the local table is freed on leaving.
    bc.scattab = table.data();
    const bool read = getscat() != 0;
    const ScatterCount c = read ? scattercount(currentrec()) : ScatterCount();
    bc.scattab = keeptab;
    bc.nscat = keepcount;
    if (!read) return false;
    // Why a site has no element: no type number, or one the file has no record for.
    const char* const why = "type number 0, or one without a record in the scattering-factor file";
    char msg[320];
    if (c.scattering == 0) {
        if (c.sites == 0)
            snprintf(msg, sizeof msg, "The structure has no atoms - nothing scatters, and there is no pattern to show");
        else if (c.noelement == c.sites)
            snprintf(msg, sizeof msg,
                     "None of the %d atoms has an element (%s) - nothing scatters, and there is no pattern to show",
                     c.sites, why);
        else
            snprintf(msg, sizeof msg,
                     "None of the %d atoms scatters %s (%d have no element, the others a scattering %s or an "
                     "occupancy of 0) - there is no pattern to show",
                     c.sites, bc.radmode == 4 ? "neutrons" : "X-rays", c.noelement,
                     bc.radmode == 4 ? "length" : "factor");
        ui().message(msg, "Message");
        return false;
    }
    // Some sites do scatter here, so the message only informs and the command goes on.
    if (c.noelement > 0) {
        snprintf(msg, sizeof msg, "%d of the %d atoms %s no element (%s) and %s not scatter", c.noelement, c.sites,
                 c.noelement == 1 ? "has" : "have", why, c.noelement == 1 ? "does" : "do");
        ui().message(msg, "Message");
    }
    return true;
}

// Works in two passes: first each site's scattering value goes into its work field, then every
// cell position adds its site's value times temperature factor and phase. The spacing d must not
// be 0; d = 2 gives s = 0.25 and s2 = 0.0625.
double calcsfac(int h, int k, int l, double d, double& A, double& B)
{
    const int rec = currentrec();
    const double s = 0.5 / d;
    const double s2 = s * s;
    _atrec* sites = inat[rec];
    const int nsites = sites ? (rec == 0 ? bc.inatcnt : bc.newcnt) : 0;
    const bool neutron = bc.radmode == 4;

    for (int i = 0; i < nsites; ++i) {
        _atrec& at = sites[i];
        double sum = 0.0;
        const int nsub = at.nsub < 0 ? 0 : (at.nsub > MAXSUB ? MAXSUB : at.nsub);
        for (int j = 0; j < nsub; ++j) {
            const double* c = entryof(at.sub[j].itype);
            if (!c) continue;
            sum += at.sub[j].sof * (neutron ? c[9] : xrayfactor(c, s2));
        }
        at.work = sum;
    }

    A = 0.0;
    B = 0.0;
    const _symm& r = symm[rec];
    const int npos = uc ? bc.uccnt : 0;
    for (int p = 0; p < npos; ++p) {
        const _ucat& u = uc[p];
        // iatom is 1-based; a position that names no existing site is left out of the sum.
        if (u.iatom < 1 || u.iatom > nsites) continue;
        const _atrec& at = sites[u.iatom - 1];
        // An image's displacement ellipsoid is its atom's turned by the operator that made it:
        // the atom's tensor seen along the equivalent reflection h R gives the image's factor.
        double hr[3] = {static_cast<double>(h), static_cast<double>(k), static_cast<double>(l)};
        // Isotropic factors depend on s2 alone, so turning the reflection would change nothing for
        // them. iop is 1-based, and one out of range leaves the reflection unturned.
        if (anisotropic(at.itf) && u.iop >= 1 && u.iop <= r.nmat && u.iop <= MAXSYMOP) {
            const double(*R)[3] = r.rotmx[u.iop - 1];
            for (int i = 0; i < 3; ++i) hr[i] = R[i][0] * h + R[i][1] * k + R[i][2] * l;
        }
        const double w = at.work * tempfactor(at, hr[0], hr[1], hr[2], s2);
        // The phase takes the unturned h, k, l because xyz is already the position of the image
        // itself.
        const double phi = TWOPI * (h * u.xyz[0] + k * u.xyz[1] + l * u.xyz[2]);
        A += w * cos(phi);
        B += w * sin(phi);
    }
    return A * A + B * B;
}

// Copies occupants and positions and groups the temperature factors, but keeps only indices into
// the table and the site array. compute reads both again through bc and inat, so the current
// record must stay the one the plan was built for.
SfacPlan::SfacPlan()
{
    const int rec = currentrec();
    const _atrec* sites = inat[rec];
    const int nsites = sites ? (rec == 0 ? bc.inatcnt : bc.newcnt) : 0;
    std::vector<char> used(MAXSCAT, 0);
    occstart_.assign(static_cast<size_t>(nsites) + 1, 0);
    // Sites without an anisotropic factor share theirs with every site of the same form code
    // and value: it depends on nothing else.
    std::map<std::pair<int, unsigned long long>, int> classes;
    std::vector<int> siteclass(static_cast<size_t>(nsites), -1);
    for (int i = 0; i < nsites; ++i) {
        const _atrec& at = sites[i];
        const int nsub = at.nsub < 0 ? 0 : (at.nsub > MAXSUB ? MAXSUB : at.nsub);
        for (int j = 0; j < nsub; ++j) {
            const double* c = entryof(at.sub[j].itype);
            // The pointer distance gives back the folded index, so types 26 and 126 both yield 25
            // and enter entries_ once. Occupants without an entry are kept as -1 and skipped in
            // compute.
            const int e = c ? static_cast<int>((c - bc.scattab) / SCATVALS) : -1;
            occ_.push_back({e, at.sub[j].sof});
            if (e >= 0 && !used[static_cast<size_t>(e)]) {
                used[static_cast<size_t>(e)] = 1;
                entries_.push_back(e);
            }
        }
        // Running ends: sites with 2 and 1 occupants give occstart_ 0, 2, 3.
        occstart_[static_cast<size_t>(i) + 1] = static_cast<int>(occ_.size());
        if (anisotropic(at.itf)) continue;
        unsigned long long bits;
        // Comparing the bit pattern keeps the map's ordering valid even for a NaN and merges only
        // identical values. The form code belongs to the key because one tiso means different
        // factors under forms 6, 7 and 10.
        memcpy(&bits, &at.tiso, sizeof bits);
        const auto key = std::make_pair(at.itf, bits);
        auto it = classes.find(key);
        if (it == classes.end()) {
            it = classes.emplace(key, static_cast<int>(classsite_.size())).first;
            classsite_.push_back(i);
        }
        siteclass[static_cast<size_t>(i)] = it->second;
    }
    const _symm& r = symm[rec];
    const int npos = uc ? bc.uccnt : 0;
    pos_.reserve(static_cast<size_t>(npos > 0 ? npos : 0));
    for (int p = 0; p < npos; ++p) {
        const _ucat& u = uc[p];
        if (u.iatom < 1 || u.iatom > nsites) continue;
        Position q;
        q.site = u.iatom - 1;
        q.tclass = siteclass[static_cast<size_t>(q.site)];
        // -1 also stands for an anisotropic position whose operator number is out of range;
        // compute then uses the reflection unturned, as calcsfac does.
        q.op = q.tclass < 0 && u.iop >= 1 && u.iop <= r.nmat && u.iop <= MAXSYMOP ? u.iop - 1 : -1;
        for (int j = 0; j < 3; ++j) q.xyz[j] = u.xyz[j];
        pos_.push_back(q);
    }
    fentry_.assign(MAXSCAT, 0.0);
    wsite_.assign(static_cast<size_t>(nsites), 0.0);
    tclass_.assign(classsite_.size(), 0.0);
}

// fentry_, wsite_ and tclass_ are scratch space overwritten by each call, so calls running side by
// side each need their own copy of the plan.
double SfacPlan::compute(int h, int k, int l, double d, double& A, double& B, bool setwork)
{
    const int rec = currentrec();
    const double s = 0.5 / d;
    const double s2 = s * s;
    _atrec* sites = inat[rec];
    const bool neutron = bc.radmode == 4;
    for (int e : entries_) {
        const double* c = bc.scattab + static_cast<long>(e) * SCATVALS;
        fentry_[static_cast<size_t>(e)] = neutron ? c[9] : xrayfactor(c, s2);
    }
    const size_t nsites = wsite_.size();
    for (size_t i = 0; i < nsites; ++i) {
        double sum = 0.0;
        for (int j = occstart_[i]; j < occstart_[i + 1]; ++j) {
            const Occupant& o = occ_[static_cast<size_t>(j)];
            if (o.entry < 0) continue;
            sum += o.sof * fentry_[static_cast<size_t>(o.entry)];
        }
        wsite_[i] = sum;
        // The site array is shared by all copies of a plan, so this write must be left out when
        // they run in parallel; the sum below reads wsite_ instead.
        if (setwork) sites[i].work = sum;
    }
    const double hkl[3] = {static_cast<double>(h), static_cast<double>(k), static_cast<double>(l)};
    // Any site of a class gives the same factor, so its first one stands for all.
    for (size_t c = 0; c < tclass_.size(); ++c)
        tclass_[c] = tempfactor(sites[classsite_[c]], hkl[0], hkl[1], hkl[2], s2);

    A = 0.0;
    B = 0.0;
    const _symm& r = symm[rec];
    // pos_ keeps the order of uc, and the terms are formed as in calcsfac; a different order of
    // adding could change the last bits of A and B.
    for (const Position& q : pos_) {
        double T;
        if (q.tclass >= 0) {
            T = tclass_[static_cast<size_t>(q.tclass)];
        } else {
            double hr[3] = {hkl[0], hkl[1], hkl[2]};
            if (q.op >= 0) {
                const double(*R)[3] = r.rotmx[q.op];
                for (int i = 0; i < 3; ++i) hr[i] = R[i][0] * h + R[i][1] * k + R[i][2] * l;
            }
            T = tempfactor(sites[q.site], hr[0], hr[1], hr[2], s2);
        }
        const double w = wsite_[static_cast<size_t>(q.site)] * T;
        const double phi = TWOPI * (h * q.xyz[0] + k * q.xyz[1] + l * q.xyz[2]);
        A += w * cos(phi);
        B += w * sin(phi);
    }
    return A * A + B * B;
}
