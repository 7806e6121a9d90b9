/*
 * Moves the key of a stretch of music by fifths, one strand after another. ChangeKey first records
 * the keys in force at both ends of each strand in scope, then lets TransposeStrandForKey walk
 * each strand, and rewrites the key items from those records once every strand has succeeded. The
 * walk asks KeyChangeInterval for the octave correction at the start and again at each key change,
 * and shifts the pitched cells by it. The records have to come first, because an applied walk
 * changes the music they are read from.
 */
#include "notation/formatting/key_changes.h"

#include "notation/model/pitch.h"

#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"
#include "notation/formatting/pitch_range.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_info.h"
#include "notation/model/item_words.h"

#include <cstdlib>
#include <vector>

namespace {


// The key-change item of a cell, writable; null when none.
ITM* KeyChangeItemOf(LNK* cell)
{
    return const_cast<ITM*>(CellKeyChangeItem(cell));
}

// A planned rewrite of one strand's cells at the range's ends.
struct EndRewrite {
    // Stays null when the strand has no cell at the start; the rewrite then skips it.
    LNK* startCell = nullptr;
    bool startIsPartStart = false;
    KEY startBefore = 0; // key before the start cell's change
    KEY startKey = 0; // key the start cell's change (or the part) sets
    // Set only when the end cell holds a key change and is not the start cell.
    LNK* endCell = nullptr;
    KEY endAfter = 0; // key the end cell's change sets
};

} // namespace

int KeyChangeOctaveCorrection(KEY to, KEY from, int direction)
{
    int mode = direction;
    int semitones = 0;
    if (!KeyTransposition(to, from, mode, nullptr, &semitones, nullptr))
        return 0;
    // A written note keeps its degree and octave: the octaves it must move
    // are what its sounding pitch lacks of the interval asked.
    const NOTE probe(1, 4);
    // The same written note is sounded in both keys, so the difference is what the change of key
    // alone does to the pitch.
    const int moved = ItemMidiKeyInKey(&probe, to) - ItemMidiKeyInKey(&probe, from);
    const int missing = semitones - moved;
    // Rounds to the nearest octave, halves away from zero: 5 missing semitones give 11 / 12 = 0, 6
    // give 1, -5 give 0 and -6 give -1. The signs are handled apart because integer division
    // truncates towards zero.
    return missing >= 0 ? (missing + 6) / 12 : -((6 - missing) / 12);
}

bool KeyChangeInterval(STATE& cursor, int fifths, int direction, bool apply, bool* confirmed, int* octaves)
{
    const KEY old = cursor.KeyAt(MoveForward);
    KEY key = old;
    // Changes key in place and returns how often it wrapped; the count can be negative, hence the
    // abs below.
    const int wraps = KeyAddFifths(key, fifths);
    if (wraps != 0) {
        if (apply) {
            if (LNK* cell = cursor.Cell(); cell != nullptr && CellKeyChangeItem(cell) != nullptr) {
                for (int i = 0; i < std::abs(wraps); ++i)
                    CellRespellKeyChanges(cell);
            }
        } else if (confirmed == nullptr || !*confirmed) {
            EditResult question;
            question.SetMessage(kMessageEnharmonicQuestion);
            if (question.AskYesNo(6) != 6)
                return false;
            if (confirmed != nullptr)
                *confirmed = true;
        }
    }
    // Computed on test calls too, since the walk needs the correction to test the note range.
    if (octaves != nullptr)
        *octaves = KeyChangeOctaveCorrection(key, old, direction);
    return true;
}

EditResult TransposeStrandForKey(BLOC& range, int fifths, int direction, bool apply, bool* confirmed)
{
    STATE& working = range.Working();
    working = range.Start();
    int octaves = 0;
    if (!KeyChangeInterval(working, fifths, direction, apply, confirmed, &octaves))
        return EditResult(false);
    EditResult result;
    while (!working.AtEndOfPart() && !range.IsEmpty()) {
        const int index = working.CellIndex();
        working.StepForward(MoveCurrentStrandOnly);
        // A step that leaves the cell index as it was ends the walk, which could otherwise loop
        // forever.
        if (working.CellIndex() == index)
            break;
        // A key change inside the range gets its own correction, because it may wrap where the key
        // at the start did not. It replaces the old value for the cells that follow.
        if (working.HasKeyChange() && !KeyChangeInterval(working, fifths, direction, apply, confirmed, &octaves))
            return EditResult(false);
        // A shift that returns 0 did not fit. With apply the cells passed before it stay moved, so
        // only a preceding test run keeps a failure from leaving the strand half shifted.
        if (octaves != 0 && working.HasPitchedNote() && !working.HasRepeatBar()
            && CellShiftOctaves(working.Cell(), octaves, apply) == 0) {
            result.SetMessage(kMessagePitchRange);
            break;
        }
    }
    return result;
}

EditResult ChangeKey(BLOC& range, int fifths, int direction, bool apply, bool* confirmed)
{
    const StrandScope scope(range);
    const int current = range.CurrentStrand();
    std::vector<int> strands;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (scope.Includes(s))
            strands.push_back(s);
    }

    // Plan the end rewrites on the untouched music (the keys in force are read
    // before any note or key item changes).
    std::vector<EndRewrite> plans;
    if (apply) {
        for (int s : strands) {
            EndRewrite plan;
            STATE start = range.Start();
            start.SelectStrand(s);
            plan.startCell = start.Cell();
            plan.startBefore = start.KeyAt(MoveBackward);
            plan.startKey = start.KeyAt(MoveForward);
            plan.startIsPartStart = start.AtStartOfPart() || start.CellIndex() == 0;
            STATE end = range.End();
            end.SelectStrand(s);
            // When both cursors stand on one cell, its change is rewritten once, as the start
            // change; a second rewrite would overwrite it.
            if (end.HasKeyChange() && end.Cell() != plan.startCell) {
                plan.endCell = end.Cell();
                plan.endAfter = end.KeyAt(MoveForward);
            }
            plans.push_back(plan);
        }
    }

    EditResult result;
    for (int s : strands) {
        // The walk moves the working cursor and the strand selection, so it gets a copy of the
        // range for each strand.
        BLOC one(range);
        one.SelectStrand(s);
        result = TransposeStrandForKey(one, fifths, direction, apply, confirmed);
        if (!result.IsOk())
            break;
    }
    range.SelectStrand(current);
    if (!apply || !result.IsOk())
        return result;

    Score* score = range.GetScore();
    bool startKeyMoved = false;
    for (const EndRewrite& plan : plans) {
        KEY newKey = plan.startKey;
        KeyAddFifths(newKey, fifths);
        if (plan.startCell != nullptr) {
            if (ITM* change = KeyChangeItemOf(plan.startCell))
                change->word = ItemMakeKeyChange(newKey, plan.startBefore);
            else if (plan.startIsPartStart) {
                CellSetBarKey(plan.startCell, newKey);
                // The tune has one key setting, so only the first strand that begins the part
                // without a key-change item writes it.
                if (score != nullptr && !startKeyMoved) {
                    score->TuneSettings().SetKey(newKey);
                    startKeyMoved = true;
                }
            }
        }
        // The end change now leads from the moved key to the key it set before, so the music after
        // the range keeps its key.
        if (plan.endCell != nullptr) {
            if (ITM* change = KeyChangeItemOf(plan.endCell))
                change->word = ItemMakeKeyChange(plan.endAfter, newKey);
        }
        for (LNK* cell : { plan.startCell, plan.endCell }) {
            if (cell != nullptr)
                CellSetCodeItem(cell, false, kNeutralKeyChange);
        }
    }

    // Bring the bar lines' stored keys and the range's cursors up to date.
    if (score != nullptr) {
        // Start comes first in the list on purpose: its turn stamps the bar lines, so the other
        // two cursors are then rebuilt over stamped keys. The position is saved before the cursor
        // is replaced.
        for (STATE* cursor : { &range.Start(), &range.Working(), &range.End() }) {
            const CursorPosition at = cursor->Position();
            STATE fresh(score, at.strand);
            if (cursor == &range.Start())
                fresh.StampKeys();
            fresh.GoTo(at);
            *cursor = fresh;
        }
    }
    return result;
}
