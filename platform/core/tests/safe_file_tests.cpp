/*
 * Saves over each kind of thing that may lie at a path and looks at what is left on the disk
 * afterwards. WriteFileSafely() does a whole save in one call, while SafeFile takes the steps
 * Open(), Write() and Commit() and tells through InPlace() whether the existing file itself is
 * rewritten. A refused or failed save must leave what was there, give a reason, and leave no
 * hidden temporary behind. Some checks depend on the user the tests run as, so they are skipped,
 * narrowed or moved into an unprivileged child.
 */
#include "platform/core/safe_file.h"
#include "platform/core/testing/run_unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Gives each test a fresh folder below the test run's home, with a subfolder `real` for link
// targets, and removes it afterwards.
class SafeFileTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SX_TEST_HOME is set by the common main() before any test runs. Staying below it also
        // matters to RunUnprivileged(), which opens folders upwards only as far as that home.
        std::string templ = (fs::path(std::getenv("SX_TEST_HOME")) / "safe-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        fs::create_directories(dir_ / "real");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a test looks at it.
    static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // Nothing but the names the test made: no temporary or copy is left.
    std::vector<std::string> Hidden() const
    {
        // The tests give none of their own files a name that starts with a dot, so each such name
        // found here is a leftover of a save.
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.path().filename().string().front() == '.')
                names.push_back(e.path().string());
        return names;
    }
    fs::path dir_;
};
} // namespace

// Each kind of thing a save may meet at its path, and what becomes of it.
TEST_F(SafeFileTests, FollowsLinksRefusesWhatIsNoFileAndKeepsTheRest)
{
    // One row of the table: `make` sets the scene, the save runs, then `check` looks at the path
    // itself. `reason` is compared only when the save is refused.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make; // makes `dir/<name>`
        bool written; // the bytes arrive
        const char* reason; // part of the reason of a refusal
        std::function<void(const fs::path&)> check; // after the write
    };
    // Shared by the rows "link" and "dangling", so what one leaves here is the next one's starting
    // point.
    const fs::path target = dir_ / "real" / "target.mid";
    const Case cases[] = {
        { "new", [](const fs::path&) {}, true, "", [](const fs::path& p) { EXPECT_TRUE(fs::is_regular_file(p)); } },
        { "link",
            [&](const fs::path& p) {
                Put(target, "old");
                // The link text is relative and is resolved from the folder of the link, `dir_`,
                // not from the working directory.
                fs::create_symlink("real/target.mid", p);
            },
            true, "",
            [&](const fs::path& p) {
                EXPECT_TRUE(fs::is_symlink(p));
                EXPECT_EQ(Read(target), "new bytes");
            } },
        { "dangling",
            [&](const fs::path& p) {
                // The row before left this file behind; without it the link points at nothing, and
                // the save has to create the target through the link.
                fs::remove(target);
                fs::create_symlink("real/target.mid", p);
            },
            true, "",
            [&](const fs::path& p) {
                EXPECT_TRUE(fs::is_symlink(p));
                EXPECT_EQ(Read(target), "new bytes");
            } },
        { "fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false, "named pipe",
            [](const fs::path& p) { EXPECT_TRUE(fs::is_fifo(p)); } },
        { "folder", [](const fs::path& p) { fs::create_directory(p); }, false, "folder",
            [](const fs::path& p) { EXPECT_TRUE(fs::is_directory(p)); } },
        { "device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, false, "device",
            [](const fs::path& p) { EXPECT_TRUE(fs::is_symlink(p)); } },
        { "loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, false, "circle",
            [](const fs::path& p) { EXPECT_TRUE(fs::is_symlink(p)); } },
        { "mode",
            [](const fs::path& p) {
                // Mode 0640 and a foreign group are things that a newly created replacement would
                // not have by itself. An ordinary user may not give a file to an arbitrary group,
                // so the result of chown is ignored and the group is checked for the superuser
                // only.
                Put(p, "old");
                ::chmod(p.c_str(), 0640);
                (void)!::chown(p.c_str(), ::geteuid(), 4321); // a group other than the process's
            },
            true, "",
            [](const fs::path& p) {
                struct stat st { };
                ASSERT_EQ(::stat(p.c_str(), &st), 0);
                // The mask takes off the file type bits, which st_mode also holds, and keeps the
                // permission and set-id bits.
                EXPECT_EQ(st.st_mode & 07777, 0640u);
                if (::geteuid() == 0) {
                    EXPECT_EQ(st.st_gid, 4321u);
                }
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / c.name;
        c.make(path);
        SafeWriteResult result;
        const bool ok = WriteFileSafely(path.string(), "new bytes", &result);
        EXPECT_EQ(ok, c.written);
        if (c.written) {
            EXPECT_EQ(Read(path), "new bytes");
        } else {
            EXPECT_EQ(result.failure, SafeWriteFailure::kNotAFile);
            EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        }
        c.check(path);
        // Checked for refused saves too: they must not leave a temporary either.
        EXPECT_EQ(Hidden(), std::vector<std::string>());
    }
}

TEST_F(SafeFileTests, AFileWithSeveralHardLinksIsWrittenInPlace)
{
    // Two names for one file. Replacing `a` by a rename would give it a new inode and leave `b`
    // with the old text, so the save has to rewrite the shared file.
    const fs::path a = dir_ / "a.sx";
    const fs::path b = dir_ / "real" / "b.sx";
    // Longer than the new text on purpose: unless the file is cut to 3 bytes, the end of the old
    // text would remain after "new".
    Put(a, "a longer old text");
    fs::create_hard_link(a, b);
    struct stat before { };
    ::stat(a.c_str(), &before);

    SafeFile file;
    ASSERT_TRUE(file.Open(a.string()));
    EXPECT_TRUE(file.InPlace());
    ASSERT_TRUE(file.Write(std::string_view("new")));
    ASSERT_TRUE(file.Commit());

    struct stat after { };
    ::stat(a.c_str(), &after);
    // The same inode with still two links shows that the file was rewritten and not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(Read(b), "new");
    EXPECT_EQ(Hidden(), std::vector<std::string>());
}

// Another user's file in a folder this user may write: a rename would make it
// this user's; it is written in place and keeps its owner.
TEST_F(SafeFileTests, AnotherUsersFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user";
    const fs::path file = dir_ / "theirs.sx";
    // Created by the superuser, then opened for writing to everybody together with its folder, so
    // that permissions alone would allow both a rewrite and a replacement.
    Put(file, "old");
    ::chmod(file.c_str(), 0666);
    ::chmod(dir_.c_str(), 0777);
    // The body runs in a forked child, so only its effects on the disk and its exit status come
    // back. An ASSERT in it leaves just the lambda; the child counts the failure and reports it.
    RunUnprivileged(
        [&] {
            SafeFile out;
            ASSERT_TRUE(out.Open(file.string()));
            EXPECT_TRUE(out.InPlace());
            ASSERT_TRUE(out.Write(std::string_view("mine")));
            EXPECT_TRUE(out.Commit());
        },
        dir_);
    struct stat st { };
    ::stat(file.c_str(), &st);
    // User 0 made the file and must still own it after the save by "nobody".
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(Read(file), "mine");
    EXPECT_EQ(Hidden(), std::vector<std::string>());
}

// A write the system refuses part-way leaves the old file and says why.
TEST_F(SafeFileTests, AFailedWriteKeepsTheOldFileAndTheSystemsReason)
{
    const fs::path path = dir_ / "score.sx";
    Put(path, "old");
    struct rlimit old { };
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The limit lies below the 5000 bytes to be written. Only the soft limit is lowered, as an
    // ordinary process may raise that again up to the hard one.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    SafeWriteResult result;
    const bool ok = WriteFileSafely(path.string(), std::string(5000, 'x'), &result);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are put back before the checks, so a failing check cannot leave them
    // changed for later tests.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(result.failure, SafeWriteFailure::kWriteFailed);
    // This is the system's own text for EFBIG.
    EXPECT_EQ(result.reason, "File too large");
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Hidden(), std::vector<std::string>());
}
