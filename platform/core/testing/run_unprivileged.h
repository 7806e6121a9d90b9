// Tests of what an ordinary user may not do (write into a read-only folder)
// that must run the same when the tests run as the superuser, whom no
// permission stops.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `check` with the rights of an ordinary user: here when the process is
// one; for the superuser in a child process that gives up its rights for
// those of the user "nobody" before it runs `check` (its failures are
// printed by the child and fail the test here). The child must reach the
// files it uses: `searchable` (a folder and each folder above it up to the
// test run's home) is opened for others to pass through.
inline void RunUnprivileged(const std::function<void()>& check, const std::filesystem::path& searchable = {})
{
    if (::geteuid() != 0) {
        check();
        return;
    }
    namespace fs = std::filesystem;
    const char* home = std::getenv("SX_TEST_HOME");
    std::error_code error;
    for (fs::path p = searchable; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        fs::permissions(p, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add, error);
        if (home != nullptr && p == fs::path(home))
            break;
    }
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork";
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0)
            ::_exit(3);
        const auto failures = [] {
            const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            int n = 0;
            for (int i = 0; i < result->total_part_count(); ++i)
                n += result->GetTestPartResult(i).failed() ? 1 : 0;
            return n;
        };
        const int before = failures();
        check();
        std::fflush(nullptr);
        ::_exit(failures() > before ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 3) << "the rights of user " << uid << " could not be taken";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (its failures are above)";
}
