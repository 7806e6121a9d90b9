/*
 * Turns a pressed piano key into an entry at the caret. The view's entry note carries the
 * settings: its value and dots go onto the note made from the key, and its accidental decides
 * between two spellings. The stave step is worked out before the view is touched, so a key out of
 * reach leaves the entry note and caret as they were. After that the entry note takes the pitch,
 * the caret moves, and EnterAtCaret does the entry.
 */
#include "notation/commands/piano_entry_commands.h"

#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/cursor/state.h"
#include "notation/score/caret_position.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/note.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"

#include <cstdlib>

EditResult EnterPianoKey(EditView& view, int midiKey, bool rest, bool stay, bool mute, int stepLimit)
{
    STATE& caret = view.CaretCursor();
    if (view.EditDocument() == nullptr || caret.GetScore() == nullptr)
        return EditResult(false).SetBeep(true);
    std::uint32_t flags = 0;
    if (rest)
        flags |= EntryFlag::kRest;
    if (mute)
        flags |= EntryFlag::kNoEcho;
    if (stay)
        flags |= EntryFlag::kStay;
    const NOTE former = view.EntryNote();
    NOTE note = former;
    if (!ItemFromMidiKey(&note, midiKey, caret.Key(), 8))
        return EditResult(false).SetBeep(true);
    ItemSetValueAndDots(&note, ItemValue(&former), ItemDots(&former));
    // A black key takes the spelling the entry accidental asks for: sharp
    // or flat where the preferred spelling is the other one.
    const std::uint32_t wanted = field::acc.Get(former.w);
    const std::uint32_t spelled = field::acc.Get(note.w);
    if ((wanted == 1 && spelled == 2) || (wanted == 2 && spelled == 1))
        ItemRespell(&note);
    const int step = ItemStaveStep(&note, caret.ClefBeforeCell(), caret.KeyValue());
    // The limit holds both ways: with 12, steps -12 to 12 pass and 13 is refused.
    if (std::abs(step) > stepLimit)
        return EditResult(false).SetMessage(kMessageKeyOutsideStave);
    view.EntryNoteTakePitch(note, true);
    CaretPosition place = view.CaretSavedPosition();
    place.stepOffset = step;
    view.CaretGoTo(place);
    EditResult result = EnterAtCaret(view, flags);
    // The entry note gets its former accidental back.
    NOTE after = view.EntryNote();
    after.w = field::acc.Set(after.w, field::acc.Get(former.w));
    view.EntryNoteTakePitch(after, true);
    // A failed entry ends as a plain beep, whatever message EnterAtCaret gave.
    if (!result.IsOk())
        result = EditResult(false).SetBeep(true);
    return result;
}
