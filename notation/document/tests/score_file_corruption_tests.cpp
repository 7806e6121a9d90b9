// A valid score file damaged in many deterministic ways (truncated at every
// line and cell and at a stride of bytes, bytes overwritten, counts made
// huge) is read without a crash, a hang or a large allocation: each file is
// either refused with a message, or read into a score that writes and reads
// back unchanged.
#include "document_test_support.h"
#include "notation/score/score.h"
#include "old_file_test_support.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook of every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, std::size_t), void (*onFree)(const volatile void*));
#endif

using namespace scorefile;

namespace {

// Watches the memory a run of reads takes: under AddressSanitizer the
// largest single allocation (its quarantine keeps freed memory resident, so
// the resident size says little there), otherwise the growth of the
// resident size.
class MemoryWatch {
public:
    static constexpr std::size_t kLimitBytes = 64u * 1024u * 1024u;

    MemoryWatch()
    {
#if defined(__SANITIZE_ADDRESS__)
        static const int installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
        (void)installed;
        largest_ = 0;
#endif
        residentBefore_ = ResidentKilobytes();
    }

    // The measure to compare with kLimitBytes.
    std::size_t Used() const
    {
#if defined(__SANITIZE_ADDRESS__)
        return largest_.load();
#else
        return static_cast<std::size_t>(std::max(0L, ResidentKilobytes() - residentBefore_)) * 1024u;
#endif
    }

private:
    static long ResidentKilobytes()
    {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }
#if defined(__SANITIZE_ADDRESS__)
    static void OnMalloc(const volatile void*, std::size_t size)
    {
        std::size_t seen = largest_.load();
        while (size > seen && !largest_.compare_exchange_weak(seen, size)) { }
    }
    static void OnFree(const volatile void*) { }
    static inline std::atomic<std::size_t> largest_ { 0 };
#endif
    long residentBefore_ = 0;
};

class ScoreFileCorruptionTests : public ::testing::Test {
protected:
    // Reads one damaged image and checks the outcome.
    void Check(const Bytes& bytes, const std::string& what)
    {
        services.boxes.clear();
        std::uint16_t version = 0;
        const auto read = ReadBack(bytes, &version);
        if (version == 0) {
            ++refused;
            EXPECT_NE(read->Status() & ScoreLayout::kStatusUnusable, 0u) << what;
            ASSERT_FALSE(services.boxes.empty()) << what << ": refused without a message";
            EXPECT_FALSE(services.boxes.back().empty()) << what;
            return;
        }
        ++accepted;
        EXPECT_EQ(version, expectedVersion) << what;
        // What was accepted is a score that can be saved and read again.
        const Bytes again = FileOf(*read);
        services.boxes.clear();
        std::uint16_t second = 0;
        const auto reread = ReadBack(again, &second);
        ASSERT_EQ(second, 25) << what << (services.boxes.empty() ? "" : ": " + services.boxes.back());
        const std::string third = TextOf(FileOf(*reread));
        const std::string written = TextOf(again);
        if (third != written) {
            std::size_t at = 0;
            while (at < third.size() && at < written.size() && third[at] == written[at])
                ++at;
            const std::size_t from = at < 80 ? 0 : at - 80;
            ADD_FAILURE() << what << ": the accepted score does not read back the same from byte " << at
                          << ":\n"
                          << written.substr(from, 160) << "\n---\n"
                          << third.substr(from, 160);
        }
    }

    RecordingDocumentServices services;
    int refused = 0;
    int accepted = 0;
    int expectedVersion = 25;
};

TEST_F(ScoreFileCorruptionTests, TruncatedFilesAreRefusedWithAMessage)
{
    auto score = MakeRichScore(2);
    const Bytes good = FileOf(*score);
    const MemoryWatch memory;
    for (std::size_t n = 0; n < good.size(); ++n) {
        // Every line start of the header, every 3rd byte elsewhere.
        const bool lineStart = n > 0 && good[n - 1] == '\n';
        if (!lineStart && n % 3 != 0)
            continue;
        Check(Bytes(good.begin(), good.begin() + static_cast<long>(n)), "truncated at " + std::to_string(n));
    }
    EXPECT_EQ(accepted, 0) << "a file cut anywhere lacks its end cell";
    EXPECT_LT(memory.Used(), MemoryWatch::kLimitBytes) << "no large allocation";
}

TEST_F(ScoreFileCorruptionTests, OverwrittenBytesNeverBreakTheReader)
{
    auto score = MakeRichScore(2);
    const Bytes good = FileOf(*score);
    const MemoryWatch memory;
    static constexpr std::uint8_t kValues[] = { 0x00, 0xFF, '9', ' ', '\n', 0x80 };
    for (std::size_t at = 0; at < good.size(); at += 2) {
        Bytes bad = good;
        bad[at] = kValues[(at / 2) % std::size(kValues)];
        if (bad[at] == good[at])
            bad[at] ^= 0x5A;
        Check(bad, "byte " + std::to_string(at));
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
    EXPECT_LT(memory.Used(), MemoryWatch::kLimitBytes) << "no large allocation";
}

TEST_F(ScoreFileCorruptionTests, HugeCountsAreBoundedByTheBytesThatRemain)
{
    auto score = MakeRichScore(2);
    const Bytes good = FileOf(*score);
    const MemoryWatch memory;
    const std::string huge = "2147483647";
    // Decimal counts of the header.
    for (const auto& [keyword, line] : std::vector<std::pair<std::string, std::string>> {
             { "STAVES:", "STAVES: " + huge },
             { "PARTS:", "PARTS: " + huge },
             { "BARS:", "BARS: " + huge },
             { "STRINGS:", "STRINGS:     65535" },
             { "TIME-SIG:", "TIME-SIG: " + huge + " 4 " + huge },
             { "LAYOUT_1:", "LAYOUT_1: " + huge + " 1 " + huge + " " + huge + " 1 1 1" },
             { "LAYOUT_2:", "LAYOUT_2: -2147483648 2147483647 2147483647 -2147483648 0" },
             { "PERCUSSION:", "PERCUSSION: " + huge },
             { "CARET:", "CARET: " + huge + " " + huge + " 0 0" },
         }) {
        Check(ReplaceLine(good, keyword, line), keyword);
    }
    // The counts of the hex tables and the binary blocks.
    std::string text = TextOf(good);
    for (const std::string& keyword : { std::string("LOGFONTS:"), std::string("STRINGS:") }) {
        std::string bad = text;
        const std::size_t header = bad.find("0002 00", bad.find(keyword));
        bad.replace(header + 20, 17, "FFFFFFFF FFFFFFFF");
        Check(BytesOf(bad), keyword + " table count");
    }
    for (const std::string& keyword :
        { std::string("LYRICMAP:     \r\n"), std::string("OBJECTS:     \r\n") }) {
        std::string bad = text;
        const std::size_t block = bad.find(keyword) + keyword.size();
        bad.replace(block, 4, "\xFF\xFF\xFF\x7F");
        Check(BytesOf(bad), keyword + " count");
    }
    // Every item count of the body.
    const std::size_t body = HeaderOf(good).size();
    for (std::size_t at = body; at + 8 <= good.size();) {
        const std::uint32_t items = good[at] | (good[at + 1] << 8);
        Bytes bad = good;
        bad[at + 3] = 0x7F;
        Check(bad, "item count at " + std::to_string(at));
        at += 8 + 12 * items;
    }
    EXPECT_LT(memory.Used(), MemoryWatch::kLimitBytes) << "no large allocation";
}

// A count that asks for more than its line, its table or the file holds is
// not read on into what follows (a bar count that took the title and the
// clefs for bar times once gave a score printed without them): the file is
// refused with a message that names it.
TEST_F(ScoreFileCorruptionTests, CountsBeyondWhatTheFileHoldsAreRefusedNamingTheFile)
{
    auto score = MakeRichScore(2);
    const Bytes good = FileOf(*score);
    const std::string text = TextOf(good);
    const auto lineOf = [&text](const std::string& keyword) {
        const std::size_t at = text.find("\n" + keyword) + 1;
        return text.substr(at, text.find('\r', at) - at);
    };
    const auto count = [&lineOf](const std::string& keyword) {
        return std::stoi(lineOf(keyword).substr(keyword.size()));
    };
    // A hex table's count (the fifth field of its first line) one higher.
    const auto oneMoreRecord = [&text](const std::string& keyword) {
        std::string bad = text;
        const std::size_t field = bad.find("0002 00", bad.find(keyword)) + 20;
        const unsigned n = std::stoul(bad.substr(field, 8), nullptr, 16) + 1;
        char both[18];
        std::snprintf(both, sizeof both, "%08X %08X", n, n);
        bad.replace(field, 17, both);
        return BytesOf(bad);
    };
    const auto binaryCount = [&text](const std::string& keyword) {
        std::string bad = text;
        bad.replace(bad.find(keyword + "     \r\n") + keyword.size() + 7, 4, "\xFF\xFF\xFF\x7F");
        return BytesOf(bad);
    };
    const std::string percussion = lineOf("PERCUSSION:");
    const std::size_t body = HeaderOf(good).size();
    Bytes items = good;
    items[body + 3] = 0x40; // the start cell's item count
    const std::vector<std::pair<std::string, Bytes>> damaged {
        { "BARS: 2,000,000,000", ReplaceLine(good, "BARS:", "BARS:      2000000000 ") },
        { "BARS: one more than its BARS_AT: line holds",
            ReplaceLine(good, "BARS:", "BARS:      " + std::to_string(count("BARS:") + 1) + " ") },
        { "BARS: negative", ReplaceLine(good, "BARS:", "BARS:      -1 ") },
        { "STRINGS: a block longer than the file", ReplaceLine(good, "STRINGS:", "STRINGS:     65535") },
        { "LOGFONTS: one record more than the table", oneMoreRecord("LOGFONTS:") },
        { "STRINGS: one id record more than the table", oneMoreRecord("STRINGS:") },
        { "LYRICMAP: record count", binaryCount("LYRICMAP:") },
        { "OBJECTS: block count", binaryCount("OBJECTS:") },
        { "PERCUSSION: entries missing from the line",
            ReplaceLine(good, "PERCUSSION:", percussion.substr(0, percussion.size() / 2)) },
        { "PARTS: one more than the PART: lines",
            ReplaceLine(good, "PARTS:", "PARTS:   " + std::to_string(count("PARTS:") + 1) + " ") },
        { "STAVES: one more than the STAVE: lines",
            ReplaceLine(good, "STAVES:", "STAVES:   " + std::to_string(count("STAVES:") + 1) + " ") },
        { "an item count of the body", items },
    };
    services.boxes.clear();
    std::uint16_t version = 0;
    ReadBack(good, &version);
    ASSERT_EQ(version, 25) << (services.boxes.empty() ? "" : services.boxes.back());
    for (const auto& [what, bytes] : damaged) {
        services.boxes.clear();
        const auto read = ReadBack(bytes, &version);
        EXPECT_EQ(version, 0) << what << ": read as a score";
        EXPECT_NE(read->Status() & ScoreLayout::kStatusUnusable, 0u) << what;
        ASSERT_FALSE(services.boxes.empty()) << what << ": refused without a message";
        EXPECT_NE(services.boxes.back().find("test.sx"), std::string::npos)
            << what << ": the message names no file: " << services.boxes.back();
    }
}

TEST_F(ScoreFileCorruptionTests, DamagedOlderVersionsAreRefusedOrReadSoundly)
{
    auto score = MakeRichScore(2);
    // Version 13: a hand-made body of 16-bit records (notes, a repeat bar
    // line, a multiplet, a key change).
    Score blank;
    Bytes v13 = OldHeader(blank, 13);
    RecordBody records(v13, 13);
    records.Open();
    for (const std::uint32_t word :
        { 0x0018u, 0x0111u, 0x8023u, 0x8101u, 0x0212u, 0x8102u, 0x8020u, 0x8030u })
        records.Record(word, 0x00070010u, 0x0C05u);
    records.Close();
    const std::vector<std::pair<int, Bytes>> images {
        { 24, OldVersionImage(*score, 24) },
        { 20, OldVersionImage(*score, 20) },
        { 13, v13 },
    };
    const MemoryWatch memory;
    for (const auto& [version, good] : images) {
        expectedVersion = version;
        const std::string name = "version " + std::to_string(version);
        accepted = 0;
        Check(good, name);
        ASSERT_EQ(accepted, 1) << name << " reads whole";
        const std::size_t body = HeaderOf(good).size();
        accepted = 0;
        for (std::size_t n = body; n < good.size(); ++n)
            Check(Bytes(good.begin(), good.begin() + static_cast<long>(n)),
                name + " cut at " + std::to_string(n));
        EXPECT_EQ(accepted, 0) << name << ": a cut body lacks its end";
        static constexpr std::uint8_t kValues[] = { 0x00, 0xFF, 0x80, 0x7F, 0x23 };
        for (std::size_t at = body; at < good.size(); ++at) {
            Bytes bad = good;
            bad[at] = kValues[at % std::size(kValues)];
            if (bad[at] == good[at])
                bad[at] ^= 0x5A;
            Check(bad, name + " byte " + std::to_string(at));
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(memory.Used(), MemoryWatch::kLimitBytes) << "no large allocation";
}

} // namespace
