// The atom model: site records with their occupants, the unit-cell position record, and the
// program-lifetime arrays inat[3], uc and nc. Counts and capacities live in bc.
#ifndef VELDRIX_STRUCTURE_ATOMS_H
#define VELDRIX_STRUCTURE_ATOMS_H

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>   // _mm_stream_si128, _mm_sfence
#endif

enum {
    MAXSUB = 10        // occupants of one site
};

// One occupant of a site.
struct _subat {
    char label[8];     // occupant label
    double sof;        // site occupancy factor
    double charge;
    int iorig;         // number of the atom the occupant came from
    int iscat;         // scattering-factor number, 0 = take the element
    int iseq;          // 1-based sequence number among occupants of the same element
    int itype;         // type number of the occupant
    char elem[8];      // element symbol
};

// One atom site.
struct _atrec {
    double xyz[3];     // fractional coordinates
    double tiso;       // isotropic temperature-factor value
    double taniso[6];  // anisotropic values 11, 22, 33, 12, 13, 23
    double vec[3];     // vector along the crystal axes
    double veclen;     // vector length, Angstrom
    double radius;     // drawing radius
    int itype;         // atom type number
    int nsub;          // occupants in use, 1 to 10
    int itf;           // temperature-factor form code, -1 none
    int navd;          // positions averaged into this site by the full-cell transformation
    int npos;          // positions the site produced at the last unit-cell filling
    int tfflag;        // anisotropic marker read by some export writers (1 or 2)
    int rimrgb[3];     // drawing rim colour, 0-255 each
    int fillrgb[3];    // drawing fill colour, 0-255 each
    int rmp;           // RMP drawing value
    int flp;           // FLP drawing value
    int pen;           // pen number
    int ivec;          // 1 when the site carries a vector
    char label[7];     // site label, at most 6 characters
    char wyck[9];      // Wyckoff text, at most 8 characters
    _subat sub[MAXSUB];
    double work;       // work value of the structure-factor computation
};

// One atom position of a whole unit cell.
struct _ucat {
    double xyz[3];     // fractional, in [-0.00001, 0.99999) on periodic axes
    double vec[3];     // vector at this position (when ivec is 1)
    double veclen;     // vector length, 0 without a vector
    int iatom;         // 1-based source site in the inat array filled from
    int iop;           // 1-based producing operator
    int navd;          // coinciding positions averaged into this one (nc only)
    int itype;         // type number of the source site
    int ivec;          // 1 when a vector is present
};

// [0] input sites (bc.inatcnt, bc.inatcap), [1] transformed sites (bc.newcnt, bc.newcap),
// [2] working copy during a full-cell transformation. Null while absent.
extern _atrec* inat[3];
// Positions of the unit cell filled last (bc.uccnt, bc.uccap).
extern _ucat* uc;
// Positions of the new cell during a full-cell transformation (bc.nccnt, bc.nccap).
extern _ucat* nc;
// Positions in the old unit cell, set when the input cell is filled with its listing on.
extern int noldcell;

// Site records are large and a long cell or listing reads them one after another, so the cache
// lines it reads (coordinates, vector and type, count, label) are asked for this many sites
// ahead, by prefetchsite: the record up to its label, on whatever lines it lies.
const int PREFETCHAHEAD = 32;
inline void prefetchsite(const _atrec& a)
{
    const char* p = reinterpret_cast<const char*>(&a);
    const size_t last = offsetof(_atrec, label) + sizeof a.label - 1;
    for (size_t k = 0; k < last; k += 64) __builtin_prefetch(p + k);
    __builtin_prefetch(p + last);
}

// A long run of new records written one after another into a block far larger than the caches
// (the atoms of a large new cell): ordinary stores would first fetch every line they fill, from
// memory, only to overwrite it. streamsite writes one record with stores that do not; once the
// run is written, streamdone makes the records visible to the stores and loads that follow.
inline void streamsite(_atrec& dst, const _atrec& a)
{
#if defined(__SSE2__)
    static_assert(sizeof(_atrec) % 16 == 0, "whole 16-byte pieces");
    if (reinterpret_cast<uintptr_t>(&dst) % 16 == 0) {
        const __m128i* from = reinterpret_cast<const __m128i*>(&a);
        __m128i* to = reinterpret_cast<__m128i*>(&dst);
        for (size_t k = 0; k < sizeof(_atrec) / 16; ++k) _mm_stream_si128(to + k, _mm_loadu_si128(from + k));
        return;
    }
#endif
    dst = a;
}

inline void streamdone()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

#endif
