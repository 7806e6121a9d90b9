/*
 * Answers questions about one cell, or compares two, without changing them. A cell is a linked
 * list of items, each with a packed word and an info part, and the functions walk that list from
 * its head and read bit fields from what they meet. Many share the notion of a main item, the
 * first timed or grace item in list order, and use it for offsets, joins, strokes and extreme
 * notes. When nothing fits, the result is a neutral value such as null, 0, -1, 255 or the null
 * item word, so callers must know which one applies. Returned item pointers lead into the list
 * itself and last only as long as the node.
 */
#include "notation/model/cell_queries.h"

#include "notation/model/cell_tests.h"
#include "notation/model/chord_word.h"
#include "notation/model/internal/item_bits.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"

using namespace itembits;

namespace {
// Count of items passing the test.
int CountItems(const LNK* cell, ItemTest test)
{
    int n = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next)
        n += test(&node->item.word) ? 1 : 0;
    return n;
}

const ITM* MainTimedItem(const LNK* cell)
{
    // An item with a duration is preferred even when a grace note comes before it in the list;
    // CellMainItem would return the grace.
    const ITM* timed = CellFindItem(cell, ItemHasDuration);
    return timed ? timed : CellMainItem(cell);
}

const CPT* MainNode(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsTimedOrGrace(&node->item.word))
            return node;
    }
    return nullptr;
}

// Finds the highest note for direction 1 and the lowest for -1 by flipping the sign of the
// distance, so one comparison serves both.
NOTE ExtremeNoteWord(const LNK* cell, int direction)
{
    const CPT* node = MainNode(cell);
    if (node == nullptr)
        return NOTE(kNullItem);
    const NOTE* best = &node->item.word;
    for (; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!ItemIsNoteOrGrace(w))
            continue;
        // The search may start on a rest, which any note then replaces without a distance check. A
        // cell with only a rest returns the rest's word. Between notes on the same step the first
        // one stays, since the comparison is strict.
        if (!ItemIsNoteOrGrace(best) || direction * ItemStepDistance(w, best) > 0)
            best = w;
    }
    return *best;
}

int BeamCountOfFirst(const LNK* cell, ItemTest test)
{
    const ITM* item = CellFindItem(cell, test);
    if (item == nullptr)
        return 0;
    const unsigned typ = Typ(item->word.w);
    // Value 4 has one beam, 5 has two and 6 has three. The check on 4 also keeps the smaller
    // values from giving a negative count.
    return typ >= 4 ? static_cast<int>(typ) - 3 : 0;
}
} // namespace

const ITM* CellFirstHairpinItem(const LNK* cell)
{
    return CellFindItem(cell, ItemIsHairpin);
}

const ItemInfo* CellBarlineInfo(const LNK* cell)
{
    const ITM* bar = CellFindItem(cell, ItemIsBarline);
    return bar ? &bar->info : nullptr;
}

ItemInfo* CellBarlineInfo(LNK* cell)
{
    ITM* bar = CellFindItem(cell, ItemIsBarline);
    return bar ? &bar->info : nullptr;
}

const ITM* CellKeyChangeItem(const LNK* cell)
{
    return CellFindItem(cell, ItemIsKeyChange);
}

NOTE CellClefWord(const LNK* cell)
{
    const ITM* clef = CellFindItem(cell, ItemIsClefOrClefChange);
    return clef ? clef->word : NOTE(kNullItem);
}

const ITM* CellLyric(const LNK* cell, int line)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsLyricOfLine(&node->item.word, line))
            return &node->item;
    }
    return nullptr;
}

ITM* CellLyric(LNK* cell, int line)
{
    // Casting the const away is allowed here because the caller passed a cell it may change. The
    // search itself exists only once, in the const version.
    return const_cast<ITM*>(CellLyric(static_cast<const LNK*>(cell), line));
}

bool CellFindNoteAt(const LNK* cell, int step, int octave, int* accidental)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const std::uint32_t w = node->item.word.w;
        if (ItemIsNote(&node->item.word) && static_cast<int>(Scl(w)) == step
            && static_cast<int>(Oct(w)) == octave) {
            // The accidental is written only on a match. On false the caller's variable keeps its
            // old value, so it needs a start value if it is read anyway.
            if (accidental)
                *accidental = static_cast<int>(Acc(w));
            return true;
        }
    }
    return false;
}

bool CellFindSignatures(
    const LNK* cell, const ITM** bar, const ITM** key, const ITM** numerator, const ITM** denominator)
{
    // Each output may be null. The others are cleared first, so an old pointer never survives a
    // failed search.
    for (const ITM** out : { bar, key, numerator, denominator }) {
        if (out)
            *out = nullptr;
    }
    bool stored = false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        const ITM** target = nullptr;
        if (ItemIsBarline(w))
            target = bar;
        else if (ItemIsKeyChange(w))
            target = key;
        else if (ItemIsTimeNumeratorChange(w))
            target = numerator;
        else if (ItemIsTimeDenominatorChange(w))
            target = denominator;
        // The target is null for an output the caller did not ask for, so true means that a
        // requested kind was found. When a kind occurs twice, the later item replaces the earlier
        // one.
        if (target) {
            *target = &node->item;
            stored = true;
        }
    }
    return stored;
}

// The first non-zero duration stands for the whole cell. Items with none, such as a lyric, are
// passed over, not taken as the answer.
int CellDuration(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (const int d = ItemDuration(&node->item.word))
            return d;
    }
    return 0;
}

int CellPlayingDuration(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        // Differs from CellDuration only in that a grace note's play duration counts too.
        if (const int d = ItemDurationOrGracePlay(&node->item.word))
            return d;
    }
    return 0;
}

int CellTimedCount(const LNK* cell)
{
    return CountItems(cell, ItemHasDuration);
}
int CellTimedOrGraceCount(const LNK* cell)
{
    return CountItems(cell, ItemIsTimedOrGrace);
}
int CellPitchedCount(const LNK* cell)
{
    return CountItems(cell, ItemIsPitched);
}

const ITM* CellMainItem(const LNK* cell)
{
    const CPT* node = MainNode(cell);
    return node ? &node->item : nullptr;
}

NOTE CellMainItemWord(const LNK* cell)
{
    const ITM* main = CellMainItem(cell);
    return main ? main->word : NOTE(kNullItem);
}

NOTE CellNoteOrRestWord(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsNoteOrRest);
    return item ? item->word : NOTE(kNullItem);
}

NOTE CellHighestNoteWord(const LNK* cell)
{
    return ExtremeNoteWord(cell, 1);
}
NOTE CellLowestNoteWord(const LNK* cell)
{
    return ExtremeNoteWord(cell, -1);
}

int CellMainItemOffset(const LNK* cell)
{
    const ITM* main = CellMainItem(cell);
    // The low half holds a signed offset. The cast to 16 bits restores the sign: 0xFFFE gives -2,
    // not 65534.
    return main ? static_cast<std::int16_t>(main->info.w1 & 0xFFFFu) : 0;
}

int CellNoteValue(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsNoteOrRest);
    // No note or rest gives -1, because 0 is itself a note value.
    return item ? static_cast<int>(Typ(item->word.w)) : -1;
}

int CellDots(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemHasDuration);
    return item ? static_cast<int>(Dot(item->word.w)) : 0;
}

CLEF CellClef(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsClefOrClefChange);
    return ClefFromCode(item ? ItemClef(&item->word) : kClefNone);
}

// The first dynamic or hairpin in list order decides. 255 means that the cell has neither.
int CellDynamicLevel(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsDynamic(w) || ItemIsHairpin(w))
            return DynamicLevel(w);
    }
    return 255;
}

int CellKeyChange(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsKeyChange);
    return item ? ItemKeyChangeAmount(&item->word) : 0;
}

KEY CellKeyAfter(const LNK* cell, KEY key)
{
    const ITM* item = CellFindItem(cell, ItemIsKeyChange);
    if (item)
        KeyAddFifths(key, ItemKeyChangeAmount(&item->word));
    return key;
}

int CellTimeNumeratorChange(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsTimeNumeratorChange);
    return item ? ItemTimeNumeratorAmount(&item->word) : 0;
}

int CellTimeDenominatorChange(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsTimeDenominatorChange);
    return item ? ItemTimeDenominatorValue(&item->word) : 0;
}

// Both amounts are 0 when the cell has no such change.
TIMESIG CellApplyTimeChange(const LNK* cell, const TIMESIG& ts)
{
    TIMESIG result = ts;
    TimeSigAddNumerator(result, CellTimeNumeratorChange(cell));
    TimeSigShiftDenominator(result, CellTimeDenominatorChange(cell));
    return result;
}

TEMPO CellTempo(const LNK* cell)
{
    // A cell without a tempo change falls back to this default. Callers that know the tempo in
    // force should use CellTempoAfter.
    return CellTempoAfter(cell, TempoFromBeat(4, 0));
}

TEMPO CellTempoAfter(const LNK* cell, const TEMPO& tempo)
{
    const ITM* item = CellFindItem(cell, ItemIsTempoChange);
    return item ? TempoFromInfo(&item->info) : tempo;
}

int CellTimedBeamCount(const LNK* cell)
{
    return BeamCountOfFirst(cell, ItemIsNoteOrChordSymbol);
}
int CellRestBeamCount(const LNK* cell)
{
    return BeamCountOfFirst(cell, ItemIsVisibleRest);
}

int CellTjn(const LNK* cell)
{
    const ITM* item = MainTimedItem(cell);
    return item ? static_cast<int>(field::tjn.Get(item->word.w)) : 0;
}

// Steps through cells in order, feeding each result into the next call: 0 is outside a join, 1
// starts one, 3 continues it and 2 ends it. Cells with `tjn` 1, 1, 0, starting from 0, give 1, 3,
// 2.
int CellTieJoinCode(const LNK* cell, int previous)
{
    const ITM* item = MainTimedItem(cell);
    const bool carried = previous == 1 || previous == 3;
    if (item == nullptr || !(ItemIsNoteOrVisibleRest(&item->word) || ItemIsChordSymbol(&item->word)))
        return carried ? 3 : 0;
    if (field::tjn.Get(item->word.w))
        return carried ? 3 : 1;
    return carried ? 2 : 0;
}

int CellReiterationStrokes(const LNK* cell)
{
    const ITM* main = CellMainItem(cell);
    return main ? static_cast<int>(infofield::sty4.Get(main->info.w2)) : 0;
}

// Tells how many strokes are played for the whole written value. Without strokes, or without a
// usable note or rest, the answer is 1.
int CellReiterationCount(const LNK* cell)
{
    const int strokes = CellReiterationStrokes(cell);
    if (strokes <= 0)
        return 1;
    const ITM* item = CellFindItem(cell, ItemIsNoteOrRest);
    if (item == nullptr || Typ(item->word.w) >= 7)
        return 1;
    const int typ = static_cast<int>(Typ(item->word.w));
    // Values below 3 are longer, and each step down doubles the count. Value 2 with one stroke
    // gives 1 << (1 + 1), which is 4; value 4 gets no extra.
    const int extra = typ < 3 ? 3 - typ : 0;
    int count = 1 << (strokes + extra);
    // One dot adds a half and two dots add three quarters. Multiplying first limits the loss from
    // integer division: a count of 4 becomes 6 or 7.
    switch (Dot(item->word.w)) {
    case 1:
        count = count * 3 / 2;
        break;
    case 2:
        count = count * 7 / 4;
        break;
    default:
        break;
    }
    return count;
}

int CellStaveStepSum(const LNK* cell, CLEF clef, const ValuePair& keyShift)
{
    int sum = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsNoteOrGrace(&node->item.word))
            sum += ItemStaveStep(&node->item.word, clef, keyShift);
    }
    return sum;
}

// Returns the lowest and highest stave step of the notes and graces. Without any, the range is the
// default Span, which can't be told from a real one by a flag.
Span CellStaveStepRange(const LNK* cell, CLEF clef, const ValuePair& keyShift)
{
    Span range;
    bool any = false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (!ItemIsNoteOrGrace(&node->item.word))
            continue;
        const int step = ItemStaveStep(&node->item.word, clef, keyShift);
        // The first note sets both ends. Comparing it with the default range instead would let
        // that range leak into the result.
        if (!any || step < range.low)
            range.low = step;
        if (!any || step > range.high)
            range.high = step;
        any = true;
    }
    return range;
}

// Bit 1 means the same step and accidental in the same octave, bit 2 the same in another octave.
// The walk stops at 3, as nothing more can be learned.
int CellSameNoteOctaves(const LNK* cell, const NOTE* note)
{
    int bits = 0;
    for (const CPT* node = cell; node != nullptr && bits != 3; node = node->next) {
        const std::uint32_t w = node->item.word.w;
        if (!ItemIsNote(&node->item.word) || Scl(w) != Scl(note->w) || Acc(w) != Acc(note->w))
            continue;
        bits |= (Oct(w) == Oct(note->w)) ? 1 : 2;
    }
    return bits;
}

int CellAccents(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsDiacritical);
    return item ? static_cast<int>(item->info.w2 & 0xFFFFu) : 0;
}

// Joins two answers in one number. The base is the common hide level, or 0x4000 when levels
// differ; 0x2000 is added when each item has its automatic level. A uniform, automatic level 1
// gives 0x2001, and mixed automatic levels give 0x6000. The head item is read before the loop, so
// the cell must not be null.
int CellHideSummary(const LNK* cell)
{
    const unsigned head = Hid(cell->item.word.w);
    bool mixed = false;
    bool allDefault = true;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (Hid(w->w) != head)
            mixed = true;
        if (static_cast<int>(Hid(w->w)) != ItemAutoHideLevel(w))
            allDefault = false;
        // Stopping needs both answers to be settled. Leaving as soon as levels differ could report
        // the automatic state wrongly.
        if (mixed && !allDefault)
            break;
    }
    int h = mixed ? 0x4000 : static_cast<int>(head);
    if (allDefault)
        h += 0x2000;
    return h;
}

bool CellHideUniform(const LNK* cell)
{
    const unsigned head = Hid(cell->item.word.w);
    // The head is the reference, so the walk starts at the second item and a cell with one item is
    // uniform.
    for (const CPT* node = cell->next; node != nullptr; node = node->next) {
        if (Hid(node->item.word.w) != head)
            return false;
    }
    return true;
}

// Gives -1 without chord symbols, the style they share, or 2 as soon as two differ.
int CellChordStyleSummary(const LNK* cell)
{
    int summary = -1;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (!ItemIsChordSymbol(&node->item.word))
            continue;
        const int style = static_cast<int>(infofield::sStyle1.Get(node->item.info.w2));
        if (summary == -1)
            summary = style;
        else if (summary != style)
            return 2;
    }
    return summary;
}

int CellSmallNoteSummary(const LNK* cell)
{
    int summary = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        // Bit 1 marks a small item and bit 2 a normal one, so 3 means that the cell mixes them and
        // 0 that no item counted.
        if (Kind0(node->item.word.w))
            summary |= infofield::sty1.Get(node->item.info.w1) ? 1 : 2;
    }
    return summary;
}

bool CellHasSameNote(const LNK* cell, const NOTE* note, bool withOctave)
{
    if (!ItemIsNote(note))
        return false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsNote(w) && ItemSameStep(w, note, withOctave))
            return true;
    }
    return false;
}

bool CellHasSameNoteAndAccidental(const LNK* cell, const NOTE* note, bool withOctave)
{
    if (!ItemIsNote(note))
        return false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsNote(w) && ItemSameSpelling(w, note, withOctave))
            return true;
    }
    return false;
}

// The first walk finds the note by step and octave, ignoring its accidental. The second looks for
// a note exactly that many steps from it; the distance is signed, so 1 and -1 are different
// neighbours.
bool CellHasNoteAndNeighbour(const LNK* cell, const NOTE* note, int steps)
{
    const NOTE* found = nullptr;
    for (const CPT* node = cell; node != nullptr && found == nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsNote(w) && Scl(w->w) == Scl(note->w) && Oct(w->w) == Oct(note->w))
            found = w;
    }
    if (found == nullptr)
        return false;
    // Distance 0 is the found note itself, so no second walk is needed.
    if (steps == 0)
        return true;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsNote(w) && ItemStepDistance(w, found) == steps)
            return true;
    }
    return false;
}

bool CellAccidentalsDifferFrom(const LNK* cell, const LNK* other, int step, bool whenMissing)
{
    // A step outside 1 to 7 selects all the notes instead of one scale step.
    const bool everyNote = step < 1 || step > 7;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!ItemIsNote(w) || (!everyNote && static_cast<int>(Scl(w->w)) != step))
            continue;
        int acc = 0;
        if (CellFindNoteAt(other, static_cast<int>(Scl(w->w)), static_cast<int>(Oct(w->w)), &acc)) {
            if (acc != static_cast<int>(Acc(w->w)))
                return true;
        } else if (whenMissing) {
            return true;
        }
    }
    return false;
}

// Asks whether the other cell covers this one, so the order of arguments matters: C and E are
// found in C, E and G, but not the reverse. A rest is checked first and then decides alone, by
// whether the other cell has a rest of the same sort.
bool CellNotesFoundIn(const LNK* cell, const LNK* other)
{
    if (CellHasGhostRest(cell))
        return CellHasGhostRest(other) != 0;
    if (CellHasVisibleRest(cell))
        return CellHasVisibleRest(other) != 0;
    if (!CellHasNoteOrChordSymbol(cell))
        return false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!ItemIsNoteOrChordSymbol(w))
            continue;
        bool found = false;
        for (const CPT* o = other; o != nullptr && !found; o = o->next) {
            const NOTE* v = &o->item.word;
            if (Kind(v->w) != Kind(w->w))
                continue;
            // Notes are matched by pitch and chord symbols by their whole chord, since a chord
            // symbol can't be compared as a single pitch.
            if (ItemIsNote(w))
                found = ItemIsNote(v) && ItemSamePitch(v, w);
            else
                found = ItemIsChordSymbol(v) && ChordWordEquals(v, w);
        }
        if (!found)
            return false;
    }
    return true;
}

bool CellAcceptsStructuralItem(const LNK* cell, const ITM* item)
{
    const NOTE* w = &item->word;
    if (!CellFindFirst(cell, ItemIsBarLevelOrClef))
        return false;
    if (!ItemIsBarLevelOrClef(w) && !ItemIsMarker(w))
        return false;
    if (CellHasEndOfPart(cell))
        return false;
    // The tests run from special to general, and the first that fits returns. A tempo marking is
    // refused beside a tempo change, while a tempo change itself is accepted without that check.
    if (ItemIsTempoMarking(w))
        return !CellFindFirst(cell, ItemIsTempoChange);
    if (ItemIsTempoChange(w))
        return true;
    if (ItemIsBarline(w))
        return !CellHasBarline(cell);
    // Key and time changes need a barline in the same cell, which must therefore be added before
    // them.
    if (ItemIsKeyOrTimeChange(w))
        return CellHasBarline(cell) != 0;
    // Clefs and time signatures belong only at the start of a part. A clef change is the opposite
    // and is refused there.
    if (ItemIsClef(w) || ItemIsTimeSignature(w))
        return CellHasStartOfPart(cell) != 0;
    if (ItemIsClefChange(w))
        return !CellHasStartOfPart(cell);
    // Of the other structural items (part ends, restated signatures, rehearsal
    // marks, settings) a cell takes only the marker items.
    return ItemIsMarker(w) != 0;
}

CellTest CellAlignmentTest(const LNK* cell, bool* isSync)
{
    struct Candidate {
        CellTest test;
        bool sync;
    };
    // The order is the priority. A cell with both an end of part and a main barline is aligned by
    // the end of part, and the general bar-level test comes after the specific ones it might
    // otherwise hide.
    static const Candidate candidates[] = {
        { &LNK::FindEndOfPart, true },
        { &LNK::FindMainBarline, true },
        { &CellHasNoteOrRest, false },
        { &LNK::FindExtraBarline, true },
        { [](const LNK* c) { return CellFindFirst(c, ItemIsBarLevel); }, true },
        { &CellHasClefLikeItem, false },
    };
    for (const Candidate& candidate : candidates) {
        if (candidate.test(cell)) {
            if (isSync)
                *isSync = candidate.sync;
            // The test itself is returned, so the caller can look for a matching cell with the
            // same condition.
            return candidate.test;
        }
    }
    if (isSync)
        *isSync = false;
    return nullptr;
}

namespace {
// This and CellHasHairpinStart are independent: a cell where one hairpin ends and another begins
// passes both.
bool CellHasHairpinEnd(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsHairpin(&node->item.word) && HairpinIsEnd(&node->item.word))
            return true;
    }
    return false;
}

bool CellHasHairpinStart(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsHairpin(&node->item.word) && !HairpinIsEnd(&node->item.word))
            return true;
    }
    return false;
}
} // namespace

int CellHairpinStateForward(const LNK* cell, int state)
{
    // Both facts go in together, and the last argument gives the direction of travel. The caller
    // feeds the returned state into the call for the neighbouring cell.
    return SpanStateStep(CellHasHairpinEnd(cell), CellHasHairpinStart(cell), state, true);
}

int CellHairpinStateBack(const LNK* cell, int state)
{
    return SpanStateStep(CellHasHairpinEnd(cell), CellHasHairpinStart(cell), state, false);
}
