// The template combo box and the New Score dialog: values in, validation,
// values out and what is remembered.
#include "notation/dialogs/new_score_dialog.h"
#include "notation/model/item_words.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs the template box and the New Score dialog against a template folder rebuilt for every test.
// The dialog's controls are found by id, changed as a user would, and compared with the returned
// settings and with what the next dialog shows. Two stores outlive a dialog: the profile, which
// holds the chosen template's name, and RememberedNewScore(), which holds the other values. SetUp
// resets both, so no test depends on an earlier one.
class NewScoreTests : public MessageRecordingTest {
protected:
    void SetUp() override
    {
        SetDefaultProfile("Halden Software", "dialogs-tests");
        // Must follow SetDefaultProfile, so that the section is removed from the test profile. It
        // holds the "DefaultTemplate" entry, which would otherwise preselect a template.
        DefaultProfile()->DeleteProfileSection("persistence");
        RememberedNewScore() = NewScoreMemory {};
        folder = fs::path(std::getenv("XDG_CONFIG_HOME")) / "templates-under-test";
        // Clears what an interrupted run may have left; a folder that doesn't exist is no error
        // here.
        fs::remove_all(folder);
        fs::create_directories(folder);
        MessageRecordingTest::SetUp();
    }
    void TearDown() override
    {
        MessageRecordingTest::TearDown();
        fs::remove_all(folder);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // box lists the folder.
    void AddTemplate(const std::string& name) { std::ofstream(folder / name) << "QSKSX:"; }
    static QLineEdit* Edit(QWidget* dialog, int id) { return Control<QLineEdit>(dialog, id); }

    fs::path folder;
};

TEST_F(NewScoreTests, TemplateListIsSortedWithNoneFirstAndRemembered)
{
    // Added in reverse alphabetical order, so the sorting is really tested. With notes.txt left
    // out, Fill counts three entries: the <None> line and two templates.
    AddTemplate("Piano.sxt");
    AddTemplate("Choir.sxt");
    std::ofstream(folder / "notes.txt") << "x";
    {
        TemplateComboBox box("DefaultTemplate", nullptr, 0, folder.string());
        ASSERT_EQ(box.Fill(), 3);
        EXPECT_EQ(box.itemText(0), " <None> ");
        EXPECT_EQ(box.itemText(1), "Choir.sxt");
        EXPECT_EQ(box.itemText(2), "Piano.sxt");
        EXPECT_EQ(box.SelectedText(), " <None> ");
        EXPECT_EQ(box.SelectedPath(), "");
        box.setCurrentIndex(1);
        EXPECT_EQ(box.SelectedPath(), (folder / "Choir.sxt").string());
        box.Remember();
    }
    {
        // A second box with the same profile key finds the stored name when it fills.
        TemplateComboBox box("DefaultTemplate", nullptr, 0, folder.string());
        box.Fill();
        EXPECT_EQ(box.SelectedText(), "Choir.sxt");
    }
    // The profile still names Choir.sxt, but the file is gone, so the selection falls back to
    // <None>.
    fs::remove(folder / "Choir.sxt");
    TemplateComboBox box("DefaultTemplate", nullptr, 0, folder.string());
    box.Fill();
    EXPECT_EQ(box.SelectedText(), " <None> ");

    // A folder that can't be found gives an empty list, without even the <None> line, and an empty
    // path.
    TemplateComboBox missing("DefaultTemplate", nullptr, 0, (folder / "absent").string());
    EXPECT_EQ(missing.Fill(), 0);
    EXPECT_EQ(missing.count(), 0);
    EXPECT_EQ(missing.SelectedPath(), "");
}

TEST_F(NewScoreTests, FirstUseStartsFromTheDefaults)
{
    CNewScoreDlg dialog(nullptr, folder.string());
    EXPECT_EQ(Edit(&dialog, CNewScoreDlg::kStaveEdit)->text(), "1");
    EXPECT_EQ(Edit(&dialog, CNewScoreDlg::kTempoEdit)->text(), "120");
    EXPECT_EQ(Control<SpinKeyDisplay>(&dialog, CNewScoreDlg::kKeyDisplay)->Key(), 0);
    EXPECT_EQ(Control<NumeratorDisplay>(&dialog, CNewScoreDlg::kNumeratorDisplay)->Value(), 4);
    EXPECT_EQ(Control<DenominatorDisplay>(&dialog, CNewScoreDlg::kDenominatorDisplay)->Value(), 4);
    const NOTE beat = Control<TempoBeatDisplay>(&dialog, CNewScoreDlg::kBeatDisplay)->Beat();
    EXPECT_EQ(ItemValue(&beat), 3);
    EXPECT_FALSE(Control<QCheckBox>(&dialog, CNewScoreDlg::kShowTempoCheck)->isChecked());
    // No templates: the box is disabled, the stave count free.
    EXPECT_FALSE(FindControl(&dialog, CNewScoreDlg::kTemplateCombo)->isEnabled());
    EXPECT_TRUE(Edit(&dialog, CNewScoreDlg::kStaveEdit)->isEnabled());
}

TEST_F(NewScoreTests, AcceptedValuesAreReturnedAndRememberedForTheNextScore)
{
    SetModalHook([](QDialog& d) {
        // Starting from the defaults, two steps up take the key from 0 to 2, one down takes the
        // numerator from 4 to 3, and one up takes the denominator from 4 to 8.
        auto* key = Control<SpinButton>(&d, CNewScoreDlg::kKeySpin);
        key->Step(1);
        key->Step(1);
        Control<SpinButton>(&d, CNewScoreDlg::kNumeratorSpin)->Step(-1);
        Control<SpinButton>(&d, CNewScoreDlg::kDenominatorSpin)->Step(1);
        Edit(&d, CNewScoreDlg::kTempoEdit)->setText("90");
        Edit(&d, CNewScoreDlg::kStaveEdit)->setText("3");
        Control<QCheckBox>(&d, CNewScoreDlg::kShowTempoCheck)->setChecked(true);
        d.accept();
        return d.result();
    });
    NewScoreSettings settings;
    ASSERT_EQ(RunNewScoreDialog(nullptr, settings, folder.string()), 1);
    EXPECT_EQ(settings.staveCount, 3);
    EXPECT_EQ(settings.key, 2);
    EXPECT_EQ(settings.time.numerator, 3);
    EXPECT_EQ(settings.time.denominator, 8);
    // The bar length follows from the time signature: 3/8 gives 24, or 8 for each quaver.
    EXPECT_EQ(settings.time.barLength, 24);
    EXPECT_EQ(settings.tempo.perMinute, 90u);
    EXPECT_EQ(settings.showTempoMarking, 1);
    EXPECT_EQ(settings.templatePath, "");

    // This dialog is given no settings, so its values can only come from the remembered ones. The
    // tempo check box is the exception and starts unchecked again.
    CNewScoreDlg next(nullptr, folder.string());
    EXPECT_EQ(Edit(&next, CNewScoreDlg::kStaveEdit)->text(), "3");
    EXPECT_EQ(Edit(&next, CNewScoreDlg::kTempoEdit)->text(), "90");
    EXPECT_EQ(Control<SpinKeyDisplay>(&next, CNewScoreDlg::kKeyDisplay)->Key(), 2);
    EXPECT_EQ(Control<DenominatorDisplay>(&next, CNewScoreDlg::kDenominatorDisplay)->Value(), 8);
    EXPECT_FALSE(Control<QCheckBox>(&next, CNewScoreDlg::kShowTempoCheck)->isChecked());
}

TEST_F(NewScoreTests, OutOfRangeFieldsKeepTheDialogOpen)
{
    struct Case {
        const char* staves;
        const char* tempo;
    };
    // Each row has one bad field, hence exactly one message. The row with the empty stave count
    // must stay last, because the check after the loop expects its text in messages.back().
    const Case cases[] = { { "0", "120" }, { "65", "120" }, { "2", "19" }, { "2", "601" }, { "", "120" } };
    for (const Case& c : cases) {
        messages.clear();
        CNewScoreDlg dialog(nullptr, folder.string());
        Edit(&dialog, CNewScoreDlg::kStaveEdit)->setText(c.staves);
        Edit(&dialog, CNewScoreDlg::kTempoEdit)->setText(c.tempo);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.staves << " " << c.tempo;
        EXPECT_EQ(messages.size(), 1u) << c.staves << " " << c.tempo;
    }
    EXPECT_EQ(messages.back(), "Please enter an integer.");
    // A refused accept() remembers nothing, so the count is still the default 1.
    EXPECT_EQ(RememberedNewScore().staveCount, 1);
}

TEST_F(NewScoreTests, ARealTemplateFixesTheStaveCountAndIsStored)
{
    // The file must exist before the dialog is built, or the box would be disabled as it is
    // without templates.
    AddTemplate("Choir.sxt");
    CNewScoreDlg dialog(nullptr, folder.string());
    auto* box = Control<TemplateComboBox>(&dialog, CNewScoreDlg::kTemplateCombo);
    ASSERT_TRUE(box->isEnabled());
    // Index 0 is <None> and index 1 the only template. Going there, back and there again shows
    // that the stave field follows each change of selection.
    box->setCurrentIndex(1);
    EXPECT_FALSE(Edit(&dialog, CNewScoreDlg::kStaveEdit)->isEnabled());
    box->setCurrentIndex(0);
    EXPECT_TRUE(Edit(&dialog, CNewScoreDlg::kStaveEdit)->isEnabled());
    box->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.Result().templatePath, (folder / "Choir.sxt").string());
    // The result carries the full path, while the profile keeps just the file name, which is
    // looked up in the folder again next time.
    EXPECT_EQ(GetProfileString("persistence", "DefaultTemplate"), "Choir.sxt");
}

} // namespace
