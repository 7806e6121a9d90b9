#include "notation/midi/import_worker.h"

#include "notation/score/score.h"
#include "notation/midi/host_messages.h"
#include "notation/midi/import_module.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_walks.h"
#include "notation/model/pitch.h"
#include "notation/model/tempo.h"
#include "platform/core/queue_message_dispatcher.h"

#include "scripted_import_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <mutex>
#include <thread>

namespace {

const std::filesystem::path& kModule = kScriptedImportModule;

IMPORTITEM Note(int key, int value, std::uint8_t p3 = 0, std::uint8_t action = SXI_ACTION_APPEND)
{
    return IMPORTITEM { SXI_MIDINOTE, action, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(value), p3, { 0, 0 }, nullptr };
}
IMPORTITEM Rest(int value)
{
    return IMPORTITEM { SXI_REST, SXI_ACTION_APPEND, 0, static_cast<std::uint8_t>(value), 0, { 0, 0 }, nullptr };
}

// The owner window: records progress texts, marks and the hand-over messages.
class Owner : public MessageTarget {
public:
    ~Owner() override { DetachMessages(); }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        std::lock_guard lock(mutex);
        if (msg == WM_SX_PROGRESS) {
            const auto* r = reinterpret_cast<const IMPORTPROGRESS*>(lp);
            if (r->checkItem >= 0)
                marks.push_back({ r->checkItem, r->checkState });
            if (r->level >= 0)
                texts.push_back(std::to_string(r->level) + ":" + (r->text != nullptr ? r->text : "<null>"));
            return cancelAfter >= 0 && static_cast<int>(texts.size()) > cancelAfter ? 1 : 0;
        }
        if (msg == WM_SX_OPENSCORE) {
            EXPECT_EQ(wp, 6u);
            scores.emplace_back(reinterpret_cast<Score*>(lp));
            return 1;
        }
        if (msg == WM_SX_UNCERTAINTIES)
            ++uncertaintyMessages;
        if (msg == WM_SX_IMPORTDONE)
            done = reinterpret_cast<CImportModule*>(lp);
        return 0;
    }
    std::mutex mutex;
    std::vector<std::pair<int, int>> marks;
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<Score>> scores;
    int uncertaintyMessages = 0;
    int cancelAfter = -1;
    CImportModule* done = nullptr;
};

// Builds an empty score per piece and remembers the pieces asked for.
class PieceFactory : public ImportScoreFactory {
public:
    std::unique_ptr<Score> Build(const ImportedMusic&, int first, int count, CImportModule&) override
    {
        pieces.emplace_back(first, count);
        return std::make_unique<Score>();
    }
    std::vector<std::pair<int, int>> pieces;
};

class ImportWorkerTests : public ScriptedImportTest {
protected:
    std::unique_ptr<CImportModule> OpenModule()
    {
        auto m = std::make_unique<CImportModule>(kModule.string().c_str(), &owner_);
        EXPECT_TRUE(m->Open());
        return m;
    }
    // The words of a strand's cells (head items) after its start cells.
    static std::vector<std::uint32_t> Heads(const Strand& s)
    {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < s.Count(); ++i)
            out.push_back(s.CellAt(i).item.word.w);
        return out;
    }

    ManualClock clock_;
    QueueMessageDispatcher dispatcher_ { clock_ };
    Owner owner_;
};

TEST(ImportPiecesTests, StrandsAreSharedOutEvenly)
{
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(ImportPieces(0), P {});
    EXPECT_EQ(ImportPieces(64), (P { { 0, 64 } }));
    EXPECT_EQ(ImportPieces(65), (P { { 0, 33 }, { 33, 32 } }));
    EXPECT_EQ(ImportPieces(129), (P { { 0, 43 }, { 43, 43 }, { 86, 43 } }));
}

TEST_F(ImportWorkerTests, StartItemsSetTheTuneAndProgressMarksTheSteps)
{
    Script({ ScriptItem(SXI_KEYSIG, 0xFE), ScriptItem(SXI_TIMESIG, 3, 2), ScriptItem(SXI_TEMPO, 3, 90, 0), ScriptItem(SXI_SWING, 12),
               ScriptItem(SXI_TITLE, 0, 0, 0, "Song") },
        { { Note(60, 3), Note(62, 3), Note(64, 3), ScriptItem(SXI_BARLINE) }, { Rest(1 | SXI_WHOLE_BAR), ScriptItem(SXI_BARLINE) } });
    auto module = OpenModule();
    ImportedMusic music;

    ASSERT_EQ(ImportReadAll(*module, music), 2);

    EXPECT_EQ(music.tune.Key(), -2);
    EXPECT_EQ(music.tune.TimeSig().numerator, 3);
    EXPECT_EQ(music.tune.Tempo().perMinute, 90u);
    EXPECT_EQ(music.tune.Swing(), 12);
    EXPECT_EQ(music.title, "Song");
    EXPECT_EQ(owner_.marks, (std::vector<std::pair<int, int>> { { 1367, 2 }, { 1367, 1 }, { 1368, 2 } }));
    EXPECT_EQ(owner_.texts,
        (std::vector<std::string> { "1:Importing strand 1 of 2...", "1:Importing strand 2 of 2...", "1:" }));
    EXPECT_TRUE(module->uncertainStrands.empty());
    ASSERT_EQ(music.strands.size(), 2u);
    int notes = 0;
    for (const LNK& cell : music.strands[0])
        notes += ItemIsNote(&cell.item.word) != 0 ? 1 : 0;
    EXPECT_EQ(notes, 3);
}

TEST_F(ImportWorkerTests, AnOverrunningNoteIsDroppedTheBarFilledAndTheUncertaintyRecorded)
{
    // 4/4: three crotchets, then a minim that does not fit; then a good bar.
    Script({}, { { Note(60, 3), Note(62, 3), Note(64, 3), Note(65, 2), ScriptItem(SXI_BARLINE), Note(67, 1), ScriptItem(SXI_BARLINE) } });
    auto module = OpenModule();
    ImportedMusic music;

    ASSERT_EQ(ImportReadAll(*module, music), 1);

    EXPECT_EQ(module->uncertainStrands, (std::vector<int> { 0 }));
    EXPECT_EQ(module->uncertainBars, (std::vector<int> { 0 }));
    int notes = 0;
    int fillers = 0;
    for (const LNK& cell : music.strands[0]) {
        notes += ItemIsNote(&cell.item.word) != 0 ? 1 : 0;
        fillers += cell.item.word.w == kNullItem ? 1 : 0;
    }
    EXPECT_EQ(notes, 4) << "the minim is dropped";
    EXPECT_EQ(fillers, 1) << "a crotchet's gap";
}

TEST_F(ImportWorkerTests, ATripletNoteFillingTheWholeTripletIsAPlainNote)
{
    // A dotted crotchet flagged as a quaver triplet of a crotchet's time fills the whole triplet:
    // a plain crotchet. Then a real triplet of quavers and a minim.
    Script({}, { { Note(60, 3 | SXI_DOTTED, SXI_TRIPLET | 3), Note(62, 4, SXI_TRIPLET | 3),
                     Note(64, 4, SXI_TRIPLET | 3), Note(65, 4, SXI_TRIPLET | 3), Note(67, 2), ScriptItem(SXI_BARLINE),
                     Note(60, 1), ScriptItem(SXI_BARLINE) } });
    auto module = OpenModule();
    ImportedMusic music;

    ASSERT_EQ(ImportReadAll(*module, music), 1);

    const std::vector<std::uint32_t> heads = Heads(music.strands[0]);
    int starts = 0;
    int ends = 0;
    for (std::uint32_t w : heads) {
        starts += (w & kCodeMask) == kMultipletStart ? 1 : 0;
        ends += (w & kCodeMask) == kMultipletEnd ? 1 : 0;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(module->uncertainStrands.empty());
    const LNK* first = nullptr;
    for (const LNK& cell : music.strands[0])
        if (first == nullptr && ItemIsNote(&cell.item.word) != 0)
            first = &cell;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ItemDuration(&first->item.word), 16) << "a plain crotchet";
}

// Triplet semiquavers (a third of a quaver's 8/64 each) and a triplet of
// quavers: the stored steps of each group add up to its real length, so
// the bar lines stand a whole bar apart in stored time.
TEST_F(ImportWorkerTests, StepsInsideAMultipletAddUpToItsLength)
{
    std::vector<IMPORTITEM> bar;
    for (int group = 0; group < 6; ++group)
        for (int k = 0; k < 3; ++k)
            bar.push_back(Note(60 + k, 5, SXI_TRIPLET | 4));
    for (int k = 0; k < 3; ++k)
        bar.push_back(Note(67, 4, SXI_TRIPLET | 3));
    std::vector<IMPORTITEM> items = bar;
    items.push_back(ScriptItem(SXI_BARLINE));
    items.insert(items.end(), bar.begin(), bar.end());
    items.push_back(ScriptItem(SXI_BARLINE));
    Script({}, { items });
    auto module = OpenModule();
    ImportedMusic music;

    ASSERT_EQ(ImportReadAll(*module, music), 1);

    std::vector<long> barTimes;
    long time = 0;
    for (const LNK& cell : music.strands[0]) {
        time += CellStoredDuration(&cell);
        if (cell.item.word.w == kNewBarlineWord)
            barTimes.push_back(time);
    }
    EXPECT_EQ(barTimes, (std::vector<long> { 64, 128 }));
    EXPECT_TRUE(module->uncertainStrands.empty());
}

// A triplet cut short by a bar line ends at that bar line: its missing third
// is an empty cell inside it and the bar is listed as uncertain; a bar after
// the first is padded to its length. The note after the bar line is kept.
TEST_F(ImportWorkerTests, ATripletCutShortByABarLineEndsThereWithAnEmptyThird)
{
    const IMPORTITEM shortBar[] = { Note(60, 2), Note(62, 4, SXI_TRIPLET | 3), Note(64, 4, SXI_TRIPLET | 3),
        ScriptItem(SXI_BARLINE) };
    for (const bool first : { true, false }) {
        SCOPED_TRACE(first ? "in the first bar" : "in the second bar");
        std::vector<IMPORTITEM> items;
        if (!first)
            items.insert(items.end(), { Note(67, 1), ScriptItem(SXI_BARLINE) });
        items.insert(items.end(), std::begin(shortBar), std::end(shortBar));
        items.insert(items.end(), { Note(72, 1), ScriptItem(SXI_BARLINE) });
        Script({}, { items });
        auto module = OpenModule();
        ImportedMusic music;

        ASSERT_EQ(ImportReadAll(*module, music), 1);

        std::vector<int> bars(1, 0); // the stored steps between bar lines: each bar's time
        int inside = 0; // timed or empty cells of the triplet
        int keyOf72 = 0;
        bool open = false;
        for (const LNK& cell : music.strands[0]) {
            const std::uint32_t code = cell.item.word.w & kCodeMask;
            bars.back() += CellStoredDuration(&cell);
            if (cell.item.word.w == kNewBarlineWord) {
                EXPECT_FALSE(open) << "no bar line inside the triplet";
                bars.push_back(0);
            }
            if (code == kMultipletStart)
                open = true;
            else if (code == kMultipletEnd)
                open = false;
            else if (open && (ItemIsNoteOrRest(&cell.item.word) != 0 || cell.item.word.w == kNullItem))
                ++inside;
            if (ItemIsNote(&cell.item.word) != 0 && ItemMidiKeyInKey(&cell.item.word, 0) == 72)
                ++keyOf72;
        }
        EXPECT_EQ(inside, 3) << "two triplet quavers and an empty third";
        EXPECT_EQ(keyOf72, 1) << "the semibreve after the bar line";
        const int shortIndex = first ? 0 : 1;
        ASSERT_GT(bars.size(), static_cast<std::size_t>(shortIndex));
        // (the stored steps of a triplet's thirds are whole 64ths: 5 for 5 1/3)
        EXPECT_NEAR(bars[static_cast<std::size_t>(shortIndex)], first ? 48 : 64, 1)
            << "the first bar may be an upbeat; later bars are padded";
        ASSERT_FALSE(module->uncertainBars.empty());
        EXPECT_EQ(module->uncertainBars.front(), shortIndex);
    }
}

TEST_F(ImportWorkerTests, TempoMidBarSoundsFromTheNextNoteAndLateTrackNamesAreIgnored)
{
    Script({}, { { ScriptItem(SXI_TRACKNAME, 0, 0, 0, "Flute"), Note(60, 2), ScriptItem(SXI_TEMPO, 3, 100, 0),
                     ScriptItem(SXI_TRACKNAME, 0, 0, 0, "Oboe"), Note(62, 2), ScriptItem(SXI_BARLINE),
                     ScriptItem(SXI_TEMPO, 3 | 8, 60, 0), Note(64, 1), ScriptItem(SXI_BARLINE) } });
    auto module = OpenModule();
    ImportedMusic music;

    ASSERT_EQ(ImportReadAll(*module, music), 1);

    EXPECT_EQ(music.staveNames[0], "Flute");
    // The change stands in a cell of its own just before the second minim
    // (a tempo change sounds from the cell after the one holding it).
    // The change at the second bar line joins it, with its dotted beat.
    std::string cells; // n60: a note, T100: a tempo change (T60.: a dotted beat), |: a bar line
    for (const LNK& cell : music.strands[0]) {
        if (const ITM* t = CellFindItem(&cell, ItemIsTempoChange)) {
            const TEMPO tempo = TempoFromInfo(&t->info);
            cells += "T" + std::to_string(tempo.perMinute) + (ItemDots(&tempo.beat) == 1 ? ". " : " ");
        }
        if (ItemIsNote(&cell.item.word) != 0)
            cells += "n" + std::to_string(ItemMidiKeyInKey(&cell.item.word, 0)) + " ";
        if (cell.item.word.w == kNewBarlineWord)
            cells += "| ";
    }
    EXPECT_EQ(cells, "n60 T100 n62 T60. | n64 | ");
}

TEST_F(ImportWorkerTests, KeyAndTimeChangesAfterABarLineJoinItsCell)
{
    // Bar 1 in 4/4, then at the bar line G major and 3/4; a key change in the
    // middle of bar 2 (no bar line before it) keeps a cell of its own.
    Script({}, { { Note(60, 1), ScriptItem(SXI_BARLINE), ScriptItem(SXI_KEYSIG, 1), ScriptItem(SXI_TIMESIG, 3, 2),
                     Note(67, 3), ScriptItem(SXI_KEYSIG, 2), Note(69, 2), ScriptItem(SXI_BARLINE) } });
    auto module = OpenModule();
    ImportedMusic music;

    ASSERT_EQ(ImportReadAll(*module, music), 1);

    const Strand& strand = music.strands[0];
    int barWithChanges = 0;
    int changeCellsAlone = 0;
    for (const LNK& cell : strand) {
        bool bar = false, key = false, time = false;
        for (const CPT* n = &cell; n != nullptr; n = n->next) {
            bar |= ItemIsBarline(&n->item.word) != 0;
            key |= ItemIsKeyChange(&n->item.word) != 0;
            time |= ItemIsTimeNumeratorChange(&n->item.word) != 0;
        }
        if (bar && key && time) {
            ++barWithChanges;
            EXPECT_NE(ItemIsBarline(&cell.item.word), 0) << "the bar line heads its cell";
        }
        if (!bar && key) {
            ++changeCellsAlone;
            EXPECT_GT(CellStoredDuration(&cell), 0) << "the mid-bar change follows the crotchet";
        }
    }
    EXPECT_EQ(barWithChanges, 1);
    EXPECT_EQ(changeCellsAlone, 1);
}

TEST_F(ImportWorkerTests, WorkerHandsOverEachPieceAndPostsTheEnd)
{
    std::vector<std::vector<IMPORTITEM>> strands(65, std::vector<IMPORTITEM> { Note(60, 1), ScriptItem(SXI_BARLINE) });
    Script({}, strands);
    PieceFactory factory;
    ImportScoreFactory* previous = InstallImportScoreFactory(&factory);
    auto* module = new CImportModule(kModule.string().c_str(), &owner_);

    std::thread worker(ImportWorkerOpen, module);
    dispatcher_.DispatchUntil([&] { return owner_.done != nullptr; });
    worker.join();

    EXPECT_EQ(owner_.done, module);
    EXPECT_EQ(factory.pieces, (std::vector<std::pair<int, int>> { { 0, 33 }, { 33, 32 } }));
    EXPECT_EQ(owner_.scores.size(), 2u);
    EXPECT_NE(std::find(owner_.texts.begin(), owner_.texts.end(), "0:(2 of 2)"), owner_.texts.end());
    delete module;
    InstallImportScoreFactory(previous);
}

TEST_F(ImportWorkerTests, CancelStopsTheReadingAndNoScoreIsOpened)
{
    Script({}, { { Note(60, 1), ScriptItem(SXI_BARLINE) }, { Note(60, 1), ScriptItem(SXI_BARLINE) } });
    PieceFactory factory;
    ImportScoreFactory* previous = InstallImportScoreFactory(&factory);
    owner_.cancelAfter = 0;
    auto module = OpenModule();

    ImportScoresBuild(*module);

    EXPECT_TRUE(factory.pieces.empty());
    EXPECT_TRUE(owner_.scores.empty());
    InstallImportScoreFactory(previous);
}

} // namespace

// Drum chords strike keys a semitone apart (80, 81 and 82; 54 with 55): each
// note stands on its own stave step, so the chord arrangement, which keeps
// one note a step, loses none of them.
TEST_F(ImportWorkerTests, ChordKeysASemitoneApartAreSpelledOnStepsOfTheirOwn)
{
    const std::uint8_t with = SXI_ACTION_CLUSTER;
    Script({}, { { Note(82, 3), Note(80, 3, 0, with), Note(81, 3, 0, with), Note(55, 3), Note(54, 3, 0, with),
                     Note(81, 3), Note(80, 3, 0, with), Note(66, 3), Note(67, 3, 0, with), Note(65, 3, 0, with),
                     ScriptItem(SXI_BARLINE) } });
    auto module = OpenModule();
    ImportedMusic music;

    ASSERT_EQ(ImportReadAll(*module, music), 1);

    std::vector<std::vector<int>> chords;
    for (LNK& cell : music.strands[0]) {
        if (ItemIsNote(&cell.item.word) == 0)
            continue;
        EXPECT_FALSE(CellRemoveDuplicateNotes(&cell, false)) << "chord " << chords.size();
        chords.emplace_back();
        for (const CPT* n = &cell; n != nullptr; n = n->next)
            if (ItemIsNote(&n->item.word) != 0)
                chords.back().push_back(ItemMidiKeyInKey(&n->item.word, 0));
    }
    EXPECT_EQ(chords, (std::vector<std::vector<int>> { { 82, 80, 81 }, { 55, 54 }, { 81, 80 }, { 66, 67, 65 } }));
}

// The module marks the piece that continues a note (0x40), and the score's
// tie bit stands on that same later note, chord notes each by their own key.
// A chord note after the last note of a triplet group joins that note: it
// opens no second group and the bar adds up.
TEST_F(ImportWorkerTests, TiesStayOnTheContinuingNoteAndChordNotesEndingAGroupJoinIt)
{
    const std::uint8_t group = SXI_TRIPLET | 3; // quavers in a crotchet's time
    Script({}, { { Note(60, 4, group), Note(62, 4, group), Note(64, 4, group), Note(67, 4, group, SXI_ACTION_CLUSTER),
                     Note(64, 3, SXI_TIED), Note(67, 3, SXI_TIED, SXI_ACTION_CLUSTER), Note(65, 2),
                     ScriptItem(SXI_BARLINE) } });
    auto module = OpenModule();
    ImportedMusic music;

    ASSERT_EQ(ImportReadAll(*module, music), 1);

    EXPECT_TRUE(module->uncertainStrands.empty());
    int starts = 0;
    int ends = 0;
    std::vector<std::vector<std::pair<int, bool>>> notes; // per note cell: (key, tied)
    for (const LNK& cell : music.strands[0]) {
        starts += (cell.item.word.w & kCodeMask) == kMultipletStart ? 1 : 0;
        ends += (cell.item.word.w & kCodeMask) == kMultipletEnd ? 1 : 0;
        if (ItemIsNote(&cell.item.word) == 0)
            continue;
        notes.emplace_back();
        for (const CPT* n = &cell; n != nullptr; n = n->next)
            if (ItemIsNote(&n->item.word) != 0)
                notes.back().emplace_back(ItemMidiKeyInKey(&n->item.word, 0), ItemIsTied(&n->item.word) != 0);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    using Cell = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(notes, (std::vector<Cell> { { { 60, false } }, { { 62, false } }, { { 64, false }, { 67, false } },
                         { { 64, true }, { 67, true } }, { { 65, false } } }));
}
