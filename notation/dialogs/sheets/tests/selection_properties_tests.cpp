// The selection properties sheet: the General page's texts, the Chord
// page's bold box cycling and the choice handed back, and the remembered page.
#include "notation/dialogs/sheets/selection_properties.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Base classes are built in the order listed, so QtAppFirst is complete before the test base and
// before a test body makes its first widget.
class SelectionPropertiesTests : private QtAppFirst, public ::testing::Test {
protected:
    // The remembered page outlives a sheet, so it is put back to 0 here. Without that, a test that
    // expects to open on the General page would depend on which test ran before it.
    void SetUp() override { SelectionPropertiesPage() = 0; }
    void TearDown() override
    {
        // The hook stays installed until it is replaced, so an empty one is set to keep this
        // test's lambda from answering a later test's dialog.
        SetModalHook({});
        SelectionPropertiesPage() = 0;
    }
};

// Gives null when the Chord page has no control with this id or when that control is not a check
// box.
QCheckBox* BoldBox(CPsPropBloc& sheet)
{
    return qobject_cast<QCheckBox*>(FindControl(sheet.ChordPage(), CPpBlocChord::kBold));
}

TEST_F(SelectionPropertiesTests, GeneralTextsFollowBarsAndScope)
{
    SelectionSummary s;
    s.firstBar = 3;
    s.endBar = 7;
    EXPECT_EQ(SelectedBarsText(s), QStringLiteral("Selected bars: [ 3 - 7 ]"));
    s.endsOnBarLine = true; // ends exactly on the bar line: the bar before is the last
    EXPECT_EQ(SelectedBarsText(s), QStringLiteral("Selected bars: [ 3 - 6 ]"));

    struct Case {
        SelectionSummary::Scope scope;
        const char* part;
        const char* stave;
        const char* text;
    };
    // Strand and stave are stored from zero and shown from one: strand 2 reads "3" and stave 1
    // reads "2". A strand is followed by the part name and a stave by the stave name. An empty
    // name leaves the two spaces at the end. The byte \xfb in the part name must come out as the
    // letter U+00FB.
    const Case cases[] = {
        { SelectionSummary::Scope::All, "Flute", "Upper", "Selected strands: all" },
        { SelectionSummary::Scope::Strand, "", "Upper", "Selected strand: 3  " },
        { SelectionSummary::Scope::Strand, "Fl\xfbte", "", "Selected strand: 3  Fl\u00fbte" },
        { SelectionSummary::Scope::Stave, "Flute", "", "Selected stave: 2  " },
        { SelectionSummary::Scope::Stave, "Flute", "Upper", "Selected stave: 2  Upper" },
        { SelectionSummary::Scope::None, "Flute", "Upper", "" },
    };
    for (const Case& c : cases) {
        s.scope = c.scope;
        s.strand = 2;
        s.stave = 1;
        s.partName = c.part;
        s.staveName = c.stave;
        EXPECT_EQ(SelectedStrandsText(s), QString::fromUtf8(c.text)) << c.text;
    }

    // endsOnBarLine is still set from above, so the sheet's own label must also end at bar 6, not
    // 7.
    s.scope = SelectionSummary::Scope::All;
    CPsPropBloc sheet(s, QStringLiteral("Selection properties"), nullptr, 0);
    auto* bars = qobject_cast<QLabel*>(FindControl(&sheet, CPpBlocGen::kBars));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->text(), QStringLiteral("Selected bars: [ 3 - 6 ]"));
}

// State is what the box shows, Choice is what the sheet hands back. They differ until the first
// click: an all-bold selection starts at State 1 but Choice 2.
TEST_F(SelectionPropertiesTests, BoldBoxCyclesByStartingState)
{
    struct Case {
        int bold;
        bool enabled;
        int start;
        int afterClicks[3];
    };
    const Case cases[] = {
        { 2, true, 2, { 0, 1, 2 } }, // mixed: clear, checked, indeterminate
        { 1, true, 1, { 0, 1, 0 } }, // all bold: indeterminate may not be chosen
        { 0, true, 0, { 1, 0, 1 } },
    };
    for (const Case& c : cases) {
        SelectionSummary s;
        s.chordBold = c.bold;
        CPsPropBloc sheet(s, QStringLiteral("Selection properties"), nullptr, CPsPropBloc::kChordPage);
        CPpBlocChord* page = sheet.ChordPage();
        QCheckBox* box = BoldBox(sheet);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isEnabled(), c.enabled);
        EXPECT_EQ(page->State(), c.start);
        EXPECT_EQ(page->Choice(), 2) << "untouched box leaves the chord symbols alone";
        for (int step = 0; step < 3; ++step) {
            // A direct setCheckState would skip the rule for the next state, which is the thing
            // tested here.
            box->click(); // through the box's own stepping
            EXPECT_EQ(page->State(), c.afterClicks[step]) << c.bold << " click " << step;
        }
        // From the mixed start the third click returns to 2, so the user can go back to leaving
        // the symbols alone.
        EXPECT_EQ(page->Choice(), c.afterClicks[2]);
        // These codes are not Qt's own numbers: Qt::Checked is 2 and Qt::PartiallyChecked is 1,
        // the reverse of the page's 1 and 2, so a plain cast would swap them.
        const Qt::CheckState shown = c.afterClicks[2] == 1 ? Qt::Checked
            : c.afterClicks[2] == 2                          ? Qt::PartiallyChecked
                                                             : Qt::Unchecked;
        EXPECT_EQ(box->checkState(), shown);
    }
}

TEST_F(SelectionPropertiesTests, NoChordSymbolsLeavesThemUntouched)
{
    SelectionSummary s; // chordBold -1
    SetModalHook([](QDialog& dialog) {
        // The cast holds because the only dialog opened while this hook is set is the sheet that
        // RunSelectionProperties runs.
        auto& sheet = static_cast<CPsPropBloc&>(dialog);
        sheet.SetActivePage(CPsPropBloc::kChordPage);
        QCheckBox* box = BoldBox(sheet);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
        // Calling the page directly bypasses the box's own disabled state, so the page itself has
        // to ignore the click.
        sheet.ChordPage()->Click(); // ignored while disabled
        sheet.accept();
        return dialog.result();
    });
    EXPECT_EQ(RunSelectionProperties(s), std::optional<int>(2));
}

TEST_F(SelectionPropertiesTests, ChoiceOnOkAndRememberedPage)
{
    SelectionSummary s;
    s.chordBold = 2;
    // OK after showing the Chord page and clicking once: not bold; the sheet
    // reopens on "Chord".
    SetModalHook([](QDialog& dialog) {
        auto& sheet = static_cast<CPsPropBloc&>(dialog);
        // SetUp put the remembered page at 0, which is why the first run opens on General.
        EXPECT_EQ(sheet.ActiveIndex(), CPsPropBloc::kGeneralPage);
        sheet.SetActivePage(CPsPropBloc::kChordPage);
        BoldBox(sheet)->click();
        // General is the active page when OK is pressed, yet Chord is the page remembered
        // afterwards.
        sheet.SetActivePage(CPsPropBloc::kGeneralPage);
        sheet.accept();
        return dialog.result();
    });
    EXPECT_EQ(RunSelectionProperties(s), std::optional<int>(0));
    EXPECT_EQ(SelectionPropertiesPage(), CPsPropBloc::kChordPage);

    // Cancel gives nothing and keeps the remembered page.
    SetModalHook([](QDialog& dialog) {
        auto& sheet = static_cast<CPsPropBloc&>(dialog);
        EXPECT_EQ(sheet.ActiveIndex(), CPsPropBloc::kChordPage);
        BoldBox(sheet)->click();
        sheet.reject();
        return dialog.result();
    });
    // The click before the cancel is dropped: the result is empty, which differs from 2, the
    // answer of an OK that leaves the symbols alone.
    EXPECT_EQ(RunSelectionProperties(s), std::nullopt);
    EXPECT_EQ(SelectionPropertiesPage(), CPsPropBloc::kChordPage);
}

} // namespace
