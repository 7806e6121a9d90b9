// Progress reports sent to the progress window, the string-table message
// boxes, and the small text, number, rectangle and key helpers.
#include "notation/model/message_boxes.h"
#include "notation/model/progress_report.h"
#include "notation/model/small_helpers.h"
#include "notation/model/tests/recording_app_services.h"
#include "notation/model/text_utilities.h"
#include "platform/core/message_target.h"
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Checks what the progress calls send to their window, then the message boxes and the small text
// and number helpers. The fixture registers a recording window, which copies every progress record
// it receives and answers with its `cancel` value; that answer comes back as the return value of
// the progress call. Calls from a worker thread are delivered while the test thread runs the
// dispatcher, so a test has to dispatch until the worker is done before it joins it. The message
// box test reads its results from the recording application services instead.
class ProgressWindowRecorder : public MessageTarget {
public:
    struct Report {
        int checkItem, checkState, level, percent;
        std::string text; // "(null)" for none
        bool operator==(const Report&) const = default;
    };
    LRESULT HandleMessage(UINT msg, WPARAM, LPARAM lp) override
    {
        EXPECT_EQ(msg, kProgressMessage);
        const auto* r = reinterpret_cast<const ProgressRecord*>(lp);
        // The record belongs to the sender, so its text is copied into a string here and can still
        // be compared after the call has returned.
        reports.push_back(
            { r->checkItem, r->checkState, r->level, r->percent, r->text ? r->text : "(null)" });
        return cancel;
    }
    std::vector<Report> reports;
    LRESULT cancel = 0;
};

class ProgressReportTests : public ::testing::Test {
protected:
    // The constructor body runs after both members exist, so the registered window is complete.
    // The destructor body unregisters it before the members are destroyed.
    ProgressReportTests() { SetProgressWindow(&window); }
    ~ProgressReportTests() override { SetProgressWindow(nullptr); }
    QueueMessageDispatcher dispatcher;
    ProgressWindowRecorder window;
};

} // namespace

TEST_F(ProgressReportTests, ReportsCarryTheirPercentagesAndTexts)
{
    ProgressShowText(0, 0, "Formatting");
    ProgressMarkStep(1377, 2);
    // Three of four is 75 percent. A total of 0 reports 0 percent and does not divide.
    ProgressShowFraction(1, 3, 4, "three of four");
    ProgressShowFraction(1, 3, 0, nullptr);
    // The position is measured within the range: (15 - 10) / (30 - 10) is 25 percent. A range
    // whose ends are equal reports 0.
    ProgressShowRange(2, 15, 10, 30, "range");
    ProgressShowRange(2, 15, 10, 10, "empty range");
    // Steps count from 0, but the text shows them from 1. The percentage runs from the first step
    // to the last, so step 2 of 5 is 2 / (5 - 1) = 50. With a single step there is nothing to
    // divide by and it reports 0.
    ProgressShowStep(1, 2, 5, "Line %d of %d");
    ProgressShowStep(1, 0, 1, "Line %d of %d");

    using R = ProgressWindowRecorder::Report;
    const std::vector<R> expected {
        { -1, 0, 0, 0, "Formatting" },
        { 1377, 2, -1, 0, "(null)" },
        { -1, 0, 1, 75, "three of four" },
        { -1, 0, 1, 0, "(null)" },
        { -1, 0, 2, 25, "range" },
        { -1, 0, 2, 0, "empty range" },
        { -1, 0, 1, 50, "Line 3 of 5" },
        { -1, 0, 1, 0, "Line 1 of 1" },
    };
    EXPECT_EQ(window.reports, expected);
}

TEST_F(ProgressReportTests, TheReplyIsTheCancelFlagAlsoFromAWorker)
{
    EXPECT_EQ(ProgressShowText(1, 10, "go on"), 0);
    window.cancel = 1;
    long reply = 0;
    std::atomic<bool> done { false };
    std::thread worker([&] {
        reply = ProgressShowStep(2, 1, 3, "Part %d of %d");
        // Set last, so that dispatching goes on until the reply has arrived.
        done = true;
    });
    // This must come before the join: the worker waits for an answer that this thread gives while
    // dispatching.
    dispatcher.DispatchUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(reply, 1);
    ASSERT_EQ(window.reports.size(), 2u);
    EXPECT_EQ(window.reports[1].text, "Part 2 of 3");
    window.cancel = 0;

    // A worker's texts reach the dialog however fast they follow each other.
    done = false;
    std::thread texts([&] {
        ProgressShowText(1, 0, "Strand 1 of 2");
        ProgressShowText(1, 50, "Strand 2 of 2");
        ProgressShowText(0, 0, "Formatting");
        done = true;
    });
    dispatcher.DispatchUntil([&] { return done.load(); });
    texts.join();
    ASSERT_EQ(window.reports.size(), 5u);
    EXPECT_EQ(window.reports[3].text, "Strand 2 of 2");
    EXPECT_EQ(window.reports[4].text, "Formatting");

    SetProgressWindow(nullptr);
    // Without a registered window the call answers 0, the same as "go on", so code that reports
    // progress runs unchanged when nobody shows it.
    EXPECT_EQ(ProgressShowText(1, 10, "nobody listens"), 0);
    EXPECT_EQ(window.reports.size(), 5u);
}

TEST(MessageBoxesTests, EntriesAreFormattedWithTheirInserts)
{
    RecordingAppServices services;
    services.boxAnswer = kIdNo;
    // No insert is passed, so the placeholder stays in the text as it is.
    MessageBoxId(15020); // "File %1 is empty!"
    MessageBoxFormat1(15020, "a.sx");
    MessageBoxNumber(15026, 70);
    EXPECT_EQ(MessageBoxYesNo(15024, "13", "25"), kIdNo);
    MessageBoxOkCancel(15024, nullptr, "25");

    ASSERT_EQ(services.boxes.size(), 5u);
    EXPECT_EQ(services.boxes[0].text, "File %1 is empty!");
    EXPECT_EQ(services.boxes[1].text, "File a.sx is empty!");
    EXPECT_NE(services.boxes[2].text.find("contains 70 staves"), std::string::npos);
    EXPECT_NE(services.boxes[3].text.find("It has format 13.  The current format is 25."), std::string::npos);
    EXPECT_EQ(services.boxes[3].style, kMbYesNo);
    EXPECT_NE(services.boxes[4].text.find("It has format 25."), std::string::npos) << "insert 2 alone";
    EXPECT_EQ(services.boxes[4].style, kMbOkCancel);
    EXPECT_EQ(services.boxes[4].helpContext, 0);
}

TEST(TextUtilitiesTests, CleaningSyllablesAndNames)
{
    // Dashes and underscores are both stripped, at both ends, so a text made of nothing else
    // becomes empty.
    EXPECT_EQ(TrimDashes("--la-_"), "la");
    EXPECT_EQ(TrimDashes("_-"), "");
    EXPECT_EQ(TrimDashes(nullptr), "");
    std::string dashes = "---x";
    // A run of leading dashes shrinks to one, and a second call changes nothing. Dashes at the end
    // are left alone.
    CollapseLeadingDashes(dashes);
    EXPECT_EQ(dashes, "-x");
    CollapseLeadingDashes(dashes);
    EXPECT_EQ(dashes, "-x");
    std::string plain = "x--";
    CollapseLeadingDashes(plain);
    EXPECT_EQ(plain, "x--");

    EXPECT_TRUE(IsExtenderText("  _ "));
    EXPECT_FALSE(IsExtenderText(""));
    EXPECT_FALSE(IsExtenderText("_a"));
    EXPECT_FALSE(IsExtenderText(nullptr));
    EXPECT_TRUE(StringIsBlank(" \t\r\n"));
    EXPECT_TRUE(StringIsBlank(nullptr));
    EXPECT_FALSE(StringIsBlank(" x "));
    EXPECT_TRUE(StartsWithDash("-la"));
    EXPECT_FALSE(StartsWithDash(""));
    EXPECT_FALSE(StartsWithDash(nullptr));
    // The carriage return and the line feed each become a space, which leaves two between the
    // words, while blanks at the ends are dropped.
    EXPECT_EQ(SingleLine("  two\r\nlines "), "two  lines");
    EXPECT_EQ(SingleLine(nullptr), "");
    EXPECT_EQ(SingleLine("\r\n"), "");
    EXPECT_EQ(CStringFromInt(-42), "-42");

    std::vector<std::uint8_t> file { 'A' };
    // The characters are appended without a terminating zero, and a null string adds nothing.
    FileWriteString(file, "BC");
    FileWriteString(file, nullptr);
    EXPECT_EQ(std::string(file.begin(), file.end()), "ABC");
}

TEST(SmallHelpersTests, NumbersRectanglesAndKeys)
{
    struct Division {
        long value, divisor, result;
    };
    // Halves round away from zero: -7 / 2 = -3.5 gives -4 and 3.5 gives 4, whichever operand
    // carries the sign. A divisor of 0 gives 0.
    for (const Division d : { Division { -7, 2, -4 }, Division { 7, 2, 4 }, Division { 5, 3, 2 },
             Division { 4, 3, 1 }, Division { 7, -2, -4 }, Division { -4, -3, 1 }, Division { 9, 0, 0 } })
        EXPECT_EQ(RoundDiv(d.value, d.divisor), d.result) << d.value << " / " << d.divisor;

    EXPECT_EQ(RangeOverlap(0, 10, 5, 20), std::make_pair(5L, 10L));
    const RECT normal = NormalRect(10, 40, 2, 5);
    EXPECT_EQ(normal.left, 2);
    EXPECT_EQ(normal.top, 5);
    EXPECT_EQ(normal.right, 10);
    EXPECT_EQ(normal.bottom, 40);
    // The low two bits place the rectangle horizontally and the next two vertically. Here 1
    // centres the width of 10 on x = 100, giving 95 to 105, and 2 puts the bottom edge on y = 100,
    // so the top is 80.
    const RECT centred = AlignRect(NormalRect(0, 0, 10, 20), 1 | (2 << 2), 100, 100);
    EXPECT_EQ(centred.left, 95);
    EXPECT_EQ(centred.top, 80);
    EXPECT_EQ(centred.right, 105);
    EXPECT_EQ(centred.bottom, 100);
    EXPECT_TRUE(LogicalXor(0, 3));
    // Operands count as true or false, not bit by bit: 2 and 3 are both true, so the result is
    // false.
    EXPECT_FALSE(LogicalXor(2, 3));
    EXPECT_EQ(LowBits2(7), 3u);

    unsigned message = 9;
    unsigned code = 9;
    EXPECT_TRUE(ScrollKeyMessage(0x22, 3, message, code));
    EXPECT_EQ(message, kWmHScroll);
    EXPECT_EQ(code, kSbLineDown);
    EXPECT_TRUE(ScrollKeyMessage(0x21, 0, message, code));
    EXPECT_EQ(message, kWmVScroll);
    EXPECT_EQ(code, kSbPageUp);
    // A refused combination clears the message to 0, so the value from the previous call does not
    // linger.
    EXPECT_FALSE(ScrollKeyMessage(0x21, 4, message, code));
    EXPECT_EQ(message, 0u);
    EXPECT_FALSE(ScrollKeyMessage(0x41, 0, message, code));

    // The environment variable has to be set to a writable folder before this test runs.
    const std::string path = std::string(std::getenv("SX_TEST_HOME")) + "/length.bin";
    // The temporary stream closes at the end of the statement, so the five bytes are in the file
    // before its length is asked for.
    std::ofstream(path, std::ios::binary) << "12345";
    EXPECT_EQ(FileLength(path), 5);
    EXPECT_EQ(FileLength(path + ".missing"), -1);
}
