// The plug-in as the host sees it: sxmidiin.so loaded with dlopen and driven
// only through its exported functions.
#include "midi_test_files.h"
#include "midiimport/sxmidiin.h"
#include "midiimport/sxmidiin_stages.h"
#include "platform/core/queue_message_dispatcher.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace midiimport {
namespace {

using namespace testing;

// Holds one loaded plug-in for the whole suite and looks its exports up by name. A typical test
// writes and opens a file with OpenFile, runs sxImportInitialise, and compares the text from
// Lists, which selects each list in turn and has Items and Text spell it out; Close then ends the
// document.
class PluginTests : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves undefined functions here, so a missing one fails the load and not some
        // later test. RTLD_LOCAL keeps the plug-in's symbols out of the global scope, which leaves
        // dlsym on this handle as the way in.
        handle_ = dlopen(SX_BINARY_DIR "/lib/scorix32/plugins/sxmidiin.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    static void TearDownTestSuite()
    {
        if (handle_) {
            dlclose(handle_);
            handle_ = nullptr;
        }
    }

    // F is the function pointer type that goes with the name. The cast hides a mismatch from the
    // compiler, so the two must be kept in step by hand.
    template<class F> static F Fn(const char* name)
    {
        void* p = dlsym(handle_, name);
        // EXPECT and not ASSERT, because the ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }

    // One item as text through SxiGetDescription, with "+" before a cluster
    // note, "~" after a tied one and "/3" and the group code after a triplet;
    // a text item as its type and text; types without a description with
    // their parameters.
    static std::string Text(const IMPORTITEM& item)
    {
        // Types from 4096 up carry their content in the text pointer, which may be null and is
        // then shown as "(null)".
        if (item.type >= 4096) {
            return std::to_string(item.type) + " \"" + (item.text ? item.text : "(null)") + "\"";
        }
        char buf[80];
        Fn<SxiGetDescriptionFn>("SxiGetDescription")(&item, buf, sizeof buf);
        std::string d = buf;
        // Drops leading blanks. If the description is all blanks, the search gives npos and the
        // whole string is erased.
        d.erase(0, d.find_first_not_of(' '));
        // This description stands for a type without one of its own, so the raw numbers are shown:
        // a voicing with program 19 reads "item 9 0 19".
        if (d == "Totally unknown item") {
            d = std::string("item ") + std::to_string(item.type) + std::string(" ") + std::to_string(item.p1)
                + " " + std::to_string(item.p2);
        }
        if (item.type == SXI_MIDINOTE || item.type == SXI_REST) {
            // Replaces the whole description, so it has to come before the marks added below.
            if (item.p2 == (SXI_WHOLE_BAR | 1)) {
                d = "Bar rest";
            }
            if (item.action == SXI_ACTION_CLUSTER) {
                d = "+" + d;
            }
            if (item.p3 & SXI_TIED) {
                d += "~";
            }
            // The low four bits of p3 are the group code, printed straight after "/3": code 3
            // gives "Quaver 3c/33".
            if (item.p3 & SXI_TRIPLET) {
                d += std::string("/3") + std::to_string(item.p3 & 0x0F);
            }
        }
        return d;
    }

    // Walks whichever list was selected last, so a successful call that selects a list must come
    // first. Getting the first item rewinds, which lets the same list be read again.
    static std::string Items(SXIMPORTDOC doc)
    {
        std::string out;
        IMPORTITEM item {};
        auto first = Fn<SxImportItemFn>("sxImportGetFirstItem");
        auto next = Fn<SxImportItemFn>("sxImportGetNextItem");
        for (bool ok = first(doc, &item); ok; ok = next(doc, &item)) {
            out += (out.empty() ? "" : ", ") + Text(item);
        }
        return out;
    }

    // Every list the host reads, in the host's order.
    static std::vector<std::string> Lists(SXIMPORTDOC doc)
    {
        // A list that can't be selected is left out and the later ones move up. With all present,
        // index 0 is the start list, 1 the guide and the strands follow from 2.
        std::vector<std::string> out;
        if (Fn<SxImportListFn>("sxImportGetStartItems")(doc)) {
            out.push_back("start: " + Items(doc));
        }
        if (Fn<SxImportListFn>("sxImportGetGuideStrand")(doc)) {
            out.push_back("guide: " + Items(doc));
        }
        auto voicing = Fn<SxImportItemFn>("sxImportGetStartVoicing");
        for (bool ok = Fn<SxImportListFn>("sxImportGetFirstStrand")(doc); ok;
             ok = Fn<SxImportListFn>("sxImportGetNextStrand")(doc)) {
            // Zeroed for each strand, so nothing is carried over from the voicing of the strand
            // before.
            IMPORTITEM v {};
            voicing(doc, &v);
            const std::string list = Items(doc);
            out.push_back("strand [" + Text(v) + "]: " + list);
        }
        return out;
    }

    // One track is written as format 0, which allows just one, and several as format 1. The
    // default division makes a crotchet 96 ticks and a 4/4 bar 384.
    static SXIMPORTDOC OpenFile(const std::vector<TrackBytes>& tracks, const char* name, int division = 96)
    {
        const std::string path = WriteTemp(Smf(tracks.size() > 1 ? 1 : 0, division, tracks), name);
        return Fn<SxImportOpenFromNameFn>("sxImportOpenFromName")(path.c_str());
    }

    // Passes the address of the handle, because the plug-in sets the caller's variable to null as
    // it closes the document.
    static void Close(SXIMPORTDOC& doc) { Fn<SxImportCloseFn>("sxImportClose")(&doc); }

    static void* handle_;
};

// Static because the suite's set-up and tear-down are static and run outside any single test
// object.
void* PluginTests::handle_ = nullptr;

TEST_F(PluginTests, OneNoteFile)
{
    // given
    ASSERT_GT(Fn<SxImportVersionFn>("sxImportVersion")(), 0);
    ASSERT_GT(Fn<SxMidiImportVersionFn>("sxMidiImportVersion")(), 0);
    EXPECT_STREQ(Fn<SxImportFormatNameFn>("sxImportFormatName")(), "MIDI");
    TrackBytes t;
    // The note lasts 96 ticks and the track ends 288 later, at 384, exactly one 4/4 bar. A tempo
    // of 500000 microseconds a crotchet gives 60000000 / 500000 = 120.
    t.TimeSig(0, 4, 2).Tempo(0, 500000).Program(0, 0, 19).Note(0, 0, 60, 96).End(288);
    SXIMPORTDOC doc = OpenFile({ t }, "one-note.mid");
    ASSERT_NE(doc, nullptr);
    // do
    EXPECT_EQ(Fn<SxImportErrorFn>("sxImportError")(doc), 0u);
    ASSERT_EQ(Fn<SxImportInitialiseFn>("sxImportInitialise")(doc), 1);
    EXPECT_EQ(Fn<SxImportStrandCountFn>("sxImportStrandCount")(doc), 1);
    const std::vector<std::string> lists = Lists(doc);
    // check
    ASSERT_EQ(lists.size(), 3u);
    // Key signature and time signature come before the tempo here, though the file has no key
    // event: the plug-in supplies 0.
    EXPECT_EQ(lists[0], "start: Key signature: 0, Time signature: 4/4, Crotchet = 120, item 10 0 0");
    EXPECT_EQ(lists[1], "guide: Time signature: 4/4, Crotchet = 120, Barline, Semibreve rest, Barline");
    EXPECT_EQ(lists[2],
        "strand [item 9 0 19]: item 8 1 0, Time signature: 4/4, Crotchet = 120, item 9 0 19, "
        "Barline, Minim 3c, Minim rest, Barline");
    // do: walk the strands again
    EXPECT_EQ(Lists(doc), lists);
    // do: close, twice
    Close(doc);
    EXPECT_EQ(doc, nullptr);
    Close(doc);
    EXPECT_EQ(doc, nullptr);
    // Here the pointer to the handle is itself null, whereas the second Close above passed the
    // address of a null handle.
    Fn<SxImportCloseFn>("sxImportClose")(nullptr);
}

// Checks the item cursor before a list is chosen, past its end and after a rewind.
// sxImportInitialise isn't called, so this also shows that the start items can be read from a
// document that is only opened.
TEST_F(PluginTests, CursorsAtTheEnds)
{
    TrackBytes t;
    t.Note(0, 0, 60, 96).End();
    SXIMPORTDOC doc = OpenFile({ t }, "cursor.mid");
    ASSERT_NE(doc, nullptr);
    IMPORTITEM item {};
    auto first = Fn<SxImportItemFn>("sxImportGetFirstItem");
    auto next = Fn<SxImportItemFn>("sxImportGetNextItem");
    EXPECT_FALSE(first(doc, &item)); // no list yet
    EXPECT_FALSE(Fn<SxImportItemFn>("sxImportGetStartVoicing")(doc, &item)); // no strand yet
    ASSERT_TRUE(Fn<SxImportListFn>("sxImportGetStartItems")(doc));
    // A null item pointer is refused even though a list is now selected.
    EXPECT_FALSE(first(doc, nullptr));
    ASSERT_TRUE(first(doc, &item));
    int n = 1;
    while (next(doc, &item)) {
        ++n;
    }
    // Key signature, time signature, tempo and item 10, the same four as in OneNoteFile, although
    // this file holds none of the first three.
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(next(doc, &item));
    // Running off the end leaves the list selected: the first item can be fetched again without
    // choosing the list anew.
    ASSERT_TRUE(first(doc, &item));
    EXPECT_EQ(item.type, SXI_KEYSIG);
    Close(doc);
}

TEST_F(PluginTests, NullAndClosedHandlesGiveNeutralValues)
{
    TrackBytes t;
    t.Note(0, 0, 60, 96).End();
    SXIMPORTDOC closed = OpenFile({ t }, "closed.mid");
    // Close sets only the variable it is given to null, so this copy keeps the old value. The
    // exports have to answer it just as they answer null.
    SXIMPORTDOC stale = closed;
    Close(closed);
    for (SXIMPORTDOC h : { static_cast<SXIMPORTDOC>(nullptr), stale }) {
        IMPORTITEM item {};
        EXPECT_EQ(Fn<SxImportInitialiseFn>("sxImportInitialise")(h), 0);
        EXPECT_EQ(Fn<SxImportErrorFn>("sxImportError")(h), 0u);
        EXPECT_EQ(Fn<SxImportStrandCountFn>("sxImportStrandCount")(h), 0);
        // These exports share one signature, so a single function type serves for the whole loop.
        for (const char* name : { "sxImportGetFirstStrand", "sxImportGetNextStrand", "sxImportGetStartItems",
                 "sxImportGetGuideStrand", "SxMidiBarlinesInsert", "SxMidiTextLineSetFirst",
                 "SxMidiTextLineSetNext", "SxMidiFiducialEventsArePresent", "SxMidiStatisticsShow" }) {
            EXPECT_FALSE(Fn<SxImportListFn>(name)(h)) << name;
        }
        for (const char* name :
            { "sxImportGetFirstItem", "sxImportGetNextItem", "sxImportGetStartVoicing" }) {
            EXPECT_FALSE(Fn<SxImportItemFn>(name)(h, &item)) << name;
        }
        // The message is packed with the status in the low byte: 0x403C90 is note-on 0x90, key
        // 0x3C (60), velocity 0x40 (64).
        EXPECT_FALSE(Fn<SxMidiImportAppendFn>("sxMidiImportAppend")(h, 0, 0x403C90, 0));
        EXPECT_FALSE(Fn<SxMidiImportMetaSetFn>("sxMidiImportTempoSet")(h, 0, 500000, 0));
        // Neutral doesn't mean zero everywhere: the line count gives 65535 and the line type -1.
        EXPECT_EQ(Fn<SxMidiTextLineCountFn>("SxMidiTextLineCount")(h), 65535);
        EXPECT_EQ(Fn<SxMidiTextLineTypeFn>("SxMidiTextLineType")(h), -1);
        EXPECT_EQ(Fn<SxMidiTextLineTextChunkFn>("SxMidiTextLineTextChunk")(h, 2), nullptr);
        std::int32_t record[29];
        EXPECT_FALSE(Fn<SxMidiStatisticsComputeFn>("SxMidiStatisticsCompute")(h, record));
        EXPECT_EQ(Fn<SxMidiCountStageFn>("SxMidiAnnotate")(h), 0);
        // This call and the next return nothing to compare; the test shows only that they come
        // back.
        Fn<SxMidiStageFn>("SxMidiReread")(h);
        Fn<SxMidiImportListShowFn>("SxMidiImportListShow")(h, nullptr);
    }
    EXPECT_EQ(Fn<SxImportOpenFromNameFn>("sxImportOpenFromName")(nullptr), nullptr);
    EXPECT_EQ(Fn<SxImportOpenFromNameFn>("sxImportOpenFromName")("/nonexistent.mid"), nullptr);
}

// Each block adds one case: the tracks to write and the lists to expect, with keys in hexadecimal
// (60 is 3c). A voicing of "item 9 0 255" goes with tracks that have no program change.
TEST_F(PluginTests, ItemListsOfSmallFiles)
{
    struct Case {
        const char* what;
        std::vector<TrackBytes> tracks;
        std::vector<std::string> lists;
    };
    std::vector<Case> cases;
    {
        // A melody note, a two-note chord, a long note.
        TrackBytes conductor, t;
        // The conductor track has no notes, and the one strand expected shows that it doesn't
        // become a strand of its own.
        conductor.TimeSig(0, 4, 2).End();
        // The note, the chord and the long note take 96 + 96 + 192 = 384 ticks, one full bar. The
        // second note of the chord is a cluster item, hence its "+".
        t.Note(0, 0, 60, 96).On(0, 0, 64).On(0, 0, 67).Off(96, 0, 64).Off(0, 0, 67).Note(0, 0, 72, 192).End();
        cases.push_back({ "chords", { conductor, t },
            { "start: Key signature: 0, Time signature: 4/4, Crotchet = 120, item 10 0 0",
                "guide: Time signature: 4/4, Barline, Semibreve rest, Barline",
                "strand [item 9 0 255]: item 8 1 0, Time signature: 4/4, Barline, Crotchet 3c, "
                "Crotchet 40, +Crotchet 43, Minim 48, Barline" } });
    }
    {
        // A chord held across two bar lines.
        TrackBytes t;
        // The chord starts at 192 and ends at 192 + 864 = 1056, inside the third bar (768 to
        // 1152). It is cut at both bar lines, and the "~" stands on the continued parts, not on
        // the first. The last part is expected as a semibreve though it is held 288 ticks of that
        // bar.
        t.TimeSig(0, 4, 2)
            .On(192, 0, 60)
            .On(0, 0, 64)
            .On(0, 0, 67)
            .Off(864, 0, 60)
            .Off(0, 0, 64)
            .Off(0, 0, 67)
            .End(96);
        cases.push_back({ "ties across bar lines", { t },
            { "start: Key signature: 0, Time signature: 4/4, Crotchet = 120, item 10 0 0",
                "guide: Time signature: 4/4, Barline, Semibreve rest, Barline, Semibreve rest, Barline, "
                "Semibreve rest, Barline",
                "strand [item 9 0 255]: item 8 1 0, Time signature: 4/4, Barline, Minim rest, Minim 3c, "
                "+Minim 40, +Minim 43, Barline, Semibreve 3c~, +Semibreve 40~, +Semibreve 43~, Barline, "
                "Semibreve 3c~, +Semibreve 40~, +Semibreve 43~, Barline" } });
    }
    {
        // Swung quavers: each second quaver a third of a beat late.
        TrackBytes t;
        t.TimeSig(0, 4, 2);
        for (int i = 0; i < 4; ++i) {
            // Each beat is 60 + 4 + 28 + 4 = 96 ticks, with the second note at 64 and not 48. The
            // closing 4 is the delta of the next note-on, or of the track's end after the last
            // beat. Plain quavers are expected, with the swing showing as 16 in item 10.
            t.On(i == 0 ? 0 : 4, 0, 60 + i).Off(60, 0, 60 + i).On(4, 0, 67).Off(28, 0, 67);
        }
        t.End(4);
        cases.push_back({ "swung quavers", { t },
            { "start: Key signature: 0, Time signature: 4/4, Crotchet = 120, item 10 16 0",
                "guide: Time signature: 4/4, Barline, Semibreve rest, Barline",
                "strand [item 9 0 255]: item 8 1 0, Time signature: 4/4, Barline, Quaver 3c, Quaver 43, "
                "Quaver 3d, Quaver 43, Quaver 3e, Quaver 43, Quaver 3f, Quaver 43, Barline" } });
    }
    {
        // Triplet quavers on every beat.
        TrackBytes t;
        t.TimeSig(0, 4, 2);
        for (int i = 0; i < 4; ++i) {
            // Three notes of 32 ticks fill a beat of 96, and four beats fill the bar. The key 60 +
            // i changes with the beat, so the expected text shows if a group is out of place.
            t.Note(0, 0, 60 + i, 32).Note(0, 0, 64, 32).Note(0, 0, 67, 32);
        }
        t.End();
        cases.push_back({ "triplets", { t },
            { "start: Key signature: 0, Time signature: 4/4, Crotchet = 120, item 10 16 0",
                "guide: Time signature: 4/4, Barline, Semibreve rest, Barline",
                "strand [item 9 0 255]: item 8 1 0, Time signature: 4/4, Barline, Quaver 3c/33, "
                "Quaver 40/33, Quaver 43/33, Quaver 3d/33, Quaver 40/33, Quaver 43/33, Quaver 3e/33, "
                "Quaver 40/33, Quaver 43/33, Quaver 3f/33, Quaver 40/33, Quaver 43/33, Barline" } });
    }
    {
        // Triplet quavers whose first is a rest after the bar line: the rest
        // is written as a triplet quaver rest of the group. (The one late
        // off-beat quaver is also seen as swing.)
        TrackBytes t;
        // The first note fills bar one, 0 to 384. The 32 ticks before the next one are the rest,
        // and 32 + 32 + 32 completes the first beat of bar two; the three crotchets on the next
        // line complete the bar.
        t.TimeSig(0, 4, 2).Note(0, 0, 60, 384).Note(32, 0, 64, 32).Note(0, 0, 67, 32);
        t.Note(0, 0, 60, 96).Note(0, 0, 62, 96).Note(0, 0, 64, 96).End();
        cases.push_back({ "triplet after a rest", { t },
            { "start: Key signature: 0, Time signature: 4/4, Crotchet = 120, item 10 16 0",
                "guide: Time signature: 4/4, Barline, Semibreve rest, Barline, Semibreve rest, Barline",
                "strand [item 9 0 255]: item 8 1 0, Time signature: 4/4, Barline, Semibreve 3c, Barline, "
                "Quaver rest/33, Quaver 40/33, Quaver 43/33, Crotchet 3c, Crotchet 3e, Crotchet 40, "
                "Barline" } });
    }
    for (const int high : { 70, 72 }) {
        // The clef: the strand's keys average 59 (bass) or exactly 60 (treble).
        TrackBytes t;
        // The means are (48 + 70) / 2 = 59 and (48 + 72) / 2 = 60. Only the second key differs, so
        // the step of item 8 from 2 to 1 can come only from the pitch.
        t.TimeSig(0, 4, 2).Note(0, 0, 48, 192).Note(0, 0, high, 192).End();
        cases.push_back({ high == 70 ? "mean key 59" : "mean key 60", { t },
            { "start: Key signature: 0, Time signature: 4/4, Crotchet = 120, item 10 0 0",
                "guide: Time signature: 4/4, Barline, Semibreve rest, Barline",
                std::string("strand [item 9 0 255]: item 8 ") + (high == 70 ? "2" : "1")
                    + " 0, Time signature: 4/4, Barline, Minim 30, Minim " + (high == 70 ? "46" : "48")
                    + ", Barline" } });
    }
    {
        // Doubled unisons: a note struck twice at one tick, and a second
        // track doubling the first on another channel.
        TrackBytes a, b;
        // The two tracks must come out as one strand with each note once. The notes stop at tick
        // 192, half way through the bar, so the guide ends with a minim rest and no closing bar
        // line.
        a.TimeSig(0, 4, 2).On(0, 0, 60).On(0, 0, 60).Off(96, 0, 60).Off(0, 0, 60).Note(0, 0, 62, 96).End();
        b.On(0, 1, 60).Off(96, 1, 60).Note(0, 1, 62, 96).End();
        cases.push_back({ "doubled unisons", { a, b },
            { "start: Key signature: 0, Time signature: 4/4, Crotchet = 120, item 10 0 0",
                "guide: Time signature: 4/4, Barline, Minim rest",
                "strand [item 9 0 255]: item 8 1 0, Time signature: 4/4, Barline, Crotchet 3c, "
                "Crotchet 3e" } });
    }
    // The cases share one file name, so each document is closed before the next file is written.
    // The strand count is the number of expected lists less two, for the start items and the
    // guide.
    for (Case& c : cases) {
        // given
        SXIMPORTDOC doc = OpenFile(c.tracks, "case.mid");
        ASSERT_NE(doc, nullptr) << c.what;
        // do
        const int strands = Fn<SxImportInitialiseFn>("sxImportInitialise")(doc);
        // check
        EXPECT_EQ(strands, static_cast<int>(c.lists.size()) - 2) << c.what;
        const std::vector<std::string> lists = Lists(doc);
        EXPECT_EQ(lists, c.lists) << c.what;
        // Repeats the comparison list by list, so that a failure names the one that differs. Both
        // sizes bound the index, as a wrong count doesn't stop the test.
        for (std::size_t i = 0; i < lists.size() && i < c.lists.size(); ++i) {
            EXPECT_EQ(lists[i], c.lists[i]) << c.what;
        }
        Close(doc);
    }
}

// Builds a document through calls, with no file, and expects it to go through the same analysis
// and give the same kinds of list as an opened one.
TEST_F(PluginTests, PlayedInMusicIsBuiltAndAnalysed)
{
    // given: the calls the MIDI library makes for a recording
    SXIMPORTDOC doc = Fn<SxMidiImportNewFn>("sxMidiImportNew")(nullptr, 0x8001, 96, 1);
    ASSERT_NE(doc, nullptr);
    auto meta = [&](const char* name, std::uint32_t value) {
        return Fn<SxMidiImportMetaSetFn>(name)(doc, 0, value, 0);
    };
    // 600000 microseconds a crotchet gives 60000000 / 600000 = 100, the crotchet speed expected in
    // the lists.
    EXPECT_TRUE(meta("sxMidiImportTempoSet", 600000));
    // The low byte is the numerator and the next the power of two of the denominator: 3 and 2 make
    // 3/4.
    EXPECT_TRUE(meta("sxMidiImportTimeSet", 3 | (2 << 8)));
    // The low byte is a signed count of sharps, so 0xFF is -1, one flat.
    EXPECT_TRUE(meta("sxMidiImportKeySet", 0xFF | (1 << 8)));
    auto append = Fn<SxMidiImportAppendFn>("sxMidiImportAppend");
    // The last argument is the time since the previous event. The values 3, 90, 3 and 190 put the
    // notes at 3 to 93 and 96 to 286, just short of the bar line at 288.
    EXPECT_TRUE(append(doc, 0, 0x503C90, 3));
    EXPECT_TRUE(append(doc, 0, 0x003C80, 90));
    EXPECT_TRUE(append(doc, 0, 0x503E90, 3));
    EXPECT_TRUE(append(doc, 0, 0x003E80, 190));
    // The document takes events for track 0 alone, so the index after it and a negative one are
    // both refused.
    EXPECT_FALSE(append(doc, 1, 0x003E80, 0));
    EXPECT_FALSE(append(doc, -1, 0x003E80, 0));
    // do
    ASSERT_EQ(Fn<SxImportInitialiseFn>("sxImportInitialise")(doc), 1);
    // check
    const std::vector<std::string> lists = Lists(doc);
    ASSERT_EQ(lists.size(), 3u);
    // The start list has its own order of key, time and tempo, while the strand below keeps the
    // order of the calls: tempo, time, key.
    EXPECT_EQ(lists[0], "start: Key signature: -1, Time signature: 3/4, Crotchet = 100, item 10 0 0");
    // The last note of a recording has no onset after it: it lasts to where
    // its note-off is quantised, as the others last to their next onset
    // (held 190 ticks from the second beat, it ends on the bar line).
    EXPECT_EQ(lists[2],
        "strand [item 9 0 255]: item 8 1 0, Crotchet = 100, Time signature: 3/4, Key signature: -1, "
        "Barline, Crotchet 3c, Minim 3e");
    Close(doc);
    EXPECT_EQ(Fn<SxMidiImportNewFn>("sxMidiImportNew")(nullptr, 0x8001, 0, 1), nullptr); // no division
}

// A progress target that, while the module analyses, tries to start a
// second import.
class Intruder : public MessageTarget {
public:
    // Called from inside the first document's sxImportInitialise, so both attempts are made while
    // that analysis is still running. The kind of message doesn't matter.
    LRESULT HandleMessage(UINT, WPARAM, LPARAM) override
    {
        if (!tried) {
            // Set before the calls, so that a message arriving during them can't start the
            // attempts again.
            tried = true;
            newDoc = newFn(nullptr, 0x8001, 96, 1);
            secondResult = initialise(other);
        }
        return 0;
    }
    SxMidiImportNewFn newFn = nullptr;
    SxImportInitialiseFn initialise = nullptr;
    SXIMPORTDOC other = nullptr;
    // newDoc starts as null, which is also the result expected of a refusal, so this flag is what
    // proves that the attempt was made.
    bool tried = false;
    SXIMPORTDOC newDoc = nullptr;
    int secondResult = 0;
};

TEST_F(PluginTests, ASecondImportWhileAnalysingIsRefused)
{
    // given
    QueueMessageDispatcher dispatcher;
    Intruder intruder;
    intruder.newFn = Fn<SxMidiImportNewFn>("sxMidiImportNew");
    intruder.initialise = Fn<SxImportInitialiseFn>("sxImportInitialise");
    TrackBytes t;
    t.Note(0, 0, 60, 96).End();
    // Opened before the analysis begins, because the intruder needs a complete document whose only
    // obstacle is the one already being analysed.
    intruder.other = OpenFile({ t }, "other.mid");
    SXIMPORTDOC doc = intruder.newFn(&intruder, 0x8001, 96, 1);
    ASSERT_NE(doc, nullptr);
    Fn<SxMidiImportAppendFn>("sxMidiImportAppend")(doc, 0, 0x503C90, 0);
    Fn<SxMidiImportAppendFn>("sxMidiImportAppend")(doc, 0, 0x003C80, 96);
    // do
    EXPECT_EQ(intruder.initialise(doc), 1);
    // check
    EXPECT_TRUE(intruder.tried);
    EXPECT_EQ(intruder.newDoc, nullptr);
    // The two refusals differ: a new document is simply not given, while an existing one gets -1
    // and keeps the busy error for sxImportError.
    EXPECT_EQ(intruder.secondResult, -1);
    EXPECT_EQ(Fn<SxImportErrorFn>("sxImportError")(intruder.other), SXI_ERROR_BUSY);
    // Once the analysis is over, a new import is taken.
    SXIMPORTDOC later = intruder.newFn(nullptr, 0x8001, 96, 1);
    EXPECT_NE(later, nullptr);
    Close(later);
    Close(intruder.other);
    Close(doc);
}

// The dialog is modal, so sxImportOpen doesn't return until it is closed. Each timer is therefore
// armed before the call and fires in the dialog's own event loop, where it plays the user.
TEST_F(PluginTests, OpenShowsTheFileDialog)
{
    // given
    TrackBytes t;
    t.Note(0, 0, 60, 96).End();
    const std::string path = WriteTemp(Smf(0, 96, { t }), "chosen.mid");
    auto open = Fn<SxImportOpenFn>("sxImportOpen");
    // Filled by the callback and checked after the call, when the dialog has already been closed.
    QString title;
    QStringList filters;
    QString configure;
    // do: the user picks the file
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only the callback, not the test.
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            // The button is found by its id and not its label, so that the label itself can be
            // checked.
            if (b->property("controlId").toInt() == 3022) {
                configure = b->text();
            }
        }
        dialog->selectFile(QString::fromStdString(path));
        // Invoked by name because accept is a protected member of QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    SXIMPORTDOC doc = open(nullptr, 0x8001);
    // check
    EXPECT_EQ(title, "Import MIDI file");
    EXPECT_EQ(filters, QStringList({ "MIDI files (*.mid; *.rmi; *.kar)", "All files (*.*)" }));
    EXPECT_EQ(configure, "&Configure");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Fn<SxImportInitialiseFn>("sxImportInitialise")(doc), 1);
    Close(doc);
    // do: the user cancels
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // Closing the dialog counts as cancelling, and the caller gets null in place of a document.
    EXPECT_EQ(open(nullptr, 0x8001), nullptr);
}

} // namespace
} // namespace midiimport
