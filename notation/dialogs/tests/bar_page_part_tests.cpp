// Go to bar, insert bars, add lyric line, copy printer image and extract
// parts.
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/stave_part_tree.h"
#include "platform/profile/profile.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Each test starts with cleared dialog memory and a message box hook that counts the boxes and
// answers OK, so a refusal shows up as a number and no test waits for a user.
class BarPagePartTests : public DialogTest {
protected:
    void SetUp() override
    {
        // The remembered choices outlive a dialog, so without this reset one test's input would
        // become the next test's starting values.
        RememberedBarPagePart() = BarPagePartMemory {};
        SetMessageBoxHook([this](MessageBoxRequest&) {
            ++messages;
            return kAnswerOk;
        });
    }
    void TearDown() override
    {
        // The message hook holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        SetMessageBoxHook({});
        SetModalHook({});
    }
    int messages = 0;
};

TEST_F(BarPagePartTests, GoToBarRangeAndSpinLimit)
{
    CGoToBarDlg dialog(40, 40);
    auto* spin = Control<SpinButton>(&dialog, CGoToBarDlg::kSpin);
    for (int i = 0; i < 5; ++i)
        spin->Step(1);
    // Five steps up end at 41, so the spin button has its own limit, apart from the range that
    // accept checks on typed numbers.
    EXPECT_EQ(Control<QLineEdit>(&dialog, CGoToBarDlg::kEdit)->text(), "41");
    Control<QLineEdit>(&dialog, CGoToBarDlg::kEdit)->setText("65001");
    dialog.accept();
    // A refused accept leaves the result at Rejected, which is also the value a new QDialog starts
    // with; the message count shows that the refusal was announced.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(messages, 1);
    Control<QLineEdit>(&dialog, CGoToBarDlg::kEdit)->setText("12");
    dialog.accept();
    EXPECT_EQ(dialog.bar, 12);
}

TEST_F(BarPagePartTests, InsertBarsRemembersTheFillChoice)
{
    TIMESIG time;
    TimeSigInit(time, 3, 4);
    int count = 2, fill = 0;
    // The hook stands in for the modal loop: it gets the finished dialog, plays the user and
    // returns the dialog's result.
    SetModalHook([](QDialog& d) {
        EXPECT_TRUE(Control<QRadioButton>(&d, CInsertBarsDlg::kHiddenRests)->isChecked());
        Control<QRadioButton>(&d, CInsertBarsDlg::kRests)->setChecked(true);
        Control<SpinButton>(&d, 1277)->Step(1); // 3/8
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunInsertBarsDialog(nullptr, count, fill, time), 1);
    EXPECT_EQ(count, 2);
    // The count was left alone and stays 2, while the fill passed in as 0 comes back as 1 for the
    // rests button.
    EXPECT_EQ(fill, 1);
    EXPECT_EQ(time.denominator, 8);
    // The second opening shows the remembered choice whatever is passed.
    fill = 0;
    CInsertBarsDlg again(1, time);
    EXPECT_TRUE(Control<QRadioButton>(&again, CInsertBarsDlg::kRests)->isChecked());
    Control<QLineEdit>(&again, CInsertBarsDlg::kEdit)->setText("1001");
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_F(BarPagePartTests, LyricLinePlace)
{
    ScoreStructure structure(2);
    SetModalHook([](QDialog& d) {
        d.reject();
        return d.result();
    });
    // Cancelling gives 2 here, which keeps it apart from the places 0 and 1 returned after OK
    // below.
    EXPECT_EQ(AskLyricLinePlace(structure, 0, nullptr), 2);
    SetModalHook([](QDialog& d) {
        d.accept();
        return d.result();
    });
    EXPECT_EQ(AskLyricLinePlace(structure, 0, nullptr), 0);
    SetModalHook([](QDialog& d) {
        Control<QRadioButton>(&d, 1026)->setChecked(true);
        d.accept();
        return d.result();
    });
    EXPECT_EQ(AskLyricLinePlace(structure, 1, nullptr), 1);
}

TEST_F(BarPagePartTests, CopyPrinterImagePageIsRememberedWithinThePages)
{
    int page = -1;
    SetModalHook([](QDialog& d) {
        Control<QLineEdit>(&d, CCopyPrinterImageDlg::kEdit)->setText("5");
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunCopyPrinterImageDialog(nullptr, 7, page), 1);
    // The edit counts pages from 1 and the result from 0, so a typed 5 comes back as 4.
    EXPECT_EQ(page, 4);
    CCopyPrinterImageDlg same(7);
    EXPECT_EQ(Control<QLineEdit>(&same, CCopyPrinterImageDlg::kEdit)->text(), "5");
    CCopyPrinterImageDlg shorter(3);
    // The remembered page 5 lies beyond three pages, so the edit falls back to 1 instead of
    // showing a page that would be refused.
    EXPECT_EQ(Control<QLineEdit>(&shorter, CCopyPrinterImageDlg::kEdit)->text(), "1");
    // A page the score does not have is refused.
    Control<QLineEdit>(&shorter, CCopyPrinterImageDlg::kEdit)->setText("4");
    shorter.accept();
    EXPECT_EQ(shorter.result(), QDialog::Rejected);
    EXPECT_EQ(messages, 1);
}

TEST_F(BarPagePartTests, ExtractPartsNeedsASelection)
{
    SetDefaultProfile("Halden Software", "dialogs-tests");
    ScoreStructure structure(3);
    // A folder that does not exist offers no templates, so the result does not depend on what is
    // installed on the machine.
    CExtractPartsDlg dialog(structure, nullptr, "/nonexistent-templates");
    auto* ok = Control<QPushButton>(&dialog, 1);
    EXPECT_FALSE(ok->isEnabled());
    dialog.List()->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(ok->isEnabled());

    // Both start with values that differ from the expected ones, so the checks below prove that
    // the dialog wrote them.
    std::string path = "x";
    bool removeSpaces = false;
    SetModalHook([](QDialog& d) {
        auto& extract = dynamic_cast<CExtractPartsDlg&>(d);
        extract.List()->topLevelItem(0)->setSelected(true);
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunExtractPartsDialog(structure, path, removeSpaces, nullptr, "/nonexistent-templates"), 1);
    EXPECT_EQ(path, "");
    EXPECT_TRUE(removeSpaces);
    EXPECT_FALSE(structure.ShowsStaveLabels());
    EXPECT_EQ(structure.Parts().StaveId(0), 0);
    // The stave of the selected part keeps its number, and the others are stored as the
    // complement: ~1 is -2 and ~2 is -3. The complement also marks stave 0 clearly, which a minus
    // sign could not.
    EXPECT_EQ(structure.Parts().StaveId(1), ~1);
    EXPECT_EQ(structure.Parts().StaveId(2), ~2);
}

} // namespace
