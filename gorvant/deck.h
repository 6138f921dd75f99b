// Reading gorvant's input deck: fixed 80-column lines and free-form values, and the deck's contents.
#ifndef GORVANT_DECK_H
#define GORVANT_DECK_H

#include <functional>
#include <istream>
#include <string>
#include <vector>

// The structure of the deck as the search takes it.
struct Deck {
    std::string title;
    double tolerance = 0;               // Angstrom, at least 1e-6
    double lattice[6] = {0, 0, 0, 0, 0, 0}; // a, b, c (Angstrom), alpha, beta, gamma (degrees)
    double unit_to_conv[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // column k: k-th unit-cell vector in lattice coordinates
    int natoms = 0;
    std::vector<int> types;             // per atom
    std::vector<double> positions;      // three lattice coordinates per atom
};

// Fortran number forms of a free-form read: an optional sign, digits with an optional point, an optional
// exponent (E, D or Q, either case). Only finite values are accepted.
bool parse_free_real(const std::string& token, double& x);
// An optional sign and digits, within 32 bits.
bool parse_free_int(const std::string& token, int& n);

class DeckReader {
public:
    explicit DeckReader(std::istream& in) : in_(in) {}
    // The next line, cut to 80 columns (a DOS line end is dropped); false at the end of input. The rest of a
    // longer line is skipped as it is read, never held.
    bool read_line(std::string& line);
    // One free-form read of `count` values: it starts at the next line, runs over further lines when they are
    // short (blank lines hold no values), and drops the rest of its last line unread into memory. Values are
    // separated by blanks, tabs or commas; one longer than 256 characters is no number. A deck that ends first,
    // or a value that is not a number, is reported naming `item` and stops the run.
    std::vector<double> read_reals(int count, const std::string& item);
    std::vector<int> read_ints(int count, const std::string& item);

private:
    void read_values(int count, const std::string& item, const std::function<void(const std::string&)>& take);
    std::istream& in_;
};

#endif
