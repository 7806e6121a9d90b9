/*
 * Answers questions about one notation item by reading its word through ref together with the
 * clef, key and stave settings in context. StepOf turns the two into a stave step, and line
 * placement, ledger lines, hiding by display rule and stem reach build on that step. Searches and
 * moves walk the linked nodes of the chord or hand ref to free functions of the same name. The
 * context must already describe the position ref stands at, since nothing here refreshes it.
 */
#include "notation/cursor/item_handle.h"

#include "notation/score/percussion_map.h"
#include "notation/score/stave_kind.h"
#include "notation/model/chord_accidentals.h"
#include "notation/model/display_rules.h"
#include "notation/model/item_classes.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <cstdlib>

namespace {

// Keeps accents, lyrics and zombies from being chosen in ToExtremeStepAfter; the start node there
// is not put to this test.
bool Skipped(const CPT* node)
{
    return ItemIsAccentLyricOrZombie(&node->item.word) != 0;
}

// Offsets are compared after conversion, so two nodes whose tenths differ still count as level
// when they convert to the same unit.
int OffsetUnits(const CPT* node)
{
    return TenthsToUnits(ItemInfoOffset(&node->item.info), 1);
}

bool IsTimeSignatureItem(const NOTE* w)
{
    return ItemIsTimeChangeAny(w) != 0;
}

// Semitones of a pitched word above middle C of its key.
int SemitonesFromMiddleC(const NOTE* word, KEY key)
{
    NOTE middleC(1, 4);
    MiddleCInKey(&middleC, key);
    return ItemSemitoneDistance(word, &middleC);
}

} // namespace

int ItemHandle::StepOf(const CPT* node) const
{
    const NOTE* w = &node->item.word;
    int step = ItemStaveStep(w, context.clef, context.key);
    if (ItemIsRest(w) && (field::typ.Get(w->w) < 3 || ItemIsWholeBar(w))) {
        const int lines = StaveKindLineCount(context.staveType);
        // At most one shift applies. A semibreve rest at step 2 goes to 0 on one line, to 1 on
        // four lines, and stays at 2 on five.
        if (lines == 1)
            step -= 2;
        else if (lines <= 0 || lines % 2 == 0)
            step -= 1;
    }
    return step;
}

int ItemHandle::StaveStep() const
{
    // Step 0 is also a real position, so a caller that must tell an empty reference apart has to
    // test ref itself.
    return ref.IsValid() ? StepOf(ref.Node()) : 0;
}

bool ItemHandle::IsOnLine() const
{
    const NOTE* w = ref.Word();
    if (w == nullptr)
        return false;
    if (ItemIsRest(w))
        return true;
    if (ItemIsChordSymbol(w))
        return false;
    // With five lines, step 4 gives 9, a line, and step 3 gives 8, a space. With four lines the
    // odd steps are the lines. The parity also holds for ledger lines beyond the stave.
    return (StaveKindLineCount(context.staveType) + std::abs(StaveStep())) % 2 != 0;
}

int ItemHandle::LedgerLines() const
{
    const NOTE* w = ref.Word();
    const int lines = StaveKindLineCount(context.staveType);
    if (w == nullptr || lines <= 0)
        return 0;
    int s = 0;
    if (ItemIsNoteOrGrace(w)) {
        s = StaveStep();
    } else if (ItemIsRest(w)) {
        const unsigned typ = field::typ.Get(w->w);
        // StaveStep already includes the lowering done in StepOf. Whole-bar and typ 1 rests are
        // then measured 2 steps higher; rests that are neither these nor typ 2 get no ledger line.
        if (ItemIsWholeBar(w) || typ == 1)
            s = StaveStep() + 2;
        else if (typ == 2)
            s = StaveStep();
        else
            return 0;
    } else {
        return 0;
    }
    // The outer lines lie at steps b and -b. Five lines give b = 4, so step 5 needs no ledger
    // line, 6 and 7 need one, 8 needs two, and -6 gives -1.
    const int b = lines - 1;
    if (s > b)
        return (s - b) / 2;
    if (s < -b)
        return -((-s - b) / 2);
    return 0;
}

int ItemHandle::MidiKey() const
{
    const NOTE* w = ref.Word();
    if (w == nullptr || !ItemIsNote(w))
        return -1;
    // The mask keeps the result within 0 to 255, so it cannot be mistaken for the -1 returned
    // above.
    return ItemMidiKey(w, context.clef, context.key.key) & 0xFF;
}

int ItemHandle::AccidentalCode() const
{
    const NOTE* w = ref.Word();
    if (w == nullptr || !ItemIsNoteOrGrace(w))
        return 0;
    return ItemSpellingClass(w, context.key.key);
}

int ItemHandle::StemUp() const
{
    // A chord stave answers from its flags alone, without looking at ref.
    if (context.staveType == kStaveKindChord)
        return (context.staveFlags & 0x100u) ? 1 : 0;
    return ref.StemUp();
}

int ItemHandle::TieDirection() const
{
    const NOTE* w = ref.Word();
    if (w == nullptr)
        return 0;
    // The item decides here, not the kind of stave as in StemUp.
    if (ItemIsChordSymbol(w))
        return (context.staveFlags & 0x100u) ? 0 : 1;
    return static_cast<int>(field::tdr.Get(w->w));
}

bool ItemHandle::IsHidden() const
{
    const NOTE* w = ref.Word();
    if (w == nullptr)
        return false;
    const int h = static_cast<int>(field::hid.Get(w->w));
    bool hidden = false;
    if (h == 3 || h == 7)
        hidden = true;
    else if (h != 0) {
        // Which side of the stave an item stands on: a placed item (a tempo
        // mark, a dynamic) by its placed height, as it is drawn; a note by
        // its stave step.
        const int step = ItemHasYpitch(w) ? ItmStaveStepAny(&ref.Node()->item, context.clef, context.key)
                                          : StaveStep();
        hidden = DisplayHidesItem(context.partStaveFlags, h, step);
    }
    if (hidden)
        return true;
    // These flags act apart from the hide level, so an item with hid 0 can still be hidden.
    if ((context.partStaveFlags & 0x100u) && (ItemIsBarline(w) || IsTimeSignatureItem(w)))
        return true;
    return (context.partStaveFlags & 0x200u) && IsTimeSignatureItem(w);
}

int ItemHandle::Visibility(int a, bool b, int c) const
{
    if (!IsHidden())
        return 2;
    return DisplayVisibility(context.partStaveFlags, a, b, c);
}

int ItemHandle::DrawKind() const
{
    const NOTE* w = ref.Word();
    return w ? ItemDrawCategory(w) : 0;
}

int ItemHandle::CellMarks(bool force) const
{
    return ref.IsValid() ? ref.CellMarks(context.percussion, force) : 0;
}

bool ItemHandle::SameChord(const ItemHandle& other) const
{
    const NOTE* a = ref.Word();
    const NOTE* b = other.ref.Word();
    if (a == nullptr || b == nullptr || !ItemIsChordSymbol(a) || !ItemIsChordSymbol(b))
        return false;
    // Each root is measured in its own handle's key, so the two keys may differ. Roots at 14 and 2
    // differ by 12 and match; a negative multiple of 12 also leaves remainder 0.
    const int difference
        = SemitonesFromMiddleC(a, context.key.key) - SemitonesFromMiddleC(b, other.context.key.key);
    if (difference % 12 != 0)
        return false;
    for (const BitField f :
        { field::n3, field::n5, field::n67, field::n9, field::n11, field::n13, field::sus }) {
        if (f.Get(a->w) != f.Get(b->w))
            return false;
    }
    return true;
}

int ItemHandle::StemToMiddle(int direction) const
{
    // The search for the main item runs on a copy, so ref stays put.
    ItemRef main = ref;
    int length = ref.LongStem(direction);
    if (!main.ToMainItem() || !ItemIsNote(main.Word()) || ItemIsNoteWithSty1(main.Word()))
        return length;
    const int step = StepOf(main.Node());
    // Step 0 is the middle line. Upwards, step -9 with length 7 has its tip at -2, so the length
    // becomes 9. Downwards, step 10 with length 7 ends at 3 and becomes 10.
    if (direction) {
        const int tip = step + length;
        if (tip < 0)
            length -= tip;
    } else {
        const int tip = step - length;
        if (tip > 0)
            length += tip;
    }
    return length;
}

int ItemHandle::FreeStemToMiddle() const
{
    ItemRef main = ref;
    if (!main.ToMainItem())
        return 0;
    // One direction serves both calls, so the length and the extent subtracted from it belong to
    // the same side.
    const int direction = main.StemUpAt();
    return StemToMiddle(direction) - ref.StemExtent(direction);
}

// --- Searches by pitch ------------------------------------------------------------------------

bool ItemHandle::ToNoteAtStep(int step)
{
    // A scratch word carries the step as a pitch under this clef and key, because ref searches by
    // pitch and knows no context.
    NOTE word(1, 4);
    ItemSetStaveStep(&word, step, context.clef, context.key);
    return ref.FindPitch(&word);
}

bool ItemHandle::ToNoteNearStep(int step)
{
    NOTE word(1, 4);
    ItemSetStaveStep(&word, step, context.clef, context.key);
    return ref.NearestPitch(&word);
}

bool ItemHandle::ToMidiKey(int key)
{
    // The search starts at the chord's head, wherever ref stands, and the first match wins.
    for (CPT* node = ref.HeadNode(); node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsNoteOrGrace(w) && ItemMidiKey(w, context.clef, context.key.key) == key) {
            ref.SetNode(node);
            return true;
        }
    }
    return false;
}

// --- Moves through the chord ------------------------------------------------------------------

bool ItemHandle::ToExtremeStepAfter(bool sameOffset, int sign)
{
    CPT* start = ref.Node();
    if (start == nullptr)
        return false;
    CPT* best = start;
    int bestStep = StepOf(start);
    for (CPT* node = start->next; node != nullptr; node = node->next) {
        if (Skipped(node) || (sameOffset && OffsetUnits(node) != OffsetUnits(start)))
            continue;
        const int step = StepOf(node);
        // With sign -1 a lower step wins: from 3 to 1 gives -1 * -2 = 2. Equal steps give 0, so
        // the earliest node keeps its place.
        if (sign * (step - bestStep) > 0) {
            best = node;
            bestStep = step;
        }
    }
    ref.SetNode(best);
    return true;
}

bool ItemHandle::ToLowestStepAfter(bool sameOffset)
{
    return ToExtremeStepAfter(sameOffset, -1);
}

bool ItemHandle::ToHighestHeight(bool sameOffset)
{
    // The leading :: is needed here and in the moves below; without it the member of the same name
    // would hide the free function.
    return ::ToHighestHeight(ref, Heights(), sameOffset);
}
bool ItemHandle::ToLowestHeight(bool sameOffset)
{
    return ::ToLowestHeight(ref, Heights(), sameOffset);
}
bool ItemHandle::ToNextBelow(bool sameOffset)
{
    return ::ToNextBelow(ref, Heights(), sameOffset);
}
bool ItemHandle::ToNextAbove(bool sameOffset)
{
    return ::ToNextAbove(ref, Heights(), sameOffset);
}
bool ItemHandle::ToFarSameHeightAfter(bool sameOffset)
{
    return ::ToFarSameHeightAfter(ref, Heights(), sameOffset);
}
bool ItemHandle::ToFarSameHeightBefore(bool sameOffset)
{
    return ::ToFarSameHeightBefore(ref, Heights(), sameOffset);
}
bool ItemHandle::ToNearestHeight(bool sameOffset, int target)
{
    return ::ToNearestHeight(ref, Heights(), sameOffset, target);
}
bool ItemHandle::MoveInChord(int direction)
{
    return ::MoveInChord(ref, Heights(), direction);
}

bool ItemHandle::ArrangeChordAccidentals(const ScaleState& state, bool apply) const
{
    return ::ArrangeChordAccidentals(ref, context.clef, context.key, state, apply);
}

