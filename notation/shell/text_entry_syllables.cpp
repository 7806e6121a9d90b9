// TextEntry: joining syllables.
#include "notation/shell/text_entry.h"

#include "notation/cursor/item_cursor.h"
#include "notation/document/score.h"
#include "notation/model/byte_buffer.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_description.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/note.h"
#include "notation/shell/sxw_view.h"

#include <algorithm>

namespace {

constexpr std::int32_t kJoinUndoLabel = 40544; // "lyrics"

// Whether the cell's note is the end of a tie from the previous note.
bool JoinTiedInto(ItemCursor c)
{
    if (!CellHasNote(c.Cell()))
        return false;
    while (c.Prev()) {
        if (CellHasNote(c.Cell())) {
            const NOTE w = CellMainItemWord(c.Cell());
            return NoteIsTied(&w) != 0;
        }
    }
    return false;
}

// One step of the join's walk from c: true on the next syllable of the line
// with text; false where the walk ends (a textless syllable on a cell that
// is neither a tied note nor a bar line, a note without a syllable, the last
// cell). Textless syllables on bar lines are deleted on the way (apply).
bool JoinStep(ItemCursor& c, int line, IdAllocator& objects, bool apply)
{
    while (!c.IsOnLastCell() && c.Next() && c.IsValid()) {
        ITM* lyric = CellLyric(c.Cell(), line);
        if (lyric != nullptr && ItmLyricObject(lyric) != 0)
            return true;
        if (c.IsOnLastCell())
            return false;
        if (lyric != nullptr) {
            if (CellHasBarline(c.Cell())) {
                if (apply) {
                    DeleteItem(lyric, &objects, 0);
                    CellRemoveZombies(c.Cell());
                }
                continue;
            }
            if (JoinTiedInto(c))
                continue;
            return false;
        }
        if (CellHasNote(c.Cell()))
            return false;
    }
    return false;
}

} // namespace

bool TextEntry::JoinSyllable()
{
    Score* score = view_.GetScore();
    if (!IsOpen() || score == nullptr || line_ < 0 || cursor_.Cell() == nullptr)
        return false;
    const ItemCursor own = cursor_.CurrentItemCursor();
    if (own.Index() == 0)
        return false;
    std::string typed;
    if (RefuseUnstorable(text(), &typed))
        return true; // refused with a message: no beep
    IdAllocator& objects = score->Texts().Objects();
    // Nothing to join: the syllable stays as typed.
    ItemCursor probe = own;
    if (!JoinStep(probe, line_, objects, false))
        return false;

    SetEditingMark(false);
    // The join is an undo step of its own.
    view_.BreakUndoMerge();
    view_.BeginUndoStep(kJoinUndoLabel, false);
    if (ITM* lyric = CellLyricGetOrAdd(own.Cell(), line_))
        lyric->info.w2 = objects.Set(lyric->info.w2, ByteBuffer());
    ItemCursor previous = own;
    ItemCursor c = own;
    while (JoinStep(c, line_, objects, true)) {
        CellTakeLyricFrom(previous.Cell(), c.Cell(), line_, &objects);
        previous = c;
        if (c.IsOnLastCell())
            break;
    }
    if (previous != own) {
        if (ITM* emptied = CellLyric(previous.Cell(), line_)) {
            DeleteItem(emptied, &objects, 0);
            CellRemoveZombies(previous.Cell());
        }
    }
    if (const ITM* moved = CellLyric(own.Cell(), line_)) {
        const std::string joined = typed + LyricObjectText(&moved->info, &objects);
        const bool bold = field::bld.Get(moved->word.w) != 0;
        const bool italic = field::ita.Get(moved->word.w) != 0;
        CellSetLyric(own.Cell(), line_, joined.c_str(), 0, 0, bold, italic, &objects);
    }
    RelayoutAtCursor();
    view_.EndUndoStep(true);

    // The editor shows the joined syllable, the caret at the join, and the
    // commit measures it.
    const int at = static_cast<int>(text().size());
    Open(cursor_, line_, 0);
    setCursorPosition(std::min(at, static_cast<int>(text().size())));
    Commit();
    view_.BreakUndoMerge();
    view_.Refresh();
    return true;
}
