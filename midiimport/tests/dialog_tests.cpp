// The module dialogs on Qt's offscreen platform.
#include "../plugin/import_config_dialog.h"
#include "../plugin/import_list_dialog.h"
#include "../plugin/midi_statistics_dialog.h"
#include "midi_test_files.h"
#include "midiimport/midi_import_app.h"
#include "platform/profile/profile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace midiimport {
namespace {

using namespace testing;

// Control ids of the module's dialogs.
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kTriplets = 3023;
constexpr int kQuantisationList = 3024;
constexpr int kSwing = 3027;
constexpr int kPreviousItem = 1000;
constexpr int kNextItem = 1001;
constexpr int kNextBarline = 1003;
constexpr int kPreviousStrand = 3021;
constexpr int kNextStrand = 3022;
constexpr int kStrandField = 3014;
constexpr int kKindField = 3015;
constexpr int kKeyField = 3017;
constexpr int kDurationField = 3018;

template<class W> W* ById(QWidget* parent, int id)
{
    for (W* w : parent->findChildren<W*>()) {
        if (w->property("controlId").toInt() == id) {
            return w;
        }
    }
    return nullptr;
}

TEST(ImportConfigDialogTests, ListFollowsTheStoredCode)
{
    CImportConfigDialog dialog;
    auto* list = ById<QComboBox>(&dialog, kQuantisationList);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(ById<QCheckBox>(&dialog, kTriplets), nullptr);
    EXPECT_EQ(ById<QCheckBox>(&dialog, kSwing)->text(), "Resolve &swing");
    EXPECT_EQ(dialog.windowTitle(), "Midi import configuration");
    dialog.SetValues(true, false, 5);
    EXPECT_EQ(list->currentText(), "Semiquaver                (1/16 note)");
    EXPECT_TRUE(dialog.Triplets());
    EXPECT_FALSE(dialog.Swing());
    list->setCurrentIndex(0);
    EXPECT_EQ(dialog.BeatCode(5), 7);
    // Code 3 is not in the list: nothing is selected and OK keeps the code.
    dialog.SetValues(false, true, 3);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(dialog.BeatCode(3), 3);
}

TEST(ImportConfigDialogTests, F1ShowsHelp)
{
    CImportConfigDialog dialog;
    dialog.show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &f1);
    ASSERT_NE(dialog.Help(), nullptr);
    EXPECT_TRUE(dialog.Help()->isVisible());
    EXPECT_EQ(dialog.Help()->property("helpContext").toInt(), 131204);
}

// The module's settings and their profile sections as they were, whatever
// the test does or however it ends.
class ImportSettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        profile.DeleteProfileSection("input resolution");
        profile.DeleteProfileSection("rhythm resolution");
        app.LoadSettings(&profile);
    }

    Profile profile { CMidiImportApp::kCompany, CMidiImportApp::kProgram };
    CMidiImportApp& app = CMidiImportApp::Instance();
};

TEST_F(ImportSettingsTest, OkStoresAndCancelWritesNothing)
{
    // do: Cancel after changing everything
    QTimer::singleShot(0, [] {
        auto* d = QApplication::activeModalWidget();
        ById<QCheckBox>(d, kTriplets)->setChecked(false);
        ById<QComboBox>(d, kQuantisationList)->setCurrentIndex(3);
        ById<QPushButton>(d, kCancel)->click();
    });
    EXPECT_FALSE(RunImportConfiguration(nullptr, 1));
    // check
    EXPECT_FALSE(profile.HasProfileEntry("input resolution", "quantisation beat"));
    EXPECT_EQ(app.SettingsFor(1).quantisationBeat, 5);
    // do: OK with the quaver grid and triplets
    QTimer::singleShot(0, [] {
        auto* d = QApplication::activeModalWidget();
        ById<QCheckBox>(d, kTriplets)->setChecked(true);
        ById<QComboBox>(d, kQuantisationList)->setCurrentIndex(3);
        ById<QPushButton>(d, kOk)->click();
    });
    EXPECT_TRUE(RunImportConfiguration(nullptr, 1));
    // check: both sections written
    EXPECT_EQ(app.SettingsFor(1).quantisationBeat, 4);
    EXPECT_EQ(profile.GetProfileInt("input resolution", "quantisation beat", 0), 4);
    EXPECT_EQ(profile.GetProfileInt("input resolution", "triplets", 0), 1);
    EXPECT_EQ(profile.GetProfileInt("rhythm resolution", "quantisation beat", 0), 7);
    app.SettingsFor(1) = ImportSettings {};
    app.LoadSettings(&profile);
    EXPECT_EQ(app.SettingsFor(1).quantisationBeat, 4);
}

// An analysed one-strand document of two notes, middle C and D, each
// `length` ticks long.
std::unique_ptr<CMidiDocument> TwoNotes(int length, const char* name)
{
    TrackBytes t;
    t.TimeSig(0, 4, 2).Note(0, 0, 60, length).Note(0, 0, 62, length).End();
    auto doc = std::make_unique<CMidiDocument>(WriteTemp(Smf(0, 96, { t }), name));
    EXPECT_EQ(doc->Initialise(), 1);
    return doc;
}

TEST(ImportListDialogTests, ButtonsStepAndBeep)
{
    // given: two semibreves
    auto doc = TwoNotes(384, "list-dialog.mid");
    CImportListDialog dialog(*doc);
    // check: the first item of the first strand
    EXPECT_EQ(dialog.Field(kStrandField)->text(), "0");
    EXPECT_EQ(dialog.Field(kKindField)->text(), "clef");
    // do
    ById<QPushButton>(&dialog, kNextBarline)->click(); // to the first bar line
    EXPECT_EQ(dialog.Field(kKindField)->text(), "barline 0");
    ById<QPushButton>(&dialog, kNextItem)->click();
    EXPECT_EQ(dialog.Field(kKindField)->text(), "midinote");
    EXPECT_EQ(dialog.Field(kKeyField)->text(), "60");
    EXPECT_EQ(dialog.Field(kDurationField)->text(), "Semibreve");
    ById<QPushButton>(&dialog, kNextStrand)->click(); // no further strand
    ById<QPushButton>(&dialog, kPreviousStrand)->click(); // no strand before
    // check
    EXPECT_EQ(dialog.Beeps(), 2);
    EXPECT_EQ(dialog.Field(kKindField)->text(), "midinote");
}

TEST(ImportListDialogTests, ForwardIntoTheEndShowsTheLastItem)
{
    // given: two crotchets, a track that ends inside its first bar, so no bar
    // line follows the last note
    auto doc = TwoNotes(96, "list-dialog-end.mid");
    CImportListDialog dialog(*doc);
    ById<QPushButton>(&dialog, kNextBarline)->click(); // to the bar line
    ASSERT_EQ(dialog.Field(kKindField)->text(), "barline 0");
    // do: forward again, through the notes to the end
    ById<QPushButton>(&dialog, kNextBarline)->click();
    // check: a beep, and the fields show the item the cursor stopped on
    EXPECT_EQ(dialog.Beeps(), 1);
    EXPECT_EQ(dialog.Field(kKindField)->text(), "midinote");
    EXPECT_EQ(dialog.Field(kKeyField)->text(), "62");
    // Back one item shows the one before it.
    ById<QPushButton>(&dialog, kPreviousItem)->click();
    EXPECT_EQ(dialog.Field(kKeyField)->text(), "60");
}

TEST(MidiStatisticsDialogTests, ShowsTheRecord)
{
    RhythmStatistics stats;
    stats.words[0] = 1 | 32;
    for (int k = 1; k <= 16; ++k) {
        stats.words[k] = k < 9 ? 125 * k : -1;
    }
    stats.words[23] = 12;
    stats.words[27] = 3;
    CMidiStatisticsDialog dialog(stats);
    EXPECT_EQ(dialog.windowTitle(), "MIDI Statistics");
    EXPECT_TRUE(dialog.Check(3000)->isChecked());
    EXPECT_FALSE(dialog.Check(3001)->isChecked());
    EXPECT_TRUE(dialog.Check(3005)->isChecked());
    EXPECT_EQ(dialog.Field(3006)->text(), "12.5%");
    EXPECT_EQ(dialog.Field(3013)->text(), "100.0%");
    EXPECT_EQ(dialog.Field(3014)->text(), "");
    EXPECT_EQ(dialog.Field(3028)->text(), "12");
    EXPECT_EQ(dialog.Field(3032)->text(), "3");
}

} // namespace
} // namespace midiimport
