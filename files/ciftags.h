// Which of the tags that name a CIF block's space group (two Hall tags, two H-M tags, two number
// tags, each perhaps given twice) the record takes, and what the import says where they name
// different groups.
#ifndef VELDRIX_FILES_CIFTAGS_H
#define VELDRIX_FILES_CIFTAGS_H

#include <string>
#include <vector>

struct _symm;

enum GroupTagKind { GT_HALL = 0, GT_HM = 1, GT_NUMBER = 2 };

// One value of a group tag, in file order.
struct GroupTag {
    int kind;            // GroupTagKind
    bool older;          // the older ("_symmetry") name of its kind
    std::string tag;     // the tag as the file writes it
    std::string value;   // the value as the record takes it (an H-M symbol in the table's form)
    int number = 0;      // a number tag's value
    // How many times the file gives this tag, whatever it keeps of them (0: not counted), and
    // whether values of it were left out of those kept.
    long given = 0;
    bool dropped = false;
};

// The values the record takes, one of each kind given ("" or 0 where a kind is not), and one
// message for each disagreement.
struct GroupTagChoice {
    bool hashall = false, hashm = false, hasnumber = false;
    std::string hall, hm;
    int number = 0;
    std::vector<std::string> messages;
};

// Where the values of a kind agree (name one setting; an H-M symbol that leaves its origin or
// axes open names each of its settings), the older tag's value, else the last one, is taken,
// as the file's single-valued items always were read. Where they name different groups, the
// one whose group the operator lines form (those of record r, null where the file gives none;
// their group worked out only where values disagree) is taken, else that same value; and
// a Hall symbol and an H-M symbol of different groups, or a number not of the group the symbol
// names, are said the same way: the lines decide, else the Hall symbol before the H-M symbol
// before the number. A symbol or number the lines decide against, and a number said not to be
// the symbol's, is dropped from the choice, so that the record's name is the one taken.
GroupTagChoice choosegrouptags(const std::vector<GroupTag>& tags, const _symm* r);

#endif
