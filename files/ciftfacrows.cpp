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
    // so that a group within the tolerance of a site has its first in one of the 27 cubes
    // around the site's own.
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
    std::unordered_map<Cube, size_t, CubeHash> first;   // cube -> its latest group
    std::vector<size_t> below;                          // group -> the group before it in its cube
    const size_t NONE = static_cast<size_t>(-1);
    auto cubeof = [&](double x) {
        const double c = floor(x / tol);
        const double lim = 1.0e15;
        return static_cast<long long>(c < -lim ? -lim : (c > lim ? lim : c));
    };
    for (size_t i = 0; i < pos.size(); ++i) {
        const double* x = pos[i];
        size_t found = NONE;
        if (placed(x) && tol > 0.0) {
            if (!cubes) {
                for (size_t g = 0; g < heads.size() && found == NONE; ++g)
                    if (placed(pos[heads[g]]) && near(x, pos[heads[g]])) found = g;
            } else {
                const Cube own = {cubeof(x[0]), cubeof(x[1]), cubeof(x[2])};
                for (long long a = -1; a <= 1; ++a)
                    for (long long b = -1; b <= 1; ++b)
                        for (long long c = -1; c <= 1; ++c) {
                            const auto it = first.find({own[0] + a, own[1] + b, own[2] + c});
                            for (size_t g = it == first.end() ? NONE : it->second; g != NONE; g = below[g])
                                if (g < found && near(x, pos[heads[g]])) found = g;
                        }
            }
        }
        if (found != NONE) {
            group[i] = found;
            continue;
        }
        group[i] = heads.size();
        heads.push_back(i);
        below.push_back(NONE);
        if (cubes && placed(x)) {
            const auto top = first.try_emplace({cubeof(x[0]), cubeof(x[1]), cubeof(x[2])}, NONE).first;
            below.back() = top->second;
            top->second = heads.size() - 1;
        }
    }
    return heads.size();
}

}  // namespace

void CifTfacRows::imported(int index, std::string_view label, const char* recordlabel, size_t recordsize)
{
    const size_t n = strnlen(recordlabel, recordsize);
    if (n == label.size() && memcmp(recordlabel, label.data(), n) == 0) return;
    sites.push_back({index, IMPORTED, chars.size(), label.size()});
    chars.append(label);
}

void CifTfacRows::notimported(Kind kind, std::string_view label, int before)
{
    sites.push_back({before, kind, chars.size(), label.size()});
    chars.append(label);
}

void CifTfacRows::row(const _aniso& rec, int form, std::string_view label)
{
    rows.push_back({rec, form, rowchars.size(), label.size()});
    rowchars.append(label);
}

// A row goes to the site of its label as the file writes it (never cut: labels that differ
// only past the record's six characters are other sites), and a second row of a label of one
// site replaces the first. The rows of a label that several sites share go to them in file
// order, the last site taking every row past its own, the last one staying; the occupants of
// one position are one site, whose every occupant takes the site's row, unless the label has
// a row for each of them. A label that has fewer rows than sites, or more, is said with the
// sites that got none and the rows left over. The rows of atoms left out have no atom to go to.
void CifTfacRows::apply(const _atrec* atoms, int natoms)
{
    const size_t NONE = static_cast<size_t>(-1);
    if (!atoms) natoms = 0;
    const size_t m = rows.size();
    if (m == 0) {
        forget();
        return;
    }
    // The labels the rows name, each once, numbered in the order first named, in a table of
    // their own (the sites are then looked up in it once each).
    size_t slots = 16;
    while (slots < 2 * m) slots <<= 1;
    std::vector<size_t> slot(slots, NONE);
    std::vector<std::string_view> names;
    auto lookup = [&](std::string_view s, bool add) {
        size_t h = std::hash<std::string_view>()(s) & (slots - 1);
        for (; slot[h] != NONE; h = (h + 1) & (slots - 1))
            if (names[slot[h]] == s) return slot[h];
        if (!add) return NONE;
        slot[h] = names.size();
        names.push_back(s);
        return slot[h];
    };
    const std::string_view rowtext(rowchars);
    std::vector<size_t> rowname(m);
    for (size_t r = 0; r < m; ++r) rowname[r] = lookup(rowtext.substr(rows[r].off, rows[r].len), true);
    const size_t nnames = names.size();

    // The sites of each named label in file order, linked through next.
    std::vector<size_t> head(nnames, NONE), tail(nnames, NONE), next;
    std::vector<int> code;   // the input atom, or the Kind of a site not imported
    auto visit = [&](int c, std::string_view label) {
        const size_t id = lookup(label, false);
        if (id == NONE) return;
        code.push_back(c);
        next.push_back(NONE);
        (tail[id] == NONE ? head[id] : next[tail[id]]) = code.size() - 1;
        tail[id] = code.size() - 1;
    };
    const std::string_view text(chars);
    auto labelof = [&](const Site& s) { return text.substr(s.off, s.len); };
    size_t e = 0;
    for (int i = 0; i <= natoms; ++i) {
        for (; e < sites.size() && (sites[e].kind != IMPORTED ? sites[e].at <= i : sites[e].at < i); ++e)
            if (sites[e].kind != IMPORTED) visit(sites[e].kind, labelof(sites[e]));
        if (i == natoms) break;
        if (e < sites.size() && sites[e].kind == IMPORTED && sites[e].at == i) visit(i, labelof(sites[e++]));
        else visit(i, std::string_view(atoms[i].label, strnlen(atoms[i].label, sizeof atoms[i].label)));
    }
    for (; e < sites.size(); ++e)
        if (sites[e].kind != IMPORTED) visit(sites[e].kind, labelof(sites[e]));

    // Each row's place among the rows of its label.
    std::vector<size_t> rowsof(nnames, 0), place(m);
    for (size_t r = 0; r < m; ++r) place[r] = rowsof[rowname[r]]++;
    // Each label's units: its sites, or the occupants of each site where each has a row; a
    // unit's input atoms are members[unitspan[u].first, unitspan[u].second), the units of label
    // id are firstunit[id] to firstunit[id + 1] - 1.
    std::vector<size_t> firstunit(nnames + 1, 0);
    std::vector<int> members;
    std::vector<std::pair<size_t, size_t>> unitspan;
    struct Said {
        std::string_view label;
        size_t sites, rows;
    };
    std::vector<Said> shared, uneven;
    std::vector<int> s;
    std::vector<const double*> pos;
    std::vector<size_t> group, order;
    for (size_t id = 0; id < nnames; ++id) {
        firstunit[id] = unitspan.size();
        s.clear();
        for (size_t k = head[id]; k != NONE; k = next[k]) s.push_back(code[k]);
        const size_t n = s.size(), nrows = rowsof[id];
        if (n == 0) continue;
        size_t g = n;
        if (n > 1) {
            pos.clear();
            for (int c : s) pos.push_back(c >= 0 ? atoms[c].xyz : nullptr);
            g = joinedsites(pos, wxgen.tolpos, group);
        }
        if (n == 1 || nrows == n) {
            // A row for each site, or for each occupant of a joined one.
            for (int c : s) {
                unitspan.push_back({members.size(), members.size() + 1});
                members.push_back(c);
            }
        } else {
            order.resize(n);
            for (size_t k = 0; k < n; ++k) order[k] = k;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return group[a] < group[b]; });
            for (size_t k = 0; k < n; ++k) {
                if (k == 0 || group[order[k]] != group[order[k - 1]]) unitspan.push_back({members.size(), members.size()});
                members.push_back(s[order[k]]);
                ++unitspan.back().second;
            }
        }
        if (g > 1) (nrows == n || nrows == g ? shared : uneven).push_back({names[id], g, nrows});
    }
    firstunit[nnames] = unitspan.size();

    for (size_t r = 0; r < m; ++r) {
        const size_t id = rowname[r];
        const size_t units = firstunit[id + 1] - firstunit[id];
        if (units == 0) {
            ui().message("Temperature factor atom label not identified", "Message");
            continue;
        }
        const auto sp = unitspan[firstunit[id] + std::min(place[r], units - 1)];
        bool dropped = false;
        for (size_t k = sp.first; k < sp.second; ++k) {
            if (members[k] >= 0) addtfacat(rows[r].rec, rows[r].form, members[k]);
            else if (members[k] == DROPPED) dropped = true;
        }
        if (dropped) ui().message("Temperature factor atom label not identified", "Message");
    }

    auto label = [](std::string_view l) { return std::string(l.substr(0, 32)); };
    auto more = [&](size_t n) { return n > LABELSSHOWN ? " and " + std::to_string(n - LABELSSHOWN) + " more" : std::string(); };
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
    // "sites 2 to 100 get no row", "row 2 is left over"
    auto what = [](const Said& u, const char* of) {
        if (u.rows < u.sites)
            return span("site", "sites", u.rows + 1, u.sites) + of + (u.rows + 1 == u.sites ? " gets" : " get") + " no row";
        return span("row", "rows", u.sites, u.rows - 1) + (u.sites + 1 == u.rows ? " is" : " are") + " left over";
    };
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
