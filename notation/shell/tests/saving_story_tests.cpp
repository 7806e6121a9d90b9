// Nothing a user saved is lost without a word: Ctrl+S on a score another
// program (another copy of the editor) changed since it was opened asks
// first, and the window tells of the change when it becomes active; a
// read-only score is replaced only when the user says so; a score opened
// through a link is saved where the link leads; an untouched score from a
// template closes without a question; and at the next start after a crash
// the backup copies of the scores that were not saved are offered.
#include "notation/document/backup_keeper.h"
#include "notation/score/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/testing/qt_test_app.h"
#include "story_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testmusic::StrandBuilder;

class SavingStoryTests : public StoryFixture {
protected:
    SavingStoryTests()
        : StoryFixture("saving-story")
    {
    }
    // Message boxes answered by `answer` while it is set (the text kept).
    int AnswerMessage(MessageBoxRequest& request) override
    {
        messages.push_back(request.text);
        return answer ? answer(request.text) : boxAnswer;
    }
    // A score of one bar, C D E F, written as `name` in the test's folder.
    std::string FourNotes(const std::string& name)
    {
        return WriteStrandScore(name, [](StrandBuilder& b) {
            for (const int step : { 1, 2, 3, 4 })
                b.Note(step, 2);
            Bar(b);
        });
    }
    // The messages holding `fragment`.
    int Told(const std::string& fragment) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
            [&](const std::string& m) { return m.find(fragment) != std::string::npos; }));
    }
    void Save()
    {
        Key(Qt::Key_S, Qt::ControlModifier);
    }
    // A note typed at the caret of the score window: the score is changed.
    void TypeANote()
    {
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        Key(Qt::Key_Space);
        ASSERT_TRUE(view->Document().IsModified());
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::function<int(const std::string&)> answer;
};

TEST_F(SavingStoryTests, CtrlSOverAFileChangedOnDiskAsksAndTheWindowTellsOfTheChange)
{
    const std::string path = FourNotes("song.sx");
    const std::string other = WriteStrandScore("other.sx", [](StrandBuilder& b) {
        for (const int step : { 5, 4, 3 })
            b.Note(step, 2);
        b.Note(2, 2);
        Bar(b);
        b.Note(1, 1);
        Bar(b);
    });
    OpenScoreFile(path, 900, 600, true);
    CSxwView* song = view;
    TypeANote();

    // Meanwhile another copy of the editor saved its own version.
    fs::copy_file(other, path, fs::copy_options::overwrite_existing);
    const std::string theirs = Read(path);
    const std::string changed = path + " has been changed by another program since SCORIX read it.\n\n";

    // Ctrl+S asks; Cancel saves nothing.
    messages.clear();
    answer = [](const std::string&) { return kAnswerCancel; };
    Save();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
        changed + "Do you wish to overwrite it with this score?  Yes overwrites it, No saves this score under another name.");
    EXPECT_EQ(Read(path), theirs);
    EXPECT_TRUE(song->Document().IsModified());

    // No: saved under another name, their file kept.
    savePath = (root / "mine.sx").string();
    answer = [](const std::string&) { return kAnswerNo; };
    Save();
    EXPECT_EQ(Read(path), theirs);
    ASSERT_TRUE(fs::exists(savePath));
    EXPECT_EQ(song->Document().PathName(), savePath);
    EXPECT_FALSE(song->Document().IsModified());

    // Back on the song: opened again, the file changes on disk while
    // another window is active; coming back to it tells of the change once.
    OpenScoreFile(path, 900, 600, true);
    CSxwView* again = view;
    QMdiSubWindow* songWindow = again->parentWidget() != nullptr ? qobject_cast<QMdiSubWindow*>(again->parentWidget()) : nullptr;
    ASSERT_NE(songWindow, nullptr);
    QMdiSubWindow* mineWindow = qobject_cast<QMdiSubWindow*>(song->parentWidget());
    ASSERT_NE(mineWindow, nullptr);
    frame->MdiArea()->setActiveSubWindow(mineWindow);
    PumpPosted();
    FourNotes("third.sx");
    fs::copy_file(root / "third.sx", path, fs::copy_options::overwrite_existing);
    messages.clear();
    answer = nullptr;
    frame->MdiArea()->setActiveSubWindow(songWindow);
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0],
        changed + "This window still shows the score as SCORIX read it.  Saving it will ask before the file is "
                  "overwritten.");
    frame->MdiArea()->setActiveSubWindow(mineWindow);
    frame->MdiArea()->setActiveSubWindow(songWindow);
    PumpPosted();
    PumpPosted();
    EXPECT_EQ(messages.size(), 1u) << "told once";

    // Yes: this window's score replaces it, and the next Ctrl+S asks nothing.
    view = again;
    view->setFocus();
    TypeANote();
    messages.clear();
    answer = [](const std::string&) { return kAnswerYes; };
    Save();
    EXPECT_EQ(Told("has been changed by another program"), 1);
    EXPECT_NE(Read(path), Read((root / "third.sx").string()));
    EXPECT_FALSE(again->Document().IsModified());
    TypeANote();
    messages.clear();
    Save();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(again->Document().IsModified());
}

// File > Save As onto the file of another window is refused (that window
// would show a score its file no longer holds), and another name is asked
// for; a window whose file another program replaced asks before it closes.
TEST_F(SavingStoryTests, SaveAsOntoAnotherWindowsFileIsRefusedAndAReplacedWindowAsksBeforeClosing)
{
    const std::string first = FourNotes("first.sx");
    const std::string second = FourNotes("second.sx");
    OpenScoreFile(first, 900, 600, true);
    CSxwView* firstView = view;
    OpenScoreFile(second, 900, 600, true);
    TypeANote();
    const std::string firstBytes = Read(first);

    // Save As names the first window's file: said, and the dialog comes again.
    const std::string third = (root / "third.sx").string();
    savePath = first;
    messages.clear();
    answer = [&](const std::string& text) {
        if (text.find("is open in another SCORIX window") != std::string::npos)
            savePath = third;
        return kAnswerOk;
    };
    Trigger(cmd::FileSaveAs);
    EXPECT_EQ(Told(first + " is open in another SCORIX window, so this score cannot be saved over it."), 1);
    EXPECT_EQ(Read(first), firstBytes);
    EXPECT_EQ(view->Document().PathName(), third);
    EXPECT_TRUE(fs::exists(third));

    // Another program replaces the first window's file: coming back to that
    // window tells of it, and closing it asks to save its score.
    fs::copy_file(third, first, fs::copy_options::overwrite_existing);
    messages.clear();
    answer = [](const std::string&) { return kAnswerCancel; };
    QMdiSubWindow* firstWindow = qobject_cast<QMdiSubWindow*>(firstView->parentWidget());
    ASSERT_NE(firstWindow, nullptr);
    frame->MdiArea()->setActiveSubWindow(firstWindow);
    ASSERT_TRUE(PumpUntil([&] { return Told("has been changed by another program") == 1; }));
    EXPECT_TRUE(firstView->Document().IsModified());
    view = firstView;
    Trigger(cmd::FileClose);
    EXPECT_EQ(Told("Save changes to "), 1) << "closing asks";
    EXPECT_TRUE(frame->MdiArea()->subWindowList().contains(firstWindow)) << "Cancel keeps the window";
}

TEST_F(SavingStoryTests, AReadOnlyScoreIsReplacedOnlyWhenTheUserSaysSo)
{
    const std::string path = FourNotes("locked.sx");
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(path, readOnly);
    OpenScoreFile(path, 900, 600, true);
    TypeANote();
    const std::string before = Read(path);

    messages.clear();
    answer = [](const std::string&) { return kAnswerCancel; };
    Save();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
        path + " is read-only.\n\nDo you wish to replace it with this score all the same?  Yes replaces it, No saves "
               "this score under another name.");
    EXPECT_EQ(Read(path), before);
    EXPECT_TRUE(view->Document().IsModified());

    answer = [](const std::string&) { return kAnswerYes; };
    Save();
    EXPECT_NE(Read(path), before);
    EXPECT_FALSE(view->Document().IsModified());
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, readOnly) << "still read-only";
}

TEST_F(SavingStoryTests, AScoreOpenedThroughALinkIsSavedWhereTheLinkLeads)
{
    fs::create_directories(root / "archive");
    const std::string real = FourNotes("archive-song.sx");
    fs::rename(real, root / "archive" / "song.sx");
    fs::create_symlink("archive/song.sx", root / "song.sx");
    OpenScoreFile((root / "song.sx").string(), 900, 600, true);
    TypeANote();
    const std::string before = Read((root / "archive" / "song.sx").string());

    messages.clear();
    Save();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_FALSE(view->Document().IsModified());
    EXPECT_TRUE(fs::is_symlink(root / "song.sx"));
    EXPECT_NE(Read((root / "archive" / "song.sx").string()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "archive"), {}), 1) << "no temporary file";
}

TEST_F(SavingStoryTests, AnUntouchedScoreFromATemplateClosesWithoutAQuestion)
{
    CSxwView* piano = NewFromTemplate("Piano");
    ASSERT_NE(piano, nullptr);
    EXPECT_FALSE(piano->Document().IsModified());
    messages.clear();
    boxAnswer = kAnswerCancel;
    piano->parentWidget()->close();
    PumpPosted();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());

    // Changed, it asks.
    view = NewFromTemplate("Piano");
    ASSERT_NE(view, nullptr);
    TypeANote();
    view->parentWidget()->close();
    PumpPosted();
    EXPECT_EQ(Told("Save changes to"), 1);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1) << "Cancel keeps it open";
}

TEST_F(SavingStoryTests, AFolderNamedLikeAFileIsNotOpened)
{
    fs::create_directories(root / "dances.mid");
    fs::create_directories(root / "suite.sx");
    messages.clear();
    EXPECT_FALSE(app->OpenDocumentFile((root / "dances.mid").string()));
    EXPECT_FALSE(app->OpenDocumentFile((root / "suite.sx").string()));
    EXPECT_EQ(messages, (std::vector<std::string> { (root / "dances.mid").string() + " is not a file that SCORIX can open.",
                            (root / "suite.sx").string() + " is not a file that SCORIX can open." }));
    EXPECT_EQ(frame->Imports().Running(), 0);
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
}

// The next start after a crash: the backups that were left are offered by
// their scores' names.
TEST_F(SavingStoryTests, BackupsACrashLeftAreOfferedAtTheNextStart)
{
    const std::string song = FourNotes("song.sx");
    const fs::path temporary = root / "tmp";
    // What a killed program leaves: backups that nobody holds.
    fs::copy_file(song, temporary / "~Song~.sx");
    fs::copy_file(song, temporary / "~Untitled3~.sx");
    fs::copy_file(song, temporary / "~Tune~0.sx");
    std::vector<std::string> offered;
    answer = [&](const std::string& text) {
        for (const auto& [name, reply] :
            { std::pair { "Song", kAnswerYes }, std::pair { "Untitled3", kAnswerNo }, std::pair { "Tune", kAnswerCancel } })
            if (text.find(std::string("backup copy of the score \"") + name + "\" was kept") != std::string::npos) {
                offered.emplace_back(name);
                return reply;
            }
        return kAnswerCancel;
    };

    Restart();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string> { "Song", "Tune", "Untitled3" }));
    EXPECT_EQ(Told("SCORIX was not closed properly."), 3);
    EXPECT_EQ(Told("Do you wish to open it?  Yes opens it, No deletes it, Cancel keeps it for next time."), 3);

    // Song is open as an untitled score named after it, changed, with its
    // music; Untitled3 is gone, Tune kept.
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Document().Title(), "Song");
    EXPECT_EQ(view->Document().PathName(), "");
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_EQ(NoteCell(3) > 0, true) << "the four notes";
    EXPECT_FALSE(fs::exists(temporary / "~Untitled3~.sx"));
    EXPECT_TRUE(fs::exists(temporary / "~Tune~0.sx"));
    EXPECT_TRUE(fs::exists(temporary / "~Song~.sx")) << "the open score's backup until it is closed";

    // Closed without saving: its backup goes with it.
    answer = [](const std::string&) { return kAnswerNo; };
    view->parentWidget()->close();
    PumpPosted();
    EXPECT_FALSE(fs::exists(temporary / "~Song~.sx"));

    // The next start offers only Tune.
    offered.clear();
    answer = [&](const std::string& text) {
        offered.push_back(text);
        return kAnswerCancel;
    };
    Restart();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_NE(offered[0].find("\"Tune\""), std::string::npos);
}

} // namespace

// A new score is written with the printer it is laid out for: the PRINTER:
// line carries the device's resolution, size and pixels per inch, and the
// score read back lays out on the same page.
TEST_F(SavingStoryTests, ANewScoreKeepsThePrinterItIsLaidOutFor)
{
    const std::string path = FourNotes("printer.sx");
    const std::string text = Read(path);
    const std::size_t at = text.find("PRINTER:");
    ASSERT_NE(at, std::string::npos);
    std::istringstream line(text.substr(at + 8, text.find('\n', at) - at - 8));
    long raster = 0;
    long fields[8] = {};
    line >> raster;
    for (long& f : fields)
        line >> f;
    ASSERT_FALSE(line.fail()) << text.substr(at, 80);
    OpenScoreFile(path, 800, 600, true);
    ASSERT_NE(view, nullptr);
    const PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    ASSERT_NE(layout, nullptr);
    const CDeviceCaps& printer = layout->Printer();
    EXPECT_GT(printer.horzRes, 0);
    EXPECT_EQ(fields[0], printer.horzRes);
    EXPECT_EQ(fields[1], printer.vertRes);
    EXPECT_EQ(fields[2], printer.horzSize);
    EXPECT_EQ(fields[3], printer.vertSize);
    EXPECT_EQ(fields[4], printer.logPixelsX);
    EXPECT_EQ(fields[5], printer.logPixelsY);
    EXPECT_EQ(raster, printer.rasterCaps & 0xFFFF);
}
