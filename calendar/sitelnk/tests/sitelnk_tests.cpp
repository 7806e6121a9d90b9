/*
 * Checks the web launcher by running it against a fake opener script and reading what the script
 * logged, and checks the built library's exported symbols with nm. The fixture changes PATH for
 * the whole process and puts it back in TearDown, so its tests must not run in parallel within one
 * process.
 */
#include "calendar/sitelnk/maker_addresses.h"
#include "calendar/sitelnk/sitelnk.h"
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Puts a stand-in "xdg-open" first on PATH that logs its argument count and
// first argument, one line per call.
class SitelnkTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in the string itself, so the buffer must be writable.
        std::string templ = (fs::temp_directory_path() / "sitelnk-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        log_ = dir_ / "calls.log";
        const fs::path script = dir_ / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << log_.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path != nullptr ? path : "";
        setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
        SetOpenCommand("");
    }

    void TearDown() override
    {
        // A script still running could write its log while the folder is being removed.
        WaitForOpeners();
        setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Calls()
    {
        // The log is complete once the openers have ended. When none ran there is no log file and
        // the result is empty.
        WaitForOpeners();
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    fs::path log_;
    std::string oldPath_;
};

} // namespace

TEST_F(SitelnkTests, VisitaSiteOpensTheWebAddressAsTheOnlyArgument)
{
    EXPECT_EQ(VisitaSite(), kSitelnkStarted);
    EXPECT_EQ(Calls(), std::string("1|") + kMakerWebAddress + "\n");
}

TEST_F(SitelnkTests, EnviaEMailOpensAMailtoAddressAsTheOnlyArgument)
{
    EXPECT_EQ(EnviaEMail(), kSitelnkStarted);
    EXPECT_EQ(Calls(), std::string("1|mailto:") + kMakerMailAddress + "\n");
}

TEST_F(SitelnkTests, WithoutAnOpenerBothReportFailure)
{
    // Replaces PATH instead of extending it, with a folder that was not created, so no opener can
    // be found there.
    setenv("PATH", (dir_ / "empty").c_str(), 1);
    EXPECT_EQ(VisitaSite(), kSitelnkFailed);
    EXPECT_EQ(EnviaEMail(), kSitelnkFailed);
    EXPECT_EQ(Calls(), "");
}

TEST(SitelnkExportTests, OnlyTheTwoFunctionsAreExported)
{
    // awk keeps the names of code and weak symbols; exported data is not looked at.
    const std::string command
        = "nm -D --defined-only '" SX_BINARY_DIR "/lib/libsitelnk.so' | awk '$2 ~ /^[TtWw]$/ {print $3}'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        // Compiler and loader entry points that every shared object carries.
        if (name != "_init" && name != "_fini")
            symbols.insert(name);
    }
    // The status is that of awk, last in the pipeline; if nm fails, the set is empty and the next
    // check fails.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(symbols, (std::set<std::string> { "EnviaEMail", "VisitaSite" }));
}
