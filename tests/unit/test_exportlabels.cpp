// Labels the writers offer: ORTEP and RIETAN labels that read back as their elements (the
// layouts carry no element beside the label), SHELX labels of four characters that stay
// distinct; the question before the file dialog and its three answers.
#include "test_export_layouts_fixture.h"

#include "files/exportlabels.h"
#include "files/importback.h"      // limpfile
#include "files/importformats.h"   // switchimport
#include "framework/modelutil.h"   // deleteinp

#include <set>

namespace {

// Calls elementlabel and shortlabels directly on tables of labels, then runs whole exports through
// the LabelExport fixture. In those, a test builds a small structure, queues its answers in
// sui.answers, lets run call the writer, and then looks at sui.events and the text that came out.
// For ORTEP and RIETAN, readtypes also imports the written file and replaces the model with what
// it read. The rounds share the model and sui, so each one rebuilds the structure, and answers are
// queued in the order the writer asks.
TEST(ExportLabels, ElementInFront)
{
    // z is the program's type number, not strictly an atomic number: 98 stands for tritium here.
    // With z at 0 there is no element to compare, and the read-back check is skipped.
    struct Case {
        const char* label;
        int z;
        const char* want;
        const char* note;
    };
    // For "T12345" of type 14 the label alone reads as tritium, so "Si" goes in front. "SiT12345"
    // has eight characters and is cut at the end to "SiT123", which keeps the element intact.
    const Case cases[] = {
        {"T1", 14, "SiT1", "a zeolite's T site of silicon (read as tritium)"},
        {"CA", 6, "CCA", "a protein's C alpha (read as calcium)"},
        {"a1", 6, "C_a1", "C and a would read as calcium: a '_' between them"},
        {"O5", 6, "C_O5", "C and O would read as cobalt"},
        {"*", 14, "Si", "a blank label: the symbol alone"},
        {"T12345", 14, "SiT123", "cut to the six characters of the field"},
        {"Si1", 14, "Si1", "reads right: kept"},
        {"T1", 98, "T1", "tritium itself: kept"},
        {"X1", 0, "X1", "no element to read back: kept"},
    };
    for (const Case& c : cases) {
        const LabelEntry e{c.label, c.z};
        const std::string got = elementlabel(e, 6);
        EXPECT_EQ(got, c.want) << c.note;
        // Reads the offered label again, so a wanted text in the table that names the wrong
        // element fails too.
        if (c.z > 0) { EXPECT_EQ(labelelement(got), c.z) << c.note << ": the offered label reads back right"; }
    }
}

TEST(ExportLabels, ShortAndDistinct)
{
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> want;
        const char* note;
    };
    // In the first row "Si12A" is cut to "Si12". The same cut of "Si12B" is taken, so it becomes
    // "Si" with the last two characters of "12B". In the third row "C1" already belongs to the
    // last label, which shows that short labels are reserved before longer ones are cut: the count
    // starts at "C2".
    const Case cases[] = {
        {{"Si12A", "Si12B", "O1"}, {"Si12", "Si2B", "O1"}, "cut, then the element with the end of the rest"},
        {{"Si1", "Si1AB", "Si1AC"}, {"Si1", "Si1A", "SiAC"}, "a label already short keeps its text"},
        {{"C12345", "C12345", "C12345", "C1"}, {"C123", "C345", "C2", "C1"}, "then a count, past the labels taken"},
        {{"O1", "O1"}, {"O1", "O1"}, "labels that fit are never changed, even where they repeat"},
        {{"C(11)", "O(1A)", "N1'", "C(1)"}, {"C11", "O1A", "N1'", "C(1)"},
         "brackets and marks dropped before a label is cut; a label that fits keeps them"},
        {{"C(11)", "C11"}, {"C1", "C11"}, "the label without its marks taken by another: the next text"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortlabels(c.in, 4), c.want) << c.note;

    // Many long labels of one element: all distinct, none longer than the field, and the texts
    // the layout refuses passed over.
    std::vector<std::string> many;
    // C with one to three digits gives 10 + 100 + 1000 = 1110 texts, too few for these labels, so
    // shortlabels must go beyond digits to keep them distinct.
    for (int i = 0; i < 3000; ++i) many.push_back("C" + std::to_string(10000 + i));
    many.push_back("C1");
    // "C100" is the plain cut of "C10000", so the very first label already meets a refused text.
    auto refused = [](const std::string& t) { return t == "C100" || t == "CA"; };
    const std::vector<std::string> out = shortlabels(many, 4, refused);
    std::set<std::string> seen;
    for (const std::string& l : out) {
        EXPECT_LE(l.size(), 4u) << l;
        // insert returns false in second when the text is already in the set, which marks a
        // repeat.
        EXPECT_TRUE(seen.insert(l).second) << l << " repeats";
        EXPECT_FALSE(refused(l)) << l;
    }
}

// Fixture for the tests that write real files. It adds to ExportLayout a structure whose T labels
// disagree with their element, and a reader that reports which elements an import takes from the
// labels.
class LabelExport : public ExportLayout {
protected:
    // A zeolite-like structure: T1 and T2 of silicon, O1 of oxygen, in P 1.
    void zeolite()
    {
        setcell(0, 5, 6, 7, 90, 90, 90);
        // A failed ASSERT_TRUE leaves just this helper; the calling test goes on, with no sites
        // added.
        ASSERT_TRUE(setgroup(0, "P 1"));
        addsite("T1", 14, 0.1, 0.2, 0.3, "Si");
        addsite("T2", 14, 0.4, 0.2, 0.3, "Si");
        addsite("O1", 8, 0.25, 0.2, 0.3, "O");
    }

    // The import of path as format fmt, elements from the labels; the type numbers read.
    static std::vector<int> readtypes(const std::string& path, int fmt)
    {
        // The current model is thrown away, so the atoms collected below come from the file. A
        // caller that needs its structure again has to rebuild it.
        deleteinp();
        bc.irec = 0;
        wxgen.impsymsrc = 0;
        wxgen.imptypesrc = 0;
        copystr(wxgen.imppath, path.c_str());
        // switchimport is given no file; the importer works on the global limpfile, which must be
        // open before the call.
        limpfile = fopen(path.c_str(), "r");
        // A file that cannot be opened gives an empty list, which matches none of the expected
        // type lists.
        if (!limpfile) return {};
        switchimport(fmt, true);
        // A null limpfile here means there is nothing left to close. Otherwise it is closed and
        // set to null, so that no stale handle stays in the global.
        if (limpfile) {
            fclose(limpfile);
            limpfile = nullptr;
        }
        std::vector<int> z;
        for (int i = 0; i < bc.inatcnt; ++i) z.push_back(inat[0][i].itype);
        return z;
    }
};

TEST_F(LabelExport, OrtepAndRietanOfferLabelsThatReadBack)
{
    // fmt is the import format that reads the writer's own layout; the two must be changed
    // together.
    struct Writer {
        void (*writer)();
        int fmt;
        const char* layout;
    };
    const Writer writers[] = {{wortep, 9, "ORTEP"}, {wrietan, 11, "RIETAN"}};
    for (const Writer& w : writers) {
        struct Answer {
            int answer;
            bool written;
            std::vector<int> types;
            const char* label;
        };
        // Yes writes "SiT1", which reads back as 14. No keeps "T1" and "T2", which read back as
        // 98, the misreading that the question warns of.
        const Answer answers[] = {
            {UI_YES, true, {14, 14, 8}, "SiT1"},
            {UI_NO, true, {98, 98, 8}, "T1"},
            {UI_CANCEL, false, {}, nullptr},
        };
        for (const Answer& a : answers) {
            deleteinp();
            zeolite();
            // Events of the round before are dropped, so that front() below is the first event of
            // this export.
            sui.events.clear();
            sui.answers.push_back(a.answer);
            const std::string text = run(w.writer, "labels.txt");
            bool asked = false;
            for (const auto& e : sui.events)
                if (e.kind == "ask" && e.text.find("T1 (Si) reads back as T; T2 (Si) reads back as T") != std::string::npos)
                    asked = e.text.find(w.layout) != std::string::npos;
            EXPECT_TRUE(asked) << w.layout << ": the atoms that read back otherwise are named";
            EXPECT_EQ(sui.events.empty() ? "" : sui.events.front().kind, "ask") << "asked before the file dialog";
            if (!a.written) {
                EXPECT_EQ(text, "(none)") << w.layout << ": Cancel writes nothing";
                continue;
            }
            ASSERT_NE(text, "(none)") << w.layout;
            // The line break before and the blank after the label tie the match to the start of a
            // line: "T1" is not found inside "SiT1".
            EXPECT_NE(text.find(std::string("\n") + a.label + " "), std::string::npos) << w.layout << " " << a.label;
            EXPECT_EQ(readtypes(dir + "/labels.txt", w.fmt), a.types) << w.layout << " read back";
        }
        // The model keeps its own labels.
        deleteinp();
        // The structure is built again because readtypes left the imported atoms in the model.
        zeolite();
        sui.answers.push_back(UI_YES);
        run(w.writer, "labels.txt");
        // The label is held twice, by the atom and by its first occupant, and an export must leave
        // both alone.
        EXPECT_STREQ(inat[0][0].label, "T1");
        EXPECT_STREQ(inat[0][0].sub[0].label, "T1");
        // Labels that read right: no question.
        deleteinp();
        setcell(0, 5, 6, 7, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P 1"));
        // "Si1" already reads back as type 14, so no answer is queued and no question may appear.
        addsite("Si1", 14, 0.1, 0.2, 0.3, "Si");
        sui.events.clear();
        run(w.writer, "labels.txt");
        for (const auto& e : sui.events) EXPECT_NE(e.kind, "ask") << w.layout << ": " << e.text;
    }
}

TEST_F(LabelExport, ShelxOffersFourCharacterLabels)
{
    struct Answer {
        int answer;
        bool written;
        std::vector<std::string> labels;
    };
    // "Si12AB" is cut to "Si12". "Si12BB" would give the same text, so it becomes "Si" with its
    // last two characters, "SiBB".
    const Answer answers[] = {
        {UI_YES, true, {"Si12", "SiBB", "O1"}},
        {UI_NO, true, {"Si12AB", "Si12BB", "O1"}},
        {UI_CANCEL, false, {}},
    };
    for (const Answer& a : answers) {
        deleteinp();
        setcell(0, 5, 6, 7, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P 1"));
        addsite("Si12AB", 14, 0.1, 0.2, 0.3, "Si");
        addsite("Si12BB", 14, 0.4, 0.2, 0.3, "Si");
        addsite("O1", 8, 0.25, 0.2, 0.3, "O");
        sui.events.clear();
        sui.answers.push_back(a.answer);   // the labels
        sui.answers.push_back(UI_YES);     // the SFAC line
        const std::string text = run(wshelx, "labels.ins");
        // Stops the test here if nothing was recorded, since front() of an empty list is
        // undefined.
        ASSERT_FALSE(sui.events.empty());
        EXPECT_EQ(sui.events.front().kind, "ask");
        EXPECT_NE(sui.events.front().text.find("Si12AB as Si12, Si12BB as SiBB"), std::string::npos)
            << sui.events.front().text;
        if (!a.written) {
            EXPECT_EQ(text, "(none)");
            continue;
        }
        // The atom lines: from FVAR to END.
        std::vector<std::string> got;
        bool atoms = false;
        for (const std::string& l : lines(text)) {
            // The order of the three tests matters: END switches off before the line is stored and
            // FVAR switches on after it, so neither card is taken for an atom.
            if (l.compare(0, 3, "END") == 0) atoms = false;
            if (atoms) got.push_back(l.substr(0, l.find(' ')));
            if (l.compare(0, 4, "FVAR") == 0) atoms = true;
        }
        EXPECT_EQ(got, a.labels);
    }
    EXPECT_STREQ(inat[0][0].label, "Si12AB") << "the model keeps its own labels";
}

}  // namespace
