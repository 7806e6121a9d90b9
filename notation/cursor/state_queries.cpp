// STATE: the operations asked of one strand, the first strand or every
// strand, and the queries of the current cell and its strand.
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/state.h"
#include "notation/score/percussion_map.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/percussion_marks.h"

namespace {

// A copy of a strand's item cursor for the bar questions: stepped off a main
// bar line when the strand has a pending offset there.
ItemCursor BarQueryCursor(const STATE& s, int strand)
{
    ItemCursor c = s.StrandItemCursor(strand);
    // With an offset pending, the position lies in the time after the bar line, so the question
    // concerns the bar that begins there.
    if (s.StrandCellOffset(strand) > 0 && c.AtMainBarline())
        c.Next();
    return c;
}

} // namespace

bool STATE::StrandNextTestCell(CellTest test, int strand) const
{
    if (strand < 0 || strand >= StrandCount())
        return false;
    return StrandItemCursor(strand).NextTestCell(test);
}

bool STATE::StrandCellRemoved(int removedIndex, int strand, int removedStep)
{
    if (strand < 0 || strand >= StrandCount())
        return false;
    return StrandCursor(strand).CellRemoved(removedIndex, removedStep);
}

int STATE::FirstStrandNextTestCell(CellTest test) const
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // Strands are tried in index order, so the lowest matching index wins; -1 means that none
        // matched.
        if (StrandNextTestCell(test, i))
            return i;
    }
    return -1;
}

bool STATE::SetCellItemOnStrand(bool add, std::uint32_t code, int strand)
{
    if (strand == kAllStrands) {
        bool changed = false;
        const int n = StrandCount();
        for (int i = 0; i < n; ++i)
            changed |= StrandCursor(i).SetCellItem(add, code);
        return changed;
    }
    if (strand < 0 || strand >= StrandCount())
        return false;
    return StrandCursor(strand).SetCellItem(add, code);
}

void STATE::RefreshHairpinState(int strand)
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // The role is read from the cells and stored in the strand's time cursor, so the stored
        // state follows the items after an edit. An index outside the range matches no strand and
        // changes nothing.
        if (strand == kAllStrands || i == strand)
            StrandCursor(i).SetHairpinState(StrandItemCursor(i).HairpinRole());
    }
}

void STATE::RefreshPhraseState(int strand)
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (strand == kAllStrands || i == strand)
            StrandCursor(i).SetPhraseState(StrandItemCursor(i).PhraseStateAt());
    }
}

bool STATE::BarHasNoNote(int strand) const
{
    if (strand != kAllStrands) {
        if (strand < 0 || strand >= StrandCount())
            return false;
        return BarQueryCursor(*this, strand).BarHasNoNote();
    }
    // For all strands the current one is asked first, then the others, and a single strand with a
    // note settles the answer as false. Each call passes a real index and so takes the branch
    // above.
    if (!BarHasNoNote(current_))
        return false;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i != current_ && !BarHasNoNote(i))
            return false;
    }
    return true;
}

bool STATE::InRepeatBarBar(int strand) const
{
    if (strand != kAllStrands) {
        if (strand < 0 || strand >= StrandCount())
            return false;
        return BarQueryCursor(*this, strand).InRepeatBarBar();
    }
    // Unlike BarHasNoNote, one strand is enough for a yes here.
    if (InRepeatBarBar(current_))
        return true;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i != current_ && InRepeatBarBar(i))
            return true;
    }
    return false;
}

bool STATE::InWholeBarRestBar(int strand, int* ghost) const
{
    if (strand != kAllStrands) {
        // Cleared on each single-strand call, so after a search over all strands it holds the
        // answer of the strand asked last, which is the matching one when the result is true.
        if (ghost)
            *ghost = 0;
        if (strand < 0 || strand >= StrandCount())
            return false;
        return BarQueryCursor(*this, strand).InWholeBarRestBar(ghost);
    }
    if (InWholeBarRestBar(current_, ghost))
        return true;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i != current_ && InWholeBarRestBar(i, ghost))
            return true;
    }
    return false;
}

int STATE::CellIndexNearBarline() const
{
    if (AtBarline())
        return CellIndex();
    ItemCursor back = CurrentItemCursor();
    // Looking back comes before looking ahead, so a bar line behind wins when both are adjacent.
    // From a markup cell at 13 with a bar line at 12, the answer is 12.
    back.SeekNonMarkup(MoveBackward | MoveInclusive);
    if (back.AtBarline())
        return back.Index();
    ItemCursor ahead = CurrentItemCursor();
    // With an offset pending the current cell is already behind the position, so the search ahead
    // has to leave it first.
    ahead.SeekNonMarkup(CellOffset() > 0 ? MoveForward | MoveStepFirst : MoveForward | MoveInclusive);
    if (ahead.AtBarline())
        return ahead.Index();
    return -1;
}

bool STATE::OffsetInEndCell() const
{
    return CellOffset() > 0 && AtEndOfPart();
}

bool STATE::InPartHeader(NOTE item) const
{
    const ItemCursor c = CurrentItemCursor();
    if (c.IsOutside())
        return false;
    // The tests may read the information record behind the word.
    const ITM copy { item, ItemInfo {} };
    const NOTE* word = &copy.word;
    const int k = c.Index();
    // Anything before the first time signature belongs to the header. From there to the first
    // music, placed symbols and text are excepted, and beyond that only a tempo marking can still
    // qualify.
    if (k < c.FirstTimeSignatureIndex())
        return true;
    if (k < c.FirstMusicIndex() && !ItemIsPlacedSymbol(word) && !ItemIsText(word))
        return true;
    return ItemIsTempoMarking(word) && HasTempoMark();
}

bool STATE::BarIsEmpty() const
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        const TimeCursor& c = StrandCursor(i);
        // A strand whose cursor is outside has no say, so it cannot make the bar count as filled.
        if (c.IsOutside())
            continue;
        const Strand& strand = *c.GetStrand();
        const int k = c.Index();
        const bool inside = c.CellOffset() > 0;
        // The bar lines around the position: the last main bar line before
        // it (this cell counts when an offset is pending) and the first one
        // at or after it.
        int from = inside ? k : k - 1;
        while (from > 0 && !CellHasMainBarline(&strand.CellAt(from)))
            --from;
        int to = inside ? k + 1 : k;
        while (to < strand.Count() - 1 && !CellHasMainBarline(&strand.CellAt(to)))
            ++to;
        // Both bounds are left out of the scan. With bar lines at 10 and 16 and the position on
        // 10, an offset makes it scan 11 to 15; without one, it scans the bar that ends at 10.
        for (int j = from + 1; j < to; ++j) {
            const LNK* cell = &strand.CellAt(j);
            if (CellHasVisibleTimedItem(cell) || CellHasSignatureChange(cell))
                return false;
        }
    }
    return true;
}

bool STATE::EveryStrandEndsWithGhostBar() const
{
    const int n = StrandCount();
    // Without this, a state with no strands would pass the loop untested and answer true.
    if (n == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        ItemCursor c = StrandItemCursor(i);
        if (c.IsOutside() || !c.MoveToLast())
            return false;
        // From the last cell back to a bar line, after which the next cell that is not mere markup
        // must hold the ghost rest.
        c.SeekClass(MoveBackward | MoveStepFirst);
        const LNK* next = c.PeekNonMarkup(MoveForward | MoveStepFirst);
        if (next == nullptr || !CellHasGhostRest(next))
            return false;
        // The first step reaches the ghost rest, the second whatever follows it. Apart from one
        // line break, that must be the end, so a further note or bar line in the final bar fails
        // the test.
        c.SeekNonMarkup(MoveForward | MoveStepFirst);
        c.SeekNonMarkup(MoveForward | MoveStepFirst);
        if (c.AtLineBreak())
            c.SeekNonMarkup(MoveForward | MoveStepFirst);
        if (!c.AtEnd())
            return false;
    }
    return true;
}

bool STATE::AnyStrandEndsWithGhostRest() const
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        ItemCursor c = StrandItemCursor(i);
        // An outside strand is merely passed over here, whereas EveryStrandEndsWithGhostBar fails
        // on it.
        if (c.IsOutside() || !c.MoveToLast())
            continue;
        const LNK* last = c.PeekNonMarkup(MoveBackward | MoveStepFirst);
        // The comparison with the cursor's own cell keeps the last cell from being taken for the
        // one before it.
        if (last != nullptr && last != c.Cell() && CellHasGhostRest(last))
            return true;
    }
    return false;
}

CLEF STATE::StrandStartClef(int strand) const
{
    if (strand < 0 || strand >= StrandCount())
        return CLEF {};
    return StrandItemCursor(strand).StartClef();
}

int STATE::CellItemCount() const
{
    const LNK* cell = Cell();
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return cell ? ::CellItemCount(cell) : 0;
}

int STATE::CellMarkBits(bool force) const
{
    const LNK* cell = Cell();
    return cell ? ::CellMarkBits(cell, StavePercussionMap(), force) : 0;
}

int STATE::StrandMidiChannel(int strand) const
{
    // 255 stands for no channel and is returned for a missing score or a bad index.
    if (score_ == nullptr || strand < 0 || strand >= StrandCount())
        return 255;
    return score_->Parts().MidiChannel(strand);
}

int STATE::StrandPatch() const
{
    const int channel = StrandMidiChannel(current_);
    // Only channels 0 to 15 are looked up, so the 255 for no channel comes back as patch 255
    // instead of being used as an index.
    return channel > 15 ? 255 : ChannelPatch(channel);
}

int STATE::ChannelPatch(int channel) const
{
    return score_ ? score_->TuneSettings().Channels().Patch(channel) : 0;
}

int STATE::ChannelVolume(int channel) const
{
    return score_ ? score_->TuneSettings().Channels().Volume(channel) : 0;
}

int STATE::WrittenOctaveShift(int strand) const
{
    if (score_ == nullptr || !score_->ShowsClefOctaveMark() || !score_->ShowsWrittenPitch())
        return 0;
    const ValuePair t = StrandTransposition(strand);
    if (t.key != 0)
        return 0;
    // Only a shift of exactly one octave with no key change is reported: key 0 and shift -1 give
    // -1, while shift 2 gives 0.
    return (t.shift == -1 || t.shift == 1) ? t.shift : 0;
}

int STATE::DisplayContext(CLEF* clef, KEY* key, TIMESIG* time, int strand, int direction) const
{
    int result = 1;
    if (direction == MoveForward && StrandCellOffset(strand) == 0
        && StrandTestCell(CellHasCodaBarline, strand)) {
        // Works on a copy because selecting the strand would otherwise change this state's current
        // strand inside a const query.
        STATE copy = *this;
        copy.SelectStrand(strand);
        result = copy.CodaDisplayContext(clef, key, time);
    } else {
        if (clef)
            *clef = StrandClefAt(direction, strand);
        if (key)
            *key = KeyFor(direction);
        if (time)
            *time = time_;
    }
    if (clef)
        clef->extra = static_cast<std::int16_t>(WrittenOctaveShift(current_));
    return result;
}

bool STATE::IsCompoundTime() const
{
    // 6 over 8 passes, and so does 3 over 8; 6 over 4 fails the first test and 4 over 8 the
    // second.
    return TimeSigDenominator(time_) >= 5 && TimeSigNumerator(time_) % 3 == 0;
}
