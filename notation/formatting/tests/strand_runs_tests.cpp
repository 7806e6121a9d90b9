// Whole-strand operations: a part of rests built on the bars of another,
// bar counts, the start clef and its fit to a stave kind, octave shifts and
// the clean-ups.
#include "notation/formatting/strand_runs.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/strand_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_walks.h"
#include "notation/model/tempo.h"
#include "notation/model/pitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testmusic;

namespace {

// The times (stored steps summed) of the main bar lines and of the end.
std::vector<int> RunsBarTimes(const Strand& s)
{
    std::vector<int> out;
    int t = 0;
    for (const LNK& cell : s) {
        t += CellStoredDuration(&cell);
        if (CellHasMainBarline(&cell) || CellHasEndOfPart(&cell))
            out.push_back(t);
    }
    return out;
}

// Two 4/4 bars, the second bar line with a key change, a clef change and a
// text, then a bar of 3/4 (a time change at the second bar line), the end.
Strand RunsGuide()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    const TIMESIG t34 = Time(3, 4);
    StrandBuilder b(treble, 0, t44);
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kMinim).Bar(treble, 0, t44);
    b.Note(4, kMinim).Note(5, kMinim);
    NOTE clefChange(kClefChangeTreble + 1);
    b.Cell({ ITM { BarWord(), StrandBuilder::StoredContext(ClefFromCode(kClefBass), 2, t34) }, StrandBuilder::Item(NOTE(kKeyChangeFirst + 2)),
        StrandBuilder::Item(clefChange), StrandBuilder::Item(NOTE(kTimeNumeratorFirst)) });
    b.Note(1, kMinim).Note(2, kCrotchet).Bar(ClefFromCode(kClefBass), 2, t34);
    b.End(ClefFromCode(kClefBass), 2, t34);
    return b.Build();
}

TEST(StrandRunsTests, RestsLikeAGuideKeepItsBarsAndScoreWideChangesOnly)
{
    const Strand guide = RunsGuide();
    const Strand rests = StrandOfRestsLike(guide, ClefFromCode(kClefBass));
    EXPECT_EQ(RunsBarTimes(rests), RunsBarTimes(guide)) << "the bar lines and the end at the guide's times";
    EXPECT_EQ(StrandBarCount(rests), StrandBarCount(guide));
    int notes = 0, restsSeen = 0, keys = 0, times = 0, clefChanges = 0;
    for (const LNK& cell : rests) {
        notes += CellHasNote(&cell) ? 1 : 0;
        restsSeen += CellFindItem(&cell, ItemIsRest) != nullptr ? 1 : 0;
        keys += CellFindItem(&cell, ItemIsKeyChange) != nullptr ? 1 : 0;
        times += CellFindItem(&cell, ItemIsTimeChange) != nullptr ? 1 : 0;
        clefChanges += CellFindItem(&cell, ItemIsClefChange) != nullptr ? 1 : 0;
        if (CellHasMainBarline(&cell)) {
            CLEF clef {};
            KEY key = 0;
            TIMESIG ts {};
            const CPT* bar = &cell;
            while (bar != nullptr && ItemIsMainBarline(&bar->item.word) == 0)
                bar = bar->next;
            ASSERT_NE(bar, nullptr);
            BarInfoGetContext(&bar->item.info, &clef, &key, &ts);
            EXPECT_EQ(clef.code, kClefBass) << "the new part's clef in every bar line";
        }
    }
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(restsSeen, 3) << "one whole-bar rest a bar";
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(times, 1);
    EXPECT_EQ(clefChanges, 0) << "the guide's clef changes are its own";
    EXPECT_EQ(StrandStartClef(rests).code, kClefBass);
    EXPECT_EQ(StrandOfRestsLike(Strand(), ClefFromCode(kClefTreble)).Count(), 0);
}

TEST(StrandRunsTests, CountsOfBarsAndTheMusicsEnd)
{
    const Strand rests = StrandOfRests(nullptr, Time(3, 4), 5, false);
    EXPECT_EQ(StrandBarCount(rests), 5) << "the last cell is a bar line";
    EXPECT_EQ(StrandMainBarlineCount(rests), 5);
    EXPECT_EQ(RunsBarTimes(rests).back(), 5 * Time(3, 4).barLength);
    EXPECT_EQ(StrandBarCount(Strand()), 0);

    const Strand guide = RunsGuide();
    // Three bar lines, and the start and the end are no bar lines: the
    // stretch after the last bar line counts as a bar.
    EXPECT_EQ(StrandBarCount(guide), 4);
    // The end and the bar line before it are not music.
    EXPECT_EQ(StrandLastMusicIndex(guide), guide.Count() - 2);
    EXPECT_EQ(StrandTrailingTime(guide), 0);
    EXPECT_EQ(StrandLastMusicIndex(Strand()), 0);

    // Ghost rests at the end are trailing time; shown rests are music.
    Strand ghosts = StrandOfRests(nullptr, Time(4, 4), 2, true);
    EXPECT_GT(StrandTrailingTime(ghosts), 0);
    EXPECT_EQ(StrandUnghostRests(ghosts), 2);
    EXPECT_EQ(StrandTrailingTime(ghosts), 0);
}

TEST(StrandRunsTests, StartClefFitsTheStaveKind)
{
    struct Case {
        int start;
        char kind;
        int fitted;
        bool changed;
    };
    const Case cases[] = {
        { kClefBass, '5', kClefBass, false },
        { kClefPercussion, '5', kClefTreble, true },
        { kClefNone, '5', kClefTreble, true },
        { kClefTreble, 'P', kClefPercussion, true },
        { kClefTreble, '1', kClefPercussion, true },
        { kClefTreble, 'C', kClefNone, true },
        { kClefNone, 'C', kClefNone, false },
    };
    for (const Case& c : cases) {
        StrandBuilder b(ClefFromCode(c.start));
        b.Clef(c.start).Note(1, kCrotchet).End();
        Strand s = b.Build();
        // The builder puts the clef in a cell of its own after the start.
        EXPECT_EQ(StrandStartClef(s).code, c.start);
        EXPECT_EQ(StrandFitStartClefToStave(s, c.kind), c.changed) << c.start << " " << c.kind;
        EXPECT_EQ(StrandStartClef(s).code, c.fitted) << c.start << " " << c.kind;
    }
    Strand empty;
    EXPECT_FALSE(StrandSetStartClef(empty, ClefFromCode(kClefBass)));
}

TEST(StrandRunsTests, OctaveShiftsLeaveCellsThatWouldLeaveTheRangeAlone)
{
    StrandBuilder b(ClefFromCode(kClefTreble));
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet, 4)) });
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet, 7)) });
    b.End();
    Strand s = b.Build();
    EXPECT_EQ(StrandShiftOctaves(s, 1), 1) << "the note in octave 7 stays";
    EXPECT_EQ(field::oct.Get(s.CellAt(1).item.word.w), 5u);
    EXPECT_EQ(field::oct.Get(s.CellAt(2).item.word.w), 7u);
    EXPECT_EQ(StrandShiftOctaves(s, 0), 0);
}

TEST(StrandRunsTests, MultiBarRestCellsGoAndTheirTimePassesOn)
{
    StrandBuilder b(ClefFromCode(kClefTreble));
    b.Note(1, kCrotchet).Cell({ StrandBuilder::Item(NOTE(kBarsRestStart)) }, 16);
    b.Cell({ StrandBuilder::Item(NOTE(kBarsRestEnd)) }, 4).Note(2, kCrotchet, 8).End();
    Strand s = b.Build();
    const std::vector<int> before = RunsBarTimes(s);
    const int cells = s.Count();
    EXPECT_EQ(StrandRemoveMultiBarRestCells(s), 2);
    EXPECT_EQ(s.Count(), cells - 2);
    EXPECT_EQ(RunsBarTimes(s), before) << "the end stays at its time";
    EXPECT_EQ(CellStoredDuration(&s.CellAt(2)), 28);
    EXPECT_EQ(StrandRemoveMultiBarRestCells(s), 0);
}

// The bar lines' tempos, as the strand's cells hold them (0: none).
std::vector<int> RunsBarTempos(const Strand& s)
{
    std::vector<int> out;
    for (const LNK& cell : s)
        if (CellHasMainBarline(&cell)) {
            const ITM* t = CellFindItem(&cell, ItemIsTempoChange);
            out.push_back(t != nullptr ? static_cast<int>(TempoFromInfo(&t->info).perMinute) : 0);
        }
    return out;
}

constexpr int kRunsSemibreve = 1;

ITM RunsTempoItem(int perMinute)
{
    ItemInfo info;
    TempoChangeInfoMake(&info, 0, 0, TempoFromBeat(4, static_cast<std::uint32_t>(perMinute)));
    return ITM { NOTE(kTempoChange), info };
}

// A guide of five 4/4 bars whose tempo changes at the second bar line (its
// own cell before the bar line, as an import writes it), again to the same
// tempo at the third (no new item), at the start of the fourth bar (after
// the bar line) and in the middle of the fifth (counts from the next bar
// line, which the part does not have). The part's own change at the fourth
// bar line is replaced; a guide without changes writes nothing.
TEST(StrandRunsTests, TempoChangesOfAGuideGoToTheBarLinesOfAPart)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder g(treble, 0, t44);
    g.Rest(kRunsSemibreve).Cell({ RunsTempoItem(90) }).Bar(treble, 0, t44);
    g.Rest(kRunsSemibreve).Cell({ RunsTempoItem(90) }).Bar(treble, 0, t44);
    g.Rest(kRunsSemibreve).Bar(treble, 0, t44).Cell({ RunsTempoItem(60) });
    g.Rest(kRunsSemibreve).Bar(treble, 0, t44);
    g.Rest(kMinim).Cell({ RunsTempoItem(150) }).Rest(kMinim).Bar(treble, 0, t44).End();
    const Strand guide = g.Build();

    StrandBuilder p(treble, 0, t44);
    for (int bar = 0; bar < 4; ++bar) {
        p.Note(1 + bar, kRunsSemibreve).Bar(treble, 0, t44);
        if (bar == 2)
            p.Cell({ RunsTempoItem(40) });
    }
    Strand part = p.Build();
    // The part's own change follows its third bar line: put it into that cell.
    int third = -1;
    for (int i = 0, bars = 0; i < part.Count(); ++i)
        if (CellHasMainBarline(&part.CellAt(i)) && ++bars == 3)
            third = i;
    ASSERT_GE(third, 0);
    CellAddItem(&part.CellAt(third), RunsTempoItem(40));
    part.RemoveAt(third + 1);
    const int cells = part.Count();

    EXPECT_TRUE(StrandCopyTempoChanges(part, guide));
    EXPECT_EQ(RunsBarTempos(part), (std::vector<int> { 90, 0, 60, 0 }));
    EXPECT_EQ(part.Count(), cells) << "no cell added";
    EXPECT_FALSE(StrandCopyTempoChanges(part, guide)) << "a second copy finds every tempo in place";

    StrandBuilder plain(treble, 0, t44);
    plain.Rest(kRunsSemibreve).Bar(treble, 0, t44).Rest(kRunsSemibreve).Bar(treble, 0, t44).End();
    Strand again = p.Build();
    EXPECT_FALSE(StrandCopyTempoChanges(again, plain.Build()));
}

// A guide whose tempo changes halfway through its second bar: the change
// stands in a cell of its own just before the part's crotchet that starts
// there, and nowhere else; a second copy adds nothing.
TEST(StrandRunsTests, ATempoChangeInsideABarGoesBeforeTheNoteStartingThere)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder g(treble, 0, t44);
    g.Rest(kRunsSemibreve).Bar(treble, 0, t44).Rest(2).Cell({ RunsTempoItem(72) }).Rest(2).Bar(treble, 0, t44).End();
    const Strand guide = g.Build();
    StrandBuilder p(treble, 0, t44);
    for (int bar = 0; bar < 2; ++bar) {
        for (int beat = 0; beat < 4; ++beat)
            p.Note(1 + beat, 3);
        p.Bar(treble, 0, t44);
    }
    Strand part = p.Build();

    EXPECT_TRUE(StrandCopyTempoChanges(part, guide));
    std::string cells; // n: a note, |: a bar line, a number: a tempo change of its own
    for (const LNK& cell : part) {
        const ITM* t = CellFindItem(&cell, ItemIsTempoChange);
        if (CellHasNoteOrRest(&cell) != 0)
            cells += t != nullptr ? "n72?" : "n";
        else if (CellHasMainBarline(&cell) != 0)
            cells += "|";
        else if (t != nullptr)
            cells += std::to_string(TempoFromInfo(&t->info).perMinute);
    }
    EXPECT_EQ(cells, "nnnn|nn72nn|");
    EXPECT_FALSE(StrandCopyTempoChanges(part, guide));
}

// A ritardando in the guide, a change on four quavers of the second bar,
// over a part in quavers and a part that rests for half the bar: no note or
// rest is cut; each change moves on to where both parts start a note or
// rest (the first three to the third beat, where the last of them is kept,
// the fourth to the fourth beat) and the bar shows one tempo mark, the
// later change hidden; the first bar's change at its start stays there.
TEST(StrandRunsTests, TempoChangesOfAnImportMoveToWhereEveryPartStartsANote)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder g(treble, 0, t44);
    g.Cell({ RunsTempoItem(120) }).Rest(kRunsSemibreve).Bar(treble, 0, t44).Rest(4);
    for (const int bpm : { 100, 96, 92 })
        g.Cell({ RunsTempoItem(bpm) }).Rest(4);
    g.Rest(4).Cell({ RunsTempoItem(88) }).Rest(4).Rest(3).Bar(treble, 0, t44).End();
    const Strand guide = g.Build();
    StrandBuilder a(treble, 0, t44);
    a.Note(1, kRunsSemibreve).Bar(treble, 0, t44);
    for (int i = 0; i < 8; ++i)
        a.Note(1 + i % 5, 4);
    a.Bar(treble, 0, t44);
    StrandBuilder b(treble, 0, t44);
    b.Note(1, kRunsSemibreve).Bar(treble, 0, t44).Rest(kMinim).Note(3, 3).Note(4, 3).Bar(treble, 0, t44);
    Strand quavers = a.Build();
    Strand resting = b.Build();

    EXPECT_TRUE(StrandsCopyTempoChangesAtCommonOnsets({ &quavers, &resting }, guide));
    const auto cells = [](const Strand& s) {
        std::string out; // n: a note, r: a rest, |: a bar line, a number: a tempo change (h: hidden)
        for (const LNK& cell : s) {
            const ITM* t = CellFindItem(&cell, ItemIsTempoChange);
            if (t != nullptr)
                out += std::to_string(TempoFromInfo(&t->info).perMinute)
                    + (field::hid.Get(t->word.w) == kTempoHidHidden ? "h " : " ");
            if (CellHasNoteOrRest(&cell) != 0)
                out += CellHasNote(&cell) != 0 ? "n " : "r ";
            else if (CellHasMainBarline(&cell) != 0)
                out += "| ";
        }
        return out;
    };
    EXPECT_EQ(cells(quavers), "120 n | n n n n 92 n n 88h n n | ");
    EXPECT_EQ(cells(resting), "120 n | r 92 n 88h n | ");
}

// Music for a percussion stave: a chord keeps its first note, a grace note
// too goes to the middle line; rests stay; a strand without notes reports
// nothing.
TEST(StrandRunsTests, NotesAndGraceNotesGoToThePercussionMiddleLine)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const CLEF percussion = ClefFromCode(kClefPercussion);
    NOTE grace = NoteWord(6, kCrotchet);
    ASSERT_TRUE(NoteToGrace(&grace, kCrotchet + 1, false));
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(NoteWord(3, kCrotchet)) });
    b.Cell({ StrandBuilder::Item(grace) }).Note(5, kCrotchet).Rest(kMinim);
    b.Bar(treble, 0, Time(4, 4)).End();
    Strand s = b.Build();
    EXPECT_TRUE(StrandToPercussionNotes(s));
    int notes = 0;
    int graces = 0;
    int rests = 0;
    for (const LNK& cell : s) {
        int inCell = 0;
        for (const CPT* node = &cell; node != nullptr; node = node->next) {
            const NOTE* w = &node->item.word;
            if (ItemIsNoteOrGrace(w)) {
                ++inCell;
                (ItemIsGrace(w) ? graces : notes) += 1;
                EXPECT_EQ(ItemStaveStep(w, percussion, ValuePair {}), 0);
            }
            rests += ItemIsRest(w) ? 1 : 0;
        }
        EXPECT_LE(inCell, 1) << "a chord keeps its first note";
    }
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(graces, 1);
    EXPECT_EQ(rests, 1);

    StrandBuilder r(treble, 0, Time(4, 4));
    r.Rest(kMinim).Rest(kMinim).Bar(treble, 0, Time(4, 4)).End();
    Strand onlyRests = r.Build();
    EXPECT_FALSE(StrandToPercussionNotes(onlyRests));
}

} // namespace

// The rests that fill a bar after a note, cut at the beats, two beats joined
// into a half bar where a bar has four or six of them.
TEST(StrandRunsTests, RestsAfterANoteAreCutAtTheBeats)
{
    const struct Case {
        int beats;
        int beatValue;
        int from;
        std::vector<int> sizes;
    } cases[] = {
        { 4, 4, 16, { 16, 32 } }, // crotchet rest, minim rest
        { 4, 4, 32, { 32 } },
        { 4, 4, 8, { 8, 16, 32 } },
        { 4, 4, 48, { 16 } },
        { 3, 4, 16, { 16, 16 } },
        { 3, 4, 32, { 16 } },
        { 6, 8, 16, { 8, 24 } }, // quaver rest, dotted crotchet rest
        { 6, 8, 24, { 24 } },
        { 12, 8, 24, { 24, 48 } },
        { 2, 2, 16, { 16, 32 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beats) + "/" + std::to_string(c.beatValue) + " from " + std::to_string(c.from));
        TIMESIG ts;
        ASSERT_NE(TimeSigInit(ts, c.beats, c.beatValue), 0);
        std::vector<int> sizes;
        ASSERT_TRUE(RestPieceSizes(nullptr, ts, c.from, ts.barLength, &sizes));
        EXPECT_EQ(sizes, c.sizes);
    }
    TIMESIG ts;
    ASSERT_NE(TimeSigInit(ts, 4, 4), 0);
    std::vector<int> sizes;
    EXPECT_FALSE(RestPieceSizes(nullptr, ts, 16, 80, &sizes)) << "past the bar";
    EXPECT_FALSE(RestPieceSizes(nullptr, ts, 32, 32, &sizes)) << "an empty span";
}
