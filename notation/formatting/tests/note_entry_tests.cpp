// Note entry, durations and dots on a range: the fragments built and the
// refusals thrown.
#include "notation/formatting/note_entry.h"
#include "notation/formatting/strand_runs.h"

#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include "ghost_rests.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testmusic;

namespace {

// Works on a copy of the word. One dot adds half the length, so a minim of 32 units becomes 48.
NOTE Dotted(NOTE w, int dots)
{
    w.w = field::dot.Set(w.w, static_cast<std::uint32_t>(dots));
    return w;
}

// One 4/4 bar: the given cells, then a bar line, an empty bar and the end.
// Cells are given as item words; each takes the previous timed cell's duration
// as its step, a marking cell (step given) sits inside the time.
struct Entry {
    // A step is the time between the previous cell and this one, not the cell's own length. The
    // default of -1 leaves it to the builder; a cell that follows a marking at the same moment
    // needs an explicit 0.
    NOTE word;
    int step = -1;
};

// The first cell given becomes cell 2, after the opening cell and the clef, and the caret
// positions in the tests count from there. The caller's lengths should total 64 to fill the bar.
std::unique_ptr<Score> OneBar(const std::vector<Entry>& cells)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (const Entry& c : cells)
        b.Cell({ StrandBuilder::Item(c.word) }, c.step);
    b.Bar(kTreble, 0, Time(4, 4)).Cell({ StrandBuilder::Item(Ghost(64)) });
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    return MakeScore({ b.Build() }, { 0 });
}

BLOC CaretAt(Score& score, int cell)
{
    STATE caret(&score, 0);
    caret.MoveToCell(cell, 0);
    return BLOC(caret);
}

// Pairs a cell's first word with its step, so a whole fragment can be compared with a list in one
// check.
struct CellView {
    NOTE head;
    int step;
    bool operator==(const CellView&) const = default;
};

std::vector<CellView> View(const Strand& s)
{
    std::vector<CellView> out;
    // Reads the first item of each cell and no further, so the other notes of a chord do not show
    // up here and need checks of their own.
    for (const LNK& c : s)
        out.push_back({ c.item.word, CellStoredDuration(&c) });
    return out;
}

// Copies the cells before the call under test, so that SameCells can later show that a refusal
// left the score alone.
std::vector<LNK> Snapshot(const Score& score)
{
    return std::vector<LNK>(score.StrandAt(0).begin(), score.StrandAt(0).end());
}

bool SameCells(const std::vector<LNK>& before, const Score& score)
{
    const Strand& s = score.StrandAt(0);
    // The counts are compared first because the loop indexes the snapshot by the strand's length.
    if (static_cast<int>(before.size()) != s.Count())
        return false;
    for (int i = 0; i < s.Count(); ++i) {
        if (before[static_cast<std::size_t>(i)].item.word.w != s.CellAt(i).item.word.w
            || before[static_cast<std::size_t>(i)].word != s.CellAt(i).word)
            return false;
    }
    return true;
}

} // namespace

// The crotchet takes the 16 units of the first ghost, and the ghost minim after it stays whole.
// Each step is the length of the cell before: 16 from the note ahead of the caret, 16 from the new
// note, then 32 from the ghost to the bar line.
TEST(NoteEntryTests, EnteredNoteTakesTheFirstGhostTimeAndTheRestStaysEmpty)
{
    // cells: 2 note, 3 ghost crotchet (the caret), 4 ghost minim, 5 bar line
    auto score = OneBar({ { NoteWord(1, kCrotchet) }, { Ghost(16) }, { Ghost(32) } });
    BLOC range = CaretAt(*score, 3);
    const NOTE d = NoteWord(2, kCrotchet);

    std::unique_ptr<Strand> fragment = EnterItems(range, &d, 1, 0);

    ASSERT_NE(fragment, nullptr);
    const std::vector<CellView> expected {
        { d, 16 }, { Ghost(32), 16 }, { BarWord(), 32 } };
    EXPECT_EQ(View(*fragment), expected);
    EXPECT_EQ(score->StrandAt(0).Count(), 9) << "the score itself is left to the caller";
}

// The two ghosts offer 16 + 32 = 48 units, just what a dotted minim needs. No ghost is left over,
// so the bar line follows with a step of 48. Entry from the caret's own cell would have had 32
// units, which is too few.
TEST(NoteEntryTests, NoteFillingTheGhostTimeIsFollowedByTheBarLine)
{
    auto score = OneBar({ { NoteWord(1, kCrotchet) }, { Ghost(16) }, { Ghost(32) } });
    BLOC range = CaretAt(*score, 4); // inside the ghost run: entry goes to its start
    const NOTE dottedMinim = Dotted(NoteWord(3, kMinim), 1);

    std::unique_ptr<Strand> fragment = EnterItems(range, &dottedMinim, 1, 0);

    ASSERT_NE(fragment, nullptr);
    const std::vector<CellView> expected { { dottedMinim, 16 }, { BarWord(), 48 } };
    EXPECT_EQ(View(*fragment), expected);
}

// The three notes use 32 + 16 + 8 = 56 of the 64 units, so 8 are free where the crotchet needs 16.
TEST(NoteEntryTests, TooLongADurationThrowsMessage10000AndChangesNothing)
{
    // minim, crotchet, quaver, then one quaver of ghost time
    auto score = OneBar({ { NoteWord(1, kMinim) }, { NoteWord(2, kCrotchet) }, { NoteWord(3, kQuaver) },
        { Ghost(8) } });
    const std::vector<LNK> before = Snapshot(*score);
    BLOC range = CaretAt(*score, 5);
    const NOTE crotchet = NoteWord(4, kCrotchet);

    try {
        EnterItems(range, &crotchet, 1, 0);
        // FAIL leaves the test at once, so the comparison at the end is reached only when the
        // exception was thrown.
        FAIL() << "no OPCODE thrown";
    } catch (const OPCODE& refused) {
        // The exception converts to an EditResult, which carries the message that explains the
        // refusal.
        const EditResult result = refused;
        EXPECT_FALSE(result.IsOk());
        EXPECT_EQ(result.MessageId(), kMessageDurationTooLong);
    }
    EXPECT_TRUE(SameCells(before, *score));
}

// The caret is on a sounding minim. With no ghost time to fill, the answer is a null fragment and
// not an exception, unlike a note that is too long.
TEST(NoteEntryTests, NoGhostAtTheCaretEntersNothing)
{
    auto score = OneBar({ { NoteWord(1, kMinim) }, { NoteWord(2, kMinim) } });
    BLOC range = CaretAt(*score, 3);
    const NOTE crotchet = NoteWord(4, kCrotchet);

    EXPECT_EQ(EnterItems(range, &crotchet, 1, 0), nullptr);
}

// The three words share one cell and one length, so they use 32 of the 64 units once, not three
// times. A ghost of 32 remains, and the fragment is the chord, that ghost and the bar line.
TEST(NoteEntryTests, ChordOfSeveralWordsGoesIntoOneCell)
{
    auto score = OneBar({ { Ghost(64) } });
    BLOC range = CaretAt(*score, 2);
    const NOTE chord[] = { NoteWord(1, kMinim), NoteWord(3, kMinim), NoteWord(5, kMinim) };

    std::unique_ptr<Strand> fragment = EnterItems(range, chord, 3, 0);

    ASSERT_NE(fragment, nullptr);
    ASSERT_EQ(fragment->Count(), 3);
    EXPECT_EQ(CellPitchedCount(&fragment->CellAt(0)), 3);
    EXPECT_TRUE(CellHasGhostRest(&fragment->CellAt(1)));
    EXPECT_EQ(CellDuration(&fragment->CellAt(1)), 32);
    EXPECT_EQ(CellStoredDuration(&fragment->CellAt(1)), 32);
}

TEST(NoteEntryTests, MarkingsInTheReplacedTimeKeepTheirTime)
{
    // note, ghost crotchet (caret), a dynamic at beat 3, ghost minim at beat 3
    const NOTE piano(0xF00015F2u);
    // The dynamic sits at 16 + 16 = 32 and takes no time, so the ghost minim at the same moment
    // has step 0. With the default step it would move on by the previous timed cell's 16 units.
    auto score = OneBar({ { NoteWord(1, kCrotchet) }, { Ghost(16) }, { piano, 16 }, { Ghost(32), 0 } });
    BLOC range = CaretAt(*score, 3);
    const NOTE d = NoteWord(2, kCrotchet);

    std::unique_ptr<Strand> fragment = EnterItems(range, &d, 1, 0);

    ASSERT_NE(fragment, nullptr);
    // The note replaces the ghost crotchet exactly, so the dynamic keeps its step of 16 and still
    // falls on beat 3.
    const std::vector<CellView> expected {
        { d, 16 }, { piano, 16 }, { Ghost(32), 0 }, { BarWord(), 32 } };
    EXPECT_EQ(View(*fragment), expected);
}

// The caret stands on the ghost, but the dot goes to the note before it. That note grows from 16
// to 24, the next cell's step follows it to 24, and the ghost time shrinks from 48 to 40 so that
// the bar stays at 64.
TEST(NoteEntryTests, SingleDotIsAddedToTheNoteBeforeTheCaretAndTakenOffAgain)
{
    auto score = OneBar({ { NoteWord(1, kCrotchet) }, { Ghost(16) }, { Ghost(32) } });
    BLOC range = CaretAt(*score, 3);

    std::unique_ptr<Strand> dotted = ToggleDots(range, false);

    ASSERT_NE(dotted, nullptr);
    ASSERT_GE(dotted->Count(), 2);
    EXPECT_EQ(CellDuration(&dotted->CellAt(0)), 24);
    EXPECT_EQ(CellStoredDuration(&dotted->CellAt(1)), 24);
    EXPECT_EQ(StrandDurationBetween(*dotted, 0, -1), 64) << "the bar still adds up";

    // A dotted crotchet with its remaining ghost time: the same command removes the dot.
    auto again = OneBar({ { Dotted(NoteWord(1, kCrotchet), 1) }, { Ghost(8) }, { Ghost(32) } });
    BLOC second = CaretAt(*again, 3);
    std::unique_ptr<Strand> plain = ToggleDots(second, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CellDuration(&plain->CellAt(0)), 16);
    EXPECT_EQ(ItemDots(&plain->CellAt(0).item.word), 0);
    EXPECT_TRUE(CellHasGhostRest(&plain->CellAt(1)));
}

// A length must be a whole number of units. Value code 7 lasts 1, so a dot would add a half; value
// code 6 lasts 2, so a first dot adds 1 and a second would add a half. In the last case there is
// no note before the caret. These refusals beep without text, unlike the one for a lack of room.
TEST(NoteEntryTests, DotsThatDoNotApplyThrowABeepWithoutMessage)
{
    struct Case {
        const char* what;
        std::vector<Entry> cells;
        int caret;
        bool doubleDots;
    };
    const std::vector<Case> cases {
        { "hemidemisemiquaver", { { NoteWord(1, 7) }, { Ghost(63) } }, 3, false },
        { "double dots on a demisemiquaver", { { NoteWord(1, 6) }, { Ghost(2) }, { Ghost(60) } }, 3, true },
        { "caret at the start of the bar", { { Ghost(64) } }, 2, false },
    };
    for (const Case& c : cases) {
        auto score = OneBar(c.cells);
        const std::vector<LNK> before = Snapshot(*score);
        BLOC range = CaretAt(*score, c.caret);
        try {
            ToggleDots(range, c.doubleDots);
            // ADD_FAILURE does not leave the loop, so the comparison below still runs and the
            // remaining cases are tried.
            ADD_FAILURE() << c.what << ": no OPCODE thrown";
        } catch (const OPCODE& refused) {
            EXPECT_FALSE(refused.Result().IsOk()) << c.what;
            EXPECT_TRUE(refused.Result().Beeps()) << c.what;
            EXPECT_FALSE(refused.Result().HasMessage()) << c.what;
        }
        EXPECT_TRUE(SameCells(before, *score)) << c.what;
    }
}

// The dot would add 8 units to the crotchet, but the ghost behind it has 4 before the next
// sounding note. The bar itself is full: 32 + 16 + 4 + 4 + 8 = 64.
TEST(NoteEntryTests, DotThatNoLongerFitsThrowsMessage10000)
{
    // minim, crotchet, a semiquaver of ghost time, then a semiquaver and a quaver
    auto score = OneBar({ { NoteWord(1, kMinim) }, { NoteWord(2, kCrotchet) }, { Ghost(4) }, { NoteWord(3, 5) },
        { NoteWord(4, kQuaver) } });
    const std::vector<LNK> before = Snapshot(*score);
    BLOC range = CaretAt(*score, 4);

    try {
        ToggleDots(range, false);
        FAIL() << "no OPCODE thrown";
    } catch (const OPCODE& refused) {
        EXPECT_EQ(refused.Result().MessageId(), kMessageDurationTooLong);
    }
    EXPECT_TRUE(SameCells(before, *score));
}
