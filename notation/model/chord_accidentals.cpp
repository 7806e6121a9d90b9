#include "notation/model/chord_accidentals.h"

#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <vector>

namespace {

constexpr int kDoubleFlat = 5;

struct Entry {
    int step = 0; // stave step of the note
    bool flipped = false;
    int sign = 0; // spelling class: 0 none, 1 sharp, 2 flat, 3 natural, 4 x, 5 bb
    int column = 0; // being assigned; -1 unassigned
    int previous = 0; // `drAc` before the layout
};

struct Layout {
    std::vector<Entry> entries;
    bool stemDown = false;
    bool anyFlipped = false;
};

bool SameClass(const Entry& a, const Entry& b)
{
    return (a.step - b.step) % 7 == 0;
}

// How far a sign reaches above / below its note, in stave steps, for a
// column difference a (-1..1) towards the other sign.
int Above(const Entry& e, int a)
{
    if (a < -1 || a > 1)
        return 0;
    switch (e.sign) {
    case 1:
    case 3:
        return 3;
    case 2:
        return a == -1 ? 1 : 4;
    case 4:
        return 1;
    case kDoubleFlat:
        return 4;
    default:
        return 0;
    }
}

int Below(const Entry& e, int a)
{
    if (a < -1 || a > 1)
        return 0;
    switch (e.sign) {
    case 1:
    case 3:
        return 3;
    case 2:
    case 4:
    case kDoubleFlat:
        return 1;
    default:
        return 0;
    }
}

int Clearance(const Entry& high, const Entry& low)
{
    int a = low.column - high.column;
    if (a == 2 && high.sign == kDoubleFlat)
        a = 1;
    else if (a == -2 && low.sign == kDoubleFlat)
        a = -1;
    if (a < -1 || a > 1)
        return 0;
    return Below(high, a) + Above(low, -a);
}

bool Clash(const Layout& layout, const Entry& first, const Entry& second)
{
    if (!layout.stemDown) {
        if (first.column == 0 || second.column == 0)
            return false;
    } else if ((first.column == 0 && !first.flipped) || (second.column == 0 && !second.flipped)) {
        return false;
    }
    const Entry& high = second.step >= first.step ? second : first;
    const Entry& low = &high == &second ? first : second;
    const int d = high.step - low.step;
    // Signs one column apart stand diagonally, half a head apart: where
    // their reaches only meet they would touch, so such a pair needs a step
    // of air between them.
    const int diagonal = (low.column - high.column == 1 || high.column - low.column == 1) ? 1 : 0;
    // Signs a seventh or less apart never share a column (only octaves and
    // wider do): stacked that close, their reaches meet or nearly so.
    if (high.column == low.column && d < 7)
        return true;
    if (d < Clearance(high, low) + diagonal)
        return true;
    if (layout.stemDown) {
        if (high.column < 3 && low.flipped && d < Below(high, 0) + 1)
            return true;
        if (low.column < 3 && high.flipped && d < Above(low, 0) + 1)
            return true;
    }
    return false;
}

int LowestFreeColumn(Layout& layout, std::size_t i)
{
    Entry& e = layout.entries[i];
    const int current = e.column;
    const int from = (layout.stemDown && e.flipped) ? 3 : 1;
    for (int c = from; c < current; ++c) {
        e.column = c;
        bool free = true;
        for (std::size_t j = 0; j < layout.entries.size() && free; ++j) {
            if (j != i && Clash(layout, e, layout.entries[j]))
                free = false;
        }
        if (free) {
            e.column = current;
            return c;
        }
    }
    e.column = current;
    return current;
}

void AssignColumns(Layout& layout)
{
    std::vector<Entry>& entries = layout.entries;
    for (Entry& e : entries)
        e.column = e.previous != 0 ? -1 : 0;
    int column = (layout.stemDown && layout.anyFlipped) ? 3 : 1;
    // The columns go to the signs from the outside in, as engravers set
    // them: the top one (the chain is highest first), then the bottom one,
    // the second from the top, the second from the bottom, and so on.
    const std::size_t n = entries.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (k % 2 == 0) ? k / 2 : n - 1 - k / 2;
        if (entries[i].column != -1)
            continue;
        bool doubleFlat = false;
        for (std::size_t j = 0; j < n; ++j) {
            if (entries[j].column == -1 && SameClass(entries[j], entries[i])) {
                entries[j].column = column;
                doubleFlat |= entries[j].sign == kDoubleFlat;
            }
        }
        column += doubleFlat ? 3 : 2;
    }
    // Compaction: each step class, at its first entry (entry 0 not looked
    // at), moves to the largest of its members' lowest free columns.
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (entries[j].column <= 1)
            continue;
        bool earlier = false;
        for (std::size_t k = 1; k < j && !earlier; ++k)
            earlier = SameClass(entries[k], entries[j]);
        if (earlier)
            continue;
        const int own = entries[j].column;
        int c = 0;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (entries[k].column != 0 && SameClass(entries[k], entries[j])) {
                const int free = LowestFreeColumn(layout, k);
                c = free > c ? free : c;
            }
        }
        if (c < own) {
            for (Entry& e : entries) {
                if (e.column != 0 && SameClass(e, entries[j]))
                    e.column = c;
            }
        }
    }
}

} // namespace

bool ArrangeChordAccidentals(
    const ItemRef& chord, CLEF clef, const ValuePair& keyShift, const ScaleState& /*state*/, bool apply)
{
    if (chord.PitchedCount() == 0)
        return false;
    Layout layout;
    layout.stemDown = chord.StemUp() == 0;
    CPT* head = chord.HeadNode();
    for (const CPT* node = head; node != nullptr; node = node->next) {
        if (!NodeIsNoteOrGrace(node))
            continue;
        Entry e;
        e.step = ItemStaveStep(&node->item.word, clef, keyShift);
        e.flipped = infofield::flip.Get(node->item.info.w1) != 0;
        e.sign = ItemSpellingClass(&node->item.word, keyShift.key);
        e.previous = static_cast<int>(infofield::drAc.Get(node->item.info.w1));
        layout.anyFlipped |= e.flipped;
        layout.entries.push_back(e);
    }
    AssignColumns(layout);
    bool changed = false;
    for (const Entry& e : layout.entries)
        changed |= e.column != e.previous;
    if (!changed)
        return false;
    if (apply) {
        std::size_t i = 0;
        for (CPT* node = head; node != nullptr && i < layout.entries.size(); node = node->next) {
            if (NodeIsNoteOrGrace(node))
                ItemInfoSetDrAc(&node->item.info, layout.entries[i++].column);
        }
    }
    return true;
}

bool ChordArrangeAll(
    ItemRef& chord, CLEF clef, const ValuePair& keyShift, const ScaleState& state, bool apply)
{
    const bool flipped = chord.FlipHeads(apply);
    const bool arranged = ArrangeChordAccidentals(chord, clef, keyShift, state, apply);
    return flipped || arranged;
}
