// Time signatures, tempi and the bar splitter.
#include "notation/model/item_words.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A refused pair is reported as a failure but does not stop the test, so the signature comes back
// either way.
TIMESIG Ts(int n, int d)
{
    TIMESIG ts;
    EXPECT_EQ(TimeSigInit(ts, n, d), 1);
    return ts;
}

// Collects the pieces until 0 marks the end. The later calls are not told the position, so the
// splitter remembers it between calls: finish one split before starting the next.
std::vector<int> Pieces(const TIMESIG& ts, int start, int end, bool isNote)
{
    std::vector<int> pieces;
    for (int p = SplitterStart(ts, start, end, isNote); p != 0; p = SplitterNext(ts, isNote, true))
        pieces.push_back(p);
    return pieces;
}
} // namespace

TEST(TimeSigTests, InitCodesAndClasses)
{
    TIMESIG ts = Ts(4, 4);
    EXPECT_EQ(TimeSigInit(ts, 3, 6), 0);
    EXPECT_EQ(ts, Ts(4, 4)) << "refused values leave the signature";
    EXPECT_EQ(TimeSigInit(ts, 3, 0), 0);
    // Lengths count 64ths of a whole note, so 7/8 gives 7 * 64 / 8 = 56.
    EXPECT_EQ(Ts(7, 8).barLength, 56);
    EXPECT_EQ(TimeSigCode(Ts(6, 8)), 44);
    TIMESIG fromCode;
    EXPECT_EQ(TimeSigFromCode(fromCode, 44), 1);
    EXPECT_EQ(fromCode, Ts(6, 8));
    EXPECT_EQ(TimeSigFromCode(fromCode, 40), 0);
    EXPECT_TRUE(TimeSigIsCompound(Ts(3, 8)));
    EXPECT_FALSE(TimeSigIsCompound(Ts(6, 4)));
    EXPECT_FALSE(TimeSigIsCompound(Ts(3, 4)));
    EXPECT_TRUE(TimeSigIsCommonOrCut(Ts(2, 2)));
    int numerator = 0, power = 0;
    TimeSigForMidi(Ts(6, 8), &numerator, &power);
    EXPECT_EQ(numerator, 6);
    // MIDI writes the denominator as a power of two: 8 is 2 to the power 3.
    EXPECT_EQ(power, 3);
}

TEST(TimeSigTests, ChangesAreUnchecked)
{
    TIMESIG ts = Ts(3, 4);
    TimeSigShiftDenominator(ts, 1);
    EXPECT_EQ(ts.denominator, 8);
    EXPECT_EQ(ts.barLength, 24);
    // Four more doublings take 8 to 128, and the whole-number division 64 / 128 makes the bar
    // length 0.
    TimeSigShiftDenominator(ts, 4);
    EXPECT_EQ(ts.denominator, 128);
    EXPECT_EQ(ts.barLength, 0);
    TimeSigShiftDenominator(ts, -40);
    EXPECT_EQ(ts.denominator, 0);
    EXPECT_EQ(ts.barLength, 0) << "a denominator of 0 keeps the bar length";
    TimeSigAddNumerator(ts, 2);
    EXPECT_EQ(ts.numerator, 5);
}

TEST(TimeSigTests, BeamGroups)
{
    struct Case {
        int n, d;
        int length;
        int count;
    };
    // The third number is the group's length in 64ths: 32 is half a 4/4 bar, 24 a dotted crotchet
    // in 6/8, 16 a pair of quavers in 7/8.
    const Case cases[] = { { 4, 4, 32, 4 }, { 4, 8, 32, 4 }, { 6, 8, 24, 6 }, { 3, 4, 48, 6 },
        { 5, 4, 16, 4 }, { 9, 8, 24, 6 }, { 7, 8, 16, 6 }, { 7, 16, 8, 6 }, { 11, 8, 16, 6 }, { 7, 4, 16, 4 } };
    for (const Case& c : cases) {
        int count = 0;
        EXPECT_EQ(TimeSigGroupLength(Ts(c.n, c.d), &count), c.length) << c.n << "/" << c.d;
        EXPECT_EQ(count, c.count) << c.n << "/" << c.d;
    }
    int count = 0;
    // A limit of 40 still admits the half-bar group of 32; a limit of 20 goes down to 16, and the
    // count changes with it.
    EXPECT_EQ(TimeSigGroupLengthBelow(Ts(4, 4), 40, &count), 32);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(TimeSigGroupLengthBelow(Ts(4, 4), 20, &count), 16);
    EXPECT_EQ(count, 6);
}

// Where the beam unit holding a time ends: whole units from the bar start,
// and in an odd paired metre (7/8 as 2+2+3) a closing unit of three beats,
// whose first two beats stay together when a group falls short of it.
TEST(TimeSigTests, BeamUnitEnds)
{
    struct Case {
        int n, d;
        int start, length;
        int end;
    };
    // In 7/8 the bar is 56 long and units of 16 end at 16 and 32; the last one runs from 32 to 56,
    // taking in the odd quaver. In units of 8, a start at 32 ends at 48 and only the last quaver
    // stands alone. 8/8 is even, so its last unit is a plain 16.
    const Case cases[] = { { 4, 4, 8, 32, 32 }, { 4, 4, 40, 16, 48 }, { 6, 8, 24, 24, 48 },
        { 7, 8, 0, 16, 16 }, { 7, 8, 16, 16, 32 }, { 7, 8, 32, 16, 56 }, { 7, 8, 40, 16, 56 },
        { 7, 8, 32, 8, 48 }, { 7, 8, 48, 8, 56 }, { 8, 8, 48, 16, 64 }, { 11, 8, 64, 16, 88 },
        { 7, 16, 16, 8, 28 }, { 5, 4, 32, 16, 48 } };
    for (const Case& c : cases)
        EXPECT_EQ(TimeSigGroupEnd(Ts(c.n, c.d), c.start, c.length), c.end)
            << c.n << "/" << c.d << " at " << c.start << " in units of " << c.length;
}

TEST(TimeSigTests, TempoConversions)
{
    const TEMPO crotchet120 = TempoFromBeat(4, 120);
    EXPECT_EQ(TempoMicrosecondsPerCrotchet(crotchet120), 500000u);
    NOTE dottedCrotchet(0, 0);
    // Bit 3 of the word adds one dot, which lengthens the crotchet from 16 to 24.
    dottedCrotchet.w |= 1u << 3;
    const TEMPO dotted60 = TempoInit(dottedCrotchet, 60);
    EXPECT_EQ(TempoBeatLength(dotted60), 24);
    // Each dotted beat lasts 1,000,000 microseconds, and a crotchet is 16/24 of it, rounded down.
    // The 6/8 beat is a quaver, a third of the dotted crotchet, hence 3 * 60 = 180 a minute.
    EXPECT_EQ(TempoMicrosecondsPerCrotchet(dotted60), 666666u);
    EXPECT_EQ(TimeSigBeatsPerMinute(Ts(6, 8), dotted60), 180);
    EXPECT_EQ(TimeSigBeatMicroseconds(Ts(6, 8), dotted60), 333333);
    // A tempo of 0 gives 0 rather than a division by zero.
    const TEMPO none = TempoFromBeat(4, 0);
    EXPECT_EQ(TempoMicrosecondsPerBeat(none), 0u);
    EXPECT_EQ(TempoMicrosecondsPerCrotchet(none), 0u);

    ItemInfo info;
    TempoChangeInfoMake(&info, -2, 12, TempoInit(dottedCrotchet, 2100));
    // The low half holds -2 as 0xFFFE, the high half 12 as 0x000C.
    EXPECT_EQ(info.w1, 0x000CFFFEu);
    // The tempo field keeps 11 bits, so 2100 comes back as 2100 - 2048 = 52.
    EXPECT_EQ(TempoInfoPerMinute(&info), 2100 & 0x7FF);
    EXPECT_EQ(TempoInfoDots(&info), 1);
    EXPECT_EQ(TempoInfoBeatLength(&info), 24);
    EXPECT_EQ(TempoFromInfo(&info).beat.w, dottedCrotchet.w);
}

TEST(TimeSigTests, SplitterLadders)
{
    struct Case {
        int n, d;
        std::vector<int> ladder;
    };
    // Units double until the bar is reached. 3/4 stops at 32 because 48 is no doubling, while 6/8
    // steps from 8 straight to its beat of 24 and then to the bar.
    const Case cases[] = { { 4, 4, { 1, 2, 4, 8, 16, 32, 64 } }, { 3, 4, { 1, 2, 4, 8, 16, 32 } },
        { 6, 8, { 1, 2, 4, 8, 24, 48 } } };
    for (const Case& c : cases) {
        const TIMESIG ts = Ts(c.n, c.d);
        std::vector<int> up;
        for (int u = SplitterFirstUnit(ts, 0); u != 0; u = SplitterNextUnit(ts, 0))
            up.push_back(u);
        EXPECT_EQ(up, c.ladder) << c.n << "/" << c.d;
        // Inserting at the front turns the descending walk round, so both directions are checked
        // against the same ladder.
        std::vector<int> down;
        for (int u = SplitterFirstUnit(ts, kSplitterDescending); u != 0;
             u = SplitterNextUnit(ts, kSplitterDescending))
            down.insert(down.begin(), u);
        EXPECT_EQ(down, c.ladder) << c.n << "/" << c.d;
    }
}

TEST(TimeSigTests, SplitterPieces)
{
    struct Case {
        int n, d;
        int start, end;
        bool note;
        std::vector<int> pieces;
    };
    // The pieces add up to end minus start. A rest from 8 to 64 in 4/4 breaks at the middle of the
    // bar, 24 then 32. A whole 3/4 bar is one dotted note of 48, but rests split it into 32 and
    // 16.
    const Case cases[] = {
        { 4, 4, 0, 64, true, { 64 } },
        { 4, 4, 16, 64, true, { 48 } },
        { 4, 4, 16, 64, false, { 48 } },
        { 4, 4, 8, 64, false, { 24, 32 } },
        { 3, 4, 0, 48, false, { 32, 16 } },
        { 3, 4, 0, 48, true, { 48 } },
        { 6, 8, 0, 48, false, { 48 } },
        { 6, 8, 8, 48, false, { 24, 8, 8 } },
        { 4, 4, 0, 0, true, {} },
        { 4, 4, 0, 12, true, { 12 } },
        { 4, 4, 4, 20, true, { 12, 4 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pieces(Ts(c.n, c.d), c.start, c.end, c.note), c.pieces)
            << c.n << "/" << c.d << " " << c.start << ".." << c.end << (c.note ? " notes" : " rests");

    const NOTE crotchet(1, 4);
    // The word's own value sets the first piece: a crotchet of 16 does not fit into 8, so nothing
    // starts, while in 32 it leaves another 16 for the next call.
    EXPECT_EQ(SplitterStartWithWord(Ts(4, 4), 0, 8, &crotchet), 0);
    EXPECT_EQ(SplitterStartWithWord(Ts(4, 4), 0, 32, &crotchet), 16);
    EXPECT_EQ(SplitterNext(Ts(4, 4), true, true), 16);
    const NOTE lyric(0x50000000u);
    EXPECT_EQ(SplitterStartWithWord(Ts(4, 4), 0, 24, &lyric), 16);

    // The starting values differ from the expected ones, so the call has to write both.
    int count = 0, value = -1;
    SplitterBarPieces(Ts(3, 4), &count, &value);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(value, 2);
    SplitterBarPieces(Ts(6, 8), &count, &value);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(value, 0) << "a dotted minim is not a single note value";
}

TEST(TimeSigTests, NoteValueConversions)
{
    const NOTE breve(0x00000020u);
    const NOTE quaver(0x00000024u);
    // A breve is longer than a whole note and has no whole denominator, so 0 stands for it.
    EXPECT_EQ(ItemValueDenominator(&breve), 0);
    EXPECT_EQ(ItemValueDenominator(&quaver), 8);
    // Position 5 and type 3 with one dot must convert into each other both ways.
    EXPECT_EQ(NoteValueSpinPos(3, 1), 5);
    int typ = 0, dot = 0;
    NoteValueFromSpinPos(5, &typ, &dot);
    EXPECT_EQ(typ, 3);
    EXPECT_EQ(dot, 1);
}
