// The result block of gorvant's report, written to standard output and to the log.
#ifndef GORVANT_REPORT_H
#define GORVANT_REPORT_H

#include <array>
#include <string>
#include <vector>

struct ReportMember {
    int deck_number = 0;                 // 0: no deck atom was kept for this member
    std::array<double, 3> xyz{{0, 0, 0}}; // coordinates in the new conventional cell
};

struct ReportOrbit {
    int wyckoff = 0;                     // position index 1..27
    std::array<double, 3> u{{0, 0, 0}};  // free-parameter values
    std::vector<ReportMember> members;
};

struct Report {
    int group = 0;
    std::array<double, 3> origin{{0, 0, 0}}; // in lattice-cell coordinates of the deck
    std::array<double, 9> vectors{};         // the new cell vectors in lattice-cell coordinates, one per column
    std::array<double, 6> cell{};            // a, b, c, alpha, beta, gamma
    std::vector<ReportOrbit> orbits;
};

// The Space Group line: "Space Group ", the number (I3), two blanks, the group symbol (8 columns),
// two blanks and the setting symbol (10 columns); always 37 characters.
std::string space_group_line(int group);

// "Wyckoff position " and the letter, then ", x = " and the like for each direction of the group's current
// Wyckoff record w that is used.
std::string wyckoff_line(int group, int w, const std::array<double, 3>& u);

// A member line: the deck number, then the three coordinates in 10 columns with 5 decimals. The number
// takes 4 columns, more when it has more digits, so that it is never lost to asterisks.
std::string member_line(int deck_number, const std::array<double, 3>& xyz);

// Writes the whole block in the order of the two streams; a member without a deck atom stops the run
// (internal error 010) in the middle of the orbit list.
void write_report(const Report& r);

#endif
