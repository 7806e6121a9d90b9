// STATE: key, time signature and clef at the position, written pitch, the
// Coda context and the passes that stamp the context into the bar lines.
#include "notation/cursor/internal/context_rules.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

// Without a score this is false, so the key methods then work with the stored key and apply no
// transposition.
bool STATE::KeyModeFlag() const
{
    return score_ && score_->ShowsWrittenPitch();
}

KEY STATE::KeyAt(int direction) const
{
    KEY key = key_;
    // key_ is the key in force before the cell. Only a forward look from the very start of the
    // cell has the cell's own key change still ahead of it; at an offset above 0, or looking
    // backward, key_ is returned as it stands.
    if (direction == MoveForward && CellOffset() == 0) {
        if (const LNK* cell = Cell())
            key = CellKeyAfter(cell, key);
    }
    return key;
}

KEY STATE::Key() const
{
    if (OnPercussionClef())
        return 0;
    return KeyModeFlag() ? WrittenKey() : key_;
}

KEY STATE::KeyFor(int direction) const
{
    return StrandKeyFor(direction, current_);
}

KEY STATE::StrandKeyFor(int direction, int strand) const
{
    // A strand on a percussion clef answers 0 before transposition is considered, so 0 can mean
    // either that clef or a real key of 0.
    if (StrandOnPercussionClef(direction, strand))
        return 0;
    return KeyModeFlag() ? StrandWrittenKey(direction, strand) : KeyAt(direction);
}

KEY STATE::KeyOrNone() const
{
    return OnPercussionClef() ? 0 : key_;
}

ValuePair STATE::StrandTransposition(int strand) const
{
    // A missing score or a strand out of range gives an empty pair, which adds no fifths in the
    // callers, so they need no range test of their own.
    if (score_ == nullptr || strand < 0 || strand >= StrandCount())
        return ValuePair {};
    const PartTable& parts = score_->Parts();
    return ValuePair { parts.TranspositionKey(strand), parts.TranspositionWord(strand) };
}

KEY STATE::StrandWrittenKey(int direction, int strand) const
{
    if (StrandOnPercussionClef(direction, strand))
        return 0;
    KEY key = KeyAt(direction);
    // The part's transposition is taken off, hence the minus sign: a transposition key of 2 moves
    // the key by -2 fifths.
    KeyAddFifths(key, -StrandTransposition(strand).key);
    return key;
}

// Gives the key on both sides of a key change in the strand's cell, transposed alike when written
// pitch is shown. Either pointer may be null, and neither target is written when the result is
// false.
bool STATE::KeyChangeAt(int strand, KEY* after, KEY* before) const
{
    const LNK* cell = StrandCell(strand);
    if (cell == nullptr || !CellHasKeyChange(cell))
        return false;
    KEY b = key_;
    // The new key is derived from the old one before either is transposed, because CellKeyAfter
    // works from the stored key.
    KEY a = CellKeyAfter(cell, b);
    if (KeyModeFlag()) {
        const KEY t = StrandTransposition(strand).key;
        KeyAddFifths(b, -t);
        KeyAddFifths(a, -t);
    }
    if (after)
        *after = a;
    if (before)
        *before = b;
    return true;
}

ValuePair STATE::KeyValueFor(int direction) const
{
    if (OnPercussionClef())
        return ValuePair {};
    if (!KeyModeFlag())
        return ValuePair { KeyAt(direction), PartSecondValue() };
    const KEY k = KeyAt(direction);
    const ValuePair transposition = Transposition();
    KEY w = k;
    KeyAddFifths(w, -transposition.key);
    ValuePair pair { w, transposition.shift };
    // The fifths alone don't say in which octave the written tonic lies. When its offset falls
    // below that of the untransposed tonic, the shift drops by one: offsets 7 before and 2 after
    // turn a shift of 0 into -1.
    if (KeyTonicOffset(w) < KeyTonicOffset(k))
        --pair.shift;
    return pair;
}

TIMESIG STATE::TimeSignatureAt(int direction) const
{
    TIMESIG t = time_;
    // As in KeyAt, a change in the cell counts only when looking forward from its start. Numerator
    // and denominator are separate items applied as changes to time_, so a cell with just one of
    // them leaves the other half as it was.
    if (direction == MoveForward && CellOffset() == 0) {
        const ITM* numerator = nullptr;
        const ITM* denominator = nullptr;
        if (const LNK* cell = Cell()) {
            CellFindSignatures(cell, nullptr, nullptr, &numerator, &denominator);
            if (numerator)
                TimeSigAddNumerator(t, ItemTimeNumeratorAmount(&numerator->word));
            if (denominator)
                TimeSigShiftDenominator(t, ItemTimeDenominatorValue(&denominator->word));
        }
    }
    return t;
}

void STATE::ResetTimeSignature()
{
    TIMESIG t;
    // Strand 0 speaks for all strands. With no strands, time_ becomes a default TIMESIG.
    if (StrandCount() > 0)
        StrandItemCursor(0).ContextAt(nullptr, nullptr, &t);
    time_ = t;
}

// Chooses between the clef before the cell and the one the cell sets. Looking forward from the
// cell start gives the new clef, looking backward from inside the cell asks the item cursor, and
// the remaining combinations keep the clef before the cell.
CLEF STATE::CurrentClef(int direction) const
{
    CLEF clef = ClefBeforeCell();
    const ITM* item = FindItemInCell(ItemIsClefOrClefChange);
    if (item == nullptr || ItemHasCode(&item->word, kClefChangeNone))
        return clef;
    if (direction == MoveBackward && CellOffset() > 0)
        return CurrentItemCursor().ClefBefore(false);
    if (direction == MoveForward && CellOffset() == 0)
        return ClefFromCode(ItemClef(&item->word));
    return clef;
}

std::int32_t STATE::PartSecondValue() const
{
    if (score_ == nullptr || current_ >= StrandCount())
        return 0;
    return score_->Parts().Part2Value(current_);
}

namespace {

// The clef, key and time signature at the coda jump of a copy of `state`
// (the key as stored or as displayed); whether the copy moved.
int CodaContextOf(const STATE& state, CLEF* clef, KEY* key, TIMESIG* time, bool displayedKey)
{
    if (state.GetScore() == nullptr)
        return 0;
    // The jump is made on a copy, so the caller's position stays put. The outputs are filled even
    // when the copy could not move and then describe the place where it stands; without a score
    // they are left untouched.
    STATE copy = state;
    const bool moved = copy.MoveToCodaJump(MoveCurrentStrandOnly);
    if (clef)
        *clef = copy.ClefBeforeCell();
    if (key)
        *key = displayedKey ? copy.Key() : copy.StoredKey();
    if (time)
        *time = copy.TimeSignature();
    return moved ? 1 : 0;
}

} // namespace

int STATE::CodaContext(CLEF* clef, KEY* key, TIMESIG* time) const
{
    return CodaContextOf(*this, clef, key, time, false);
}

int STATE::CodaDisplayContext(CLEF* clef, KEY* key, TIMESIG* time) const
{
    return CodaContextOf(*this, clef, key, time, true);
}

namespace {

// Walks strand cells from the cursor to the end, handing each cell and a
// cursor on it to `visit`.
template<class Visit> void WalkToEnd(ItemCursor c, Visit visit)
{
    if (c.IsOutside())
        return;
    // The count is read once before the loop, so a visitor may change items but must not add or
    // remove cells.
    const int count = c.StrandCellCount();
    for (int i = c.Index(); i < count; ++i) {
        c.SetIndex(i);
        visit(c, c.Cell(), i > 0);
    }
}

void ForEachHolder(LNK* cell, void (*apply)(ItemInfo*, const void*), const void* value)
{
    // The cell is itself the first node of its chain, so its own item is tested along with those
    // linked behind it. The callback is a plain function pointer, so its lambda can't capture; the
    // value travels as a void pointer and must be cast back to the type the caller passed.
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (contextrules::IsContextHolder(&node->item.word))
            apply(&node->item.info, value);
    }
}

} // namespace

void STATE::StampClefs(int flags)
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // Without the all-strands flag, only the current strand and those on its stave are
        // stamped.
        if (!MoveFlagsAllStrands(flags) && !IsOnCurrentStave(i) && i != current_)
            continue;
        CLEF clef = StrandClefAt(MoveBackward, i);
        WalkToEnd(StrandItemCursor(i), [&](const ItemCursor& c, LNK* cell, bool) {
            // Behind a coda bar line the music continues from the jump, so the running clef is
            // replaced by the one in force there. The starting cell is exempt, as its clef was
            // just read from the position.
            if (c.Index() > StrandCellIndex(i) && c.HasCodaBarline())
                c.ContextAtCodaJump(&clef, nullptr, nullptr);
            ForEachHolder(
                cell,
                [](ItemInfo* info, const void* v) { BarInfoSetClef(info, *static_cast<const CLEF*>(v)); },
                &clef);
            // Changes are applied after stamping, so a holder gets the clef valid before its own
            // cell's change and the following cells get the new one.
            contextrules::ApplyCellChanges(cell, &clef, nullptr, nullptr, true);
        });
    }
}

void STATE::StampKeys()
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // Each strand starts again from key_, because the walk over the previous strand may have
        // changed its running copy.
        KEY key = key_;
        WalkToEnd(StrandItemCursor(i), [&](const ItemCursor& c, LNK* cell, bool) {
            if (c.Index() > StrandCellIndex(i) && c.HasCodaBarline())
                c.ContextAtCodaJump(nullptr, &key, nullptr);
            ForEachHolder(
                cell, [](ItemInfo* info, const void* v) { BarInfoSetKey(info, *static_cast<const KEY*>(v)); },
                &key);
            contextrules::ApplyCellChanges(cell, nullptr, &key, nullptr, true);
        });
    }
}

int STATE::FirstFlaggedBar() const
{
    int first = -1;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        ItemContext context { StrandClefAt(MoveBackward, i), key_, time_ };
        const int bar = StrandItemCursor(i).StoreContextInBars(context);
        // Negative results mean no bar for that strand and are skipped: results 5, -1 and 3 give
        // 3. If every strand is negative the answer stays -1.
        if (bar >= 0 && (first < 0 || bar < first))
            first = bar;
    }
    return first;
}

