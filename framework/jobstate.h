// The job-state block `bc`: what one structure job needs besides the crystal records, the
// atom arrays and the program-wide settings, and its start-up defaults `initprog`.
// Plain data: the block is copied as a whole (pattern drawings for an output save and restore it).
#ifndef VELDRIX_FRAMEWORK_JOBSTATE_H
#define VELDRIX_FRAMEWORK_JOBSTATE_H

#include "framework/fontlet.h"

#include <cstdio>

enum {
    MAXSHXIGN = 100,   // slots of the SHELX ignore list
    MAXCOORD = 36,     // neighbours of one bond sphere
    NWINRECT = 9       // child-window rectangles
};

// Indices of winrect: each pair input structure first.
enum {
    WIN_TRANSTEXT = 0,
    WIN_BONDTEXT = 1,    // 1 input, 2 transformed
    WIN_POWTEXT = 3,     // 3, 4
    WIN_POWDER = 5,      // 5, 6
    WIN_PRECESS = 7      // 7, 8
};

// Read-out values of the pattern windows, one of each per structure, left by the last
// screen drawing and read by the mouse read-outs.
struct _readout {
    int powx0[2];          // powder: x of the 2-theta minimum, device units
    int powy0[2];          // powder: y of zero intensity
    double powxsc[2];      // powder: device units per degree 2-theta
    double powysc[2];      // powder: device units for relative height 1
    double prsc[2];        // precession: dots per reciprocal Angstrom
    double prhstep[2];     // precession: reciprocal edge of the horizontal axis
    double prostepx[2];    // precession: other step across
    double prostepy[2];    // precession: other step up
    double pr2sin[2];      // precession: 2 sin mu
    double prcirc[2];      // precession: sin^2 mu - rho^2
    double prsin[2];       // precession: sin mu
    double prr2[2];        // precession: outer radius squared
    int prx0[2];           // precession: origin x, dots
    int pry0[2];           // precession: origin y, dots
};

// One neighbour of the bond search.
struct _coordent {
    double xyz[3];         // fractional position
    double dist;           // distance, Angstrom
    int site;              // number (from 1) of the site it came from
};

// The bond search's neighbour list of one central atom.
struct _coordlist {
    _coordent ent[MAXCOORD];
    int count;
    int cap;               // 36, set by the bond search at each call
};

struct _bc {
    int hklcol[3];              // columns of h, k, l in an HKL file to re-index
    char elsym[3];              // element symbol the last successful getelem found
    char carttxt[80];           // CART record text of a crystal record with its Cartesian flag
    int newsym;                 // new-cell symmetry: -1 P1, 0 given space group, 1 symmetry finder
    double symtol;              // tolerance handed to the symmetry finder
    int maxdset;                // most data sets an import file may offer
    int inatcap;                // capacity of inat[0], records
    int irec;                   // current crystal record: 0 input, 1 transformed
    int newcap;                 // capacity inat[1] was created with
    int isel;                   // selected entry of the list in use
    int nccnt;                  // positions in nc
    int maxsym;                 // most operator lines per crystal record
    int newcnt;                 // transformed atoms in inat[1]
    int uccnt;                  // positions in uc
    int uccap;                  // capacity of uc
    int nccap;                  // capacity of nc
    double xinv[9];             // inverse of xmat, row-major
    double gmet[9];             // metric tensor of the current crystal record
    double bondtmp[3];          // work values of the bond search
    double xinv2[9];            // copy of xinv the transformations work with
    char shxign[MAXSHXIGN][5];  // SHELX commands the SHELX reader skips
    int expaniso;               // export: anisotropic preference, 0 U, 1 beta
    int expiso;                 // export: isotropic preference, 0 U, 1 B
    int expconv;                // export: conversion mode 0..3
    int expsingle;              // export: remove multiple occupancies
    int bondwhich;              // bond search over all atoms (0) or the selected one (1)
    int nshxign;                // entries of shxign in use, at most 100
    int bondang;                // bond search also lists angles
    double bondd1;              // distance limit central atom to ligand
    double bondd2;              // distance limit ligand to ligand
    double bondda;              // distance limit for angles
    double atomtol;             // Angstrom within which positions count as one site
    double bondspare;           // fifth value of the bond settings line, carried only
    _letter diffont;            // font of the diffraction-pattern labels
    char title[80];             // structure title
    int inatcnt;                // input atoms in inat[0]
    int intfkind;               // temperature-factor kind of the input atoms
    int intfu;                  // 1 when the input temperature factors are U values
    int flgcode;                // fifth FLG1 value: atom field set (10 long free-form list)
    int liston;                 // unit-cell generation writes to the transformation listing
    double trns[6];             // translation after the matrix, then before it
    double trnx[3];             // translation added to the input atoms first
    double xmat[9];             // conversion matrix, row-major
    // Diffraction settings and results.
    double lambda1;             // first powder wavelength
    double lambda2;             // second wavelength
    double thmax;               // theta limit of the reflection list
    int nrefl[2];               // reflections listed per crystal record
    int maxrefl;                // reflection limit (lists keep maxrefl - 1); 0 or less: none
    int powout;                 // 0 listing, 1 graph
    int powgraph;               // 0 bars, 1 curve
    int target;                 // X-ray target 0 Cr .. 6 Ag
    double fwhm;                // peak width, degrees
    double tthmax;              // 2-theta maximum
    double tthmin;              // 2-theta minimum
    double vscale;              // vertical scale
    double imax;                // largest intensity of the last powder computation
    double xlambda;             // specified X-ray wavelength
    double betaint;             // beta intensity
    double lamratio;            // intensity ratio of the second wavelength
    double nlambda;             // neutron wavelength
    int nwave;                  // wavelengths in use
    int radmode;                // radiation mode 0..4
    double prefix;              // precession fixed scale factor
    double prefilm;             // crystal-film distance, mm
    double prelambda;           // precession wavelength
    double preangle;            // precession angle, degrees
    double linewid;             // powder line width
    double preint;              // precession intensity factor
    double defb;                // isotropic B for atoms without temperature factors
    double deginch;             // powder graph degrees per inch
    int prescale;               // precession scaling choice
    int prehax;                 // precession horizontal axis 0 a*, 1 b*, 2 c*
    int preoax;                 // precession other axis
    int pre3ax;                 // remaining third axis
    int prelevel;               // layer level 0..100
    int patkind;                // last pattern kind: 0 powder, 1 precession
    int prerad;                 // precession radiation
    int pregrid;                // precession grid shown
    int powfixed;               // powder graph: 0 fit, 1 fixed scale
    int prelp;                  // precession Lorentz-polarisation applied
    int preext;                 // precession extinctions shown
    int powindex;               // powder graph indexed
    _readout readout;           // read-out scales and origins per structure
    FILE* listfile;             // transformation listing while it is written
    double tfout[7];            // converted temperature factors: iso, then 11 22 33 12 13 23
    double gwork[9];            // inverse of gmet
    double gworkinv[9];         // right-hand sides of that solution
    double* scattab;            // scattering-factor table (ten doubles per entry)
    int nscat;                  // entries in scattab
    int applymode;              // 0 translation only, 1 input atoms, 2 all atoms in the new cell
    _coordlist coordlist;       // bond search neighbour list
    int vecsym;                 // symmetry also applied to atom vectors
    _winpos winrect[NWINRECT];  // child-window rectangles
    char listpath[256];         // path of the transformation listing
    int drawdpi;                // resolution of the pattern drawing in progress
    double fontscale;           // factor on the pattern label point size
    char psfontname[128];       // PostScript font of the pattern labels
    char fmtnum[32];            // number format of listing values
    char fmtnumsp[32];          // the same with a leading blank
    int ndec;                   // decimals of the two number formats
};

extern _bc bc;

// Puts back a job state held aside (by a step stopped, an import given up), but for the open
// listing stream and the scattering table: they belong to the code that set them.
void restorejobstate(const _bc& held);

// Sets the job-state defaults once at start-up and empties the structure data.
void initprog();

// The range of the decimals setting. Below MINNDEC a coordinate loses what a structure's own
// coordinates carry (their standard uncertainties are of 1e-4 and below), and with none at all
// every atom lands on 0 or 1. Past MAXNDEC (the 15 digits a double carries) a coordinate shows
// the noise of its binary form, not more of its value (0.33197 as 0.33196999999999999).
enum { MINNDEC = 4, MAXNDEC = 15 };

// The decimals of the listings and the CIF export's coordinates: ndec, held to MINNDEC to
// MAXNDEC.
int listdecimals();

// Holds ndec to its range (a value saved by an earlier version, or typed into a settings file,
// becomes the nearest the setting takes) and rebuilds fmtnum and fmtnumsp from it ("%10.6f"
// and " %10.6f" for 6 decimals).
void setnumformats();

#endif
