// The instrument list and its file, the range and clef operations of the
// instrument commands, and opening documents with the desktop.
#include "document_test_support.h"

#include "notation/document/instrument_list.h"
#include "notation/document/part_range.h"
#include "notation/document/shell_open.h"
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Checks the instrument list from one text line up to the whole shipped file, then the range and
// clef decisions made for a part, and last the opening of files and addresses through an outside
// program. Most tests run a table of cases and print the failing input after each check. The file
// tests make a services object before loading: it is never passed to the list, yet it supplies the
// data folder and collects the message boxes the load shows. In the range tests each change to the
// values is followed by a new Set before the next result is read.
struct LineCase {
    const char* line;
    const char* name;
    int key;
    int shift;
    int clef;
    int program = kNoInstrumentProgram; // the voice, 0..127
};
} // namespace

TEST(InstrumentTests, LineFormsFillTheRecord)
{
    // The voice is counted from 1 in the text and from 0 in the record, so 72 gives 71 and 128
    // gives 127, while 0 and 129 fall outside and leave no voice. Runs of commas count as one
    // separator, "x3" reads as 0, and the clef word ignores case and inner spaces. An unknown or
    // absent clef word gives kClefUnset, not treble.
    const LineCase cases[] = {
        { "Clarinet in Bb, -2, 0, Treble", "Clarinet in Bb", -2, 0, kClefTreble },
        { "Clarinet in Bb, -2, 0, Treble, 72", "Clarinet in Bb", -2, 0, kClefTreble, 71 },
        { "Piano, 0, 0, Treble, 1", "Piano", 0, 0, kClefTreble, 0 },
        { "Gunshot, 0, 0, Treble, 128", "Gunshot", 0, 0, kClefTreble, 127 },
        { "Silent, 0, 0, Treble, 0", "Silent", 0, 0, kClefTreble },
        { "Beyond, 0, 0, Treble, 129", "Beyond", 0, 0, kClefTreble },
        { ",,Horn in F,,-1,,0,, tReBle", "Horn in F", -1, 0, kClefTreble },
        { "Viola,0,0,ALTO", "Viola", 0, 0, kClefAlto },
        { "  Cello  , +0, x3, B a s s", "Cello", 0, 0, kClefBass },
        { "Tenor voice, 0, -1, tenor", "Tenor voice", 0, -1, kClefTenor },
        { "Drums, 0, 0, none", "Drums", 0, 0, kClefNone },
        { "Sopranino, 0, 1, Soprano", "Sopranino", 0, 1, kClefUnset },
        { "Name only", "Name only", 0, 0, kClefUnset },
        { "", "", 0, 0, kClefUnset },
    };
    for (const LineCase& c : cases) {
        InstrumentRecord record;
        record.SetFromLine(c.line);
        EXPECT_EQ(record.Name(), c.name) << c.line;
        EXPECT_EQ(record.Transposition().key, c.key) << c.line;
        EXPECT_EQ(record.Transposition().shift, c.shift) << c.line;
        EXPECT_EQ(record.Clef().code, c.clef) << c.line;
        EXPECT_EQ(record.Program(), c.program) << c.line;
    }
}

TEST(InstrumentTests, RecordsCompareNamesWithoutCase)
{
    const InstrumentRecord a("Flute", ValuePair { 0, 1 }, ClefFromCode(kClefTreble));
    EXPECT_TRUE(a == InstrumentRecord("FLUTE", ValuePair { 0, 1 }, ClefFromCode(kClefTreble)));
    EXPECT_FALSE(a == InstrumentRecord("Flute", ValuePair { 0, 0 }, ClefFromCode(kClefTreble)));
    EXPECT_FALSE(a == InstrumentRecord("Flute", ValuePair { 0, 1 }, ClefFromCode(kClefBass)));
    // The default record has a treble clef, unlike a record filled from an empty line, whose clef
    // is unset. The two therefore do not compare equal.
    const InstrumentRecord defaults;
    EXPECT_TRUE(defaults.Name().empty());
    EXPECT_EQ(defaults.Clef().code, kClefTreble);
}

TEST(InstrumentTests, ListReadsEveryLineAfterTheDefaultRecord)
{
    TestFolder folder;
    RecordingDocumentServices services;
    services.dataFolder = folder.Path().string();
    // The blank middle line and the last line without a line end must both count: three lines plus
    // the default record make 4. Flute is at index 1, the blank record at 2 and Tuba at 3.
    folder.Write("instrument.txt", "Flute, 0, 0, Treble\r\n\r\nTuba, 0, 0, Bass");

    InstrumentList list;
    EXPECT_EQ(list.Load(), 4);

    EXPECT_TRUE(services.boxes.empty());
    EXPECT_TRUE(list.At(0) == InstrumentRecord());
    EXPECT_EQ(list.At(1).Name(), "Flute");
    EXPECT_EQ(list.At(2).Name(), "") << "a blank line gives a record";
    EXPECT_EQ(list.At(2).Clef().code, kClefUnset);
    EXPECT_EQ(list.At(3).Clef().code, kClefBass);
}

TEST(InstrumentTests, MissingOrUnreadableFileGivesMessageAndDefaultRecord)
{
    TestFolder folder;
    RecordingDocumentServices services;
    services.dataFolder = folder.Path().string();
    // A directory stands in for a path that exists but cannot be read as a file.
    std::filesystem::create_directory(folder.Path() / "not-a-file");

    InstrumentList list;
    // No instrument.txt was written, so only the default record remains, and the count is 1 rather
    // than 0. Index 0 can thus be read even after a failed load.
    EXPECT_EQ(list.Load(), 1);
    EXPECT_EQ(list.LoadFrom(folder.File("not-a-file")), 1);

    ASSERT_EQ(services.boxes.size(), 2u);
    EXPECT_EQ(services.boxes[0], "Failed to open file: instrument.txt");
    EXPECT_TRUE(list.At(0) == InstrumentRecord());
}

TEST(InstrumentTests, BinaryGarbageReadsBoundedRecords)
{
    TestFolder folder;
    RecordingDocumentServices services;
    std::string garbage(200000, '\0');
    // 251 is prime and does not divide 7919, so each run of 251 bytes holds every value from 0 to
    // 250 once. Zero bytes, commas and line ends are all among them.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919u) % 251u);
    // This tail has no line end and is far longer than the 1024 characters allowed for a name
    // below.
    garbage += std::string(5000, 'x');

    InstrumentList list;
    const int count = list.LoadFrom(folder.Write("instrument.txt", garbage));

    EXPECT_GT(count, 1);
    // The limit applies to the records read from the file; the one extra is the default record at
    // index 0.
    EXPECT_LE(count, InstrumentList::kMaxRecords + 1);
    for (int i = 0; i < count; ++i)
        EXPECT_LE(list.At(i).Name().size(), 1024u);
}

TEST(InstrumentTests, ShippedListReadsCleanly)
{
    RecordingDocumentServices services;
    InstrumentList list;
    const int count = list.LoadFrom(std::string(SX_SOURCE_DIR) + "/data/instrument.txt");

    EXPECT_TRUE(services.boxes.empty());
    ASSERT_GT(count, 150);
    std::set<std::string> names;
    // Index 0 is the default record with its empty name, so the checks start at 1.
    for (int i = 1; i < count; ++i) {
        const InstrumentRecord& r = list.At(i);
        EXPECT_FALSE(r.Name().empty()) << "line " << i;
        EXPECT_NE(r.Clef().code, kClefUnset) << r.Name();
        EXPECT_GE(r.Transposition().key, -7) << r.Name();
        EXPECT_LE(r.Transposition().key, 7) << r.Name();
        // The set compares names exactly, so two names differing only in case would pass here
        // although record comparison treats them as equal.
        EXPECT_TRUE(names.insert(r.Name()).second) << "duplicate " << r.Name();
    }
    // A B-flat clarinet sounds a tone below written.
    bool found = false;
    for (int i = 1; i < count; ++i) {
        if (list.At(i).Name() == "Clarinet in Bb") {
            found = true;
            // The octave part is given as 0 so that only the key decides the result.
            EXPECT_EQ(
                TranspositionSemitones(InstrumentTransposition { list.At(i).Transposition().key, 0 }), 2);
        }
    }
    // Without this check the loop would pass silently if the name were no longer in the list.
    EXPECT_TRUE(found);
}

TEST(InstrumentTests, FitToStaveMovesRangesByOctaves)
{
    struct Case {
        RangeRecord range;
        int half;
        RangeRecord after;
        int excess;
    };
    // The stave spans -half to half and an octave is 7 positions: 14..18 less 14 gives 0..4, with
    // 2 octaves noted. Giving back the octave in the third row would lead to -9..-5, outside
    // -4..4. In the fourth, the top passes the stave by 12 - 4 = 8 and the bottom by 6, and 8 is
    // reported with the range unchanged.
    const Case cases[] = {
        { { 14, 18, 0 }, 4, { 0, 4, 2 }, 0 }, // two octaves above: down twice
        { { -18, -14, 0 }, 4, { -4, 0, -2 }, 0 }, // two octaves below: up twice
        { { -2, 2, -1 }, 4, { -2, 2, -1 }, 0 }, // fits, no room to give the octave back
        { { -10, 12, 0 }, 4, { -10, 12, 0 }, 8 }, // too wide to fit
        { { 3, 4, -1 }, 4, { -4, -3, 0 }, 0 }, // an octave taken earlier is given back
    };
    for (const Case& c : cases) {
        // FitToStave changes the record in place, so it works on a copy and the case keeps its
        // input for the failure text.
        RangeRecord r = c.range;
        EXPECT_EQ(r.FitToStave(c.half), c.excess) << c.range.low << ".." << c.range.high;
        EXPECT_EQ(r, c.after) << c.range.low << ".." << c.range.high;
    }
}

TEST(InstrumentTests, PartRangeKeepsPositionsAndChoosesClefs)
{
    PartRangeValues values;
    values.firstPosition = -3;
    values.secondPosition = 9;
    values.firstClef = ClefFromCode(kClefTreble);
    values.secondClef = ClefFromCode(kClefBass);
    values.transposition = InstrumentTransposition { 0, 1 };
    values.value = 2;
    PartRange range;
    range.Set(values);

    EXPECT_EQ(range.FirstPosition(), -3);
    EXPECT_EQ(range.SecondPosition(), 9);
    EXPECT_EQ(range.AsRangeRecord(), (RangeRecord { -3, 9, 2 }));
    values.flags = 1;
    range.Set(values);
    EXPECT_EQ(range.AsRangeRecord().octaves, 0) << "a flag word drops the octave value";

    struct Case {
        InstrumentTransposition t;
        int first;
        int second;
        int treatment;
        int afterChange;
    };
    // With no key change the first treatment is 1, even without a clef; with one it is 2 for a
    // treble clef and 3 for none. After the change, the rows whose first clef is none give 3, and
    // so does an unset second clef. The flag word set above stays on throughout.
    const Case cases[] = {
        { { 0, 0 }, kClefTreble, kClefBass, 1, 1 },
        { { -2, 0 }, kClefTreble, kClefBass, 2, 2 },
        { { -2, 0 }, kClefNone, kClefBass, 3, 3 },
        { { 0, 1 }, kClefNone, kClefTreble, 1, 3 },
        { { -2, 0 }, kClefTreble, kClefUnset, 2, 3 },
    };
    for (const Case& c : cases) {
        values.transposition = c.t;
        values.firstClef = ClefFromCode(c.first);
        values.secondClef = ClefFromCode(c.second);
        range.Set(values);
        EXPECT_EQ(range.ClefTreatment(), c.treatment) << c.t.fifths << "/" << c.first;
        EXPECT_EQ(range.ClefTreatmentAfterChange(), c.afterChange) << c.t.fifths << "/" << c.second;
    }
}

TEST(InstrumentTests, SuggestedClefAndOutOfRangeClefs)
{
    PartRangeValues values;
    values.firstClef = ClefFromCode(kClefTreble);
    values.firstPosition = -20;
    values.secondPosition = -14;
    PartRange range;
    range.Set(values);
    EXPECT_EQ(SuggestedClef(range).code, kClefBass) << "far below the treble stave";
    values.firstPosition = -2;
    values.secondPosition = 4;
    range.Set(values);
    EXPECT_EQ(SuggestedClef(range).code, kClefTreble);
    // A part without a clef keeps none; its range does not bring one in.
    values.firstClef = ClefFromCode(kClefNone);
    range.Set(values);
    EXPECT_EQ(SuggestedClef(range).code, kClefNone);

    struct Case {
        InstrumentTransposition t;
        int second;
        bool outOfRange;
    };
    // The octave's direction is weighed against the second clef: up conflicts with treble and down
    // with bass, while the opposite pairs pass. The first clef is still none from the check above.
    const Case cases[] = {
        { { 0, 1 }, kClefTreble, true }, // sounds an octave above written
        { { 0, -1 }, kClefTreble, false },
        { { 0, -1 }, kClefBass, true },
        { { 0, 1 }, kClefBass, false },
        { { -2, 1 }, kClefTreble, false }, // a key part: never
        { { 0, 0 }, kClefTreble, false },
    };
    for (const Case& c : cases) {
        values.transposition = c.t;
        values.secondClef = ClefFromCode(c.second);
        range.Set(values);
        EXPECT_EQ(ClefOutOfRange(range), c.outOfRange) << c.t.fifths << "," << c.t.octaves << " " << c.second;
    }
}

TEST(InstrumentTests, OpenWithShellStartsTheOpenerWithoutAShell)
{
    TestFolder folder;
    const std::string log = folder.File("opener.log");
    // The script logs how many arguments it got and the first of them, which shows whether an
    // address arrived whole.
    const std::string opener
        = folder.Write("opener", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    SetOpenCommand(opener);
    const std::string file = folder.Write("help.html", "<p>x</p>");

    // The results follow the ShellExecute convention: values above 32 mean success, and 2 means
    // the file was not found.
    EXPECT_EQ(OpenWithShell(""), 0);
    EXPECT_EQ(OpenWithShell(folder.File("missing.html")), 2);
    EXPECT_GT(OpenWithShell(file), 32);
    EXPECT_GT(OpenWithShell("https://example.org/a?b;$(x)"), 32);
    // The openers run as separate processes, so the log is complete only after this wait. The
    // count is 2 because the empty and missing names started nothing.
    EXPECT_EQ(WaitForOpeners(), 2);
    SetOpenCommand("");

    const std::string text = TestFolder::Read(log);
    // The leading 1 proves that the semicolon and the $( ) reached the opener as plain text within
    // one argument. The text is searched rather than compared whole, since the two openers may
    // write in either order.
    EXPECT_NE(text.find("1|https://example.org/a?b;$(x)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("help.html"), std::string::npos) << text;
}
