// The drawing output: regenerates every atom of the conventional cell from the Wyckoff positions and
// writes the Graphics3D scene (cell edges, bonds between nearest points, points coloured by type) and the
// page that shows it.
#include "drawcell.h"

#include "bomb.h"
#include "fortio.h"
#include "search.h"
#include "tables.h"
#include "writefile.h"
#include "wyckoff.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const double radians_per_degree = 0.017453292519943295;

// Centring vectors of each centring letter.
struct Centring {
    char letter;
    std::vector<std::array<double, 3>> vectors;
};
// Offsets in fractions of the cell edges. The zero vector is in each set, so the position itself
// is kept. With C, the point (0.5, 0, 0) also gives (1, 0.5, 0), which cell_points folds to (0,
// 0.5, 0).
const Centring centrings[] = {
    {'P', {{0, 0, 0}}},
    {'A', {{0, 0, 0}, {0, 0.5, 0.5}}},
    {'B', {{0, 0, 0}, {0.5, 0, 0.5}}},
    {'C', {{0, 0, 0}, {0.5, 0.5, 0}}},
    {'F', {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}},
    {'I', {{0, 0, 0}, {0.5, 0.5, 0.5}}},
    {'R', {{0, 0, 0}, {2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}}},
};

// The reference points into the static table, so it stays valid after the call. A letter missing
// from the table ends in bomb(), as there is no value to return.
const std::vector<std::array<double, 3>>& centring_of(char letter)
{
    for (const Centring& c : centrings)
        if (c.letter == letter) return c.vectors;
    bomb();
}

// Unset, empty and all-blank values give "./". Nothing is appended to other values, and drawcell
// puts the file name straight after them, so the value has to end in a slash.
std::string env_dir(const char* name)
{
    const char* v = std::getenv(name);
    std::string d = rtrim(v ? std::string(v) : std::string());
    if (d.find_first_not_of(' ') == std::string::npos) d = "./";
    return d;
}

// ccyymmdd followed by hhmmss.sss, local time.
std::string time_stem()
{
    // One clock reading serves both the seconds and the milliseconds; two readings could fall on
    // either side of a full second and disagree.
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const long ms =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[96]; // room for any value of the fields, so nothing is cut
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d.%03ld", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

// The basis holds the three cell vectors one after another, so component i of the sum takes b[i],
// b[3 + i] and b[6 + i].
std::array<double, 3> to_cart(const std::array<double, 9>& b, const std::array<double, 3>& x)
{
    std::array<double, 3> y{};
    for (int i = 0; i < 3; ++i) y[i] = b[i] * x[0] + b[3 + i] * x[1] + b[6 + i] * x[2];
    return y;
}

double distance(const std::array<double, 3>& u, const std::array<double, 3>& v)
{
    return std::sqrt((u[0] - v[0]) * (u[0] - v[0]) + (u[1] - v[1]) * (u[1] - v[1]) + (u[2] - v[2]) * (u[2] - v[2]));
}

std::string xyz_text(const std::array<double, 3>& p)
{
    return fmt_f(p[0], 7, 3) + "," + fmt_f(p[1], 7, 3) + "," + fmt_f(p[2], 7, 3);
}

// The last line gets one more closing brace, which ends the group of lines that scene_text opens
// before Thickness.
std::string line_text(const std::array<double, 3>& a, const std::array<double, 3>& b, bool last)
{
    return "Line[{{" + xyz_text(a) + "},{" + xyz_text(b) + (last ? "}}]}," : "}}],");
}

// By gorvant's write rule (writefile.h), as its log.
void write_file(const std::string& path, const std::string& text)
{
    OutFile f;
    std::string why;
    if (!f.open(path, why)) {
        write_out(why.empty() ? free_line("Error: cannot open file ", path)
                              : free_line("Error: cannot open file ", path, ": ", why));
        bomb();
    }
    f << text;
    // Success is known only once close() has returned true. A zero error() means there is no
    // system reason to print.
    if (!f.close()) {
        write_out(f.error() ? free_line("Error: cannot write file ", path, ": ", std::strerror(f.error()))
                            : free_line("Error: cannot write file ", path));
        bomb();
    }
}

} // namespace

// Puts a along x and b in the xy plane, and gives c a z component of zero or more. With 4, 4, 6,
// 90, 90, 120 the columns are (4, 0, 0), (-2, 3.464, 0) and (0, 0, 6), up to rounding.
std::array<double, 9> lattparam_to_cart(double a, double b, double c, double alpha, double beta, double gamma)
{
    const double ca = std::cos(alpha * radians_per_degree), cb = std::cos(beta * radians_per_degree);
    const double cg = std::cos(gamma * radians_per_degree), sg = std::sin(gamma * radians_per_degree);
    // y follows from b·c = |b||c| cos(alpha) once x is known. The division needs a gamma other
    // than 0 or 180 degrees.
    const double x = c * cb, y = c * (ca - cb * cg) / sg;
    // What is left of c² gives z. For a nearly flat cell rounding can make it slightly negative,
    // and the clamp keeps the root from becoming NaN.
    return {a, 0, 0, b * cg, b * sg, 0, x, y, std::sqrt(std::max(0.0, c * c - x * x - y * y))};
}

// The bands meet without a jump: at 590 both neighbours give (1, 1, 0), at 535 both give (0, 1,
// 0). For 615 the green part is sin(45°) = 0.707, and after the dimming below the colour is about
// (0.994, 0.703, 0).
std::array<double, 3> wavelength_to_rgb(double l)
{
    auto sind = [](double d) { return std::sin(d * radians_per_degree); };
    auto cosd = [](double d) { return std::cos(d * radians_per_degree); };
    std::array<double, 3> c{};
    if (l > 640) c = {1, 0, 0};
    else if (l > 590) c = {1, sind((640 - l) / 50 * 90), 0};
    else if (l > 535) c = {sind((l - 535) / 55 * 90), 1, 0};
    else if (l > 485) c = {0, cosd((535 - l) / 50 * 90), sind((535 - l) / 50 * 90)};
    else if (l > 440) c = {(485 - l) / 45, 0, 1};
    else c = {1, 0, 1};
    // Brightness peaks at 600 and falls off to both sides; at 440 the factor is exp(-0.64), about
    // 0.53.
    const double w = std::exp(-((l - 600) / 200) * ((l - 600) / 200));
    for (double& x : c) x *= w;
    return c;
}

// types and wyckoff run in parallel, one entry per orbit, and params needs three values for each
// of them.
std::vector<DrawPoint> cell_points(int g, const std::vector<int>& types, const std::vector<int>& wyckoff,
                                   const std::vector<double>& params)
{
    const SpaceTables& s = spacetab;
    const int setting = s.current_setting(g);
    char letter = s.setting_symbol(setting)[0];
    // On rhombohedral axes the cell itself is primitive: its R symbol names the lattice, not a centring.
    if (letter == 'R' && s.setting_axes(setting) == "R") letter = 'P';
    const std::vector<std::array<double, 3>>& centring = centring_of(letter);

    std::vector<DrawPoint> points;
    for (size_t o = 0; o < wyckoff.size(); ++o) {
        const std::array<double, 3> u = {params[3 * o], params[3 * o + 1], params[3 * o + 2]};
        for (const WyckoffRec& member : get_wyckoff_all(g, wyckoff[o])) {
            const std::array<double, 3> p = dget_wyc_xyz(u, wyckoff_change_setting(g, "pml", "cinter", member));
            for (const std::array<double, 3>& cv : centring) {
                Vec3 x = {p[0] + cv[0], p[1] + cv[1], p[2] + cv[2]};
                zero_to_one(x);
                // Marks where this point and its copies begin, so that the loop below repeats them
                // and no earlier points.
                const size_t from = points.size();
                points.push_back({x, types[o]});
                // Each axis with a zero coordinate doubles the set made so far, including copies
                // from earlier axes. (0, 0, 0.5) becomes 2 points after x and 4 after y; the
                // origin ends as all 8 corners.
                for (int k = 0; k < 3; ++k) {
                    if (std::fabs(x[k]) >= 1e-6) continue;
                    // The end is fixed before the loop because the vector grows inside it; testing
                    // against the live size would never finish.
                    const size_t to = points.size();
                    for (size_t q = from; q < to; ++q) {
                        // Copied by value, since push_back may move the storage and leave a
                        // reference dangling.
                        DrawPoint copy = points[q];
                        copy.x[k] = 1;
                        points.push_back(copy);
                    }
                }
            }
        }
    }
    return points;
}

std::string scene_text(const double* cell, const std::vector<DrawPoint>& points, int largest_type)
{
    std::array<double, 9> basis = lattparam_to_cart(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    const double shortest = std::min(cell[0], std::min(cell[1], cell[2]));
    // Only the shape matters for the drawing, so the shortest edge becomes 1. This also keeps
    // coordinates within the 7-character fields, which hold up to 999.999 before fmt_f gives
    // asterisks.
    for (double& x : basis) x /= shortest;

    std::vector<std::array<double, 3>> cart;
    for (const DrawPoint& p : points) cart.push_back(to_cart(basis, p.x));
    std::array<std::array<double, 3>, 8> corner;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int l = 0; l < 2; ++l)
                corner[4 * i + 2 * j + l] = to_cart(basis, {double(i), double(j), double(l)});

    // Both passes visit each pair once. The bonds need a second pass because the smallest distance
    // is not known until the first has ended.
    double dmin = 1e9;
    for (size_t i = 1; i < cart.size(); ++i)
        for (size_t j = 0; j < i; ++j) dmin = std::min(dmin, distance(cart[i], cart[j]));
    std::vector<std::pair<size_t, size_t>> bonds;
    for (size_t i = 1; i < cart.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (distance(cart[i], cart[j]) / dmin < 1.1) bonds.push_back({i, j});

    // With fewer than two points there is no nearest distance: the points are drawn at a tenth of the
    // shortest edge, and the last edge closes the group of lines that the last bond closes otherwise.
    const double point_size = cart.size() < 2 ? 0.1 : 0.1 * dmin;
    std::string t = "Graphics3D\n";
    t += "[ {Thickness[0.001],PointSize[" + fmt_f(point_size, 7, 3) + "],\n";
    // Corner numbers here start at 1. Less one, their bits are i, j and l from the corner loop, so
    // {1, 5} joins 0 and 4 and runs along the first axis.
    static const int edges[12][2] = {{1, 2}, {1, 3}, {1, 5}, {2, 4}, {2, 6}, {3, 4},
                                     {3, 7}, {5, 6}, {5, 7}, {4, 8}, {6, 8}, {7, 8}};
    for (int e = 0; e < 12; ++e)
        t += line_text(corner[edges[e][0] - 1], corner[edges[e][1] - 1], e == 11 && bonds.empty()) + "\n";
    for (size_t b = 0; b < bonds.size(); ++b)
        t += line_text(cart[bonds[b].first], cart[bonds[b].second], b + 1 == bonds.size()) + "\n";

    for (int type = 1; type <= largest_type; ++type) {
        // The division is between integers, so wavelengths are whole numbers: three types give
        // 640, 574 and 507. Type 1 is red whatever the count.
        const std::array<double, 3> c = wavelength_to_rgb(640 - (200 * (type - 1)) / largest_type);
        t += "RGBColor[" + fmt_f(c[0], 6, 3) + "," + fmt_f(c[1], 6, 3) + "," + fmt_f(c[2], 6, 3) + "],\n";
        std::vector<size_t> mine;
        for (size_t p = 0; p < points.size(); ++p)
            if (points[p].type == type) mine.push_back(p);
        // A type number that no point has writes its colour and no group.
        for (size_t k = 0; k < mine.size(); ++k) {
            std::string l = (k == 0 ? "{Point[{" : "Point[{") + xyz_text(cart[mine[k]]) + "}]";
            if (k + 1 < mine.size()) l += ",";
            else l += type < largest_type ? "}," : "}},";
            t += l + "\n";
        }
    }
    t += "ViewPoint -> {100.0,30.0,20.0},\n";
    t += "ViewVertical -> {0.0,0.0,1.0},\n";
    t += "Boxed -> False]\n";
    return t;
}

std::string page_text(const std::string& stem)
{
    // The null entry marks the place of the one line that depends on the stem. It names the scene
    // without a directory, so the scene has to lie beside the page.
    const char* const lines[] = {
        "<HTML>",
        "<HEAD>",
        "<TITLE>drawcell</TITLE>",
        "</HEAD>",
        "<BODY BGCOLOR=\"#FFFFFF\">",
        "Rotate by dragging cursor across figure with left mouse button pressed.<br>",
        "Press home key to return to original orientation.<br>",
        "See <a href=\"http://www.vis.uni-stuttgart.de/~kraus/LiveGraphics3D/\">",
        "LiveGraphics3D</a> for more options.<br>",
        "<APPLET ARCHIVE=\"/qev/live.jar\" CODE=\"Live.class\" WIDTH=600 HEIGHT=600 ALIGN=LEFT>",
        "<PARAM NAME=BGCOLOR VALUE=#FFFFFF>",
        "<PARAM NAME=MAGNIFICATION VALUE=1.>",
        nullptr,
        "</APPLET>",
        "</BODY>",
        "</HTML>",
    };
    std::string t;
    for (const char* l : lines) t += (l ? std::string(l) : "<PARAM NAME=INPUT_FILE VALUE=\"" + stem + ".m\">") + "\n";
    return t;
}

void drawcell(bool drawing, int g, const double* cell, int norbits, const std::vector<int>& types,
              const std::vector<int>& wyckoff, const std::vector<double>& params)
{
    if (!drawing) return;
    const std::string dir = env_dir("DRAWCELLPATH");
    // Just the first norbits entries are in use. cell_points goes by the length of its vectors, so
    // the rest is cut off here and cannot affect the largest type either.
    const std::vector<int> t(types.begin(), types.begin() + norbits);
    const std::vector<int> w(wyckoff.begin(), wyckoff.begin() + norbits);
    const std::vector<DrawPoint> points = cell_points(g, t, w, params);
    int largest = 0;
    for (int x : t) largest = std::max(largest, x);

    // Taken once for both files, because the page refers to the scene by this name. A failed write
    // stops the run before the link is printed.
    const std::string stem = time_stem();
    write_file(dir + stem + ".htm", page_text(stem));
    write_file(dir + stem + ".m", scene_text(cell, points, largest));
    write_out("");
    write_out("<a href=\"/qev/temp/" + stem + ".htm\">LiveGraphics3D</a>");
}
