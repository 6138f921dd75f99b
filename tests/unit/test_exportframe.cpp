// The common frame of the export writers: the output file and its dialog, the shared rules on
// entries, labels, sections, multiplicities, translations, and the export command.
#include "test_export_fixture.h"

#include "framework/modelutil.h"   // deleteinp
#include "structure/unitcell.h"
#include "symmetry/sgrecord.h"     // dosggroup
#include "files/writers.h"
#include "symmetry/symcon.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The count has to live at file scope because doexport takes a plain function without arguments,
// which can carry no state of its own. ExportCommand sets it to zero before each case, so a value
// of 1 there means exactly one call.
int writerCalls = 0;
void countingWriter() { ++writerCalls; }

}  // namespace

TEST_F(ExportTest, FileDialogAsksForTheFormatsFile)
{
    // The single scripted reply is the cancelled dialog. The test therefore looks at what the
    // dialog was offered (title, proposed name, filter, save mode) and then at the absence of any
    // message or file.
    rui.files.push_back("");
    ExportFile out;
    EXPECT_FALSE(out.open(EXP_SHELX));
    EXPECT_EQ(rui.title, "Write a SHELX (.ins) File");
    EXPECT_EQ(rui.name, "untitled.ins");
    EXPECT_EQ(rui.filter, "SHELX (.ins) Files (*.ins)|*.ins;*.INS");
    EXPECT_TRUE(rui.save);
    EXPECT_TRUE(rui.texts().empty()) << "a cancelled dialog ends the export silently";
    EXPECT_TRUE(files().empty());
}

TEST_F(ExportTest, NewFileReplacesTheOldOnlyWhenEveryWriteSucceeded)
{
    const std::string p = path("out.cif");
    writeWholeFile(p, "old\n");
    // With the common umask of 022 a newly created file would get 0644. Mode 0640 lets the st_mode
    // check below tell kept permissions from default ones.
    chmod(p.c_str(), 0640);
    {
        // The inner block limits the life of the object, so the checks after it see the folder
        // with the export fully closed. The old text is still in place after print, so it is
        // finish that makes the new text visible under this name.
        ExportFile out;
        ASSERT_TRUE(out.openpath(p.c_str()));
        out.print("%s %d\n", "new", 1);
        EXPECT_EQ(readWholeFile(p), "old\n") << "nothing replaced while writing";
        EXPECT_TRUE(out.finish());
    }
    EXPECT_EQ(readWholeFile(p), "new 1\n");
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";

    // A writer that gives up (the object goes without finish) leaves the old file alone.
    {
        // Here the closing brace is the whole test: the object is destroyed with text already put
        // but no finish. The file list below must then hold only out.cif, so a temporary file left
        // by the abandoned export would fail it too.
        ExportFile out;
        ASSERT_TRUE(out.openpath(p.c_str()));
        out.put("half");
    }
    EXPECT_EQ(readWholeFile(p), "new 1\n");
    EXPECT_EQ(files(), std::vector<std::string>{"out.cif"});
    EXPECT_TRUE(rui.texts().empty());
}

TEST_F(ExportTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    const std::string p = path("out.ins");
    writeWholeFile(p, "old\n");
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, which is what restoring the old value after the write relies on.
    small.rlim_cur = 100;
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with EFBIG instead, and the text of that error is the "File too large" expected
    // in the message.
    auto oldsig = signal(SIGXFSZ, SIG_IGN);
    bool ok;
    {
        ExportFile out;
        ASSERT_TRUE(out.openpath(p.c_str()));
        // The limit is set after the file is open, so it is the writing that fails and not the
        // opening. The loop makes about 4 KB (100 lines of 40 or 41 bytes) against 100 bytes
        // allowed. Buffered text may reach the disk only in finish, so the limit stays until
        // finish has returned. It holds for the whole process, so it is lifted before any check
        // can print to a log file.
        setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < 100; ++i) out.print("line %d of a file too long for the limit\n", i);
        ok = out.finish();
        setrlimit(RLIMIT_FSIZE, &old);
    }
    signal(SIGXFSZ, oldsig);
    EXPECT_FALSE(ok);
    EXPECT_EQ(rui.texts(), std::vector<std::string>{"File write failed: " + p + " - File too large"})
        << "the file and the reason";
    EXPECT_EQ(readWholeFile(p), "old\n");
    EXPECT_EQ(files(), std::vector<std::string>{"out.ins"}) << "no half-written file left beside it";
}

TEST_F(ExportTest, FilesThatCannotBeOpenedAreRefused)
{
    const std::string ro = path("readonly.cif");
    writeWholeFile(ro, "keep\n");
    chmod(ro.c_str(), 0444);
    struct {
        std::string path;
        const char* note;
    } cases[] = {
        {path("no/such/dir/out.cif"), "folder missing"},
        {dir, "a folder, not a file"},
        {ro, "existing file without write permission (unless root)"},
        {"/" + std::string(300, 'x'), "path longer than the field: refused, never cut"},
    };
    // All the refusals share one message, and the exact comparison of the list also rejects a
    // second one. The overlong path is a single name of 300 characters, above the 255 that common
    // file systems accept.
    for (const auto& c : cases) {
        if (c.path == ro && geteuid() == 0) continue;
        rui.clear();
        ExportFile out;
        EXPECT_FALSE(out.openpath(c.path.c_str())) << c.note;
        EXPECT_EQ(rui.texts(), std::vector<std::string>{"File open failed"}) << c.note;
    }
    EXPECT_EQ(readWholeFile(ro), "keep\n");
}

TEST_F(ExportTest, LabelsAndEntries)
{
    struct {
        const char* label;
        const char* written;
    } labels[] = {
        {"", "*"},
        {"  ", "*"},
        {" \n", "*"},
        {"O1", "O1"},
        {" O1", " O1"},   // only all-blank labels are replaced
    };
    for (const auto& c : labels) EXPECT_STREQ(exportlabel(c.label), c.written) << "'" << c.label << "'";

    // Three sites cover the counting rules: M1 with three occupants (Fe, Mn, Co), V1 with none and
    // O1 with one. Per occupant that gives 3 + 0 + 1 = 4 entries, reduced it gives 1 + 1 + 1 = 3.
    structure("P 1", 5, 5, 5, 90, 90, 90);
    _atrec& a = addsite("M1", 26, 0, 0, 0, "Fe");
    addoccupant(a, "Mn1", "Mn", 0.3);
    addoccupant(a, "Co1", "Co", 0.1);
    _atrec& b = addsite("V1", 0, 0.5, 0.5, 0.5);
    b.nsub = 0;
    addsite("O1", 8, 0.5, 0, 0);
    struct {
        int single;
        int m1, v1, total;
        const char* note;
    } cases[] = {
        {0, 3, 0, 4, "per occupant; a site without occupants gives none"},
        {1, 1, 1, 3, "reduced: the first occupant of every site, also of an empty one"},
    };
    for (const auto& c : cases) {
        bc.expsingle = c.single;
        EXPECT_EQ(exportentries(inat[0][0]), c.m1) << c.note;
        EXPECT_EQ(exportentries(inat[0][1]), c.v1) << c.note;
        EXPECT_EQ(exportentrycount(), c.total) << c.note;
    }
}

TEST_F(ExportTest, SectionsFollowTheKindAndTheConvertMode)
{
    // kind, convert mode, aniso section, iso values, heading in U (aniso preference U, flag 1)
    struct {
        int kind, mode;
        bool aniso, iso, headu;
    } cases[] = {
        {0, 0, false, false, false}, {0, 2, false, true, false}, {0, 3, true, false, true},
        {1, 0, false, true, false},  {1, 3, true, false, true},  {2, 0, true, false, true},
        {2, 2, false, true, false},  {3, 1, true, true, true},   {3, 3, true, false, true},
        {4, 2, false, true, false},  {5, 0, true, false, true},  {6, 2, false, true, false},
        {7, 1, true, true, false},   // kinds above 6 count as 6 for the sections
    };
    // These two stay fixed, so the heading varies only with kind and mode. Mode 0 leaves the
    // choice to the kind (0 neither, 1 iso, 2 and 5 aniso), mode 1 gives both sections, mode 2 iso
    // alone and mode 3 aniso alone, even for kind 0. In the rows the U heading goes with the aniso
    // section except for kind 7, which gets the sections of kind 6 but no U heading.
    bc.intfu = 1;
    bc.expaniso = 0;
    for (const auto& c : cases) {
        bc.intfkind = c.kind;
        bc.expconv = c.mode;
        EXPECT_EQ(exportanisowanted(), c.aniso) << c.kind << " " << c.mode;
        EXPECT_EQ(exportisowanted(), c.iso) << c.kind << " " << c.mode;
        EXPECT_EQ(exportheadu(), c.headu) << c.kind << " " << c.mode;
    }
}

TEST_F(ExportTest, GeneralMultiplicity)
{
    // M is the number of distinct operations of the group: the lines with the inversion and
    // the centring added, each operation counted once however the lines were given.
    struct {
        const char* hm;
        bool complete;   // false: every operation of the group as a line
        int m;
        const char* note;
    } cases[] = {
        {"P 1 21/c 1", true, 4, "P 21/c"},
        {"P n a 21", true, 4, "P n a 21"},
        {"F m m m", true, 32, "F m m m"},
        {"I 2 2 2", true, 8, "I 2 2 2"},
        {"R -3 c", true, 36, "R -3 c"},
        {"F m -3 m", true, 192, "48 lines, centric, F"},
        {"F m -3 m", false, 192, "192 lines that already hold the centring and the inversion"},
        {"C 1 2/c 1", false, 8, "8 lines of C 2/c"},
    };
    for (const auto& c : cases) {
        deleteinp();
        structure(c.hm, 5, 6, 7, 90, 90, 90);
        // Replaces the lines by the full list of operations, where multiplying would count twice.
        // C 1 2/c 1 has 8 lines that already include inversion and centring; 8 x 2 x 2 would give
        // 32 instead of 8. For F m -3 m it would be 192 x 2 x 4 = 1536 instead of 192. matok is
        // zeroed because the lines have changed.
        if (!c.complete) {
            bc.irec = 0;
            ASSERT_EQ(dosggroup(c.hm, 0, 0, false), 0) << c.hm;
            symm[0].matok = 0;
        }
        EXPECT_EQ(exportmultiplicity(symm[0]), c.m) << c.note;
    }
    // Value initialization leaves nsym at 0. The flag acentric = 0 asks for an inversion, yet
    // without any line the result must be 1, not 2 and not 0, since callers use it as a divisor.
    _symm r{};
    r.acentric = 0;
    r.latcode = LAT_P;
    r.matok = 1;
    EXPECT_EQ(exportmultiplicity(r), 1) << "no operator lines: P 1, never a division by zero";
}

TEST_F(ExportTest, TranslationsIntoTheCell)
{
    struct {
        double in, out;
    } cases[] = {
        {-0.5, 0.5}, {1.0, 0.0}, {0.99999, 0.99999}, {2.25, 0.25}, {-1.75, 0.25}, {-0.000005, -0.000005}, {1e9 + 0.5, 0.5},
    };
    // Whole cells are removed in either direction, so 2.25 and -1.75 both give 0.25. A value just
    // below zero, -0.000005, stays as it is and does not jump to 0.999995. The value 1e9 + 0.5 is
    // exact in a double, so its fraction must come back exact, and taking off one cell at a time
    // would need a billion steps.
    for (const auto& c : cases) EXPECT_NEAR(exportwrap(c.in), c.out, 1e-9) << c.in;
}

TEST_F(ExportTest, CellCountsBelongToTheExportedAtoms)
{
    structure("P 1 21/c 1", 5, 6, 7, 90, 100, 90);
    addsite("Si1", 14, 0.1, 0.2, 0.3);
    addsite("O1", 8, 0, 0, 0);
    // A unit cell left by earlier work, counts not matching these atoms.
    bc.uccnt = 5;
    // Both counts are wrong on purpose, so a pass shows they were computed anew. Si1 on a general
    // position of P 21/c gets 4; O1 on the inversion centre at the origin gets 2.
    inat[0][0].npos = 7;
    inat[0][1].npos = 0;
    bc.liston = 1;
    exportcellcounts();
    EXPECT_EQ(inat[0][0].npos, 4);
    EXPECT_EQ(inat[0][1].npos, 2);
    EXPECT_EQ(bc.liston, 1);
    // The occupancy is scaled by the share of the general position: O1 has 2 positions and m is 4,
    // so a full site becomes 2/4 = 0.5. The position counts must be right before this is asked.
    const int m = exportmultiplicity(symm[0]);
    EXPECT_DOUBLE_EQ(exportoccupancy(inat[0][1], inat[0][1].sub[0], m), 0.5) << "special position at 2 of 4";
}

TEST_F(ExportTest, ExportCommand)
{
    structure("P 1", 5, 5, 5, 90, 90, 90);
    addsite("O1", 8, 0, 0, 0);
    const char* note =
        "Note you are exporting to a refinement program format.  Generally, Veldrix writes only symmetry, "
        "unit-cell and atomic-coordinate information.  Files, and even lines written by Veldrix, may need editing.";
    struct {
        int fmt;
        int result;     // reply of the options dialog
        bool ran;
        bool note;
        const char* why;
    } cases[] = {
        {EXP_SHELX, UI_OK, true, true, "refinement format: the note first"},
        {EXP_CIF, UI_OK, true, false, "no note for CIF"},
        {EXP_ORTEP, UI_OK, true, false, "no note for ORTEP"},
        {EXP_RIETAN, UI_OK, true, true, "note for RIETAN"},
        {EXP_GSAS, UI_CANCEL, false, false, "cancelled options: no writer"},
        {EXP_CIF, 0, false, false, "options dialog not shown: no writer"},
        {EXP_FDAT, UI_OK, false, false, "the FDAT item does nothing, not even the dialog"},
    };
    // A reply is queued for every row, though the FDAT row never opens the dialog to use it. That
    // row stands last, so its unread reply cannot be taken by another case.
    for (const auto& c : cases) {
        rui.clear();
        rui.exportCalls = 0;
        writerCalls = 0;
        ScriptedUi::ExportReply r;
        r.result = c.result;
        rui.exportReplies.push_back(r);
        EXPECT_EQ(doexport(c.fmt, countingWriter), c.ran) << c.why;
        EXPECT_EQ(writerCalls, c.ran ? 1 : 0) << c.why;
        EXPECT_EQ(rui.shown(note), c.note) << c.why;
        EXPECT_EQ(rui.exportCalls, c.fmt == EXP_FDAT ? 0 : 1) << c.why;
        // The format number is expected in the cancelled rows as well: it is set once the dialog
        // is reached, whether or not a writer runs.
        if (c.fmt != EXP_FDAT) {
            EXPECT_EQ(wxgen.fmtno, c.fmt) << c.why;
        }
    }
}

TEST_F(ExportTest, TransformedExportLeavesTheSelectorOnTheTransformedStructure)
{
    structure("P 1", 5, 5, 5, 90, 90, 90);
    addsite("O1", 8, 0, 0, 0);
    // The second structure is built by hand in slot 1 as a copy of the first. The label N1 and the
    // cell edge of 10 instead of 5 differ from slot 0, so the written text shows which structure
    // was exported.
    inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.newcap, 1));
    inat[1][0] = inat[0][0];
    copystr(inat[1][0].sub[0].label, "N1");
    bc.newcnt = 1;
    setcell(1, 10, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(1, "P 1"));
    // Starting on structure 0 makes the later check on irec meaningful: the export itself has to
    // move the selector to 1.
    bc.irec = 0;
    rui.files.push_back(path("t.cif"));
    EXPECT_TRUE(doexport(EXP_CIF, wcif));
    EXPECT_EQ(rui.lastopts.choice, 1) << "the dialog opens on the transformed structure";
    EXPECT_EQ(bc.irec, 1);
    const std::string text = readWholeFile(path("t.cif"));
    EXPECT_NE(text.find("_cell_length_a      10.000000"), std::string::npos);
    EXPECT_NE(text.find("    N1 "), std::string::npos);
}

TEST_F(ExportTest, LinesOfNoGroupAreWrittenByNoFormat)
{
    // The three-fold screw P 32 with the inversion at the origin that the centric flag adds
    // closes into no space group; the lines of P 32 alone form one and are written. Each
    // reader would complete lines of no group its own way, or refuse them.
    struct Case {
        std::vector<const char*> lines;
        int acentric;
        bool written;
        const char* why;
    };
    // Applying -Y,X-Y,Z+2/3 twice gives -X+Y,-X,Z+4/3, which is the third line after taking off a
    // cell; without that line the set is not closed. With the inversion added, the screw and its
    // inverted copy (Z-2/3) differ by a shift of 4/3, that is 1/3 along c, which a primitive
    // lattice does not have.
    const Case cases[] = {
        {{"X,Y,Z", "-Y,X-Y,Z+2/3", "-X+Y,-X,Z+1/3"}, 1, true, "P 32: a group"},
        {{"X,Y,Z", "-Y,X-Y,Z+2/3", "-X+Y,-X,Z+1/3"}, 0, false, "P 32 and the inversion: no group"},
        {{"X,Y,Z", "-Y,X-Y,Z+2/3"}, 1, false, "short of an operation of its group"},
        {{"X,Y,Z", "-Y,X-Y,Z+2/3", "nonsense"}, 1, false, "a line that does not parse"},
    };
    struct Writer {
        void (*run)();
        const char* name;
    };
    const Writer writers[] = {{writeinp, "Free-Form"}, {wshelx, "SHELX"},     {wcif, "CIF"},
                              {wretrieve, "RETRIEVE"}, {wgsas, "GSAS"},        {wzorvik, "Zorvik"},
                              {wortep, "ORTEP"},       {wrietan, "RIETAN"},    {wfullp, "FULLPROF"}};
    for (const Case& c : cases) {
        structure("P 1", 5, 5, 7, 90, 90, 120);
        addsite("O1", 8, 0.1, 0.2, 0.3);
        _symm& r = symm[0];
        r.nsym = static_cast<int>(c.lines.size());
        for (int k = 0; k < r.nsym; ++k) copystr(r.symline[k], c.lines[k]);
        r.acentric = c.acentric;
        r.symopt = SYMOPT_CUSTOM;
        r.matok = 0;
        symcon();
        for (const Writer& w : writers) {
            rui.clear();
            // Every question is answered with Yes, so a missing file comes from the writer's own
            // refusal and not from the user declining.
            rui.answers = {UI_YES, UI_YES, UI_YES};
            const bool written = !run(w.run).empty();
            bool refused = false;
            // The message is recognized by its beginning and by its closing words, because the
            // part between them may differ from case to case.
            for (const std::string& t : rui.texts())
                if (t.rfind("The structure's operator line", 0) == 0 && t.find(" - nothing is written") != std::string::npos)
                    refused = true;
            EXPECT_EQ(written, c.written) << c.why << ", " << w.name;
            EXPECT_EQ(refused, !c.written) << c.why << ", " << w.name;
        }
    }
}

namespace {
// The writer tables hold functions without arguments, while wlhpm takes a flag that selects the
// layout: 1 for DBWS, 0 for LHPM.
void wdbws() { wlhpm(1); }
void wlhpmfile() { wlhpm(0); }
}  // namespace

TEST_F(ExportTest, SymbolOnlyLayoutsNameTheGroupOfLinesNoSymbolNames)
{
    // Lines of a group in a setting that no symbol names: the layouts that hold only a symbol
    // say which group the lines form, that they can hold only a symbol, and what to do; they
    // said the lines "form no space group of the tables".
    struct Case {
        std::vector<const char*> lines;
        int latcode;
        double gamma;
        const char* group;
        const char* note;
    };
    // The line Y,X,-Z keeps a+b and reverses a-b and c. On the axes a+b and a-b the primitive cell
    // becomes a C-centred one, hence C 1 2 1. In the second case the centring is a pure
    // translation, so a smaller cell describes the same lattice as P 1.
    const Case cases[] = {
        {{"X,Y,Z", "Y,X,-Z"}, LAT_P, 90, "space group 5 (C 1 2 1)", "a two-fold along [110] of a primitive cell"},
        {{"X,Y,Z"}, LAT_C, 90, "space group 1 (P 1)", "C 1: a centred cell of P 1"},
    };
    struct Writer {
        void (*run)();
        const char* layout;
    };
    const Writer writers[] = {{wgsas, "GSAS"}, {wdbws, "DBWS"}, {wlhpmfile, "LHPM"}, {wcaos, "ICSD (Original)"},
                              {wcansnd, "ICSD CANSND"}, {wzorvik, "Zorvik QUARN"}};
    for (const Case& c : cases) {
        for (const Writer& w : writers) {
            deleteinp();
            structure("P 1", 5, 6, 7, 90, 90, c.gamma);
            addsite("O1", 8, 0.1, 0.2, 0.3);
            _symm& r = symm[0];
            r.nsym = static_cast<int>(c.lines.size());
            for (int k = 0; k < r.nsym; ++k) copystr(r.symline[k], c.lines[k]);
            r.latcode = c.latcode;
            // The letter and the code both describe the centring and have to agree; structure()
            // has set them for P 1.
            copystr(r.latlet, c.latcode == LAT_C ? "C" : "P");
            r.acentric = 1;
            r.symopt = SYMOPT_CUSTOM;
            // The symbol P 1 left by structure() would otherwise still name a group that the new
            // lines do not form.
            r.hmsym[0] = '\0';
            r.matok = 0;
            rui.clear();
            rui.answers = {UI_NO};   // not in P 1
            EXPECT_TRUE(run(w.run).empty()) << c.note << ", " << w.layout;
            // Only the questions are gathered, joined into one text, so the checks do not depend
            // on which question carries which sentence.
            std::string said;
            for (const auto& e : rui.events)
                if (e.kind == "ask") said += e.text + "\n";
            EXPECT_NE(said.find(std::string("form ") + c.group + " in a setting that no symbol names"), std::string::npos)
                << c.note << ", " << w.layout << ": " << said;
            EXPECT_NE(said.find(std::string("the ") + w.layout + " file can hold only a symbol"), std::string::npos)
                << w.layout << ": " << said;
            EXPECT_NE(said.find("Export to CIF"), std::string::npos) << said;
            EXPECT_NE(said.find("transform the structure to the standard setting"), std::string::npos) << said;
            EXPECT_EQ(said.find("form no space group of the tables"), std::string::npos) << said;
            EXPECT_NE(said.find("Yes: write the structure in P 1, with every position of its cell"), std::string::npos)
                << said;
            // Yes: the file is written (its reading back is tested with the readers), and the
            // model is left as it was.
            rui.clear();
            rui.answers = {UI_YES, UI_YES, UI_YES};
            EXPECT_FALSE(run(w.run).empty()) << c.note << ", " << w.layout;
            // Writing in P 1 needs every position of the cell as a site of its own: C 1 turns the
            // one atom into two, at x,y,z and x+1/2,y+1/2,z. The model must come out with its
            // single atom, its own lines and its centring, so the expansion may not stay behind.
            EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM) << w.layout;
            EXPECT_EQ(symm[0].nsym, static_cast<int>(c.lines.size())) << w.layout;
            EXPECT_EQ(symm[0].latcode, c.latcode) << w.layout;
            EXPECT_EQ(bc.inatcnt, 1) << w.layout;
            EXPECT_NEAR(inat[0][0].xyz[0], 0.1, 1e-12) << w.layout;
        }
    }
}
