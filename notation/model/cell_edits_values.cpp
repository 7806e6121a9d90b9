// Cell edits: values, dots, grace notes, hiding, offsets, pitch moves and the
// bar-line context.
#include "notation/model/cell_edits.h"

#include "notation/model/cell_queries.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"

namespace {

// Calls fn(node) for every node whose item passes the test.
template<class Fn> void ForEach(LNK* cell, ItemTest test, Fn fn)
{
    // The next pointer is read after fn returns, so fn must leave the node alive and linked.
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (test(&node->item.word))
            fn(node);
    }
}

std::uint32_t SetValueDots(std::uint32_t w, int typ, int dot)
{
    w = field::typ.Set(w, static_cast<std::uint32_t>(typ));
    return field::dot.Set(w, static_cast<std::uint32_t>(dot));
}

} // namespace

// Grace notes are included here and in CellSetValueAndDots, unlike in CellSetDots, which touches
// only items with a duration.
void CellSetValue(LNK* cell, int typ)
{
    ForEach(cell, ItemIsTimedOrGrace, [typ](CPT* node) {
        node->item.word.w = field::typ.Set(node->item.word.w, static_cast<std::uint32_t>(typ));
    });
}

void CellSetValueAndDots(LNK* cell, int typ, int dot)
{
    ForEach(cell, ItemIsTimedOrGrace,
        [typ, dot](CPT* node) { node->item.word.w = SetValueDots(node->item.word.w, typ, dot); });
}

void CellSetValueAndDotsOf(LNK* cell, const NOTE* word)
{
    // Both fields are read before the first write, so the word may belong to an item of this same
    // cell.
    CellSetValueAndDots(
        cell, static_cast<int>(field::typ.Get(word->w)), static_cast<int>(field::dot.Get(word->w)));
}

void CellSetDots(LNK* cell, int dot)
{
    ForEach(cell, ItemHasDuration, [dot](CPT* node) { ItemSetDots(&node->item.word, dot); });
}

void CellToggleDots(LNK* cell, int dot)
{
    // The current state is that of the first item with a duration. One dot toggled with 1 gives 0,
    // but toggled with 2 gives 2.
    CellSetDots(cell, CellDots(cell) == dot ? 0 : dot);
}

// Works only on grace notes already in the cell and returns how many it changed. Ordinary notes
// are turned into graces by CellMakeGraceNotes.
int CellMakeAppoggiaturas(LNK* cell, const NOTE* word)
{
    int n = 0;
    ForEach(cell, ItemIsGrace, [word, &n](CPT* node) {
        node->item.word.w = SetValueDots(node->item.word.w, static_cast<int>(field::typ.Get(word->w)),
            static_cast<int>(field::dot.Get(word->w)));
        ItemInfoSetSty1(&node->item.info, 1);
        ++n;
    });
    return n;
}

bool CellMakeGraceNotes(LNK* cell, int typ, bool joined, bool appoggiatura)
{
    bool had = false;
    ForEach(cell, ItemIsNoteOrGrace, [&](CPT* node) {
        NoteToGrace(&node->item.word, typ, joined);
        // `sty1` is written in both cases because CellSetSmallNotes uses the same field on
        // ordinary notes. A small note turned into a grace would otherwise keep its 1 and count as
        // an appoggiatura.
        ItemInfoSetSty1(&node->item.info, appoggiatura ? 1 : 0);
        had = true;
    });
    return had;
}

void CellSetGracePlay(LNK* cell, int duration, int beforeBeat)
{
    ForEach(cell, ItemIsGrace, [duration, beforeBeat](CPT* node) {
        GraceSetPlayDuration(&node->item.word, duration);
        // Values other than 0 and 1 leave the stored setting as it is, so a caller can change the
        // duration alone.
        if (beforeBeat == 0 || beforeBeat == 1)
            ItemInfoSetSty3(&node->item.info, beforeBeat);
    });
}

bool CellSetTjn(LNK* cell, int flag)
{
    bool changed = false;
    const std::uint32_t v = flag ? 1u : 0u;
    ForEach(cell, ItemIsTimedOrGrace, [&](CPT* node) {
        // The old bit must be compared before the write below; afterwards it would always match.
        changed |= field::tjn.Get(node->item.word.w) != v;
        node->item.word.w = field::tjn.Set(node->item.word.w, v);
    });
    return changed;
}

// Returns whether a note was tied before the call. Chord symbols keep their tie bit, although
// CellApplyTieCode can set it.
bool CellClearTies(LNK* cell)
{
    bool tied = false;
    ForEach(cell, ItemIsNote, [&tied](CPT* node) {
        tied |= field::tie.Get(node->item.word.w) != 0;
        node->item.word.w = field::tie.Set(node->item.word.w, 0);
    });
    return tied;
}

bool CellSetSmallNotes(LNK* cell, bool small)
{
    bool had = false;
    ForEach(cell, ItemIsNoteOrRest, [&](CPT* node) {
        ItemInfoSetSty1(&node->item.info, small ? 1 : 0);
        had = true;
    });
    // Without a note or rest there is nothing to resize, and the stem must stay as it is.
    if (!had)
        return false;
    // A stem of 7 shrinks to 6 for small notes and goes back to 7 for normal ones. Small notes
    // with a stem of 6 or less keep it.
    const int length = CellStemLength(cell);
    if (small && length > 6)
        CellSetStemLength(cell, length - 1);
    else if (!small && length <= 6)
        CellSetStemLength(cell, 7);
    return true;
}

void CellSetHeadStyle(LNK* cell, int style)
{
    ForEach(cell, ItemIsNoteOrRest, [style](CPT* node) { ItemInfoSetSty2(&node->item.info, style); });
}

bool CellSetTimeStyle(LNK* cell, int flag)
{
    bool changed = false;
    ForEach(cell, ItemIsTimeChangeAny, [&](CPT* node) {
        // The whole word is compared, so setting the style it already has does not count as a
        // change.
        const std::uint32_t before = node->item.info.w1;
        ItemInfoSetSty1(&node->item.info, flag);
        changed |= before != node->item.info.w1;
    });
    return changed;
}

// The result says whether the cell holds a chord symbol, not whether its style changed.
bool CellSetChordSymbolStyle(LNK* cell, int flag)
{
    bool had = false;
    ForEach(cell, ItemIsChordSymbol, [&](CPT* node) {
        SymbolInfoSetSStyle1(&node->item.info, flag);
        had = true;
    });
    return had;
}

bool CellSetTimedDurations(LNK* cell, int duration)
{
    bool all = true;
    // The compound assignment does not short-circuit, so the remaining items are still set after
    // one fails. A cell with no such item returns true.
    ForEach(cell, ItemHasDuration, [&](CPT* node) { all &= ItemSetDuration(&node->item.word, duration); });
    return all;
}

// --- Hiding and offsets --------------------------------------------------------------------

bool CellSetHideAll(LNK* cell, int level)
{
    bool changed = false;
    // The call is made for each item even once a change is known; rewriting this with a logical or
    // would skip the rest.
    for (CPT* node = cell; node != nullptr; node = node->next)
        changed |= ItemSetHide(&node->item.word, level);
    return changed;
}

bool CellSetHide(LNK* cell, int level, int filter)
{
    // Filter 0 means no filter, and the items are then not tested at all.
    if (filter == 0)
        return CellSetHideAll(cell, level);
    bool changed = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemPassesFilter(&node->item.word, filter))
            changed |= ItemSetHide(&node->item.word, level);
    }
    return changed;
}

bool CellSetHideAt(LNK* cell, int level, int filter, int n)
{
    CPT* node = CellNodeItemAt(cell, n);
    if (node == nullptr || (filter != 0 && !ItemPassesFilter(&node->item.word, filter)))
        return false;
    // A time change is held in separate numerator and denominator items. Hiding one must hide the
    // other, so all the time change items of the cell are set together.
    if (ItemIsTimeChange(&node->item.word))
        return CellSetHideWhere(cell, level, ItemIsTimeChange);
    return ItemSetHide(&node->item.word, level);
}

bool CellSetHideWhere(LNK* cell, int level, ItemTest test)
{
    bool changed = false;
    ForEach(cell, test, [&](CPT* node) { changed |= ItemSetHide(&node->item.word, level); });
    return changed;
}

void CellClearOffsets(LNK* cell)
{
    for (CPT* node = cell; node != nullptr; node = node->next)
        ItemInfoSetOffset(&node->item.info, 0);
}

void CellClearAccidentalColumns(LNK* cell)
{
    ForEach(cell, ItemIsNoteOrRest, [](CPT* node) { ItemInfoSetDrAc(&node->item.info, 0); });
}

// --- Pitch moves ---------------------------------------------------------------------------

int CellShiftOctaves(LNK* cell, int octaves, bool apply)
{
    // The first pass only checks, so a chord is never left half shifted: if one note would leave
    // octaves 0 to 7, the result is 0 and nothing is written. A cell without notes returns 1.
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (!ItemIsNoteOrGrace(&node->item.word))
            continue;
        // The conversion to int comes before the addition, so octave 0 shifted by -1 gives -1 and
        // is caught below instead of wrapping to a large unsigned value.
        const int o = static_cast<int>(field::oct.Get(node->item.word.w)) + octaves;
        if (o < 0 || o > 7)
            return 0;
    }
    if (apply) {
        ForEach(cell, ItemIsNoteOrGrace, [octaves](CPT* node) {
            const int o = static_cast<int>(field::oct.Get(node->item.word.w)) + octaves;
            node->item.word.w = field::oct.Set(node->item.word.w, static_cast<std::uint32_t>(o));
        });
    }
    return 1;
}

namespace {

// One item of a vertical shift: false when it cannot move (or the cell holds
// an item that never moves vertically).
bool ShiftItemVertically(ITM* item, int steps, bool apply)
{
    NOTE* w = &item->word;
    if (ItemIsRest(w) || ItemIsRepeatBar(w)) {
        // The trial move is made on a copy, so even a refusal leaves the rest unchanged.
        NOTE copy = *w;
        // Rests are tested in units of two steps. A shift of 1 or -1 divides to 0 and is not
        // refused here; a larger one is refused only if the trial fails and the rest is already at
        // its limit.
        if (!RestMoveVertical(&copy, steps / 2, true) && steps / 2 != 0 && RestVrtAtLimit(w))
            return false;
        return ItmMoveVertically(item, steps, apply);
    }
    if (ItemIsNoteOrGrace(w) || ItemIsText(w) || ItemHasYpitch(w))
        return ItmMoveVertically(item, steps, apply);
    // Bar-level items and clefs block the shift of the whole cell. Other items, such as lyrics,
    // let it pass and stay where they are.
    return !ItemIsBarLevelOrClef(w);
}

} // namespace

bool CellShiftVertically(LNK* cell, int steps, bool apply)
{
    // Every item is checked first: a chord either moves whole or not at all.
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (!ShiftItemVertically(&node->item, steps, false))
            return false;
    }
    if (apply) {
        // The results can be dropped because the first pass has already accepted each item.
        for (CPT* node = cell; node != nullptr; node = node->next)
            ShiftItemVertically(&node->item, steps, true);
    }
    return true;
}

namespace {

// Transposes each matching item on a copy and stores it only when applying. The result is the or
// of the item results, so one bit can come from a different item than another.
int TransposeWhere(LNK* cell, ItemTest test, const MusicInterval& interval, bool apply)
{
    int result = 0;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (!test(&node->item.word))
            continue;
        NOTE copy = node->item.word;
        const int r = ItemTransposeChromatic(&copy, interval);
        result |= r;
        if (apply)
            node->item.word = copy;
        else if (r & 2)
            break;
    }
    return result;
}

} // namespace

int CellTransposeNotes(LNK* cell, const MusicInterval& interval, bool apply)
{
    return TransposeWhere(cell, ItemIsNoteOrGrace, interval, apply);
}

int CellTransposeChordSymbols(LNK* cell, const MusicInterval& interval, bool apply)
{
    return TransposeWhere(cell, ItemIsChordSymbol, interval, apply);
}

int CellRespellKeyChanges(LNK* cell)
{
    ForEach(cell, ItemIsKeyChange, [](CPT* node) { KeyChangeEnharmonic(&node->item.word); });
    return 0;
}

// --- Bar-line context ----------------------------------------------------------------------

namespace {

// These are the items whose info carries the clef, key and time in force, and so the ones
// SetContext hands to its store function.
int IsContextHolder(const NOTE* w)
{
    return ItemIsBarline(w) || ItemIsStartOfPart(w) || ItemIsEndOfPart(w);
}

// Runs the store function on each context holder and, when a time signature is given, also fits
// the whole-bar items to it. The holder test comes first, so one item never gets both.
template<class Store> bool SetContext(LNK* cell, const TIMESIG* ts, Store store)
{
    bool changed = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        if (IsContextHolder(w))
            changed |= store(&node->item.info);
        else if (ts != nullptr && ItemIsWholeBar(w))
            changed |= ItemWholeBarSetTime(w, *ts);
    }
    return changed;
}

} // namespace

bool CellSetBarContext(LNK* cell, CLEF clef, KEY key, const TIMESIG& ts)
{
    return SetContext(cell, &ts, [&](ItemInfo* info) { return BarInfoSetContext(info, clef, key, ts); });
}

bool CellSetBarKey(LNK* cell, KEY key)
{
    // The null time signature keeps whole-bar items out of it, since a key does not affect their
    // length.
    return SetContext(cell, nullptr, [key](ItemInfo* info) { return BarInfoSetKey(info, key); });
}

bool CellSetBarTime(LNK* cell, const TIMESIG& ts)
{
    return SetContext(cell, &ts, [&ts](ItemInfo* info) { return BarInfoSetTime(info, ts); });
}

bool CellClearBarBrackets(LNK* cell)
{
    ITM* bar = CellFindItem(cell, ItemIsBarline);
    if (bar == nullptr)
        return false;
    // The word is saved first because both bracket ends are kept in it; comparing it at the end
    // covers either one being cleared.
    const std::uint32_t before = bar->info.w2;
    if (BarInfoBrktE(&bar->info))
        BarInfoSetBracketEnd(&bar->info, 0, 0, 0, 0, 0);
    if (infofield::brktS.Get(bar->info.w2))
        BarInfoSetBracketStart(&bar->info, 0, 0);
    return bar->info.w2 != before;
}

// Fits only the whole-bar items. CellSetBarTime does the same and also stores the time in the
// context holders.
bool CellFitWholeBarItems(LNK* cell, const TIMESIG& ts)
{
    bool changed = false;
    ForEach(cell, ItemIsWholeBar, [&](CPT* node) { changed |= ItemWholeBarSetTime(&node->item.word, ts); });
    return changed;
}

// --- Chord forms ---------------------------------------------------------------------------

bool CellArrangeChordHeads(LNK* cell, bool flip)
{
    // The chord functions from here on pass the work to ItemRef. Those that change the cell
    // construct it directly, while the const ones go through OfCell.
    return ItemRef(cell).ArrangeChordHeads(flip);
}
int CellStemLength(const LNK* cell)
{
    return ItemRef::OfCell(cell).StemLength();
}
bool CellSetStemLength(LNK* cell, int n)
{
    return ItemRef(cell).SetStemLength(n);
}
int CellStemUp(const LNK* cell)
{
    return ItemRef::OfCell(cell).StemUp();
}
bool CellSetStemDirection(LNK* cell, int direction)
{
    return ItemRef(cell).SetStemDirection(direction);
}
