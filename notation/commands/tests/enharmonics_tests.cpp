#include "notation/commands/enharmonics.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/item_fields.h"
#include "notation/model/cell_edits.h"
#include "notation/model/item_info.h"
#include "notation/model/lnk.h"
#include "notation/model/app_services.h"
#include "notation/model/progress_report.h"
#include "notation/formatting/format_progress.h"
#include "platform/core/message_target.h"
#include "platform/core/queue_message_dispatcher.h"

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

// A progress window that records the reports and cancels the second strand.
class EnhProgressWindow : public MessageTarget {
public:
    LRESULT HandleMessage(UINT, WPARAM, LPARAM lp) override
    {
        const auto* r = reinterpret_cast<const ProgressRecord*>(lp);
        if (r->checkItem >= 0)
            steps.emplace_back(r->checkItem, r->checkState);
        const std::string text = r->text ? r->text : "";
        if (r->level == 2)
            titles.push_back(text);
        return r->level == 2 && r->percent > 0 ? 1 : 0;
    }
    std::vector<std::pair<int, int>> steps;
    std::vector<std::string> titles;
};

// Shown in the progress window, the pass marks the accidentals line running
// and leaves it so (the accidental pass after it marks it done); a cancel
// stops it where it is and stops the passes after it.
TEST_F(EnharmonicsTests, ThePassReportsItsStrandsAndStopsOnACancel)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const auto strand = [&treble] {
        StrandBuilder a(treble, 0, Time(4, 4));
        a.Cell({ StrandBuilder::Item(EnhNote({ 6, 2, 4 })) }).Rest(kMinim).Rest(kCrotchet);
        a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
        return a.Build();
    };
    score = MakeScore({ strand(), strand() }, { 0, 1 });
    QueueMessageDispatcher dispatcher;
    EnhProgressWindow window;
    SetProgressWindow(&window);
    BLOC range(STATE(score.get(), 0));
    range.SpanWholePart(0);
    range.ScopeAllStrands();
    SetCellProgressLine(range, 1);
    SetStrandProgressLine(range, 2);
    EXPECT_TRUE(OptimiseEnharmonics(range, true).IsOk());
    SetProgressWindow(nullptr);

    EXPECT_EQ(window.steps, (std::vector<std::pair<int, int>> { { kChecklistAccidentals, kChecklistRunning } }));
    EXPECT_EQ(window.titles, (std::vector<std::string> { "Enharmonic optimisation...", "Enharmonic optimisation..." }));
    EXPECT_TRUE(range.IsAborted());
    const auto firstDegree = [this](int s) {
        for (const LNK& cell : score->StrandAt(s))
            if (CellHasNote(&cell))
                return static_cast<int>(field::scl.Get(cell.item.word.w));
        return 0;
    };
    EXPECT_EQ(firstDegree(0), 5) << "A flat became G sharp";
    EXPECT_EQ(firstDegree(1), 6) << "the cancelled strand stays";
}

// One note of a chord named: it moves, every note of its spelling moves with
// it, and a neighbour it meets follows on; a neighbour that cannot move
// refuses the whole change.
TEST_F(EnharmonicsTests, ANamedChordNoteMovesWithItsSpellingAndTheNeighboursItMeets)
{
    // Chains run from the highest note down; the item index names the note.
    const auto chord = [](std::vector<Spelled> notes) {
        LNK cell(ITM { EnhNote(notes[0]), ItemInfo {} });
        for (std::size_t k = 1; k < notes.size(); ++k)
            CellAddItem(&cell, ITM { EnhNote(notes[k]), ItemInfo {} });
        return cell;
    };
    const auto spelled = [](const LNK& cell) {
        std::vector<Spelled> out;
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            out.push_back({ static_cast<int>(field::scl.Get(node->item.word.w)),
                static_cast<int>(field::acc.Get(node->item.word.w)), static_cast<int>(field::oct.Get(node->item.word.w)) });
        return out;
    };
    struct Case {
        std::vector<Spelled> in;
        int index;
        bool ok;
        std::vector<Spelled> out;
    };
    const Case cases[] = {
        // E alone: F flat; C: B sharp an octave lower; D has no other spelling.
        { { { 3, 0, 4 } }, 0, true, { { 4, 2, 4 } } },
        { { { 1, 0, 4 } }, 0, true, { { 7, 1, 3 } } },
        { { { 2, 0, 4 } }, 0, false, { { 2, 0, 4 } } },
        // C sharp under D: D flat would meet D, which cannot move.
        { { { 2, 0, 4 }, { 1, 1, 4 } }, 1, false, { { 2, 0, 4 }, { 1, 1, 4 } } },
        // D flat over C: C sharp meets C, which follows as B sharp.
        { { { 2, 2, 4 }, { 1, 0, 4 } }, 0, true, { { 1, 1, 4 }, { 7, 1, 3 } } },
        // C sharp in two octaves: both become D flat.
        { { { 1, 1, 5 }, { 3, 0, 4 }, { 1, 1, 4 } }, 2, true, { { 2, 2, 5 }, { 3, 0, 4 }, { 2, 2, 4 } } },
        // Do at octave 0 does not cross the limit.
        { { { 1, 0, 0 } }, 0, false, { { 1, 0, 0 } } },
    };
    for (const Case& c : cases) {
        LNK cell = chord(c.in);
        EXPECT_EQ(CellRespellItem(&cell, c.index, 0x104, false), c.ok) << c.in[0] << " item " << c.index;
        EXPECT_EQ(spelled(cell), c.in) << "a dry run changes nothing";
        EXPECT_EQ(CellRespellItem(&cell, c.index, 0x104, true), c.ok);
        EXPECT_EQ(spelled(cell), c.out) << c.in[0] << " item " << c.index;
    }
}

} // namespace
