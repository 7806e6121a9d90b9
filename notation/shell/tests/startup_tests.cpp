/*
 * Tests the whole life of the application: start, menus, folders, handover from a second copy,
 * help routing and shutdown. Most tests drive a TestApplication in this process and compare its
 * step log, its profile entries and its windows; the last two run the built program as a separate
 * process and judge it by its streams, exit status and files. The profile outlives a single
 * application object, so it is reset before each test, and entries that a start should find are
 * written before that start.
 */
#include "data/demo/demo_score.h"
#include "notation/model/app_services.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/shell_messages.h"
#include "platform/profile/profile.h"
#include "platform/ui/menu_definition.h"
#include "platform/ui/single_instance.h"
#include "shell_test_support.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>

#include "notation/document/tests/old_file_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace {
// No tips file is written here, so a test that expects the tip dialog has to create one under the
// root first.
class StartupTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("startup");
    }
    bool Has(const std::vector<std::string>& log, const std::string& entry)
    {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    DialogRecorder dialogs;
    std::filesystem::path root;
};

TEST_F(StartupTests, StartShowAndCloseInOrder)
{
    // given: a tips file in the data folder
    std::filesystem::create_directories(root / "share");
    // Must exist before the start, since the tip is shown during InitInstance; the folder is the
    // one the application later reports as number 5.
    std::ofstream(root / "share" / "tips.txt") << "A tip\n";
    TestApplication app(root);

    // do: start
    ASSERT_TRUE(app.InitInstance({}));

    // check: the steps ran in order, the window shows, the splash and the tip came
    EXPECT_EQ(app.log,
        (std::vector<std::string> { "frame class", "system font load", "embedded font add", "plug-in scan",
            "timer period begin 2" }));
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->Splash(), nullptr);
    EXPECT_EQ(dialogs.modalDialogs, 1) << "the tip of the day";
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty()) << "a start without a file opens no document";
    EXPECT_NE(app.ClipboardFormat(), 0u);
    // Folder paths carry a trailing slash, so FolderFile can be checked as folder plus name:
    // number 5 with "tips.txt" gives the file written above. Only the templates folder is checked
    // as newly made, because share was already there.
    EXPECT_EQ(app.FolderPath(5), (root / "share").string() + "/");
    EXPECT_EQ(app.FolderPath(2), (root / "share" / "templates").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(root / "share" / "templates")) << "created";
    EXPECT_EQ(app.FolderPath(0), (root / "bin").string() + "/");
    EXPECT_EQ(app.FolderFile(5, "tips.txt"), (root / "share" / "tips.txt").string());
    EXPECT_EQ(app.FolderFile(3, "a.sx"), (root / "documents" / "a.sx").string());
    ASSERT_NE(AppDeviceCaps(0), nullptr);
    EXPECT_EQ(AppDeviceCaps(5), AppDeviceCaps(2)) << "the spare";

    // check: the core reaches the application's own objects
    EXPECT_EQ(AppObject(), &app);
    EXPECT_EQ(MainFrameObject(), frame);
    EXPECT_EQ(GlobalOptions(), &app.Settings());
    EXPECT_EQ(AppDisplayOptions(), &app.Display());
    EXPECT_EQ(AppFolderPath(2), app.FolderPath(2));
    EXPECT_EQ(AppScoreFileVersion(), 25);
    EXPECT_NE(ProgressWindow(), nullptr) << "set by the main frame";
    // Starts out as the real frame, so a null afterwards proves that the thread assigned it. The
    // join comes before the read, which keeps the two threads from touching the variable at once.
    CMainFrame* workerFrame = frame;
    std::thread([&workerFrame] { workerFrame = MainFrameObject(); }).join();
    EXPECT_EQ(workerFrame, nullptr) << "a worker thread has no main frame";

    // the splash ends with timer 2
    frame->HandleMessage(WM_TIMER, kSplashTimer, 0);
    EXPECT_EQ(frame->Splash(), nullptr);

    // do: close and end
    app.log.clear();
    frame->close();
    // The frame is looked at before ExitInstance; after that call only the profile and the log are
    // examined.
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(app.ExitInstance(), 0);

    // check: placement and bars stored, folders written back, fonts released
    EXPECT_FALSE(GetProfileString("persistence", "FramePlacement", "").empty());
    std::vector<std::uint8_t> bars;
    EXPECT_TRUE(GetProfileBinary("ToolBar", "State", bars));
    // This entry is stored without a trailing slash, unlike the templates entry in the fallback
    // test below, which keeps one.
    EXPECT_EQ(GetProfileString("directories", "sxFiles", ""), (root / "documents").string());
    // The timer period ends first, then the fonts go in the order they were loaded, not in
    // reverse. The frame class and the plug-in scan leave no closing entry.
    EXPECT_EQ(app.log,
        (std::vector<std::string> { "timer period end 2", "system font unload", "embedded font remove" }));
}

TEST_F(StartupTests, FailingStepsEndTheStart)
{
    {
        // Each application lives in its own block, so the first is destroyed before the second is
        // built. A step is logged even when it fails, which makes the failing step the last entry.
        TestApplication app(root);
        app.Env().failFrameClass = true;
        EXPECT_FALSE(app.InitInstance({}));
        EXPECT_EQ(app.log, std::vector<std::string> { "frame class" });
    }
    {
        // a system music font that cannot be loaded ends the start before any folder is stored
        ResetProfile();
        TestApplication app(root);
        app.Env().failFont = true;
        EXPECT_FALSE(app.InitInstance({}));
        EXPECT_EQ(app.log, (std::vector<std::string> { "frame class", "system font load" }));
        EXPECT_EQ(app.MainFrame(), nullptr);
        // Means something only because the profile was reset at the top of this block; entries
        // left by an earlier start would otherwise be found.
        EXPECT_FALSE(DefaultProfile()->HasProfileEntry("directories", "data"));
        EXPECT_FALSE(DefaultProfile()->HasProfileEntry("directories", "templates"));
    }
    // The recorder spans both blocks, so this covers both failed starts.
    EXPECT_TRUE(dialogs.messages.empty()) << "silently";
}

TEST_F(StartupTests, FoldersThatCannotBeMadeFallBackToTheProgramFolder)
{
    // A path below a regular file cannot be created, which forces the fallback for templates. The
    // data path is merely absent, so it can be made and is kept.
    std::ofstream(root / "blocker") << "a file, not a folder";
    WriteProfileString("directories", "templates", (root / "blocker" / "templates").string());
    WriteProfileString("directories", "data", (root / "gone" / "data").string() + "/");
    TestApplication app(root);
    // Runs the startup step alone, without InitInstance, and is paired with ShutdownStep below.
    ASSERT_TRUE(app.StartupStep());
    EXPECT_EQ(app.FolderPath(2), (root / "bin").string() + "/");
    // The fallback also replaces the stored entry, so the path that failed does not stay in the
    // profile.
    EXPECT_EQ(GetProfileString("directories", "templates", ""), (root / "bin").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(root / "gone" / "data")) << "a missing folder is made again";
    app.ShutdownStep();
}

TEST_F(StartupTests, ImportEntriesFollowTheModulesFound)
{
    TestApplication app(root);
    // Set before InitInstance, because the plug-in scan runs inside it and the menus are filled
    // from what it finds.
    app.Env().modules = { { 0, "/plugins/sxmidiin.so", "MIDI", "Import MIDI...", true },
        { 0, "/plugins/abc.so", "ABC", "Import ABC...", false } };
    ASSERT_TRUE(app.InitInstance({}));
    // The score menus and the frame's own menus are separate sets, and the import entries have to
    // be right in both.
    for (const auto* menus : { &app.ScoreMenus(), &app.MainFrame()->FrameMenus() }) {
        QMenu* file = FindMenuByTitlePrefix(*menus, "&F");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(CommandText(file, 33043), "Import MIDI...");
        EXPECT_EQ(CommandText(file, 33044), "Import ABC...");
        // Two modules take 33043 and 33044; the entries left over, up to 33048, must be gone from
        // the menu rather than stay empty.
        for (UINT id = 33045; id <= 33048; ++id)
            EXPECT_EQ(FindCommandAction(file, id), nullptr) << id;
        EXPECT_NE(FindCommandAction(file, cmd::FilePlayIn), nullptr);
    }
    app.ExitInstance();

    // without a MIDI importer the play-in entries go too
    ResetProfile();
    TestApplication other(FreshFolder("startup-nomidi"));
    other.Env().modules = { { 0, "/plugins/abc.so", "ABC", "Import ABC...", false } };
    ASSERT_TRUE(other.InitInstance({}));
    for (const auto* menus : { &other.ScoreMenus(), &other.MainFrame()->FrameMenus() }) {
        QMenu* file = FindMenuByTitlePrefix(*menus, "&F");
        EXPECT_EQ(FindCommandAction(file, cmd::FilePlayIn), nullptr);
        EXPECT_EQ(FindCommandAction(file, cmd::FilePlayInReimport), nullptr);
        // ABC had this number above as the second module. Now it is the only one and the number is
        // absent, so a number belongs to a position in the list and not to a particular module.
        EXPECT_EQ(FindCommandAction(file, 33044), nullptr);
    }
    other.ExitInstance();
}

TEST_F(StartupTests, RunningCopyOpensWhatASecondCopyHandsOver)
{
    const std::string score = (root / "handed.sx").string();
    ASSERT_TRUE(WriteDemoScore(score));
    TestApplication app(root);
    ASSERT_TRUE(app.InitInstance({}));
    // Plays the second copy on another thread while this one keeps handling events, since the
    // running copy has to answer from here. A direct call would hold up the very thread that must
    // reply.
    const auto handOver = [&](const std::string& path) {
        std::atomic<bool> done { false };
        HandOverResult result = HandOverResult::NoInstance;
        std::thread second([&] {
            result = HandOverToRunningInstance("Sx32:Frame", path, 5000);
            done = true;
        });
        PumpUntil([&] { return done.load(); });
        // The result is a plain variable, so it is read only after the join. Posted messages are
        // then worked off, so the caller sees the windows as they are once the handover has
        // settled.
        second.join();
        PumpPosted();
        return result;
    };

    EXPECT_EQ(handOver(score), HandOverResult::Taken);
    ASSERT_EQ(app.MainFrame()->MdiArea()->subWindowList().size(), 1);
    // The handed-over score's window lies inside the frame, maximised.
    QMdiSubWindow* window = app.MainFrame()->MdiArea()->subWindowList()[0];
    EXPECT_TRUE(window->isMaximized());
    // A subwindow's geometry is given in the coordinates of the area's viewport, so it can be
    // compared with the viewport's own rectangle.
    EXPECT_TRUE(app.MainFrame()->MdiArea()->viewport()->rect().contains(window->geometry()));
    EXPECT_EQ(app.RecentFiles().At(0), score);
    // This file was never written. The running copy still answers, so the result is Refused and
    // not NoInstance, and the window count stays at one.
    EXPECT_EQ(handOver((root / "missing.sx").string()), HandOverResult::Refused);
    EXPECT_EQ(app.MainFrame()->MdiArea()->subWindowList().size(), 1);
    app.ExitInstance();
    // Position 0 of the list in memory is stored as File1. The refused path has not pushed the
    // opened score from the top.
    EXPECT_EQ(GetProfileString("Recent File List", "File1", ""), score);
}

TEST_F(StartupTests, HelpRequestsAreRouted)
{
    // Neighbouring contexts pin the borders between routes: 0x20079 becomes a popup while 0x20080
    // goes to the finder, and 0x40012 becomes a popup while 0x40013 passes unchanged. Only the
    // first row also changes the context. The last row shows that a finder request is left alone,
    // although the same context with kHelpContext turns into a popup.
    const struct {
        std::uint32_t context;
        unsigned command;
        std::uint32_t routed;
        unsigned routedCommand;
        bool second;
    } cases[] = {
        { 0x183AE, kHelpContext, 0x5E806, kHelpContextPopup, false },
        { 0x18000, kHelpContext, 0x18000, kHelpContextPopup, false },
        { 0x20100, kHelpContext, 0x20100, kHelpContext, true },
        { 0x20080, kHelpContext, 0x20080, kHelpFinder, false },
        { 0x20079, kHelpContext, 0x20079, kHelpContextPopup, false },
        { 0x32721, kHelpContext, 0x32721, kHelpContext, true },
        { 0x40012, kHelpContext, 0x40012, kHelpContextPopup, false },
        { 0x40013, kHelpContext, 0x40013, kHelpContext, false },
        { 257, kHelpContext, 257, kHelpContext, false },
        { 0x18000, kHelpFinder, 0x18000, kHelpFinder, false },
    };
    for (const auto& c : cases) {
        const HelpCall call = RouteHelp(c.context, c.command);
        EXPECT_EQ(call.context, c.routed) << std::hex << c.context;
        EXPECT_EQ(call.command, c.routedCommand) << std::hex << c.context;
        EXPECT_EQ(call.secondWindow, c.second) << std::hex << c.context;
    }
    TestApplication app(root);
    EXPECT_TRUE(app.WinHelp(0x20100, kHelpContext));
    const std::string second = "/help/contents.html>Second";
    // Guards the subtraction in the next check: the sizes are unsigned, so a shorter entry would
    // wrap round and make substr throw. Only the end of the entry is compared, leaving whatever
    // stands before the help path open.
    ASSERT_GE(app.log.back().size(), second.size());
    EXPECT_EQ(app.log.back().substr(app.log.back().size() - second.size()), second);
}

// The program itself, started as a process without a display.
TEST_F(StartupTests, ProgramStartsAndClosesWithoutADisplay)
{
    const std::string program = std::string(SX_BINARY_DIR) + "/bin/scorix32";
    ASSERT_TRUE(std::filesystem::exists(program));
    const auto home = ProgramHome("process", true);
    QProcess process;
    QProcessEnvironment env = ProgramEnvironment(home);
    env.insert("SX_SYNTH_WAV", QString::fromStdString((home / "synth.wav").string()));
    env.insert("SX_REPORT_STARTED", "1");
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(program), {});
    ASSERT_TRUE(process.waitForStarted(30000));
    // waitForStarted only tells that the process exists; the line on standard output tells that
    // the program has finished starting, so the signal is not sent too early. Output on the error
    // stream does not end this wait, since QProcess reads standard output by default.
    ASSERT_TRUE(process.waitForReadyRead(60000)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("started"));

    process.terminate(); // SIGTERM closes the window as the user would
    ASSERT_TRUE(process.waitForFinished(60000));
    // A process killed by an unhandled SIGTERM would be reported as CrashExit, so this shows that
    // the program caught the signal and ended by itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // Read only once the process has ended, as the start test above shows these entries being
    // checked after closing too.
    std::ifstream ini(home / "config" / "Halden Software" / "scorix32.ini");
    const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FramePlacement"), std::string::npos);
    EXPECT_NE(text.find("sxFiles"), std::string::npos);
}

// A score of an older format printed from the command line: the note about
// the format goes to the standard error stream, the print happens and the
// program ends by itself (no dialog waits for an answer nobody can give).
TEST_F(StartupTests, PrintingAnOlderFormatEndsByItself)
{
    const std::string program = std::string(SX_BINARY_DIR) + "/bin/scorix32";
    ASSERT_TRUE(std::filesystem::exists(program));
    const auto home = ProgramHome("print-old");
    const auto score = scorefile::MakeRichScore();
    // The start test gives 25 as the application's score file version, so 19 makes this an older
    // format.
    const scorefile::Bytes image = scorefile::OldVersionImage(*score, 19);
    const auto file = home / "old19.sx";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program is started.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    QProcess process;
    QProcessEnvironment env = ProgramEnvironment(home);
    env.insert("XDG_DOCUMENTS_DIR", QString::fromStdString((home / "docs").string()));
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("SX_SYNTH_WAV", QString::fromStdString((home / "synth.wav").string()));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(program), { "/p", QString::fromStdString(file.string()) });
    ASSERT_TRUE(process.waitForStarted(30000));
    // The outcome is kept instead of asserted at once, so that a program still running after two
    // minutes is killed and its output collected before the test fails.
    const bool ended = process.waitForFinished(120000);
    if (!ended) {
        process.kill();
        process.waitForFinished(10000);
    }
    // Reading empties the buffers of QProcess, so both streams are kept in strings for the checks
    // and their failure messages.
    const std::string out = process.readAllStandardOutput().toStdString();
    const std::string err = process.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << out << err;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(err.find("Please note:"), std::string::npos) << err;
    EXPECT_NE(out.find("Printed "), std::string::npos) << out << err;
}
} // namespace
