// STATE: small edits at the position: grace-note runs, bar-line breaks at
// one moment in every strand, the stem rule of one cell, chord-symbol
// display and the search for the previous chord word, clef recomputation.
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/state.h"
#include "notation/cursor/voice_stems.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/barline_edits.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_classes.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

namespace {

// The nearest cell in a direction holding a note, rest, grace note or bar
// line; the start (end) of the strand when none.
ItemCursor NearestStepCell(ItemCursor c, bool forward, bool includeOwn)
{
    c.Seek(CellHasStepItem,
        (forward ? MoveForward : MoveBackward) | (includeOwn ? MoveInclusive : MoveStepFirst));
    return c;
}

std::uint32_t ShowOptionBits()
{
    const AppSettings* settings = GlobalOptions();
    return settings ? settings->ShowOptions() : 0;
}

} // namespace

// Works on the grace run at or next to the position: its cells are joined through the tjn field,
// or a lone grace is reset to plain values. False means that no run was found and nothing was
// changed.
bool STATE::TieGraceRun()
{
    const ItemCursor here = CurrentItemCursor();
    if (here.IsOutside())
        return false;
    ItemCursor grace = here;
    // Off a grace cell, the nearest step cell behind is tried first and the one ahead second.
    // Inside a cell the backward search includes that cell, since its start already lies behind
    // the position.
    if (CellOffset() > 0 || !here.HasGrace()) {
        const ItemCursor back = NearestStepCell(here, false, CellOffset() > 0);
        const ItemCursor ahead = NearestStepCell(here, true, false);
        if (back.HasGrace())
            grace = back;
        else if (ahead.HasGrace() && ahead.Index() > here.Index())
            grace = ahead;
        else
            return false;
    }
    ItemCursor first = grace;
    ItemCursor last = grace;
    // The counting calls are used for their movement, not their results: they carry the two
    // cursors to the first and last cell of the run.
    first.CountGracesBefore();
    last.CountGracesAfter();
    Strand& strand = *grace.GetStrand();
    // A run of one has nothing to join, so typ, dot and tjn are all cleared.
    if (first.Index() == last.Index()) {
        LNK* cell = &strand.CellAt(first.Index());
        for (CPT* node = cell; node != nullptr; node = node->next) {
            NOTE* w = &node->item.word;
            if (ItemIsGrace(w) || ItemHasDuration(w))
                w->w = field::dot.Set(field::typ.Set(w->w, 0), 0);
        }
        CellSetTjn(cell, 0);
        return true;
    }
    for (int i = first.Index(); i <= last.Index(); ++i) {
        LNK* cell = &strand.CellAt(i);
        // The last cell gets 0 because no cell of the run follows it: three grace cells receive 1,
        // 1, 0. Cells in the range without a grace are passed over.
        if (CellHasGrace(cell))
            CellSetTjn(cell, i == last.Index() ? 0 : 1);
    }
    return true;
}

bool STATE::SetBarlineBreakAll(int lineBreak)
{
    if (!AtBarline())
        return false;
    // The loop reads each strand's own cell, so the strands must first be brought to the same
    // moment, or bar lines of another moment could be changed.
    AlignStrands();
    bool changed = false;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        LNK* cell = StrandCell(i);
        ITM* bar = cell ? CellFindItem(cell, ItemIsBarline) : nullptr;
        // Bars that already have this break are left alone, so the result is true only if at least
        // one bar was altered.
        if (bar != nullptr && static_cast<int>(field::lnf.Get(bar->word.w)) != lineBreak) {
            BarlineSetBreakKind(&bar->word, lineBreak);
            changed = true;
        }
    }
    return changed;
}

int STATE::PartStemRule(int stepSum) const
{
    if (HasGrace())
        return 1;
    const int rule = static_cast<int>(CurrentPartWord());
    // Only the low seven bits decide here. With 0 or 1 the voices are not consulted: 0x81 masks to
    // 1 and goes straight to StemRuleDirection, which receives the whole rule word. A negative
    // voice answer also falls through to it.
    if ((rule & 0x7F) != 0 && (rule & 0x7F) != 1) {
        if (const int voice = VoiceStemDirection(*this); voice >= 0)
            return voice;
    }
    return StemRuleDirection(stepSum, rule);
}

int STATE::StemRuleForItems(const NOTE* items, int count) const
{
    return PartStemRule(AverageStaveStep(items, count));
}

// Turns a rule into a stem direction d and compares it with the present one. With apply false it
// changes nothing and reports whether the stem would turn; with apply true it also reports true
// when only heads were flipped.
bool STATE::ApplyStemRule(int rule, bool apply)
{
    if (!HasNoteOrGrace())
        return false;
    const int b = StemUp();
    int d = 0;
    switch (rule) {
    case 0:
    case 1:
        d = rule;
        break;
    case 3:
        // Rules 3 and 4 are opposites except at a sum of 0, where both give 1. A sum of -2 gives 1
        // under rule 3 and 0 under rule 4.
        d = CellStaveStepSum() <= 0 ? 1 : 0;
        break;
    case 4:
        d = CellStaveStepSum() >= 0 ? 1 : 0;
        break;
    case 17:
        // Rule 17 reverses the present direction and rule 18 keeps it, so 18 with apply set still
        // rearranges heads and accidentals.
        d = b == 1 ? 0 : 1;
        break;
    case 18:
        d = b;
        break;
    default:
        d = PartStemRule(CellStaveStepSum());
        break;
    }
    if (!apply)
        return d != b;
    ItemHandle main = MakeState();
    main.ref.ToMainItem();
    // The length is measured for the new direction before the stem is turned, and stored only
    // after heads and accidentals have been arranged.
    const int length = main.StemToMiddle(d);
    SetStemDirection(d);
    const bool flipped = FlipHeads(true);
    ArrangeChordAccidentals();
    SetStemLength(length);
    if (d != b) {
        int height = 0;
        ITM* ornament = CellFindItem(Cell(), ItemIsOrnament);
        if (ornament != nullptr && ActiveCursorServices().OrnamentHeightForStem(*this, &height))
            ItmSetHeight(ornament, height);
    }
    return flipped || d != b;
}

ITM STATE::PreviousChordWord(bool* barPassed) const
{
    ItemCursor c = CurrentItemCursor();
    if (barPassed)
        *barPassed = false;
    if (c.IsOutside())
        return ITM {};
    // At a cell's start the search sets out from the cell before, so the symbol at the position is
    // not taken as its own predecessor. Inside a cell, that cell is already behind and stays the
    // starting point.
    if (CellOffset() == 0 && c.Index() > 0)
        c.Prev();
    return c.PreviousChordWord(barPassed);
}

ITM STATE::AdjustChordSymbol(const ITM& item) const
{
    ITM copy = item;
    // Other kinds of item, and any item in the first cell, come back unchanged.
    if (WordKind(item.word.w) != kKindChordWord || CellIndex() <= 0)
        return copy;
    const std::uint32_t options = ShowOptionBits();
    bool a = (options & 0x4000u) != 0;
    bool b = (options & 0x8000u) != 0 && !IsFlaggedTypeCStave();
    const bool c = (options & 0x10000u) != 0;
    if (a || b) {
        ItemCursor from = CurrentItemCursor();
        if (CellOffset() == 0)
            from.Prev();
        bool barPassed = false;
        const ITM previous = from.PreviousChordWord(&barPassed);
        const bool none = previous.word == NOTE();
        int newBar = 0;
        int equal = 0;
        from.ChordRelation(&copy.word, &newBar, &equal);
        // Both options act on a repeated chord, so they are dropped when there is no earlier chord
        // word, or when the chords are equal and the third option is set.
        if (none || (equal != 0 && c))
            a = b = false;
    }
    copy.word.w = field::hid.Set(copy.word.w, b ? 7u : 0u);
    SymbolInfoSetSStyle2(&copy.info, a ? 1 : 0);
    return copy;
}

bool STATE::RecomputeClefs(int flags)
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // A strand qualifies through the flag, by being current, or by sharing the current stave.
        // The result is true even if none qualifies.
        if (MoveFlagsAllStrands(flags) || i == current_ || IsOnCurrentStave(i))
            StrandCursor(i).RecomputeClef();
    }
    return true;
}
