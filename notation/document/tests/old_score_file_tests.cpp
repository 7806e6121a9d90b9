// Score files of versions 13 to 24: every stored item turned into the
// current layout, cells gathered from the plain item records of versions 13
// to 20, the cell words and accents of the old layouts, and the conversion
// passes each version asks for.
#include "document_test_support.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/model/cell_queries.h"
#include "old_file_test_support.h"

#include <gtest/gtest.h>

using namespace scorefile;

namespace {

class OldScoreFileTests : public ::testing::Test {
protected:
    // A one-part file of the version whose body the function fills between
    // the start and the end of the part.
    template<class Fill> std::unique_ptr<Score> ReadOld(int version, Fill fill, std::uint16_t* read = nullptr)
    {
        Score blank;
        Bytes image = OldHeader(blank, version);
        if (version <= 20) {
            RecordBody body(image, version);
            body.Open();
            fill(body);
            body.Close();
        } else {
            CellBody body(image);
            body.Open();
            fill(body);
            body.Close();
        }
        std::uint16_t v = 0;
        auto score = ReadBack(image, &v);
        if (read != nullptr)
            *read = v;
        return score;
    }

    RecordingDocumentServices services;
};

struct ItemCase {
    int version;
    std::uint32_t word, first, second; // as stored
    std::uint32_t wantWord, wantFirst, wantSecond; // as read
};

// The records the conversions turn into the current layout. Record-framed
// heads (versions up to 20) also give their cell its word: a note keeps bits
// 0-1 of its second info word, a bar line loses bit 0.
const ItemCase kItemCases[] = {
    // Version 13: 16-bit words.
    { 13, 0x0018, 0x00070010, 0, 0x01000018, 0x000C0000, 0 }, // stem length 7 + 5, step cleared
    { 13, 0x4018, 0, 0, 0x0F000018, 0x00050000, 0 },
    { 13, 0xFFE3, 0, 0, 0x0E000003, 0x00050000, 0 },
    { 13, 0x1234, 0, 0, 0x00001234, 0x00050000, 0 },
    { 13, 0x8023, 0, 0x0003, 0xE000000C, 0, 0x1002 }, // repeat start and end; bracket above
    { 13, 0x8101, 0, 0, 0xFE000101, 0, 0x0008 }, // multiplet start: bit 3 inverted, hidden
    // Versions 14 to 17: the kind moved down one bit.
    { 16, 0xE0000025, 0, 0, 0xE0000003, 0, 0x1000 },
    { 15, 0xE0000030, 0, 0, 0xE0000090, 0, 0x1000 },
    { 17, 0xE0001234, 0, 0, 0xF0001234, 0, 0 },
    { 17, 0xE0000030, 0, 0x0001, 0xEE000090, 0, 0x1000 }, // extra bar line hidden by its flag
    { 14, 0x2000FFFF, 0, 0, 0x0E00401F, 0x00050000, 0 }, // kind 1: a hidden kind-0 word
    { 14, 0x00000012, 0x003C0000, 0, 0x00000012, 0x003F0000, 0 }, // stem length 60 + 5 stops at 63
    { 14, 0x00000012, 0x000A0000, 0, 0x00000012, 0x000F0000, 0 },
    { 15, 0x00000012, 0x000A0000, 0, 0x00000012, 0x000A0000, 0 },
    // Version 18: the accidental flag moves from bit 23 to `drAc`.
    { 18, 0x00000012, 0x00800000, 0, 0x00000012, 0x01000000, 0 },
    { 19, 0x00000012, 0x00800000, 0, 0x00000012, 0x00800000, 0 },
    { 20, 0xF0000101, 0, 0, 0xFE000101, 0, 0x0008 },
    // Cell-framed versions.
    { 21, 0x01003F00, 0x00050007, 0, 0x013F0000, 0x00050000, 0 },
    { 21, 0xF0000102, 0, 0x0008, 0xFE000102, 0, 0 },
    { 22, 0xF0000104, 0, 0, 0xFE000104, 0, 0 },
    { 23, 0x30000012, 0, 0, 0x00000012, 0, 0 },
    { 23, 0xF0000104, 0, 0, 0xF0000104, 0, 0 },
    { 24, 0xF00015B1, 0, 0, 0xF00015C0, 0, 0 },
    { 24, 0xF20015B0, 0, 0, 0xF20015B2, 0, 0 },
    { 24, 0x01003F00, 0x00050007, 0, 0x01003F00, 0x00050007, 0 },
};

} // namespace

TEST_F(OldScoreFileTests, EveryOldRecordReadsInTheCurrentLayout)
{
    for (const ItemCase& c : kItemCases) {
        std::uint16_t version = 0;
        const auto score = ReadOld(
            c.version,
            [&c](auto& body) {
                if constexpr (std::is_same_v<std::decay_t<decltype(body)>, RecordBody>)
                    body.Record(c.word, c.first, c.second);
                else
                    body.Cell(0, { ITM { NOTE(c.word), ItemInfo { c.first, c.second } } });
            },
            &version);
        ASSERT_EQ(version, c.version) << std::hex << c.word;
        const Strand& strand = score->StrandAt(0);
        ASSERT_EQ(strand.Count(), 3) << c.version << " " << std::hex << c.word;
        const ITM& item = strand.CellAt(1).item;
        EXPECT_EQ(item.word.w, c.wantWord) << c.version << " " << std::hex << c.word;
        EXPECT_EQ(item.info.w1, c.wantFirst) << c.version << " " << std::hex << c.word;
        EXPECT_EQ(item.info.w2, c.wantSecond) << c.version << " " << std::hex << c.word;
        EXPECT_EQ(score->FileVersion(), c.version);
    }
    EXPECT_TRUE(services.boxes.empty()) << services.boxes.front();
}

TEST_F(OldScoreFileTests, RecordFramedBodiesGatherCellsByTheContinuationBit)
{
    const auto fill = [](RecordBody& body) {
        // A note head with step 24, phrase role 3 and accents 5; a second note
        // continuing the cell; then a bar line whose bit 0 marks its phrase
        // mark above.
        body.Record(0x00000462, 0x00000018, 0x0C05);
        body.Record(0x00800483, 0x00000000, 0x0C05);
        body.Record(ItemMakeBarline(true).w, 0x00000010, 0x0001);
    };
    const auto v19 = ReadOld(19, [&](auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(b)>, RecordBody>)
            fill(b);
    });
    const Strand& strand = v19->StrandAt(0);
    ASSERT_EQ(strand.Count(), 4);
    const LNK& notes = strand.CellAt(1);
    EXPECT_EQ(CellStoredDuration(&notes), 24);
    EXPECT_EQ(cellfield::mPhr.Get(notes.word), 3u);
    EXPECT_EQ(cellfield::mPhrd.Get(notes.word), 0u);
    EXPECT_EQ(notes.item.info.w2, 1u) << "the head keeps bits 0-1";
    ASSERT_NE(notes.next, nullptr);
    EXPECT_EQ(notes.next->item.word.w, 0x00800483u);
    EXPECT_EQ(notes.next->item.info.w2, 0x0C05u) << "only the head's word is trimmed";
    EXPECT_EQ(CellAccents(&notes), 5);
    const LNK& barline = strand.CellAt(2);
    EXPECT_EQ(CellStoredDuration(&barline), 16);
    EXPECT_EQ(cellfield::mPhrd.Get(barline.word), 1u);
    EXPECT_EQ(barline.item.info.w2 & 1u, 0u);

    // Version 18 clears bit 23: every record begins a cell.
    const auto v18 = ReadOld(18, [&](auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(b)>, RecordBody>)
            fill(b);
    });
    EXPECT_EQ(v18->StrandAt(0).Count(), 5);

    // The file word: version 20 keeps it from the start item, older ones do not.
    Score blank;
    for (const int version : { 19, 20 }) {
        Bytes image = OldHeader(blank, version);
        RecordBody body(image, version);
        body.Open(0x1234);
        body.Close();
        const auto read = ReadBack(image);
        EXPECT_EQ(read->FileWord(), version == 20 ? 0x1234 : 0) << version;
    }
}

TEST_F(OldScoreFileTests, CellWordsOfVersions21To24CarryTheAccents)
{
    const auto score = ReadOld(24, [](auto& body) {
        if constexpr (std::is_same_v<std::decay_t<decltype(body)>, CellBody>) {
            body.Cell(16 | (0x9u << 19), { ITM { NOTE(3, 4), ItemInfo {} } });
            body.Cell(8 | (0x9u << 19), { ITM { ItemMakeBarline(true), ItemInfo {} } });
        }
    });
    const Strand& strand = score->StrandAt(0);
    ASSERT_EQ(strand.Count(), 4);
    EXPECT_EQ(CellAccents(&strand.CellAt(1)), 9) << "a note cell gets a diacritical";
    EXPECT_EQ(CellAccents(&strand.CellAt(2)), 0) << "other cells keep their word alone";
    EXPECT_EQ(strand.CellAt(2).word >> 19, 0x9u);
}

namespace {
// Records which conversion passes a load asked for.
class ConversionRecorder : public ScoreServices {
public:
    ConversionRecorder() { previous_ = InstallScoreServices(this); }
    ~ConversionRecorder() override { InstallScoreServices(previous_); }
    void ConvertOldMusic(Score&, int version) const override { music.push_back(version); }
    void ConvertOldScore(Score&, int version) const override { whole.push_back(version); }
    mutable std::vector<int> music;
    mutable std::vector<int> whole;

private:
    ScoreServices* previous_ = nullptr;
};
} // namespace

TEST_F(OldScoreFileTests, EachVersionAsksForItsConversionPasses)
{
    ConversionRecorder passes;
    for (const int version : { 13, 14, 20, 22, 23, 25 }) {
        std::uint16_t read = 0;
        if (version == 25) {
            Score blank;
            ReadBack(FileOf(blank), &read);
        } else {
            ReadOld(
                version, [](auto&) {}, &read);
        }
        EXPECT_EQ(read, version);
    }
    EXPECT_EQ(passes.music, (std::vector<int> { 13 }));
    EXPECT_EQ(passes.whole, (std::vector<int> { 13, 14, 20, 22 }));

    // A plain layout (read for its page settings) converts nothing.
    passes.whole.clear();
    Score blank;
    ScoreLayout layout;
    EXPECT_EQ(layout.LoadFromBytes(OldVersionImage(blank, 20), "layout.sx"), 20);
    EXPECT_TRUE(passes.whole.empty());
}

TEST_F(OldScoreFileTests, HeaderLinesOfOlderVersionsKeepTheirOldMeaning)
{
    auto rich = MakeRichScore(3);
    rich->Structure().SetStaveFlags(0, 0x5u);
    rich->SetEditMode(0x3);
    // Up to version 20 a stave's flags only said whether it joined the next;
    // before version 23 ED_MODE: carried nothing.
    const struct {
        int version;
        std::uint32_t staveFlags;
        std::uint16_t editMode;
    } cases[] = { { 20, 0x1u, 0 }, { 21, 0x5u, 0 }, { 22, 0x5u, 0 }, { 23, 0x5u, 0x3 } };
    for (const auto& c : cases) {
        std::uint16_t read = 0;
        const auto old = ReadBack(OldVersionImage(*rich, c.version), &read);
        ASSERT_EQ(read, c.version);
        EXPECT_EQ(old->Structure().StaveFlags(0), c.staveFlags) << c.version;
        EXPECT_EQ(old->EditMode() & 0x3, c.editMode) << c.version;
    }
}

TEST_F(OldScoreFileTests, ConvertedOldFilesSaveInTheCurrentVersion)
{
    auto rich = MakeRichScore(3);
    for (const int version : { 24, 21, 20, 19 }) {
        std::uint16_t read = 0;
        const auto old = ReadBack(OldVersionImage(*rich, version), &read);
        ASSERT_EQ(read, version) << (services.boxes.empty() ? "" : services.boxes.back());
        EXPECT_EQ(old->PartCount(), rich->PartCount());
        for (int p = 0; p < rich->PartCount(); ++p)
            EXPECT_EQ(old->StrandAt(p).Count(), rich->StrandAt(p).Count()) << version << " part " << p;
        const auto again = ReadBack(FileOf(*old), &read);
        EXPECT_EQ(read, 25);
        EXPECT_EQ(TextOf(FileOf(*again)), TextOf(FileOf(*old))) << version;
    }
}
