/*
 * Turns the hairpin commands into edits of the hairpin start and end items in the score's cells. A
 * command id becomes a kind number, and HairpinCommand, run as one undo step, chooses by block and
 * caret between changing an existing hairpin and inserting a new one. Both paths work on a BLOC
 * narrowed to the current strand, and a successful edit is followed by a reformat and a repaint.
 */
#include "notation/commands/hairpin_commands.h"

#include "notation/commands/accidental_commands.h"
#include "notation/commands/clipboard_commands.h"
#include "notation/commands/edit_executor.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/hairpin_words.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/range_clearing.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"

#include <algorithm>

namespace {

// Gives the kind 0 to 3 that InsertHairpin takes, or -1 for any other id; IsHairpinCommand and
// RunHairpinCommand rely on the negative value to turn foreign ids away.
int HairpinKindOf(int id)
{
    switch (id) {
    case cmd::HairpinCrescendo:
        return 0;
    case cmd::HairpinDiminuendo:
        return 1;
    case cmd::HairpinSwell:
        return 2;
    case cmd::HairpinFade:
        return 3;
    default:
        return -1;
    }
}

// Walks the items chained to the cell and returns the first hairpin item whose end flag matches
// `end`, or null. The pointer leads into the score itself, so writing through it changes the
// music.
ITM* HairpinItemOf(LNK* cell, bool end)
{
    for (CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsHairpin(&node->item.word) && (hairpin::end.Get(node->item.word.w) != 0) == end)
            return &node->item;
    return nullptr;
}

} // namespace

EditResult ChangeHairpin(EditView& view, BLOC& range)
{
    LNK* startCell = range.Start().Cell();
    LNK* endCell = range.End().Cell();
    ITM* start = startCell != nullptr ? HairpinItemOf(startCell, false) : nullptr;
    ITM* end = endCell != nullptr ? HairpinItemOf(endCell, true) : nullptr;
    if (start == nullptr || end == nullptr)
        return EditResult(false);
    // The selector works on copies, so a cancel leaves the score's words as they were.
    NOTE startWord = start->word;
    NOTE endWord = end->word;
    bool remove = false;
    if (!view.AskHairpin(startWord, endWord, remove))
        return EditResult(false);
    // Removal returns at once, so `start` and `end` are not written through after their items may
    // have gone.
    if (remove) {
        RemoveHairpinsInRange(range);
        RemoveZombiesInRange(view, range);
        return EditResult(true);
    }
    start->word = startWord;
    end->word = endWord;
    return EditResult(true);
}

EditResult InsertHairpin(EditView& view, BLOC& range, int kind, int side)
{
    // Both levels start at 4 and are read before the dynamics in the range are deleted, while
    // those can still count.
    int before = 4;
    int after = 4;
    range.DynamicLevels(&before, &after);
    // The dynamics ppp..mf inside give way to the hairpin; fz stays.
    DeleteMatchingInScope(range, ItemIsDynamicNotFz, 0);
    // A range lying within a longer hairpin also counts, since either end inside one is enough.
    if (range.TouchesHairpin(false, false) || range.Start().CurrentTimeCursor().InHairpin()
        || range.End().CurrentTimeCursor().InHairpin())
        RemoveHairpinsInRange(range);
    RemoveZombiesInRange(view, range);
    range.RewindWorking();
    const int height = range.HairpinHeight(0, 0, side);
    // Measuring the height and creating the hairpin each begin from a rewound working position.
    range.RewindWorking();
    if (!range.CreateHairpin(kind, before, after, height))
        return EditResult(false);
    range.NormaliseHairpinLevels();
    return EditResult(true);
}

EditResult HairpinCommand(EditView& view, int kind)
{
    BLOC& selection = view.Selection();
    Score* score = selection.GetScore();
    if (score == nullptr)
        return EditResult(false);
    view.HideCaret();
    EditResult result(false);
    // Its scope and ends are adjusted below, and it later tells which lines to repaint.
    BLOC range(selection); // the hairpin's run once it is known
    if (view.IsBlockSelected()) {
        range.ScopeCurrentStrandOnly();
        if (range.IsSingleHairpin()) {
            result = ChangeHairpin(view, range);
        } else {
            // A block from the start of the part begins with its first music.
            if (range.Start().AtStartOfPart())
                range.Start().SeekNoteOrRest(MoveForward | MoveInclusive | MoveCurrentStrandOnly);
            if (range.End().AtEndOfPart())
                range.End().StepBack(MoveBackward | MoveCurrentStrandOnly);
            // Measured after the ends have moved: from 10 to 13 is 3 and too short, from 10 to 14
            // is 4 and enough.
            const bool longEnough = range.End().TimePosition() - range.Start().TimePosition() >= 4;
            // A hairpin cannot start or end inside a multi-bar rest.
            const bool inBarsRest = range.Start().InMultiBarRest() || range.End().InMultiBarRest();
            // A start still at the start of the part after the seek above inserts nothing, and
            // `result` stays a failure.
            if (longEnough && !inBarsRest && !range.Start().AtStartOfPart()) {
                // An offset of zero counts as side 0; only a positive one gives side 1.
                const int side = view.CaretSavedPosition().stepOffset > 0 ? 1 : 0;
                result = InsertHairpin(view, range, kind, side);
            }
        }
    } else {
        STATE& caret = view.CaretCursor();
        if (caret.CurrentTimeCursor().InHairpin()) {
            range = BLOC(caret);
            range.ScopeCurrentStrandOnly();
            range.ExtendToHairpin();
            result = ChangeHairpin(view, range);
        }
    }
    if (result.IsOk()) {
        // The hairpin's lines are repainted; a changed layout repaints
        // from the first changed line.
        BLOC fresh(selection);
        int firstChanged = -1;
        if (ReformatAfterEdit(view, fresh, &firstChanged) && firstChanged >= 0)
            LineInvalidate(view, std::min(firstChanged, range.Start().LineCounter()), true);
        else
            view.RedrawRange(range, 0);
    }
    // Reached on success and failure alike, which pairs it with HideCaret above.
    view.ShowCaret();
    return result;
}

bool IsHairpinCommand(int id)
{
    return HairpinKindOf(id) >= 0;
}

// Enabled either for a block in one strand or, without a block, for a caret inside a hairpin,
// matching the two branches of HairpinCommand.
bool HairpinCommandEnabled(const EditView& view, int id)
{
    if (!IsHairpinCommand(id))
        return false;
    if (CanExecute(view,
            EnableFlag::kNotPlaying | EnableFlag::kBlock | EnableFlag::kOneStrand | EnableFlag::kTextEditorClosed))
        return true;
    if (!CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kNoBlock))
        return false;
    return const_cast<EditView&>(view).CaretCursor().CurrentTimeCursor().InHairpin();
}

EditResult RunHairpinCommand(EditView& view, int id)
{
    const int kind = HairpinKindOf(id);
    if (kind < 0)
        return EditResult(false);
    return ExecuteInlineEdit(view, kLabelTyping, [&view, kind]() { return HairpinCommand(view, kind); });
}
