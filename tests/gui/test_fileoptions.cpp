// The Import File and Export Data File dialogs in the real program: a CIF import through the
// core's import entry with the options dialog shown and filled, and exports of the
// transformed structure, cancelled and refused ones writing nothing.
#include "tests/gui/support/guitest.h"

#include "files/exportframe.h"     // doexport, EXP_CIF
#include "files/importformats.h"   // switchimport
#include "files/writers.h"         // wcif
#include "framework/bounded.h"       // copystr
#include "framework/gui/validialog.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // deleteinp
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/convdialog.h"  // convaccept
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"     // dosggroup
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace guitest;

namespace {

const char* const NACL =
    "data_nacl\n"
    "_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'F m -3 m'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n"
    "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    "Na1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n";

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

int radio(wxWindow* d, int id)
{
    wxRadioBox* r = findAs<wxRadioBox>(d, id);
    return r ? r->GetSelection() : -99;
}

std::string label(wxWindow* d, int id)
{
    wxWindow* w = find(d, id);
    return w ? w->GetLabel().utf8_string() : std::string("<none>");
}

// The help page of a dialog and that the book holds it.
void expecthelp(wxDialog* d, const char* page)
{
    Validialog* v = dynamic_cast<Validialog*>(d);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->helppage.utf8_string(), page);
    EXPECT_TRUE(exists(instdir() + "/html/" + page)) << page;
}

class FileOptions : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        clearSeen();
        deleteinp();
        dir = scratch();
    }
    void TearDown() override
    {
        pump(100);
        EXPECT_TRUE(unexpected().empty()) << unexpected()[0].title << " " << unexpected()[0].text;
    }

    // Imports rock salt from a CIF through the options dialog (extension typed as "cif",
    // symmetry from the symbol) and the file chooser.
    int importnacl(const std::string& shot = "")
    {
        const std::string cif = dir + "/nacl.cif";
        std::ofstream(cif) << NACL;
        copystr(wxgen.impext[3], ".txt");
        wxgen.impsymsrc = 0;
        expect(answerDialog("Import File",
                            [shot](wxDialog* d) {
                                EXPECT_EQ(label(d, 6008), "Import CIF file");
                                EXPECT_EQ(getText(d, 6010), wxT(".txt"));
                                expecthelp(d, "impgen.htm");
                                setText(d, 6010, wxT("cif"));
                                select(d, 6025, 1);
                                if (!shot.empty()) {
                                    pump(200);
                                    EXPECT_TRUE(screenshot(d, shot));
                                }
                            },
                            wxID_OK));
        expect(chooseFile(cif));
        const int r = switchimport(3);
        EXPECT_TRUE(waitHandled());
        pump(100);
        return r;
    }
};

}  // namespace

TEST_F(FileOptions, ImportCifThroughTheOptionsDialog)
{
    // The program started from the settings file of the install directory, as a new user's
    // does: the atom types come from the files' type symbols, and the dialog shows so.
    EXPECT_EQ(wxgen.imptypesrc, 1);
    expect(answerDialog("Import File",
                        [](wxDialog* d) {
                            const wxRadioBox* from = findAs<wxRadioBox>(d, 6028);
                            ASSERT_NE(from, nullptr);
                            EXPECT_EQ(from->GetSelection(), 1) << "Atom type numbers from: Type";
                        },
                        wxID_CANCEL));
    EXPECT_EQ(switchimport(3), 0);
    EXPECT_TRUE(waitHandled());
    ASSERT_EQ(importnacl(scratch() + "/impgen.png"), 1);
    EXPECT_STREQ(wxgen.impext[3], ".cif") << "the typed extension gets its dot";
    EXPECT_EQ(wxgen.impsymsrc, 1);
    EXPECT_EQ(symm[0].sgnum, 225);
    EXPECT_EQ(bc.inatcnt, 2);

    // Cancel at the options dialog: no file chooser, nothing imported, nothing changed.
    deleteinp();
    clearSeen();
    expect(answerDialog("Import File", [](wxDialog* d) { setText(d, 6010, wxT("xyz")); }, wxID_CANCEL));
    EXPECT_EQ(switchimport(3), 0);
    EXPECT_EQ(seen().size(), 1u) << "only the options dialog was shown";
    EXPECT_STREQ(wxgen.impext[3], ".cif");
    EXPECT_EQ(bc.inatcnt, 0);
}

// A path typed as the extension is refused at the field: the dialog stays open with the text,
// selected for the user to type over; the stored extension and the file chooser's filter
// stay as they were, and no check of the toolkit's is ever met (its assertion dialog would
// be a window no handler waits for).
TEST_F(FileOptions, APathTypedAsTheExtensionIsRefusedAtTheField)
{
    const char* const typed[] = {"/tmp", "../x", "a.b", "c:\\"};
    for (const char* t : typed) {
        deleteinp();
        clearSeen();
        copystr(wxgen.impext[3], ".cif");
        const wxString text = wxString::FromUTF8(t);
        const std::string shot = std::string(t) == "/tmp" ? scratch() + "/impgen-path.png" : "";
        expect(answerDialog("Import File", [text](wxDialog* d) { setText(d, 6010, text); }, wxID_OK));
        expect(answerMessage("A file extension is a dot and up to three letters or digits", wxID_OK));
        expect(answerDialog("Import File",
                            [text, shot](wxDialog* d) {
                                EXPECT_EQ(getText(d, 6010), text) << "the refused text stays for mending";
                                wxTextCtrl* f = findAs<wxTextCtrl>(d, 6010);
                                ASSERT_NE(f, nullptr);
                                long from = -1, to = -1;
                                f->GetSelection(&from, &to);
                                EXPECT_EQ(from, 0);
                                EXPECT_EQ(to, static_cast<long>(text.length())) << "the text is selected";
                                EXPECT_EQ(focusedid(d), 6010) << "the field has the focus";
                                if (!shot.empty()) {
                                    pump(300);
                                    EXPECT_TRUE(screenshot(d, shot));
                                }
                            },
                            wxID_CANCEL));
        EXPECT_EQ(switchimport(3), 0) << t;
        EXPECT_TRUE(waitHandled()) << t;
        pump(100);
        ASSERT_GE(seen().size(), 2u) << t;
        EXPECT_EQ(seen()[1].title, "Error") << t;
        EXPECT_STREQ(wxgen.impext[3], ".cif") << t << ": the stored extension is kept";
        for (const Modal& m : seen()) EXPECT_NE(m.kind, Modal::FILE) << t << ": no file chooser";
    }
}

// A check of the toolkit's that fails is written to the log, never shown: no dialog comes up
// (whose Stop button would end the program without the save question).
TEST_F(FileOptions, AToolkitCheckThatFailsIsLoggedNotShown)
{
    StderrCapture err;
    wxFAIL_MSG(wxT("a check that fails in a test"));
    pump(300);
    const std::string log = err.text();
    EXPECT_NE(log.find("a check that fails in a test"), std::string::npos) << log;
    EXPECT_TRUE(seen().empty()) << "a window came up: " << seen()[0].title;
}

TEST_F(FileOptions, ExportTheTransformedStructure)
{
    ASSERT_EQ(importnacl(), 1);
    copystr(wxgen.docpath, (dir + "/nacl.vlx").c_str());
    _convfields f;
    loadconvfields(f);
    memcpy(f.xmat, stdmatrices[7].m, sizeof f.xmat);   // F -> P
    f.applymode = 2;
    f.newsymindex = 1;   // the primitive cell of rock salt is R -3 m on rhombohedral axes
    {
        // Setting the group before the new cell exists warns about the old axes: not shown here.
        UserInterface* wx = &ui();
        ScriptedUi quiet;
        setUi(&quiet);
        bc.irec = 1;
        ASSERT_EQ(dosggroup("166:R", 2, 0, true), 0);
        symm[1].symopt = SYMOPT_SPACEGROUP;
        symm[1].matok = 0;
        bc.irec = 0;
        const bool ran = convaccept(f);
        setUi(wx);
        ASSERT_TRUE(ran);
    }
    ASSERT_EQ(bc.newcnt, 2);
    bc.irec = 0;
    bc.expconv = 0;

    const std::string out = dir + "/prim.cif";
    const std::string shot = scratch() + "/export.png";
    expect(answerDialog("Export Data File",
                        [shot](wxDialog* d) {
                            EXPECT_EQ(radio(d, 6053), 1) << "opens on the transformed structure";
                            EXPECT_EQ(label(d, 6008), "CIF files support U iso and U aniso");
                            expecthelp(d, "export.htm");
                            select(d, 6025, 2);
                            check(d, 6106, true);
                            d->Raise();
                            pump(1000);
                            EXPECT_TRUE(screenshot(d, shot));
                        },
                        wxID_OK));
    expect(chooseFile(out));
    EXPECT_TRUE(doexport(EXP_CIF, wcif));
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.irec, 1);
    EXPECT_EQ(bc.expconv, 2);
    EXPECT_EQ(bc.expsingle, 1);
    const std::string text = readWholeFile(out);
    EXPECT_NE(text.find("_cell_length_a      3.98"), std::string::npos) << text;
}

TEST_F(FileOptions, CancelledOrRefusedExportWritesNothing)
{
    ASSERT_EQ(importnacl(), 1);
    bc.newcnt = 0;
    bc.expconv = 1;
    struct {
        int press;        // button of the options dialog
        int choice;       // structure chosen, -1 as offered
        const char* msg;  // message that follows, or null
        const char* note;
    } cases[] = {
        {wxID_CANCEL, -1, nullptr, "Cancel"},
        {wxID_OK, 1, "No atoms in New cell - must Transform", "transformed data before any transformation"},
    };
    for (const auto& c : cases) {
        clearSeen();
        const int choice = c.choice;
        expect(answerDialog("Export Data File",
                            [choice](wxDialog* d) {
                                select(d, 6025, 3);
                                if (choice >= 0) select(d, 6053, choice);
                            },
                            c.press));
        if (c.msg) expect(answerMessage(c.msg, wxID_OK));
        EXPECT_FALSE(doexport(EXP_CIF, wcif)) << c.note;
        EXPECT_TRUE(waitHandled()) << c.note;
        // Let the watcher see that no window is up: the next dialog may reuse this one's address.
        pump(100);
        EXPECT_EQ(seen().size(), c.msg ? 2u : 1u) << c.note << ": no file chooser";
        EXPECT_EQ(bc.expconv, 1) << c.note << ": options kept";
    }
}
