// CIF writer: one data block with the cell setting, the space-group names, every symmetry
// operation as a lower-case triplet, the cell, the atom sites with isotropic U and, when
// wanted, the anisotropic U loop.
#include "files/exportframe.h"
#include "files/exportsymbol.h"   // exportsgname, exporthallsymbol
#include "files/writers.h"

#include "framework/jobstate.h"
#include "framework/modelutil.h"   // occupantelement
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"    // recip, gettfacs
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"    // dosggroup
#include "symmetry/symbolshow.h"  // groupname
#include "symmetry/xyz2space.h"   // linesgroup

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* settingword(const _symm& rec)
{
    switch (rec.axsys) {
    case 1: return "triclinic";
    case 2: return "monoclinic";
    case 3: return "orthorhombic";
    case 4: return rec.rhombax ? "rhombohedral" : "trigonal";
    case 5: return "tetragonal";
    case 6: return "hexagonal";
    default: return "cubic";
    }
}

bool blankchar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// A CIF text holds no control characters: its readers take them for white space between
// two values (ours) or refuse the file (the grammar has none). Each but the tab is written as
// an underscore.
std::string printable(std::string s)
{
    for (char& c : s)
        if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127) c = '_';
    return s;
}

// The block name: the title with its white space made underscores (a block name is one
// word), "Untitled" for an empty or blank title.
std::string blockname(const char* title)
{
    std::string s = printable(std::string(title, strnlen(title, sizeof bc.title)));
    bool blank = true;
    for (char& c : s) {
        if (blankchar(c)) c = '_';
        else blank = false;
    }
    return blank ? std::string("Untitled") : s;
}

// A value in quotes that a reader takes whole: single quotes unless the value holds a single
// quote followed by white space (which would end it), then double quotes, else the white
// space made underscores.
std::string quoted(const std::string& v)
{
    auto ends = [&v](char q) {
        for (size_t i = 0; i + 1 < v.size(); ++i)
            if (v[i] == q && blankchar(v[i + 1])) return true;
        return false;
    };
    if (!ends('\'')) return "'" + v + "'";
    if (!ends('"')) return "\"" + v + "\"";
    std::string s = v;
    for (char& c : s)
        if (blankchar(c)) c = '_';
    return "'" + s + "'";
}

// A value as one token of a loop row: unchanged when it is a plain word, quoted when it holds
// white space or would read as a tag, a comment or a reserved word; "?" when empty.
std::string token(const std::string& text)
{
    if (text.empty()) return "?";
    const std::string v = printable(text);
    bool plain = strchr("_#$'\";[]", v[0]) == nullptr;
    for (char c : v)
        if (blankchar(c)) plain = false;
    const std::string low = lower(v);
    if (low.compare(0, 5, "data_") == 0 || low.compare(0, 5, "save_") == 0 || low == "loop_" ||
        low == "stop_" || low == "global_")
        plain = false;
    return plain ? v : quoted(v);
}

// A text as a row of the operator loop: a text with white space inside (outer blanks aside)
// is quoted, so that it stays one value.
std::string rowvalue(const std::string& s)
{
    size_t end = s.size();
    while (end > 0 && blankchar(s[end - 1])) --end;
    size_t start = 0;
    while (start < end && blankchar(s[start])) ++start;
    const std::string core = s.substr(start, end - start);
    for (char c : core)
        if (blankchar(c)) return quoted(core);
    return s;
}

// An operator line as a row of the operator loop: lower case, ';' made blank.
std::string oprow(const char* line)
{
    std::string s = lower(std::string(line, strnlen(line, SYMLINELEN)));
    for (char& c : s)
        if (c == ';') c = ' ';
    return rowvalue(s);
}

// Every operation of a record whose symbol the engine could not read, as rows of the operator
// loop: the lines and the operations they leave implied (exportoplines), each a row value.
std::vector<std::string> expandedrows(const _symm& rec)
{
    std::vector<std::string> rows = exportoplines(rec);
    for (std::string& r : rows) r = rowvalue(r);
    return rows;
}

// A symbol as a CIF value: quoted, or "?" when the record has none.
std::string symbolvalue(const char* text, size_t size)
{
    std::string v(text, strnlen(text, size));
    size_t b = v.find_first_not_of(" \t");
    if (b == std::string::npos) return "?";
    v = v.substr(b, v.find_last_not_of(" \t") - b + 1);
    return quoted(v);
}

// The Hall symbol line, only for a symbol in the notation the Hall readers take (one of the
// table's): another would give them no group or another one, where the operator loop that
// follows carries the group in any setting.
void hallline(ExportFile& out, const char* hall, size_t size)
{
    const std::string h = exporthallsymbol(hall, size);
    if (!h.empty()) out.print("_symmetry_space_group_name_Hall   %s\n", quoted(h).c_str());
}

// The symbols of a record with operator lines of its own (symmetry option 4), and its lines:
// written with those lines, expanded by the centring and the inversion they leave implied, and
// with the symbols of the group the lines form: the table's setting of its H-M symbol may be
// another setting (an origin choice, other axes) and so another crystal.
std::vector<std::string> ownlinessymmetry(ExportFile& out, const _symm& rec)
{
    LinesGroup lg;
    if (!linesgroup(rec, lg)) memset(&lg, 0, sizeof lg);
    const std::string hm =
        exportsgname(lg.hmsym, sizeof lg.hmsym, lg.hallsym, sizeof lg.hallsym, lg.sgnumtxt, sizeof lg.sgnumtxt);
    out.print("_symmetry_space_group_name_H-M   %s\n", symbolvalue(hm.c_str(), hm.size() + 1).c_str());
    hallline(out, lg.hallsym, sizeof lg.hallsym);
    if (lg.sgnum > 0) out.print("_symmetry_Int_Tables_number   %d\n", lg.sgnum);
    else out.put("_symmetry_Int_Tables_number   ?\n");
    return expandedrows(rec);
}

// The record's own symbol, but with the origin choice where its group has two and the symbol
// does not say which ("Ccca" as the finder names it, "Fd3m"): the lines are of one choice, and
// a reader that takes the symbol takes its default.
std::string recordhmsymbol(const _symm& rec)
{
    std::string hm = exportsgname(rec);
    if (hm.find(':') == std::string::npos) {
        // The table's name of the setting, where the record's symbol names that setting.
        const std::string table = groupname(rec);
        const size_t n = table.size();
        if (n > 2 && table[n - 2] == ':' && (table[n - 1] == '1' || table[n - 1] == '2')) hm = table;
    }
    return hm;
}

// Every operation of the group of the record's source symbol: the engine writes the whole
// group into the record's lines, and the usual lines are built again afterwards. A record whose
// symbol source is not one of the three keeps its lines and is expanded here.
std::vector<std::string> sourcegrouprows(_symm& rec)
{
    std::vector<std::string> rows;
    const int src = rec.symsrc;
    const bool hassource = src >= 0 && src <= 2;
    char symbol[40] = "";
    if (hassource)
        snprintf(symbol, sizeof symbol, "%s", src == 0 ? rec.hmsym : (src == 1 ? rec.hallsym : rec.sgnumtxt));
    bool whole = false;
    if (hassource) {
        if (dosggroup(symbol, src, rec.volone, false) != 0)
            ui().message("Error getting matrices for CIF output", "Message");
        else whole = true;
    }
    if (whole) {
        const int nsym = rec.nsym < 0 ? 0 : (rec.nsym > MAXSYMOP ? MAXSYMOP : rec.nsym);
        for (int k = 0; k < nsym; ++k) rows.push_back(oprow(rec.symline[k]));
    }
    // The engine left no line (or could not read the symbol): the record's own lines, and at
    // least the identity, so that the loop is never empty.
    if (rows.empty()) rows = expandedrows(rec);
    if (hassource && dosggroup(symbol, src, rec.volone, true) != 0)
        ui().message("Error restoring matrices after CIF output", "Message");
    return rows;
}

// The symbols of a record of any other symmetry option, and every operation the engine makes of
// its source symbol.
std::vector<std::string> symbolsymmetry(ExportFile& out, _symm& rec)
{
    const std::string hm = recordhmsymbol(rec);
    out.print("_symmetry_space_group_name_H-M   %s\n", symbolvalue(hm.c_str(), hm.size() + 1).c_str());
    hallline(out, rec.hallsym, sizeof rec.hallsym);
    // A number the record does not know is written as unknown, never as 0.
    if (rec.sgnum > 0) out.print("_symmetry_Int_Tables_number   %d\n", rec.sgnum);
    else out.put("_symmetry_Int_Tables_number   ?\n");
    return sourcegrouprows(rec);
}

// The operator loop; false (with the message) when it holds more lines than a reader keeps.
bool operatorloop(ExportFile& out, const std::vector<std::string>& rows)
{
    // Every reader keeps 192 operator lines; a longer list would read back short of the rest.
    if (rows.size() > static_cast<size_t>(MAXSYMOP)) {
        char msg[240];
        snprintf(msg, sizeof msg,
                 "The CIF file lists every operation, and the operator lines of this structure give %zu, more than "
                 "the %d lines its reader takes; nothing is written",
                 rows.size(), static_cast<int>(MAXSYMOP));
        ui().message(msg, "Error");
        return false;
    }
    out.put("loop_\n");
    out.put("  _symmetry_equiv_pos_as_xyz\n");
    for (const auto& r : rows) out.print("    %s\n", r.c_str());
    return true;
}

void celllines(ExportFile& out, const _symm& rec)
{
    out.print("_cell_length_a      %f\n", rec.cell[0]);
    out.print("_cell_length_b      %f\n", rec.cell[1]);
    out.print("_cell_length_c      %f\n", rec.cell[2]);
    out.print("_cell_angle_alpha   %f\n", exportdegrees(rec.cell[3]));
    out.print("_cell_angle_beta    %f\n", exportdegrees(rec.cell[4]));
    out.print("_cell_angle_gamma   %f\n", exportdegrees(rec.cell[5]));
}

// The atom-site loop, one row an occupant; false (with the message) when a U is past what a
// reader takes.
bool siteloop(ExportFile& out, const _atrec* atoms, int natoms)
{
    // A loop needs at least one row: a structure without entries has no atom-site loop.
    int nentries = 0;
    for (int i = 0; i < natoms; ++i) nentries += exportentries(atoms[i]);
    if (nentries > 0) {
        out.put("loop_\n");
        out.put("  _atom_site_label\n");
        out.put("  _atom_site_fract_x\n");
        out.put("  _atom_site_fract_y\n");
        out.put("  _atom_site_fract_z\n");
        out.put("  _atom_site_U_iso_or_equiv\n");
        out.put("  _atom_site_occupancy\n");
        out.put("  _atom_site_type_symbol\n");
        // The coordinate format of the settings: width decimals + 4, the decimals held to what
        // tells the sites apart and what a double carries.
        const int dec = exportcoorddecimals(listdecimals(), atoms, natoms);
        char coord[32];
        snprintf(coord, sizeof coord, " %%%d.%df", dec + 4, dec);
        for (int i = 0; i < natoms; ++i) {
            const _atrec& at = atoms[i];
            // An atom without a temperature factor has none to write: "?", which reads back
            // as none, where a 0 would read back as a factor of 0.
            const bool notf = gettfacs(-1, i) == -1;
            gettfacs(10, i);
            const double uiso = bc.tfout[0];
            // A U beyond the range of numbers is written as unknown (below); a finite one
            // past the readers' limit is refused.
            if (!notf && std::isfinite(uiso) && !exportfactorsfit(&uiso, 1, at, "CIF")) return false;
            for (int k : exportoccupants(at)) {
                const _subat& s = at.sub[k];
                char lab[8];
                snprintf(lab, sizeof lab, "%.6s", exportlabel(s.label));
                out.print("    %-6s", token(lab).c_str());
                for (int j = 0; j < 3; ++j) out.print(coord, at.xyz[j]);
                // A U beyond the range of numbers (from a factor near the top of it) is unknown.
                // U and the occupancy with the decimals they need (three where they do, as
                // 0.010 and 1.000), up to the coordinates': three made a U of 0.00063 0.001.
                if (std::isfinite(uiso) && !notf) out.print(" %6.*f", exportvaluedecimals(uiso, 3, dec), uiso);
                else out.put("      ?");
                out.print(" %6.*f %s\n", exportvaluedecimals(s.sof, 3, dec), s.sof,
                          token(occupantelement(s)).c_str());
            }
        }
    }
    return true;
}

// The loop of the anisotropic tensors; false (with the message) when a tensor is past what a
// reader takes.
bool anisoloop(ExportFile& out, const _atrec* atoms, int natoms)
{
    // A loop needs at least one row: atoms without temperature factors have no tensor.
    // Unless all are converted to anisotropic, an atom with isotropic factors stays in the
    // U_iso column and has no row here.
    auto anisorow = [&](int i) { return (bc.expconv == 3 || exportmarker(atoms[i]) == 2) && gettfacs(8, i) >= 0; };
    bool anyaniso = false;
    if (exportanisowanted())
        for (int i = 0; i < natoms && !anyaniso; ++i) anyaniso = exportentries(atoms[i]) > 0 && anisorow(i);
    if (anyaniso) {
        out.put("loop_\n");
        out.put("  _atom_site_aniso_label\n");
        out.put("  _atom_site_aniso_U_11\n");
        out.put("  _atom_site_aniso_U_22\n");
        out.put("  _atom_site_aniso_U_33\n");
        out.put("  _atom_site_aniso_U_12\n");
        out.put("  _atom_site_aniso_U_13\n");
        out.put("  _atom_site_aniso_U_23\n");
        for (int i = 0; i < natoms; ++i) {
            const _atrec& at = atoms[i];
            // An atom without temperature factors has no tensor to list.
            if (!anisorow(i)) continue;
            if (!exportfactorsfit(bc.tfout + 1, 6, at, "CIF")) return false;
            for (int k : exportoccupants(at)) {
                char lab[8];
                snprintf(lab, sizeof lab, "%.6s", exportlabel(at.sub[k].label));
                out.print("     %-6s %f %f %f %f %f %f\n", token(lab).c_str(), bc.tfout[1], bc.tfout[2],
                          bc.tfout[3], bc.tfout[4], bc.tfout[5], bc.tfout[6]);
            }
        }
        out.put("\n");
    }
    return true;
}

}  // namespace

void wcif()
{
    if (!exportfit()) return;
    ExportFile out;
    if (!out.open(EXP_CIF)) return;

    _symm& rec = exportrec();
    const _atrec* atoms = exportatoms();
    const int natoms = exportatomcount();
    recip();

    out.print("data_%s\n", blockname(bc.title).c_str());
    out.print("_symmetry_cell_setting     %s\n", settingword(rec));
    const std::vector<std::string> rows =
        rec.symopt == SYMOPT_CUSTOM ? ownlinessymmetry(out, rec) : symbolsymmetry(out, rec);
    if (!operatorloop(out, rows)) return;
    celllines(out, rec);
    if (!siteloop(out, atoms, natoms)) return;
    out.put("\n");
    if (!anisoloop(out, atoms, natoms)) return;
    out.put("\n");
    out.finish();
}
