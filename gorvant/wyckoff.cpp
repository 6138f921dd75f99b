// Wyckoff positions: expanding a table record into its orbit through the cosets of its site-symmetry group,
// and finding the position and parameters of a point, first match in table order.
#include "wyckoff.h"

#include "bomb.h"
#include "linalg.h"
#include "tables.h"

#include <cmath>

namespace {

// Entries 0 to 2 are numerators over the common denominator in entry 3; entry 4, the point
// operation's number, is left out.
RatVec translation(const OpRecord& r) { return {r[0], r[1], r[2], r[3]}; }

const WyckoffTables& wtab() { return wyckofftab; } // read-only: the arrays stay read in place

// w counts from 1, so a first index of 11 and w = 3 give 13.
int record_index(int g, int w) { return wtab().first_wyckoff(g) + w - 1; }

// A record of the orbit: unused directions (denominator 0) become 0 over 1 and so add nothing.
WyckoffRec orbit_record(int g, int w)
{
    WyckoffRec rec = wyckoff_table_record(g, w);
    for (RatVec& v : rec)
        if (v[3] == 0) v[3] = 1;
    return rec;
}

} // namespace

WyckoffRec wyckoff_table_record(int g, int w)
{
    const int idx = record_index(g, w);
    WyckoffRec rec{};
    // The first table index is 1-based and runs vector by vector: v = 2, i = 3 reads entry 12.
    for (int v = 0; v < 4; ++v)
        for (int i = 0; i < 4; ++i) rec[v][i] = wtab().wyckoff_record(4 * v + i + 1, idx);
    return rec;
}

std::vector<OpRecord> wyc_pg_elements(int g, const std::string& frame, int record_idx, const WyckoffRec& rec)
{
    const SpaceTables& s = spacetab;
    const WyckoffTables& w = wyckofftab;
    const std::vector<OpRecord> ops = generate_space_group(g);
    const int lat = s.group_lattice(g);

    std::vector<OpRecord> members;
    for (const OpRecord& op : ops) {
        // f is the translation that, with this rotation, fixes the point exactly. The operation
        // belongs to the site when its own translation differs from f by whole cells, which leaves
        // denominator 1. For inversion at coordinate 1/4, f is 1/4 + 1/4 = 1/2, so a translation
        // of 0 is rejected and 1/2 is kept.
        const RatVec f = vsub(rec[0], vrot(lat, op[4], rec[0]));
        const RatVec off = vsub(f, translation(op));
        if (off[3] != 1) continue;
        bool keeps = true;
        // Each free direction must map onto itself, not onto its negative, or the operation would
        // fix the point only at particular parameter values.
        for (int j = 1; j <= 3 && keeps; ++j) {
            if (rec[j][3] == 0) continue;
            const RatVec rd = vrot(lat, op[4], rec[j]);
            RatVec d = rec[j];
            reduc2(d);
            keeps = rd[0] == d[0] && rd[1] == d[1] && rd[2] == d[2];
        }
        // Stores f instead of the operation's own translation, so the member fixes this very point
        // and not a copy in another cell.
        if (keeps) members.push_back({f[0], f[1], f[2], f[3], op[4]});
    }

    const int pg = w.wyckoff_site_point_group(record_idx);
    const int h = s.point_group_order(pg);
    if (static_cast<int>(members.size()) != h) bomb();

    // Order the members as in the first element list of the site point group that holds all of them.
    std::vector<OpRecord> ordered;
    const int first = w.first_element_list(pg);
    for (int l = first; l < first + w.element_list_count(pg) && ordered.empty(); ++l) {
        std::vector<OpRecord> slots(h);
        std::vector<bool> used(h, false);
        bool fits = true;
        for (const OpRecord& m : members) {
            int at = -1;
            for (int e = 1; e <= h && at < 0; ++e)
                if (w.point_group_element_list(e, l) == m[4]) at = e - 1;
            if (at < 0 || used[at]) {
                fits = false;
                break;
            }
            // There are h members and h slots, so refusing a slot twice means that a list that
            // fits has every slot filled.
            used[at] = true;
            slots[at] = m;
        }
        if (fits) ordered = slots;
    }
    if (ordered.empty()) bomb();

    // Converted only after the ordering, because the lists are matched by the operation numbers of
    // the generated group.
    if (!same_frame(frame, "pml"))
        for (OpRecord& m : ordered) m = op_change_setting(g, "pml", frame, m);
    return ordered;
}

// Takes the first operation not yet covered as a representative and marks its products with all
// the elements. Only point operation numbers are compared, so the elements must be in the frame of
// the generated group; their translations play no part.
std::vector<OpRecord> wyc_pg_cosets(int g, const std::vector<OpRecord>& elements)
{
    const SpaceTables& s = spacetab;
    const std::vector<OpRecord> ops = generate_space_group(g);
    const int n = static_cast<int>(ops.size());
    std::vector<bool> covered(n, false);
    std::vector<OpRecord> reps;
    for (int k = 0; k < n; ++k) {
        if (covered[k]) continue;
        reps.push_back(ops[k]);
        for (const OpRecord& e : elements) {
            const int p = s.point_op_product(ops[k][4], e[4]);
            int r = -1;
            for (int q = 0; q < n && r < 0; ++q)
                if (ops[q][4] == p) r = q;
            if (r < 0 || covered[r]) bomb();
            covered[r] = true;
        }
    }
    // Cosets are equal in size, so 8 operations and 2 elements must give 4 representatives. An
    // empty element list also stops here.
    if (n != static_cast<int>(reps.size() * elements.size())) bomb();
    return reps;
}

std::vector<WyckoffRec> get_wyckoff_all(int g, int w)
{
    const SpaceTables& s = spacetab;
    const int lat = s.group_lattice(g);
    const WyckoffRec first = orbit_record(g, w);
    const std::vector<OpRecord> elements = wyc_pg_elements(g, "pml", record_index(g, w), first);
    const std::vector<OpRecord> reps = wyc_pg_cosets(g, elements);
    std::vector<WyckoffRec> orbit{first};
    // Starts at 1 because the record itself stands for the coset of reps[0], the group's first
    // operation.
    for (size_t r = 1; r < reps.size(); ++r) {
        WyckoffRec m{};
        for (int v = 0; v < 4; ++v) m[v] = vrot(lat, reps[r][4], first[v]);
        // Only the point is translated; directions are differences between points and just rotate.
        m[0] = vadd(m[0], translation(reps[r]));
        orbit.push_back(m);
    }
    return orbit;
}

WyckoffMatch id_wyckoff2d(int g, const std::array<double, 3>& x, WyckoffOrbitCache* cache)
{
    const int count = wtab().wyckoff_count(g);
    if (cache && cache->group != g) {
        cache->group = g;
        cache->orbits.assign(count > 0 ? count : 0, {});
    }
    for (int w = 1; w <= count; ++w) {
        std::vector<WyckoffRec> local;
        const std::vector<WyckoffRec>* orbit = &local;
        if (cache) {
            // An empty entry can mean "not expanded", since an expanded orbit holds at least its
            // first record.
            if (cache->orbits[w - 1].empty()) cache->orbits[w - 1] = get_wyckoff_all(g, w);
            orbit = &cache->orbits[w - 1];
        } else {
            local = get_wyckoff_all(g, w);
        }
        for (const WyckoffRec& m : *orbit) {
            int d[9];
            // Stored by columns, one direction each: d[5] is the third component of direction 2.
            for (int j = 1; j <= 3; ++j)
                for (int i = 0; i < 3; ++i) d[3 * (j - 1) + i] = m[j][i];
            double b[3], u[3];
            for (int i = 0; i < 3; ++i) b[i] = x[i] - static_cast<double>(m[0][i]) / m[0][3];
            if (dsolve_eqs_mod_int(3, 3, d, 3, b, u) != 0) continue;
            WyckoffMatch out;
            out.position = w;
            for (int j = 0; j < 3; ++j) {
                // Whole steps bring the parameter nearest to zero: 0.75 becomes -0.25, while 0.5
                // and -0.5 both stay.
                double v = u[j];
                while (std::fabs(v - 1) < std::fabs(v)) v -= 1;
                while (std::fabs(v + 1) < std::fabs(v)) v += 1;
                out.u[j] = v;
            }
            return out;
        }
    }
    bomb();
}

std::array<double, 3> dget_wyc_xyz(const std::array<double, 3>& u, const WyckoffRec& rec)
{
    std::array<double, 3> x{};
    // Accepts raw table records too, where denominator 0 marks an unused vector. A point at 1/4
    // with direction 1/1 and u = 0.1 gives 0.35; the result is not folded into the cell.
    for (int i = 0; i < 3; ++i) x[i] = rec[0][3] != 0 ? static_cast<double>(rec[0][i]) / rec[0][3] : 0.0;
    for (int j = 1; j <= 3; ++j)
        if (rec[j][3] != 0)
            for (int i = 0; i < 3; ++i) x[i] += u[j - 1] * rec[j][i] / rec[j][3];
    return x;
}
