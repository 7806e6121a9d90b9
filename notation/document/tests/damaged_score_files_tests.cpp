// Damaged score files that once opened silently: each is refused with a
// message that names its cause, or read with a warning of what was left out.
#include "document_test_support.h"
#include "notation/score/score.h"
#include "platform/core/testing/run_unprivileged.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using namespace scorefile;

namespace {
class DamagedScoreFilesTests : public ::testing::Test {
protected:
    // The first line (signature, format, flags) with the format replaced.
    static Bytes WithFormat(const Bytes& good, const std::string& format)
    {
        // The format is the second word, between the first two spaces. With "r5", a line "X 25 0"
        // becomes "X r5 0" and the rest of the file is untouched.
        std::string text = TextOf(good);
        const std::size_t first = text.find(' ');
        const std::size_t second = text.find(' ', first + 1);
        text.replace(first + 1, second - first - 1, format);
        return BytesOf(text);
    }
    RecordingDocumentServices services;
};
} // namespace

TEST_F(DamagedScoreFilesTests, DamagedHeadersAreRefusedNamingTheCause)
{
    const Bytes good = FileOf(*MakeRichScore(2));
    struct Case {
        // The label names the case in a failure report; message is the text that one box must
        // contain.
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // The two large formats must be shown in full. 65536 is one more than 16 bits can hold and
    // would turn into 0 if cut, and 99999999999 does not fit 32 bits either. The characters '2'
    // (0x32) and 'r' (0x72) differ in a single bit.
    const Case cases[] = {
        { "a format too large for 16 bits", WithFormat(good, "99999999999"),
            "It has format 99999999999.  The current format is 25." },
        { "a format of 65536", WithFormat(good, "65536"), "It has format 65536.  The current format is 25." },
        { "a format with a flipped bit ('2' made 'r')", WithFormat(good, "r5"), "File header format error in test.sx" },
        { "a huge tempo", ReplaceLine(good, "TEMPO:", "TEMPO: 16 2147483647"), "File header format error in test.sx" },
        { "a negative tempo", ReplaceLine(good, "TEMPO:", "TEMPO: 16 -5"), "File header format error in test.sx" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of 1 below cannot come from a message of an
        // earlier one.
        services.boxes.clear();
        std::uint16_t version = 0;
        const auto read = ReadBack(c.bytes, &version);
        EXPECT_EQ(version, 0);
        EXPECT_NE(read->Status() & ScoreLayout::kStatusUnusable, 0u);
        EXPECT_EQ(services.Boxes(c.message), 1) << (services.boxes.empty() ? "no message" : services.boxes.back());
    }
    // A time signature that is none leaves the start metre, as the format
    // says, and tells of no word it did not know.
    services.boxes.clear();
    std::uint16_t version = 0;
    const auto read = ReadBack(ReplaceLine(good, "TIME-SIG:", "TIME-SIG: 2147483647 2147483647 2147483647"), &version);
    // Unlike the cases above, this file is accepted: the version is reported and the time
    // signature equals a default one.
    EXPECT_EQ(version, 25);
    EXPECT_EQ(read->TuneSettings().TimeSig(), TIMESIG {});
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(services.boxes.empty()) << services.boxes.front();
}

TEST_F(DamagedScoreFilesTests, BytesAfterTheEndOfTheScoreAreLeftOutWithAWarning)
{
    const auto score = MakeRichScore(2);
    const Bytes good = FileOf(*score);
    Bytes damaged = good;
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(62);
    // 20 * 1024 is the 20480 that the warning must name. Each random number is cut to its low
    // byte.
    for (int i = 0; i < 20 * 1024; ++i)
        damaged.push_back(static_cast<std::uint8_t>(random()));

    std::uint16_t version = 0;
    const auto read = ReadBack(damaged, &version);

    EXPECT_EQ(version, 25);
    EXPECT_EQ(services.Boxes("test.sx holds 20480 bytes after the end of its score."), 1);
    // Writing the score out again and comparing it with the undamaged file shows that the extra
    // bytes changed nothing in it.
    EXPECT_EQ(TextOf(FileOf(*read)), TextOf(good)) << "the score itself is read whole";
    services.boxes.clear();
    Bytes blanks = good;
    // Line ends, spaces and the old end-of-file character 0x1A may follow the score without a
    // warning.
    for (const char c : std::string("\r\n\r\n  \x1A"))
        blanks.push_back(static_cast<std::uint8_t>(c));
    ReadBack(blanks, &version);
    EXPECT_EQ(version, 25);
    EXPECT_TRUE(services.boxes.empty()) << "blank lines after the end are no damage";
}

TEST_F(DamagedScoreFilesTests, AFileThatCannotBeReadSaysWhy)
{
    TestFolder folder;
    const std::string path = folder.File("private.sx");
    ASSERT_TRUE(MakeRichScore(1)->SaveToFile(path));
    // Mode 0 takes away every permission, but root may read the file all the same. That is why the
    // reads below run unprivileged; the file must be saved before this.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    const std::string missing = folder.File("missing.sx");

    RunUnprivileged(
        [&] {
            // Each path is paired with the system's own error text, which the message must carry
            // on its last line. One file exists but may not be read, the other was never created.
            for (const auto& [file, cause] :
                { std::pair { path, "Permission denied." }, std::pair { missing, "No such file or directory." } }) {
                services.boxes.clear();
                Score score;
                EXPECT_EQ(score.ReadScoreFile(file), 0);
                EXPECT_EQ(services.Boxes("Failure to open file:\n      " + file + "\n" + cause), 1)
                    << (services.boxes.empty() ? "no message" : services.boxes.back());
            }
        },
        folder.Path());
}
