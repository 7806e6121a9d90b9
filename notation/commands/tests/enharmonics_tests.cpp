#include "notation/commands/enharmonics.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/item_fields.h"
#include "notation/model/lnk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testmusic;

// scl, acc (0 natural, 1 sharp, 2 flat), octave.
struct Spelled {
    int scl;
    int acc;
    int oct;
    bool operator==(const Spelled&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Spelled& s)
{
    return out << "{" << s.scl << "," << s.acc << "," << s.oct << "}";
}

NOTE EnhNote(Spelled s)
{
    NOTE w = NoteWord(s.scl, kCrotchet, s.oct);
    w.w = field::acc.Set(w.w, static_cast<std::uint32_t>(s.acc));
    return w;
}

class EnharmonicsTests : public ::testing::Test {
protected:
    void Build(const std::vector<Spelled>& notes)
    {
        const CLEF treble = ClefFromCode(kClefTreble);
        StrandBuilder a(treble, 0, Time(4, 4));
        for (const Spelled& s : notes)
            a.Cell({ StrandBuilder::Item(EnhNote(s)) });
        a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
        score = MakeScore({ a.Build() }, { 0 });
    }
    BLOC Whole()
    {
        BLOC range(STATE(score.get(), 0));
        range.End().MoveToCell(score->StrandAt(0).Count() - 1, MoveCurrentStrandOnly);
        range.ScopeCurrentStrandOnly();
        return range;
    }
    std::vector<Spelled> Notes() const
    {
        std::vector<Spelled> out;
        for (const LNK& cell : score->StrandAt(0))
            if (CellHasNote(&cell)) {
                const NOTE& w = cell.item.word;
                out.push_back({ static_cast<int>(field::scl.Get(w.w)), static_cast<int>(field::acc.Get(w.w)),
                    static_cast<int>(field::oct.Get(w.w)) });
            }
        return out;
    }
    std::unique_ptr<Score> score;
};

TEST_F(EnharmonicsTests, ThePassWritesThePreferredSpellings)
{
    // A flat, D flat, G flat, E sharp, then C sharp followed by C.
    Build({ { 6, 2, 4 }, { 2, 2, 4 }, { 5, 2, 4 }, { 3, 1, 4 }, { 1, 1, 4 }, { 1, 0, 4 } });
    BLOC range = Whole();
    EXPECT_TRUE(OptimiseEnharmonics(range, false).IsOk()) << "a dry run finds work";
    EXPECT_EQ(Notes(), (std::vector<Spelled> { { 6, 2, 4 }, { 2, 2, 4 }, { 5, 2, 4 }, { 3, 1, 4 }, { 1, 1, 4 },
                           { 1, 0, 4 } }))
        << "and changes nothing";
    ASSERT_TRUE(OptimiseEnharmonics(range, true).IsOk());
    EXPECT_EQ(Notes(), (std::vector<Spelled> { { 5, 1, 4 }, { 2, 2, 4 }, { 4, 1, 4 }, { 4, 0, 4 }, { 2, 2, 4 },
                           { 1, 0, 4 } }))
        << "G sharp, D flat kept, F sharp, F, D flat before C";
}

TEST_F(EnharmonicsTests, ToggleFollowsTheFirstAlteredNoteAndComesBack)
{
    Build({ { 1, 1, 4 }, { 4, 1, 4 } });
    BLOC range = Whole();
    ASSERT_TRUE(RespellRange(range, 3, true).IsOk());
    EXPECT_EQ(Notes(), (std::vector<Spelled> { { 2, 2, 4 }, { 5, 2, 4 } })) << "D flat, G flat";
    ASSERT_TRUE(RespellRange(range, 3, true).IsOk());
    EXPECT_EQ(Notes(), (std::vector<Spelled> { { 1, 1, 4 }, { 4, 1, 4 } }));

    Build({ { 1, 0, 4 }, { 3, 0, 4 } });
    BLOC plain = Whole();
    EXPECT_FALSE(RespellRange(plain, 3, false).IsOk()) << "nothing altered: nothing to toggle";
}

TEST_F(EnharmonicsTests, AChordWhoseNotesWouldMeetIsLeftAlone)
{
    // C sharp under D in one cell: D flat would stand on D's degree.
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder a(treble, 0, Time(4, 4));
    a.Cell({ StrandBuilder::Item(EnhNote({ 2, 0, 4 })), StrandBuilder::Item(EnhNote({ 1, 1, 4 })) });
    a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    score = MakeScore({ a.Build() }, { 0 });
    LNK* cell = &score->StrandAt(0).CellAt(1);
    EXPECT_FALSE(CellRespellAll(cell, 2, true));
    EXPECT_EQ(field::acc.Get(cell->next->item.word.w), 1u) << "nothing written";
}

} // namespace
