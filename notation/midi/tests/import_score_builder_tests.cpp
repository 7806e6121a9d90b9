// The built-in score builder of the import: scripted stand-in modules give
// the items; the worker builds, checks and formats the scores it hands over.
#include "notation/midi/import_score_builder.h"

#include "notation/score/score.h"
#include "notation/midi/host_messages.h"
#include "notation/midi/import_module.h"
#include "notation/midi/midi_generator.h"
#include "midilib/midi_output.h"
#include "notation/score/stave_entry.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"
#include "notation/model/text_block.h"
#include "platform/core/queue_message_dispatcher.h"

#include "midi_file_reader.h"
#include "scripted_import_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

const std::filesystem::path& kModule = kScriptedImportModule;

// The value counts down from the semibreve: 1 is a semibreve, 2 a minim, 3 a crotchet. Values 3, 3
// and 2 therefore fill a bar of 4/4.
IMPORTITEM Note(int key, int value) { return ScriptItem(SXI_MIDINOTE, key, value); }

// The main frame: adopts the scores handed over, answers cancel on a chosen mark.
class Frame : public MessageTarget {
public:
    // Messages are detached in the destructor body, while the mutex and the lists that the handler
    // uses still exist.
    ~Frame() override { DetachMessages(); }
    LRESULT HandleMessage(UINT msg, WPARAM, LPARAM lp) override
    {
        std::lock_guard lock(mutex);
        if (msg == WM_SX_PROGRESS) {
            // The record is borrowed from the sender, so marks and texts are copied out of it and
            // no pointer is kept. The reply is the cancel flag: with cancelOn at {1369, 2}, the
            // record that sets item 1369 to state 2 gets 1 and the others get 0.
            const auto* r = reinterpret_cast<const IMPORTPROGRESS*>(lp);
            if (r->checkItem >= 0)
                marks.push_back({ r->checkItem, r->checkState });
            if (r->level >= 0 && r->text != nullptr)
                texts.emplace_back(r->text);
            return r->checkItem == cancelOn.first && r->checkState == cancelOn.second ? 1 : 0;
        }
        if (msg == WM_SX_OPENSCORE) {
            // The message carries a bare pointer whose ownership passes to this list; the reply of
            // 1 says the score was taken.
            scores.emplace_back(reinterpret_cast<Score*>(lp));
            return 1;
        }
        if (msg == WM_SX_IMPORTDONE)
            done = true;
        return 0;
    }
    std::mutex mutex;
    std::vector<std::pair<int, int>> marks;
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<Score>> scores;
    std::pair<int, int> cancelOn { -1, -1 };
    bool done = false;
};

// Looks at the head item of each cell and not at the items chained behind it, so a chord counts as
// one note.
int CountNotes(const Strand& s)
{
    int n = 0;
    for (const LNK& cell : s)
        n += ItemIsNote(&cell.item.word) != 0 ? 1 : 0;
    return n;
}
// Compares the whole item word, so a bar line carrying other bits is not counted.
int CountBarlines(const Strand& s)
{
    int n = 0;
    for (const LNK& cell : s)
        n += cell.item.word.w == kNewBarlineWord ? 1 : 0;
    return n;
}

class ImportScoreBuilderTests : public ScriptedImportTest {
protected:
    void SetUp() override
    {
        ScriptedImportTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be asked for here. TearDown runs even then, with previous_ still null.
        if (HasFatalFailure())
            return;
        // A null factory leaves the built-in builder in charge. The one installed before is kept
        // and put back, since the setting outlives the test.
        previous_ = InstallImportScoreFactory(nullptr);
    }
    void TearDown() override
    {
        InstallImportScoreFactory(previous_);
        ScriptedImportTest::TearDown();
    }
    // Runs a whole import on a worker thread, as the application does.
    void RunImport()
    {
        // The module must outlive the worker. The done message can arrive while the thread is
        // still returning, so the module is deleted after the join and not when done is seen.
        auto* module = new CImportModule(kModule.string().c_str(), &frame_);
        std::thread worker(ImportWorkerOpen, module);
        // The flag is set by the frame's message handler, so this thread has to go on dispatching
        // until the end message has come; joining first would leave the messages unhandled.
        dispatcher_.DispatchUntil([&] { return frame_.done; });
        worker.join();
        delete module;
    }

    // The order matters: members are destroyed last to first, so the frame detaches its messages
    // while the dispatcher is still there, and the dispatcher goes before the clock it refers to.
    ManualClock clock_;
    QueueMessageDispatcher dispatcher_ { clock_ };
    Frame frame_;
    ImportScoreFactory* previous_ = nullptr;
};

// Two bars of 4/4 per strand.
std::vector<IMPORTITEM> TwoBars(int key)
{
    // Four notes and two bar lines, the numbers the counts below expect: two crotchets and a minim
    // fill the first bar, a semibreve the second.
    return { Note(key, 3), Note(key + 2, 3), Note(key + 4, 2), ScriptItem(SXI_BARLINE), Note(key, 1), ScriptItem(SXI_BARLINE) };
}

TEST_F(ImportScoreBuilderTests, AnImportOpensAFormattedScoreWithTheImportedStavesPartsAndTexts)
{
    std::vector<IMPORTITEM> violin = TwoBars(67);
    // The name has blanks around it on purpose; the stave is expected to be called "Violin"
    // without them.
    violin.insert(violin.begin(), { ScriptItem(SXI_TRACKNAME, 0, 0, 0, "  Violin "), ScriptItem(SXI_CLEF, 1) });
    std::vector<IMPORTITEM> cello = TwoBars(48);
    cello.insert(cello.begin(), ScriptItem(SXI_TRACKNAME, 0, 0, 0, "Cello"));
    // The second number of a time signature is a power of two, so 4, 2 means 4/4.
    Script({ ScriptItem(SXI_TIMESIG, 4, 2), ScriptItem(SXI_SWING, 8), ScriptItem(SXI_TITLE, 0, 0, 0, "Duet"),
               ScriptItem(SXI_COPYRIGHT, 0, 0, 0, "(c) Nobody") },
        { violin, cello });

    RunImport();

    ASSERT_EQ(frame_.scores.size(), 1u);
    Score& score = *frame_.scores[0];
    EXPECT_EQ(score.Status() & (ScoreLayout::kStatusUnusable | ScoreLayout::kStatusCancelled), 0u);
    ASSERT_EQ(score.Structure().StaveCount(), 2);
    ASSERT_EQ(score.PartCount(), 2);
    EXPECT_EQ(score.Structure().StaveDisplayName(0), "Violin");
    EXPECT_EQ(score.Structure().StaveDisplayName(1), "Cello");
    EXPECT_EQ(CountNotes(score.StrandAt(0)), 4);
    EXPECT_EQ(CountNotes(score.StrandAt(1)), 4);
    // An index past the two imported strands gives an empty strand.
    EXPECT_EQ(score.StrandAt(2).Count(), 0);
    EXPECT_EQ(CountBarlines(score.StrandAt(0)), 2);
    EXPECT_EQ(CountBarlines(score.StrandAt(1)), 2);
    EXPECT_GE(score.Bars().Count(), 3) << "the bar index holds both bars";
    EXPECT_EQ(score.TextBlockText(kTextBlockTitle, 0), "Duet");
    LOGFONT title;
    ASSERT_TRUE(score.TextBlockFont(title, kTextBlockTitle, 0));
    // Weight 700 is bold.
    EXPECT_EQ(title.lfWeight, 700);
    EXPECT_EQ(title.lfHeight, 17);
    EXPECT_EQ(score.TextBlockText(kTextBlockCopyright, 0), "(c) Nobody");
    EXPECT_EQ(score.TextBlockText(kTextBlockFooter, 0), "&c");
    EXPECT_EQ(score.TextBlockText(kTextBlockFooter, 1), "&p");
    EXPECT_TRUE(score.SwingIsOn());
    EXPECT_EQ(score.TuneSettings().Swing(), 8);

    // The builder's own check-list lines, in order, around the formatting ones.
    std::vector<std::pair<int, int>> own;
    // Formatting sends marks for other items between these, so the list is cut down to the two
    // items whose order is checked.
    for (const auto& m : frame_.marks)
        if (m.first == 1368 || m.first == 1369)
            own.push_back(m);
    // State 2 stands for a step under way, 1 for done and 0 for cleared. Item 1368 comes up twice
    // in state 2 because the reading of the strands ends with that mark and the builder sends it
    // again.
    EXPECT_EQ(own, (std::vector<std::pair<int, int>> { { 1368, 2 }, { 1368, 2 }, { 1369, 0 }, { 1368, 1 },
                       { 1369, 2 }, { 1369, 1 } }));
    EXPECT_NE(std::find(frame_.texts.begin(), frame_.texts.end(), "Assessing the stave spacing"), frame_.texts.end());

    // The score survives the score file.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(score.WriteScoreFile(bytes));
    // A fresh Score is loaded, so whatever matches below has to come from the bytes. Bar times and
    // the MIDI channel are compared with the first score rather than with fixed numbers, which
    // keeps the check free of layout details.
    Score reread;
    ASSERT_NE(reread.LoadFromBytes(bytes, "import.sx"), 0);
    EXPECT_EQ(reread.Structure().StaveCount(), 2);
    EXPECT_EQ(reread.Structure().StaveDisplayName(1), "Cello");
    EXPECT_EQ(CountNotes(reread.StrandAt(0)), 4);
    EXPECT_EQ(CountNotes(reread.StrandAt(1)), 4);
    EXPECT_EQ(CountBarlines(reread.StrandAt(1)), 2);
    EXPECT_EQ(reread.Bars().Times(), score.Bars().Times());
    EXPECT_EQ(reread.Structure().Parts().MidiChannel(1), score.Structure().Parts().MidiChannel(1));
    EXPECT_EQ(reread.TextBlockText(kTextBlockTitle, 0), "Duet");
    EXPECT_TRUE(reread.SwingIsOn());
}

TEST_F(ImportScoreBuilderTests, WithoutCopyrightBothFootersShowThePageAndSwingIsOff)
{
    Script({}, { TwoBars(60) });

    RunImport();

    ASSERT_EQ(frame_.scores.size(), 1u);
    const Score& score = *frame_.scores[0];
    EXPECT_FALSE(score.TextBlockInUse(kTextBlockTitle, 0));
    EXPECT_FALSE(score.TextBlockInUse(kTextBlockCopyright, 0));
    EXPECT_EQ(score.TextBlockText(kTextBlockFooter, 0), "&p");
    EXPECT_EQ(score.TextBlockText(kTextBlockFooter, 1), "&p");
    EXPECT_FALSE(score.SwingIsOn());
}

TEST_F(ImportScoreBuilderTests, SixtyFiveStrandsMakeTwoScoresWithTheirOwnStrands)
{
    // One strand more than a single score takes. The strands are shared out evenly, 33 and 32,
    // rather than 64 and 1.
    std::vector<std::vector<IMPORTITEM>> strands;
    // The remainder keeps the keys between 40 and 79: strand 39 has key 79 and strand 40 starts at
    // 40 again.
    for (int i = 0; i < 65; ++i)
        strands.push_back({ Note(40 + i % 40, 1), ScriptItem(SXI_BARLINE) });
    Script({}, strands);

    RunImport();

    ASSERT_EQ(frame_.scores.size(), 2u);
    EXPECT_EQ(frame_.scores[0]->Structure().StaveCount(), 33);
    EXPECT_EQ(frame_.scores[1]->Structure().StaveCount(), 32);
    // Each source strand has exactly one note, so a strand left empty or filled twice in either
    // score shows up as a count other than 1.
    for (const auto& score : frame_.scores)
        for (int i = 0; i < score->PartCount(); ++i)
            ASSERT_EQ(CountNotes(score->StrandAt(i)), 1) << "strand " << i;
}

TEST_F(ImportScoreBuilderTests, ACancelWhileBuildingOpensNoScore)
{
    Script({}, { TwoBars(60) });
    // This mark comes after the strands have been read, so the cancel reaches the builder and not
    // the reader. The end message must still follow, or RunImport would never stop dispatching.
    frame_.cancelOn = { 1369, 2 };

    RunImport();

    EXPECT_TRUE(frame_.scores.empty());
    EXPECT_TRUE(frame_.done);
}

TEST_F(ImportScoreBuilderTests, APieceTakesItsOwnStrandsNamesAndChannels)
{
    // The strands have one, two and three notes, so a count alone tells which one a stave came
    // from.
    Script({}, { { Note(60, 1), ScriptItem(SXI_BARLINE) }, { Note(60, 2), Note(62, 2), ScriptItem(SXI_BARLINE) },
                   { Note(60, 3), Note(62, 3), Note(64, 2), ScriptItem(SXI_BARLINE) } });
    CImportModule module(kModule.string().c_str(), &frame_);
    ImportedMusic music;
    ASSERT_TRUE(module.Open());
    ASSERT_EQ(ImportReadAll(module, music), 3);
    // Channels and names are put in by hand after the reading, to give every strand a value of its
    // own to follow.
    music.partChannels = { 0, 9, 3 };
    music.staveNames = { "One", "Two", "" };

    // First 1 and count 2 pick source strands 1 and 2, which become strands 0 and 1 of the new
    // score. Their counts are thus 2 and 3 and their channels 9 and 3. The default label counts
    // within the score as well: source strand 2 is "(Stave 2)", not 3.
    std::unique_ptr<Score> score = BuiltInImportScoreFactory().Build(music, 1, 2, module);

    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->Status() & (ScoreLayout::kStatusUnusable | ScoreLayout::kStatusCancelled), 0u);
    ASSERT_EQ(score->PartCount(), 2);
    EXPECT_EQ(CountNotes(score->StrandAt(0)), 2);
    EXPECT_EQ(CountNotes(score->StrandAt(1)), 3);
    EXPECT_EQ(score->Parts().MidiChannel(0), 9);
    EXPECT_EQ(score->Parts().MidiChannel(1), 3);
    EXPECT_EQ(score->Structure().StaveDisplayName(0), "Two");
    EXPECT_EQ(score->Structure().StaveDisplayName(1), "(Stave 2)") << "an unnamed stave keeps its default label";
}

TEST_F(ImportScoreBuilderTests, ARangeWithoutStrandsFails)
{
    Script({}, { TwoBars(60) });
    CImportModule module(kModule.string().c_str(), &frame_);
    ImportedMusic music;
    ASSERT_TRUE(module.Open());
    ASSERT_EQ(ImportReadAll(module, music), 1);

    // An empty range, a range starting just past the single strand, and a negative start with
    // nothing to take. Failure is told by the unusable bit on a score that is still returned, so
    // callers must look at the status and not just for null.
    for (auto [first, count] : { std::pair { 0, 0 }, std::pair { 1, 1 }, std::pair { -3, 0 } }) {
        std::unique_ptr<Score> score = BuiltInImportScoreFactory().Build(music, first, count, module);
        ASSERT_NE(score, nullptr);
        EXPECT_NE(score->Status() & ScoreLayout::kStatusUnusable, 0u) << first << "," << count;
    }
}

} // namespace

// Strands laid out as staves: a strand without a note makes none; a
// keyboard pair (treble and bass clef, one channel with a piano or no
// program, or two channels both playing a piano) stands treble above bass
// with a brace; guitars, drums, two unnamed instruments and runs of three
// voices stay as they came.
TEST_F(ImportScoreBuilderTests, StrandsBecomeStavesAsAMusicianLaysThemOut)
{
    // The two results count differently: order holds the strand numbers as read, braced the stave
    // numbers after arranging. When the bass comes first, order is {1, 0} while the brace opens at
    // stave 0.
    struct Case {
        const char* what;
        std::vector<int> clefs; // 1 treble, 2 bass, 0 a strand of rests only
        std::vector<int> channels;
        std::vector<int> programs;
        std::vector<int> order; // the strands kept, top stave first
        std::vector<int> braced; // staves that open a brace
    };
    // Channels and programs count from 0, so channel 9 is the General MIDI drum channel, program 0
    // a piano and 24 a guitar; -1 stands for no program. The last case limits the rule on silent
    // strands: when no strand has a note, all of them are kept.
    const std::vector<Case> cases {
        { "the bass hand first, one channel", { 2, 1 }, { 0, 0 }, { -1, -1 }, { 1, 0 }, { 0 } },
        { "two channels both playing a piano", { 1, 2 }, { 2, 3 }, { 0, 0 }, { 0, 1 }, { 0 } },
        { "two channels without programs", { 1, 2 }, { 0, 1 }, { -1, -1 }, { 0, 1 }, {} },
        { "a guitar", { 1, 2 }, { 0, 0 }, { 24, 24 }, { 0, 1 }, {} },
        { "drums", { 2, 1 }, { 9, 9 }, { -1, -1 }, { 0, 1 }, {} },
        { "three voices of one channel", { 1, 1, 2 }, { 0, 0, 0 }, { -1, -1, -1 }, { 0, 1, 2 }, {} },
        { "rests only between the hands", { 1, 0, 2 }, { 0, 0, 0 }, { -1, -1, -1 }, { 0, 2 }, { 0 } },
        { "rests only everywhere", { 0, 0 }, { 0, 1 }, { -1, -1 }, { 0, 1 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<IMPORTITEM>> strands;
        for (std::size_t i = 0; i < c.clefs.size(); ++i) {
            // The key carries the strand's number: strand 0 plays 50, strand 1 plays 51. After the
            // arranging it is the one trace of where a stave came from.
            if (c.clefs[i] == 0)
                strands.push_back({ ScriptItem(SXI_REST, 0, 1), ScriptItem(SXI_BARLINE) });
            else
                strands.push_back({ ScriptItem(SXI_CLEF, c.clefs[i]), Note(50 + static_cast<int>(i), 1), ScriptItem(SXI_BARLINE) });
        }
        Script({}, strands);
        CImportModule module(kModule.string().c_str(), &frame_);
        ImportedMusic music;
        ASSERT_TRUE(module.Open());
        ASSERT_EQ(ImportReadAll(module, music), static_cast<int>(c.clefs.size()));
        // The scripted strands name no channel or program, so the case's values replace what the
        // reading left. They must be in place before the arranging, which decides on pairs by them
        // and has to move each channel along with its strand.
        music.partChannels = c.channels;
        music.programs = c.programs;

        ASSERT_EQ(ArrangeImportedStaves(music), static_cast<int>(c.order.size()));

        ASSERT_EQ(music.strands.size(), c.order.size());
        ASSERT_EQ(music.partChannels.size(), c.order.size());
        std::vector<int> order;
        std::vector<int> braced;
        for (std::size_t s = 0; s < music.strands.size(); ++s) {
            int key = -1;
            for (const LNK& cell : music.strands[s])
                if (key < 0 && ItemIsNote(&cell.item.word) != 0)
                    key = ItemMidiKeyInKey(&cell.item.word, 0);
            // Key 51 on stave 0 reads back as strand 1. A stave of rests has no key and counts as
            // its own position, which is right in the one case that keeps such staves, because
            // nothing moves there.
            order.push_back(key < 0 ? static_cast<int>(s) : key - 50);
            EXPECT_EQ(music.partChannels[s], c.channels[static_cast<std::size_t>(order.back())]) << "stave " << s;
            // The flags may be fewer than the staves, so the index is checked first. A stave opens
            // a brace when it has the brace flag and is also joined to the next; the closing stave
            // must have the brace flag too.
            if (s < music.staveFlags.size() && (music.staveFlags[s] & kStaveBrace) != 0
                && (music.staveFlags[s] & kStaveJoinsNext) != 0) {
                braced.push_back(static_cast<int>(s));
                EXPECT_NE(music.staveFlags[s + 1] & kStaveBrace, 0u);
            }
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(braced, c.braced);
    }
}

// A note the module splits at a bar line (its later piece marked as going on)
// becomes two notes with the tie bit on the later one, and the score plays
// and exports it as one held note.
TEST_F(ImportScoreBuilderTests, ANoteHeldOverABarLineIsTiedOnItsLaterPieceAndSoundsOnce)
{
    Script({}, { { Note(60, 2), Note(64, 2), ScriptItem(SXI_BARLINE), ScriptItem(SXI_MIDINOTE, 64, 2, SXI_TIED), Note(60, 2),
                     ScriptItem(SXI_BARLINE) } });

    RunImport();

    ASSERT_EQ(frame_.scores.size(), 1u);
    Score& score = *frame_.scores[0];
    std::vector<std::pair<int, bool>> notes; // (key, tied)
    for (const LNK& cell : score.StrandAt(0))
        if (ItemIsNote(&cell.item.word) != 0)
            notes.emplace_back(ItemMidiKeyInKey(&cell.item.word, 0), ItemIsTied(&cell.item.word) != 0);
    // The tie bit belongs to the piece that continues, so the first 64 is untied and the one after
    // the bar line is tied.
    EXPECT_EQ(notes, (std::vector<std::pair<int, bool>> { { 60, false }, { 64, false }, { 64, true }, { 60, false } }));

    const std::string path = (std::filesystem::temp_directory_path() / ("sx_importtie_" + std::to_string(::getpid()) + ".mid")).string();
    CMidiFile* file = MidiOutputFileCreate(path.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(GenerateMidi(score, file, "Test", -1, nullptr).IsOk());
    // The file object is finished with before the path is read back, so the reader sees the
    // completed file.
    EXPECT_EQ(MidiOutputFileDelete(file), 1);
    const midireader::File f = midireader::Read(path);
    std::filesystem::remove(path);
    ASSERT_GE(f.tracks.size(), 2u);
    // Four written notes come out as three sounding ones: the tied 64 is not struck again.
    EXPECT_EQ(f.Keys(1), (std::vector<int> { 60, 64, 60 }));
    // Takes the first release of key 64. Zero also stands for none found, so a missing release
    // fails the check below instead of slipping through.
    std::uint32_t off = 0;
    for (const auto& e : f.tracks[1])
        if (e.IsNoteOff() && e.data[0] == 64 && off == 0)
            off = e.tick;
    EXPECT_GT(off, 3u * static_cast<std::uint32_t>(f.division)) << "the E is held over the bar line";
}
