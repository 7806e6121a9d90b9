// TextEntry: joining and splitting syllables.
#include "notation/shell/text_entry.h"

#include "notation/cursor/item_cursor.h"
#include "notation/score/score.h"
#include "notation/model/byte_buffer.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_description.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/note.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/qt_text.h"

#include <algorithm>

namespace {

// The Windows-1252 bytes of the first n characters.
std::string Cp1252FromQStringPrefix(const QString& text, int n)
{
    return Cp1252FromQString(text.left(n));
}

constexpr std::int32_t kJoinUndoLabel = 40544; // "lyrics"

// Whether the cell's note is the end of a tie from the previous note (the
// tie bit stands on the later note).
bool JoinTiedInto(const ItemCursor& c)
{
    if (!CellHasNote(c.Cell()))
        return false;
    const NOTE w = CellMainItemWord(c.Cell());
    return NoteIsTied(&w) != 0;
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

// The split's walk from c: the next cell holding a syllable of the line
// (with text, or textless on a cell that is not a tied note) or a note;
// textless syllables on tied notes are passed over, and deleted (apply) when
// the carried syllable continues a word. False at the last cell.
bool SplitStep(ItemCursor& c, int line, IdAllocator& objects, bool carriedContinues, bool apply)
{
    while (!c.IsOnLastCell() && c.Next() && c.IsValid() && !c.IsOnLastCell()) {
        ITM* lyric = CellLyric(c.Cell(), line);
        if (lyric != nullptr && ItmLyricObject(lyric) == 0 && JoinTiedInto(c)) {
            if (apply && carriedContinues) {
                DeleteItem(lyric, &objects, 0);
                CellRemoveZombies(c.Cell());
            }
            continue;
        }
        if (lyric != nullptr || CellHasNote(c.Cell()))
            return true;
    }
    return false;
}

ITM SplitEmptyLyric(int line)
{
    ITM item;
    ItemMakeEmptyLyric(&item);
    LyricSetLine(&item.word, line);
    return item;
}

// A leading run of two or more "-" becomes one.
std::string SplitOneHyphen(std::string text)
{
    const std::size_t run = text.find_first_not_of('-');
    const std::size_t n = run == std::string::npos ? text.size() : run;
    if (n >= 2)
        text.erase(0, n - 1);
    return text;
}

} // namespace

bool TextEntry::SplitSyllable()
{
    Score* score = view_.GetScore();
    if (!IsOpen() || score == nullptr || line_ < 0 || cursor_.Cell() == nullptr)
        return false;
    const ItemCursor own = cursor_.CurrentItemCursor();
    if (own.Index() == 0)
        return false;
    std::string typed;
    if (RefuseUnstorable(text(), &typed))
        return true;
    const int position = hasSelectedText() ? selectionEnd() : cursorPosition();
    const std::string shown = Cp1252FromQStringPrefix(text(), position);
    IdAllocator& objects = score->Texts().Objects();
    if (!Commit())
        return true;
    if (CellLyric(own.Cell(), line_) == nullptr)
        return false;
    // Where the shift ends: a cell without a syllable or with an extender
    // takes the last one. A shift that would push a syllable off the end of
    // the strand is refused.
    {
        ItemCursor probe = own;
        bool absorbed = false;
        while (SplitStep(probe, line_, objects, false, false)) {
            const ITM* lyric = CellLyric(probe.Cell(), line_);
            if (lyric == nullptr || ItemIsLyricExtender(&lyric->word) != 0) {
                absorbed = true;
                break;
            }
        }
        if (!absorbed)
            return false;
    }

    SetEditingMark(false);
    view_.BreakUndoMerge();
    view_.BeginUndoStep(kJoinUndoLabel, false);
    ITM carried = *CellLyric(own.Cell(), line_);
    *CellLyric(own.Cell(), line_) = SplitEmptyLyric(line_);
    ItemCursor c = own;
    ItemCursor next = own;
    while (SplitStep(c, line_, objects, field::lsy.Get(carried.word.w) != 0, true)) {
        if (next == own)
            next = c;
        ITM* lyric = CellLyric(c.Cell(), line_);
        const bool stop = lyric == nullptr || ItemIsLyricExtender(&lyric->word) != 0;
        if (lyric == nullptr)
            lyric = CellLyricGetOrAdd(c.Cell(), line_);
        if (lyric == nullptr)
            break;
        std::swap(*lyric, carried);
        if (stop)
            break;
    }
    // What came out of the last cell is an empty syllable or an extender.
    LyricReleaseText(&carried, &objects, 0);

    const std::string left = SplitOneHyphen(shown);
    std::string right = typed.substr(std::min(shown.size(), typed.size()));
    if (!shown.empty())
        right = SplitOneHyphen("-" + right);
    const ITM* moved = CellLyric(next.Cell(), line_);
    const bool bold = moved != nullptr && field::bld.Get(moved->word.w) != 0;
    const bool italic = moved != nullptr && field::ita.Get(moved->word.w) != 0;
    const auto setOrDelete = [&](LNK* cell, const std::string& t) {
        const bool hasText = t.find_first_not_of("-_ ") != std::string::npos;
        if (hasText) {
            CellSetLyric(cell, line_, t.c_str(), 0, 0, bold, italic, &objects);
        } else if (ITM* lyric = CellLyric(cell, line_)) {
            DeleteItem(lyric, &objects, 0);
            CellRemoveZombies(cell);
        }
    };
    setOrDelete(own.Cell(), shown.empty() ? std::string() : left);
    setOrDelete(next.Cell(), right);
    RelayoutAtCursor();
    view_.EndUndoStep(true);

    // Both syllables are measured again; the editor stays on the next one,
    // the caret at its start.
    if (CellLyric(own.Cell(), line_) != nullptr && Open(cursor_, line_, 0))
        Commit();
    CR& caret = view_.Caret();
    caret.Hide();
    caret.MoveToCell(next.Index(), 0);
    Open(caret, line_, kCaretAtStart);
    Commit();
    caret.Show();
    view_.BreakUndoMerge();
    view_.Refresh();
    return true;
}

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
