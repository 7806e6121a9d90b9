/*
 * Checks how musical time runs through a multiplet and how a multiplet record is worked out and
 * read back. The MusicTime tests convert hand-set fractions to ticks, then walk a built strand
 * cell by cell, where the time left by one Advance is the start for the next. The MPLTINFO tests
 * make a record from a note, a count and a time signature, or straight from its numbers, and read
 * it through the accessor functions.
 */
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/music_time.h"
#include "strand_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

TEST(MusicTimeTests, TicksCountTheMultipletFractionExactly)
{
    struct Case {
        MusicTime t;
        std::int64_t ticks;
    };
    // One unit is 5040 ticks (15120 / 3). The triplet adds 2 x 2 / 3 of a unit, 6720 ticks, to 8 x
    // 5040 = 40320; without a denominator the numerator 5 adds nothing.
    MusicTime triplet(8);
    triplet.numerator = 2;
    triplet.denominator = 3;
    triplet.multiplier = 2;
    MusicTime noDenominator(8);
    noDenominator.numerator = 5;
    for (const Case& c :
        { Case { MusicTime(3), 15120 }, Case { triplet, 47040 }, Case { noDenominator, 40320 } })
        EXPECT_EQ(c.t.Ticks(), c.ticks);
}

TEST(MusicTimeTests, AdvanceOverATripletAddsItsPlayedLengthAtTheEnd)
{
    // Given a bar: crotchet, three triplet quavers (3 in 2), bar line.
    StrandBuilder b;
    b.Note(1, kCrotchet)
        .MultipletStart(3, 2, kQuaver)
        .Note(2, kQuaver, 0)
        .Note(3, kQuaver, 5)
        .Note(4, kQuaver, 5)
        .MultipletEnd(3, 2, kQuaver, 6)
        .Bar(CLEF {}, 0, Time(4, 4));
    const Strand s = b.Build();

    MusicTime t;
    std::vector<MusicTime> seen;
    for (int i = 1; i < s.Count(); ++i) {
        // Advance comes before the copy, so seen[k] is the time after cell k + 1; the walk leaves
        // out cell 0.
        t.Advance(&s.CellAt(i));
        seen.push_back(t);
    }

    EXPECT_EQ(seen[0].whole, 16);
    EXPECT_EQ(seen[1].denominator, 3);
    EXPECT_EQ(seen[1].multiplier, 2);
    EXPECT_EQ(seen[4].numerator, 24) << "three quavers counted inside";
    EXPECT_TRUE(seen[4].MultipletComplete());
    EXPECT_EQ(seen[5], MusicTime(32)) << "the end adds 2 x 8 to the whole part";
    EXPECT_EQ(seen[6], MusicTime()) << "a main bar line clears the time";
}

TEST(MultipletInfoTests, DivisionOfNotes)
{
    struct Case {
        NOTE note;
        int n;
        TIMESIG ts;
        int first, second, unit;
    };
    NOTE dotted = NoteWord(1, kCrotchet);
    dotted.w = field::dot.Set(dotted.w, 1);
    NOTE doubleDotted = NoteWord(1, kCrotchet);
    doubleDotted.w = field::dot.Set(doubleDotted.w, 2);
    // In each row that is not refused the second number times the unit equals the note's length:
    // in 6/8 a dotted crotchet of 24 units gives 2 in 3 quavers of 8. A refusal comes back as 1 in
    // 1 with the crotchet as unit.
    const Case cases[] = {
        { NoteWord(1, kMinim), 3, Time(4, 4), 3, 2, kCrotchet },
        { NoteWord(1, kCrotchet), 3, Time(4, 4), 3, 2, kQuaver },
        { NoteWord(1, kCrotchet), 5, Time(4, 4), 5, 4, 5 },
        { NoteWord(1, kCrotchet), 4, Time(4, 4), 4, 4, 5 },
        { doubleDotted, 5, Time(4, 4), 1, 1, kCrotchet }, // refused
        { doubleDotted, 7, Time(4, 4), 7, 7, 5 },
        { dotted, 2, Time(6, 8), 2, 3, kQuaver }, // a duplet in compound time
        { NoteWord(1, kMinim), 7, Time(4, 4), 7, 4, kQuaver },
        { dotted, 3, Time(4, 4), 3, 3, kQuaver }, // three plain quavers
        { dotted, 2, Time(4, 4), 1, 1, kCrotchet }, // refused
        { dotted, 4, Time(6, 8), 4, 3, kQuaver },
        { NoteWord(1, kCrotchet), 3, Time(6, 8), 1, 1, kCrotchet }, // refused
        { NoteWord(1, kQuaver), 3, Time(6, 8), 3, 2, 5 },
        { NoteWord(1, kCrotchet), 2, Time(4, 4), 2, 2, kQuaver },
    };
    for (const Case& c : cases) {
        const MPLTINFO info = MpltInfoFromNote(&c.note, c.n, c.ts);
        EXPECT_EQ(MpltFirstNumber(&info), c.first) << c.note.w << " / " << c.n;
        EXPECT_EQ(MpltSecondNumber(&info), c.second) << c.note.w << " / " << c.n;
        EXPECT_EQ(MpltUnit(&info), c.unit) << c.note.w << " / " << c.n;
        EXPECT_EQ(info.w2 & 0x8u, 0x8u) << "bracket above";
    }
}

TEST(MultipletInfoTests, SpansAndOffset)
{
    MPLTINFO info = MpltInfoMake(3, 2, kQuaver);
    EXPECT_EQ(MpltSpan(&info, 0), 24);
    EXPECT_EQ(MpltSpan(&info, 1), 16);
    EXPECT_EQ(MpltSpan(&info, 2), 0);
    EXPECT_TRUE(MpltIsTrueMultiplet(&info));

    MpltSetOffsetMagnitude(&info, -7);
    // The sign is not kept with the size: bit 0x8 decides it when the offset is read, so clearing
    // the bit turns 7 into -7.
    EXPECT_EQ(MpltOffset(&info), 7);
    info.w2 &= ~0x8u;
    EXPECT_EQ(MpltOffset(&info), -7);
}
