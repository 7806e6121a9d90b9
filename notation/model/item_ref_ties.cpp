// The tie code of a chord and the end of a tie in the following chord.
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"

namespace {

// Sums up the ties of a chord as one code and moves a reference to the item where a tie ends.
// TiePattern counts the tied words by their `tdr` value and remembers the first and last, whereas
// a chord symbol is handled alone by ChordSymbolTie. TieTarget works on the reference it is called
// on, and reads the tie from the other one.
bool IsTiedCarrier(const NOTE* w)
{
    return (ItemIsNote(w) || ItemIsChordSymbol(w)) && field::tie.Get(w->w) != 0;
}

void Store(NOTE* out, NOTE value)
{
    if (out != nullptr)
        *out = value;
}

} // namespace

// Both outputs receive the symbol's word even when it has no tie; without a symbol they stay
// untouched.
int ItemRef::ChordSymbolTie(NOTE* first, NOTE* last) const
{
    ItemRef symbol = *this;
    if (!symbol.StepTo(ItemIsChordSymbol))
        return 0;
    const NOTE w = *symbol.Word();
    Store(first, w);
    Store(last, w);
    return field::tie.Get(w.w) != 0 ? 1 : 0;
}

int ItemRef::TiePattern(NOTE* first, NOTE* last) const
{
    if (IsChordSymbol())
        return ChordSymbolTie(first, last);
    const int n = PitchedCount();
    // With no pitched items the outputs are left as they were, but a chord without ties sets them
    // to kNullItem.
    if (n == 0)
        return 0;
    const NOTE* firstTied = nullptr;
    const NOTE* lastTied = nullptr;
    int up = 0; // ties with `tdr` 1
    int down = 0; // ties with `tdr` 0
    for (const CPT* node = HeadNode(); node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!IsTiedCarrier(w))
            continue;
        if (firstTied == nullptr)
            firstTied = w;
        lastTied = w;
        if (field::tdr.Get(w->w))
            ++up;
        else
            ++down;
    }
    const int total = up + down;
    int code = 0;
    if (total == 1) {
        code = up == 1 ? 2 : 1;
    } else if (total == 2) {
        if (n == 2)
            code = up == 2 ? 128 : (down == 2 ? 64 : 4);
        else
            code = 4;
    } else if (total >= 3) {
        // From three ties on, a specific code needs every pitched item tied. Four tied notes with
        // `tdr` 1 only on the first give up 1 and down 3, so the code is 16.
        if (total != n)
            code = 0x8000;
        else if (up == 0)
            code = 64;
        else if (down == 0)
            code = 128;
        else if (up == 1 && field::tdr.Get(firstTied->w) == 1)
            code = 16;
        else if (down == 1 && field::tdr.Get(lastTied->w) == 0)
            code = 32;
        else
            code = 0x8000;
    }
    Store(first, firstTied ? *firstTied : NOTE(kNullItem));
    Store(last, lastTied ? *lastTied : NOTE(kNullItem));
    return code;
}

bool ItemRef::TieTarget(const ItemRef& from, int mode)
{
    const NOTE* w = from.Word();
    if (mode == 0 || w == nullptr || field::tie.Get(w->w) == 0)
        return false;
    if (ItemIsChordSymbol(w)) {
        StepTo(ItemIsChordSymbol);
        return IsChordSymbol();
    }
    bool moved = false;
    if (mode == 1) {
        if (!from.IsLastNote())
            return false;
        moved = ToLastNote();
    } else if (mode == 2) {
        if (!from.IsFirstNote())
            return false;
        // A lone note is both first and last; outside modes 1 and 2 the last-note branch takes it.
        // Inner notes are matched by index.
        moved = ToMainItem();
    } else if (from.IsLastNote()) {
        moved = ToLastNote();
    } else if (from.IsFirstNote()) {
        moved = ToMainItem();
    } else {
        moved = ToNoteIndex(from.NoteIndex());
    }
    // ToGrace is tried only when the chosen move failed.
    return moved || ToGrace();
}
