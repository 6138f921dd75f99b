// The result block of gorvant's report: group, origin, cell vectors, cell values and the orbits, written
// to standard output and to the log in the order that the GUI program's log reader expects.
#include "report.h"

#include "bomb.h"
#include "fortio.h"
#include "tables.h"
#include "wyckoff.h"

namespace {

// A text of width w, cut or blank-padded on the right (the symbols keep their trailing blanks).
std::string left_field(const std::string& s, int w)
{
    // Cutting first and padding after gives exactly w columns for a symbol of any length, which
    // keeps the Space Group line at its fixed width.
    std::string t = s.substr(0, static_cast<size_t>(w));
    t.resize(static_cast<size_t>(w), ' ');
    return t;
}

} // namespace

std::string space_group_line(int group)
{
    const SpaceTables& s = spacetab;
    return "Space Group " + fmt_i(group, 3) + fmt_x(2) + left_field(s.group_symbol(group), 8) + fmt_x(2) +
           left_field(s.setting_symbol(s.current_setting(group)), 10);
}

std::string wyckoff_line(int group, int w, const std::array<double, 3>& u)
{
    std::string line = "Wyckoff position ";
    // Indices 1 to 26 become 'a' to 'z' through ASCII (1 gives 97, 'a'); 27 would fall past 'z'
    // and is spelled out.
    line += w == 27 ? std::string("alpha") : std::string(1, static_cast<char>(96 + w));
    const WyckoffRec rec = wyckoff_table_record(group, w);
    static const char* const names[3] = {"x", "y", "z"};
    // Row k of the record goes with u[k - 1]; an all-zero row means the position does not depend
    // on that parameter, so its value is left out.
    for (int k = 1; k <= 3; ++k)
        if (rec[k][0] != 0 || rec[k][1] != 0 || rec[k][2] != 0)
            line += std::string(", ") + names[k - 1] + " = " + fmt_f(u[k - 1], 8, 5);
    return line;
}

std::string member_line(int deck_number, const std::array<double, 3>& xyz)
{
    // Numbers up to 9999 stay aligned in 4 columns; 12345 widens its field to 5 and pushes the
    // coordinates one column right.
    const int digits = static_cast<int>(std::to_string(deck_number).size());
    return fmt_i(deck_number, digits > 4 ? digits : 4) + fmt_f_list(xyz.data(), 3, 10, 5);
}

void write_report(const Report& r)
{
    const std::string group_line = space_group_line(r.group);
    const std::string origin_line = "Origin at " + fmt_f_list(r.origin.data(), 3, 10, 5);
    const std::string vectors_head = "Vectors a,b,c:";
    // Standard output gets these three lines as a group before the log does; the strings are built
    // once, so both carry the same text.
    write_out(group_line);
    write_out(origin_line);
    write_out(vectors_head);
    write_log(group_line);
    write_log(origin_line);
    write_log(vectors_head);
    // A vector is three consecutive doubles, so vector k starts at element 3 * k.
    for (int k = 0; k < 3; ++k) write_both(fmt_f_list(r.vectors.data() + 3 * k, 3, 10, 5));

    const std::string values_head = "Values of a,b,c,alpha,beta,gamma:";
    const std::string values = fmt_f_list(r.cell.data(), 6, 10, 5);
    const std::string positions_head = "Atomic positions in terms of a,b,c:";
    write_out(values_head);
    write_out(values);
    write_out(positions_head);
    write_log(values_head);
    write_log(values);
    write_log(positions_head);

    for (const ReportOrbit& o : r.orbits) {
        write_both(wyckoff_line(r.group, o.wyckoff, o.u));
        for (const ReportMember& m : o.members) {
            // Members are checked as they are reached, so the lines before this one are already
            // written when the run stops.
            if (m.deck_number <= 0) {
                write_out(free_line("Error in 010 find_symmetry"));
                write_out(free_line("I did not anticipate that this error was possible."));
                bomb();
            }
            write_both(member_line(m.deck_number, m.xyz));
        }
    }
}
