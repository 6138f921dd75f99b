// The atom dialog's work on the input sites: loading and storing a site, the change check,
// the Last/Next walk with appended sites and what Cancel and OK leave of them, and the
// occupant list with its limit and the label it hands back to the site.
#include "structure/atomedit.h"
#include "structure/occupedit.h"

#include "test_structure_fixture.h"

namespace {

const char* const SAVEQ = "Save changes to current atom ?";

// Starts each test with two sites, Na1 at index 0 and Cl1 at index 1. The form fields e.f are a
// copy: what a test types there reaches inat only when the dialog code stores it.
class AtomEdit : public StructureTest {
protected:
    _atomedit e;
    void SetUp() override
    {
        StructureTest::SetUp();
        setcell(0, 5, 6, 7, 90, 100, 90);
        addsite("Na1", 1, 0.1, 0.2, 0.3, "Na");
        addsite("Cl1", 2, 0.5, 0.5, 0.5, "Cl");
    }
    // Counts questions alone, so a warning among the recorded events does not disturb a test. The
    // count runs from the last sui.clear().
    int asks() const
    {
        int n = 0;
        for (const auto& ev : sui.events) n += ev.kind == "ask" ? 1 : 0;
        return n;
    }
    // The main panel's Add: a cleared site with form code -1 appended, handed over as new.
    int appendForAdd()
    {
        if (bc.inatcnt + 1 >= bc.inatcap)
            inat[0] = static_cast<_atrec*>(malgen(inat[0], sizeof(_atrec), bc.inatcap, bc.inatcap + 20));
        // Clearing the record leaves nsub at 0: the new site has no occupant until one is added or
        // the site is stored.
        memset(&inat[0][bc.inatcnt], 0, sizeof(_atrec));
        inat[0][bc.inatcnt].itf = -1;
        // The index of the new site, 2 when only the fixture's two sites are there.
        return bc.inatcnt++;
    }
    // Stands for the user's typing: it changes the form, not the site.
    void type(const char* label, double x)
    {
        copyutf8(e.f.label, label);
        e.f.xyz[0] = x;
    }
};

}  // namespace

TEST_F(AtomEdit, IsotropicFormsShowAndStoreTheirValue)
{
    struct Case { int itf; bool iso; const char* note; };
    const Case cases[] = {
        {6, true, "isotropic B"},
        {7, true, "root-mean-square displacement: was shown from taniso and lost"},
        {10, true, "isotropic U"},
        {8, false, "anisotropic U keeps the first value in taniso only"},
        {-1, false, "no temperature factor"},
    };
    for (const Case& c : cases) {
        _atrec& a = inat[0][0];
        a.itf = c.itf;
        // The two stored values differ so that the one shown tells which field it came from: 0.25
        // is tiso, 0.75 is taniso[0].
        a.tiso = 0.25;
        a.taniso[0] = 0.75;
        atomopen(e, 0, 0);
        EXPECT_DOUBLE_EQ(e.f.tf[0], c.iso ? 0.25 : 0.75) << c.note;
        EXPECT_FALSE(atomwaschange(e)) << c.note << ": an untouched site counts as changed";
        e.f.tf[0] = 1.5;
        atomok(e);
        // Storing puts the value in taniso[0] for each form here, but in tiso only for the
        // isotropic ones: with form code 8, tiso keeps its 0.25.
        EXPECT_DOUBLE_EQ(a.taniso[0], 1.5) << c.note;
        EXPECT_DOUBLE_EQ(a.tiso, c.iso ? 1.5 : 0.25) << c.note;
    }
}

TEST_F(AtomEdit, StoringASiteWithoutOccupantsMakesTheFirst)
{
    const int n = appendForAdd();
    // The last argument 1 marks the site as newly appended; 0 opens one that is already part of
    // the input.
    atomopen(e, n, 1);
    type("O1", 0.25);
    e.f.itype = 3;
    e.f.hasvec = true;
    e.f.veclen = 2.0;
    e.f.vec[2] = 1.0;
    atomok(e);
    const _atrec& a = inat[0][n];
    ASSERT_EQ(a.nsub, 1);
    EXPECT_STREQ(a.label, "O1");
    EXPECT_STREQ(a.sub[0].label, "O1");
    EXPECT_EQ(a.sub[0].itype, 3);
    EXPECT_DOUBLE_EQ(a.sub[0].sof, 1.0);
    // No element was given for this site, so the occupant made on storing gets the placeholder
    // "*".
    EXPECT_STREQ(a.sub[0].elem, "*");
    // iorig is the index of the site the occupant belongs to, here 2.
    EXPECT_EQ(a.sub[0].iorig, n);
    EXPECT_EQ(a.ivec, 1);
    EXPECT_DOUBLE_EQ(a.vec[2], 1.0);

    // Unflagging the vector clears ivec and keeps the values.
    atomopen(e, n, 0);
    e.f.hasvec = false;
    atomok(e);
    EXPECT_EQ(a.ivec, 0);
    EXPECT_DOUBLE_EQ(a.veclen, 2.0);
}

TEST_F(AtomEdit, ChangeCheck)
{
    struct Case { void (*edit)(_atomfields&); bool changed; const char* note; };
    // The two position cases bracket the tolerance: a shift of 4e-6 passes as unchanged, one of
    // 1e-5 counts.
    const Case cases[] = {
        {[](_atomfields&) {}, false, "nothing typed"},
        {[](_atomfields& f) { f.xyz[1] += 4e-6; }, false, "within the %g round trip"},
        {[](_atomfields& f) { f.xyz[1] += 1e-5; }, true, "position"},
        {[](_atomfields& f) { f.tf[5] = 0.01; }, true, "a temperature-factor value"},
        {[](_atomfields& f) { f.itype = 9; }, true, "type"},
        {[](_atomfields& f) { f.itf = 8; }, true, "form code"},
        {[](_atomfields& f) { copyutf8(f.label, "Na2"); }, true, "label"},
        {[](_atomfields& f) { f.hasvec = true; f.vec[0] = 3; }, false, "the vector does not count"},
    };
    for (const Case& c : cases) {
        // Nothing is stored in this loop, so reopening the site drops the edit of the case before.
        atomopen(e, 0, 0);
        c.edit(e.f);
        EXPECT_EQ(atomwaschange(e), c.changed) << c.note;
    }
}

TEST_F(AtomEdit, NextAppendsAndAsksOnlyForChangesOrNewSites)
{
    // Walks from Na1 to Cl1 and on to an appended third site. The button reads "New" on the last
    // site, where the next press appends.
    atomopen(e, 0, 0);
    EXPECT_STREQ(atomnextlabel(e), "Next");
    EXPECT_EQ(atomheading(e), "Revise input atom (site) no. 1");
    ASSERT_TRUE(atomnext(e));
    EXPECT_EQ(asks(), 0) << "an unchanged revised site moves on without a question";
    EXPECT_EQ(e.index, 1);
    // The program's selected site moves along with the dialog.
    EXPECT_EQ(bc.isel, 1);
    EXPECT_STREQ(atomnextlabel(e), "New");

    type("Cl9", 0.5);
    // Replies are queued before the call, since the question is asked and answered inside
    // atomnext.
    sui.answers = {UI_YES};
    ASSERT_TRUE(atomnext(e));
    EXPECT_EQ(sui.texts().back(), SAVEQ);
    EXPECT_STREQ(inat[0][1].label, "Cl9");
    ASSERT_EQ(bc.inatcnt, 3);
    // The site that Next appends starts as the panel's Add leaves one: form code -1 and no
    // occupant.
    EXPECT_EQ(inat[0][2].itf, -1);
    EXPECT_EQ(inat[0][2].nsub, 0);
    // Headings count from 1, so index 2 is no. 3; "Add" instead of "Revise" shows that the site is
    // not stored yet.
    EXPECT_EQ(atomheading(e), "Add input atom (site) no. 3");

    // The appended site is unsaved: Next asks even without a change.
    sui.clear();
    sui.answers = {UI_NO};
    ASSERT_TRUE(atomnext(e));
    EXPECT_EQ(asks(), 1);
}

TEST_F(AtomEdit, CancelAndOkLeaveNoPhantomSites)
{
    struct Case {
        bool fromAdd;               // opened on a site the panel's Add appended
        std::vector<int> answers;   // to the questions of the Next presses, in order
        int nexts;
        bool ok;
        std::vector<const char*> labels;   // the sites left, in order
        const char* note;
    };
    // The third case traced: A0 at index 2 is answered No, A1 at index 3 Yes, and A2 is on show at
    // index 4. Cancel drops 2 and 4, and A1 moves down to index 2.
    const Case cases[] = {
        {false, {UI_NO, UI_NO}, 2, false, {"Na1", "Cl1"}, "two Next presses from the last site: both appended sites go"},
        {true, {UI_YES, UI_YES}, 2, false, {"Na1", "Cl1", "A0", "A1"}, "stored with Yes: kept, the shown one goes"},
        {true, {UI_NO, UI_YES}, 2, false, {"Na1", "Cl1", "A1"}, "a site answered No goes, the gap closes"},
        {true, {UI_NO, UI_NO}, 2, true, {"Na1", "Cl1", "A2"}, "OK keeps the shown site only"},
        {true, {}, 0, false, {"Na1", "Cl1"}, "Cancel on the panel's new site removes it"},
    };
    for (const Case& c : cases) {
        // Each case rebuilds the two sites, because the one before may have left more.
        deleteinp();
        addsite("Na1", 1, 0.1, 0.2, 0.3);
        addsite("Cl1", 2, 0.5, 0.5, 0.5);
        sui.clear();
        if (c.fromAdd) atomopen(e, appendForAdd(), 1);
        else atomopen(e, 1, 0);
        sui.answers.assign(c.answers.begin(), c.answers.end());
        for (int i = 0; i < c.nexts; ++i) {
            // When the dialog opened on Cl1, the first press is made with nothing typed and so
            // asks nothing; the first queued answer then goes to the second press. Appended sites
            // get the labels A0 and A1 by press number.
            if (c.fromAdd || i > 0) {
                char l[16];
                snprintf(l, sizeof l, "A%d", i);
                type(l, 0.1 * i);
            }
            ASSERT_TRUE(atomnext(e)) << c.note;
        }
        // Typed into whichever site is on show at the end; only the OK case may leave this label
        // behind.
        type("A2", 0.9);
        if (c.ok) atomok(e);
        else atomcancel(e);
        ASSERT_EQ(bc.inatcnt, static_cast<int>(c.labels.size())) << c.note;
        for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_STREQ(inat[0][i].label, c.labels[i]) << c.note;
        // A site left without an occupant would be one that was appended but never stored.
        for (int i = 0; i < bc.inatcnt; ++i) EXPECT_GE(inat[0][i].nsub, 1) << c.note << ": site " << i;
        // Removing sites must not leave the selection pointing past the end of the array.
        EXPECT_LT(bc.isel, bc.inatcnt) << c.note;
        // Only the third case meets this condition. Its A1 was stored at index 3, so iorig has to
        // be lowered to 2 along with the move.
        if (c.labels.size() == 3 && c.fromAdd && !c.ok) {
            EXPECT_EQ(inat[0][2].sub[0].iorig, 2) << "the occupant follows its site into the gap";
        }
    }
}

TEST_F(AtomEdit, LastOnAnAppendedSite)
{
    struct Case { int answer; int count; const char* note; };
    const Case cases[] = {
        {UI_NO, 2, "No removes the appended site again"},
        {UI_YES, 3, "Yes keeps it"},
    };
    for (const Case& c : cases) {
        deleteinp();
        addsite("Na1", 1, 0.1, 0.2, 0.3);
        addsite("Cl1", 2, 0.5, 0.5, 0.5);
        sui.clear();
        atomopen(e, appendForAdd(), 1);
        type("K1", 0.4);
        sui.answers = {c.answer};
        // Steps back from index 2 to Cl1 at index 1, asking about the appended site on the way.
        ASSERT_TRUE(atomlast(e));
        EXPECT_EQ(sui.texts(), std::vector<std::string>{SAVEQ}) << c.note;
        EXPECT_EQ(bc.inatcnt, c.count) << c.note;
        EXPECT_EQ(e.index, 1);
        // After either answer no appended site is still pending: No has removed it and Yes has
        // made it a normal one, which is why the Cancel below takes nothing away.
        EXPECT_EQ(e.newcount, 0);
        atomcancel(e);
        EXPECT_EQ(bc.inatcnt, c.count) << c.note << ": a stored site survives Cancel";
        EXPECT_EQ(e.wrote, c.answer == UI_YES) << c.note << ": the caller learns that the data changed";
    }
    atomopen(e, 0, 0);
    EXPECT_FALSE(atomlast(e)) << "no site before the first";
}

TEST_F(AtomEdit, ManyNextPressesGrowTheArray)
{
    // Starts on Cl1, so S0 overwrites that site and S199 lands at index 200. The last press
    // appends index 201, which makes 202 sites.
    atomopen(e, 1, 0);
    for (int i = 0; i < 200; ++i) {
        char l[8];
        snprintf(l, sizeof l, "S%d", i);
        type(l, i * 0.001);
        // Each press raises one question, so one answer is queued per pass.
        sui.answers = {UI_YES};
        ASSERT_TRUE(atomnext(e));
    }
    atomok(e);
    ASSERT_EQ(bc.inatcnt, 202);
    EXPECT_LE(bc.inatcnt, bc.inatcap);
    // Sites from before the growth must keep their contents when the array is enlarged. They are
    // read through inat[0] afresh, as a reference taken earlier could dangle.
    EXPECT_STREQ(inat[0][0].label, "Na1");
    EXPECT_STREQ(inat[0][1].label, "S0");
    EXPECT_STREQ(inat[0][200].label, "S199");
    EXPECT_DOUBLE_EQ(inat[0][200].xyz[0], 0.199);
}

TEST_F(AtomEdit, EleventhOccupantIsRefused)
{
    atomopen(e, 0, 0);
    // Na1 already has occupant 0, so nine calls fill the slots 1 to 9, each returning the index of
    // its new occupant. The tenth call finds the site full and returns -1.
    for (int k = 1; k < MAXSUB; ++k) EXPECT_EQ(occupantadd(e), k);
    EXPECT_EQ(inat[0][0].nsub, MAXSUB);
    EXPECT_EQ(occupantadd(e), -1);
    EXPECT_EQ(inat[0][0].nsub, MAXSUB);
    EXPECT_EQ(sui.texts().back(), "Limit reached for site occupants: 10");
    EXPECT_EQ(sui.events.back().caption, "Warning");

    // Passing false reports that the occupant dialog was cancelled, so the slot at index 9 is
    // taken back.
    occupantadded(e, MAXSUB - 1, false);
    EXPECT_EQ(inat[0][0].nsub, MAXSUB - 1) << "a cancelled Add gives the slot back";
}

TEST_F(AtomEdit, LabelAndTypeFollowTheFirstOccupant)
{
    // The site's second occupant, then the first occupant renamed in the occupant dialog.
    _atrec& a = inat[0][0];
    a.nsub = 2;
    copystr(a.sub[1].label, "K1");
    a.sub[1].itype = 7;
    atomopen(e, 0, 0);
    _subatfields s;
    ASSERT_TRUE(subatopen(0, 0, s));
    copyutf8(s.label, "Na7");
    s.itype = 5;
    // This writes to the site in inat, behind the back of the open atom dialog, whose form still
    // holds Na1.
    ASSERT_TRUE(subatstore(0, 0, s));
    // Brings the form up to date with the first occupant. Without it, atomok would put the old
    // label and type back.
    occupantedited(e, 0, true);
    atomok(e);
    EXPECT_STREQ(a.label, "Na7") << "OK wrote the stale label back";
    EXPECT_EQ(a.itype, 5);

    // Deleting the first occupant: the second becomes first and gives the site its label.
    atomopen(e, 0, 0);
    sui.answers = {UI_YES};
    ASSERT_TRUE(occupantdelete(e, 0));
    // The question counts occupants from 1, while occupantdelete takes an index from 0.
    EXPECT_EQ(sui.texts().back(), "Delete site occupant number 1 ?");
    atomok(e);
    EXPECT_EQ(a.nsub, 1);
    EXPECT_STREQ(a.label, "K1");
    EXPECT_STREQ(a.sub[0].label, "K1") << "OK overwrote the new first occupant with the deleted one's label";
    EXPECT_EQ(a.itype, 7);

    // No deletes nothing and keeps what was typed.
    atomopen(e, 0, 0);
    // This label is only in the form, so reloading the form from the site after a No would lose
    // it.
    copyutf8(e.f.label, "typed");
    sui.answers = {UI_NO};
    EXPECT_FALSE(occupantdelete(e, 0));
    EXPECT_STREQ(e.f.label, "typed");
    EXPECT_EQ(a.nsub, 1);
}

TEST_F(AtomEdit, FirstOccupantAddedStartsFromTheTypedLabel)
{
    const int n = appendForAdd();
    atomopen(e, n, 1);
    copyutf8(e.f.label, "Fe1");
    e.f.itype = 4;
    // The site has no occupant yet, so the new one gets index 0 and takes over the label and type
    // typed in the form, though the site itself has not been stored.
    const int k = occupantadd(e);
    ASSERT_EQ(k, 0);
    _subatfields s;
    // subatopen is given only the indexes, not the form, so finding Fe1 here shows that
    // occupantadd wrote it to the occupant.
    ASSERT_TRUE(subatopen(n, k, s));
    EXPECT_STREQ(s.label, "Fe1");
    EXPECT_EQ(s.itype, 4);
}

TEST_F(AtomEdit, TextsAreCutToTheirFields)
{
    struct Case { const char* typed; const char* site; const char* note; };
    // The limit is in bytes. The second text has eight: two for Fe and two for each accented
    // letter. Fe and two such letters fill the six, and the third is dropped whole.
    const Case cases[] = {
        {"ABCDEFGHIJ", "ABCDEF", "six characters of the site label"},
        {"Fe\xc3\xa9\xc3\xa9\xc3\xa9", "Fe\xc3\xa9\xc3\xa9", "a two-byte character is not cut in half"},
    };
    for (const Case& c : cases) {
        atomopen(e, 0, 0);
        copyutf8(e.f.label, c.typed);
        atomok(e);
        EXPECT_STREQ(inat[0][0].label, c.site) << c.note;
    }
    _subatfields s;
    ASSERT_TRUE(subatopen(0, 0, s));
    copyutf8(s.label, "LONGLABEL");
    copyutf8(s.elem, "Elementary");
    ASSERT_TRUE(subatstore(0, 0, s));
    // An occupant's label and element keep seven bytes, one more than the site's label.
    EXPECT_STREQ(inat[0][0].sub[0].label, "LONGLAB");
    EXPECT_STREQ(inat[0][0].sub[0].elem, "Element");
    // Storing the first occupant also renames its site, without atomok, and cuts the label again
    // to the site's six.
    EXPECT_STREQ(inat[0][0].label, "LONGLA");
}

TEST_F(AtomEdit, OccupantRowsAndHeading)
{
    _subat s{};
    copystr(s.label, "Na1");
    copystr(s.elem, "Na");
    s.iorig = 0;
    s.charge = 1;
    s.sof = 0.5;
    s.iscat = 3;
    // The columns are the row number passed in, then iorig, label, element, charge, occupancy and
    // iscat, at fixed widths.
    EXPECT_EQ(occupantrow(s, 1), "    1     0 Na1     Na     1.0   0.500     3");
    EXPECT_EQ(subatheading(2), "Site occupant no. 3");
    _subatfields f;
    // Out-of-range indexes are refused with false: site 0 has one occupant, and there are only two
    // sites.
    EXPECT_FALSE(subatopen(0, 1, f)) << "no second occupant";
    EXPECT_FALSE(subatopen(5, 0, f)) << "no sixth site";
}

// OK never stores a blank site (no label, type 0) without a word: it asks, and No keeps the
// dialog open on the site.
TEST_F(AtomEdit, ABlankSiteIsStoredOnlyWhenTheUserAgrees)
{
    struct Case { const char* label; int type; int answer; bool goon; const char* note; };
    // An answer of 0 means that no question is expected; the loop then queues no reply and checks
    // that no event was recorded.
    const Case cases[] = {
        {"", 0, UI_NO, false, "blank: No keeps the dialog open"},
        {"", 0, UI_YES, true, "blank: Yes stores it"},
        {"   ", 0, UI_NO, false, "blanks only are no label"},
        {"Al1", 0, 0, true, "a label: no question"},
        {"", 13, 0, true, "a type: no question"},
    };
    for (const Case& c : cases) {
        // A fresh dialog state hides the fixture's e, so nothing carries over from one case to the
        // next.
        _atomedit e;
        atomopen(e, 0, 0);
        copyutf8(e.f.label, c.label);
        e.f.itype = c.type;
        sui.clear();
        if (c.answer) sui.answers.push_back(c.answer);
        EXPECT_EQ(atomblank(e.f), c.answer != 0) << c.note;
        EXPECT_EQ(atomokagreed(e), c.goon) << c.note;
        // A fatal check, because the lines below read events[0].
        ASSERT_EQ(sui.events.size(), c.answer ? 1u : 0u) << c.note;
        if (c.answer) {
            EXPECT_EQ(sui.events[0].kind, "ask") << c.note;
            EXPECT_EQ(sui.events[0].text, ATOMBLANKQ) << c.note;
        }
    }
}

// The blank-site question defaults to No, the answer that stores nothing: Enter at the
// question keeps the dialog open on the site.
TEST_F(AtomEdit, TheBlankSiteQuestionDefaultsToNo)
{
    _atomedit e;
    atomopen(e, 0, 0);
    e.f.label[0] = '\0';
    e.f.itype = 0;
    sui.clear();
    // No reply is queued, so the scripted UI falls back on the question's own default.
    EXPECT_FALSE(atomokagreed(e)) << "the default answer keeps the blank site out";
    ASSERT_EQ(sui.events.size(), 1u);
    EXPECT_EQ(sui.events[0].text, ATOMBLANKQ);
}
