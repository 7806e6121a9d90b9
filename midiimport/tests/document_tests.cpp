// The document: the analysis pipeline, its stages, strands and chords, the
// start items, statistics and the text listing.
#include "document_test_util.h"
#include "midi_test_files.h"
#include "midiimport/progress_notifier.h"
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace midiimport {
namespace {

using namespace testing;

std::unique_ptr<CMidiDocument> Open(
    const std::vector<TrackBytes>& tracks, const char* name, int division = 96)
{
    auto doc
        = std::make_unique<CMidiDocument>(WriteTemp(Smf(tracks.size() > 1 ? 1 : 0, division, tracks), name));
    EXPECT_EQ(doc->Error(), 0u) << doc->ReadFailure();
    return doc;
}

// Neither swing nor triplets: the notes stay on the plain grid.
void StraightRhythms(CMidiDocument& doc)
{
    ImportSettings s = doc.Settings();
    s.swing = 0;
    s.triplets = 0;
    doc.SetSettings(s);
}

TEST(MidiDocumentTests, UnreadableFilesSetTheErrorBit)
{
    CMidiDocument missing("/nonexistent/song.mid");
    EXPECT_EQ(missing.Error(), SXI_ERROR_UNREADABLE);
    EXPECT_TRUE(missing.FileName().empty());
    CMidiDocument garbage(WriteTemp({ 'R', 'I', 'F', 'X', 1, 2 }, "garbage.mid"));
    EXPECT_EQ(garbage.Error(), SXI_ERROR_UNREADABLE);
}

TEST(MidiDocumentTests, StrandsFollowTheVoices)
{
    // given: two overlapping melodies on one channel
    TrackBytes t;
    t.TimeSig(0, 4, 2).On(0, 0, 72).On(0, 0, 60).Off(96, 0, 72).On(0, 0, 74).Off(96, 0, 60).On(0, 0, 62);
    t.Off(96, 0, 74).Off(96, 0, 62).End(192);
    auto doc = Open({ t }, "two-melodies.mid");
    // do
    ASSERT_EQ(doc->Initialise(), 2);
    // check: the first strand follows the voice that goes on soonest
    const std::vector<std::string> lists = AllLists(*doc);
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[2],
        "strand 0 (track 0, channel 0): Treble clef, Time signature: 4/4, Barline, Crotchet 48, "
        "Minim 4a, Crotchet rest, Barline, Minim rest");
    EXPECT_EQ(lists[3],
        "strand 1 (track 0, channel 0): Treble clef, Time signature: 4/4, Barline, Minim 3c, "
        "Minim 3e, Barline, Minim rest");
}

TEST(MidiDocumentTests, ChordTolerances)
{
    struct Case {
        const char* what;
        std::uint32_t second; // start of the second and third notes after the first
        int strands;
    } cases[] = {
        { "within 25 %: one chord", 10, 1 },
        { "30 % late: a strand of its own", 58, 2 },
    };
    for (const Case& c : cases) {
        // given: three notes of 192 ticks; the last two start late
        TrackBytes t;
        t.TimeSig(0, 4, 2).On(0, 0, 60).On(c.second, 0, 64).On(0, 0, 67).Off(192 - c.second, 0, 60);
        t.Off(c.second, 0, 64).Off(0, 0, 67).End(384 - 192 - c.second);
        auto doc = Open({ t }, "chord.mid");
        ImportSettings s = doc->Settings();
        s.swing = 0;
        doc->SetSettings(s);
        // do / check
        EXPECT_EQ(doc->Initialise(), c.strands) << c.what;
    }
}

TEST(MidiDocumentTests, ChordLeadAndMembers)
{
    // given: three notes starting within 25 % of the longest, ending together
    TrackBytes t;
    t.TimeSig(0, 4, 2)
        .On(0, 0, 64)
        .On(5, 0, 60)
        .On(5, 0, 67)
        .Off(182, 0, 64)
        .Off(0, 0, 60)
        .Off(0, 0, 67)
        .End(192);
    auto doc = Open({ t }, "chord-flags.mid");
    StraightRhythms(*doc);
    // do
    ASSERT_EQ(doc->Initialise(), 1);
    // check: aligned to the first note; only the later ones are members
    const CMidiTrack& track = doc->Song().Tracks()[0];
    // (the first quantisation moved the notes, and their note-offs, first)
    EXPECT_EQ(Dump(track, true), "0:| 0:+64 0:+60 0:+67 180:-67 187:-60 192:-64 384:|");
    EXPECT_FALSE(track.At(2).HasFlags(FLAG_CHORD_MEMBER));
    EXPECT_TRUE(track.At(3).HasFlags(FLAG_CHORD_MEMBER));
    EXPECT_TRUE(track.At(4).HasFlags(FLAG_CHORD_MEMBER));
    doc->GetFirstStrand();
    EXPECT_EQ(ListText(*doc),
        "Treble clef, Time signature: 4/4, Barline, Minim 40, +Minim 3c, +Minim 43, Minim rest, "
        "Barline");
}

// A chord held over a bar line goes on tied, every note of it; a note struck
// at the bar line while the chord's top note sounds is a voice of its own.
TEST(MidiDocumentTests, AChordHeldOverABarLineGoesOnTied)
{
    TrackBytes t;
    t.TimeSig(0, 4, 2).Note(0, 0, 48, 288).On(0, 0, 60).On(0, 0, 67).On(96, 0, 64);
    t.Off(96, 0, 67).Off(0, 0, 60).Off(0, 0, 64).Note(0, 0, 62, 96).End(192);
    auto doc = Open({ t }, "bar-chord.mid");
    StraightRhythms(*doc);
    ASSERT_GE(doc->Initialise(), 1);
    std::string all;
    for (const std::string& line : AllLists(*doc))
        all += line + "\n";
    EXPECT_NE(all.find("Crotchet 3c, +Crotchet 43, Barline, Crotchet 3c~, +Crotchet 43~, Crotchet 3e,"), std::string::npos)
        << all;
    EXPECT_NE(all.find("Barline, Crotchet 40, Dotted Minim rest, Barline"), std::string::npos) << all;
}

TEST(MidiDocumentTests, TheLastChordOfATrackStaysOneChord)
{
    // given: a chord whose notes end a little apart, the track ending before
    // the next bar line
    TrackBytes t;
    t.TimeSig(0, 4, 2).Note(0, 0, 60, 96).On(0, 0, 64).On(0, 0, 67).On(0, 0, 71).Off(92, 0, 71).Off(2, 0, 64);
    t.Off(0, 0, 67).End(2);
    auto doc = Open({ t }, "last-chord.mid");
    // do / check: one strand holding the chord, which lasts to the beat its
    // notes end near (no onset follows it: its end is quantised)
    ASSERT_EQ(doc->Initialise(), 1);
    doc->GetFirstStrand();
    const std::string list = ListText(*doc);
    EXPECT_NE(list.find("Crotchet 3c, Crotchet 40, +Crotchet 43, +Crotchet 47"), std::string::npos) << list;
}

TEST(MidiDocumentTests, ChannelsGiveStrandsInOrder)
{
    TrackBytes conductor, a, b;
    conductor.TimeSig(0, 4, 2).End();
    a.Note(0, 9, 36, 96).Note(0, 0, 60, 96).End();
    b.Note(0, 2, 48, 192).End();
    auto doc = Open({ conductor, a, b }, "channels.mid");
    ASSERT_EQ(doc->Initialise(), 3);
    const auto& st = doc->Strands();
    EXPECT_EQ(std::vector<int>(
                  { st[0].track, st[0].channel, st[1].track, st[1].channel, st[2].track, st[2].channel }),
        std::vector<int>({ 1, 0, 1, 9, 2, 2 }));
}

TEST(MidiDocumentTests, StartItems)
{
    // given: a named conductor track with a copyright, a key only after the
    // first note, a tempo of 500 000 microseconds
    TrackBytes conductor;
    conductor.Text(0, 3, "Fugue")
        .Text(0, 2, "(c) Nobody")
        .TimeSig(0, 3, 2)
        .Tempo(0, 500000)
        .KeySig(200, 3, 0)
        .End();
    TrackBytes notes;
    notes.Text(0, 3, "Voice").Note(0, 0, 60, 96).End();
    auto doc = Open({ conductor, notes }, "start.mid");
    // do
    ASSERT_TRUE(doc->GetStartItems());
    // check
    EXPECT_EQ(ListText(*doc),
        "Key signature: 0, Time signature: 3/4, Crotchet = 120, Swing 0, 4103 \"Fugue\", "
        "4097 \"(c) Nobody\"");
    IMPORTITEM tempo {};
    doc->GetFirstItem(&tempo);
    doc->GetNextItem(&tempo);
    doc->GetNextItem(&tempo);
    EXPECT_EQ(tempo.p2, 120);
    EXPECT_EQ(tempo.p3, 0);
    // The voice's name travels with its strand.
    ASSERT_EQ(doc->Initialise(), 1);
    doc->GetFirstStrand();
    EXPECT_NE(ListText(*doc).find("4098 \"Voice\""), std::string::npos) << ListText(*doc);
}

TEST(MidiDocumentTests, AFileWithoutNotes)
{
    TrackBytes t;
    t.TimeSig(0, 4, 2).End(384);
    auto doc = Open({ t }, "empty.mid");
    EXPECT_EQ(doc->Initialise(), 0);
    EXPECT_EQ(doc->Status() & STATUS_STRAND_ANALYSES, 0u);
    EXPECT_FALSE(doc->GetFirstStrand());
    IMPORTITEM item {};
    EXPECT_FALSE(doc->GetStartVoicing(&item));
}

TEST(MidiDocumentTests, SecondAnalysisGivesTheSameLists)
{
    // given: a lead-in of 30 ticks, a note across the bar line
    TrackBytes t;
    t.TimeSig(0, 4, 2).Program(0, 0, 40).Note(30, 0, 60, 480).Note(0, 0, 62, 96).End(192);
    auto doc = Open({ t }, "twice.mid");
    ASSERT_EQ(doc->Initialise(), 1);
    const std::vector<std::string> first = AllLists(*doc);
    const std::uint32_t status = doc->Status();
    // do
    ASSERT_EQ(doc->Initialise(), 1);
    // check: the delay pass did not run again, nothing was barred twice
    EXPECT_EQ(AllLists(*doc), first);
    EXPECT_EQ(doc->Status(), status);
    IMPORTITEM voicing {};
    ASSERT_TRUE(doc->GetFirstStrand());
    ASSERT_TRUE(doc->GetStartVoicing(&voicing));
    EXPECT_EQ(voicing.type, SXI_PROGCHANGE);
    EXPECT_EQ(voicing.p1, 0);
    EXPECT_EQ(voicing.p2, 40);
}

// A strand's voicing is the first program change of its channel in each
// track, the earliest of those over the tracks (the earlier track on equal
// times); a channel that none names gives 255.
TEST(MidiDocumentTests, TheStartVoicingIsTheEarliestProgramOfTheChannel)
{
    TrackBytes first;
    first.TimeSig(0, 4, 2).Program(96, 0, 10).Program(0, 1, 30).Note(0, 0, 60, 96).End(96);
    TrackBytes second;
    second.Program(0, 0, 20).Program(0, 0, 21).Program(96, 1, 31).Note(0, 1, 48, 96).Note(0, 2, 72, 96).End(96);
    auto doc = Open({ first, second }, "voicing.mid");
    ASSERT_EQ(doc->Initialise(), 3);
    std::vector<std::pair<int, int>> voicings; // (channel, program) per strand
    for (bool ok = doc->GetFirstStrand(); ok; ok = doc->GetNextStrand()) {
        IMPORTITEM v {};
        ASSERT_TRUE(doc->GetStartVoicing(&v));
        voicings.emplace_back(v.p1, v.p2);
    }
    EXPECT_EQ(voicings, (std::vector<std::pair<int, int>> { { 0, 20 }, { 1, 30 }, { 2, 255 } }));
}

TEST(MidiDocumentTests, MarkerToggleTwiceRestoresTheLists)
{
    TrackBytes t;
    t.TimeSig(0, 3, 2).Note(0, 0, 60, 400).Note(0, 0, 64, 200).End();
    auto doc = Open({ t }, "toggle.mid");
    ASSERT_EQ(doc->Initialise(), 1);
    doc->GetFirstStrand();
    const std::string before = ListText(*doc);
    // do
    doc->FiducialEventsToggle();
    EXPECT_FALSE(doc->FiducialEventsArePresent());
    doc->FiducialEventsToggle();
    // check
    EXPECT_TRUE(doc->FiducialEventsArePresent());
    EXPECT_EQ(doc->Status() & (STATUS_DURATIONS | STATUS_STRANDS), STATUS_DURATIONS | STATUS_STRANDS);
    doc->GetFirstStrand();
    EXPECT_EQ(ListText(*doc), before);
}

// Answers every progress message from the n-th on with "cancel".
class CancelAt : public MessageTarget {
public:
    explicit CancelAt(int n)
        : n_(n)
    {
    }
    LRESULT HandleMessage(UINT, WPARAM, LPARAM) override { return ++count_ >= n_ ? 1 : 0; }
    int Count() const { return count_; }

private:
    int n_;
    int count_ = 0;
};

TEST(MidiDocumentTests, CancelAtAnyProgressMessage)
{
    // given: a file that goes through every pass
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
    TrackBytes notes;
    for (int i = 0; i < 6; ++i) {
        notes.Note(i == 0 ? 3 : 1, 0, 60 + i, 31).On(1, 0, 72).Off(62, 0, 72);
    }
    notes.Note(0, 1, 50, 500).End();
    const std::string path = WriteTemp(Smf(1, 96, { conductor, notes }), "cancel.mid");
    QueueMessageDispatcher dispatcher;
    // The number of messages of a whole run.
    int total = 0;
    {
        CancelAt never(1 << 30);
        Progress().SetTarget(&never, 0x8001);
        CMidiDocument doc(path);
        ASSERT_GT(doc.Initialise(), 0);
        total = never.Count();
    }
    ASSERT_GT(total, 20);
    for (int n = 1; n <= total; ++n) {
        // do
        CancelAt target(n);
        Progress().SetTarget(&target, 0x8001);
        auto doc = std::make_unique<CMidiDocument>(path);
        const int result = doc->Initialise();
        // check: cancelled, and the document still answers and closes
        EXPECT_EQ(result, -1) << "cancel at message " << n;
        AllLists(*doc);
        doc.reset();
    }
    Progress().SetTarget(nullptr, 0);
}

TEST(MidiDocumentTests, DamagedFilesAnalyseWithoutHarm)
{
    // given: a file that uses every pass, damaged one byte at a time
    TrackBytes conductor;
    conductor.Text(0, 3, "T").TimeSig(0, 3, 2).KeySig(0, -2, 1).Tempo(0, 400000).TimeSig(576, 6, 3).End(10);
    TrackBytes notes;
    notes.Program(0, 1, 5).Note(3, 1, 60, 33).Note(0, 1, 62, 31).Note(1, 1, 64, 32).On(0, 1, 67).On(2, 1, 71);
    notes.Off(300, 1, 67).Off(0, 1, 71).Note(0, 9, 36, 500).End();
    const std::vector<std::uint8_t> good = Smf(1, 96, { conductor, notes });
    int analysed = 0;
    for (std::size_t i = 8; i < good.size(); ++i) {
        for (std::uint8_t v : { 0x00, 0x01, 0x7F, 0x80, 0xFF }) {
            std::vector<std::uint8_t> bad = good;
            bad[i] = v;
            CMidiDocument doc(WriteTemp(bad, "damaged.mid"));
            if (doc.Error() != 0) {
                continue;
            }
            // do
            const int strands = doc.Initialise();
            // check: the lists hold sounding keys only, with valid codes
            ASSERT_GE(strands, 0);
            EXPECT_EQ(strands, doc.StrandCount());
            for (bool ok = doc.GetFirstStrand(); ok; ok = doc.GetNextStrand()) {
                IMPORTITEM item {};
                for (bool more = doc.GetFirstItem(&item); more; more = doc.GetNextItem(&item)) {
                    if (item.type == SXI_MIDINOTE) {
                        ASSERT_LT(item.p1, 128);
                    }
                    if (item.type == SXI_MIDINOTE || item.type == SXI_REST) {
                        ASSERT_TRUE((item.p2 & ~(7 | 24)) == 0 || item.p2 == (SXI_WHOLE_BAR | 1))
                            << int(item.p2);
                    }
                }
            }
            AllLists(doc);
            ++analysed;
        }
    }
    EXPECT_GT(analysed, 100);
}

TEST(MidiDocumentTests, RhythmStatistics)
{
    struct Case {
        int division;
        bool triplets;
    } cases[] = { { 96, true }, { 100, false } };
    for (const Case& c : cases) {
        TrackBytes t;
        const int q = c.division;
        t.TimeSig(0, 4, 2)
            .Tempo(0, 500000)
            .Note(0, 0, 60, q)
            .Note(0, 0, 62, q / 2)
            .Note(0, 0, 64, q / 2)
            .End();
        auto doc = Open({ t }, "stats.mid", c.division);
        RhythmStatistics stats;
        ASSERT_TRUE(doc->Song().StatisticsCompute(stats));
        EXPECT_EQ(stats.words[0], 1 | 16);
        EXPECT_EQ(stats.words[1 + 3], 500); // intervals q, q/2: half on the crotchet grid
        EXPECT_EQ(stats.words[1 + 4], 1000); // all on the quaver grid
        for (int k = 9; k <= 16; ++k) {
            EXPECT_EQ(stats.words[k] >= 0, c.triplets) << c.division << " word " << k;
        }
        EXPECT_EQ(stats.words[17], 2); // beat notes counted in class 0
    }
}

TEST(MidiDocumentTests, TextListing)
{
    // given: one track of seven events
    TrackBytes t;
    t.KeySig(0, -2, 1).Tempo(0, 500000).TimeSig(0, 6, 3).Note(0, 0, 60, 96).Text(0, 1, "hi").End();
    auto doc = Open({ t }, "listing.mid");
    // do
    std::vector<std::string> lines;
    for (bool ok = doc->ListingFirst(); ok; ok = doc->ListingNext()) {
        std::string line = std::to_string(doc->ListingType()) + ":";
        for (int col = 0; col <= 6; ++col) {
            const char* chunk = doc->ListingChunk(col);
            line += std::string("|") + (chunk ? chunk : "");
        }
        lines.push_back(line);
    }
    // check: header, track and seven event lines; then the end
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "1:|||MThd, 6, Format=0, Tracks=1, Division=96||||");
    EXPECT_EQ(lines[1], "2:|||MTrk, TrackLength=39   (Track 1 of 1)||||");
    EXPECT_EQ(lines[2], "3:|       0|       0|ff 59|Key sig: -2 minor|[2]||");
    EXPECT_EQ(lines[3],
        "3:|       0|       0|ff 51|Tempo:  500000 microsec per MIDI quarter (120 quarters/min)|[3]||");
    EXPECT_EQ(lines[4],
        "3:|       0|       0|ff 58|Time sig: 6/8  (24 MIDI clocks per metronome tick; 8 32nds per "
        "MIDI quarter)|[4]||");
    EXPECT_EQ(lines[6], "3:|      96|      96|80 3c 40||||");
    EXPECT_EQ(lines[7], "3:|      96|       0|ff 01||[2]|hi|");
    EXPECT_FALSE(doc->ListingNext());
    EXPECT_EQ(doc->ListingType(), -1);
    EXPECT_EQ(doc->ListingChunk(2), nullptr);
    EXPECT_EQ(doc->ListingLineCount(), 10);
    // After the analysis the notes carry their annotation.
    doc->Initialise();
    doc->ListingFirst();
    std::string annotation;
    while (doc->ListingNext()) {
        const char* a = doc->ListingChunk(6);
        if (a && a[0] == '[' && a[1] != '-') {
            annotation = a;
        }
    }
    // strand, duration, gap (no onset follows), four blank fields
    EXPECT_EQ(annotation, "[0] 96 + 0          ");
}

TEST(MidiDocumentTests, PlayedInMusic)
{
    // given: a played-in document as the MIDI library hands it over
    CMidiDocument doc(96, 1);
    const std::uint8_t tempo[3] = { 0x07, 0xA1, 0x20 };
    const std::uint8_t time[4] = { 3, 2, 24, 8 };
    ASSERT_TRUE(doc.AppendPlayIn(0, CAnalysisEvent(CMidiEvent(0, kMetaTempo, 3, tempo)), 0));
    ASSERT_TRUE(doc.AppendPlayIn(0, CAnalysisEvent(CMidiEvent(0, kMetaTimeSig, 4, time)), 0));
    ASSERT_TRUE(doc.AppendPlayIn(0, CAnalysisEvent(CMidiEvent(0, 0x00643C90u)), 2));
    ASSERT_TRUE(doc.AppendPlayIn(0, CAnalysisEvent(CMidiEvent(0, 0x00003C80u)), 284));
    ASSERT_TRUE(doc.AppendPlayIn(0, CAnalysisEvent(CMidiEvent(0, 0x00643E90u)), 4));
    ASSERT_TRUE(doc.AppendPlayIn(0, CAnalysisEvent(CMidiEvent(0, 0x00003E80u)), 94));
    EXPECT_FALSE(doc.AppendPlayIn(1, CAnalysisEvent(CMidiEvent(0, 0x00003C80u)), 0));
    EXPECT_FALSE(doc.AppendPlayIn(0, CAnalysisEvent(CMidiEvent(0, 0x00003C80u)), 0x7FFFFFFF));
    // do
    EXPECT_EQ(doc.Mode(), 1);
    ASSERT_EQ(doc.Initialise(), 1);
    // check: the played-in settings (semiquaver grid) put both notes on
    // their bar lines; the first fills its 3/4 bar
    doc.GetFirstStrand();
    const std::string list = ListText(doc);
    EXPECT_EQ(list.substr(0, 83),
        "Treble clef, Crotchet = 120, Time signature: 3/4, Barline, Dotted Minim 3c, Barline")
        << list;
    // The listing shows a header that was never read.
    doc.ListingFirst();
    EXPECT_STREQ(doc.ListingChunk(2), "d, 6, Format=0, Tracks=0, Division=96");
}

} // namespace
} // namespace midiimport

namespace midiimport {
namespace {

using namespace testing;

// Music that would cost far more bar lines or tied notes than its notes
// justify is refused with the import's own error, and nothing is handed out.
TEST(MidiDocumentGrowthTests, MusicOutgrowingItsNotesIsRefused)
{
    TrackBytes heldLong; // one note held for 2^27 ticks: 350,000 bars of 4/4
    heldLong.Note(0, 0, 60, 1u << 27).End();
    TrackBytes tinyBars; // a chord held through 180,000 bars of 1/64
    tinyBars.TimeSig(0, 1, 6).On(0, 0, 60).On(0, 0, 64).Off(1'100'000, 0, 60).Off(0, 0, 64).End();
    for (const TrackBytes* t : { &heldLong, &tinyBars }) {
        auto doc = Open({ *t }, "outgrown.mid");
        EXPECT_EQ(doc->Initialise(), 0);
        EXPECT_EQ(doc->Error(), SXI_ERROR_TOO_LONG);
        EXPECT_EQ(doc->StrandCount(), 0);
        EXPECT_FALSE(doc->GetFirstStrand());
        EXPECT_FALSE(doc->GetGuideStrand()) << "no bar structure of the refused music either";
        EXPECT_LE(doc->Song().EventCount(), CMidiSong::kBaseGrowth + 200);
        // A second analysis of the same document gives the same answer.
        EXPECT_EQ(doc->Initialise(), 0);
    }
    // The same note held for 600 bars is music: it is barred and tied.
    TrackBytes held;
    held.Note(0, 0, 60, 600 * 384).End();
    auto doc = Open({ held }, "held.mid");
    EXPECT_EQ(doc->Initialise(), 1);
    EXPECT_EQ(doc->Error(), 0u);
}

// Long notes are written as many tied pieces, each repeating its chord: lists
// that would hold far more items than the notes justify are refused too.
TEST(MidiDocumentGrowthTests, ItemListsOutgrowingTheirNotesAreRefused)
{
    // given: 600 bars of 255/1, each filled by one two-note chord (about 255
    // items a bar for 2 notes)
    TrackBytes t;
    t.TimeSig(0, 255, 0);
    const std::uint32_t bar = 255 * 4 * 96;
    for (int i = 0; i < 600; ++i) {
        t.On(0, 0, 60).On(0, 0, 64).Off(bar, 0, 60).Off(0, 0, 64);
    }
    auto doc = Open({ t.End() }, "pieces.mid");
    // do, check
    EXPECT_EQ(doc->Initialise(), 0);
    EXPECT_EQ(doc->Error(), SXI_ERROR_TOO_LONG);
    EXPECT_FALSE(doc->GetFirstStrand());
    EXPECT_FALSE(doc->GetGuideStrand());
    // The same music over 60 bars is imported.
    TrackBytes shorter;
    shorter.TimeSig(0, 255, 0);
    for (int i = 0; i < 60; ++i) {
        shorter.On(0, 0, 60).On(0, 0, 64).Off(bar, 0, 60).Off(0, 0, 64);
    }
    auto fine = Open({ shorter.End() }, "pieces-fine.mid");
    EXPECT_EQ(fine->Initialise(), 1);
    EXPECT_EQ(fine->Error(), 0u);
}

// Voices that each start a semiquaver after the last and hold for nearly 128
// semiquavers, on `channels` channels: every key of every channel sounds at
// once, so the strand assignment finds hundreds of strands.
TrackBytes StaggeredVoices(int channels, int rounds)
{
    struct Ev {
        std::uint32_t time;
        bool on;
        int channel;
        int key;
    };
    std::vector<Ev> evs;
    std::uint32_t t = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int key = 0; key < 128; ++key, t += 24) {
            for (int c = 0; c < channels; ++c) {
                evs.push_back({ t, true, c, key });
                evs.push_back({ t + 127 * 24, false, c, key });
            }
        }
    }
    std::stable_sort(evs.begin(), evs.end(), [](const Ev& x, const Ev& y) {
        return x.time != y.time ? x.time < y.time : (!x.on && y.on);
    });
    TrackBytes track;
    std::uint32_t last = 0;
    for (const Ev& e : evs) {
        if (e.on) {
            track.On(e.time - last, e.channel, e.key);
        } else {
            track.Off(e.time - last, e.channel, e.key);
        }
        last = e.time;
    }
    return track.End();
}

// Each strand costs a walk of its track in every pass that works per strand:
// far more overlapping voices than music has are refused like music that
// outgrew its notes, before those passes run.
TEST(MidiDocumentGrowthTests, FarTooManyOverlappingVoicesAreRefused)
{
    auto doc = Open({ StaggeredVoices(16, 2) }, "voices.mid");
    EXPECT_EQ(doc->Initialise(), 0);
    EXPECT_EQ(doc->Error(), SXI_ERROR_TOO_LONG);
    EXPECT_FALSE(doc->GetFirstStrand());
    // A few dozen voices are music: they are imported.
    auto fine = Open({ StaggeredVoices(1, 1) }, "voices-fine.mid");
    EXPECT_GT(fine->Initialise(), 8);
    EXPECT_EQ(fine->Error(), 0u);
}

TEST(MidiDocumentGrowthTests, SilenceAfterTheLastNoteEndsTheTracks)
{
    // given: a note, then nearly 2^30 ticks of nothing before the end
    TrackBytes t;
    t.Note(0, 0, 60, 96).Tempo(0x3FFF0000, 600000).End(1000);
    auto doc = Open({ t }, "silence.mid");
    // check: the tracks end 32 crotchets after the note; the events after it
    // keep their order
    EXPECT_EQ(Dump(doc->Song().Tracks()[0]), "0:+60 96:-60 3168:t100 3168:end");
    EXPECT_EQ(doc->Initialise(), 1);
}

// Pairing a whole track in one walk gives what pairing each event alone gives.
TEST(MidiDocumentGrowthTests, PairingInOneWalkMatchesPairingEachEvent)
{
    TrackBytes t;
    t.On(0, 0, 60).On(5, 0, 64).On(0, 1, 60).Off(40, 0, 60).On(3, 0, 67).Off(50, 0, 64).Off(0, 1, 60);
    t.Off(7, 0, 67).On(20, 0, 60).On(0, 0, 72).Off(400, 0, 72).Off(3, 0, 60).On(1, 2, 50).End(30);
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(0, 96, { t }), song));
    ASSERT_TRUE(song.BarlinesInsert(false));
    CMidiTrack& track = song.Tracks()[0];
    // Strands set by hand on some notes, so that next onsets depend on them.
    for (std::size_t i = 0; i < track.Size(); ++i) {
        if (track.At(i).IsNoteOn() && track.At(i).Key() == 64) {
            track.At(i).SetStrand(1);
        }
    }
    CMidiTrack each = track;
    each.ClearDurations();
    for (std::size_t i = 0; i < each.Size(); ++i) {
        each.PairEvent(i);
    }
    track.ClearDurations();
    track.PairRange(0, track.Size());
    ASSERT_EQ(track.Size(), each.Size());
    for (std::size_t i = 0; i < track.Size(); ++i) {
        EXPECT_EQ(track.At(i).Duration(), each.At(i).Duration()) << i;
        EXPECT_EQ(track.At(i).Span(), each.At(i).Span()) << i;
    }
}

// A triplet group inside a beat of a played band part: what sounds on past
// the group's end (the tied rest of its last note) and a note split at its
// start are written in plain values, so that the bar adds up to 4/4.
TEST(MidiDocumentTests, NotesAroundATripletGroupAreWrittenInPlainValues)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> notes; // start, length (D = 480)
        const char* bar; // the strand's first bar
    };
    const Case cases[] = {
        { "the group's last note sounds past its end",
            { { 0, 127 }, { 240, 127 }, { 480, 127 }, { 880, 207 }, { 1920, 480 } },
            "strand 0 (track 0, channel 0): Treble clef, Time signature: 4/4, Barline, Quaver 3c, Quaver 3e, "
            "Quaver 40, Semiquaver rest/34, Semiquaver rest/34, Semiquaver 42/34, Quaver 42~, Dotted Crotchet rest, "
            "Barline, Minim 44, Minim rest, Barline" },
        { "a note sounds into the group's start",
            { { 0, 240 }, { 240, 240 }, { 480, 300 }, { 880, 80 }, { 960, 240 }, { 1920, 480 } },
            "strand 0 (track 0, channel 0): Treble clef, Time signature: 4/4, Barline, Quaver 3c, Quaver 3e, "
            "Quaver 40, Semiquaver 40~/34, Semiquaver rest/34, Semiquaver 42/34, Crotchet 44, Crotchet rest, "
            "Barline, Minim 46, Minim rest, Barline" },
    };
    for (const Case& c : cases) {
        TrackBytes t;
        t.TimeSig(0, 4, 2);
        std::uint32_t at = 0;
        int key = 60;
        for (const auto& [start, length] : c.notes) {
            t.On(start - at, 0, key).Off(length, 0, key);
            at = start + length;
            key += 2;
        }
        t.End(1920 * 2 - at);
        auto doc = Open({ t }, "triplet-group-end.mid", 480);
        ASSERT_GE(doc->Initialise(), 1) << c.what;
        const std::vector<std::string> lists = AllLists(*doc);
        EXPECT_EQ(lists[2], c.bar) << c.what;
    }
}

} // namespace
} // namespace midiimport
