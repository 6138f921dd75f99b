// gorvant's run: environment, table files, log, the deck read and echoed, the setting keywords, the search.
#include "driver.h"

#include "bomb.h"
#include "deck.h"
#include "drawcell.h"
#include "fortio.h"
#include "keywords.h"
#include "linalg.h"
#include "search.h"
#include "tables.h"
#include "writefile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace {

const char* const banner = "GORVANT, Version 3.2.3, August 2007";
const char* const separator = "------------------------------------------";

// The primitive cell of each centring: its three vectors (columns) in coordinates of the centred cell.
struct Centering {
    char letter;
    double vectors[9];
};
const Centering centerings[] = {
    {'P', {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {'I', {-0.5, 0.5, 0.5, 0.5, -0.5, 0.5, 0.5, 0.5, -0.5}},
    {'F', {0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0}},
    {'A', {1, 0, 0, 0, 0.5, 0.5, 0, -0.5, 0.5}},
    {'B', {0.5, 0, 0.5, 0, 1, 0, -0.5, 0, 0.5}},
    {'C', {0.5, 0.5, 0, -0.5, 0.5, 0, 0, 0, 1}},
    {'R', {2.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, -2.0 / 3, 1.0 / 3}},
};

const double degrees_per_radian = 57.29577951308232;

bool is_blank_text(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// An environment value of any length; unset counts as empty.
std::string env_value(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

void load_tables(const std::string& dir)
{
    struct TableFile {
        const char* name;
        bool space;
    };
    for (const TableFile& f : {TableFile{"data_space.bin", true}, TableFile{"data_wyckoff.bin", false}}) {
        const std::string path = dir + f.name;
        std::string why;
        const TableLoad r =
            f.space ? load_space_file(path, spacetab, why) : load_wyckoff_file(path, wyckofftab, why);
        if (r == TableLoad::cannot_open) {
            write_out(free_line("Error: cannot open file ", dir, f.name));
            bomb();
        }
        if (r == TableLoad::bad_record) {
            write_out(free_line("Error: cannot read file ", dir, f.name, ": ", why));
            bomb();
        }
    }
}

// Opens the log. When standard output already goes to that very file (the GUI runs the finder
// with its standard output on the log of the run's folder, which QEVPWD names), a second writer would overwrite it at its own offsets, so the
// log lines are not written again: standard output carries them already, in the same order.
// The log is written by gorvant's write rule (writefile.h): started on its own in a shared folder,
// gorvant writes through no link another user placed there.
// The log's path, for the error a log that cannot be put in place brings at the end of the run.
std::string log_path;

std::ostream* open_log(const std::string& path, OutFile& log)
{
    std::error_code ec;
    if (std::filesystem::equivalent("/proc/self/fd/1", path, ec) && !ec) return nullptr;
    std::string why;
    log_path = path;
    if (!log.open(path, why)) {
        write_out(why.empty() ? free_line("Error: cannot open file ", path)
                              : free_line("Error: cannot open file ", path, ": ", why));
        bomb();
    }
    return &log;
}

double angle(double dot, double p, double q)
{
    double c = dot / (p * q);
    // Rounding can push the cosine of a zero or straight angle just past 1 in size.
    if (std::isfinite(c)) c = std::max(-1.0, std::min(1.0, c));
    return std::acos(c) * degrees_per_radian;
}

void read_lattice(DeckReader& deck, Deck& d)
{
    const int form = deck.read_ints(1, "choice of form of lattice parameters")[0];
    if (form == 1) {
        write_both("Lattice vectors in cartesian coordinates:");
        double buff[9];
        for (int k = 0; k < 3; ++k) {
            const std::vector<double> v = deck.read_reals(3, "lattice vectors");
            std::copy(v.begin(), v.end(), buff + 3 * k);
            write_both(fmt_f_list(v.data(), 3, 10, 5));
        }
        double g[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                g[i][j] = buff[3 * i] * buff[3 * j] + buff[3 * i + 1] * buff[3 * j + 1] + buff[3 * i + 2] * buff[3 * j + 2];
        double* l = d.lattice;
        l[0] = std::sqrt(g[0][0]);
        l[1] = std::sqrt(g[1][1]);
        l[2] = std::sqrt(g[2][2]);
        l[3] = angle(g[1][2], l[1], l[2]);
        l[4] = angle(g[0][2], l[0], l[2]);
        l[5] = angle(g[0][1], l[0], l[1]);
        // A zero vector has no angles, and a vector too long to square has no length: refuse them
        // instead of echoing undefined values.
        bool defined = l[0] > 0 && l[1] > 0 && l[2] > 0;
        for (int k = 0; k < 6; ++k) defined = defined && std::isfinite(l[k]);
        if (!defined) {
            write_out(free_line("Error 004 in find_symmetry"));
            write_out(free_line("Invalid input:  vectors a,b,c are coplanar"));
            bomb();
        }
        const std::string head = "Lattice parameters, a,b,c,alpha,beta,gamma:", values = fmt_f_list(l, 6, 10, 5);
        write_out(head);
        write_out(values);
        write_log(head);
        write_log(values);
    } else if (form == 2) {
        write_both("Lattice parameters, a,b,c,alpha,beta,gamma:");
        const std::vector<double> v = deck.read_reals(6, "lattice parameters");
        std::copy(v.begin(), v.end(), d.lattice);
        write_both(fmt_f_list(d.lattice, 6, 10, 5));
    } else {
        write_out(free_line("Error in gorvant: Invalid input for choice of form of lattice parameters."));
        write_out(free_line("Must be 1 or 2."));
        bomb();
    }
}

// The nearest fraction m/n with n up to 8 within 0.002; false when there is none.
bool rational_component(double& x)
{
    for (int n = 1; n <= 8; ++n) {
        const double m = std::round(n * x);
        if (std::fabs(x - m / n) < 0.002) {
            x = m / n;
            return true;
        }
    }
    return false;
}

// Bounds of the deck's unit cell in lattice cells: per component, and the number of cells it holds.
const double max_unit_component = 1e6;
const double max_lattice_cells = 1e6;

[[noreturn]] void unit_cell_too_large(const char* why)
{
    write_out(free_line("Error in gorvant: Invalid input for the unit cell vectors."));
    write_out(free_line(why));
    bomb();
}

void read_unit_cell(DeckReader& deck, Deck& d)
{
    const int form = deck.read_ints(1, "choice of form of unit cell vectors")[0];
    if (form == 1) {
        write_both("Vectors defining the unit cell (dimensionless coordinates):");
        for (int k = 0; k < 3; ++k) {
            const std::vector<double> v = deck.read_reals(3, "unit cell vectors");
            std::copy(v.begin(), v.end(), d.unit_to_conv + 3 * k);
        }
        // A unit cell of more lattice cells than any crystal holds, or a vector reaching that far, is
        // refused: its search would walk a primitive cell millions of times longer than wide.
        for (const double x : d.unit_to_conv)
            if (!(std::fabs(x) <= max_unit_component))
                unit_cell_too_large("A component is larger than 1000000 in size.");
        for (double& x : d.unit_to_conv)
            if (!rational_component(x)) {
                write_out("Error in gorvant: " + fmt_f(x, 10, 5) + " is not a rational number");
                bomb();
            }
        if (std::fabs(ddet(d.unit_to_conv, 3, 3)) > max_lattice_cells)
            unit_cell_too_large("The unit cell holds more than 1000000 lattice cells.");
        for (int k = 0; k < 3; ++k) write_both(fmt_f_list(d.unit_to_conv + 3 * k, 3, 10, 5));
    } else if (form == 2) {
        std::string line;
        if (!deck.read_line(line)) {
            write_out(free_line("Error in gorvant: Input ends before the centering line."));
            bomb();
        }
        uppercase(line, static_cast<int>(line.size()));
        const size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos) {
            write_out(free_line("Error: blank line encountered"));
            bomb();
        }
        const Centering* c = nullptr;
        for (const Centering& x : centerings)
            if (x.letter == line[at]) c = &x;
        if (!c) {
            write_out(free_line("Error: invalid centering"));
            bomb();
        }
        std::copy(c->vectors, c->vectors + 9, d.unit_to_conv);
        write_both(std::string("Centering: ") + c->letter);
    } else {
        write_out(free_line("Error in gorvant: Invalid input for choice of form of unit cell vectors."));
        write_out(free_line("Must be 1 or 2."));
        bomb();
    }
}

// The tolerance must be small against the cell: below a quarter of its shortest edge. Within half
// an edge every position lies near some translate of every other, so no symmetry could be told
// apart, and the lattice search would keep every lattice vector near the basis lengths (a
// tolerance of 1000 A on a 4 A cell asked for 14 GB).
void check_tolerance(const Deck& d)
{
    const double shortest = std::min(d.lattice[0], std::min(d.lattice[1], d.lattice[2]));
    if (!(d.tolerance < shortest / 4)) {
        write_out(free_line("Error in gorvant: Invalid input for tolerance."));
        write_out(free_line("Must be less than a quarter of the shortest cell edge."));
        bomb();
    }
}

void read_atoms(DeckReader& deck, Deck& d)
{
    write_both("Number of atoms in unit cell:");
    d.natoms = deck.read_ints(1, "number of atoms")[0];
    write_both(fmt_i(d.natoms, 3));
    // No atoms, or a negative count, leaves nothing to search; it is refused rather than read as an empty list.
    if (d.natoms < 1) {
        write_out(free_line("Error in gorvant: Invalid input for number of atoms."));
        write_out(free_line("Must be 1 or more."));
        bomb();
    }

    write_both("Type of each atom:");
    d.types = deck.read_ints(d.natoms, "atom types");
    for (int i = 0; i < d.natoms; i += 20) {
        std::string line;
        for (int j = i; j < std::min(d.natoms, i + 20); ++j) line += fmt_i(d.types[j], 3);
        write_both(line);
    }

    write_both("Position of each atom (dimensionless coordinates)");
    d.positions.clear();
    for (int i = 0; i < d.natoms; ++i) {
        const std::vector<double> v = deck.read_reals(3, "atom positions");
        d.positions.insert(d.positions.end(), v.begin(), v.end());
    }
    for (int i = 0; i < d.natoms; ++i) write_both(fmt_i(i + 1, 4) + fmt_f_list(d.positions.data() + 3 * i, 3, 10, 5));
}

void read_keywords(DeckReader& deck)
{
    std::string line;
    while (deck.read_line(line)) {
        if (rtrim(line) == "done") break;
        if (is_blank_text(line)) continue;
        apply_setting_keyword(line);
    }
}

void run(int argc, std::istream& in, OutFile& logfile)
{
    const bool drawing = argc > 1;

    const std::string data = env_value("QEVDATA");
    if (is_blank_text(data)) {
        write_out("Error:  QEVDATA environment variable not defined");
        bomb();
    }
    load_tables(rtrim(data));

    std::string pwd = env_value("QEVPWD");
    if (is_blank_text(pwd)) pwd = "./";
    set_channels(&std::cout, open_log(rtrim(pwd) + "gorvant.log", logfile));

    write_out(banner);
    write_out("");
    write_log(banner);
    write_log("");

    DeckReader deck(in);
    Deck d;
    if (!deck.read_line(d.title)) {
        write_out(free_line("Error in gorvant: Input ends before the title."));
        bomb();
    }
    write_both(rtrim(d.title));

    d.tolerance = deck.read_reals(1, "tolerance")[0];
    if (d.tolerance < 1e-6) d.tolerance = 1e-6;
    write_both("Tolerance: " + fmt_f(d.tolerance, 10, 5));

    read_lattice(deck, d);
    check_tolerance(d);
    read_unit_cell(deck, d);
    read_atoms(deck, d);
    read_keywords(deck);

    write_both(separator);

    SearchResult result;
    if (find_symmetry(d, result) != 0) bomb();
    if (drawing) drawcell(drawing, result.group, result.cell, result.norbits, result.iwytype, result.iwyid, result.xyz);
}

} // namespace

bool iszero(double x, double eps) { return std::fabs(x) < eps; }

void uppercase(std::string& s, int n)
{
    const int len = std::min(n, static_cast<int>(s.size()));
    for (int i = 0; i < len; ++i)
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

int gorvant_main(int argc, char** argv, std::istream& in)
{
    (void)argv; // only the presence of arguments counts
    OutFile logfile;
    set_channels(&std::cout, nullptr);
    try {
        run(argc, in, logfile);
    } catch (const GorvantStop&) {
        // an orderly stop after an error: exit status 0 as after a normal end
    }
    set_channels(&std::cout, nullptr);
    // The new log takes the old one's place only when whole; where it cannot, the old log
    // stays, and that is said.
    if (logfile.is_open() && !logfile.close())
        write_out(logfile.error() ? free_line("Error: cannot write file ", log_path, ": ", std::strerror(logfile.error()))
                                  : free_line("Error: cannot write file ", log_path));
    std::cout.flush();
    return 0;
}
