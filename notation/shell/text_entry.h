// TextEntry: the score view's in-place text editor for lyric syllables. A
// frameless line edit laid over the score where the syllable is drawn; it
// shows the syllable of its lyric line in the cell at its own score cursor
// ("_" for an extender, a leading "-" for a syllable that continues a word).
// Space, "-" and "_" typed at the end of a syllable finish it and move on;
// Tab, Shift+Tab, Left/Right at the ends, Ctrl+Left/Right, Ctrl+Home/End and
// Backspace at the start walk from syllable to syllable; Ctrl+Up/Down (with
// Shift too) walk between lyric lines and strands; Ctrl+Delete clears; Enter and Escape commit and close; Ctrl+B and Ctrl+I
// set the style of the syllable's next commit; Ctrl+Z commits and undoes in
// the score. Every commit that changes the score is one "lyrics" undo step.
// Text is kept in the score's Windows-1252 encoding: a syllable holding a
// character the score cannot store is refused with a message and the editor
// stays where it is. Input methods work (it is a real QLineEdit).
// User-interface thread only.
#pragma once

#include "notation/cursor/state.h"
#include "platform/core/geometry.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <string>

class CSxwView;

class TextEntry final : public QLineEdit {
public:
    // Open flags.
    static constexpr unsigned kSelectAll = 0x8;
    static constexpr unsigned kCaretAtEnd = 0x1;
    static constexpr unsigned kLeadingHyphen = 0x10;
    static constexpr unsigned kCaretAtStart = 0; // the text caret's place unless asked otherwise

    explicit TextEntry(CSxwView& view);

    // Opens on the syllable of the lyric line at the cell of `at` (offset 0),
    // shown and focused; false when the line has no strand or the cell can
    // carry no syllable.
    bool Open(const STATE& at, int line, unsigned flags);
    // Commits (false when the text was refused: the editor stays open), drops
    // a syllable left empty and hides the editor; true when closed.
    bool Close();
    // Writes the typed syllable into the score; false when refused.
    bool Commit();
    // Sets or clears the editing mark of the syllable under the editor (the
    // view sets it only while it paints).
    void SetEditingMark(bool on);
    // Hides the editor without touching the score and forgets its cell.
    void Abandon();
    bool IsOpen() const { return isVisible(); }
    // The colour of the typed text (0x00BBGGRR); the editor starts with the
    // screen scheme's highlight colour.
    void SetTextColour(COLORREF colour);
    int LyricLine() const { return line_; }
    const STATE& Cursor() const { return cursor_; }
    bool IsBold() const { return bold_; }
    bool IsItalic() const { return italic_; }
    // Scrolls the view until the syllable under the editor shows and places
    // the editor on it again; true when the view scrolled.
    bool ScrollIntoView();
    // Lays the editor over its syllable where the view shows it now (after
    // the view scrolled).
    void Place();
    void ToggleBold();
    void ToggleItalic();
    // Measures every syllable of the score again in the score's lyric font
    // (its width and its offset from the note, as a commit stores them); the
    // number of syllables measured. The editor need not be open.
    int RemeasureAllSyllables();

    // Moves the editor to the next or previous cell holding a note (notesOnly)
    // or a note, rest or grace note, committing first; the caret follows.
    // False when there is no such cell (nothing changes).
    bool MoveSyllable(bool forward, bool notesOnly, unsigned openFlags);
    // To the first or last cell of the strand holding a note, rest or grace
    // note (Ctrl+Home, Ctrl+End).
    bool MoveToStrandEnd(bool last, unsigned openFlags);
    // To the first note, rest or grace note of the caret's system (after the
    // bar line with a line or page break before it, or from the strand's
    // start), or the last one before the next such bar line (or the end)
    // (Home, End).
    bool MoveToLineEnd(bool last, unsigned openFlags);
    // To a cell of the strand (committing first); false when it is the
    // editor's own, the strand's first or holds no note, rest or grace note.
    bool MoveToCell(int target, unsigned openFlags);

    // Delete at the end of the text: the following syllables of the line move
    // one slot back, the next one joined onto this one ("lo" + "ve" on the
    // next note makes "love" here). False (nothing changes) at the strand's
    // first cell or when no syllable with text follows before the next note
    // without one (text_entry_syllables.cpp).
    bool JoinSyllable();
    // Insert: the syllable is broken at the text caret; the part after it
    // (a continuation) and the line's following syllables move one slot on,
    // until a note without a syllable or an extender takes the last one.
    // False (nothing changes) at the strand's first cell, without a
    // syllable, or when a syllable would be pushed off the strand's end.
    bool SplitSyllable();

    // The editor's context menu while it is shown (else null).
    QMenu* ContextMenu() const { return contextMenu_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The line edit's own menu, its Undo and Redo the score's.
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void InstallFont();
    int SyllableOffsetDevice() const;
    void DropEmptySyllable();
    void OnTextEdited();
    // Room in the music for the syllable as typed so far (every change the
    // user makes).
    void MakeRoomWhileTyping();
    void RelayoutAtCursor();
    // The cursor put back on `cell` with its time and line counted afresh.
    void ReseatCursor(int cell);
    // True (after the message) when the text holds a character the score's
    // encoding cannot store; else the text's bytes.
    bool RefuseUnstorable(const QString& typed, std::string* bytes);

    CSxwView& view_;
    STATE cursor_;
    int line_ = -1;
    bool bold_ = false;
    bool italic_ = false;
    bool closing_ = false;
    bool reopened_ = false;
    QPointer<QMenu> contextMenu_;
};
