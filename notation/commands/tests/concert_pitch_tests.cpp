// The switch between written and concert pitch: which staves get a new clef,
// the concert octaves that keep the music near its stave, the shortfall
// against the room around a stave, and the range arithmetic behind them.
#include "notation/commands/concert_pitch.h"
#include "notation/commands/signature_commands.h"

#include "notation/cursor/tests/score_builder.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/pitch_range.h"
#include "notation/formatting/stave_survey.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// One bar of four crotchets, G A B of the octave and the C above, under a
// treble clef; with
// `clefChange` a bass clef change stands before the third note, and the
// notes after it lie an octave lower.
Strand ConcertTestStrand(int octave, bool clefChange = false, bool rests = false)
{
    static constexpr int kDegrees[4] = { 5, 6, 7, 1 };
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int i = 0; i < 4; ++i) {
        if (clefChange && i == 2) {
            NOTE change;
            ItemMakeClefChange(&change, ClefFromCode(kClefBass));
            b.Cell({ StrandBuilder::Item(change) });
        }
        if (rests)
            b.Rest(kCrotchet);
        else
            b.Cell({ StrandBuilder::Item(NoteWord(kDegrees[i], kCrotchet,
                octave + (i == 3 ? 1 : 0) - (clefChange && i >= 2 ? 1 : 0))) });
    }
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// The clef codes of the clef items of a strand, in order.
std::vector<int> ClefCodes(const Strand& strand)
{
    std::vector<int> out;
    for (const LNK& cell : strand)
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            if (ItemIsClef(&node->item.word))
                out.push_back(ItemClef(&node->item.word));
    return out;
}

std::vector<std::uint32_t> NoteWords(const Strand& strand)
{
    std::vector<std::uint32_t> out;
    for (const LNK& cell : strand)
        if (CellHasNote(&cell))
            out.push_back(cell.item.word.w);
    return out;
}

void GiveInstrument(Score& score, int part, ValuePair transposition)
{
    score.Parts().SetClefOnStave(part, ClefFromCode(kClefTreble));
    score.Parts().SetTranspositionKeyOnStave(part, transposition.key);
    score.Parts().SetTranspositionWordOnStave(part, transposition.shift);
}

} // namespace

TEST(StaveRangeArithmetic, ExcessHullAndOctaveFit)
{
    EXPECT_EQ(IntervalExcess({ -3, 4 }, { -10, 10 }), 0);
    EXPECT_EQ(IntervalExcess({ -13, 4 }, { -10, 10 }), 3);
    EXPECT_EQ(IntervalExcess({ -2, 15 }, { -10, 10 }), 5);
    EXPECT_EQ(RangeHull({ -2, 3 }, { 1, 9 }), (Span { -2, 9 }));

    struct Case {
        Span range;
        int octaves; // moved down
        Span fitted;
        int left;
    } const cases[] = {
        { { -2, 4 }, 0, { -2, 4 }, 0 }, // inside: stays
        { { 12, 16 }, 1, { 5, 9 }, 0 }, // high: one octave down
        { { -25, -20 }, -3, { -4, 1 }, 0 }, // low: up until it fits
        { { -9, 12 }, 0, { -9, 12 }, 2 }, // a move would stick out more on the other side
        { { -15, 15 }, 0, { -15, 15 }, 5 }, // wider than the room: no move helps
    };
    for (const Case& c : cases) {
        Span range = c.range;
        int octaves = 99;
        EXPECT_EQ(FitByOctaves(range, 10, &octaves), c.left) << c.range.low;
        EXPECT_EQ(octaves, c.octaves) << c.range.low;
        EXPECT_EQ(range, c.fitted) << c.range.low;
    }
}

TEST(StaveRangeArithmetic, TranspositionIntervalAndConcertClefChoice)
{
    // Entries of the instrument list.
    EXPECT_EQ(TranspositionSemitones({ -2, 0 }), -2); // clarinet in B flat
    EXPECT_EQ(TranspositionSemitones({ -2, -1 }), -14); // bass clarinet
    EXPECT_EQ(TranspositionSemitones({ -3, 1 }), 3); // clarinet in E flat
    EXPECT_EQ(TranspositionSemitones({ -1, 0 }), -7); // horn in F
    EXPECT_EQ(TranspositionSemitones({ 2, 1 }), 2); // trumpet in D
    EXPECT_EQ(TranspositionSemitones({ 0, 1 }), 12); // piccolo
    EXPECT_EQ(TranspositionSemitones({ 0, -1 }), -12); // guitar
    EXPECT_EQ(TranspositionSemitones({ 0, 0 }), 0);

    StaveSurvey s;
    s.pitched = true;
    s.startClef = ClefFromCode(kClefTreble);
    s.range = { -12, -6 }; // middle C and below under treble: steps -6..0 from it
    EXPECT_EQ(s.ConcertClef().code, kClefBass);
    s.range = { -6, -6 }; // exactly middle C: a tie goes to treble
    EXPECT_EQ(s.ConcertClef().code, kClefTreble);
    EXPECT_EQ(s.RangeUnder(ClefFromCode(kClefBass)), (Span { 6, 6 }));
    s.startClef = CLEF {};
    EXPECT_EQ(s.ConcertClef().code, kClefNone) << "a stave with clef changes";

    s.startClef = ClefFromCode(kClefTreble);
    s.transposition = { 0, -1 }; // an octave down, on a treble stave
    EXPECT_TRUE(s.KeepsOctave());
    s.transposition = { 0, 1 };
    EXPECT_FALSE(s.KeepsOctave()) << "an octave up on a treble stave";
    s.startClef = ClefFromCode(kClefBass);
    EXPECT_TRUE(s.KeepsOctave()) << "an octave up on a bass stave";
    s.startClef = ClefFromCode(kClefTreble);
    s.transposition = { 0, -1 };
    s.key = 1;
    EXPECT_FALSE(s.KeepsOctave()) << "only in C";
}

// Low music on treble staves, concert pitch: the transposing stave gets a
// bass clef, the stave without instrument, the one with a clef change and
// the one of rests keep theirs; written pitch brings the instrument's treble
// back. The note items never change.
TEST(ConcertPitchSwitch, OnlyASingleClefTransposingStaveTakesAConcertClef)
{
    auto score = MakeScore({ ConcertTestStrand(3), ConcertTestStrand(3), ConcertTestStrand(4, true),
                               ConcertTestStrand(3, false, true) },
        { 0, 1, 2, 3 });
    GiveInstrument(*score, 0, { 2, 1 });
    GiveInstrument(*score, 2, { 2, 1 });
    GiveInstrument(*score, 3, { 2, 1 });
    std::vector<std::vector<std::uint32_t>> notes;
    std::vector<std::vector<int>> clefs;
    for (int p = 0; p < 4; ++p) {
        notes.push_back(NoteWords(score->StrandAt(p)));
        clefs.push_back(ClefCodes(score->StrandAt(p)));
    }
    ASSERT_TRUE(score->ShowsWrittenPitch());

    int shortfall = -1;
    std::vector<StavePitchPlan> plans;
    ASSERT_TRUE(ChangePitchDisplay(*score, StaveGaps {}, true, &shortfall, &plans).IsOk()) << shortfall;
    EXPECT_EQ(shortfall, 0);
    EXPECT_FALSE(score->ShowsWrittenPitch());
    ASSERT_EQ(plans.size(), 4u);
    EXPECT_EQ(plans[0].newClef.code, kClefBass);
    EXPECT_EQ(ClefCodes(score->StrandAt(0)).front(), kClefBass);
    for (int p = 1; p < 4; ++p) {
        EXPECT_EQ(plans[static_cast<std::size_t>(p)].newClef.code, kClefNone) << p;
        EXPECT_EQ(ClefCodes(score->StrandAt(p)), clefs[static_cast<std::size_t>(p)]) << p;
    }
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(NoteWords(score->StrandAt(p)), notes[static_cast<std::size_t>(p)]) << p;

    ASSERT_TRUE(ChangePitchDisplay(*score, StaveGaps {}, true, &shortfall).IsOk());
    EXPECT_TRUE(score->ShowsWrittenPitch());
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(ClefCodes(score->StrandAt(p)), clefs[static_cast<std::size_t>(p)]) << p;
        EXPECT_EQ(NoteWords(score->StrandAt(p)), notes[static_cast<std::size_t>(p)]) << p;
    }
}

// High music at concert pitch is shown an octave lower (concert octave 1)
// so that it sits in the room; a stave of rests gets concert octave 0.
TEST(ConcertPitchSwitch, ConcertOctavesBringTheMusicIntoTheRoom)
{
    auto score = MakeScore({ ConcertTestStrand(6), ConcertTestStrand(3, false, true) }, { 0, 1 });
    score->Parts().SetPart2ValueOnStave(1, -2);
    int shortfall = -1;
    ASSERT_TRUE(ChangePitchDisplay(*score, StaveGaps {}, true, &shortfall).IsOk());
    EXPECT_EQ(shortfall, 0);
    EXPECT_EQ(score->Parts().Part2Value(0), 1);
    EXPECT_EQ(score->Parts().Part2Value(1), 0);
    Span shown;
    BLOC range { STATE(score.get(), 0) };
    range.SpanWholePart(0);
    ASSERT_TRUE(StrandPitchExtent(range, &shown));
    EXPECT_EQ(IntervalExcess(shown, { -10, 10 }), 0);
}

// A dry run changes nothing; music wider than the room gives 15009 with the
// shortfall, and the real run then refuses too, leaving display and octaves.
TEST(ConcertPitchSwitch, DryRunAndShortfallLeaveTheScoreAlone)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    b.Cell({ StrandBuilder::Item(NoteWord(1, kMinim, 1)) }).Cell({ StrandBuilder::Item(NoteWord(1, kMinim, 7)) });
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto wide = MakeScore({ b.Build(), ConcertTestStrand(3) }, { 0, 1 });
    GiveInstrument(*wide, 1, { 2, 1 });
    wide->Parts().SetPart2ValueOnStave(0, 3);
    const std::vector<int> clefs = ClefCodes(wide->StrandAt(1));

    int shortfall = -1;
    EditResult dry = ChangePitchDisplay(*wide, StaveGaps {}, false, &shortfall);
    EXPECT_GT(shortfall, 0);
    EXPECT_EQ(dry.MessageId(), kMessageStaveTooSmall);
    EXPECT_TRUE(wide->ShowsWrittenPitch());
    EXPECT_EQ(wide->Parts().Part2Value(0), 3);

    const int needed = shortfall;
    EXPECT_FALSE(ChangePitchDisplay(*wide, StaveGaps {}, true, &shortfall).IsOk());
    EXPECT_EQ(shortfall, needed);
    EXPECT_TRUE(wide->ShowsWrittenPitch());
    EXPECT_EQ(wide->Parts().Part2Value(0), 3);
    EXPECT_EQ(ClefCodes(wide->StrandAt(1)), clefs);

    // Without a room to measure against (no page plan) the switch goes ahead.
    EXPECT_TRUE(ChangePitchDisplay(*wide, std::nullopt, true, &shortfall).IsOk());
    EXPECT_EQ(shortfall, 0);
    EXPECT_FALSE(wide->ShowsWrittenPitch());
    EXPECT_EQ(ClefCodes(wide->StrandAt(1)).front(), kClefBass);
}

// Every key with transpositions up and down, low music on a treble stave:
// concert pitch (a bass clef) and back to
// written pitch restores every note word (spelling and octave), the clefs
// and the written key the display shows.
TEST(ConcertPitchSwitch, WrittenConcertRoundTripKeepsTheSpellingInEveryKey)
{
    // B flat, F, A, E flat clarinet, guitar, D trumpet (the instrument list's values).
    const ValuePair transpositions[] = { { -2, 0 }, { -1, 0 }, { 3, 0 }, { -3, 1 }, { 0, -1 }, { 2, 1 } };
    for (int key = -7; key <= 7; ++key) {
        for (const ValuePair& t : transpositions) {
            SCOPED_TRACE(::testing::Message() << "key " << key << " transposition " << t.key << "/" << t.shift);
            StrandBuilder b(kTreble, key, Time(4, 4));
            b.Clef(kClefTreble);
            for (int degree = 1; degree <= 4; ++degree)
                b.Cell({ StrandBuilder::Item(NoteWord(degree, kCrotchet, 3)) });
            b.Bar(kTreble, key, Time(4, 4)).End(kTreble, key, Time(4, 4));
            auto score = MakeScore({ b.Build() }, { 0 });
            score->TuneSettings().SetKey(key);
            GiveInstrument(*score, 0, t);
            const std::vector<std::uint32_t> notes = NoteWords(score->StrandAt(0));
            const std::vector<int> clefs = ClefCodes(score->StrandAt(0));
            const STATE before(score.get(), 0);
            const KEY writtenKey = before.StrandWrittenKey(MoveForward, 0);

            int shortfall = 0;
            ASSERT_TRUE(ChangePitchDisplay(*score, std::nullopt, true, &shortfall).IsOk());
            ASSERT_FALSE(score->ShowsWrittenPitch());
            EXPECT_EQ(NoteWords(score->StrandAt(0)), notes);
            EXPECT_EQ(ClefCodes(score->StrandAt(0)).front(), kClefBass) << "low music: a bass clef";
            ASSERT_TRUE(ChangePitchDisplay(*score, std::nullopt, true, &shortfall).IsOk());
            ASSERT_TRUE(score->ShowsWrittenPitch());
            EXPECT_EQ(NoteWords(score->StrandAt(0)), notes);
            EXPECT_EQ(ClefCodes(score->StrandAt(0)), clefs);
            const STATE after(score.get(), 0);
            EXPECT_EQ(after.StrandWrittenKey(MoveForward, 0), writtenKey);
        }
    }
}

// At written pitch a new instrument's transposition (and clef) moves the
// music shown: G3..C4 under a treble clef fits, a piccolo's writing an
// octave lower does not; the part keeps its own transposition throughout.
TEST(ConcertPitchSwitch, AnInstrumentsWritingIsMeasuredAgainstTheRoom)
{
    auto score = MakeScore({ ConcertTestStrand(3) }, { 0 });
    const StaveGaps room;
    struct Case {
        const char* name;
        InstrumentRecord instrument;
        int shortfall;
    } const cases[] = {
        { "no transposition", InstrumentRecord("Flute", { 0, 0 }, ClefFromCode(kClefTreble)), 0 },
        { "an octave lower", InstrumentRecord("Piccolo", { 0, 1 }, ClefFromCode(kClefTreble)), 6 },
        { "an octave higher", InstrumentRecord("Guitar", { 0, -1 }, ClefFromCode(kClefTreble)), 0 },
        { "in its bass clef", InstrumentRecord("Bassoon", { 0, 0 }, ClefFromCode(kClefBass)), 0 },
        { "in bass clef an octave lower", InstrumentRecord("Low", { 0, 1 }, ClefFromCode(kClefBass)), 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstrumentRoomShortfall(*score, 0, c.instrument, room), c.shortfall) << c.name;
        EXPECT_EQ(score->Parts().TranspositionKey(0), 0) << c.name;
        EXPECT_EQ(score->Parts().TranspositionWord(0), 0) << c.name;
    }
    score->EditModeToggle(Score::kEditWrittenPitch);
    EXPECT_EQ(InstrumentRoomShortfall(*score, 0, cases[1].instrument, room), 0) << "not measured at concert pitch";
}

// A clef change at the start of a stave whose music changes to bass later:
// only the stretch up to that change is measured under the new clef, and
// the joined music is fitted by concert octaves (at concert pitch only).
TEST(ConcertPitchSwitch, ClefRangeCheckMeasuresTheStretchUnderTheNewClef)
{
    auto score = MakeScore({ ConcertTestStrand(4, true) }, { 0 });
    score->Parts().SetPart2ValueOnStave(0, 3);
    BLOC range { STATE(score.get(), 0) };
    int octaves = -1;
    int shortfall = -1;
    EXPECT_FALSE(ConcertClefRangeCheck(*score, range, ClefFromCode(kClefBass), StaveGaps {}, &octaves, &shortfall))
        << "written pitch";
    EXPECT_EQ(octaves, -1);

    score->EditModeToggle(Score::kEditWrittenPitch);
    struct Case {
        int clef;
        int octaves;
        int shortfall;
    } const cases[] = {
        { kClefTreble, 0, 0 }, // G4 A4 at -2 -1, the bass stretch at 5 6
        { kClefBass, 1, 0 }, // G4 A4 at 10 11: one octave lower fits
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ConcertClefRangeCheck(*score, range, ClefFromCode(c.clef), StaveGaps {}, &octaves, &shortfall));
        EXPECT_EQ(octaves, c.octaves) << c.clef;
        EXPECT_EQ(shortfall, c.shortfall) << c.clef;
        EXPECT_EQ(score->Parts().Part2Value(0), 3) << "the stave's concert octave is put back";
    }
}

// The key command measures the transposed notes as they are shown: at
// concert pitch a stave's concert octave moves them (here two octaves away
// from the stave, past its room), at written pitch it does not.
TEST(KeyChangeRoom, TheNotesAreMeasuredAsShownWithTheirConcertOctave)
{
    auto score = MakeScore({ ConcertTestStrand(4) }, { 0 });
    BLOC work { STATE(score.get(), 0) };
    work.SpanWholePart(0);
    const StaveGaps room {};
    const auto need = [&] { return KeyChangeRoomShortfall(work, 2, 0, 2, room); };
    ASSERT_EQ(need(), 0) << "C to D: the notes stay on the stave";

    score->Parts().SetPart2ValueOnStave(0, 2);
    EXPECT_EQ(need(), 0) << "at written pitch the concert octave is not shown";
    score->EditModeToggle(Score::kEditWrittenPitch);
    ASSERT_FALSE(score->ShowsWrittenPitch());
    EXPECT_GT(need(), 0) << "at concert pitch the music is shown two octaves lower";
    score->Parts().SetPart2ValueOnStave(0, 0);
    EXPECT_EQ(need(), 0);
}
