// The face box of the "Lyric text" bar: with the in-place editor open on a
// lyric line, choosing a face makes it the score's lyric font and lays every
// syllable out again in it, as one "attribute" step; with the editor closed
// the command is disabled and the choice changes nothing.
#include "notation/document/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_description.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/text_entry.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

class LyricFaceStoryTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("lyric_face_story");
        SetModalHook([](QDialog& dialog) {
            dialog.accept(); // the New Score dialog
            return dialog.result();
        });
        SetMessageBoxHook([](MessageBoxRequest&) { return kAnswerNo; });
        SetBeepHook([](unsigned) {});
        frame = StartShownApplication(app, root);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        CloseShownApplication(app, frame);
        SetModalHook({});
        SetMessageBoxHook({});
        SetBeepHook({});
    }
    void Trigger(UINT id)
    {
        QAction* action = FindMenuAction(frame->menuBar()->actions(), id);
        ASSERT_NE(action, nullptr) << "no menu item for command " << id;
        action->trigger();
        PumpPosted();
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    // Chooses the face in the bar's box as a user's click does.
    void ChooseFace(const QString& face)
    {
        QComboBox* box = frame->TextFaceBox();
        ASSERT_NE(box, nullptr);
        const int index = box->findText(face);
        ASSERT_GE(index, 0) << face.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        PumpPosted();
    }
    std::string LyricFace() const
    {
        LOGFONT lf {};
        view->GetScore()->LyricLogFont(lf, false, false);
        return lf.lfFaceName;
    }
    // The stored width of the line's syllable with the text.
    int SyllableWidth(int line, const char* text) const
    {
        const Score* score = view->GetScore();
        for (const LNK& cell : score->StrandAt(0))
            if (const ITM* lyric = CellLyric(&cell, line);
                lyric != nullptr && LyricObjectText(&lyric->info, &score->Texts().Objects()) == text)
                return static_cast<int>(lyric->info.w1 >> 16);
        return -1;
    }

    std::filesystem::path root;
    std::unique_ptr<TestApplication> app;
    CMainFrame* frame = nullptr;
    CSxwView* view = nullptr;
};

TEST_F(LyricFaceStoryTests, ChoosingAFaceRefitsTheSyllablesAndUndoes)
{
    Trigger(cmd::FileNew);
    view = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    ASSERT_NE(view, nullptr);
    view->parentWidget()->resize(900, 500);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    view->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    Trigger(cmd::LyricLineAdd);
    const int line = view->CaretEditorLyricLine();
    ASSERT_GE(line, 0);
    view->CloseEditor();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    ASSERT_TRUE(view->IsTextEntryOpen());
    QTest::keyClicks(Focus(), QStringLiteral("wonderful mmm "));
    PumpPosted();
    const int before = SyllableWidth(line, "wonderful");
    ASSERT_GT(before, 0);
    const std::string face = LyricFace();

    // A monospaced face: the syllables are wider or narrower now.
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    if (frame->TextFaceBox()->findText(mono) < 0 || face == mono.toStdString())
        GTEST_SKIP() << "no second face to choose here";
    ChooseFace(mono);
    EXPECT_EQ(LyricFace(), mono.toStdString());
    const int after = SyllableWidth(line, "wonderful");
    EXPECT_GT(after, 0);
    EXPECT_NE(after, before) << "the syllable was measured again in the new face";
    EXPECT_NE(SyllableWidth(line, "mmm"), -1);
    EXPECT_TRUE(view->IsTextEntryOpen()) << "the editor stays open";
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditUndo), "&Undo attribute\tCtrl+Z");

    Trigger(cmd::EditUndo);
    EXPECT_EQ(LyricFace(), face);
    EXPECT_EQ(SyllableWidth(line, "wonderful"), before);

    // With the editor closed the command is disabled: the choice changes nothing.
    view->CloseEditor();
    PumpPosted();
    ChooseFace(mono);
    EXPECT_EQ(LyricFace(), face);
    EXPECT_EQ(SyllableWidth(line, "wonderful"), before);
}

} // namespace
