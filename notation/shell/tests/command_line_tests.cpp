/*
 * Checks how start parameters turn into a shell command, how a given file name is expanded, and
 * what the application does with the result before it opens a window. The first two tests work on
 * the parsed info alone. The fixture's tests go through CheckCommandLine, whose return value says
 * whether this copy goes on starting, and they use an empty and a filled score made afresh for
 * each test. The last one runs a single-instance server in a second thread to stand in for another
 * process.
 */
#include "notation/shell/command_line.h"
#include "notation/shell/sxw_app.h"
#include "platform/ui/single_instance.h"
#include "shell_test_support.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {
using Info = SxwCommandLineInfo;

TEST(CommandLineTests, ParametersBecomeTheShellCommand)
{
    const std::string existing = (FreshFolder("cmdline") / "piece.sx").string();
    std::ofstream(existing) << "x";
    const struct {
        std::vector<std::string> params;
        Info::ShellCommand command;
        bool play;
        bool splash;
        std::string file;
        std::string printer;
    } cases[] = {
        { {}, Info::FileNew, false, true, "", "" },
        { { "score.sx" }, Info::FileOpen, false, true, "score.sx", "" },
        { { "/p", "score.sx" }, Info::FilePrint, false, true, "score.sx", "" },
        { { "-p", "score.sx" }, Info::FilePrint, false, true, "score.sx", "" },
        { { "/pt", "score.sx", "Office", "driver", "port" }, Info::FilePrintTo, false, true, "score.sx",
            "Office" },
        { { "/a", "score.sx" }, Info::FileOpen, true, true, "score.sx", "" },
        { { "-anything", "score.sx" }, Info::FileOpen, true, true, "score.sx", "" },
        { { "/Abc", "score.sx" }, Info::FileOpen, false, true, "score.sx", "" }, // only a lower-case a
        { { "/dde" }, Info::FileDDE, false, false, "", "" },
        { { "/Embedding" }, Info::FileNew, false, false, "", "" },
        { { existing }, Info::FileOpen, false, true, existing, "" }, // an absolute path is no switch
    };
    for (const auto& c : cases) {
        Info info;
        info.Parse(c.params);
        // front() on an empty vector is undefined, so the row without parameters gets a label of
        // its own.
        const std::string label = c.params.empty() ? "(none)" : c.params.front();
        EXPECT_EQ(info.shellCommand, c.command) << label;
        EXPECT_EQ(info.IsPlay(), c.play) << label;
        EXPECT_EQ(info.ShowSplash(), c.splash) << label;
        EXPECT_EQ(info.FileName(), c.file) << label;
        EXPECT_EQ(info.printerName, c.printer) << label;
    }
}

TEST(CommandLineTests, FileNamesAreExpandedToTheirFullForm)
{
    const auto folder = FreshFolder("expand");
    std::ofstream(folder / "sonata.sx") << "x";
    // The working directory belongs to the whole process and relative names are resolved against
    // it. The loop uses EXPECT, not ASSERT, so that a failed row still reaches the line that
    // restores it.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const struct {
        std::string given;
        std::string expanded;
    } cases[] = {
        { "sonata.sx", (folder / "sonata.sx").string() },
        { "./son*.sx", (folder / "sonata.sx").string() },
        { "missing.sx", "missing.sx" },
        { "nothing*.sx", "nothing*.sx" },
    };
    for (const auto& c : cases) {
        Info info;
        info.fileName = c.given;
        ExpandFileName(info);
        EXPECT_EQ(info.fileName, c.expanded) << c.given;
    }
    std::filesystem::current_path(cwd);
}

class CheckCommandLineTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        folder = FreshFolder("check");
        empty = (folder / "empty.sx").string();
        // The unnamed stream closes at the end of the statement and leaves a file of zero bytes.
        std::ofstream { empty };
        score = (folder / "score.sx").string();
        std::ofstream(score) << "QSKSX:";
    }
    std::filesystem::path folder;
    std::string empty;
    std::string score;
};

TEST_F(CheckCommandLineTests, PrintOrPlayNeedsAFileWithContent)
{
    TestApplication app(folder);
    DialogRecorder dialogs;
    EXPECT_FALSE(app.CheckCommandLine({ "/p", (folder / "missing.sx").string() }));
    EXPECT_FALSE(app.CheckCommandLine({ "/a", empty }));
    // Comparing the whole list also proves that each refused call gave exactly one message, in the
    // order of the calls.
    EXPECT_EQ(dialogs.messages,
        (std::vector<std::string> {
            "SCORIX can't open file.", "SCORIX can't print or play an empty file." }));

    ASSERT_TRUE(app.CheckCommandLine({ "/a", score }));
    EXPECT_EQ(app.ShowCommand(), CSxwApp::kShowMinNoActive);
    // Parsing "/a" with a file alone gives FileOpen with the splash on, as the table above shows;
    // CheckCommandLine then turns these into no splash and FileNothing.
    EXPECT_FALSE(app.CommandLine().ShowSplash());
    EXPECT_EQ(app.CommandLine().shellCommand, Info::FileNothing);
    EXPECT_EQ(app.NewDocumentMode(), CSxwApp::kNewFromFile);
}

// A running copy in a thread of its own, as a second process would see it.
class RunningCopy : public QThread {
public:
    // Written by the server's thread and polled by the test's thread, hence atomic.
    std::atomic<bool> listening { false };
    // A plain string is enough: it is written before quit(), and the test reads it after waiting
    // for the thread.
    std::string opened;

protected:
    void run() override
    {
        // Created inside run() so that the server belongs to this thread and exec() delivers its
        // events.
        SingleInstanceServer server("Sx32:Frame");
        server.SetHandlers([] { return true; },
            [this](const std::string& p) {
                opened = p;
                quit();
            });
        // Set after the handlers are in place, so a true flag means a file can be received.
        listening = server.Listen();
        exec();
    }
};

TEST_F(CheckCommandLineTests, PlainOpenIsHandedToTheRunningCopy)
{
    // given: a running copy listening
    RunningCopy running;
    running.start();
    // Without this wait the check could run before the server listens and find no running copy.
    ASSERT_TRUE(PumpUntil([&] { return running.listening.load(); }));
    TestApplication app(folder);

    // do: this copy is started with a file
    const bool goOn = app.CheckCommandLine({ score });

    // check: it ends and the running copy opens the file
    EXPECT_FALSE(goOn);
    running.wait(10000);
    EXPECT_EQ(running.opened, score);
    // Does nothing if the handler has already ended the loop; otherwise it lets the last wait()
    // return, since a QThread must not be destroyed while running.
    running.quit();
    running.wait();
}
} // namespace
