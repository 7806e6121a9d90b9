#include "notation/commands/chord_stave_entry.h"

#include "notation/commands/chord_name_commands.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/rhythm_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/document/score_document.h"
#include "notation/model/chord_record.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"

namespace {

constexpr int kChordRepeatCommand = 33136;
constexpr int kEnterChordSymbolCommand = 33114;

int IsTimedChordSymbol(const NOTE* w)
{
    return ItemIsChordSymbol(w);
}

// A timed chord symbol of the given chord with the entry note's value.
NOTE TimedChordFrom(NOTE chord, const NOTE& entry)
{
    ItemSetValueAndDots(&chord, ItemValue(&entry), ItemDots(&entry) % 3);
    chord.w = field::tie.Set(chord.w, 0u);
    chord.w = field::tjn.Set(chord.w, 0u);
    chord.w = field::hid.Set(chord.w, 0u);
    return chord;
}

// The entered chord symbol sounds on the caret's MIDI channel: its tones
// (at most 16) placed under the key at the caret, all at once.
void EchoChordSymbol(EditView& view, const STATE& at, const NOTE& chord)
{
    NOTE tones[16];
    const KEY key = at.StoredKey();
    const int count = ChordTonesPlaced(&chord, tones, 16, key);
    const int channel = at.StrandMidiChannel(at.CurrentStrand());
    int patch = channel >= 0 && channel <= 15 ? at.ChannelPatch(channel) : 255;
    if (patch > 127)
        patch = 1;
    for (int i = 0; i < count; ++i) {
        const int midiKey = ItemMidiKeyInKey(&tones[i], key);
        if (midiKey >= 0 && midiKey <= 127)
            view.EchoNote(channel, midiKey, patch);
    }
}

} // namespace

int ChordRootAtStep(const STATE& cursor, int step)
{
    const NOTE pitch = PitchWordAtCaret(cursor, step);
    // Under a clef the root is the scale step the caret stands on; a stave
    // without one (a chord-symbol stave) counts degrees from the middle line,
    // the key's tonic there.
    const int root = static_cast<int>(field::scl.Get(pitch.w));
    return root != 0 ? root : ((step % 7) + 7) % 7 + 1;
}

int ChordRootStepNear(const STATE& cursor, int step, int root)
{
    for (const int d : { 0, -1, 1, -2, 2, -3, 3 })
        if (ChordRootAtStep(cursor, step + d) == root)
            return step + d;
    return step;
}

NOTE ChordWordAtCaret(EditView& view)
{
    STATE& caret = view.CaretCursor();
    const int root = ChordRootAtStep(caret, view.CaretSavedPosition().stepOffset);
    NOTE chord = view.EntryChordWord();
    if (static_cast<int>(field::scl.Get(chord.w)) != root)
        chord.w = field::acc.Set(chord.w, 0u);
    chord.w = field::scl.Set(chord.w, static_cast<std::uint32_t>(root));
    return TimedChordFrom(chord, view.EntryNote());
}

bool PreviousChordSymbol(const STATE& cursor, NOTE* word, int* style)
{
    ItemCursor c = cursor.CurrentItemCursor();
    while (!c.AtStart() && c.Prev()) {
        if (const ITM* found = CellFindItem(c.Cell(), IsTimedChordSymbol)) {
            *word = found->word;
            if (style != nullptr)
                *style = SymbolInfoSStyle1(&found->info);
            return true;
        }
    }
    return false;
}

EditResult EnterOnChordStave(EditView& view, std::uint32_t flags)
{
    EditResult result(false);
    const bool rest = (flags & EntryFlag::kRest) != 0;
    const bool repeat = (flags & EntryFlag::kRepeatChord) != 0 && !rest;
    const bool advance = (flags & EntryFlag::kStay) == 0;
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return result;
    if (view.IsBlockSelected())
        return result; // nothing is entered over a block
    view.HideCaret();
    STATE& caret = view.CaretCursor();
    if (caret.CellOffset() == 0 && caret.FindItemInCell(ItemHasDuration) == nullptr)
        caret.SeekAtSameTime(CellHasTimedItem);
    // A rest is a rest of the entry note's value, as on any stave.
    NOTE item = rest ? EntryItemAtCaret(view, true) : ChordWordAtCaret(view);
    // The chord set up for entry comes with the main frame's bold flag, a
    // repeated one with its own.
    int style = view.EntryChordBold() ? 1 : 0;
    if (repeat) {
        NOTE previous;
        if (!PreviousChordSymbol(caret, &previous, &style)) {
            view.ShowCaret();
            return result.SetBeep(true);
        }
        item = TimedChordFrom(previous, view.EntryNote());
    }
    const bool onCell = caret.CellOffset() == 0;
    bool quiet = false; // a rest on a rest: nothing to do, nothing to say
    if (onCell && caret.FindItemInCell(IsTimedChordSymbol) != nullptr) {
        if (rest) {
            // A rest of the symbol's length in its place.
            const EditSnapshot snapshot = BeginEdit(view);
            result = ConvertToRestsOnRange(view, view.Selection(), true, false, true);
            EndEdit(view, snapshot);
        } else {
            // Another chord in the symbol's place; its length stays.
            result = ChangeCaretCell(view, [item](STATE& start) {
                LNK* cell = start.Cell();
                ITM* symbol = cell != nullptr ? CellFindItem(cell, IsTimedChordSymbol) : nullptr;
                if (symbol == nullptr || ChordWordEquals(&symbol->word, &item))
                    return false;
                symbol->word.w = (symbol->word.w & ~kChordWordNameMask) | (item.w & kChordWordNameMask);
                return true;
            });
        }
    } else if (onCell && caret.FindItemInCell(ItemIsVisibleRestLike) != nullptr) {
        if (rest) {
            quiet = true;
        } else {
            // The chord takes the shown rest's place and length.
            const KEY key = caret.StoredKey();
            const EditSnapshot snapshot = BeginEdit(view);
            result = ConvertRestsToChordSymbolsOnRange(
                view, view.Selection(), true, item, style != 0, false, true, false, true);
            EndEdit(view, snapshot);
            if (result.IsOk())
                RememberChord(view, item, key);
        }
    } else if (caret.GhostRestAround()) {
        const KEY key = caret.StoredKey();
        const EditSnapshot snapshot = BeginEdit(view);
        result = InsertRunOnRange(view, view.Selection(), true, &item, 1, advance, style);
        EndEdit(view, snapshot);
        if (result.IsOk())
            RememberChord(view, item, key);
    } else if ((!onCell || caret.AtEndOfPart()) && AtEndOfMusic(caret)) {
        const KEY key = caret.StoredKey();
        const EditSnapshot snapshot = BeginEdit(view);
        result = EnterNoteOrChordOnRange(view, view.Selection(), true, &item, 1, advance, style);
        EndEdit(view, snapshot);
        if (result.IsOk())
            RememberChord(view, item, key);
    }
    if (result.IsOk() && !rest && (flags & EntryFlag::kNoEcho) == 0)
        EchoChordSymbol(view, view.CaretCursor(), item);
    view.ShowCaret();
    if (!result.IsOk() && !result.HasMessage() && !quiet)
        result.SetBeep(true);
    return result;
}

bool RememberChord(EditView& view, const NOTE& word, KEY key)
{
    ScoreDocument* doc = view.EditDocument();
    Score* score = doc != nullptr ? doc->GetScore() : nullptr;
    if (score == nullptr || !ItemIsChordSymbol(&word))
        return false;
    score->AddRecentChord(ChordRecordInit(word, key));
    return true;
}

EditCallback ChordStaveCommandCallback(int id)
{
    // On other staves the chord goes in as a chord name.
    if (id == kEnterChordSymbolCommand) {
        return [](EditView& v) {
            if (!CaretOnChordStave(v))
                return EnterChordName(v, 0);
            return EnterOnChordStave(v, EntryFlag::kChordStave);
        };
    }
    if (id != kChordRepeatCommand)
        return {};
    return [](EditView& v) {
        if (!CaretOnChordStave(v))
            return EnterChordName(v, EntryFlag::kRepeatChord);
        return EnterOnChordStave(v, EntryFlag::kChordStave | EntryFlag::kRepeatChord);
    };
}
