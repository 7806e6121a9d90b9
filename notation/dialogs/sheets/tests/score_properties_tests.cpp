// The score properties sheet: the Style page's join, bracket and brace rules
// on a structure, its three-state boxes, the Score page's tail direction,
// hidden labels and label editing, and the remembered page.
#include "notation/dialogs/sheets/score_properties.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QListWidget>
#include <QPushButton>
#include <QImage>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// These tests drive the score properties sheet on two levels: free functions that turn a stave
// selection into check box states and edits, and the sheet itself, worked through its own
// controls. Selections are passed as one bool per stave, and results are read back from the
// structure's flags, so a control test also shows that the click reached the working copy. The
// page last shown is kept outside the sheet and would carry over from test to test, so the fixture
// sets it to 0 before and after each one. Where the sheet runs modally, a hook plays the user and
// closes it. The last test paints the stave list into an image and checks its pixels.
class ScorePropertiesTests : private QtAppFirst, public ::testing::Test {
protected:
    void SetUp() override { ScorePropertiesPage() = 0; }
    void TearDown() override
    {
        // The empty hook replaces the one a test installed, which would otherwise go on answering
        // dialogs opened by later tests.
        SetModalHook({});
        ScorePropertiesPage() = 0;
    }
};

// Builds the selection mask: with the default count, Sel({ 1, 2 }) gives false, true, true, false,
// false. The default fits the five staves of Grouped(), so tests with another size must pass their
// own count. Indices have to stay below the count, since the subscript is not range checked.
std::vector<bool> Sel(std::initializer_list<int> staves, int count = 5)
{
    std::vector<bool> s(static_cast<std::size_t>(count));
    for (int i : staves)
        s[static_cast<std::size_t>(i)] = true;
    return s;
}

// Staves 0-3 a bracket group, stave 4 alone with a brace.
ScoreStructure Grouped()
{
    // A group is a run of staves of one kind in which each stave but the last carries the continue
    // flag. Here staves 0 to 2 carry it and stave 3 closes the group. Stave 4 is a complete group
    // by itself, having its kind and no continue flag.
    ScoreStructure s(5);
    for (int i = 0; i < 4; ++i)
        s.SetStaveFlags(i, kStaveBracket | (i < 3 ? kStaveGroupContinues : 0));
    s.SetStaveFlags(4, kStaveBrace);
    return s;
}

// The second value tells whether the box can be used, so these three differ in the check mark
// alone. The disabled states are written out where they are expected.
constexpr StyleBoxState kOff { Qt::Unchecked, true };
constexpr StyleBoxState kOn { Qt::Checked, true };
constexpr StyleBoxState kSome { Qt::PartiallyChecked, true };

TEST_F(ScorePropertiesTests, GroupBoxesFollowTheSelection)
{
    const ScoreStructure s = Grouped();
    struct Case {
        std::vector<bool> selected;
        StyleBoxState bracket;
        StyleBoxState brace;
    };
    // A box is checked when the selection is exactly one group of its kind, and partial when it
    // merely touches such a group. For staves 3 and 4 the bracket covers stave 3 and the brace
    // stave 4, so each box is partial. With nothing selected both boxes are disabled.
    const Case cases[] = {
        { Sel({}), { Qt::Unchecked, false }, { Qt::Unchecked, false } },
        { Sel({ 2 }), kSome, kOff }, // the middle of a bracket group
        { Sel({ 0, 1, 2, 3 }), kOn, kOff }, // exactly the group
        { Sel({ 1, 2 }), kSome, kOff }, // inside it, the group reaching beyond
        { Sel({ 4 }), kOff, kOn }, // a single brace stave
        { Sel({ 3, 4 }), kSome, kSome }, // an ungrouped pair of mixed kinds
        { Sel({ 0, 1, 2, 3, 4 }), kSome, kSome },
    };
    for (const Case& c : cases) {
        const auto [bracket, brace] = GroupBoxStates(s, c.selected);
        // The printed mask names the failing row, as the checks share one loop.
        EXPECT_EQ(bracket, c.bracket) << ::testing::PrintToString(c.selected);
        EXPECT_EQ(brace, c.brace) << ::testing::PrintToString(c.selected);
    }
    // A lone stave with no group shows both boxes clear but usable.
    const auto [bracket, brace] = GroupBoxStates(ScoreStructure(3), Sel({ 1 }, 3));
    EXPECT_EQ(bracket, kOff);
    EXPECT_EQ(brace, kOff);
}

TEST_F(ScorePropertiesTests, BraceInsideABracketGroupCutsIt)
{
    ScoreStructure s = Grouped();
    // The bracket over staves 0 to 3 falls into two lone ones at staves 0 and 3, because a stave
    // belongs to one group at a time. Stave 0 must lose its continue flag, or its bracket would
    // run on into the brace.
    ApplyGroupKind(s, Sel({ 1, 2 }), kStaveBrace, true);
    EXPECT_EQ(s.StaveFlags(0), kStaveBracket); // no longer continues into the brace
    EXPECT_EQ(s.StaveFlags(1), kStaveBrace | kStaveGroupContinues);
    EXPECT_EQ(s.StaveFlags(2), kStaveBrace);
    EXPECT_EQ(s.StaveFlags(3), kStaveBracket);

    std::pair<int, int> group;
    std::vector<std::pair<int, std::pair<int, int>>> groups;
    // The walk keeps its place in the group variable: each call reads the last range from it and
    // writes the next, and a kind of 0 ends the loop. Ranges include both ends, so { 1, 2 } is two
    // staves and { 3, 3 } a single one.
    for (int kind = s.FirstBracketGroup(group); kind != 0; kind = s.NextBracketGroup(group))
        groups.push_back({ kind, group });
    const std::vector<std::pair<int, std::pair<int, int>>> expected
        = { { 2, { 0, 0 } }, { 4, { 1, 2 } }, { 2, { 3, 3 } }, { 4, { 4, 4 } } };
    EXPECT_EQ(groups, expected);
    const auto [bracket, brace] = GroupBoxStates(s, Sel({ 1, 2 }));
    EXPECT_EQ(brace, kOn);
    EXPECT_EQ(bracket, kOff);

    // Unchecking takes the run out of every group.
    ApplyGroupKind(s, Sel({ 1, 2 }), kStaveBrace, false);
    // Taking the brace away does not bring back the bracket that covered these staves before.
    EXPECT_EQ(s.StaveFlags(1), 0u);
    EXPECT_EQ(s.StaveFlags(2), 0u);
}

TEST_F(ScorePropertiesTests, JoinBoxAndJoinEdits)
{
    ScoreStructure s(4);
    // A join needs two neighbouring selected staves. A single stave, staves 0 and 2 with a gap
    // between them, and a score of one stave offer no such pair, so the box is partial and
    // disabled.
    EXPECT_EQ(JoinBoxState(s, Sel({ 1 }, 4)), (StyleBoxState { Qt::PartiallyChecked, false }));
    EXPECT_EQ(JoinBoxState(s, Sel({ 0, 2 }, 4)), (StyleBoxState { Qt::PartiallyChecked, false }));
    EXPECT_EQ(JoinBoxState(ScoreStructure(1), Sel({ 0 }, 1)), (StyleBoxState { Qt::PartiallyChecked, false }));
    EXPECT_EQ(JoinBoxState(s, Sel({ 0, 1, 2 }, 4)), kOff);

    // With no pair to join the edit reports false, meaning that nothing was changed.
    EXPECT_FALSE(ApplyBarLineJoin(s, Sel({ 2 }, 4), true));
    EXPECT_TRUE(ApplyBarLineJoin(s, Sel({ 1, 2 }, 4), true));
    // The join is stored on the upper stave of the pair. Selecting staves 1 and 2 therefore sets
    // it on stave 1 and leaves staves 0 and 2 alone.
    EXPECT_FALSE(s.IsJoinedToNext(0));
    EXPECT_TRUE(s.IsJoinedToNext(1));
    EXPECT_FALSE(s.IsJoinedToNext(2));
    // Of the selected pairs, 0-1 is open and 1-2 is joined, which makes the box partial. Without
    // stave 0 the one remaining pair is joined and the box is checked.
    EXPECT_EQ(JoinBoxState(s, Sel({ 0, 1, 2 }, 4)), kSome);
    EXPECT_EQ(JoinBoxState(s, Sel({ 1, 2 }, 4)), kOn);
    // The derived part flags follow: part 1 is no longer cut off below.
    EXPECT_EQ(s.PartStaveFlags(1) & kPartStaveNoJoinBelow, 0u);
    EXPECT_NE(s.PartStaveFlags(0) & kPartStaveNoJoinBelow, 0u);

    // The last stave selected with the one above: joining is still only
    // between the selected pair, never past the last stave.
    EXPECT_TRUE(ApplyBarLineJoin(s, Sel({ 2, 3 }, 4), true));
    EXPECT_FALSE(s.IsJoinedToNext(3));
}

TEST_F(ScorePropertiesTests, StylePageBoxesToggleAndEditTheWorkingCopy)
{
    CPsScore sheet(Grouped(), QStringLiteral("Score properties"));
    ASSERT_TRUE(sheet.SetActivePage(CPsScore::kStylePage));
    CPpScore1* page = sheet.StylePage();
    auto* brace = FindControlAs<QCheckBox>(page, CPpScore1::kBrace);
    auto* bracket = FindControlAs<QCheckBox>(page, CPpScore1::kBracket);
    auto* join = FindControlAs<QCheckBox>(page, CPpScore1::kJoin);
    ASSERT_TRUE(brace && bracket && join);
    ASSERT_EQ(page->List()->count(), 5);
    EXPECT_FALSE(brace->isEnabled());

    // Selecting rows is enough to refresh the boxes. Staves 1 and 2 lie inside the bracket group
    // of staves 0 to 3, hence the partial bracket box.
    page->List()->item(1)->setSelected(true);
    page->List()->item(2)->setSelected(true);
    EXPECT_EQ(bracket->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(join->checkState(), Qt::Unchecked);
    EXPECT_TRUE(join->isEnabled());

    brace->click(); // clear -> checked
    EXPECT_EQ(brace->checkState(), Qt::Checked);
    EXPECT_EQ(bracket->checkState(), Qt::Unchecked);
    // The edit stays in the working copy, while the original still holds the bracket the sheet was
    // opened with.
    EXPECT_EQ(sheet.Working().StaveFlags(1), kStaveBrace | kStaveGroupContinues);
    EXPECT_EQ(sheet.Original().StaveFlags(1), kStaveBracket | kStaveGroupContinues);
    brace->click(); // checked -> clear, never indeterminate
    EXPECT_EQ(brace->checkState(), Qt::Unchecked);
    EXPECT_EQ(sheet.Working().StaveFlags(1), 0u);

    join->click();
    EXPECT_TRUE(sheet.Working().IsJoinedToNext(1));
    EXPECT_EQ(join->checkState(), Qt::Checked);

    // All five staves make four neighbouring pairs, of which 1-2 alone is joined at this point, so
    // the join box turns partial.
    FindControlAs<QPushButton>(page, CPpScore1::kSelectAll)->click();
    EXPECT_EQ(join->checkState(), Qt::PartiallyChecked);
    join->click(); // indeterminate -> checked: every stave joined
    // The loop stops at stave 3 because stave 4 is the last and has no next stave to be joined to.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sheet.Working().IsJoinedToNext(i)) << i;
    FindControlAs<QPushButton>(page, CPpScore1::kSelectNone)->click();
    EXPECT_FALSE(join->isEnabled());
    EXPECT_FALSE(bracket->isEnabled());
}

TEST_F(ScorePropertiesTests, ScorePageTailDirectionAndHiddenLabels)
{
    ScoreStructure s(2);
    CPsScore sheet(s, QStringLiteral("Score properties"));
    CPpScore0* page = sheet.ScorePage();
    StavePartTree* tree = page->Tree();
    auto* up = FindControlAs<QRadioButton>(page, CPpScore0::kUp);
    auto* centre = FindControlAs<QRadioButton>(page, CPpScore0::kCentre);
    auto* down = FindControlAs<QRadioButton>(page, CPpScore0::kDown);
    ASSERT_TRUE(up && centre && down);

    // A stave item: no tail direction to show.
    ASSERT_FALSE(tree->RootItems().empty());
    tree->SelectItem(tree->RootItems()[1]);
    EXPECT_FALSE(up->isEnabled());

    // Root items are staves and their children are parts. The tail direction belongs to a part, so
    // the radios come alive once one is selected.
    TreeItem part = tree->Children(tree->RootItems()[1]).at(0);
    tree->SelectItem(part);
    ASSERT_TRUE(up->isEnabled());
    const int initial = tree->PartValueOfItem(part);
    // The tree's part value is 0 for down, 1 for up and 3 for centre, so the starting radio can be
    // checked without assuming which direction a new part has.
    EXPECT_EQ(down->isChecked(), initial == 0);

    up->click();
    EXPECT_EQ(tree->PartValueOfItem(part), 1);
    EXPECT_TRUE(up->isChecked());
    EXPECT_FALSE(down->isChecked());
    centre->click();
    EXPECT_EQ(tree->PartValueOfItem(part), 3);
    EXPECT_TRUE(centre->isChecked());
    EXPECT_FALSE(up->isChecked());

    FindControlAs<QCheckBox>(page, CPpScore0::kHideLabels)->setChecked(true);
    std::optional<ScoreStructure> result;
    SetModalHook([&](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    });
    // This run starts from s while the other sheet still holds a ticked box and a changed part.
    // Labels that still show in the result mean those pending edits did not reach s.
    result = RunScoreProperties(s);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ShowsStaveLabels()); // a fresh sheet changes nothing

    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.Working().ShowsStaveLabels());
    // The stored bit has the opposite sense of ShowsStaveLabels(): set means hidden.
    EXPECT_EQ(ObjectThirdWord(sheet.Working()) & ScoreStructure::kStyleHideLabels, 1u);
    // The part is looked up by the id kept in its tree item, not by its place in the tree. A
    // negative index would mean that the id is unknown, so it is ruled out before the flags are
    // read.
    const int p = sheet.Working().Parts().IndexOfId(tree->ItemData(part));
    ASSERT_GE(p, 0);
    EXPECT_EQ(sheet.Working().Parts().Flags(p) & kPartStemMask, 3u);
}

TEST_F(ScorePropertiesTests, ResetUndoesTreeChangesSinceTheWorkingCopy)
{
    CPsScore sheet(ScoreStructure(3), QStringLiteral("Score properties"));
    CPpScore0* page = sheet.ScorePage();
    StavePartTree* tree = page->Tree();
    tree->SelectItem(tree->RootItems()[0]);
    // The deletion is asserted first, since a reset with nothing to undo would pass without
    // proving anything.
    ASSERT_EQ(tree->DeleteItemCommand(), 1);
    ASSERT_EQ(tree->RootItems().size(), 2u);
    FindControlAs<QPushButton>(page, CPpScore0::kReset)->click();
    EXPECT_EQ(tree->RootItems().size(), 3u);
    EXPECT_EQ(tree->WorkingStructure().StaveCount(), 3);
}

TEST_F(ScorePropertiesTests, LeavingWhileRenamingKeepsThePage)
{
    CPsScore sheet(ScoreStructure(2), QStringLiteral("Score properties"));
    sheet.show();
    StavePartTree* tree = sheet.ScorePage()->Tree();
    tree->SelectItem(tree->RootItems()[0]);
    ASSERT_EQ(FindControlAs<QPushButton>(sheet.ScorePage(), CPpScore0::kRename)->isEnabled(), true);
    FindControlAs<QPushButton>(sheet.ScorePage(), CPpScore0::kRename)->click();
    ASSERT_TRUE(tree->IsEditing());
    // The refused switch also ends the label edit, so the same call goes through when it is made
    // again below.
    EXPECT_FALSE(sheet.SetActivePage(CPsScore::kStylePage));
    EXPECT_EQ(sheet.ActiveIndex(), CPsScore::kScorePage);
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_TRUE(sheet.SetActivePage(CPsScore::kStylePage));
}

TEST_F(ScorePropertiesTests, TheScorePageExpandsTheTreeEachTimeItBecomesActive)
{
    CPsScore sheet(ScoreStructure(2), QStringLiteral("Score properties"));
    sheet.show();
    StavePartTree* tree = sheet.ScorePage()->Tree();
    // Reads the expansion state of every stave in root order, so one comparison covers the whole
    // tree.
    const auto expanded = [tree] {
        std::vector<bool> v;
        for (TreeItem stave : tree->RootItems())
            v.push_back(tree->IsExpanded(stave));
        return v;
    };
    EXPECT_EQ(expanded(), std::vector<bool>({ true, true })) << "the first activation expands every stave";

    // a stave collapsed by the user stays so while the page is shown, and is
    // expanded again when the page comes back
    tree->collapseItem(tree->RootItems()[0]);
    EXPECT_EQ(expanded(), std::vector<bool>({ false, true }));
    // Expansion is tied to activation, so the page has to be left and entered again to trigger it.
    ASSERT_TRUE(sheet.SetActivePage(CPsScore::kStylePage));
    ASSERT_TRUE(sheet.SetActivePage(CPsScore::kScorePage));
    EXPECT_EQ(expanded(), std::vector<bool>({ true, true }));

    // with the expansion switched off the tree keeps what the user left
    tree->expandCode = -1;
    tree->collapseItem(tree->RootItems()[1]);
    ASSERT_TRUE(sheet.SetActivePage(CPsScore::kStylePage));
    ASSERT_TRUE(sheet.SetActivePage(CPsScore::kScorePage));
    EXPECT_EQ(expanded(), std::vector<bool>({ true, false }));
}

TEST_F(ScorePropertiesTests, ReopensOnTheLastPage)
{
    SetModalHook([](QDialog& dialog) {
        auto& sheet = static_cast<CPsScore&>(dialog);
        // The fixture's SetUp put the remembered page at 0, which is the Score page.
        EXPECT_EQ(sheet.ActiveIndex(), CPsScore::kScorePage);
        sheet.SetActivePage(CPsScore::kStylePage);
        sheet.reject();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(RunScoreProperties(ScoreStructure(2)).has_value());
    // The page is remembered even though the sheet was cancelled and gave no result.
    EXPECT_EQ(ScorePropertiesPage(), CPsScore::kStylePage);

    SetModalHook([](QDialog& dialog) {
        EXPECT_EQ(static_cast<CPsScore&>(dialog).ActiveIndex(), CPsScore::kStylePage);
        dialog.accept();
        return dialog.result();
    });
    EXPECT_TRUE(RunScoreProperties(ScoreStructure(2)).has_value());
}

TEST_F(ScorePropertiesTests, StyleListDrawsJoinsAndGroupsUnderTheSelection)
{
    // Staves 0-1 a brace group joined by a bar line, stave 2 alone.
    ScoreStructure s(3);
    s.SetStaveFlags(0, kStaveBrace | kStaveGroupContinues);
    s.SetStaveFlags(1, kStaveBrace);
    s.SetBarLineJoin(0, true);
    std::vector<CRect> rows;
    // Three rows of 20 pixels fill the 60-pixel image: stave 0 has y 0 to 19, stave 1 has 20 to 39
    // and stave 2 has 40 to 59.
    for (int i = 0; i < 3; ++i)
        rows.emplace_back(0, i * 20, 100, i * 20 + 20);

    const auto draw = [&](const std::vector<bool>& selected) {
        QImage image(100, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the device context before the image it draws on is returned.
            std::unique_ptr<CDC> dc = CreateRasterDC(&image);
            // An ASSERT cannot be used in a lambda that returns a value, so a plain check and the
            // if below guard the null case.
            EXPECT_NE(dc, nullptr);
            if (dc)
                DrawStaveStyleList(*dc, s, rows, selected, -1);
        }
        return image;
    };
    // Counts pixels of one colour; x1 and y1 are not included. The mask drops the alpha byte so
    // that only red, green and blue are compared.
    const auto count = [](const QImage& image, int x0, int x1, int y0, int y1, QRgb colour) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    const QRgb green = qRgb(0, 127, 0);
    const QRgb black = qRgb(0, 0, 0);

    const QImage plain = draw(Sel({}, 3));
    EXPECT_GT(count(plain, 0, 10, 0, 40, green), 0); // the brace over staves 0-1
    EXPECT_EQ(count(plain, 0, 10, 40, 60, green), 0); // stave 2 has none
    EXPECT_EQ(count(plain, 0, 100, 0, 60, qRgb(0, 0, 127)), 0);
    // The join marks: down from the middle of stave 0 and into the middle of stave 1.
    EXPECT_EQ(plain.pixel(8, 15) & 0xFFFFFF, black & 0xFFFFFF);
    EXPECT_EQ(plain.pixel(8, 25) & 0xFFFFFF, black & 0xFFFFFF);
    // This point is in the upper half of stave 2, where a join from above would show. Stave 1 is
    // not joined to it, so the background stays white.
    EXPECT_EQ(plain.pixel(8, 45) & 0xFFFFFF, 0xFFFFFFu);

    // Selecting stave 0 inverts its line, brace included, and leaves stave 1 as it was.
    const QImage selected = draw(Sel({ 0 }, 3));
    EXPECT_EQ(count(selected, 0, 10, 0, 20, green), 0);
    // Inverting takes each channel from 255, so green (0, 127, 0) becomes (255, 128, 255). Equal
    // counts show that the whole brace in this row was inverted.
    EXPECT_EQ(count(selected, 0, 10, 0, 20, qRgb(255, 128, 255)), count(plain, 0, 10, 0, 20, green));
    EXPECT_EQ(count(selected, 0, 100, 20, 40, green), count(plain, 0, 100, 20, 40, green));
}

} // namespace
