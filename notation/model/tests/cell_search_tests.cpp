// Cell searches, finders and value queries.
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

#include <gtest/gtest.h>

namespace {
// The hex digits can be read off: value 3 (crotchet) in bits 0 to 2, dots from bit 3, step 1 in
// bits 5 to 7 and octave 4 from bit 8. The other note words here follow the same layout, so 0x463
// is step 3 of octave 4.
constexpr std::uint32_t kSearchCrotchetDo4 = 0x00000423u;
constexpr std::uint32_t kSearchBarline = 0xE0000000u;

// The members are filled in order, so an entry that needs info2 has to spell out info1 as well.
struct Entry {
    std::uint32_t word;
    std::uint32_t info1 = 0x00400000u;
    std::uint32_t info2 = 0;
};

// A new LNK already has its first node. The first entry must overwrite that node and only the
// later ones are appended, or a default item would stand at the head of the chain. An empty list
// returns such a default cell.
LNK CellOf(std::initializer_list<Entry> entries)
{
    LNK cell;
    bool first = true;
    for (const Entry& e : entries) {
        const ITM item { NOTE(e.word), ItemInfo { e.info1, e.info2 } };
        if (first)
            cell.item = item;
        else
            cell.AppendItem(item);
        first = false;
    }
    return cell;
}

// The walks take a plain function pointer, which cannot capture a local, so the count has to be a
// global that a test resets before use.
int gCalls = 0;
int CountingTest(const NOTE*)
{
    ++gCalls;
    return 0;
}
// The 42 differs from a plain 1 on purpose: it shows whether a walk hands back the test's result
// or merely that something matched.
int ValueTest(const NOTE* word)
{
    return ItemIsLyric(word) ? 42 : 0;
}
} // namespace

TEST(CellSearchTests, WalkPrimitives)
{
    const LNK one = CellOf({ { kSearchCrotchetDo4 } });
    gCalls = 0;
    EXPECT_EQ(CellFindFirst(&one, CountingTest), 0);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(CellFindFirst(&one, nullptr), 0);

    const LNK cell = CellOf({ { kSearchCrotchetDo4 }, { 0x50000004u }, { 0xFE000020u } });
    EXPECT_EQ(CellFindFirst(&cell, ValueTest), 42) << "the test's own value comes back";
    // The item is 0xFE000020 and still matches 0xF0000020. The two differ by 7u << 25, the hide
    // level, which the comparison leaves out.
    EXPECT_TRUE(CellHasCode(&cell, 0xF0000020u));
    EXPECT_FALSE(CellHasCode(&cell, 0x7FFFu));
    // Valid indexes run from 0 to 2; outside them, on either side, the answer is a null pointer.
    EXPECT_EQ(CellItemAt(&cell, 3), nullptr);
    EXPECT_EQ(CellItemAt(&cell, -1), nullptr);
    EXPECT_EQ(CellItemAt(&cell, 1)->word.w, 0x50000004u);
    EXPECT_EQ(CellLastItem(&cell)->word.w, 0xFE000020u);
    EXPECT_EQ(CellIndexOfFirstMatch(&cell, ItemIsBarline), -1);
    EXPECT_EQ(CellIndexOfFirstMatch(&cell, ItemIsRehearsalMark), 2);
    EXPECT_EQ(CellAllMatch(&cell, ItemIsNotZombie), 1);
    EXPECT_EQ(CellAllMatch(&cell, ItemIsNote), 0);
    EXPECT_EQ(CellOnlyItemMatches(&one, ItemIsNote), 1);
    EXPECT_EQ(CellOnlyItemMatches(&cell, ItemIsNote), 0);
    const LNK zombies = CellOf({ { kSearchCrotchetDo4 }, { kZombie } });
    // The zombie is skipped and the note passes, whereas the lyric in the other cell is neither a
    // note nor a zombie.
    EXPECT_TRUE(CellAllMatchOrZombie(&zombies, ItemIsNote));
    EXPECT_FALSE(CellAllMatchOrZombie(&cell, ItemIsNote));
}

TEST(CellSearchTests, CurrentItemTestIsSwapped)
{
    const LNK cell = CellOf({ { kSearchBarline } });
    // The current test is shared state. Setting it returns the one before, which the last line
    // puts back so that later tests are not affected.
    const ItemTest previous = SetCurrentItemTest(ItemIsBarline);
    EXPECT_EQ(CellMatchesCurrentTest(&cell), 1);
    EXPECT_EQ(SetCurrentItemTest(previous), ItemIsBarline);
}

TEST(CellSearchTests, DurationsAndCounts)
{
    const LNK graceAndCrotchet
        = CellOf({ { 0x20000425u | (3u << 16) }, { kSearchCrotchetDo4 }, { 0x40000023u } });
    // The grace note adds nothing and the crotchet and chord symbol share one slot, so the cell
    // lasts 16. The playing duration instead follows the first item, whose 3 at bit 16 gives 4.
    EXPECT_EQ(CellDuration(&graceAndCrotchet), 16);
    EXPECT_EQ(CellPlayingDuration(&graceAndCrotchet), 4) << "grace with vlu 3 comes first";
    // The crotchet and the chord symbol are the two timed items, and counting grace notes makes
    // three.
    EXPECT_EQ(CellTimedCount(&graceAndCrotchet), 2);
    EXPECT_EQ(CellTimedOrGraceCount(&graceAndCrotchet), 3);
    EXPECT_EQ(CellPitchedCount(&graceAndCrotchet), 3);
    EXPECT_EQ(CellMainItemWord(&graceAndCrotchet).w, 0x20000425u | (3u << 16));
    const LNK lyricOnly = CellOf({ { 0x50000000u } });
    EXPECT_EQ(CellMainItemWord(&lyricOnly).w, kNullItem);
    EXPECT_EQ(CellNoteValue(&lyricOnly), -1);
}

TEST(CellSearchTests, ReiterationCounts)
{
    struct Case {
        std::uint32_t word;
        unsigned strokes;
        int count;
    };
    // Strokes divide the length. A crotchet of 16 with one stroke is played in 8s, so 2 times; a
    // dotted one of 24 with two strokes in 4s, so 6 times. One stroke on a quaver means 4s, and
    // with two dots it lasts 8 + 4 + 2 = 14, which rounds down to 3. No strokes give 1, and so
    // does value 7, which is too short to divide.
    const Case cases[] = {
        { kSearchCrotchetDo4, 1, 2 },
        { 0x00000422u, 1, 4 },
        { kSearchCrotchetDo4 | (1u << 3), 2, 6 },
        { kSearchCrotchetDo4, 0, 1 },
        { 0x00000427u, 1, 1 },
        { 0x00000424u | (2u << 3), 1, 3 },
    };
    for (const Case& c : cases) {
        const LNK cell = CellOf({ { c.word, 0x00400000u, c.strokes } });
        EXPECT_EQ(CellReiterationCount(&cell), c.count) << std::hex << c.word << " " << c.strokes;
    }
}

TEST(CellSearchTests, SignatureAndContextQueries)
{
    const LNK cell
        = CellOf({ { kSearchBarline }, { 0xF0001510u }, { 0xF0001560u }, { 0xF00015A5u }, { 0xF00015ADu } });
    EXPECT_EQ(CellKeyChange(&cell), 2);
    // The cell changes the key by 2, so 6 + 2 = 8, which lies outside the range and wraps to 8 -
    // 12 = -4.
    EXPECT_EQ(CellKeyAfter(&cell, 6), -4) << "wrapped";
    // These are positions in the code ranges, not the figures themselves: 3 stands for the
    // numerator 6 and 1 for the denominator 8, as the applied signature shows.
    EXPECT_EQ(CellTimeNumeratorChange(&cell), 3);
    EXPECT_EQ(CellTimeDenominatorChange(&cell), 1);
    TIMESIG threeFour;
    TimeSigInit(threeFour, 3, 4);
    const TIMESIG after = CellApplyTimeChange(&cell, threeFour);
    EXPECT_EQ(after.numerator, 6);
    EXPECT_EQ(after.denominator, 8);
    EXPECT_EQ(after.barLength, 48);
    EXPECT_EQ(CellClef(&cell).code, kClefBass);
    // The four results point into the cell, as the comparison with &cell.item shows, so they last
    // only as long as the cell does.
    const ITM *bar, *key, *num, *den;
    EXPECT_TRUE(CellFindSignatures(&cell, &bar, &key, &num, &den));
    EXPECT_EQ(bar, &cell.item);
    EXPECT_EQ(den->word.w, 0xF00015A5u);
    EXPECT_TRUE(CellHasSignatureAndRepeatStart(&cell) == 0);

    // The second info word packs the rate from bit 5 up, above the 3 in the low five bits: 90 x 32
    // + 3 = 2883.
    const LNK tempo = CellOf({ { kTempoChange, 0, (3u) | (90u << 5) } });
    EXPECT_EQ(CellTempo(&tempo).perMinute, 90u);
    const LNK none = CellOf({ { kSearchCrotchetDo4 } });
    EXPECT_EQ(CellTempo(&none).perMinute, 0u);
    // Without a tempo item the rate is 0, but the beat still has a length, that of a crotchet.
    EXPECT_EQ(TempoBeatLength(CellTempo(&none)), 16);
}

TEST(CellSearchTests, HighestAndLowestNotes)
{
    const LNK chord = CellOf({ { 0x00000463u }, { kSearchCrotchetDo4 }, { 0x00000583u }, { 0x00000563u } });
    EXPECT_EQ(CellHighestNoteWord(&chord).w, 0x00000583u);
    EXPECT_EQ(CellLowestNoteWord(&chord).w, kSearchCrotchetDo4);
    // Positions count from the middle line of the treble stave: step 1 of octave 4 is six steps
    // below it and step 4 of octave 5 is four above.
    EXPECT_EQ(CellStaveStepRange(&chord, ClefFromCode(kClefTreble), ValuePair {}), (Span { -6, 4 }));
    // The start value -1 makes sure that the 0 checked below was written by the call. Callers that
    // do not need the accidental pass null.
    int acc = -1;
    EXPECT_TRUE(CellFindNoteAt(&chord, 4, 5, &acc));
    EXPECT_EQ(acc, 0);
    EXPECT_FALSE(CellFindNoteAt(&chord, 4, 3, nullptr));
}

TEST(CellSearchTests, HideSummaryAndStyles)
{
    const LNK defaults = CellOf({ { kSearchCrotchetDo4 }, { 0x50000000u } });
    EXPECT_EQ(CellHideSummary(&defaults), 0x2000);
    // Both items are at the default of their own kind, which gives 0x2000, but the levels are 0
    // and 4, which adds 0x4000 for mixed. A single level off its default, as below, is returned as
    // the plain number.
    const LNK mixed = CellOf({ { kSearchCrotchetDo4 }, { 0xF8007F00u } }); // text with hid 4 (its default)
    EXPECT_EQ(CellHideSummary(&mixed), 0x4000 + 0x2000);
    const LNK offDefault = CellOf({ { kSearchCrotchetDo4 | (2u << 25) } });
    EXPECT_EQ(CellHideSummary(&offDefault), 2);
    EXPECT_FALSE(CellHideUniform(&mixed));

    const LNK chords = CellOf({ { 0x40000023u, 0, 0x10000u }, { 0x40000043u, 0, 0 } });
    // One symbol has the style bit and the other has not, so 2 stands for mixed; -1 means that the
    // cell has no chord symbol at all.
    EXPECT_EQ(CellChordStyleSummary(&chords), 2);
    EXPECT_EQ(CellChordStyleSummary(&defaults), -1);
    const LNK cue = CellOf({ { kSearchCrotchetDo4, 0x10400000u }, { 0x00000443u } });
    // Only the first note has the extra bit 28 in its info, and 3 reports such a mix of small and
    // normal notes.
    EXPECT_EQ(CellSmallNoteSummary(&cue), 3);
}

TEST(CellSearchTests, Relations)
{
    // Bit 11 gives the second note an accidental. That is why it equals me4 by pitch but not in
    // the check that includes accidentals.
    const LNK chord = CellOf({ { kSearchCrotchetDo4 }, { 0x00000463u | (1u << 11) } });
    const NOTE do4(kSearchCrotchetDo4);
    EXPECT_TRUE(CellHasSameNote(&chord, &do4, true));
    const NOTE me4(0x00000463u);
    EXPECT_TRUE(CellHasSameNote(&chord, &me4, true));
    EXPECT_FALSE(CellHasSameNoteAndAccidental(&chord, &me4, true));
    // The last argument is a distance in steps: 1 + 2 = 3 is in the chord, 1 + 1 = 2 is not.
    EXPECT_TRUE(CellHasNoteAndNeighbour(&chord, &do4, 2));
    EXPECT_FALSE(CellHasNoteAndNeighbour(&chord, &do4, 1));

    const LNK other = CellOf({ { kSearchCrotchetDo4 }, { 0x00000463u } });
    // Just the given step is compared, so the accidental on step 3 counts and step 1 agrees in
    // both cells.
    EXPECT_TRUE(CellAccidentalsDifferFrom(&chord, &other, 3, false));
    EXPECT_FALSE(CellAccidentalsDifferFrom(&chord, &other, 1, false));
    EXPECT_FALSE(CellNotesFoundIn(&chord, &other));
    EXPECT_TRUE(CellNotesFoundIn(&other, &other));

    // A bar line and a time signature may join this start cell, a clef change and a note may not.
    // The plain note cell further down refuses even the bar line, so the receiving cell matters as
    // much as the item.
    const LNK start = CellOf({ { kStartOfPart }, { 0xF0000010u } });
    const ITM barItem { NOTE(kSearchBarline), ItemInfo {} };
    const ITM clefChange { NOTE(0xF00015ACu), ItemInfo {} };
    const ITM timeSig { NOTE(kTimeSignatureItem), ItemInfo {} };
    EXPECT_TRUE(CellAcceptsStructuralItem(&start, &barItem));
    EXPECT_FALSE(CellAcceptsStructuralItem(&start, &clefChange));
    EXPECT_TRUE(CellAcceptsStructuralItem(&start, &timeSig));
    const ITM note { NOTE(kSearchCrotchetDo4), ItemInfo {} };
    EXPECT_FALSE(CellAcceptsStructuralItem(&start, &note));
    const LNK plain = CellOf({ { kSearchCrotchetDo4 } });
    EXPECT_FALSE(CellAcceptsStructuralItem(&plain, &barItem));
    // Of the other structural items only the three markers are taken.
    for (const std::uint32_t code : { kBarMarker, kEndMarker, kMiscMarker, kRehearsalMark, kRestartTimeSignature }) {
        const ITM item { NOTE(code), ItemInfo {} };
        EXPECT_EQ(CellAcceptsStructuralItem(&start, &item), ItemIsMarker(&item.word) != 0) << std::hex << code;
    }
}

TEST(CellSearchTests, AlignmentTests)
{
    struct Case {
        std::uint32_t word;
        CellTest test;
        bool sync;
    };
    const Case cases[] = {
        { kEndOfPart, &LNK::FindEndOfPart, true },
        { kSearchBarline, &LNK::FindMainBarline, true },
        { kSearchCrotchetDo4, &CellHasNoteOrRest, false },
        { 0xE0000080u, &LNK::FindExtraBarline, true },
        { 0xF0000091u, &CellHasClefLikeItem, false },
        { 0x50000000u, nullptr, false },
    };
    for (const Case& c : cases) {
        const LNK cell = CellOf({ { c.word } });
        // The flag is first set to the opposite of what is expected, so a call that leaves it
        // unwritten fails, also where no test is returned.
        bool sync = !c.sync;
        EXPECT_EQ(CellAlignmentTest(&cell, &sync), c.test) << std::hex << c.word;
        EXPECT_EQ(sync, c.sync) << std::hex << c.word;
    }
    const LNK tempo = CellOf({ { kTempoChange } });
    bool sync = false;
    CellTest test = CellAlignmentTest(&tempo, &sync);
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(sync);
    // For the tempo cell the returned function is run on the cell instead of being compared by
    // address.
    EXPECT_TRUE(test(&tempo));
}

TEST(CellSearchTests, TieJoinCodesAndHairpinStates)
{
    const LNK joined = CellOf({ { kSearchCrotchetDo4 | 0x4000u } });
    const LNK free = CellOf({ { kSearchCrotchetDo4 } });
    const LNK lyric = CellOf({ { 0x50000000u } });
    // Rows are the cells and columns the previous code. Bit 0 of the previous code moves up to bit
    // 1, and the cell's own join goes into bit 0: joined after 1 gives 2 + 1 = 3. The lyric cell
    // has no note of its own, so it copies the previous bit 0 into both places and carries the
    // join through.
    const int expected[3][4] = { { 1, 3, 1, 3 }, { 0, 2, 0, 2 }, { 0, 3, 0, 3 } };
    const LNK* cells[3] = { &joined, &free, &lyric };
    for (int c = 0; c < 3; ++c)
        for (int previous = 0; previous < 4; ++previous)
            EXPECT_EQ(CellTieJoinCode(cells[c], previous), expected[c][previous]) << c << "/" << previous;

    const LNK start = CellOf({ { kSearchCrotchetDo4 }, { 0xF0002000u } });
    const LNK end = CellOf({ { kSearchCrotchetDo4 }, { 0xF0002400u } });
    // State 1 is the start of a hairpin, 2 its end, 4 inside and 0 outside. A cell without a
    // hairpin item is inside when the start lies before it going forward, or the end lies after it
    // going back. Going back past a start leads outside.
    EXPECT_EQ(CellHairpinStateForward(&start, 0), 1);
    EXPECT_EQ(CellHairpinStateForward(&end, 4), 2);
    EXPECT_EQ(CellHairpinStateForward(&free, 1), 4);
    EXPECT_EQ(CellHairpinStateBack(&free, 2), 4);
    EXPECT_EQ(CellHairpinStateBack(&free, 1), 0);
}

TEST(CellSearchTests, FixedSearches)
{
    const LNK cell
        = CellOf({ { kSearchCrotchetDo4 }, { 0x5000000Cu }, { 0xF00015F8u }, { kDiacritical, 0, 0x15u } });
    // The word ends in 0x0C, which is 3 << 2, the bits where the line number is kept.
    EXPECT_TRUE(CellHasLyricOnLine(&cell, 3));
    EXPECT_TRUE(CellHasLyricOnLine(&cell, 3 + 0x10000)) << "16-bit compare of the line";
    EXPECT_FALSE(CellHasDynamic(&cell)) << "fz does not count as a dynamic here";
    EXPECT_TRUE(CellHasDiacritical(&cell));
    EXPECT_EQ(CellAccents(&cell), 0x15);
    EXPECT_TRUE(CellHasNoteOnStep(&cell, 1));
    EXPECT_TRUE(CellHasShownTimedItem(&cell));
    const LNK hidden = CellOf({ { kSearchCrotchetDo4 | (3u << 25) } });
    // A crotchet with hide level 3 does not count as shown, although it still takes up time.
    EXPECT_FALSE(CellHasShownTimedItem(&hidden));
    // The last argument is a mask of permitted kinds. With 0 nothing is permitted, and the rest
    // and lyric below pass under 8 but not under 1.
    EXPECT_EQ(CellAllItemsAllowed(&cell, 0), 0);
    const LNK beamableRest = CellOf({ { 0x00000004u }, { 0x50000000u } });
    EXPECT_NE(CellAllItemsAllowed(&beamableRest, 8), 0);
    EXPECT_EQ(CellAllItemsAllowed(&beamableRest, 1), 0);
}
