// The editor as a user meets it: File > New through the New Score dialog,
// the caret moved with the arrow keys and the mouse, durations from the tool
// bar and the keys, notes and rests entered with Space and Shift+Space,
// sharpen and flatten, undo and redo, save, close, reopen and print; all on
// the real main window, with key and mouse events and menu actions.
#include "notation/dialogs/new_score_dialog.h"
#include "notation/document/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One timed cell of a strand as the test compares it.
struct Entered {
    int value; // ItemValue
    int scale; // 0 for a rest
    int accidental;
    bool operator==(const Entered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entered& e)
{
    return out << "{" << e.value << "," << e.scale << "," << e.accidental << "}";
}

class EditingStoryTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("story");
        SetModalHook([this](QDialog& dialog) {
            ++modalDialogs;
            if (auto* newScore = dynamic_cast<CNewScoreDlg*>(&dialog); newScore != nullptr && acceptNewScore) {
                newScore->accept(); // OK without touching the dialog
                return newScore->result();
            }
            if (auto* files = dynamic_cast<QFileDialog*>(&dialog); files != nullptr && !savePath.empty()) {
                files->selectFile(QString::fromStdString(savePath));
                return static_cast<int>(QDialog::Accepted);
            }
            return static_cast<int>(QDialog::Rejected);
        });
        SetMessageBoxHook([this](MessageBoxRequest& r) {
            messages.push_back(r.text);
            return kAnswerNo;
        });
        SetBeepHook([this](unsigned) { ++beeps; });
        app = std::make_unique<TestApplication>(root);
        ASSERT_TRUE(app->InitInstance({}));
        frame = app->MainFrame();
        frame->show();
        PumpPosted();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        SetModalHook({});
        SetMessageBoxHook({});
        SetBeepHook({});
    }

    // A menu command as the user picks it: its action, triggered.
    // A menu command as the user picks it: its action in the menu bar, triggered.
    void Trigger(UINT id)
    {
        QAction* action = FindAction(frame->menuBar()->actions(), id);
        if (action == nullptr) {
            ADD_FAILURE() << "no menu item for command " << id;
            return;
        }
        action->trigger();
        PumpPosted();
    }
    static QAction* FindAction(const QList<QAction*>& actions, UINT id)
    {
        for (QAction* a : actions) {
            if (CommandIdOf(a) == id)
                return a;
            if (a->menu() != nullptr)
                if (QAction* found = FindAction(a->menu()->actions(), id))
                    return found;
        }
        return nullptr;
    }
    bool Enabled(UINT id) { return app->Router().IsEnabled(id); }
    CSxwView* ActiveView() { return dynamic_cast<CSxwView*>(frame->ActiveScoreView()); }
    void Key(CSxwView* view, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QTest::keyClick(view, key, mods);
        (void)text;
        PumpPosted();
    }
    void Char(CSxwView* view, char ch)
    {
        QTest::keyClicks(view, QString(QChar(ch)));
        PumpPosted();
    }
    // The notes and rests of strand 0, in order.
    static std::vector<Entered> Music(const CSxwView* view)
    {
        std::vector<Entered> music;
        const Strand& strand = view->GetScore()->StrandAt(0);
        for (const LNK& cell : strand) {
            if (!CellHasNoteOrRest(&cell) || CellHasGhostRest(&cell))
                continue;
            const NOTE w = CellMainItemWord(&cell);
            music.push_back({ ItemValue(&w), ItemScaleStep(&w), ItemAccidental(&w) });
        }
        return music;
    }
    static int BarLines(const CSxwView* view)
    {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (CellHasBarline(&cell))
                ++n;
        return n;
    }
    std::string UndoText(CSxwView* view) { return view->Document().Document().MenuText(cmd::EditUndo); }

    std::filesystem::path root;
    std::unique_ptr<TestApplication> app;
    CMainFrame* frame = nullptr;
    std::string savePath;
    bool acceptNewScore = false; // the start-up's own File > New is cancelled
    std::vector<std::string> messages;
    int modalDialogs = 0;
    int beeps = 0;
};

TEST_F(EditingStoryTests, FileNewAsksForTheLayoutAndOpensAnEmptyScore)
{
    const int before = modalDialogs;
    acceptNewScore = true;
    Trigger(cmd::FileNew);
    EXPECT_EQ(modalDialogs, before + 1) << "the New Score dialog";
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    const Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->PartCount(), 1);
    EXPECT_EQ(score->TuneSettings().TimeSig().numerator, 4);
    EXPECT_TRUE(Music(view).empty());
    EXPECT_GE(score->LineCount(), 1) << "the score is laid out";
    EXPECT_TRUE(view->Caret().AtEndOfPart()) << "the caret waits at the end of the music";
    EXPECT_TRUE(Enabled(cmd::NoteEnter));
}

} // namespace
