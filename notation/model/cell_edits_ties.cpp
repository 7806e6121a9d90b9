// Cell edits: the ties of a chord and the tie code between two cells.
#include "notation/model/cell_edits.h"

#include "notation/model/cell_queries.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

namespace {

// The top value goes to the main item, the bottom value to the last note and the middle value to
// the notes before the last one.
struct TieValues {
    int top = 0;
    int bottom = 0;
    int middle = 0;
};

// 0 no tie, 1 a tie with `tdr` 0, 2 a tie with `tdr` 1.
TieValues ValuesOfCode(int code)
{
    // Codes not listed, 0 among them, give no ties at all, so applying code 0 clears a chord.
    switch (code) {
    case 1:
        return { 0, 1, 0 };
    case 2:
        return { 2, 0, 0 };
    case 4:
        return { 2, 1, 0 };
    case 16:
    case 240:
        return { 2, 1, 1 };
    case 32:
        return { 2, 1, 2 };
    case 64:
        return { 1, 1, 1 };
    case 128:
        return { 2, 2, 2 };
    default:
        return {};
    }
}

// Writes one tie value; whether the `tie` bit changed.
bool SetTie(NOTE* w, int value, bool withDirection)
{
    const std::uint32_t before = field::tie.Get(w->w);
    w->w = field::tie.Set(w->w, value != 0 ? 1u : 0u);
    // Values 1 and 2 become `tdr` 0 and 1. Without a tie the old `tdr` stays, and a change of
    // `tdr` alone is not reported.
    if (value != 0 && withDirection)
        w->w = field::tdr.Set(w->w, static_cast<std::uint32_t>(value - 1));
    return before != field::tie.Get(w->w);
}

int IsNoteOrChordSymbol(const NOTE* w)
{
    return ItemIsNote(w) || ItemIsChordSymbol(w);
}

} // namespace

// Spreads a code over the cell. A chord gets separate values for its last note, the notes before
// it and its main item; a cell with at most one pitched item gets a single value.
bool CellApplyTieCode(LNK* cell, int code)
{
    const TieValues v = ValuesOfCode(code);
    ItemRef ref(cell);
    if (ref.PitchedCount() <= 1) {
        if (!ref.Find(IsNoteOrChordSymbol, 0))
            return false;
        // The middle value wins, then top, then bottom. Code 4 is { 2, 1, 0 }, so a single note
        // takes 2, while code 1 has only a bottom value and gives 1.
        const int value = v.middle != 0 ? v.middle : (v.top != 0 ? v.top : v.bottom);
        // A chord symbol takes the tie bit but no direction.
        return SetTie(ref.Word(), value, ItemIsNote(ref.Word()) != 0);
    }
    bool changed = false;
    ItemRef last(cell);
    if (last.ToLastNote()) {
        changed |= SetTie(last.Word(), v.bottom, true);
        for (CPT* node = last.Node()->prev; node != nullptr; node = node->prev) {
            if (ItemIsNoteOrGrace(&node->item.word))
                changed |= SetTie(&node->item.word, v.middle, true);
        }
    }
    // The main item is written last, so the top value wins if the walk above also gave it the
    // middle value.
    ItemRef main(cell);
    if (main.ToMainItem())
        changed |= SetTie(main.Word(), v.top, true);
    return changed;
}

// Picks the code from the number of pitched items in each cell, the stem of the next cell and,
// when the counts differ, the pitches shared at the main item or the last note.
int CellTieCode(const LNK* cell, const LNK* next)
{
    if (CellFindFirst(cell, ItemIsChordSymbol) || CellFindFirst(next, ItemIsGrace))
        return 1;
    const ItemRef here = ItemRef::OfCell(cell);
    const ItemRef there = ItemRef::OfCell(next);
    int s = 0;
    // Only two cells with notes get a side here; otherwise s stays 0.
    if (CellFindFirst(cell, ItemIsNote) && CellFindFirst(next, ItemIsNote))
        s = there.StemUp() == 1 ? 1 : 2;
    const int a = there.PitchedCount();
    const int b = here.PitchedCount();
    int code = 0;
    if (a == b)
        code = a == 1 ? s : (a == 2 ? 4 : 240);
    // Reached when the counts differ, or when both are 1 and s is 0. A shared main pitch is tried
    // before a shared last one.
    if (code == 0) {
        ItemRef m1 = here;
        ItemRef m2 = there;
        if (m1.ToMainItem() && m2.ToMainItem() && ItemSamePitch(m1.Word(), m2.Word())) {
            code = 2;
        } else {
            ItemRef l1 = here;
            ItemRef l2 = there;
            if (l1.ToLastNote() && l2.ToLastNote() && ItemSamePitch(l1.Word(), l2.Word()))
                code = 1;
        }
    }
    // No outer pitch matches. Three notes against two give 4; three against one give the
    // single-note code s.
    if (code == 0)
        code = (a < 2 || b < 2) ? s : 4;
    // 240 is only an intermediate result for equal larger chords. Two three-note chords end as 16
    // when the next stem is up and as 32 when it is not.
    if (code == 240)
        code = s == 2 ? 32 : 16;
    return code;
}

void CellTieToCopy(LNK* cell, bool withPattern, bool stripMarks)
{
    if (!CellFindFirst(cell, IsNoteOrChordSymbol))
        return;
    // The cell is compared with itself, so both counts agree and the code follows from its own
    // size and stem. Without the pattern, code 0 removes the ties.
    CellApplyTieCode(cell, withPattern ? CellTieCode(cell, cell) : 0);
    if (stripMarks) {
        DeleteMatchingItems(cell, ItemIsLyric, nullptr, 0);
        DeleteMatchingItems(cell, ItemIsDiacritical, nullptr, 0);
        DeleteMatchingItems(cell, ItemIsOrnament, nullptr, 0);
    }
}
