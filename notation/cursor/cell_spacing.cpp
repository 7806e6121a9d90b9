#include "notation/cursor/cell_spacing.h"

#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/chord_name.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"
#include "notation/model/value_pair.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kStandardStave = '5';

// The item's `nOffset` in whole note widths, halves away from zero.
int OffsetUnits(const ITM* item)
{
    return TenthsToUnits(ItemInfoOffset(&item->info), 1);
}

bool StemDown(const ITM* item)
{
    return infofield::tDrn.Get(item->info.w1) != 0;
}

bool Flipped(const ITM* item)
{
    return infofield::flip.Get(item->info.w1) != 0;
}

int AccidentalColumn(const ITM* item)
{
    return static_cast<int>(infofield::drAc.Get(item->info.w1));
}

// Items that never make a cell spaced: texts, lyrics, start and end of part,
// placed symbols and zombies, and the null items that fill a bar's empty
// places (after an upbeat): they show nothing and take no time, so an
// upbeat bar is only as wide as its notes need.
int IsUnspacedItem(const NOTE* w)
{
    return ItemIsText(w) || ItemIsLyric(w) || ItemIsStartOfPart(w) || ItemIsEndOfPart(w)
        || ItemIsPlacedSymbol(w) || ItemIsZombie(w) || ItemIsNullItem(w);
}

bool IsSpaced(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (!IsUnspacedItem(&node->item.word))
            return true;
    }
    return false;
}

const ITM* FirstBarline(const LNK* cell)
{
    return CellFindItem(cell, ItemIsBarline);
}

int LyricLine(const NOTE* w)
{
    return LyricLineOf(w);
}

} // namespace

void SpacingNeed::RaiseMain(int v)
{
    if (v > values_[0])
        values_[0] = static_cast<std::int16_t>(v);
}

void SpacingNeed::RaiseLine(int line, int v)
{
    if (line < 0 || line >= kLines)
        return;
    std::int16_t& value = values_[static_cast<std::size_t>(line) + 1];
    if (v > value)
        value = static_cast<std::int16_t>(v);
}

void SpacingNeed::RaiseAllLines(int v)
{
    for (int line = 0; line < kLines; ++line)
        RaiseLine(line, v);
}

void SpacingNeed::Combine(const SpacingNeed& other)
{
    if (values_[0] == -1 || other.values_[0] == -1)
        values_[0] = 0;
    else
        values_[0] = static_cast<std::int16_t>(std::max(0, values_[0] + other.values_[0]));
    for (std::size_t i = 1; i < values_.size(); ++i) {
        const int a = values_[i];
        const int b = other.values_[i];
        if (a == -1 || b == -1)
            values_[i] = 0;
        else
            values_[i] = static_cast<std::int16_t>(a + b + ((a != 0 && b != 0) ? 1 : 0));
    }
}

int SpacingNeed::Max() const
{
    int best = 0;
    for (const std::int16_t v : values_)
        best = std::max(best, static_cast<int>(v));
    return best;
}

int ItemLeftNeed(const ITM* item, const TextContext& context)
{
    const NOTE* w = &item->word;
    const int o = OffsetUnits(item);
    if (ItemIsNoteOrRest(w)) {
        if (ItemIsWholeBar(w))
            return -o;
        int need = -o;
        if (context.staveKind == kStandardStave) {
            const int a = AccidentalColumn(item) == 0 ? 0 : AccidentalColumn(item) + 1;
            need += (a + 1) / 2;
        }
        if (StemDown(item) && Flipped(item))
            need += 1;
        return need;
    }
    if (ItemIsGrace(w))
        return -o + ((context.staveKind == kStandardStave && AccidentalColumn(item) != 0) ? 1 : 0);
    if (ItemIsLyric(w)) {
        if (o == 0 && field::hld.Get(w->w) != 0 && item->info.w2 == 0)
            return -1;
        return -o;
    }
    if (ItemIsBarline(w)) {
        const bool repeat = field::rpb.Get(w->w) != 0 || field::rpe.Get(w->w) != 0;
        return -o + ((repeat || field::sty.Get(w->w) == 3) ? 1 : 0);
    }
    if (ItemIsClefChange(w))
        return -o + (o < 0 ? 1 : 0);
    if (ItemIsPlacedSymbol(w) || ItemIsTempoMarking(w) || ItemIsBarsRestEnd(w)
        || ItemCode(w) == kMultipletEnd)
        return -1;
    return -o;
}

int ItemRightNeed(const ITM* item, const TextContext& context)
{
    const NOTE* w = &item->word;
    const int o = OffsetUnits(item);
    if (ItemIsNoteOrRest(w)) {
        int need = o + 1;
        if (ItemIsWholeBar(w))
            return need;
        if (field::dot.Get(w->w) != 0)
            need += 1;
        if (!StemDown(item) && Flipped(item))
            need += 1;
        return need;
    }
    if (ItemIsChordSymbol(w)) {
        if (SymbolInfoSStyle2(&item->info))
            return 1;
        const int size = ItemInfoSty1(&item->info) ? 1 : 0;
        return std::max(2, ChordNameWidth(w, context.key, context.chordStyle, size));
    }
    if (ItemIsLyric(w)) {
        const int offset = static_cast<std::int16_t>(item->info.w1 & 0xFFFFu);
        const int length = static_cast<std::int16_t>(item->info.w1 >> 16);
        return TenthsToUnits(offset + length, 1);
    }
    if (ItemIsBarline(w))
        return o + 2 + (field::rpb.Get(w->w) != 0 ? 1 : 0);
    if (ItemIsKeyChange(w)) {
        if (!context.showsPitch)
            return 0;
        const KEY k = context.key;
        return KeyChangeSymbolCount(k, k - ItemKeyChangeAmount(w)) + o + 1;
    }
    if (ItemIsTimeChange(w))
        return o + 3;
    if (ItemIsClefChange(w))
        return o + 2;
    if (ItemIsPlacedSymbol(w) || ItemIsTempoMarking(w) || ItemIsTempoChange(w)
        || ItemCode(w) == kMultipletStart)
        return -1;
    if (ItemCode(w) == kMultipletEnd)
        return 2;
    if (ItemIsBarsRestEnd(w) || ItemIsBarsRestStart(w) || ItemIsStartOfPart(w) || ItemIsEndOfPart(w)
        || ItemIsText(w))
        return 0;
    if (ItemIsTimeSignature(w) || ItemIsRestartTimeSignature(w))
        return o + 3;
    if (ItemIsClef(w))
        return o + 2;
    return o + 1;
}

SpacingNeed CellLeftNeed(const LNK* cell, const TextContext& context)
{
    SpacingNeed need;
    const ITM* bar = FirstBarline(cell);
    const bool restart = bar != nullptr && field::rst.Get(bar->word.w) != 0;
    bool hasNote = false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const ITM* item = &node->item;
        const NOTE* w = &item->word;
        if (restart && ItemIsClefOrClefChange(w))
            continue;
        if (ItemIsLyric(w)) {
            need.RaiseLine(LyricLine(w), ItemLeftNeed(item, context));
            continue;
        }
        need.RaiseMain(ItemLeftNeed(item, context));
        if (ItemIsBarline(w))
            need.RaiseAllLines(0);
        if (ItemIsNote(w))
            hasNote = true;
    }
    if (hasNote && CellArpeggiate(cell))
        need.Add(1);
    return need;
}

SpacingNeed CellRightNeed(const LNK* cell, const TextContext& context)
{
    SpacingNeed need;
    bool visit = true;
    const ITM* bar = FirstBarline(cell);
    if (bar != nullptr) {
        int r = 2;
        if (CellHasSignatureAndRepeatStart(cell)) {
            r += std::max(0, CellCgap(cell));
            visit = false;
        } else if (field::lnf.Get(bar->word.w) != 0) {
            r += std::max(0, CellLgap(cell));
            visit = false;
        } else if (field::rst.Get(bar->word.w) != 0) {
            visit = false;
        }
        need.RaiseMain(r);
        need.RaiseAllLines(0);
    }
    if (!visit)
        return need;
    bool marked = false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const ITM* item = &node->item;
        const NOTE* w = &item->word;
        if (ItemIsLyric(w)) {
            need.RaiseLine(LyricLine(w), ItemRightNeed(item, context));
            continue;
        }
        need.RaiseMain(ItemRightNeed(item, context));
        if (ItemIsNoteOrVisibleRest(w))
            marked = true;
    }
    if (marked)
        need.RaiseAllLines(1);
    // A key or time change after a bar line within a line: its room, which
    // the signature layout wrote alike into the cell of every strand, and a
    // note width clear of it, so the first note of the bar stands apart
    // from the signature and at one x in every stave.
    if (bar != nullptr && (CellHasKeyChange(cell) || CellHasTimeNumeratorChange(cell)
                              || CellHasTimeDenominatorChange(cell)))
        need.RaiseMain(std::max(0, CellCgap(cell)) + 1);
    return need;
}

int CellGap(const LNK* left, const LNK* right, const TextContext& context)
{
    const bool leftSpaced = IsSpaced(left);
    const bool rightSpaced = IsSpaced(right);
    SpacingNeed result;
    if (leftSpaced && rightSpaced) {
        result = CellRightNeed(left, context);
        const SpacingNeed rightLeft = CellLeftNeed(right, context);
        result.Combine(rightLeft);
        const int m = result.Main();
        if (CellHasNoteOrRest(right)) {
            if (rightLeft.Main() == 0 && CellHasNoteOrRest(left) && !CellFindFirst(left, ItemIsDotted))
                result.Add(1);
        } else if (CellHasBarline(right)) {
            if (CellHasTimeNumeratorChange(left) || CellHasTimeDenominatorChange(left)) {
                if (m > 2)
                    result.SetMain(2);
            } else if (CellHasKeyChange(left) && m > 2) {
                result.Add(-1);
            }
        } else if (CellHasKeyChange(right)) {
            if (CellHasBarline(left))
                result.SetMain(1);
        } else if (CellHasCode(right, kMultipletStart)) {
            if (CellHasNoteOrRest(left) || CellHasCode(left, kMultipletEnd))
                result.Add(1);
        }
    } else if (leftSpaced && CellHasEndOfPart(right)) {
        if (!CellHasBarline(left) || CellHasSignatureChange(left))
            result = CellRightNeed(left, context);
        else
            result.SetMain(0);
    }
    return result.Max();
}

bool CellMayShowFlag(const LNK* cell)
{
    constexpr unsigned kQuaver = 4;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const ITM* item = &node->item;
        if (ItemIsNote(&item->word) && !StemDown(item) && field::typ.Get(item->word.w) >= kQuaver
            && field::tjn.Get(item->word.w) == 0)
            return true;
    }
    return false;
}

int CellAccidentalReachTenths(const LNK* cell, const TextContext& context)
{
    if (context.staveKind != kStandardStave)
        return 0;
    int columns = 0;
    int breve = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const ITM* item = &node->item;
        if (!ItemIsNote(&item->word) && !ItemIsGrace(&item->word))
            continue;
        columns = std::max(columns, AccidentalColumn(item));
        // A breve's signs stand half a note width further left (its head
        // is wider).
        if (ItemIsNote(&item->word) && AccidentalColumn(item) != 0 && field::typ.Get(item->word.w) == 0)
            breve = HalfNoteWidthTenths;
    }
    if (columns == 0)
        return 0;
    return kAccidentalGapTenths + (columns - 1) * kAccidentalPairTenths / 2 + kAccidentalSignTenths + breve;
}

namespace {

// How far an accidental's sign reaches above and below its note, in stave
// steps.
constexpr int kSignReachSteps = 4;

// Whether the notes' stave steps are known: a standard stave under a clef
// that places its notes.
bool StepsKnown(const TextContext& context)
{
    return context.staveKind == kStandardStave && context.clef.code != kClefNone
        && context.clef.code != kClefNull && context.clef.code != kClefPercussion;
}

// Whether the accidental of a note of `right` reaches into the stave steps
// from `low` to `high` (both ends inclusive).
bool AccidentalReachesSteps(const LNK* right, const TextContext& context, int low, int high)
{
    const ValuePair shift {};
    for (const CPT* node = right; node != nullptr; node = node->next) {
        const ITM* item = &node->item;
        if ((!ItemIsNote(&item->word) && !ItemIsGrace(&item->word)) || AccidentalColumn(item) == 0)
            continue;
        const int step = ItemStaveStep(&item->word, context.clef, shift);
        if (step + kSignReachSteps >= low && step - kSignReachSteps <= high)
            return true;
    }
    return false;
}

// Whether a ledger line of a note of `left` stands beside an accidental of
// a note of `right` (stave steps from the middle line; a standard stave's
// ledger lines start at step 6 above and -6 below). False when the clef is
// not known.
bool LedgerBesideAccidental(const LNK* left, const LNK* right, const TextContext& context)
{
    constexpr int kFirstLedgerStep = 6;
    if (!StepsKnown(context))
        return false;
    const ValuePair shift {};
    int highest = 0;
    int lowest = 0;
    for (const CPT* node = left; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!ItemIsNote(w) && !ItemIsGrace(w))
            continue;
        const int step = ItemStaveStep(w, context.clef, shift);
        highest = std::max(highest, step);
        lowest = std::min(lowest, step);
    }
    return (highest >= kFirstLedgerStep && AccidentalReachesSteps(right, context, kFirstLedgerStep, highest))
        || (lowest <= -kFirstLedgerStep && AccidentalReachesSteps(right, context, lowest, -kFirstLedgerStep));
}

// Whether the flag of an up-stemmed note of `left` (a quaver or shorter
// standing alone) hangs beside an accidental of a note of `right`: the
// flag hangs from the stem's end, about seven steps above the highest
// head, down to about a step above it. False when the clef is not known.
bool FlagBesideAccidental(const LNK* left, const LNK* right, const TextContext& context)
{
    constexpr int kStemSteps = 7;
    constexpr unsigned kQuaver = 4;
    if (!StepsKnown(context))
        return false;
    const ValuePair shift {};
    bool flagged = false;
    int highest = 0;
    for (const CPT* node = left; node != nullptr; node = node->next) {
        const ITM* item = &node->item;
        if (!ItemIsNote(&item->word))
            continue;
        const int step = ItemStaveStep(&item->word, context.clef, shift);
        if (!flagged || step > highest)
            highest = step;
        if (!StemDown(item) && field::typ.Get(item->word.w) >= kQuaver)
            flagged = true;
    }
    return flagged && AccidentalReachesSteps(right, context, highest + 1, highest + kStemSteps);
}

} // namespace

int CellGapPositions(const LNK* left, const LNK* right, const TextContext& context, bool leftAlone)
{
    const int gap = CellGap(left, right, context);
    if (gap <= 0)
        return 0;
    const int extra = left != nullptr && CellHasNoteOrRest(left) ? DurationRoomTenths(CellDuration(left)) : 0;
    int positions = gap * NoteWidthTenths + extra;
    // Accidentals keep clear of what stands before them (a note, its dots, a
    // bar line, a signature), by more than the whole note widths give.
    if (left != nullptr && right != nullptr && CellHasNote(right)) {
        const int reach = CellAccidentalReachTenths(right, context);
        if (reach > 0) {
            int before = std::max(0, CellRightNeed(left, context).Main()) * NoteWidthTenths;
            int beside = LedgerBesideAccidental(left, right, context) ? kLedgerOverhangTenths : 0;
            if (leftAlone && FlagBesideAccidental(left, right, context))
                beside = std::max(beside, kFlagReachTenths);
            before += beside;
            positions = std::max(positions, before + reach + kAccidentalClearTenths);
        }
    }
    return positions;
}

int DurationRoomTenths(int length)
{
    // Eight tenths of a note width for each doubling of the length above a
    // semiquaver (4 sixty-fourths), so the room grows with the logarithm of
    // the length: a crotchet stands about 1.3 times as far from the next
    // note as a quaver, a minim 1.2 times as far as a crotchet.
    constexpr int kRoomPerDoubling = 8;
    if (length <= 4)
        return 0;
    return static_cast<int>(std::lround(kRoomPerDoubling * std::log2(length / 4.0)));
}

int CellGapBeforeItem(const LNK* cell, const ITM& item, const TextContext& context)
{
    const LNK alone(item);
    return CellGap(cell, &alone, context);
}

int CellGapAfterItem(const ITM& item, const LNK* cell, const TextContext& context)
{
    const LNK alone(item);
    return CellGap(&alone, cell, context);
}

int ItemLeftNeedTenths(const ITM* item)
{
    const NOTE* w = &item->word;
    const int o = ItemInfoOffset(&item->info);
    if (ItemIsNoteOrRest(w)) {
        if (ItemIsWholeBar(w))
            return -o;
        const int a = AccidentalColumn(item) == 0 ? 0 : AccidentalColumn(item) + 1;
        return -o + (a + 1) / 2 * NoteWidthTenths + ((StemDown(item) && Flipped(item)) ? NoteWidthTenths : 0);
    }
    if (ItemIsGrace(w))
        return -o + (AccidentalColumn(item) != 0 ? NoteWidthTenths : 0);
    if (ItemIsBarline(w))
        return -o + (field::rpe.Get(w->w) != 0 ? NoteWidthTenths : 0);
    if (ItemIsClefChange(w))
        return -o + (o < 0 ? NoteWidthTenths : 0);
    if (ItemIsPlacedSymbol(w) || ItemIsTempoMarking(w) || ItemIsBarsRestEnd(w)
        || ItemCode(w) == kMultipletEnd)
        return -1;
    return -o;
}

int ItemRightNeedTenths(const ITM* item, KEY key)
{
    const NOTE* w = &item->word;
    const int o = ItemInfoOffset(&item->info);
    if (ItemIsNoteOrRest(w)) {
        int need = o + NoteWidthTenths;
        if (ItemIsWholeBar(w))
            return need;
        if (field::dot.Get(w->w) != 0)
            need += NoteWidthTenths;
        if (!StemDown(item) && Flipped(item))
            need += NoteWidthTenths;
        return need;
    }
    if (ItemIsChordSymbol(w))
        return ChordNameWidthTenths(w, key, kDefaultChordStyle, ItemInfoSty1(&item->info) ? 1 : 0);
    if (ItemIsLyric(w)) {
        const int offset = static_cast<std::int16_t>(item->info.w1 & 0xFFFFu);
        const int length = static_cast<std::int16_t>(item->info.w1 >> 16);
        return offset + length;
    }
    if (ItemIsBarline(w))
        return o + 2 * NoteWidthTenths + (field::rpb.Get(w->w) != 0 ? NoteWidthTenths : 0);
    if (ItemIsKeyChange(w))
        return KeyChangeSymbolCount(key, key - ItemKeyChangeAmount(w)) * NoteWidthTenths + o
            + NoteWidthTenths;
    if (ItemIsTimeChange(w) || ItemIsTimeSignature(w) || ItemIsRestartTimeSignature(w))
        return o + 3 * NoteWidthTenths;
    if (ItemIsClefChange(w) || ItemIsClef(w))
        return o + 2 * NoteWidthTenths;
    if (ItemIsPlacedSymbol(w) || ItemIsTempoMarking(w) || ItemIsTempoChange(w)
        || ItemCode(w) == kMultipletStart)
        return -1;
    if (ItemCode(w) == kMultipletEnd)
        return 2 * NoteWidthTenths;
    if (ItemIsBarsRestEnd(w) || ItemIsBarsRestStart(w) || ItemIsStartOfPart(w) || ItemIsEndOfPart(w)
        || ItemIsText(w))
        return 0;
    return o + NoteWidthTenths;
}

int ItemNaturalWidth(const ITM* item)
{
    const NOTE* w = &item->word;
    if (ItemIsNoteOrRest(w))
        return field::dot.Get(w->w) != 0 ? 3 : 2;
    if (ItemIsChordSymbol(w))
        return ChordNameWidth(w, 0, kDefaultChordStyle, 1);
    if (ItemIsBarline(w))
        return field::rpb.Get(w->w) != 0 ? 3 : 2;
    if (ItemIsTimeDenominatorChange(w) || ItemIsClefChange(w) || ItemIsTimeSignature(w)
        || ItemIsRestartTimeSignature(w))
        return 3;
    if (ItemCode(w) == kMultipletEnd)
        return 2;
    if (ItemIsPlacedSymbol(w) || ItemIsTempoChange(w) || ItemIsSpanMarker(w) || ItemIsTimeNumeratorChange(w)
        || ItemIsText(w) || ItemIsEndOfPart(w) || ItemIsStartOfPart(w))
        return 0;
    return 2;
}

int CellRightNeedDifference(const LNK* /*cell*/, const TextContext& /*context*/)
{
    // A cell's right need is worked out one way only, the same at a line
    // start as within a line, so the two forms never differ.
    return 0;
}

int SpacingClass(int width)
{
    if (width >= 240)
        return width / (NoteWidthTenths * 6);
    if (width > 180)
        return 4;
    if (width > 125)
        return 3;
    if (width < 66)
        return 1;
    return 2;
}
