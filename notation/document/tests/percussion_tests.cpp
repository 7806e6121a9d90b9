// Percussion entries and maps, the PERCUSSION: line, percussion set files,
// "percussion.txt" and the stave-kind tests.
#include "document_test_support.h"

#include "notation/document/percussion_instrument_list.h"
#include "notation/score/percussion_map.h"
#include "notation/score/stave_kind.h"
#include "notation/document/token_reader.h"

#include <gtest/gtest.h>

namespace {
// Builds an entry from three keys and a string with one mark character per instrument; a space
// stands for no mark.
PercussionEntry Entry(int k1, int k2, int k3, const char* marks)
{
    const int keys[3] = { k1, k2, k3 };
    PercussionEntry entry;
    entry.Set(keys, marks, 3);
    return entry;
}

// A map with distinct entries at both ends and in the middle, kept bits included.
PercussionMap SampleMap()
{
    PercussionMap map;
    // Entry number is place plus 16, so entries 0, 16 and 31 are places -16, 0 and 15. The entries
    // between them stay unassigned.
    map.SetEntryAt(0, Entry(35, 0, 0, "   "));
    map.SetEntryAt(16, Entry(42, 46, 44, "+o+"));
    PercussionEntry kept = Entry(81, 80, 0, "om ");
    // These bits lie above the three key bytes and the three mark codes. The tests use them to
    // check that reading and writing a map does not lose them.
    kept.keys |= 0x7F000000u;
    kept.marks |= 0xA000u; // the fourth code
    map.SetEntryAt(31, kept);
    return map;
}
} // namespace

TEST(PercussionTests, DefaultMapIsEmpty)
{
    const PercussionMap map;
    for (int i = 0; i < PercussionMap::kEntryCount; ++i) {
        // 128 is one above the highest MIDI key, 127, so it can mean "no instrument" without
        // hiding a real key. Key 0 therefore counts as assigned.
        EXPECT_EQ(map.EntryAt(i).keys, 128u);
        EXPECT_EQ(map.EntryAt(i).marks, 0u);
    }
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(PercussionMap::PercussionPlaceRange(), (Span { -16, 15 }));
}

TEST(PercussionTests, LookupsOutsideThePlacesGiveNoInstrument)
{
    const PercussionMap map = SampleMap();
    EXPECT_EQ(map.KeyAt(-17, 0), 128);
    EXPECT_EQ(map.KeyAt(16, 0), 128);
    EXPECT_EQ(map.KeyAt(-100000, 1), 128);
    EXPECT_EQ(map.MarkAt(16, 0), 0);
    EXPECT_EQ(map.KeyAt(-16, 0), 35) << "place -16 is entry 0";
    EXPECT_EQ(map.KeyAt(15, 0), 81) << "place 15 is entry 31";
    EXPECT_EQ(map.KeyAt(0, 1), 46);
    EXPECT_EQ(map.KeyAt(0, 2), 44);
    EXPECT_EQ(map.KeyAt(0, 3), 128) << "no fourth instrument";
    // MarkAt gives a scaled value, not the stored code: '+' is stored as 1 and gives 2048, 'o' is
    // stored as 2 and gives 1024.
    EXPECT_EQ(map.MarkAt(0, 0), 2048);
    EXPECT_EQ(map.MarkAt(0, 1), 1024);
    EXPECT_FALSE(map.IsEmpty());
    // Places -15 to -1 are entries 1 to 15, which SampleMap leaves alone; both ends of a span
    // count.
    EXPECT_TRUE(map.NoneAssignedIn(Span { -15, -1 }));
    EXPECT_TRUE(map.AllAssignedIn(Span { 0, 0 }));
    // The span reaches past both ends of the map and also covers unassigned places, so it cannot
    // be fully assigned.
    EXPECT_FALSE(map.AllAssignedIn(Span { -40, 40 }));
}

TEST(PercussionTests, EntryKeysAndMarksFallBackToTheFirstInstrument)
{
    const PercussionEntry entry = Entry(42, 0, 0, "+  ");
    // A key byte of 0 in the second or third position means "same as the first", so Key returns 42
    // while KeyByte still shows the raw 0. The marks fall back in the same way.
    EXPECT_EQ(entry.Key(1), 42);
    EXPECT_EQ(entry.Key(2), 42);
    EXPECT_EQ(entry.KeyByte(1), 0);
    EXPECT_EQ(entry.MarkValue(2), 2048);
    // The fallback stops at the third instrument: an index outside 0 to 2 gives 128 for a key and
    // 0 for a mark.
    EXPECT_EQ(entry.Key(3), 128);
    EXPECT_EQ(entry.MarkValue(-1), 0);
    EXPECT_TRUE(entry.IsAssigned());
    EXPECT_FALSE(PercussionEntry {}.IsAssigned());

    const int keys[4] = { 1, 2, 3, 4 };
    PercussionEntry four;
    four.Set(keys, "+orm", 4);
    // The first key sits in the lowest byte, so 1, 2, 3 pack to 0x030201.
    EXPECT_EQ(four.keys, 0x030201u) << "only three instruments are kept";
    // Marks take four bits each, the first lowest: '+' is 1, 'o' is 2 and 'r' is 4, giving 0x421.
    // The 'm' belongs to the fourth instrument and is dropped.
    EXPECT_EQ(four.marks, 0x421u);
}

TEST(PercussionTests, LineRoundTripKeepsWordsAndLowCodes)
{
    const PercussionMap map = SampleMap();
    const std::string line = WritePercussionHeader(map, 3);
    // After the number each entry is eight hex bytes, four for the keys and four for the marks,
    // lowest byte first. Entry 0 holds key 35, which is 23 in hex.
    EXPECT_EQ(line.rfind("PERCUSSION:     3 23 00 00 00 00 00 00 00 ", 0), 0u) << line.substr(0, 60);
    EXPECT_EQ(line.substr(line.size() - 4), "  \r\n");

    TokenReader tokens { std::string_view(line) };
    // The caller takes the word PERCUSSION: first, because ReadFromLine expects the number as its
    // next token.
    ASSERT_NE(tokens.Next(), nullptr);
    PercussionMap read;
    EXPECT_EQ(read.ReadFromLine(tokens), 3);
    for (int i = 0; i < PercussionMap::kEntryCount; ++i) {
        // Keys are compared in full, so the extra top byte of entry 31 must survive. Marks are
        // compared in their low 16 bits, where the four codes lie.
        EXPECT_EQ(read.EntryAt(i).keys, map.EntryAt(i).keys) << i;
        EXPECT_EQ(read.EntryAt(i).marks & 0xFFFFu, map.EntryAt(i).marks & 0xFFFFu) << i;
    }
}

TEST(PercussionTests, ShortLineKeepsLaterEntriesAndFails)
{
    // Starting from a filled map shows which entries a short line leaves as they were.
    PercussionMap read = SampleMap();
    TokenReader tokens(std::string_view(" 2 2a 00 00 00 00 00 00 00 1e 00\r\nPART: 1"));
    // Ten bytes follow the number: eight complete entry 0 and two begin entry 1. An entry is
    // stored once its eight bytes are there, so entry 0 changes and entry 1 does not.
    EXPECT_EQ(read.ReadFromLine(tokens), PercussionMap::kLineShort);
    EXPECT_STREQ(tokens.Next(), "PART:") << "the next line is not read";
    EXPECT_EQ(read.EntryAt(0).keys, 0x2Au);
    EXPECT_EQ(read.EntryAt(1).keys, 128u) << "a half-read entry is not taken";
    EXPECT_EQ(read.EntryAt(16).keys, SampleMap().EntryAt(16).keys);

    TokenReader empty(std::string_view("   "));
    // A line without even the number gives -1.
    EXPECT_EQ(read.ReadFromLine(empty), -1);
}

// Gives each test its own folder and services object. The tests never pass the services to the
// map, yet its boxes and dialogs are recorded there, so the object has to be alive while the map
// is used.
class PercussionSetTests : public ::testing::Test {
protected:
    TestFolder folder;
    RecordingDocumentServices services;
};

TEST_F(PercussionSetTests, SetFileRoundTripsThroughATemporaryFile)
{
    // The file already exists, so saving has to replace its contents and not merely create it.
    const std::string path = folder.Write("drums.sxp", "old contents");
    ASSERT_EQ(SampleMap().SaveSetTo(path), 1);

    EXPECT_EQ(TestFolder::Read(path).rfind("PERCUSSION:     25 ", 0), 0u);
    EXPECT_EQ(folder.Names(), std::vector<std::string> { "drums.sxp" }) << "no temporary file is left";
    PercussionMap read;
    EXPECT_EQ(read.LoadSetFrom(path), 1);
    EXPECT_TRUE(read.Equals(SampleMap()));
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(PercussionSetTests, FailedWriteIsReportedAndLeavesNothing)
{
    // The folder in the path does not exist. Saving does not create it, so opening fails with one
    // message and a result of 0.
    const std::string path = folder.File("missing-folder/drums.sxp");
    EXPECT_EQ(SampleMap().SaveSetTo(path), 0);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0], "Failure to open file:\n      " + path);
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(PercussionSetTests, BadSetFilesAreRefusedWithTheirMessages)
{
    // The first file lacks the colon after the word; the second starts correctly but goes on for
    // 100000 digits. Both get the same message, while a file that is not there gets the one for
    // opening.
    const std::string noColon = folder.Write("a.sxp", "PERCUSSION 25 " + std::string(200, '0'));
    const std::string big = folder.Write("b.sxp", "PERCUSSION: 25 " + std::string(100000, '1'));
    PercussionMap map = SampleMap();

    EXPECT_EQ(map.LoadSetFrom(noColon), 0);
    EXPECT_EQ(map.LoadSetFrom(big), 0);
    EXPECT_EQ(map.LoadSetFrom(folder.File("none.sxp")), 0);

    ASSERT_EQ(services.boxes.size(), 3u);
    EXPECT_EQ(services.boxes[0], noColon + " is not a valid percussion file.");
    EXPECT_EQ(services.boxes[1], big + " is not a valid percussion file.");
    EXPECT_EQ(services.boxes[2], "Failure to open file:\n      " + folder.File("none.sxp"));
    EXPECT_TRUE(map.Equals(SampleMap())) << "a refused file changes nothing";
}

TEST_F(PercussionSetTests, DialogsChooseTheFile)
{
    PercussionMap map = SampleMap();
    // Cancelling gives 1, the same as a successful load, so the result does not tell whether the
    // map was replaced.
    EXPECT_EQ(map.LoadSet(nullptr), 1) << "cancelled";
    EXPECT_TRUE(map.Equals(SampleMap()));
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_TRUE(services.dialogs[0].open);
    EXPECT_EQ(services.dialogs[0].filter, "Percussion map files (*.sxp)|*.sxp|All files (*.*)|*.*||");

    // This one answer serves both the save and the load dialog, so LoadSet reads back the file
    // just written.
    services.dialogAnswer = folder.File("chosen.sxp");
    EXPECT_EQ(map.SaveSet(nullptr), 1);
    EXPECT_FALSE(services.dialogs.back().open);
    PercussionMap read;
    EXPECT_EQ(read.LoadSet(nullptr), 1);
    EXPECT_TRUE(read.Equals(map));
}

TEST(PercussionTests, PercussionTextLineForms)
{
    struct Case {
        const char* line;
        const char* name;
        std::uint32_t keys;
        std::uint32_t marks;
    };
    // Keys pack lowest first: 42 and 46 are 0x2A and 0x2E, giving 0x2E2A. Runs of commas count as
    // one separator, a missing closing quote is accepted, and 300, which is 0x12C, keeps 0x2C.
    const Case cases[] = {
        { "Hi-Hat, 42, 46, 0, 0, \"+o\"", "Hi-Hat", 0x2E2Au, 0x21u },
        { "Hi-Hat, 42, 46, 0, \"+o\"", "Hi-Hat", 0x2E2Au, 0x0u }, // no fourth number: no marks
        { ",, Triangle ,,80,,81,0,0,  \"o+", "Triangle", 0x5150u, 0x12u },
        { "Cowbell", "Cowbell", 0x0u, 0x0u }, // key 0: assigned
        { "Big, 300, 0, 0, 0", "Big", 0x2Cu, 0x0u }, // low 8 bits
        { "", "", 0x0u, 0x0u },
    };
    for (const Case& c : cases) {
        const PercussionInstrument instrument = ParsePercussionLine(c.line);
        EXPECT_EQ(instrument.name, c.name) << c.line;
        EXPECT_EQ(instrument.entry.keys, c.keys) << c.line;
        EXPECT_EQ(instrument.entry.marks, c.marks) << c.line;
    }
    // Missing numbers read as 0, not 128, so a line with a name alone is an assigned entry with
    // key 0.
    EXPECT_TRUE(ParsePercussionLine("Cowbell").entry.IsAssigned());
}

TEST(PercussionTests, InstrumentListFindsEntries)
{
    PercussionInstrumentList list;
    list.Add(ParsePercussionLine("Snare, 38, 0, 0, 0"));
    list.Add(ParsePercussionLine("Hi-Hat, 42, 46, 0, 0, \"+o\""));
    // The search compares keys and marks and ignores the name, so "x" finds the Hi-Hat.
    EXPECT_EQ(list.IndexOfEntry(ParsePercussionLine("x, 42, 46, 0, 0, \"+o\"").entry), 1);
    // The numbers left out read as 0, which makes this entry equal to the full Snare line.
    EXPECT_EQ(list.NameOfEntry(ParsePercussionLine("x, 38").entry), "Snare");
    EXPECT_EQ(list.IndexOfEntry(PercussionEntry {}), -1);
    EXPECT_EQ(list.NameOfEntry(PercussionEntry {}), "");
}

TEST(PercussionTests, PercussionFileLoadsAndFallsBack)
{
    TestFolder folder;
    RecordingDocumentServices services;
    // The data folder points at the empty test folder, so the first load finds no percussion.txt.
    services.dataFolder = folder.Path().string();

    PercussionInstrumentList missing;
    EXPECT_EQ(LoadPercussionFile(missing), 0);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0], "Failed to open file: percussion.txt");
    // The result 0 counts what came from the file. The list is filled all the same, so 0 does not
    // mean an empty list.
    EXPECT_GT(missing.Count(), 40) << "the built-in instruments keep the dialogs usable";

    folder.Write("percussion.txt", "Kick, 36, 0, 0, 0\n\nRide, 51, 53, 0, 0\n");
    PercussionInstrumentList list;
    // The blank line is counted, which puts Ride at index 2; the newline at the end adds no fourth
    // instrument.
    EXPECT_EQ(LoadPercussionFile(list), 3);
    EXPECT_EQ(list.At(1).name, "") << "a blank line is an instrument too";
    EXPECT_EQ(list.At(2).entry.Key(1), 53);
    EXPECT_EQ(services.boxes.size(), 1u);
}

TEST(PercussionTests, ShippedPercussionFileMatchesTheBuiltInList)
{
    RecordingDocumentServices services;
    PercussionInstrumentList shipped;
    PercussionInstrumentList builtIn;
    const int count = LoadPercussionFileFrom(shipped, std::string(SX_SOURCE_DIR) + "/data/percussion.txt");
    AddGeneralMidiPercussion(builtIn);

    EXPECT_TRUE(services.boxes.empty());
    // The loop uses this count to index both lists, so a difference has to stop the test here.
    // Entries are compared by index, so the file and the built-in list must also keep the same
    // order.
    ASSERT_EQ(count, builtIn.Count());
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(shipped.At(i).name, builtIn.At(i).name) << i;
        EXPECT_TRUE(shipped.At(i).entry.Equals(builtIn.At(i).entry)) << shipped.At(i).name;
        // 35 to 81 is the key range of the General MIDI percussion map.
        EXPECT_GE(shipped.At(i).entry.Key(0), 35) << shipped.At(i).name;
        EXPECT_LE(shipped.At(i).entry.Key(0), 81) << shipped.At(i).name;
    }
}

TEST(PercussionTests, StaveKinds)
{
    struct Case {
        char kind;
        int lines;
        bool percussion;
        bool chord;
        bool pitch;
        bool hasLines;
    };
    // A line count of -1 means the kind has none. Letters count on from 'a' as 11 up to 'z' as 36,
    // yet StaveKindHasLines is false for them. An unknown kind such as '6' still shows pitch.
    const Case cases[] = {
        { '5', 5, false, false, true, true },
        { '1', 1, true, false, false, true },
        { '4', 4, true, false, false, true },
        { 'P', 5, true, false, false, true },
        { 'C', 0, false, true, false, false },
        { 'a', 11, false, false, true, false },
        { 'z', 36, false, false, true, false },
        { '6', -1, false, false, true, false },
        { '\0', -1, false, false, true, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StaveKindLineCount(c.kind), c.lines) << c.kind;
        EXPECT_EQ(StaveKindIsPercussion(c.kind), c.percussion) << c.kind;
        EXPECT_EQ(StaveKindIsChord(c.kind), c.chord) << c.kind;
        EXPECT_EQ(StaveKindShowsPitch(c.kind), c.pitch) << c.kind;
        EXPECT_EQ(StaveKindHasLines(c.kind), c.hasLines) << c.kind;
    }
    // Both conditions are needed: the kind 'C' and the bit 0x200.
    EXPECT_TRUE(StaveKindIsDoubleChord('C', 0x200));
    EXPECT_FALSE(StaveKindIsDoubleChord('C', 0x100));
    EXPECT_FALSE(StaveKindIsDoubleChord('5', 0x200));
}
