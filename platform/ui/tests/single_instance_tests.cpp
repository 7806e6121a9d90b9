#include "platform/ui/single_instance.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QFile>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

class SingleInstanceTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        dir = fs::path(std::getenv("SX_TEST_HOME") ? std::getenv("SX_TEST_HOME") : "/tmp") / "single";
        fs::create_directories(dir);
        score = (dir / "piece.sx").string();
        std::ofstream(score) << "QSKSX:";
    }

    // Runs the hand-over on another thread while this one serves events (the
    // limits only stop a hang: the server answers as soon as it is served).
    HandOverResult HandOver(const std::string& key, const std::string& path)
    {
        std::atomic<bool> done { false };
        HandOverResult result = HandOverResult::NoInstance;
        std::thread client([&] {
            result = HandOverToRunningInstance(key, path, 30000);
            done = true;
        });
        PumpUntil([&] { return done.load(); }, 120000);
        client.join();
        return result;
    }

    fs::path dir;
    std::string score;
};

TEST_F(SingleInstanceTests, ReceivedPathsAreValidated)
{
    EXPECT_EQ(ValidateHandedOverPath(score), score);
    const std::string rejected[] = {
        "",
        "piece.sx", // relative
        (dir / "missing.sx").string(),
        dir.string(), // a folder
        score + "\n",
        "/" + std::string(5000, 'a'),
    };
    for (const std::string& p : rejected)
        EXPECT_FALSE(ValidateHandedOverPath(p).has_value()) << p;
}

TEST_F(SingleInstanceTests, SecondCopyHandsItsFileToTheFirst)
{
    // given: a first copy listening, its window visible
    SingleInstanceServer server("Sx32:Frame");
    ASSERT_TRUE(server.Listen());
    bool visible = true;
    std::vector<std::string> opened;
    server.SetHandlers([&] { return visible; }, [&](const std::string& p) { opened.push_back(p); });

    // do / check: a valid file is taken and opened
    EXPECT_EQ(HandOver("Sx32:Frame", score), HandOverResult::Taken);
    EXPECT_EQ(opened, std::vector<std::string> { score });

    // an invalid path is refused and nothing opens
    EXPECT_EQ(HandOver("Sx32:Frame", (dir / "missing.sx").string()), HandOverResult::Refused);
    // a hidden window declines: the second copy starts normally
    visible = false;
    EXPECT_EQ(HandOver("Sx32:Frame", score), HandOverResult::Declined);
    EXPECT_EQ(opened.size(), 1u);

    // a second listener under the same key is refused while the first lives
    SingleInstanceServer second("Sx32:Frame");
    EXPECT_FALSE(second.Listen());
}

TEST_F(SingleInstanceTests, WithoutARunningCopyNothingIsHandedOver)
{
    EXPECT_EQ(HandOverToRunningInstance("Nobody:Here", score, 500), HandOverResult::NoInstance);
}

TEST_F(SingleInstanceTests, SocketLeftByADeadCopyIsReplaced)
{
    // given: a socket file bound by a process that is gone (nobody listens)
    const QByteArray path = SingleInstanceSocketPath("Stale:Frame").toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

    // do
    SingleInstanceServer server("Stale:Frame");

    // check
    EXPECT_TRUE(server.Listen());
}

TEST_F(SingleInstanceTests, MalformedMessagesAreRefused)
{
    SingleInstanceServer server("Bad:Frame");
    ASSERT_TRUE(server.Listen());
    bool opened = false;
    server.SetHandlers([] { return true; }, [&](const std::string&) { opened = true; });
    const QByteArray messages[] = {
        QByteArray("JUNK\x04\x00\x00\x00/abc", 12),
        QByteArray("SXHO\xFF\xFF\xFF\x7F", 8), // a length beyond any path
    };
    for (const QByteArray& m : messages) {
        std::atomic<bool> done { false };
        char answer = 0;
        std::thread client([&] {
            QLocalSocket s;
            s.connectToServer(server.SocketPath());
            // The limits only stop a hang (the server answers from the pumped event loop).
            if (s.waitForConnected(30000)) {
                s.write(m);
                s.waitForBytesWritten(30000);
                if (s.bytesAvailable() > 0 || s.waitForReadyRead(30000))
                    s.read(&answer, 1);
            }
            done = true;
        });
        PumpUntil([&] { return done.load(); }, 120000);
        client.join();
        EXPECT_EQ(answer, 'R');
    }
    EXPECT_FALSE(opened);
}
} // namespace
