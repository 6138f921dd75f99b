// The temperature-factor rows of a CIF block given to the sites whose labels they name.
#include "files/ciftfacrows.h"

#include "framework/ui.h"
#include "framework/wxgen.h"   // wxgen.tolpos

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace {

// How many labels a message names.
const size_t LABELSSHOWN = 4;

// "site 2", "sites 2 to 100" (1-based, first to last).
std::string span(const char* one, const char* many, size_t first, size_t last)
{
    if (first == last) return std::string(one) + " " + std::to_string(first);
    return std::string(many) + " " + std::to_string(first) + " to " + std::to_string(last);
}

std::string count(size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// The sites of one label as the import's end will hold them: the occupants it joins into one
// site (remdup: an atom joins the earliest one kept that lies within the position tolerance of
// it on every axis, its coordinates as read) are one site here. pos holds each site's
// coordinates (nullptr for a site not imported, a site of its own); group receives the number
// of each one's site, numbered in file order. Returns the number of sites.
size_t joinedsites(const std::vector<const double*>& pos, double tol, std::vector<size_t>& group)
{
    group.assign(pos.size(), 0);
    std::vector<size_t> heads;   // the first site of each group, by group
    auto near = [&](const double* a, const double* b) {
        return fabs(a[0] - b[0]) < tol && fabs(a[1] - b[1]) < tol && fabs(a[2] - b[2]) < tol;
    };
    auto placed = [](const double* x) { return x && x[0] == x[0] && x[1] == x[1] && x[2] == x[2]; };
    // A few sites are compared with every group's first; many through cubes one tolerance wide,
    // so that the first of a group within the tolerance of a site lies in one of the 27 cubes
    // around the site's own. A cube holds one group's first at most: a site in the cube of
    // another is within the tolerance of it.
    const bool cubes = pos.size() > 64 && tol > 0.0;
    using Cube = std::array<long long, 3>;
    struct CubeHash {
        size_t operator()(const Cube& c) const
        {
            size_t h = std::hash<long long>()(c[0]);
            h = h * 0x9E3779B97F4A7C15ULL ^ std::hash<long long>()(c[1]);
            return h * 0x9E3779B97F4A7C15ULL ^ std::hash<long long>()(c[2]);
        }
    };
    std::unordered_map<Cube, size_t, CubeHash> groupin;
    auto cubeof = [&](const double* x) {
        Cube c;
        for (int k = 0; k < 3; ++k) {
            const double f = floor(x[k] / tol), lim = 1.0e15;   // far outside any cell, and finite
            c[k] = static_cast<long long>(f < -lim ? -lim : (f > lim ? lim : f));
        }
        return c;
    };
    const size_t NONE = static_cast<size_t>(-1);
    for (size_t i = 0; i < pos.size(); ++i) {
        const double* x = pos[i];
        size_t found = NONE;
        if (placed(x) && tol > 0.0) {
            if (!cubes) {
                for (size_t g = 0; g < heads.size() && found == NONE; ++g)
                    if (placed(pos[heads[g]]) && near(x, pos[heads[g]])) found = g;
            } else {
                const Cube own = cubeof(x);
                for (long long a = -1; a <= 1; ++a)
                    for (long long b = -1; b <= 1; ++b)
                        for (long long c = -1; c <= 1; ++c) {
                            const auto it = groupin.find({own[0] + a, own[1] + b, own[2] + c});
                            if (it != groupin.end() && it->second < found && near(x, pos[heads[it->second]]))
                                found = it->second;
                        }
            }
        }
        if (found != NONE) {
            group[i] = found;
            continue;
        }
        group[i] = heads.size();
        if (cubes && placed(x)) groupin.emplace(cubeof(x), heads.size());
        heads.push_back(i);
    }
    return heads.size();
}

// The record keeps the whole label: it is not kept beside it.
bool whole(const char* record, size_t size, std::string_view label)
{
    const size_t n = strnlen(record, size);
    return n == label.size() && (n == 0 || memcmp(record, label.data(), n) == 0);
}

// A label may be kept after text of this length: offsets are 32 bits, and no file has 4 GiB of
// labels; past it a row or an atom is matched by its record's label.
bool room(const std::string& text, std::string_view label) { return text.size() <= UINT32_MAX - label.size(); }

}  // namespace

// Keeps a site's label: where it lies in the file's text, else a copy. False when it cannot be
// kept (no file comes near 2 GiB labels or 4 GiB of text).
bool CifTfacRows::site(int32_t code, std::string_view label)
{
    if (label.empty()) {
        sites.push_back({code, 0, 0});
        return true;
    }
    const std::less_equal<const char*> le;
    const char* from = text.data();
    if (label.size() < OWNTEXT && le(from, label.data()) && le(label.data() + label.size(), from + text.size())
        && static_cast<size_t>(label.data() - from) <= UINT32_MAX) {
        sites.push_back({code, static_cast<uint32_t>(label.data() - from), static_cast<uint32_t>(label.size())});
        return true;
    }
    if (label.size() >= OWNTEXT || !room(chars, label)) return false;
    sites.push_back({code, static_cast<uint32_t>(chars.size()), static_cast<uint32_t>(label.size()) | OWNTEXT});
    chars.append(label);
    return true;
}

// A label that cannot be kept leaves the atom to be matched by its record's label.
void CifTfacRows::keep(int index, std::string_view label) { site(index, label); }

void CifTfacRows::notimported(Kind kind, std::string_view label, int before)
{
    // No block has a thousand million atoms; past them the order among them is not kept.
    before = std::min(std::max(before, 0), (INT32_MAX - 1) / 2);
    const int32_t code = -1 - 2 * before - (kind == DROPPED ? 1 : 0);
    if (!site(code, label)) site(code, std::string_view());
}

void CifTfacRows::row(const _aniso& rec, int form, std::string_view label, int sites)
{
    // Reserved, not grown by doubling: at the end of a large block the old and the new room
    // would both be held, on top of the atoms and the file's text.
    if (rows.empty() && sites > 0) rows.reserve(static_cast<size_t>(sites));
    Row r;
    memcpy(r.val, rec.val, sizeof r.val);
    memcpy(r.label, rec.label, sizeof r.label);
    r.off = static_cast<uint32_t>(rowchars.size());
    r.form = form;
    rows.push_back(r);
    if (!whole(rec.label, sizeof rec.label, label) && room(rowchars, label)) rowchars.append(label);
}

bool CifTfacRows::ownlabels()
{
    size_t more = 0;
    for (const Site& e : sites)
        if (!(e.len & OWNTEXT)) more += e.len;
    if (chars.size() > UINT32_MAX - more) return false;
    chars.reserve(chars.size() + more);
    for (Site& e : sites) {
        if (e.len & OWNTEXT) continue;
        const std::string_view label = text.substr(e.off, e.len);
        e.off = static_cast<uint32_t>(chars.size());
        e.len |= OWNTEXT;
        chars.append(label);
    }
    text = std::string_view();
    return true;
}

std::string_view CifTfacRows::sitelabel(size_t e) const
{
    const Site& s = sites[e];
    return (s.len & OWNTEXT ? std::string_view(chars) : text).substr(s.off, s.len & ~OWNTEXT);
}

std::string_view CifTfacRows::rowlabel(size_t r) const
{
    const size_t end = r + 1 < rows.size() ? rows[r + 1].off : rowchars.size();
    if (end > rows[r].off) return std::string_view(rowchars).substr(rows[r].off, end - rows[r].off);
    const Row& row = rows[r];
    return std::string_view(row.label, strnlen(row.label, sizeof row.label));
}

_aniso CifTfacRows::Row::record() const
{
    _aniso rec{};
    memcpy(rec.label, label, sizeof rec.label);
    memcpy(rec.val, val, sizeof rec.val);
    return rec;
}

// The work of apply, step by step: the labels the rows name (namerows), how many sites each
// has (countsites), for a label of several sites which of them take its rows (plansharedlabels),
// the rows handed over (giverows), and what is said of the shared labels (sayshared). Each step
// is one pass over the rows or the sites, a label of several sites sorted once among its own.
struct CifTfacRows::Match {
    static constexpr uint32_t NONE = UINT32_MAX;
    const CifTfacRows& t;
    const _atrec* atoms;
    int natoms;

    // A label the rows name, each once, numbered in the order first named.
    struct Name {
        uint32_t row;         // the first row that names it
        uint32_t nsites = 0;
        int site = 0;         // its first site: the input atom, or the Kind of a site not imported
        uint32_t plan = 0;    // with several sites: its entry in plans
    };
    std::vector<Name> names;
    std::vector<uint32_t> rowname;   // the name of each row
    // The names by the hash of their labels, open addressed: one 32-bit slot per place, the
    // label read from the name's first row, where a map would keep a node and a key for each.
    // The table is kept at most two thirds full, so a look-up ends within a few places.
    std::vector<uint32_t> slot;

    // A label of several sites: its units are its sites in file order, or the occupants of each
    // site where each has a row; the input atoms of unit u are members[unitspan[u].first,
    // unitspan[u].second).
    struct Plan {
        uint32_t firstunit, units;
        uint32_t nrows = 0, taken = 0;   // its rows, and those given so far
    };
    std::vector<Plan> plans;
    std::vector<int> members;
    std::vector<std::pair<uint32_t, uint32_t>> unitspan;
    // The labels shared by sites that are said: evenly (a row for each) and unevenly.
    struct Said {
        std::string_view label;
        size_t sites, rows;
    };
    std::vector<Said> shared, uneven;

    Match(const CifTfacRows& rows, const _atrec* a, int n) : t(rows), atoms(a), natoms(n) {}

    // The name of label, or NONE; with addrow, a new name first named by that row where the label
    // has none yet.
    uint32_t lookup(std::string_view s, uint32_t addrow = NONE)
    {
        const size_t mask = slot.size() - 1;
        size_t h = std::hash<std::string_view>()(s) & mask;
        for (; slot[h] != NONE; h = (h + 1) & mask)
            if (t.rowlabel(names[slot[h]].row) == s) return slot[h];
        if (addrow == NONE) return NONE;
        slot[h] = static_cast<uint32_t>(names.size());
        names.push_back({});
        names.back().row = addrow;
        return slot[h];
    }

    void namerows()
    {
        const size_t m = t.rows.size();
        size_t slots = 16;
        while (slots < m + m / 2) slots <<= 1;
        slot.assign(slots, NONE);
        names.reserve(m);   // no more names than rows, and most rows name a label of their own
        rowname.resize(m);
        for (size_t r = 0; r < m; ++r) rowname[r] = lookup(t.rowlabel(r), static_cast<uint32_t>(r));
    }

    // Visits every site in file order with its label: the input atoms, among which the entries of
    // sites stand at their places (before the input atom they name).
    template <class Visit>
    void eachsite(Visit&& visit) const
    {
        const std::vector<Site>& sites = t.sites;
        size_t e = 0;
        for (int i = 0; i <= natoms; ++i) {
            for (; e < sites.size() && (sites[e].imported() ? sites[e].code < i : sites[e].before() <= i); ++e)
                if (!sites[e].imported()) visit(sites[e].kind(), t.sitelabel(e));
            if (i == natoms) break;
            if (e < sites.size() && sites[e].code == i) visit(i, t.sitelabel(e++));
            else visit(i, std::string_view(atoms[i].label, strnlen(atoms[i].label, sizeof atoms[i].label)));
        }
        for (; e < sites.size(); ++e)
            if (!sites[e].imported()) visit(sites[e].kind(), t.sitelabel(e));
    }

    // Counts the sites of every name, keeping its first; true when a label names several.
    bool countsites()
    {
        bool several = false;
        eachsite([&](int c, std::string_view label) {
            const uint32_t id = lookup(label);
            if (id == NONE) return;
            Name& nm = names[id];
            if (nm.nsites++ == 0) nm.site = c;
            else several = true;
        });
        return several;
    }

    // The units of every label of several sites, and the labels said for them.
    void plansharedlabels()
    {
        // The sites of each such label in file order, linked through next from head.
        std::vector<uint32_t> head(names.size(), NONE), tail(names.size(), NONE), next;
        std::vector<int> code;
        eachsite([&](int c, std::string_view label) {
            const uint32_t id = lookup(label);
            if (id == NONE || names[id].nsites < 2) return;
            code.push_back(c);
            next.push_back(NONE);
            const uint32_t k = static_cast<uint32_t>(code.size() - 1);
            (tail[id] == NONE ? head[id] : next[tail[id]]) = k;
            tail[id] = k;
        });
        for (Name& nm : names) {
            if (nm.nsites < 2) continue;
            nm.plan = static_cast<uint32_t>(plans.size());
            plans.push_back({});
        }
        for (uint32_t id : rowname)
            if (names[id].nsites > 1) ++plans[names[id].plan].nrows;
        std::vector<int> s;
        std::vector<const double*> pos;
        for (size_t id = 0; id < names.size(); ++id) {
            if (names[id].nsites < 2) continue;
            s.clear();
            pos.clear();
            for (uint32_t k = head[id]; k != NONE; k = next[k]) {
                s.push_back(code[k]);
                pos.push_back(code[k] >= 0 ? atoms[code[k]].xyz : nullptr);
            }
            planunits(names[id], s, pos);
        }
    }

    // The units of one label from its sites s (input atoms or Kinds) at positions pos; the label
    // is said when its sites lie at more than one position.
    void planunits(const Name& nm, const std::vector<int>& s, const std::vector<const double*>& pos)
    {
        Plan& plan = plans[nm.plan];
        const size_t n = s.size();
        const size_t g = joinedsites(pos, wxgen.tolpos, group);
        plan.firstunit = static_cast<uint32_t>(unitspan.size());
        if (plan.nrows == n) {
            // A row for each site, or for each occupant of a joined one.
            for (int c : s) {
                unitspan.push_back({static_cast<uint32_t>(members.size()), static_cast<uint32_t>(members.size() + 1)});
                members.push_back(c);
            }
        } else {
            // One unit per position, its occupants in file order.
            order.resize(n);
            for (size_t k = 0; k < n; ++k) order[k] = k;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return group[a] < group[b]; });
            for (size_t k = 0; k < n; ++k) {
                const uint32_t at = static_cast<uint32_t>(members.size());
                if (k == 0 || group[order[k]] != group[order[k - 1]]) unitspan.push_back({at, at});
                members.push_back(s[order[k]]);
                ++unitspan.back().second;
            }
        }
        plan.units = static_cast<uint32_t>(unitspan.size()) - plan.firstunit;
        if (g > 1) (plan.nrows == n || plan.nrows == g ? shared : uneven).push_back({t.rowlabel(nm.row), g, plan.nrows});
    }
    std::vector<size_t> group, order;   // planunits' room, kept from one label to the next

    // The unit that takes the next row of a label of several sites: the units in file order, a
    // row each. A row past the last unit goes to that last unit, in place of the row it had, as a
    // second row of a label of one site replaces the first.
    uint32_t nextunit(Plan& plan)
    {
        const uint32_t u = std::min(plan.taken, plan.units - 1);
        ++plan.taken;
        return plan.firstunit + u;
    }

    // Every row to the input atoms of its site or unit; a row whose label names no site, or a
    // dropped one, is said.
    void giverows()
    {
        for (size_t r = 0; r < t.rows.size(); ++r) {
            const Name& nm = names[rowname[r]];
            if (nm.nsites == 0) {
                ui().message("Temperature factor atom label not identified", "Message");
                continue;
            }
            const int one[1] = {nm.site};
            const int* from = one;
            const int* to = one + 1;
            if (nm.nsites > 1) {
                const auto sp = unitspan[nextunit(plans[nm.plan])];
                from = members.data() + sp.first;
                to = members.data() + sp.second;
            }
            bool dropped = false;
            for (const int* c = from; c < to; ++c) {
                if (*c >= 0) addtfacat(t.rows[r].record(), t.rows[r].form, *c);
                else if (*c == DROPPED) dropped = true;
            }
            if (dropped) ui().message("Temperature factor atom label not identified", "Message");
        }
    }

    static std::string label(std::string_view l) { return std::string(l.substr(0, 32)); }
    static std::string more(size_t n)
    {
        return n > LABELSSHOWN ? " and " + std::to_string(n - LABELSSHOWN) + " more" : std::string();
    }

    // The labels whose sites each took a row of their own.
    void sayshared() const
    {
        if (shared.size() == 1) {
            ui().message(("The label " + label(shared[0].label) + " is shared by " + std::to_string(shared[0].sites)
                          + " sites: its temperature-factor rows go to them in file order").c_str(),
                         "Message");
        } else if (shared.size() > 1) {
            std::string msg = std::to_string(shared.size()) + " labels are each shared by several sites (";
            for (size_t k = 0; k < shared.size() && k < LABELSSHOWN; ++k) msg += (k ? ", " : "") + label(shared[k].label);
            msg += more(shared.size()) + "): their temperature-factor rows go to those sites in file order";
            ui().message(msg.c_str(), "Message");
        }
    }

    // "sites 2 to 100 get no row", "row 2 is left over"
    static std::string what(const Said& u, const char* of)
    {
        if (u.rows < u.sites)
            return span("site", "sites", u.rows + 1, u.sites) + of + (u.rows + 1 == u.sites ? " gets" : " get") + " no row";
        return span("row", "rows", u.sites, u.rows - 1) + (u.sites + 1 == u.rows ? " is" : " are") + " left over";
    }

    // The labels of more or fewer rows than sites.
    void sayuneven() const
    {
        if (uneven.size() == 1) {
            const Said& u = uneven[0];
            ui().message(("The label " + label(u.label) + " is shared by " + std::to_string(u.sites) + " sites but named by "
                          + count(u.rows, "temperature-factor row") + ": the rows go to its sites in file order"
                          + (u.rows > u.sites ? ", the last site taking the last row; " : ", and ")
                          + what(u, " of the label"))
                             .c_str(),
                         "Message");
        } else if (uneven.size() > 1) {
            std::string msg = std::to_string(uneven.size())
                              + " labels are each shared by several sites but named by more or fewer temperature-factor rows (";
            for (size_t k = 0; k < uneven.size() && k < LABELSSHOWN; ++k) {
                const Said& u = uneven[k];
                msg += (k ? "; " : "") + label(u.label) + ": " + count(u.sites, "site") + ", " + count(u.rows, "row") + ", "
                       + what(u, "");
            }
            msg += more(uneven.size()) + "): the rows go to each label's sites in file order, the last site taking the last row";
            ui().message(msg.c_str(), "Message");
        }
    }
};

// A row goes to the site of its label as the file writes it (never cut: labels that differ
// only past the record's six characters are other sites), and a second row of a label of one
// site replaces the first. The rows of a label that several sites share go to them in file
// order, a row past the last site going to it in place of the one before; the occupants of
// one position are one site, whose every occupant takes the site's row, unless the label has
// a row for each of them. A label that has fewer rows than sites, or more, is said with the
// sites that got none and the rows left over. The rows of atoms left out have no atom to go to.
void CifTfacRows::apply(const _atrec* atoms, int natoms)
{
    if (!atoms) natoms = 0;
    const size_t m = rows.size();
    if (m == 0 || m >= Match::NONE / 4) {
        forget();
        return;
    }
    Match match(*this, atoms, natoms);
    match.namerows();
    if (match.countsites()) match.plansharedlabels();
    match.giverows();
    match.sayshared();
    match.sayuneven();
    forget();
}

void CifTfacRows::forget()
{
    // Released, not only emptied: the import's end that follows needs the room.
    std::vector<Site>().swap(sites);
    std::string().swap(chars);
    std::vector<Row>().swap(rows);
    std::string().swap(rowchars);
}
