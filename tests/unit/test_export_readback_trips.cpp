// Every writer's file read back: the cell contents through each writer, awkward records read
// back or refused, counts and long numbers in their columns, a structure typed in through the
// dialogs, settings no symbol names, and a Cartesian record's atoms as they stand.
#include "test_export_readback_fixture.h"

namespace {

// Real structures through every writer and back through the program's own reader: the unit
// cell holds the same positions with the same elements and occupancies, and each site keeps its
// displacement values where the format carries them. The structures are those on which the
// writers went wrong: operator lines that hold the centring (all 192 of F m -3 m, the 8 of
// C 2/c), charged type symbols, rhombohedral axes, anisotropic U, and cell edges over 100 A.
struct TripStructure {
    const char* file;   // under tests/data
    const char* note;
    int fmt = 3;        // import format
    int symsrc = 0;     // symmetry source of the import: 0 the operator lines, 1 the symbols
};

const TripStructure tripstructures[] = {
    {"export/trips/nacl_allops.cif", "F m -3 m with all 192 operations listed"},
    {"export/trips/zabuyelite_ops.cif", "C 2/c with the centring in its 8 lines, a half-occupied site"},
    {"export/trips/b2o3_charged.cif", "P 31 2 1 with the type symbols B3+ and O2-"},
    {"export/trips/v2o3_rhomb.cif", "R -3 c on rhombohedral axes"},
    {"import/rutile_aniso.cif", "P 42/m n m with anisotropic U"},
    {"export/trips/protein_large.cif", "P 21 21 21, cell edges of 155 and 210 A"},
    {"export/trips/p3_rotfirst.cif", "P 3 with the threefold rotation listed before the identity"},
    {"export/trips/p21n_hall.cif", "P 1 21/n 1 by its lines, the inversion listed first"},
    {"export/trips/p21n_hall.cif", "P 1 21/n 1 by its Hall symbol -P 2yn", 3, 1},
    {"export/trips/quartz_rotfirst.struct", "WIEN2K P 31 2 1, the threefold screw listed first", 21},
};

// What a layout carries besides the positions, elements and occupancies (the writer table
// says whether it carries occupancies): the displacement values (0 none, 1 isotropic only,
// 2 both forms), with the tolerance of their printed digits in U.
struct TripWriter {
    const ReadbackWriter* w;
    int tf;
    double utol;
};

// The trip tests keep the CIF and SHELX files they write in the folder VELDRIX_TRIP_KEEP names
// (none when it is unset), for the shell test that reads them with gemmi and shelxfile: each
// file beside a line of manifest.json with the writer, the structure's source (a file under the
// source directory, or the note of a record built here), the cell and every position of the
// filled unit cell with its occupant's element and occupancy.
std::string jsontext(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

void keepfile(const ReadbackWriter& w, const std::string& text, const CellContents& want, const std::string& source,
              const std::string& note)
{
    const char* dir = getenv("VELDRIX_TRIP_KEEP");
    if (!dir || !*dir || (w.fmt != 2 && w.fmt != 3)) return;
    static int serial = 0;
    char name[32];
    snprintf(name, sizeof name, "%03d.%s", ++serial, w.fmt == 2 ? "ins" : "cif");
    ASSERT_TRUE(writeWholeFile(std::string(dir) + "/" + name, text));
    std::ostringstream o;
    o.precision(10);
    o << "{\"file\": " << jsontext(name) << ", \"writer\": " << jsontext(w.name) << ", \"source\": " << jsontext(source)
      << ", \"note\": " << jsontext(note) << ", \"nearspecial\": " << (want.nearspecial ? "true" : "false")
      << ", \"cell\": [";
    for (int k = 0; k < 6; ++k) o << (k ? ", " : "") << (k < 3 ? want.edges[k] : want.edges[k] * 180.0 / M_PI);
    o << "], \"positions\": [";
    for (size_t i = 0; i < want.positions.size(); ++i) {
        const CellPosition& p = want.positions[i];
        std::istringstream el(p.occupants);
        std::string e;
        el >> e;
        o << (i ? ", " : "") << "[" << p.xyz[0] << ", " << p.xyz[1] << ", " << p.xyz[2] << ", " << jsontext(e) << ", "
          << (p.sofs.empty() ? 1.0 : p.sofs[0]) << "]";
    }
    o << "]}\n";
    FILE* f = fopen((std::string(dir) + "/manifest.json").c_str(), "a");
    ASSERT_NE(f, nullptr);
    fputs(o.str().c_str(), f);
    fclose(f);
}

// Whether the trip tests keep their files.
bool keeping() { return getenv("VELDRIX_TRIP_KEEP") && *getenv("VELDRIX_TRIP_KEEP"); }

class ExportTrip : public ExportReadback {
protected:
    // An empty model with the settings of a fresh start, before a record is built.
    void fresh()
    {
        deleteinp();
        initapp();
        bc.irec = 0;
        copystr(bc.title, "Awkward record");
    }
};

TEST_F(ExportTrip, EveryWriterKeepsTheCellContents)
{
    const TripWriter writers[] = {
        {readbackwriter("SHELX"), 2, 2e-6},
        {readbackwriter("CIF"), 2, 6e-4},   // U_iso with three decimals
        {readbackwriter("DBWS"), 2, 2e-5},
        {readbackwriter("LHPM"), 2, 2e-5},
        {readbackwriter("RETRIEVE"), 2, 1e-4},
        {readbackwriter("Original"), 2, 1e-5},
        {readbackwriter("RIETAN"), 2, 1e-6},
        {readbackwriter("FULLPROF"), 2, 2e-5},
        {readbackwriter("GSAS"), 2, 2e-6},
        {readbackwriter("ORTEP"), 0, 0},   // writes every atom anisotropic: its test above
        {readbackwriter("CANSND"), 0, 0},
        {readbackwriter("Free-Form"), 2, 2e-6},
        {readbackwriter("Zorvik"), 0, 0},
    };
    for (const TripStructure& st : tripstructures) {
        const std::string src = std::string(VELDRIX_SOURCE_DIR) + "/tests/data/" + st.file;
        for (const TripWriter& tw : writers) {
            ASSERT_NE(tw.w, nullptr);
            SCOPED_TRACE(std::string(tw.w->name) + " of " + st.file + " (" + st.note + ")");
            sui.clear();
            ASSERT_TRUE(importfile(src, st.fmt, 0, st.symsrc)) << "the source does not import";
            bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
            const CellContents want = cellcontents(tw.w->occupancy);
            const CellContents kept = keeping() ? cellcontents(true, CellOccupants::occupants) : CellContents{};
            if (!roundtrip(tw.w->writer, tw.w->fmt, tw.w->edit)) {
                ADD_FAILURE() << "not read back: " << (sui.texts().empty() ? "(no message)" : sui.texts().back());
                continue;
            }
            if (keeping()) keepfile(*tw.w, readWholeFile(dir + "/readback.txt"), kept, st.file, st.note);
            const CellContents got = cellcontents(tw.w->occupancy);
            const CellDifference d = comparecells(want, got);
            if (!d.what.empty()) ADD_FAILURE() << d.detail;
            if (tw.tf == 0) continue;
            if (got.u.size() != want.u.size()) {
                ADD_FAILURE() << got.u.size() << " sites read back for " << want.u.size();
                continue;
            }
            for (size_t i = 0; i < want.u.size(); ++i) {
                // A site without displacement values is written with a placeholder (U 0, B 1).
                if (want.u[i].empty() || (tw.tf == 1 && want.u[i].size() == 6)) continue;
                if (got.u[i].size() != want.u[i].size()) {
                    ADD_FAILURE() << "site " << i << ": " << got.u[i].size() << " displacement values read back for "
                                  << want.u[i].size();
                    continue;
                }
                for (size_t k = 0; k < want.u[i].size(); ++k)
                    EXPECT_NEAR(got.u[i][k], want.u[i][k], tw.utol) << "site " << i << " value " << k;
            }
        }
    }
}

TEST_F(ExportTrip, FCellOfRhombohedralShapeKeepsItsCentring)
{
    // R -3 m on an F-centred cell with a = b = c and all angles 105 degrees: the shape of
    // rhombohedral axes, the symmetry of none. Every writer's file reads back with the 8
    // positions of the cell (SHELX and Free-Form once wrote the centring and read it back as a
    // primitive cell of 2), or the writer says that its layout names the group by a symbol
    // alone, which no table has for this cell.
    const std::string src = std::string(VELDRIX_SOURCE_DIR) + "/tests/data/import/settings/r-3m_fcell.cif";
    int written = 0;
    for (int wi = 0; wi < nreadbackwriters; ++wi) {
        const ReadbackWriter& w = readbackwriters[wi];
        SCOPED_TRACE(w.name);
        sui.clear();
        ASSERT_TRUE(importfile(src, 3));
        bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
        const CellContents want = cellcontents(w.occupancy);
        ASSERT_EQ(want.positions.size(), 8u);
        if (!roundtrip(w.writer, w.fmt, w.edit)) {
            const std::string said = sui.texts().empty() ? "" : sui.texts().back();
            EXPECT_NE(said.find("can hold only a symbol"), std::string::npos) << said;
            const std::string name = w.name;
            EXPECT_TRUE(name != "SHELX" && name != "Free-Form" && name != "CIF") << "not written: " << said;
            continue;
        }
        ++written;
        const CellDifference d = comparecells(want, cellcontents(w.occupancy));
        EXPECT_TRUE(d.what.empty()) << d.detail;
    }
    EXPECT_GE(written, 3);
}

// Records on which a writer once wrote a file that read back as another crystal. What each
// writer does with each record is pinned: it writes a file that our reader takes back to the
// same unit-cell contents (compared as the fuzz driver's export stage compares them), or it
// refuses with a message and writes nothing, or it asks whether to write what its layout cannot
// hold (No writes nothing; Yes writes a file that reads back). A writer not named in a record's
// pins must write: a refusal there fails, as a file where a refusal is pinned does.
enum class Expect { writes, refuses, asks };

struct Pin {
    const char* writer;    // the name in the readback table
    Expect expect;
    const char* message;   // the start of the message (refuses) or of the question (asks)
};

struct AwkwardRecord {
    const char* note;
    void (*build)();
    std::vector<Pin> pins;
};

// The fixture's builders, for the builders of the tables below.
struct Build : StructureTest {
    using StructureTest::addsite;
    using StructureTest::setcell;
    using StructureTest::setgroup;
};

void vacancysite()
{
    // Mn 0.75 and a vacancy (no element, label Va) on one site: the label once read back as V.
    _atrec& a = Build::addsite("Mn1", 25, 0.1, 0.2, 0.3, "Mn");
    a.sub[0].sof = 0.75;
    copystr(a.sub[1].label, "Va");
    a.sub[1].sof = 0.25;
    a.nsub = 2;
}

void customlines(int latcode, std::initializer_list<const char*> lines, const char* symbol)
{
    _symm& r = symm[0];
    r.symopt = SYMOPT_CUSTOM;
    r.nsym = 0;
    for (const char* l : lines) copystr(r.symline[r.nsym++], l);
    r.latcode = latcode;
    copystr(r.latlet, std::string(1, "?PABCFIRST"[latcode >= 1 && latcode <= 9 ? latcode : 1]).c_str());
    r.acentric = 1;
    r.matok = 0;
    copystr(r.hmsym, symbol);
}

// Site i of a grid of 22 x 22 x 22 places about 2.3 A apart in a cell of 50 A, so that no two
// are taken for one.
void gridsite(int i) { Build::addsite("C1", 6, (i % 22) / 22.0, (i / 22 % 22) / 22.0, (i / 484) / 22.0, "C"); }

// Lines of a group in a setting no symbol names: the layouts that hold only a symbol name the
// group and ask whether to write the structure in P 1 with every position of its cell.
const char* const NOTABLEGROUP = "The operator lines of this structure form space group";

const AwkwardRecord awkward[] = {
    {"a vacancy beside an atom on one site",
     [] {
         Build::setcell(0, 5.1, 6.2, 7.3, 90, 90, 90);
         ASSERT_TRUE(Build::setgroup(0, "P 1"));
         vacancysite();
     },
     {}},
    {"operator lines of a centred lattice (F, from the file's symbol) without their centring",
     [] {
         Build::setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
         customlines(LAT_F, {"x,y,z", "-x,-y,-z"}, "F m -3 m");
         Build::addsite("Na1", 11, 0.1, 0.2, 0.3, "Na");
     },
     // F -1 is no setting of the tables.
     {{"GSAS", Expect::asks, NOTABLEGROUP},
      {"CANSND", Expect::asks, NOTABLEGROUP},
      {"Original", Expect::asks, NOTABLEGROUP},
      {"Zorvik", Expect::asks, NOTABLEGROUP},
      {"DBWS", Expect::asks, NOTABLEGROUP},
      {"LHPM", Expect::asks, NOTABLEGROUP}}},
    {"lines of a group no table setting has (a 2-fold along a + b), no symbol",
     [] {
         Build::setcell(0, 5, 5, 6, 95, 85, 70);
         customlines(LAT_P, {"x,y,z", "y,x,-z"}, "");
         Build::addsite("Na1", 11, 0.1, 0.3, 0.2, "Na");
     },
     {{"GSAS", Expect::asks, NOTABLEGROUP},
      {"CANSND", Expect::asks, NOTABLEGROUP},
      {"Original", Expect::asks, NOTABLEGROUP},
      {"Zorvik", Expect::asks, NOTABLEGROUP},
      {"DBWS", Expect::asks, NOTABLEGROUP},
      {"LHPM", Expect::asks, NOTABLEGROUP}}},
    {"lines under a placeholder symbol (C 1 2/c 1 named SHELX)",
     [] {
         Build::setcell(0, 9, 8, 7, 90, 110, 90);
         customlines(LAT_C, {"X,Y,Z;", "-X,Y,1/2-Z;"}, "SHELX");
         symm[0].acentric = 0;
         Build::addsite("Ca1", 20, 0.1, 0.3, 0.2, "Ca");
     },
     {}},
    {"R -3 c on hexagonal axes under its bare symbol",
     [] {
         Build::setcell(0, 4.759, 4.759, 12.991, 90, 90, 120);
         ASSERT_TRUE(Build::setgroup(0, "R -3 c"));
         Build::addsite("Al1", 13, 0, 0, 0.3522, "Al");
     },
     {}},
    {"an atom without a type number, its occupant an element",
     [] {
         Build::setcell(0, 5, 6, 7, 90, 90, 90);
         ASSERT_TRUE(Build::setgroup(0, "P 1"));
         Build::addsite("Q1", 0, 0.1, 0.2, 0.3, "Mn");
     },
     {}},
    // The layouts of one entry an atom (Free-Form, CANSND, ORTEP, Zorvik) write the site under
    // its type alone.
    {"a site of two elements (Fe 0.7, Co 0.3) beside one of one",
     [] {
         Build::setcell(0, 5.1, 6.2, 7.3, 90, 101.5, 90);
         ASSERT_TRUE(Build::setgroup(0, "P 1 21/c 1"));
         _atrec& a = Build::addsite("Fe1", 26, 0.1, 0.2, 0.3, "Fe");
         a.sub[0].sof = 0.7;
         copystr(a.sub[1].label, "Co1");
         copystr(a.sub[1].elem, "Co");
         a.sub[1].sof = 0.3;
         a.nsub = 2;
         Build::addsite("O1", 8, 0.3, 0.25, 0.1, "O");
     },
     {}},
    // Labels of a CIF value with blanks inside: written so that their words are one.
    {"labels with a blank and a tab inside, three atoms on one place",
     [] {
         Build::setcell(0, 5, 6, 7, 90, 90, 90);
         ASSERT_TRUE(Build::setgroup(0, "P 1"));
         Build::addsite("A 1", 26, 0.1, 0.2, 0.3, "Fe");
         Build::addsite("B 1", 8, 0.1, 0.2, 0.3, "O");
         Build::addsite("C\t1", 39, 0.1, 0.2, 0.3, "Y");
         Build::addsite("D 1", 8, 0.3, 0.2, 0.1, "O");
     },
     {}},
    {"a blank title",
     [] {
         Build::setcell(0, 5, 6, 7, 90, 90, 90);
         ASSERT_TRUE(Build::setgroup(0, "P 1"));
         bc.title[0] = '\0';
         Build::addsite("Mn1", 25, 0.1, 0.2, 0.3, "Mn");
     },
     {}},
};

// The pin of writer for a record: writes when none is given.
Pin pinof(const AwkwardRecord& rec, const char* writer)
{
    for (const Pin& p : rec.pins)
        if (strcmp(p.writer, writer) == 0) return p;
    return {writer, Expect::writes, ""};
}

bool startswith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

TEST_F(ExportTrip, AwkwardRecordsReadBackOrAreRefused)
{
    for (const AwkwardRecord& rec : awkward) {
        for (const Pin& p : rec.pins) ASSERT_NE(readbackwriter(p.writer), nullptr) << p.writer;
        for (int wi = 0; wi < nreadbackwriters; ++wi) {
            const ReadbackWriter& w = readbackwriters[wi];
            SCOPED_TRACE(std::string(w.name) + ", " + rec.note);
            const Pin pin = pinof(rec, w.name);
            fresh();
            rec.build();
            sui.clear();
            const CellOccupants names = readbacknames(w);
            const CellContents want = cellcontents(w.occupancy, names);
            const CellContents kept = keeping() ? cellcontents(true, CellOccupants::occupants) : CellContents{};
            if (pin.expect == Expect::asks) sui.answers.push_back(UI_NO);
            const std::string text = run(w.writer, "awkward.txt");
            if (text != "(none)" && pin.expect == Expect::writes) keepfile(w, text, kept, "", rec.note);
            const auto events = sui.events;
            auto shown = [&](const char* kind) {
                for (const auto& e : events)
                    if (e.kind == kind && startswith(e.text, pin.message)) return true;
                return false;
            };
            if (pin.expect == Expect::refuses) {
                EXPECT_EQ(text, "(none)") << "a refusal is pinned, and a file was written";
                EXPECT_TRUE(shown("message")) << "no message beginning \"" << pin.message << "\"";
                continue;
            }
            if (pin.expect == Expect::asks) {
                EXPECT_TRUE(shown("ask")) << "no question beginning \"" << pin.message << "\"";
                EXPECT_EQ(text, "(none)") << "a file written after the answer No";
                // With Yes the file is written and reads back, holding what the question said.
                fresh();
                rec.build();
                sui.clear();
                sui.answers.push_back(UI_YES);
                const std::string yes = run(w.writer, "awkward.txt");
                ASSERT_NE(yes, "(none)") << "no file after the answer Yes";
                if (w.edit) {
                    ASSERT_TRUE(writeWholeFile(dir + "/awkward.txt", w.edit(yes)));
                }
                EXPECT_TRUE(importfile(dir + "/awkward.txt", w.fmt, 1)) << "the file written after Yes does not read back";
                continue;
            }
            if (text == "(none)") {
                ADD_FAILURE() << "a file is pinned, and the writer refused: "
                              << (sui.texts().empty() ? "(no message)" : sui.texts().back());
                continue;
            }
            const std::string path = dir + "/awkward.txt";
            if (w.edit) {
                ASSERT_TRUE(writeWholeFile(path, w.edit(text)));
            }
            sui.clear();
            ASSERT_TRUE(importfile(path, w.fmt, 1)) << "refused: " << (sui.texts().empty() ? "" : sui.texts().back());
            const CellDifference d = comparecells(want, cellcontents(w.occupancy, names), printedtolerance(w));
            EXPECT_EQ(d.what, "") << d.detail << "\n" << text;
        }
    }
}

// What a layout cannot hold is refused with a message before anything is written: a value
// beyond the bounds every import keeps (a temperature factor of 1e308), more atoms than the
// GSAS records number.
TEST_F(ExportTrip, WritersRefuseWhatTheirFilesCannotHold)
{
    struct Case {
        const char* note;
        void (*build)();
        std::vector<std::string> refusing;   // the writers that refuse ("NAME" or "NAME:start of its
                                             // own message"); "all" for every one
        const char* message;                 // the start of the message shown
    };
    const Case cases[] = {
        {"a temperature factor of 1e308",
         [] {
             Build::setcell(0, 5, 6, 7, 90, 90, 90);
             ASSERT_TRUE(Build::setgroup(0, "P 1"));
             _atrec& a = Build::addsite("Fe1", 26, 0.1, 0.2, 0.3, "Fe");
             a.itf = 8;
             a.taniso[0] = 1e308;
         },
         {"all"}, "Export stopped: atom Fe1: temperature factor 11 = 1e+308 is outside any crystal"},
        // A U the import keeps (below its limit of 1e4) whose B is far past that limit.
        {"a U whose B is past the readers' limit",
         [] {
             Build::setcell(0, 5, 6, 7, 90, 90, 90);
             ASSERT_TRUE(Build::setgroup(0, "P 1"));
             _atrec& a = Build::addsite("Cu1", 29, 0.1, 0.2, 0.3, "Cu");
             a.itf = 10;
             a.tiso = 9000;
         },
         {"RIETAN", "FULLPROF", "DBWS", "LHPM", "SHELX:Atom Cu1: the U value 9000 cannot be given in the SHELX file"},
         "Atom Cu1: the temperature factor 710612"},
        {"1000 atoms",
         [] {
             Build::setcell(0, 50, 60, 70, 90, 90, 90);
             ASSERT_TRUE(Build::setgroup(0, "P 1"));
             for (int i = 0; i < 1000; ++i) Build::addsite("C1", 6, 0.001 * i, 0.2, 0.3, "C");
         },
         // The ICSD Original atom rows hold an element's number in three columns.
         {"GSAS", "Original:Atom C1: its number is wider than the three columns of the atom rows"},
         "The GSAS file numbers at most 999 atoms, and this structure has 1000"},
        // DBWS and LHPM give the atom count in four columns; once 10000 was written in five, and
        // their reader failed on the file (9999 read back: DbwsAndLhpmCountsInFourColumns).
        {"10000 atoms",
         [] {
             Build::setcell(0, 50, 50, 50, 90, 90, 90);
             ASSERT_TRUE(Build::setgroup(0, "P 1"));
             for (int i = 0; i < 10000; ++i) gridsite(i);
         },
         {"GSAS", "Original:Atom C1: its number is wider than the three columns of the atom rows",
          "DBWS:The DBWS file gives the atom count in four columns, at most 9999 atoms, and this structure has 10000",
          "LHPM:The LHPM file gives the atom count in four columns, at most 9999 atoms, and this structure has 10000"},
         "The GSAS file numbers at most 999 atoms, and this structure has 10000"},
        // Lines of a group without a table setting are no refusal: the symbol-only layouts ask
        // whether to write the structure in P 1 (the pins of AwkwardRecordsReadBackOrAreRefused).
        {"operator lines without the identity",
         [] {
             Build::setcell(0, 5, 6, 7, 90, 90, 90);
             customlines(LAT_P, {"-x,-y,z", "x,y,z+1/2"}, "");
             Build::addsite("Na1", 11, 0.1, 0.3, 0.2, "Na");
         },
         // The second is a translation of half c, no translation of the lattice, so they form no
         // space group: each reader would complete them its own way.
         {"all"}, "The structure's operator line 2 \"x,y,z+1/2\" is no translation of the P lattice"},
        // Operator text a CIF reader took for atom rows: its rows would split at the blanks.
        {"a type symbol with blanks inside",
         [] {
             Build::setcell(0, 5, 6, 7, 90, 90, 90);
             ASSERT_TRUE(Build::setgroup(0, "P 1"));
             Build::addsite("x1", 0, 0.1, 0.2, 0.3, "-x, -y,");
             Build::addsite("O1", 8, 0.3, 0.2, 0.1, "O");
         },
         {"SHELX", "RETRIEVE", "Original", "GSAS", "FULLPROF"},
         "Atom x1: the type symbol \"-x, -y,\" holds a blank"},
    };
    for (const Case& c : cases) {
        for (int wi = 0; wi < nreadbackwriters; ++wi) {
            const ReadbackWriter& w = readbackwriters[wi];
            SCOPED_TRACE(std::string(w.name) + ", " + c.note);
            fresh();
            c.build();
            sui.clear();
            bool refuses = c.refusing[0] == std::string("all");
            std::string message = c.message;
            for (const std::string& r : c.refusing) {
                const size_t colon = r.find(':');
                if (r.compare(0, colon, w.name) != 0 || (colon == std::string::npos ? r.size() : colon) != strlen(w.name))
                    continue;
                refuses = true;
                if (colon != std::string::npos) message = r.substr(colon + 1);
            }
            // The dialog is not asked for when the structure is refused first.
            const std::string text = run(w.writer, "refused.txt");
            if (!refuses) {
                EXPECT_NE(text, "(none)");
                continue;
            }
            EXPECT_EQ(text, "(none)");
            ASSERT_FALSE(sui.texts().empty());
            EXPECT_EQ(sui.texts().back().compare(0, message.size(), message), 0) << sui.texts().back();
        }
    }
}

TEST_F(ExportTrip, DbwsAndLhpmCountsInFourColumns)
{
    // 9999 atoms fill the four columns of the count and read back whole.
    for (const char* name : {"DBWS", "LHPM"}) {
        const ReadbackWriter* w = readbackwriter(name);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(name);
        fresh();
        Build::setcell(0, 50, 50, 50, 90, 90, 90);
        ASSERT_TRUE(Build::setgroup(0, "P 1"));
        for (int i = 0; i < 9999; ++i) gridsite(i);
        sui.clear();
        ASSERT_TRUE(roundtrip(w->writer, w->fmt)) << (sui.texts().empty() ? "(no message)" : sui.texts().back());
        EXPECT_EQ(bc.inatcnt, 9999);
    }
}

TEST_F(ExportTrip, RetrieveFactorRowsOfLongNumbersReadBack)
{
    // The RETRIEVE rows give an element and its number as two words: "Si" and 10 in the four
    // columns of the anisotropic rows ran together ("Si10") and the row was dropped, as the
    // isotropic rows were from Si 100 on ("Si100").
    fresh();
    Build::setcell(0, 20, 20, 20, 90, 90, 90);
    ASSERT_TRUE(Build::setgroup(0, "P 1"));
    for (int i = 0; i < 120; ++i) {
        _atrec& a = Build::addsite("Si1", 14, 0.005 * i, 0.2, 0.3, "Si");
        if (i < 12) {
            a.itf = 8;
            const double u[6] = {0.011, 0.012, 0.013, 0.001, 0.002, 0.003};
            for (int k = 0; k < 6; ++k) a.taniso[k] = u[k] + 0.0001 * i;
        } else {
            a.itf = 10;
            a.tiso = 0.01 + 0.0001 * i;
        }
    }
    bc.intfkind = 3;
    const Snapshot before = snap();
    sui.clear();
    ASSERT_TRUE(roundtrip(wretrieve, 6)) << (sui.texts().empty() ? "(no message)" : sui.texts().back());
    const Snapshot after = snap();
    ASSERT_EQ(after.sites.size(), before.sites.size());
    for (size_t i = 0; i < before.sites.size(); ++i) {
        const Site& x = before.sites[i];
        const Site& y = after.sites[i];
        ASSERT_EQ(tfisotropic(y.itf), tfisotropic(x.itf)) << "site " << i;
        if (tfisotropic(x.itf)) {
            EXPECT_NEAR(y.t[0], x.t[0], 1e-4) << "site " << i;
        } else {
            EXPECT_NEAR(y.t[1], x.t[1], 1e-4) << "site " << i;
        }
    }
}

// A structure typed in as a new user types one: File > New with its title-and-cell, symmetry
// and atom dialogs, then the main panel's Add with the atom dialog again, each dialog answered
// through the core steps its window calls. The atom dialog gives a typed atom one occupant of
// element text "*" and the typed type number; every writer's file holds those atoms and reads
// back with them, and none asks about them (once, the one-line writers asked about the vacancy
// "Al1").
namespace typed {

struct Site {
    const char* label;
    int type;
    double xyz[3];
};
// Fluorite-like Al O2 in F m -3 m: Al on 4a (New), O on 8c (Add).
const Site first = {"Al1", 13, {0, 0, 0}};
const Site added = {"O1", 8, {0.25, 0.25, 0.25}};

void titleaxes()
{
    _tlxfields f;
    tlxopen(f);
    copystr(f.title, "Typed in");
    f.system = 8;   // cubic
    const double cell[6] = {5.4, 5.4, 5.4, 90, 90, 90};
    for (int i = 0; i < 6; ++i) f.cell[i] = cell[i];
    ASSERT_EQ(tlxapply(f), 1);
}

class Symmetry : public SymmetryDialogs {
public:
    int option() override { return 1; }
    int spacegroup() override
    {
        SgChoiceValues v;
        sgchoice_load(v);
        copystr(v.hm, "F m -3 m");
        v.source = 0;
        return sgchoice_store(v);
    }
    int custom() override { return 0; }
};

void symmetry()
{
    Symmetry d;
    symmetryloop(d);
}

// The atom dialog on atom (isnew as its caller passes it), the fields typed, OK.
void atomdialog(int atom, bool isnew, const Site& s)
{
    _atomedit e;
    atomopen(e, atom, isnew ? 1 : 0);
    copystr(e.f.label, s.label);
    e.f.itype = s.type;
    for (int k = 0; k < 3; ++k) e.f.xyz[k] = s.xyz[k];
    atomok(e);
}

void newatom(int atom, bool isnew) { atomdialog(atom, isnew, first); }

}  // namespace typed

TEST_F(ExportTrip, TypedInStructureGoesThroughEveryWriter)
{
    for (int wi = 0; wi < nreadbackwriters; ++wi) {
        const ReadbackWriter& w = readbackwriters[wi];
        SCOPED_TRACE(w.name);
        deleteinp();
        initapp();
        dochooks = DocHooks();
        dochooks.titleaxes = typed::titleaxes;
        dochooks.getsymmetry = typed::symmetry;
        dochooks.atomdialog = typed::newatom;
        ASSERT_TRUE(newdocument());
        dochooks = DocHooks();
        const int a = addinputatom();
        ASSERT_EQ(a, 1);
        typed::atomdialog(a, true, typed::added);
        ASSERT_EQ(bc.inatcnt, 2);
        ASSERT_STREQ(inat[0][1].sub[0].elem, "*") << "the atom dialog's occupant, as typed atoms have it";
        bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
        bc.irec = 0;
        sui.clear();

        const CellOccupants names = readbacknames(w);
        const CellContents want = cellcontents(w.occupancy, names);
        ASSERT_EQ(want.positions.size(), 12u) << "4 Al and 8 O in the cell";
        const std::string text = run(w.writer, "typed.txt");
        // No question about the atoms (the SHELX writer's own question on its SFAC line is
        // answered Yes).
        for (const auto& e : sui.events) {
            if (e.kind != "ask") continue;
            EXPECT_EQ(e.text.find("Al1"), std::string::npos) << e.text;
        }
        ASSERT_NE(text, "(none)") << (sui.texts().empty() ? "(no message)" : sui.texts().back());
        if (keeping()) keepfile(w, text, cellcontents(true, CellOccupants::occupants), "", "a typed-in structure");
        const std::string path = dir + "/typed.txt";
        if (w.edit) {
            ASSERT_TRUE(writeWholeFile(path, w.edit(text)));
        }
        sui.clear();
        ASSERT_TRUE(importfile(path, w.fmt)) << (sui.texts().empty() ? "" : sui.texts().back());
        ASSERT_EQ(bc.inatcnt, 2) << text;
        const CellContents got = cellcontents(w.occupancy, names);
        const CellDifference d = comparecells(want, got, printedtolerance(w));
        EXPECT_EQ(d.what, "") << d.detail << "\n" << text;
        const int types[2] = {inat[0][0].itype, inat[0][1].itype};
        EXPECT_EQ(types[0], 13) << "Al read back";
        EXPECT_EQ(types[1], 8) << "O read back";
    }
}

}  // namespace

namespace {

// Records of a symbol whose lines are of a setting no symbol names: imported by their symbol
// tags, they name the group by a number or Hall symbol alone (Witherite: 62 and the Hall
// symbol of an origin-shifted P m c n, no H-M symbol).
struct UnnamedSetting {
    const char* file;   // under tests/data, imported from its symbol tags
    size_t positions;   // in the unit cell
    bool linesagree;    // the file's operator lines give the crystal its symbols give (for the
                        // independent reading of the source, which takes the lines)
};
const UnnamedSetting unnamedsettings[] = {
    {"export/trips/witherite_hall_shifted.cif", 20, true},
    {"import/settings/p3221_shifted.cif", 9, true},
    {"import/lattice/fmmm_cmcm_lines.cif", 32, false},   // lines of C m c m under F m m m
};

// The layouts that hold a symbol alone, and so ask.
bool symbolonly(const std::string& w)
{
    return w == "GSAS" || w == "DBWS" || w == "LHPM" || w == "CANSND" || w == "Original" || w == "Zorvik";
}

}  // namespace

TEST_F(ExportTrip, SettingsNoSymbolNamesKeepEveryPosition)
{
    // A layout that holds operator lines writes them (FULLPROF and RETRIEVE once wrote "P 1" or
    // no symbol with the sites alone, read back as the asymmetric unit); one that holds only a
    // symbol asks whether to write the structure in P 1 (No: nothing). Either way the file
    // reads back with every position.
    for (const UnnamedSetting& st : unnamedsettings) {
        const std::string src = std::string(VELDRIX_SOURCE_DIR) + "/tests/data/" + st.file;
        for (int wi = 0; wi < nreadbackwriters; ++wi) {
            const ReadbackWriter& w = readbackwriters[wi];
            SCOPED_TRACE(std::string(w.name) + " of " + st.file);
            for (const int answer : {UI_NO, UI_YES}) {
                sui.clear();
                ASSERT_TRUE(importfile(src, 3, 0, 1)) << "the source does not import";
                ASSERT_EQ(symm[0].hmsym[0], '\0') << "named by its number or Hall symbol alone";
                bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
                const CellOccupants names = readbacknames(w);
                const CellContents want = cellcontents(w.occupancy, names);
                ASSERT_EQ(want.positions.size(), st.positions);
                const CellContents kept = keeping() ? cellcontents(true, CellOccupants::occupants) : CellContents{};
                sui.clear();
                sui.answers.push_back(answer);
                const std::string text = run(w.writer, "unnamed.txt");
                bool asked = false;
                for (const auto& e : sui.events)
                    if (e.kind == "ask" && startswith(e.text, NOTABLEGROUP)) asked = true;
                EXPECT_EQ(asked, symbolonly(w.name));
                if (asked && answer == UI_NO) {
                    EXPECT_EQ(text, "(none)") << "a file written after the answer No";
                    continue;
                }
                if (!asked && answer == UI_NO) continue;   // nothing asked: once is enough
                ASSERT_NE(text, "(none)") << (sui.texts().empty() ? "(no message)" : sui.texts().back());
                if (keeping()) keepfile(w, text, kept, st.linesagree ? st.file : "", std::string("a setting no symbol names, ") + st.file);
                const std::string path = dir + "/unnamed.txt";
                if (w.edit) {
                    ASSERT_TRUE(writeWholeFile(path, w.edit(text)));
                }
                sui.clear();
                ASSERT_TRUE(importfile(path, w.fmt, 1)) << (sui.texts().empty() ? "" : sui.texts().back());
                const CellDifference d = comparecells(want, cellcontents(w.occupancy, names), printedtolerance(w));
                EXPECT_EQ(d.what, "") << d.detail << "\n" << text;
            }
        }
    }
}

namespace {

// An atom as it stands in the record: its type and its coordinates.
struct StandingAtom {
    int type;
    double xyz[3];
};

std::vector<StandingAtom> standingatoms()
{
    std::vector<StandingAtom> out;
    for (int i = 0; i < bc.inatcnt; ++i)
        out.push_back({inat[0][i].itype, {inat[0][i].xyz[0], inat[0][i].xyz[1], inat[0][i].xyz[2]}});
    return out;
}

// What of want got lacks, as a sentence ("" when every atom of want stands in got, one for one).
std::string lacking(const std::vector<StandingAtom>& want, const std::vector<StandingAtom>& got, double tol)
{
    if (got.size() != want.size())
        return std::to_string(got.size()) + " atoms read back for " + std::to_string(want.size());
    std::vector<bool> used(got.size(), false);
    for (const StandingAtom& w : want) {
        size_t hit = got.size();
        for (size_t j = 0; j < got.size() && hit == got.size(); ++j)
            if (!used[j] && got[j].type == w.type && std::fabs(got[j].xyz[0] - w.xyz[0]) < tol &&
                std::fabs(got[j].xyz[1] - w.xyz[1]) < tol && std::fabs(got[j].xyz[2] - w.xyz[2]) < tol)
                hit = j;
        if (hit == got.size()) {
            std::ostringstream o;
            o << "no atom of type " << w.type << " at " << w.xyz[0] << " " << w.xyz[1] << " " << w.xyz[2];
            return o.str();
        }
        used[hit] = true;
    }
    return "";
}

}  // namespace

// A PDB file imported without the conversion to its crystal's cell stays on Cartesian axes: the
// unit cube, coordinates in Angstrom. Every writer's file reads back with the atoms where they
// stand, not moved by whole Angstroms into the cube (SHELX once reduced every coordinate beyond
// +-4 into 0..1 as if it were a lattice translation); SHELX, whose reader takes a coordinate
// beyond +-4 for a fixed value or a free variable, refuses such a record, and writes one whose
// coordinates all lie within its limit.
TEST_F(ExportTrip, CartesianRecordKeepsItsAtomsAsTheyStand)
{
    struct Record {
        const char* note;
        bool file;   // the PDB fixture, else a small molecule built within +-4 A of the origin
    };
    const Record records[] = {{"the PDB file import/c2221_scale.pdb", true},
                              {"a molecule within 4 A of the origin", false}};
    const std::string src = std::string(VELDRIX_SOURCE_DIR) + "/tests/data/import/c2221_scale.pdb";
    for (const Record& rec : records) {
        for (int wi = 0; wi < nreadbackwriters; ++wi) {
            const ReadbackWriter& w = readbackwriters[wi];
            SCOPED_TRACE(std::string(w.name) + ", " + rec.note);
            fresh();
            sui.clear();
            if (rec.file) {
                sui.answers.push_back(UI_NO);   // no conversion to the crystal's cell
                ASSERT_TRUE(importfile(src, 15, 1)) << (sui.texts().empty() ? "" : sui.texts().back());
                ASSERT_EQ(bc.inatcnt, 5);
            } else {
                Build::setcell(0, 1, 1, 1, 90, 90, 90);
                ASSERT_TRUE(Build::setgroup(0, "P 1"));
                Build::addsite("C1", 6, 1.25, -3.5, 0.375, "C");
                Build::addsite("O1", 8, 2.5, -3.75, 3.875, "O");
            }
            ASSERT_EQ(symm[0].cell[0], 1.0) << "on the unit cube";
            const std::vector<StandingAtom> want = standingatoms();
            bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
            sui.clear();
            const std::string text = run(w.writer, "cartesian.txt");
            if (rec.file && strcmp(w.name, "SHELX") == 0) {
                EXPECT_EQ(text, "(none)") << "coordinates beyond +-4 written";
                ASSERT_FALSE(sui.texts().empty());
                EXPECT_EQ(sui.texts().back(),
                          "Atom N: coordinate x = 6.249 is Cartesian (Angstrom on the unit cube, without the crystal's "
                          "cell) and cannot be written to a SHELX file, whose reader takes a coordinate beyond +-4 for "
                          "a fixed value or a free variable; nothing is written");
                continue;
            }
            ASSERT_NE(text, "(none)") << (sui.texts().empty() ? "(no message)" : sui.texts().back());
            const std::string path = dir + "/cartesian.txt";
            if (w.edit) {
                ASSERT_TRUE(writeWholeFile(path, w.edit(text)));
            }
            sui.clear();
            ASSERT_TRUE(importfile(path, w.fmt, 1)) << (sui.texts().empty() ? "" : sui.texts().back());
            EXPECT_EQ(symm[0].cell[0], 1.0) << "read back on the unit cube";
            const double tol = printedtolerance(w).xyz;
            EXPECT_EQ(lacking(want, standingatoms(), tol), "") << text;
        }
    }
}
