// Coordinate texts kept from one listing for the next listing of the same positions.
#ifndef VELDRIX_FRAMEWORK_COORDTEXT_H
#define VELDRIX_FRAMEWORK_COORDTEXT_H

#include "framework/fixfmt.h"

#include <cstdint>
#include <cstring>

// The full-cell transformation lists the positions of the new cell, then the unique atoms
// made from them, then the cell filled again from those atoms: with P1 the same coordinates,
// to the bit, three times over. The texts of the three coordinates of each listed position are
// kept here by index, with the coordinates they were made from, and a later listing that puts
// the same coordinates (the same bits) under the same index in a number format of the same
// width and decimals copies them instead of formatting them again. Anything else is formatted
// as the format itself puts it, so a listing gives the same characters with or without them.
//
// Rows of a listing put together on several threads may use the texts at once as long as no
// two of them keep a text under the same index (putkeep is for listings whose row i lists index
// i).
class CoordTexts {
public:
    CoordTexts() = default;
    ~CoordTexts();
    CoordTexts(const CoordTexts&) = delete;
    CoordTexts& operator=(const CoordTexts&) = delete;

    // Room for indices 0 .. n-1, none of them kept, for texts in the width and decimals of fmt;
    // the room of the last call is used again. False (and nothing is kept) when it cannot be
    // had or fmt is not a plain "%W.Pf" one.
    bool reset(long n, const NumFormat& fmt);
    // No text is kept any more; the room stays for the next reset.
    void forget() { n_ = 0; }

    // The coordinates xyz as fmt puts them, the blanks before each number included: copied
    // where index i holds them, else formatted.
    void put(ListBlock& out, long i, const double* xyz, const NumFormat& fmt) const;
    // The same, and kept under index i where it did not hold them.
    void putkeep(ListBlock& out, long i, const double* xyz, const NumFormat& fmt);

private:
    // One index: the texts one after another, the length of each (the first 0 while nothing is
    // kept), the reset the entry was kept in and the coordinates' bits. The texts come first, so
    // that 32 characters read from the start of any of them stay within the entry.
    struct Entry {
        char text[33];
        uint8_t len[3];
        uint32_t round;
        uint64_t bits[3];
    };
    static_assert(sizeof(Entry) == 64, "one cache line per entry");

    // The entry of index i where it holds xyz; null where not (or the format is another).
    const Entry* find(long i, const uint64_t* bits, const NumFormat& fmt) const;
    static void copy(ListBlock& out, const Entry& e, size_t blanks);

    // What put lays down in the block at most, for one number: blanks and text.
    static const size_t PIECE = 16 + 32;

    Entry* entries_ = nullptr;
    long cap_ = 0;
    long n_ = 0;
    uint32_t round_ = 0;
    int width_ = 0;
    int prec_ = 0;
};

#endif
