/*
 * Drives a running application over a demo score and checks what its score views do: opening,
 * painting, printing, saving, caret moves, scrolling, undo, and keeping several views of one
 * document in step. The fixture writes the score into a fresh folder and starts the application;
 * Open then loads a path through it and hands back the active view, on which the tests call
 * methods, dispatch commands or send Qt events. Results are read from the view, from files on disk
 * and from the recorded message texts. Posted events must be pumped after windows open or change
 * activation, before their state is checked. Tests that edit a score clear the modified flag at
 * the end, so that TearDown meets an unmodified document.
 */
#include "data/demo/demo_score.h"
#include "notation/score/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/caret.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/view_update_hint.h"
#include "platform/ui/message_box.h"
#include "platform/ui/virtual_keys.h"
#include "shell_test_support.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {
// Reads in binary mode so that line ends arrive unchanged, which the page count of the PDF depends
// on. A file that cannot be opened gives an empty string, so callers should check the size first.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts matches that do not overlap, since each search resumes behind the last match: "aa" in
// "aaaa" is found at 0 and 2, giving 2. The sought text must not be empty, or the search would
// never advance.
int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// GoogleTest builds a new fixture object for each test, so the windows, messages and demo file of
// one test do not reach the next. The profile lives outside the object, which is why SetUp resets
// it.
class ScoreViewTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("view");
        demo = (root / "Demo.sx").string();
        ASSERT_TRUE(WriteDemoScore(demo));
        app = std::make_unique<TestApplication>(root);
        ASSERT_TRUE(app->InitInstance({}));
        frame = app->MainFrame();
        PumpPosted();
    }
    // Runs even when an assertion stopped SetUp, so the application may not exist yet. Otherwise
    // it is shut down first and destroyed afterwards.
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
    }
    // Gives null when the file is refused, and also when the active view is of another type. For a
    // score that is already open the result is its existing view, not a new one.
    CSxwView* Open(const std::string& path)
    {
        if (!app->OpenDocumentFile(path))
            return nullptr;
        PumpPosted();
        return dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    }
    int WindowCount() const { return static_cast<int>(frame->MdiArea()->subWindowList().size()); }
    // The command's state as a menu would show it.
    bool Enabled(UINT id) { return app->Router().IsEnabled(id); }

    // Declared before the application, so it is destroyed after it and can still take messages
    // while the application goes away.
    DialogRecorder dialogs;
    std::filesystem::path root;
    std::string demo;
    std::unique_ptr<TestApplication> app;
    // Borrowed from the application: a test that replaces the application must fetch it again.
    CMainFrame* frame = nullptr;
};

TEST_F(ScoreViewTests, TheDemoScoreOpensInAViewAndIsPainted)
{
    CSxwView* view = Open(demo);

    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetScore(), nullptr);
    EXPECT_EQ(view->GetScore()->PartCount(), 2);
    EXPECT_GE(view->PageCount(), 1);
    EXPECT_FALSE(view->Document().IsModified()) << "a file just opened";
    EXPECT_EQ(view->windowTitle().toStdString(), "Demo.sx");
    view->PaintNow();
    EXPECT_EQ(view->Surface().size(), view->viewport()->size());
    EXPECT_EQ(view->PaneText(cmd::IndicatorBar), "Bar 1") << "the first bar of a score without upbeat";
    EXPECT_EQ(view->PaneText(cmd::IndicatorPart), "Prt 1");
    EXPECT_EQ(view->PaneText(cmd::IndicatorPage), "Pg 1");

    // Opening it again activates the open window.
    EXPECT_EQ(Open(demo), view);
    EXPECT_EQ(WindowCount(), 1);
}

TEST_F(ScoreViewTests, AFileThatIsNoScoreOpensNothing)
{
    // The name has the score extension, so it is the content that must be refused.
    const std::filesystem::path junk = root / "junk.sx";
    std::ofstream(junk) << "this is no score";

    EXPECT_EQ(Open(junk.string()), nullptr);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_FALSE(dialogs.messages.empty()) << "the reader said why";
}

TEST_F(ScoreViewTests, PrintingWritesOnePdfPagePerScorePage)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    const std::filesystem::path pdf = root / "out.pdf";

    ASSERT_TRUE(view->PrintToPdf(pdf.string()));

    const std::string bytes = ReadAll(pdf);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // The character after "/Page" is part of each search, because "/Type /Pages", the page tree
    // node of a PDF, would otherwise be counted as a page. A page object matches just one of the
    // three endings, so the sum counts it once.
    EXPECT_EQ(
        CountOf(bytes, "/Type /Page\n") + CountOf(bytes, "/Type /Page\r") + CountOf(bytes, "/Type /Page "),
        view->PageCount());
    EXPECT_FALSE(view->PrintDirectActive()) << "the job has ended";
}

TEST_F(ScoreViewTests, DirectPrintWithoutAPrinterWritesThePdfBesideTheScore)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    std::string where;

    ASSERT_TRUE(view->PrintDirect(&where));

    // The PDF takes the score's folder and name with the extension exchanged: Demo.sx gives
    // Demo.pdf.
    EXPECT_EQ(where, (root / "Demo.pdf").string());
    EXPECT_GT(std::filesystem::file_size(root / "Demo.pdf"), 0u);
}

TEST_F(ScoreViewTests, ThePrintSwitchPrintsAndCloses)
{
    // The old application is destroyed before the new one is built. Assigning the new one directly
    // would construct it while the old one still existed.
    app->ExitInstance();
    app.reset(); // the services are installed and removed in order
    app = std::make_unique<TestApplication>(root);

    ASSERT_TRUE(app->InitInstance({ "/p", demo }));
    frame = app->MainFrame();
    // The result of the wait is not used: if the frame is still visible when the limit is reached,
    // the visibility check below fails.
    PumpUntil([&] { return !frame->isVisible(); }, 5000);

    EXPECT_GT(std::filesystem::file_size(root / "Demo.pdf"), 0u);
    EXPECT_FALSE(frame->isVisible()) << "the program closes after printing";
}

TEST_F(ScoreViewTests, SavingAnOlderFormatAsksFirstAndOnlyOnce)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    // Marks the loaded score as format 24 in memory, so no file of the older format is needed to
    // bring up the question.
    view->GetScore()->SetFileVersion(24);
    const auto before = std::filesystem::last_write_time(demo);

    // "No" leaves the file and the document as they were.
    EXPECT_FALSE(view->Document().Save());
    ASSERT_EQ(dialogs.messages.size(), 1u) << "the question about the older format";
    EXPECT_NE(dialogs.messages[0].find("old  file (format 24) with one of the current format (25)"), std::string::npos)
        << dialogs.messages[0];
    EXPECT_EQ(view->GetScore()->FileVersion(), 24);
    EXPECT_EQ(std::filesystem::last_write_time(demo), before);

    // "Yes" saves; the score is then in the current format and is not asked about again.
    SetMessageBoxHook([this](MessageBoxRequest& r) {
        dialogs.messages.push_back(r.text);
        return kAnswerYes;
    });
    EXPECT_TRUE(view->Document().Save());
    EXPECT_EQ(view->GetScore()->FileVersion(), 25);
    EXPECT_TRUE(view->Document().Save());
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_FALSE(view->Document().IsModified());
}

TEST_F(ScoreViewTests, ANewDocumentCountsAsModified)
{
    const std::unique_ptr<Score> source = BuildDemoScore();
    ASSERT_NE(source, nullptr);

    // The source stays owned by the test, so the document must not keep this pointer; the check
    // below compares the two addresses.
    app->NewFromScore(source.get());

    auto* view = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetScore(), source.get()) << "the document shows its own copy";
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_TRUE(view->Document().PathName().empty());
    view->Document().SetModifiedFlag(false);
}

TEST_F(ScoreViewTests, TheCaretHighlightsItemsAndF8SwitchesToGroups)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    CR& caret = view->Caret();
    EXPECT_TRUE(caret.HighlightsItems()) << "a new caret highlights single items";

    ASSERT_TRUE(app->Router().Dispatch(CSxwView::kHighlightToggle));
    EXPECT_TRUE(caret.HighlightsGroups());
    ASSERT_TRUE(app->Router().Dispatch(CSxwView::kHighlightToggle));
    EXPECT_TRUE(caret.HighlightsItems());
}

TEST_F(ScoreViewTests, TheCaretStepIsClampedToTheStaveAndShownInPairs)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    CR& caret = view->Caret();
    const int limit = caret.StepLimit();
    ASSERT_GT(limit, 0);

    EXPECT_EQ(caret.SetStep(0), 0);
    EXPECT_EQ(caret.SetStep(limit + 50), limit);
    EXPECT_EQ(caret.SetStep(-limit - 50), -limit);
    // The 1 expected here is the distance moved, not the new step: the caret stands at -limit, so
    // the new step would be 1 - limit.
    EXPECT_EQ(caret.MoveStep(1), 1);

    // Showing is counted: from a count of n, two hides give n - 2, the first show n - 1 and the
    // second n again.
    const int shown = caret.ShowCount();
    caret.Hide();
    caret.Hide();
    caret.Show();
    EXPECT_EQ(caret.ShowCount(), shown - 1) << "two hides need two shows";
    caret.Show();
    EXPECT_EQ(caret.ShowCount(), shown);
}

// True means that the key was handled, even if it could only beep; false leaves the key to others.
// The second argument holds modifier bits, 1 for Shift and 2 for Ctrl. The beep count is never
// reset here, so the expected values add up from 0 to 3.
TEST_F(ScoreViewTests, NavigationKeysMoveTheCaretOrBeep)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    CR& caret = view->Caret();
    const int startCell = caret.CellIndex();

    EXPECT_TRUE(view->OnKeyDownNavigate(VK_RIGHT, 0));
    EXPECT_EQ(caret.CellIndex(), startCell + 1);
    EXPECT_TRUE(view->OnKeyDownNavigate(VK_END, 2)) << "Ctrl+End";
    EXPECT_GT(caret.TimePosition(), 0);
    EXPECT_TRUE(view->OnKeyDownNavigate(VK_HOME, 2)) << "Ctrl+Home";
    EXPECT_EQ(caret.TimePosition(), 0);
    EXPECT_EQ(view->BeepCount(), 0);

    EXPECT_TRUE(view->OnKeyDownNavigate(VK_TAB, 2)) << "Ctrl+Tab is no move";
    EXPECT_EQ(view->BeepCount(), 1);
    // Ctrl+Home above put the caret at time 0 and Ctrl+Tab did not move it, so there is nothing to
    // the left.
    EXPECT_TRUE(view->OnKeyDownNavigate(VK_LEFT, 0)) << "Left at the start of the part";
    EXPECT_EQ(view->BeepCount(), 2);
    // Shift+Up no longer pulls: it tells where the pull commands went, moves
    // nothing and beeps.
    const int step = caret.StepOffset();
    dialogs.messages.clear();
    EXPECT_TRUE(view->OnKeyDownNavigate(VK_UP, 1));
    EXPECT_EQ(view->BeepCount(), 3);
    EXPECT_EQ(caret.StepOffset(), step);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("Alt+Up"), std::string::npos) << dialogs.messages[0];
    EXPECT_FALSE(view->OnKeyDownNavigate(VK_SHIFT, 1)) << "Shift alone is not handled";
    EXPECT_FALSE(view->OnKeyDownNavigate('A', 0));
}

// "Query performance" reports the redraw times, and the last edit's
// time only once an edit has run.
TEST_F(ScoreViewTests, TheTimingReportNamesTheLastEditOnlyAfterOne)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    dialogs.messages.clear();
    ASSERT_TRUE(app->Router().Dispatch(cmd::QueryPerformance));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::string fresh = dialogs.messages[0];
    EXPECT_EQ(fresh.find("The last editing operation"), std::string::npos) << fresh;
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // tests how the report begins.
    EXPECT_EQ(fresh.rfind("Redrawing the music takes ", 0), 0u) << fresh;
    EXPECT_NE(fresh.find("ms, of which blitting takes "), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("\nRedrawing the caret takes "), std::string::npos) << fresh;

    ASSERT_TRUE(app->Router().Dispatch(cmd::NoteEnter));
    // Asked of the view directly, without a message box. Once an edit has run, its sentence comes
    // first, ahead of the redraw times.
    const std::string edited = view->TimingReport();
    EXPECT_EQ(edited.rfind("The last editing operation took ", 0), 0u) << edited;
    view->Document().SetModifiedFlag(false);
}

// Needs no application or view, as the code depends on the key and modifiers alone.
TEST(CaretMoveCodeTests, KeysAndModifiersGiveTheirCodes)
{
    // In these cases a key has a base code, to which modifier bit 1 adds 32, bit 2 adds 16 and bit
    // 4 adds 64. Left is 1, so with modifiers 3 it gives 1 + 32 + 16 = 49; Up with 4 gives 5 + 64
    // = 69. A code of 0 means no caret move, as for Home with 4, or Down with 5, where bit 4 is
    // combined with another.
    const struct {
        unsigned key, modifiers;
        int code;
    } cases[] = {
        { VK_LEFT, 0, 1 },
        { VK_LEFT, 1, 33 },
        { VK_LEFT, 2, 17 },
        { VK_LEFT, 3, 49 },
        { VK_LEFT, 4, 65 },
        { VK_HOME, 4, 0 },
        { VK_END, 4, 0 },
        { VK_TAB, 0, 7 },
        { VK_TAB, 1, 39 },
        { VK_TAB, 2, 0 },
        { VK_TAB, 4, 0 },
        { VK_UP, 4, 69 },
        { VK_DOWN, 3, 54 },
        { VK_DOWN, 5, 0 },
        { VK_UP, 7, 0 },
        { VK_PRIOR, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaretMoveCode(c.key, c.modifiers), c.code) << c.key << " " << c.modifiers;
}

TEST_F(ScoreViewTests, EveryEditingCommandOfTheTableHasItsOperation)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    // A command of the table without an operation would stay disabled in
    // every menu, key and tool bar.
    EXPECT_EQ(UnbuiltEditCommand(), 0u);
    EXPECT_TRUE(Enabled(cmd::NoteEnter));
}

TEST_F(ScoreViewTests, AWheelNotchScrollsTwoUnits)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    // The window is made small so that the score has room to scroll, and the pump lets the new
    // size take effect before it is measured.
    view->parentWidget()->resize(220, 160);
    PumpPosted();
    const int unit = view->Drawer().Metrics().UnitY();
    // Four units to spare keep the scroll of two units from being cut short at the end of the
    // score.
    ASSERT_GT(view->ScoreExtent().cy, view->ClientRect().Height() + 4 * unit)
        << "the score is taller than the window";
    // A delta of 120 is one notch of a standard wheel, negative when turned towards the user.
    // sendEvent delivers at once, so the origin can be read straight after the call.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };

    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(view->Origin().y, 2 * unit) << "towards the end of the score";
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(view->Origin().y, 0);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(view->Origin().y, 0) << "nothing above the top";
}
} // namespace

namespace {
TEST_F(ScoreViewTests, UndoAndRedoExchangeTheScoreAndPutTheCaretBack)
{
    CSxwView* view = Open(demo);
    ASSERT_NE(view, nullptr);
    // The caret leaves its starting place before the edit, so a caret merely reset to the start
    // would not pass for one that was put back.
    view->OnKeyDownNavigate(VK_RIGHT, 0);
    const CaretPosition before = view->Caret().SavedPosition();
    const EditResult changed = view->RunEditCommand(
        [](EditView& v) {
            v.EditDocument()->GetScore()->SetTextBlock("Changed", nullptr, 1, 0);
            return EditResult();
        },
        40527, false);
    ASSERT_TRUE(changed.IsOk());
    // Moves the caret away from where the edit began, so that Undo has a position to restore.
    view->OnKeyDownNavigate(VK_END, 2);
    ASSERT_EQ(view->GetScore()->TextBlockText(1, 0), "Changed");

    ASSERT_TRUE(view->Undo());
    EXPECT_EQ(view->GetScore()->TextBlockText(1, 0), "Demo");
    EXPECT_EQ(view->Caret().SavedPosition(), before) << "where the edit began";
    // There was a single edit, so after one Undo nothing is left to undo.
    EXPECT_FALSE(Enabled(cmd::EditUndo));
    EXPECT_TRUE(Enabled(cmd::EditRedo));

    ASSERT_TRUE(view->Redo());
    EXPECT_EQ(view->GetScore()->TextBlockText(1, 0), "Changed");
    EXPECT_NE(view->EditTime(), 0u) << "the edit was timed";
    view->Document().SetModifiedFlag(false);
}
} // namespace

namespace {
TEST_F(ScoreViewTests, ABlockIsShownOnlyInTheActiveViewOfItsDocument)
{
    CSxwView* first = Open(demo);
    ASSERT_NE(first, nullptr);
    auto* docs = dynamic_cast<SxwDocTemplate*>(app->DocTemplate());
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(first->Caret().BeginBlock(0), 1);
    ASSERT_NE(first->Selection().Flags() & BLOC::kHighlightDrawn, 0u);

    // Adds a second view of the same document, which takes the activation from the first.
    CSxwView* second = docs->AddView(first->Document());
    ASSERT_NE(second, nullptr);
    PumpPosted();

    // Both highlight bits must be clear while the selection bit stays, so losing activation
    // affects the display and not the block.
    EXPECT_EQ(first->Selection().Flags() & (BLOC::kHighlightWanted | BLOC::kHighlightDrawn), 0u)
        << "removed from the view that lost activation";
    EXPECT_NE(first->Selection().Flags() & BLOC::kBlockSelected, 0u) << "the block itself stays";

    // The MDI area activates sub-windows rather than views, so the one that holds the first view
    // has to be looked up.
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
        if (w->widget() == first)
            frame->MdiArea()->setActiveSubWindow(w);
    PumpPosted();
    EXPECT_NE(first->Selection().Flags() & BLOC::kHighlightDrawn, 0u) << "shown again when active";
}

// A hint sent for the other views passes the sender by; the page-count hint
// gives back a view's counts when they differ from the score's.
TEST_F(ScoreViewTests, HintsForTheOtherViewsPassTheSenderBy)
{
    CSxwView* first = Open(demo);
    ASSERT_NE(first, nullptr);
    auto* docs = dynamic_cast<SxwDocTemplate*>(app->DocTemplate());
    ASSERT_NE(docs, nullptr);
    CSxwView* second = docs->AddView(first->Document());
    ASSERT_NE(second, nullptr);
    PumpPosted();
    // Both carets are moved off time 0 first; otherwise a view that followed the hint and one that
    // was passed by would look the same.
    for (CSxwView* v : { first, second }) {
        v->OnKeyDownNavigate(VK_RIGHT, 2); // Ctrl+Right: to the first bar line
        ASSERT_GT(v->Caret().TimePosition(), 0);
    }
    const int firstTime = first->Caret().TimePosition();

    ViewSendResync(*first, 0x10, false); // back to the start of the strand
    EXPECT_EQ(second->Caret().TimePosition(), 0) << "the other view follows";
    EXPECT_EQ(first->Caret().TimePosition(), firstTime) << "the sender is passed by";

    const int pages = second->Drawer().Metrics().PageCount();
    // Puts the second view's count out by 5 on purpose, so the hint has something to correct: with
    // 2 pages it goes to 7 and must come back to 2.
    second->Drawer().Metrics().SetPageCount(pages + 5);
    ViewSyncPageCount(*first, false);
    EXPECT_EQ(second->Drawer().Metrics().PageCount(), pages);
}
} // namespace
