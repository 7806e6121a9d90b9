/*
 * Sets line breaks, music breaks and rehearsal marks at a bar line in all strands at once. Each
 * command calls its worker twice inside one edit: first with perform false, which only checks,
 * then with perform true once the caret is hidden. BreakBarlines turns the caret's cell into one
 * bar line cell for each strand, with -1 where there is none, and the workers write strand by
 * strand. BreakRelayout follows: a break has the music spaced and reformatted, while a rehearsal
 * mark only asks for a repaint.
 */
#include "notation/commands/break_commands.h"

#include "notation/commands/bar_commands.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/signature_layout.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <vector>

namespace {

// Tested as a bit but also stored as the whole lnf field, so setting a break replaces whatever
// else the field held.
constexpr std::uint32_t kBreakLineFeedBit = 2; // lnf value of a line break
// The index occupies the low ten bits, so numbering wraps to 0 after 1023.
constexpr std::uint32_t kRehearsalIndexMask = 0x3FFu;
constexpr std::uint32_t kRehearsalNoteWidth = 10;

// Gives null for -1, so the results of BreakBarlines can be passed straight in.
ITM* BreakBarlineIn(Strand& strand, int cell, bool mainOnly)
{
    if (cell < 0 || strand.IsIndexOutside(cell))
        return nullptr;
    return CellFindItem(&strand.CellAt(cell), mainOnly ? ItemIsMainBarline : ItemIsBarline);
}

// The bar line of each strand at the time of the strand's cell.
std::vector<int> BreakBarlines(const Score& score, int strand, int cell, bool mainOnly)
{
    std::vector<int> at = CellsAtSameTime(score, strand, cell);
    for (std::size_t i = 0; i < at.size(); ++i) {
        const Strand& s = score.StrandAt(static_cast<int>(i));
        int found = -1;
        // The first cell is always looked at, the following ones only while their stored duration
        // is 0, that is, while no time has passed. With stored durations 240, 0, 0, 240 the first
        // three are searched and the fourth ends the search.
        for (int k = at[i]; k >= 0 && k < s.Count() && found < 0; ++k) {
            if (k > at[i] && CellStoredDuration(&s.CellAt(k)) != 0)
                break;
            if ((mainOnly ? CellHasMainBarline(&s.CellAt(k)) : CellHasBarline(&s.CellAt(k))) != 0)
                found = k;
        }
        at[i] = found;
    }
    return at;
}

void BreakRelayout(EditView& view, bool spacing)
{
    BLOC& range = view.Selection();
    if (spacing) {
        // The spacing pass needs all strands in scope; the selection's own flags are put back
        // before the reformatting.
        const std::uint32_t flags = range.Flags();
        range.ScopeAllStrands();
        SpacingPass1(range, true);
        range.SetFlagWord(flags);
        ReformatAfterEdit(view, range, nullptr);
    }
    view.SendViewHint(kHintRepaintFromLine, 0, true);
}

} // namespace

// The present state is read from the bar line of the given strand alone, and one outcome is
// written to all strands, so bar lines that differed end up alike.
EditResult SetBreakAt(Score& score, int strandIndex, int cell, bool music, bool perform)
{
    if (strandIndex < 0 || strandIndex >= score.PartCount())
        return EditResult(false).SetBeep(true);
    Strand& own = score.StrandAt(strandIndex);
    const ITM* bar = BreakBarlineIn(own, cell, true);
    if (bar == nullptr)
        return EditResult(false).SetBeep(true);
    if (!perform)
        return EditResult(true);
    const std::uint32_t w = bar->word.w;
    const bool restart = field::rst.Get(w) != 0;
    const bool lineBreak = (field::lnf.Get(w) & kBreakLineFeedBit) != 0;
    std::uint32_t lnf = 0;
    std::uint32_t rst = 0;
    // A music break switches restart and line break together. The plain line break switches lnf
    // and always writes rst as 0, so on a music break (lnf 2, rst 1) it first leaves 2 and 0, and
    // a second use leaves 0 and 0.
    if (music) {
        lnf = restart ? 0 : kBreakLineFeedBit;
        rst = restart ? 0 : 1;
    } else {
        lnf = (restart || !lineBreak) ? kBreakLineFeedBit : 0;
    }
    // Where the bar line's cell holds a time change, the restart time signature is neither added
    // nor removed. The given strand decides this for all.
    const bool timeChange = CellHasTimeChange(&own.CellAt(cell)) != 0;
    EditResult result(true);
    const std::vector<int> at = BreakBarlines(score, strandIndex, cell, true);
    for (std::size_t i = 0; i < at.size(); ++i) {
        Strand& strand = score.StrandAt(static_cast<int>(i));
        ITM* item = BreakBarlineIn(strand, at[i], true);
        if (item == nullptr) {
            // A strand with no bar line at this time adds a beep, but the others are still
            // changed.
            result.SetBeep(true);
            continue;
        }
        item->word.w = field::rst.Set(field::lnf.Set(item->word.w, lnf), rst);
        if (!music || timeChange)
            continue;
        LNK* barCell = &strand.CellAt(at[i]);
        if (rst == 0) {
            // Looking before adding keeps a cell from holding two restart signatures.
            if (DeleteMatchingItems(barCell, ItemIsRestartTimeSignature, nullptr, 0))
                CellRemoveZombies(barCell);
        } else if (CellFindItem(barCell, ItemIsRestartTimeSignature) == nullptr) {
            CellAddItem(barCell, ITM { NOTE(kRestartTimeSignature), ItemInfo {} });
        }
    }
    // Must come before LayoutLineStart, which needs the lines as the new breaks divide them.
    score.RebuildLineTable();
    if (music && !timeChange) {
        // The restated time signature (or its absence) takes its room at the
        // head of the line again.
        STATE at(&score, strandIndex);
        at.MoveToCell(cell, 0);
        LayoutLineStart(at);
    }
    return result;
}

// Each strand is counted from 0 on its own, so a mark has the same number everywhere only while
// the strands carry marks at the same places. Returns the first strand's count, not the total.
int RenumberRehearsalMarks(Score& score)
{
    int first = 0;
    const int strands = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    for (int i = 0; i < strands; ++i) {
        std::uint32_t index = 0;
        for (LNK& cell : score.StrandAt(i))
            for (CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsRehearsalMark(&node->item.word) != 0) {
                    // The upper bits of w2 are kept: 0x1403 with index 5 becomes 0x1405.
                    node->item.info.w2 = (node->item.info.w2 & ~kRehearsalIndexMask) | (index & kRehearsalIndexMask);
                    ++index;
                }
        if (i == 0)
            first = static_cast<int>(index);
    }
    return first;
}

// A bar line in the caret's own cell wins over the one before it, and the start of the music is
// tried last. The -1 for no place is refused with a beep by AddRehearsalMarkAt.
int RehearsalMarkCell(const STATE& at)
{
    const Score* score = at.GetScore();
    const int strand = at.CurrentStrand();
    if (score == nullptr || strand < 0 || strand >= score->PartCount())
        return -1;
    const Strand& cells = score->StrandAt(strand);
    const int cell = at.CellIndex();
    if (cell < 0 || cells.IsIndexOutside(cell))
        return -1;
    if (CellHasBarline(&cells.CellAt(cell)) != 0)
        return cell;
    // The caret at a bar's first note: the bar line that opens the bar.
    if (at.CellOffset() == 0 && cell > 0 && CellHasBarline(&cells.CellAt(cell - 1)) != 0)
        return cell - 1;
    // At the very start of the music the mark stands over the first bar.
    if (at.TimePosition() == 0 && at.BarNumberAt(MoveBackward) == 0 && CellHasStartOfPart(&cells.CellAt(0)) != 0)
        return 0;
    return -1;
}

EditResult AddRehearsalMarkAt(Score& score, int strandIndex, int cell, int step, bool perform)
{
    // The start of the part needs no bar line: the mark then goes into cell 0 of each strand. The
    // range tests must stay ahead of StrandAt in this chain.
    const bool atStart = cell == 0 && strandIndex >= 0 && strandIndex < score.PartCount()
        && !score.StrandAt(strandIndex).IsIndexOutside(0) && CellHasStartOfPart(&score.StrandAt(strandIndex).CellAt(0)) != 0;
    if (strandIndex < 0 || strandIndex >= score.PartCount()
        || (!atStart && BreakBarlineIn(score.StrandAt(strandIndex), cell, false) == nullptr))
        return EditResult(false).SetBeep(true);
    if (!perform)
        return EditResult(true);
    NOTE word(kRehearsalMark);
    ItemSetHide(&word, 0x2000);
    ItemInfo info;
    // Step in the high half, width in the low: step 3 gives 0x0003000A. A negative step keeps its
    // low 16 bits, so -2 is stored as 0xFFFE.
    info.w1 = (static_cast<std::uint32_t>(step) << 16) | kRehearsalNoteWidth;
    info.w2 = 0;
    std::vector<int> at = atStart ? std::vector<int>(static_cast<std::size_t>(score.PartCount()), 0)
                                  : BreakBarlines(score, strandIndex, cell, false);
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (at[i] < 0)
            continue;
        LNK* barCell = &score.StrandAt(static_cast<int>(i)).CellAt(at[i]);
        // A cell that already has a mark is left as it is, so repeating the command adds no
        // duplicate.
        if (CellHasRehearsalMark(barCell) == 0)
            CellAddItem(barCell, ITM { word, info });
    }
    // New marks go in with index 0, so they and the marks after them get their right numbers only
    // here.
    RenumberRehearsalMarks(score);
    return EditResult(true);
}

EditResult BreakCommand(EditView& view, bool music)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    const EditSnapshot snapshot = BeginEdit(view);
    const STATE& start = view.Selection().Start();
    const int strandIndex = start.CurrentStrand();
    const int cell = start.CellIndex();
    EditResult result = SetBreakAt(*score, strandIndex, cell, music, false);
    if (result.IsOk()) {
        view.HideCaret();
        // Taken before the relayout, so the caret can be put back where it stood.
        const CaretPosition saved = view.CaretSavedPosition();
        result = SetBreakAt(*score, strandIndex, cell, music, true);
        BreakRelayout(view, true);
        view.CaretGoTo(saved);
        view.ResyncOtherViews();
        view.ShowCaret();
    }
    // Reached on refusal too, so that each BeginEdit is matched.
    EndEdit(view, snapshot);
    return result;
}

EditResult RehearsalMarkCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    // The caret's step offset becomes the step stored in the mark, the same for each strand that
    // gets one.
    const int step = view.CaretSavedPosition().stepOffset;
    const EditSnapshot snapshot = BeginEdit(view);
    const STATE& start = view.Selection().Start();
    const int strandIndex = start.CurrentStrand();
    const int cell = RehearsalMarkCell(start);
    EditResult result = AddRehearsalMarkAt(*score, strandIndex, cell, step, false);
    if (result.IsOk()) {
        view.HideCaret();
        result = AddRehearsalMarkAt(*score, strandIndex, cell, step, true);
        BreakRelayout(view, false);
        view.ShowCaret();
        view.ResyncOtherViews();
    }
    EndEdit(view, snapshot);
    return result;
}
