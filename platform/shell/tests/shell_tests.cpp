/*
 * Runs the shell service against a small script that takes the opener's place and logs what it was
 * started with. The fixture gives a test its own folder, log and script; the test then opens
 * targets, calls WaitForOpeners and only then reads the log, because openers are separate
 * processes. Refused targets, openers that are missing or fail, and the folder lookups with their
 * environment overrides are checked too.
 */
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class ShellTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(std::getenv("SX_TEST_HOME")) / ("shell-" + std::string(Name()));
        fs::create_directories(dir);
        log = dir / "opener.log";
        // The folder is not removed after a test and the script appends, so an old log would add
        // stale lines.
        fs::remove(log);
        // A stand-in opener that records how many arguments it got and the first one.
        opener = dir / "xdg-open";
        // The temporary stream closes at the end of this statement; a script still open for
        // writing could not be executed.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << log.string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        SetOpenCommand(opener.string());
    }
    void TearDown() override { SetOpenCommand(""); }
    static const char* Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    std::string Log() const
    {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir, log, opener;
};

TEST_F(ShellTests, UrlReachesTheOpenerAsOneUntouchedArgument)
{
    // ${IFS} gives a shell its blank without putting one in the URL, so a shell that expanded this
    // text would create the file pwned checked below.
    const std::string url = "https://example.org/a?b=1&c=$(touch${IFS}pwned);`touch${IFS}pwned2`|x";

    ASSERT_TRUE(OpenUrl(url));
    EXPECT_EQ(WaitForOpeners(), 1);

    EXPECT_EQ(Log(), "1|" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    // The opener was reaped: no child remains.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellTests, MailAndFileTargetsAreNormalised)
{
    std::ofstream(dir / "score.sx") << "x";
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);

    EXPECT_TRUE(OpenMail("someone@example.org"));
    EXPECT_TRUE(OpenMail("mailto:other@example.org?subject=Hi"));
    EXPECT_TRUE(OpenFile("score.sx"));
    EXPECT_EQ(WaitForOpeners(), 3);
    fs::current_path(cwd);

    // Three openers run side by side, so their lines may land in any order and are searched for
    // one by one.
    const std::string log = Log();
    EXPECT_NE(log.find("1|mailto:someone@example.org\n"), std::string::npos) << log;
    EXPECT_NE(log.find("1|mailto:other@example.org?subject=Hi\n"), std::string::npos) << log;
    EXPECT_NE(log.find("1|" + (dir / "score.sx").string() + "\n"), std::string::npos) << log;
}

TEST_F(ShellTests, UnsafeOrUnknownTargetsAreRefusedWithoutStartingAnything)
{
    std::string error;
    EXPECT_FALSE(OpenUrl("javascript:alert(1)", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(OpenUrl("--help"));
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(OpenUrl("https://example.org/\nsecond line"));
    EXPECT_FALSE(OpenMail("no-at-sign"));
    EXPECT_FALSE(OpenMail("mailto:-x@y"));
    EXPECT_FALSE(OpenFile(dir / "missing.sx", &error));
    EXPECT_NE(error.find("missing.sx"), std::string::npos);

    EXPECT_EQ(WaitForOpeners(), 0);
    // A count of 0 could also mean openers that failed; the missing log shows that the script
    // never ran.
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(ShellTests, TheDefaultOpenerIsFoundOnPath)
{
    SetOpenCommand("");
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    const bool opened = OpenUrl("http://example.org/");
    const int succeeded = WaitForOpeners();
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_TRUE(opened);
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(OpenCommand(), "xdg-open");
    EXPECT_EQ(Log(), "1|http://example.org/\n");
}

TEST_F(ShellTests, AMissingOpenerIsAFailure)
{
    SetOpenCommand((dir / "no-such-opener").string());
    std::string error;

    // An opener that cannot be started fails the call itself; one that starts and then fails shows
    // up only through WaitForOpeners and the failure handler.
    EXPECT_FALSE(OpenUrl("https://example.org/", &error));
    EXPECT_NE(error.find("no-such-opener"), std::string::npos) << error;
}

TEST_F(ShellTests, AnOpenerThatEndsWithoutSuccessIsReportedWithItsArgument)
{
    std::mutex mutex;
    std::vector<std::string> failed;
    // The handler refers to locals of this test, so it is taken away again before they go out of
    // scope.
    SetOpenerFailureHandler([&](const std::string& argument) {
        std::lock_guard lock(mutex);
        failed.push_back(argument);
    });
    // The stand-in succeeds: nothing is reported.
    ASSERT_TRUE(OpenUrl("https://example.org/ok"));
    EXPECT_EQ(WaitForOpeners(), 1);

    // An opener that finds no program for the address (exit status 3).
    const fs::path failing = dir / "failing-opener";
    std::ofstream(failing) << "#!/bin/sh\nexit 3\n";
    fs::permissions(failing, fs::perms::owner_all);
    SetOpenCommand(failing.string());
    ASSERT_TRUE(OpenUrl("https://example.org/none"));
    ASSERT_TRUE(OpenMail("someone@example.org"));
    // The count starts afresh with each wait: the success above was already collected, so two
    // failures give 0.
    EXPECT_EQ(WaitForOpeners(), 0);
    SetOpenerFailureHandler({});

    std::lock_guard lock(mutex);
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string> { "https://example.org/none", "mailto:someone@example.org" }));
}

TEST_F(ShellTests, FoldersFollowTheInstalledLayoutAndOverrides)
{
    EXPECT_EQ(ProgramFolder(), fs::path(SX_BINARY_DIR) / "tests");

    unsetenv("SX_DATA_DIR");
    EXPECT_EQ(DataFolder(), fs::path(SX_BINARY_DIR) / "share" / "scorix32");
    EXPECT_EQ(PluginFolder(), fs::path(SX_BINARY_DIR) / "lib" / "scorix32" / "plugins");
    setenv("SX_DATA_DIR", dir.c_str(), 1);
    EXPECT_EQ(DataFolder(), dir);
    unsetenv("SX_DATA_DIR");

    const fs::path docs = dir / "Docs";
    fs::create_directories(docs);
    const fs::path config = std::getenv("XDG_CONFIG_HOME");
    std::ofstream(config / "user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"" << docs.string() << "\"\n";
    EXPECT_EQ(DocumentsFolder(), docs);
    // Without the file the home folder is the answer, which also shows that the earlier result was
    // not kept.
    fs::remove(config / "user-dirs.dirs");
    EXPECT_EQ(DocumentsFolder(), fs::path(std::getenv("HOME")));

    const std::string oldTmp = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", dir.c_str(), 1);
    EXPECT_EQ(TempFolder(), dir);
    setenv("TMPDIR", (dir / "nope").c_str(), 1);
    EXPECT_EQ(TempFolder(), fs::path("/tmp"));
    // An empty and an unset TMPDIR look the same here; both end up unset.
    if (oldTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", oldTmp.c_str(), 1);
}
