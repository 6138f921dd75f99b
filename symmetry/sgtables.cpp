// Constant tables of the space-group engine: lattice centrings, the rotation matrices of Hall
// symbols, translation letters, setting-extension codes; and the engine's error slot.
#include "symmetry/sgtypes.h"

namespace {
// The vectors of a centring are closed under addition modulo 12: in R, twice (8, 4, 4) is (16, 8,
// 8), which reduces to (4, 8, 8). Zero stays first because SpaceGroupTypeOfGroup skips index 0.
const int VecP[1][3] = {{0, 0, 0}};
const int VecA[2][3] = {{0, 0, 0}, {0, 6, 6}};
const int VecB[2][3] = {{0, 0, 0}, {6, 0, 6}};
const int VecC[2][3] = {{0, 0, 0}, {6, 6, 0}};
const int VecI[2][3] = {{0, 0, 0}, {6, 6, 6}};
const int VecR[3][3] = {{0, 0, 0}, {8, 4, 4}, {4, 8, 8}};
// S and T are R with the axes permuted cyclically; centringLetter reports T's vectors as 'r', the
// reverse setting.
const int VecS[3][3] = {{0, 0, 0}, {4, 4, 8}, {8, 8, 4}};
const int VecT[3][3] = {{0, 0, 0}, {4, 8, 4}, {8, 4, 8}};
const int VecF[4][3] = {{0, 0, 0}, {0, 6, 6}, {6, 0, 6}, {6, 6, 0}};
}  // namespace

const T_LatticeInfo LI_P = {'P', 1, VecP};
const T_LatticeInfo LI_A = {'A', 2, VecA};
const T_LatticeInfo LI_B = {'B', 2, VecB};
const T_LatticeInfo LI_C = {'C', 2, VecC};
const T_LatticeInfo LI_I = {'I', 2, VecI};
const T_LatticeInfo LI_R = {'R', 3, VecR};
const T_LatticeInfo LI_S = {'S', 3, VecS};
const T_LatticeInfo LI_T = {'T', 3, VecT};
const T_LatticeInfo LI_F = {'F', 4, VecF};

// Each matrix is proper (determinant 1) and leaves its AxisVec fixed: the '|' row takes (2, 1, 0)
// to itself.
const T_TabXtalRotMx TabXtalRotMx[] = {
    {1, {0, 0, 0}, '.', {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {2, {0, 0, 1}, '=', {-1, 0, 0, 0, -1, 0, 0, 0, 1}},
    {2, {1, 0, 0}, '=', {1, -1, 0, 0, -1, 0, 0, 0, -1}},
    {2, {0, 1, 0}, '=', {-1, 0, 0, -1, 1, 0, 0, 0, -1}},
    {2, {1, 1, 0}, '"', {0, 1, 0, 1, 0, 0, 0, 0, -1}},
    {2, {1, -1, 0}, '\'', {0, -1, 0, -1, 0, 0, 0, 0, -1}},
    {2, {2, 1, 0}, '|', {1, 0, 0, 1, -1, 0, 0, 0, -1}},
    {2, {1, 2, 0}, '\\', {-1, 1, 0, 0, 1, 0, 0, 0, -1}},
    {3, {0, 0, 1}, '=', {0, -1, 0, 1, -1, 0, 0, 0, 1}},
    {3, {1, 1, 1}, '*', {0, 0, 1, 1, 0, 0, 0, 1, 0}},
    {4, {0, 0, 1}, '=', {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    {6, {0, 0, 1}, '=', {1, -1, 0, 1, 0, 0, 0, 0, 1}},
    {0, {0, 0, 0}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

// Each i matrix is the inverse, here also the transpose, of its partner, so change them in pairs.
// This one takes (0, 0, 1) to (1, 0, 0).
const int RMx_3_111[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
const int RMx_3i111[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
const int RMx_4_001[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
const int RMx_4i001[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};

const T_HallTranslation HallTranslations[] = {
    {'n', {6, 6, 6}}, {'a', {6, 0, 0}}, {'b', {0, 6, 0}}, {'c', {0, 0, 6}},
    {'d', {3, 3, 3}}, {'u', {3, 0, 0}}, {'v', {0, 3, 0}}, {'w', {0, 0, 3}},
    {0, {0, 0, 0}},
};

const char* const Ext_BT_or_UA[] = {
    "abc", "ba-c", "cab", "-cba", "bca", "a-cb", "bac", "cba",
    "acb", "-b",   "b-",  "bb",   "bb",  "-c",   "c-",  "bc",
    "cb",  "-a",   "a-",  "ba",   "ab",  "b",    "c",   "a",
    nullptr,
};

// Runs parallel to Ext_BT_or_UA without its null: "cba" at index 7 gives 3, "-cba". Both "bb"
// entries give 9, so either match serves.
const int Ext_BT_or_UA_Stored[] = {
    0, 1, 2, 3, 4, 5, 1, 3,
    5, 9, 9, 9, 9, 13, 13, 13,
    13, 17, 17, 17, 17, 21, 22, 23,
};

const char* SgError = nullptr;
char SgErrorBuffer[SgErrorBufferSize];

void SetSgError(const char* msg)
{
    // Only the pointer is kept, so the text must outlive the pending error; setting SgError to
    // null rearms the slot.
    if (SgError == nullptr) SgError = msg;
}

// Static storage starts zero-filled, as the engine requires.
T_SgGroup MySgGroup;
