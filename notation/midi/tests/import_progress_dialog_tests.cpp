/*
 * Drives the import progress dialog through ImportProgressRouter, without a worker thread or a
 * real import. Each test creates the dialog, feeds it progress records or a finished module as a
 * worker would, then reads the controls and the router's replies. A reply of 0 lets the import go
 * on and 1 cancels it. Questions to the user go to a message box hook, which notes the text and
 * returns the answer the test has set, so nothing waits for a person.
 */
#include "notation/midi/import_progress_dialog.h"

#include "notation/midi/import_module.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The hook reads answer_ at each question, so a test can change its mind between two cancels. The
// initial No means that an unexpected question cancels nothing but still shows in questions_.
class ImportProgressDialogTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        previous_ = SetMessageBoxHook([this](MessageBoxRequest& r) {
            questions_.push_back(r.text);
            return answer_;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(previous_);
        // A test may end with its dialog still open, so it is deleted here. Deletions that Qt has
        // put off are then carried out by hand, since no event loop runs after the test to do it.
        if (router_.Dialog() != nullptr)
            delete router_.Dialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ImportProgressRouter router_;
    MessageBoxHook previous_;
    std::vector<std::string> questions_;
    int answer_ = kAnswerNo;
};

TEST_F(ImportProgressDialogTests, RecordsWithoutADialogAreAnsweredWithZero)
{
    // The fields are check item, check state, level, bar position and text.
    IMPORTPROGRESS record { 1367, 2, 1, 50, "x" };
    EXPECT_EQ(router_.Progress(&record), 0);
}

TEST_F(ImportProgressDialogTests, OneRecordUpdatesItsCheckBoxAndItsTextLine)
{
    router_.Create("MIDI", nullptr);
    CImportProgressDlg* dlg = router_.Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Importing music from MIDI"));
    EXPECT_TRUE(FindControl(dlg, CImportProgressDlg::kUncertaintiesId)->isHidden());

    // One record can serve both halves of the dialog: item 1368 goes to state 2, shown as
    // partially checked, and level 1 gets its text and 40 on its bar. An item of -1 leaves the
    // check boxes alone. Level 2 moves the second bar to 75, and level 0 puts its text into the
    // window title.
    IMPORTPROGRESS both { 1368, 2, 1, 40, "Importing strand 1 of 3..." };
    IMPORTPROGRESS line2 { -1, 0, 2, 75, nullptr };
    IMPORTPROGRESS caption { -1, 0, 0, 0, "(1 of 2)" };
    EXPECT_EQ(router_.Progress(&both), 0);
    router_.Progress(&line2);
    router_.Progress(&caption);

    EXPECT_EQ(FindControlAs<QCheckBox>(dlg, 1368)->checkState(), Qt::PartiallyChecked);
    // A check box shows "&&" as one "&" (and a lone "&" not at all).
    QString keyAndTime = FindControlAs<QCheckBox>(dlg, 1371)->text();
    // The escaped pairs are parked as a control character first; removing single ampersands
    // straight away would take the pairs too. "&a && b" becomes "a & b".
    keyAndTime.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    keyAndTime.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    EXPECT_EQ(keyAndTime, QStringLiteral("...key & time sigs."));
    EXPECT_EQ(FindControlAs<QLabel>(dlg, CImportProgressDlg::kLine1TextId)->text(),
        QStringLiteral("Importing strand 1 of 3..."));
    EXPECT_EQ(FindControlAs<QProgressBar>(dlg, CImportProgressDlg::kLine1BarId)->value(), 40);
    EXPECT_EQ(FindControlAs<QProgressBar>(dlg, CImportProgressDlg::kLine2BarId)->value(), 75);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Importing music  (1 of 2)"));
}

TEST_F(ImportProgressDialogTests, CancelOnlyAfterYesAndThenEveryReplyCancels)
{
    router_.Create("", nullptr);
    CImportProgressDlg* dlg = router_.Dialog();
    IMPORTPROGRESS record { -1, 0, 1, 10, nullptr };

    // With answer_ still at No the question is asked and noted, but the next reply stays 0.
    dlg->reject();
    EXPECT_EQ(router_.Progress(&record), 0) << "No changes nothing";
    answer_ = kAnswerYes;
    dlg->reject();

    EXPECT_EQ(questions_.size(), 2u);
    EXPECT_EQ(questions_[0], "Are you sure you want to cancel music import?");
    EXPECT_EQ(router_.Progress(&record), 1);
    EXPECT_EQ(router_.Progress(&record), 1);
    EXPECT_NE(dlg->InformationText().find("Cancelling music import"), std::string::npos);
    EXPECT_TRUE(dlg->isVisible()) << "the dialog stays until the worker ends";

    // Cancel again while the worker winds down: asked again; No does not
    // take the cancel back.
    answer_ = kAnswerNo;
    dlg->reject();
    EXPECT_EQ(questions_.size(), 3u);
    EXPECT_EQ(router_.Progress(&record), 1);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ImportProgressDialogTests, UncertaintiesAreListedOnceAndKeepTheDialogOpenAtTheEnd)
{
    router_.Create("MIDI", nullptr);
    CImportProgressDlg* dlg = router_.Dialog();
    auto* module = new CImportModule(nullptr, nullptr);
    // The two lists are read in step, as strand and bar counted from 0. The pairs (0,4), (0,4) and
    // (2,0) give two lines, because the repeat is dropped and both numbers are shown from 1.
    module->uncertainStrands = { 0, 0, 2 };
    module->uncertainBars = { 4, 4, 0 };

    router_.Uncertainties(module);
    router_.ImportDone(module);

    auto* list = FindControlAs<QListWidget>(dlg, CImportProgressDlg::kUncertaintiesId);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Strand 1, Bar 5"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Strand 3, Bar 1"));
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(router_.Dialog(), dlg);
    EXPECT_EQ(FindControlAs<QPushButton>(dlg, CImportProgressDlg::kCancelId)->text(), QStringLiteral("&Close"));
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the sentence; more may follow it.
    EXPECT_EQ(dlg->InformationText().rfind("SCORIX import  from MIDI format is complete.", 0), 0u);

    dlg->reject();
    EXPECT_TRUE(questions_.empty()) << "a finished import closes without asking";
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ImportProgressDialogTests, ImportWithoutUncertaintiesClosesTheDialog)
{
    router_.Create("MIDI", nullptr);
    router_.ImportDone(new CImportModule(nullptr, nullptr));
    // With nothing to list there is no reason to wait for the user, so the router has already let
    // go of the dialog.
    EXPECT_EQ(router_.Dialog(), nullptr);
}

// The frame owns at most one dialog: a finished import's list of
// uncertainties, left open, is closed and deleted when the next import starts.
TEST_F(ImportProgressDialogTests, TheNextImportClosesTheLastImportsListOfUncertainties)
{
    router_.Create("MIDI", nullptr);
    // A QPointer turns null when its object is destroyed, so the deletion can be checked where a
    // plain pointer would dangle.
    QPointer<CImportProgressDlg> first = router_.Dialog();
    auto* module = new CImportModule(nullptr, nullptr);
    module->uncertainStrands = { 1 };
    module->uncertainBars = { 3 };
    router_.Uncertainties(module);
    router_.ImportDone(module);
    ASSERT_TRUE(first->isVisible()) << "kept with its Close button";

    router_.Create("MIDI", nullptr);
    // A deletion requested with deleteLater is carried out by the event loop, which does not run
    // here, so the pending ones are delivered by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "deleted";
    ASSERT_NE(router_.Dialog(), nullptr);
    EXPECT_TRUE(router_.Dialog()->isVisible());
    EXPECT_FALSE(router_.Dialog()->Finished());
    EXPECT_TRUE(questions_.empty()) << "nothing asked";
}

} // namespace
