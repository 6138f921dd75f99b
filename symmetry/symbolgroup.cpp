// The group a symbol names, every operation of it (see symbolgroup.h).
#include "symmetry/symbolgroup.h"

#include "symmetry/opset.h"
#include "symmetry/seitz.h"     // FreeSgGroupLists
#include "symmetry/sgaside.h"   // SgErrorSetAside
#include "symmetry/sglookup.h"  // BuildSgGroup
#include "symmetry/sgnametab.h"
#include "symmetry/sgtype.h"    // SpaceGroupTypeOfGroup

#include <cstring>

namespace {

// Builds a group with build(g) on the side and reads what was built: every operation into ops
// (when given), the type into type (when given). The engine's lists are freed on every path.
template <class Build>
bool askengine(Build build, OpSet* ops, int* type)
{
    const SgErrorSetAside aside;
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    const bool built = build(g);
    if (built && ops) {
        const int code = g.Lattice ? OpSet::latticecode(g.Lattice->Letter) : 0;
        *ops = OpSet::ofgroup(g).expanded(code > 0 ? code : 1, g.CentreFlag == -1);
    }
    if (built && type) *type = g.TabRow ? g.TabRow->Number : SpaceGroupTypeOfGroup(g);
    FreeSgGroupLists(&g);
    return built;
}

}  // namespace

bool symbolgroup(const std::string& text, int mode, int volone, OpSet& ops, int* type)
{
    ops.clear();
    if (type) *type = 0;
    if (text.empty() || text.size() >= 64) return false;
    const bool built =
        askengine([&](T_SgGroup& g) { return BuildSgGroup(&g, text.c_str(), mode, volone, true) == 0; }, &ops, type);
    return built && !ops.empty();
}

int opsgrouptype(const OpSet& ops)
{
    int type = 0;
    askengine([&](T_SgGroup& g) { return ops.buildgroup(g, 1, false, true); }, nullptr, &type);
    return type;
}
