// Import items, their descriptions and the item browser.
#include "document_test_util.h"
#include "midi_test_files.h"
#include "midiimport/import_item.h"
#include "midiimport/import_list_browser.h"
#include "midiimport/item_description.h"
#include "midiimport/item_list_builder.h"
#include "midiimport/midi_markers.h"
#include "midiimport/statistics_view.h"

#include <gtest/gtest.h>

#include <cstring>

namespace midiimport {
namespace {

using namespace testing;

// Checks how imported music is held as item records and shown as text, from single records up to
// lists built out of a song. Some tests write an IMPORTITEM by hand and compare its wording;
// others build events or a small MIDI file and let the program turn them into items first. The
// browser test is one walk in which a step starts from the position the step before left, so its
// lines can't be reordered. The statistics test stands apart and maps raw words to check boxes and
// texts.
TEST(ImportItemTests, ConstructionRules)
{
    CImportItem text(12, SXI_ACTION_APPEND, "Title");
    EXPECT_EQ(text.Type(), SXI_TEXT);
    ASSERT_NE(text.Item().text, nullptr);
    EXPECT_STREQ(text.Item().text, "Title");
    CImportItem copy = text;
    EXPECT_STREQ(copy.Item().text, "Title");
    EXPECT_NE(copy.Item().text, text.Item().text); // a copy owns its text
    // The cast makes the argument a text pointer; null stays null and is not turned into an empty
    // string.
    EXPECT_EQ(CImportItem(4098, SXI_ACTION_APPEND, static_cast<const char*>(nullptr)).Item().text, nullptr);
    // Pitch 254 turns the midinote into a rest: the pitch becomes 0, while the value (4 with the
    // dot bit 8) and the tuplet bits stay, so the silence keeps its written length.
    CImportItem placeholder(SXI_MIDINOTE, SXI_ACTION_APPEND, 254, 4 | 8, SXI_TRIPLET | 3);
    EXPECT_EQ(placeholder.Type(), SXI_REST);
    EXPECT_EQ(placeholder.Item().p1, 0);
    EXPECT_EQ(placeholder.Item().p2, 4 | 8);
    EXPECT_EQ(placeholder.Item().p3, SXI_TRIPLET | 3);
    // 128 is past the MIDI keys too, yet the type stays midinote: the change to a rest is no
    // general test for pitches above 127.
    EXPECT_EQ(CImportItem(SXI_MIDINOTE, SXI_ACTION_APPEND, 128, 3, 0).Type(), SXI_MIDINOTE);
    // The record keeps its fields in order; the text pointer follows them.
    EXPECT_EQ(offsetof(IMPORTITEM, action), 2u);
    // p1 at 3 and p3 at 5 leave p1 and p2 one byte apiece, so widening or reordering a field fails
    // here.
    EXPECT_EQ(offsetof(IMPORTITEM, p1), 3u);
    EXPECT_EQ(offsetof(IMPORTITEM, p3), 5u);
    EXPECT_EQ(offsetof(IMPORTITEM, text), 8u);
}

// A strand's bar that opens with a chord: its lead goes on from the bar before
// (a resumed note, the marker note-on the tie pass puts after the bar line),
// and its member is either resumed too or struck afresh at the bar line.
// Only what goes on from the bar before is tied, whatever the lead does.
TEST(ImportItemTests, AChordMemberAtABarLineIsTiedOnlyWhenItGoesOn)
{
    // The lead is resumed in both runs, so the expected texts differ in nothing but the tie sign
    // after the member.
    for (const bool memberResumed : { true, false }) {
        // given
        CMidiSong song;
        song.SetDivision(96);
        song.Tracks().emplace_back(96);
        EventList& ev = song.Tracks().back().Events();
        auto note = [](bool resumed, int key) {
            // A resumed note is a marker holding the status and key as text; a fresh one is a real
            // note-on. Both have delta 0 and so sit on the bar line.
            CAnalysisEvent e = resumed
                ? CAnalysisEvent(CMidiEvent::Marker(0, NoteMarkerText(0x90, static_cast<std::uint8_t>(key))))
                : CAnalysisEvent(CMidiEvent(0, 0x90, 0, static_cast<std::uint8_t>(key), 100));
            // At division 96 a span and duration of 96 ticks make a crotchet.
            e.SetDurations(96, 96);
            return e;
        };
        ev.push_back(CAnalysisEvent(CMidiEvent::Marker(0, kMarkerBar)));
        ev.push_back(note(true, 60));
        ev.back().AssignStrand(0, false);
        ev.push_back(note(memberResumed, 64));
        // The second argument marks the note as a chord member, which the expected text shows as a
        // leading "+".
        ev.back().AssignStrand(0, true);
        ev.push_back(CAnalysisEvent(CMidiEvent(96, 0x80, 0, 60, 0)));
        ev.push_back(CAnalysisEvent(CMidiEvent(0, 0x80, 0, 64, 0)));
        // The notes end at tick 96, so this bar line falls at 96 + 288 = 384, a full 4/4 bar. The
        // 288 silent ticks are the dotted minim rest in the expected text.
        ev.push_back(CAnalysisEvent(CMidiEvent::Marker(288, kMarkerBar)));
        // do
        const auto list = CItemListBuilder::StrandList(song, CStrandEntry { 0, 0, 0 });
        ASSERT_NE(list, nullptr);
        std::string text;
        for (std::size_t i = 0; i < list->Size(); ++i) {
            text += (i ? ", " : "") + ItemText(list->At(i).Item());
        }
        // check
        EXPECT_EQ(text,
            std::string("Treble clef, Barline, Crotchet 3c~, +Crotchet 40") + (memberResumed ? "~" : "")
                + ", Dotted Minim rest, Barline")
            << (memberResumed ? "resumed member" : "fresh member");
    }
}

TEST(ImportItemTests, Descriptions)
{
    // In p2 the low bits give the note value, 8 adds one dot and 24 two. A time signature's p2 is
    // a power of two (3 gives 8), and a key's p1 is a signed byte (0xFD is -3). A tempo is split
    // over p2 and p3, low byte first: 0x2C + 0x01 * 256 = 300.
    struct Case {
        IMPORTITEM item;
        const char* text;
    } cases[] = {
        { { 0, 1, 0, 0, 0, {}, nullptr }, "Unknown item" },
        { { 1, 1, 0x3c, 3 | 8, 0, {}, nullptr }, "Dotted Crotchet 3c" },
        { { 2, 1, 0x40, 4 | 24, 0, {}, nullptr }, "Double dotted Quaver 40" },
        { { 3, 1, 0, 5, 0, {}, nullptr }, " Semiquaver rest" },
        { { 4, 1, 0, 0, 0, {}, nullptr }, "Barline" },
        { { 5, 1, 6, 3, 0, {}, nullptr }, "Time signature: 6/8" },
        { { 6, 1, 0xFD, 1, 0, {}, nullptr }, "Key signature: -3" },
        { { 7, 1, 3, 120, 0, {}, nullptr }, " Crotchet = 120" },
        { { 7, 1, 3, 0x2C, 0x01, {}, nullptr }, " Crotchet = 300" },
        { { 99, 1, 0, 0, 0, {}, nullptr }, "Totally unknown item" },
    };
    for (const Case& c : cases) {
        char buf[64];
        ASSERT_TRUE(CopyItemDescription(&c.item, buf, sizeof buf));
        EXPECT_STREQ(buf, c.text);
    }
    // A small buffer takes size - 1 characters and is terminated.
    char small[6];
    // Filling the buffer first proves that the terminator comes from the call and was not there by
    // chance.
    std::memset(small, 'x', sizeof small);
    CopyItemDescription(&cases[1].item, small, sizeof small);
    EXPECT_STREQ(small, "Dotte");
    // With room for one character, nothing but the terminator fits.
    char one = 'x';
    CopyItemDescription(&cases[1].item, &one, 1);
    EXPECT_EQ(one, 0);
}

TEST(ImportListBrowserTests, FieldsAndSteps)
{
    // given: a whole-bar rest, then a bar holding a tied dotted quaver
    // triplet figure (built as a list through a document)
    TrackBytes t;
    // Key 60 starts at tick 672, which is 288 ticks into the second bar, and lasts 144. It crosses
    // the bar line at 768, with 96 ticks before it and 48 after.
    t.TimeSig(0, 4, 2).Note(384 + 288, 0, 60, 96 + 48).Note(0, 0, 62, 48).End();
    CMidiDocument doc(WriteTemp(Smf(0, 96, { t }), "browser.mid"));
    ASSERT_EQ(doc.Initialise(), 1);
    CImportListBrowser browser(doc);
    // do / check
    ASSERT_TRUE(browser.Open());
    EXPECT_EQ(browser.Text(CImportListBrowser::kStrand), "0");
    EXPECT_EQ(browser.Text(CImportListBrowser::kType), "clef");
    EXPECT_EQ(browser.Text(CImportListBrowser::kAction), "Append");
    EXPECT_FALSE(browser.PreviousItem()); // at the start: beep
    // Forward jumps to the next bar line, while NextItem moves by a single item.
    ASSERT_TRUE(browser.Forward());
    EXPECT_EQ(browser.Text(CImportListBrowser::kType), "barline 0");
    ASSERT_TRUE(browser.NextItem());
    EXPECT_EQ(browser.Text(CImportListBrowser::kType), "rest");
    EXPECT_EQ(browser.Text(CImportListBrowser::kParam2), "Whole bar");
    ASSERT_TRUE(browser.Forward());
    EXPECT_EQ(browser.BarNumber(), 1);
    // The first step lands on the rest that fills the 288 ticks before key 60, the second on the
    // note itself.
    ASSERT_TRUE(browser.NextItem());
    ASSERT_TRUE(browser.NextItem());
    EXPECT_EQ(browser.Text(CImportListBrowser::kType), "midinote");
    EXPECT_EQ(browser.Text(CImportListBrowser::kParam1), "60");
    ASSERT_TRUE(browser.Backward());
    EXPECT_EQ(browser.Text(CImportListBrowser::kType), "barline 1");
    EXPECT_FALSE(browser.NextStrand()); // only one strand: beep
    EXPECT_FALSE(browser.PreviousStrand());
    // NextItem returns false at the end of the list, which ends the loop and leaves the browser on
    // the last item.
    while (browser.NextItem()) { }
    const std::string last = browser.Text(CImportListBrowser::kType);
    EXPECT_FALSE(browser.Forward());
    EXPECT_EQ(browser.Text(CImportListBrowser::kType), last); // unchanged at the end
}

TEST(ImportListBrowserTests, FieldTextsOfItems)
{
    using B = CImportListBrowser;
    struct Case {
        IMPORTITEM item;
        std::array<const char*, 7> texts; // strand, type, action, p1, p2, p3, text
    } cases[] = {
        { { SXI_REST, 1, 0, SXI_WHOLE_BAR | 1, 0, {}, nullptr },
            { "2", "rest", "Append", "0", "Whole bar", "", "" } },
        { { SXI_MIDINOTE, 2, 60, 4 | 8, SXI_TIED | SXI_TRIPLET | 3, {}, nullptr },
            { "2", "midinote", "Cluster", "60", "Quaver.", "_3plt", "" } },
        { { SXI_MIDINOTE, 1, 62, 5 | 24, SXI_QUINTUPLET, {}, nullptr },
            { "2", "midinote", "Append", "62", "Semiquaver..", "5plt", "" } },
        { { SXI_BARLINE, 1, 0, 0, 0, {}, nullptr }, { "2", "barline 7", "Append", "0", "0", "0", "" } },
        { { SXI_TIMESIG, 7, 3, 2, 0, {}, nullptr }, { "2", "timesig", "??????", "3", "2", "0", "" } },
        { { 99, 0, 0, 0, 0, {}, nullptr }, { "2", "Type 99", "Ignore", "0", "0", "0", "" } },
        { { SXI_TEXT, 1, 0, 0, 0, {}, nullptr }, { "2", "text", " ", " ", " ", " ", "<none>" } },
        { { SXI_TITLE, 1, 0, 0, 0, {}, "Song" }, { "2", "Type 4103", " ", " ", " ", " ", "Song" } },
    };
    for (const Case& c : cases) {
        // The strand 2 and bar 7 come from the caller, since the record has no field for them; the
        // bar number shows up in the barline row alone.
        const std::array<std::string, 7> texts = B::FieldTexts(c.item, 2, 7);
        for (int f = 0; f < 7; ++f) {
            EXPECT_EQ(texts[f], c.texts[f]) << "type " << c.item.type << " field " << f;
        }
    }
}

TEST(StatisticsViewTests, FieldTexts)
{
    RhythmStatistics stats;
    // Bits 0, 3 and 5 tick boxes 0, 4 and 5, so a box's index is not its bit number.
    stats.words[0] = 1 | 8 | 32;
    // Shares are stored in tenths of a percent: 1000 reads "100.0%" and 5 reads "0.5%".
    stats.words[1] = 1000;
    stats.words[2] = 5;
    // A word of -1 gives an empty text instead of a number.
    stats.words[9] = -1;
    // Texts do not follow the words one for one: word 1 feeds text 0, but word 21 feeds text 16
    // and word 25 text 20.
    stats.words[21] = 3;
    stats.words[25] = 7;
    const StatisticsView v = MakeStatisticsView(stats);
    EXPECT_EQ(v.checks, (std::array<bool, 6> { true, false, false, false, true, true }));
    EXPECT_EQ(v.texts[0], "100.0%");
    EXPECT_EQ(v.texts[1], "0.5%");
    EXPECT_EQ(v.texts[8], "");
    EXPECT_EQ(v.texts[16], "3");
    EXPECT_EQ(v.texts[20], "7");
}

} // namespace
} // namespace midiimport
