// The stave type dialog: kinds, "Show rhythm", the conversion question and
// the percussion checks on OK, and "Instrumentation".
#include "notation/dialogs/stave_type_dialog.h"
#include "notation/dialogs/percussion_dialogs.h"
#include "notation/res/notation_strings.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class StaveTypeDialogTests : public MessageRecordingTest {
protected:
    void SetUp() override
    {
        MessageRecordingTest::SetUp();
        RegisterNotationStrings();
        SetBeepHook([this](unsigned) { ++beeps; });
    }
    void TearDown() override
    {
        SetBeepHook({});
        MessageRecordingTest::TearDown();
    }
    std::unique_ptr<CStaveTypeDlg> Dialog(char kind, bool holdsNotes, const PercussionMap& map = {})
    {
        return std::make_unique<CStaveTypeDlg>(
            "Drums", kind, false, nullptr, map, 10, std::array<std::uint8_t, 16> {}, holdsNotes);
    }
    int beeps = 0;
};

TEST_F(StaveTypeDialogTests, ShowRhythmOnlyForChordSymbols)
{
    auto dialog = Dialog('C', false);
    EXPECT_TRUE(dialog->Radio(6)->isChecked());
    auto* rhythm = FindControlAs<QCheckBox>(dialog.get(), CStaveTypeDlg::kShowRhythm);
    EXPECT_TRUE(rhythm->isEnabled());
    QTest::mouseClick(dialog->Radio(0), Qt::LeftButton);
    EXPECT_FALSE(rhythm->isEnabled());
    for (const char kind : { '5', '1', '4', 'P', 'C' })
        EXPECT_EQ(CStaveTypeDlg::KindOfRadio(CStaveTypeDlg::RadioOfKind(kind)), kind);
}

TEST_F(StaveTypeDialogTests, ConvertingAStaveWithNotesAsksAndChecksThePercussionMap)
{
    const std::string convert = NotationStrings().Text(16007);
    const std::string none = NotationStrings().Text(16008);
    // '5' to '1' with notes: the question, then the empty map's warning.
    {
        auto dialog = Dialog('5', true);
        dialog->Radio(1)->setChecked(true);
        answer = kAnswerNo;
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << "No keeps the dialog open";
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], convert);
        messages.clear();
        answer = kAnswerYes; // Yes to the question; the warning's answer is not OK: stays
        dialog->accept();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1], none);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    // Between two percussion kinds nothing is asked; a covered map gives no warning.
    {
        messages.clear();
        PercussionMap covered;
        PercussionEntry snare;
        const int key = 38;
        snare.Set(&key, nullptr, 1);
        for (int p = -4; p <= 4; ++p)
            covered.SetEntryAt(PercussionMap::IndexOfPlace(p), snare);
        auto dialog = Dialog('2', true, covered);
        dialog->Radio(5)->setChecked(true);
        dialog->accept();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->Kind(), 'P');
    }
}

TEST_F(StaveTypeDialogTests, InstrumentationEditsTheMapOrBeepsForChordSymbols)
{
    auto dialog = Dialog('5', false);
    auto* instrumentation = FindControlAs<QPushButton>(dialog.get(), CStaveTypeDlg::kInstrumentation);
    QTest::mouseClick(dialog->Radio(6), Qt::LeftButton);
    QTest::mouseClick(instrumentation, Qt::LeftButton);
    EXPECT_EQ(beeps, 1);

    // A one-line percussion stave: the assignment dialog edits the map.
    int lines = 0;
    SetModalHook([&lines](QDialog& d) {
        auto* assign = dynamic_cast<CPercussionAssignDlg*>(&d);
        if (assign == nullptr)
            return 0;
        lines = assign->StaveMap()->Lines();
        assign->Combo()->setCurrentIndex(0);
        assign->OnComboChosen(0);
        assign->accept();
        return assign->result();
    });
    QTest::mouseClick(dialog->Radio(1), Qt::LeftButton);
    QTest::mouseClick(instrumentation, Qt::LeftButton);
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(dialog->MapEdited());
    EXPECT_FALSE(dialog->Map().IsEmpty());
    messages.clear();
    dialog->accept(); // no notes, a map edited here: no question, no check
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Kind(), '1');
}

} // namespace
