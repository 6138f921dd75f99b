// vxprobe sg: builds a space group from a symbol and prints its Hall symbol, table row and
// operations; "sg --all" dumps every table setting for the oracle check.
#include "probe.h"

#include "symmetry/seitz.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgtypes.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

int gcd(int a, int b)
{
    while (b) {
        int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// One operation as "X,Y,Z"-style text: translation first, then the coordinate terms.
std::string opText(const T_RTMx& smx)
{
    std::string out;
    for (int row = 0; row < 3; ++row) {
        std::string part;
        int t = smx.Tr[row];
        if (t != 0) {
            int g = gcd(t, 12);
            part += std::to_string(t / g);
            if (12 / g != 1) part += "/" + std::to_string(12 / g);
        }
        for (int col = 0; col < 3; ++col) {
            int c = smx.Rot[3 * row + col];
            if (c == 0) continue;
            if (c < 0) part += "-";
            else if (!part.empty()) part += "+";
            if (c != 1 && c != -1) part += std::to_string(abs(c)) + "*";
            part += "XYZ"[col];
        }
        if (row > 0) out += ",";
        out += part.empty() ? "0" : part;
    }
    return out;
}

// Writes the list's operations as their twelve numbers, blank-separated, one operation after
// another with ';' between, in one block.
void printOpNumbers(const T_SgGroup& g)
{
    std::string out;
    char num[16];
    for (int i = 0; i < g.ListCount; ++i) {
        if (i) out += ';';
        const T_RTMx& smx = g.ListSeitzMx[i];
        for (int k = 0; k < 12; ++k) {
            const int v = k < 9 ? smx.Rot[k] : smx.Tr[k - 9];
            const char* end = std::to_chars(num, num + sizeof num, v).ptr;
            out.append(num, static_cast<size_t>(end - num));
            if (k < 11) out += ' ';
        }
    }
    fwrite(out.data(), 1, out.size(), stdout);
}

int rowIndex(const T_TabSgNameRow* row) { return row ? static_cast<int>(row - TabSgName) : -1; }

std::string numberText(const T_TabSgNameRow& row)
{
    std::string t = std::to_string(row.Number);
    if (row.Extension && row.Extension[0]) t += std::string(":") + row.Extension;
    return t;
}

// One tab-separated line per table row: the built symbol and row, the look-ups of the row's
// number text under both volumes, and the reduced and full operation lists.
int dumpAll()
{
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row) {
        T_SgGroup g;
        memset(&g, 0, sizeof g);
        SgError = nullptr;
        int rc = BuildSgGroup(&g, row->HallSymbol, 1, 0, true);
        printf("row=%d\thall=%s\ttab=%d\terror=%s\tlattice=%c\tcentre=%d\tinvoff=%d\tsystem=%d", rowIndex(row),
               rc == 0 ? g.HallSymbol : "", rc == 0 ? rowIndex(g.TabRow) : -1, SgError ? SgError : "",
               g.Lattice ? g.Lattice->Letter : '?', g.CentreFlag, g.InvOffOrigin, g.CrystalSystem);
        printf("\treduced=");
        if (rc == 0) printOpNumbers(g);
        FreeSgGroupLists(&g);

        std::string text = numberText(*row);
        for (int vol = 0; vol < 2; ++vol) {
            SgError = nullptr;
            memset(&g, 0, sizeof g);
            rc = BuildSgGroup(&g, text.c_str(), 2, vol, true);
            printf("\tlook%c=%d", vol ? 'I' : 'A', rc == 0 ? rowIndex(g.TabRow) : -1);
            if (rc != 0) printf("\tlookerror%c=%s", vol ? 'I' : 'A', SgError ? SgError : "");
            FreeSgGroupLists(&g);
        }

        SgError = nullptr;
        memset(&g, 0, sizeof g);
        rc = BuildSgGroup(&g, row->HallSymbol, 1, 0, false);
        printf("\tfull=");
        if (rc == 0) printOpNumbers(g);
        printf("\n");
        FreeSgGroupLists(&g);
    }
    SgError = nullptr;
    return 0;
}

// One line per symbol of the file (one a line, read as mode gives): the full operation list
// ("ops=" and its numbers) or the engine's error ("error=").
int eachSymbol(const std::string& path, int mode)
{
    std::ifstream in(path);
    if (!in) return probeUsage("sg");
    std::string text;
    while (std::getline(in, text)) {
        T_SgGroup g;
        memset(&g, 0, sizeof g);
        SgError = nullptr;
        if (BuildSgGroup(&g, text.c_str(), mode, 0, false) == 0) {
            printf("ops=");
            printOpNumbers(g);
            printf("\n");
        } else {
            printf("error=%s\n", SgError ? SgError : "");
        }
        FreeSgGroupLists(&g);
    }
    SgError = nullptr;
    return 0;
}

int cmdSg(const ProbeArgs& args, ScriptedUi&)
{
    if (args.has("all")) return dumpAll();
    if (args.has("each")) return eachSymbol(args.get("each", ""), args.geti("mode", 1));
    if (args.pos.size() != 1) return probeUsage("sg");
    int mode = args.geti("mode", 0);
    std::string vol = args.get("volume", "A");
    std::string complete = args.get("complete", "yes");
    if (mode < 0 || mode > 2 || (vol != "A" && vol != "I") || (complete != "yes" && complete != "no"))
        return probeUsage("sg");

    T_SgGroup g;
    memset(&g, 0, sizeof g);
    SgError = nullptr;
    int rc = BuildSgGroup(&g, args.pos[0].c_str(), mode, vol == "I", complete == "yes");
    if (rc != 0) {
        printf("error=%s\n", SgError ? SgError : "");
    } else {
        printf("hall=%s\n", g.HallSymbol);
        printf("number=%d\n", g.TabRow ? g.TabRow->Number : 0);
        printf("extension=%s\n", g.TabRow && g.TabRow->Extension ? g.TabRow->Extension : "");
        printf("centre=%d\n", g.CentreFlag);
        printf("invoff=%d\n", g.InvOffOrigin);
        for (int i = 0; i < g.ListCount; ++i) printf("op=%s\n", opText(g.ListSeitzMx[i]).c_str());
    }
    FreeSgGroupLists(&g);
    SgError = nullptr;
    return 0;
}

}  // namespace

VXPROBE_COMMAND("sg", "SYMBOL [--mode 0|1|2] [--volume A|I] [--complete yes|no] | --all | --each FILE [--mode N]", cmdSg);
