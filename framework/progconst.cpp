// Program constants and tables, and geninit which installs them in wxgen.
#include "framework/progconst.h"

#include "framework/bounded.h"
#include "framework/wxgen.h"

// Holds the fixed tables of import format names, their file extensions and the element symbols,
// and copies the first two into wxgen together with default tolerances, beep setting and text
// font. Code reading those wxgen fields needs geninit to have run first.
const char* const impnametab[26] = {
    "FreeForm (.INP)", "CCDC FDAT", "SHELX-93", "CIF", "DBWS", "LHPM",
    "ICSD-RETRIEVE", "ICSD-CAN/SND", "ICSD-Original", "ORTEP", "XTLVIEW", "RIETAN",
    "GSAS", "Am Mineral", "FULLPROF", "PDB", "QUARN", "MELQORZ (.MOT)",
    "MELQORZ (.MQZ)", "ICSD-FINDIT", "Zorvik QUARN", "WIEN2K", "IZA (zeolites)",
    "GAUSSIAN .FCHK", "GAUSSIAN .LOG", "ADF .ADF",
};

// Entry i belongs to the format at the same index in impnametab, so both tables must change
// together. Extensions repeat (".ret" at 6 and 8), so one alone does not identify a format.
const char* const impexttab[26] = {
    ".inp", ".fdt", ".ins", ".cif", ".dbw", ".lhp", ".ret", ".cry", ".ret", ".ort",
    ".xtl", ".xyz", ".exp", ".amc", ".pcr", ".pdb", ".str", ".mot", ".mqz", ".fnd",
    ".inp", ".stw", ".iza", ".fch", ".log", ".adf",
};

// One-letter symbols carry a leading blank. Position is atomic number less one up to Bk at 96; T
// and D follow.
const char elemtab[NELEM][3] = {
    " H", "He", "Li", "Be", " B", " C", " N", " O", " F", "Ne",
    "Na", "Mg", "Al", "Si", " P", " S", "Cl", "Ar", " K", "Ca",
    "Sc", "Ti", " V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn",
    "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", " Y", "Zr",
    "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn",
    "Sb", "Te", " I", "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd",
    "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb",
    "Lu", "Hf", "Ta", " W", "Re", "Os", "Ir", "Pt", "Au", "Hg",
    "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", " U", "Np", "Pu", "Am", "Cm", "Bk", " T", " D",
};

void geninit()
{
    wxgen.tolpos = TOLPOS;
    wxgen.degrad = DEGRAD;
    wxgen.beep = 1;
    for (int i = 0; i < 26; ++i) {
        copystr(wxgen.impnames[i], impnametab[i]);
        copystr(wxgen.impext[i], impexttab[i]);
    }
    _letter& t = wxgen.txtlet;
    t.size = -10;
    t.keep1 = 0;
    copystr(t.face, "lucidux mono");
    t.weight = 40;
    t.italic = 0;
    t.keep2 = 0;
    t.keep3 = 0;
}
