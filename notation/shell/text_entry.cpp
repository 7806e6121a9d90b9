#include "notation/shell/text_entry.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/lyric_room.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/move_flags.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/byte_buffer.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_description.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/render/colour_tables.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/shortcut_table.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/gdi/qtfont/qt_fonts.h"
#include "platform/ui/message_box.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/virtual_keys.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cstdlib>
#include <string>

namespace {

constexpr std::int32_t kTextEntryUndoLabel = 40544; // "lyrics"

// The pixels a line edit keeps between its contents and its text on either
// side.
constexpr int kLineEditTextIndent = 2;

// The syllable rules: what a typed text makes of a syllable.
struct TypedSyllable {
    bool continuation = false;
    bool extender = false;
    std::string stored; // empty: blank
};

TypedSyllable TextEntryClassify(const std::string& typed)
{
    TypedSyllable s;
    if (typed.find_first_not_of(" \t") == std::string::npos)
        return s;
    s.continuation = typed[0] == '-';
    if (!s.continuation && typed.find('_') != std::string::npos
        && typed.find_first_not_of(" \t_") == std::string::npos) {
        s.extender = true;
        return s;
    }
    const std::size_t first = typed.find_first_not_of("-_");
    const std::size_t last = typed.find_last_not_of("-_");
    if (first != std::string::npos)
        s.stored = typed.substr(first, last - first + 1);
    if (s.stored.find_first_not_of(" \t") == std::string::npos)
        s.stored.clear();
    return s;
}

// Device units to layout units (tenths of the drawer's unit), rounded half
// away from zero.
int TextEntryToLayout(int device, int unit)
{
    if (unit <= 0)
        return 0;
    const int m = (std::abs(device) * 10 + unit / 2) / unit;
    return device < 0 ? -m : m;
}

} // namespace

TextEntry::TextEntry(CSxwView& view)
    : QLineEdit(view.viewport())
    , view_(view)
{
    setObjectName(QStringLiteral("TextEntry"));
    setFrame(false);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    // Typed text shows in the colour of highlighted items.
    SetTextColour(SchemeColour(kColourHighlight, 0));
    setAutoFillBackground(false);
    hide();
    connect(this, &QLineEdit::textChanged, this, [this] { OnTextEdited(); });
    // What the user types makes room in the music at once (texts the editor
    // sets itself do not).
    connect(this, &QLineEdit::textEdited, this, [this] {
        MakeRoomWhileTyping();
        Place();
        // What the user typed is a change of the document even before it is
        // committed (closing the window then asks to save it).
        if (isVisible())
            view_.Document().SetModifiedFlag(true);
    });
}

void TextEntry::SetTextColour(COLORREF colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    setPalette(p);
}

void TextEntry::InstallFont()
{
    Score* score = view_.GetScore();
    if (score == nullptr)
        return;
    LOGFONT lf {};
    score->LyricLogFont(lf, bold_, italic_);
    lf.lfHeight = lf.lfHeight * view_.Drawer().Metrics().UnitY() / 2;
    gdi::QtFontCache cache;
    if (const gdi::QtFontEntry* entry = cache.Get(lf))
        setFont(entry->font);
}

bool TextEntry::Open(const STATE& at, int line, unsigned flags)
{
    Score* score = view_.GetScore();
    if (score == nullptr || line < 0 || line > 63)
        return false;
    const int strand = score->Structure().LyricLinePart(static_cast<std::int16_t>(line));
    if (strand < 0 || strand >= at.StrandCount())
        return false;
    STATE c = at;
    if (c.CurrentStrand() != strand)
        c.SelectStrand(strand);
    ItemCursor ic = c.CurrentItemCursor();
    // The first cell of a strand anchors the lyric line: never a syllable.
    if (ic.Index() == 0 || !ic.HasNoteRestOrGrace()) {
        if (!ic.Seek(CellHasNoteRestOrGrace, MoveForward | MoveStepFirst) || !ic.HasNoteRestOrGrace())
            return false;
    }
    c.MoveToCell(ic.Index(), 0);
    if (isVisible() && (c.CellIndex() != cursor_.CellIndex() || line != line_)) {
        DropEmptySyllable();
        SetEditingMark(false);
    }
    reopened_ = true;
    cursor_ = c;
    line_ = line;

    const ITM* lyric = CellLyric(cursor_.Cell(), line_);
    bool hyphen = (flags & kLeadingHyphen) != 0;
    bool extender = false;
    std::string text;
    if (lyric != nullptr) {
        bold_ = field::bld.Get(lyric->word.w) != 0;
        italic_ = field::ita.Get(lyric->word.w) != 0;
        extender = ItemIsLyricExtender(&lyric->word) != 0;
        hyphen = hyphen || field::lsy.Get(lyric->word.w) != 0;
        text = LyricObjectText(&lyric->info, &score->Texts().Objects());
    }
    InstallFont();
    const QSignalBlocker quiet(this);
    if (extender)
        setText(QStringLiteral("_"));
    else
        setText((hyphen ? QStringLiteral("-") : QString()) + QStringFromCp1252(text));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // The text caret: the whole text selected, at its end, or at its start
    // (after a leading hyphen).
    if ((flags & kSelectAll) != 0)
        selectAll();
    else if ((flags & kCaretAtEnd) != 0)
        setCursorPosition(static_cast<int>(this->text().size()));
    else
        setCursorPosition(hyphen ? 1 : 0);
    Place();
    view_.viewport()->update();
    return true;
}

int TextEntry::SyllableOffsetDevice() const
{
    // Centred under the note when wider than the unit, else starting at it.
    const int unit = view_.Drawer().Metrics().UnitX();
    QString shown = text();
    while (!shown.isEmpty() && (shown.front() == '-' || shown.front() == '_'))
        shown.remove(0, 1);
    while (!shown.isEmpty() && (shown.back() == '-' || shown.back() == '_'))
        shown.chop(1);
    const int width = shown.isEmpty() ? 0 : fontMetrics().horizontalAdvance(shown + QLatin1Char(' '));
    return width > unit ? -((width - unit) / 2) : 0;
}

void TextEntry::Place()
{
    CScoreDrawer& drawer = view_.Drawer();
    STATE c = cursor_;
    const CPoint centre = drawer.StaveCentrePoint(c.LineCounter(), c.StaveIndex());
    DrawPosition p { centre.x, centre.y, 0 };
    p = drawer.CursorItemPosition(c, p);
    p.y += drawer.LyricLineOffset(c.StaveIndex(), line_);
    const CPoint natural = drawer.JustifyPoint(p.x, p.y);
    const CPoint at = drawer.LogicalPointToDevice(natural);
    // The first character of the syllable (after a leading hyphen) lands on
    // the anchor.
    const QFontMetrics fm = fontMetrics();
    const QString t = text();
    const int lead = t.startsWith(QLatin1Char('-')) ? fm.horizontalAdvance(QLatin1Char('-')) : 0;
    const int margin = 2;
    setTextMargins(margin, 0, margin, 0);
    // Where the line edit sets its text: inside its contents, the text
    // margins and the 2 pixels it keeps on either side.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int inner = contents.left() + margin + kLineEditTextIndent;
    const int spare = width() - contents.width() + 2 * kLineEditTextIndent;
    // Wide enough for the text and "WWW " more, so typing never scrolls.
    const int wanted = fm.horizontalAdvance(t) + fm.horizontalAdvance(QStringLiteral("WWW ")) + 2 * margin + spare;
    setGeometry(at.x + SyllableOffsetDevice() - lead - inner, at.y, wanted, fm.height() + 2);
}

void TextEntry::OnTextEdited()
{
    if (!isVisible())
        return;
    Place();
    view_.viewport()->update();
}

void TextEntry::MakeRoomWhileTyping()
{
    Score* score = view_.GetScore();
    if (!isVisible() || score == nullptr || closing_ || line_ < 0 || cursor_.Cell() == nullptr)
        return;
    // The syllable's extents either side of the note, measured as a commit
    // measures them; the music around the cell widens (or closes up) to
    // them at once, within the editing run's undo step.
    // A text the score cannot store makes no room: the commit refuses it.
    const std::string bytes = Cp1252FromQString(text());
    if (QStringFromCp1252(bytes) != text())
        return;
    const TypedSyllable s = TextEntryClassify(bytes);
    const int unit = view_.Drawer().Metrics().UnitX();
    int left = 0;
    int right = 0;
    if (!s.stored.empty()) {
        const int widthDevice = fontMetrics().horizontalAdvance(QStringFromCp1252(s.stored) + QLatin1Char(' '));
        const int offset = TextEntryToLayout(SyllableOffsetDevice(), unit);
        left = -offset;
        right = TextEntryToLayout(widthDevice, unit) + offset;
    }
    ITM* lyric = CellLyric(cursor_.Cell(), line_);
    if (lyric == nullptr && s.stored.empty())
        return;
    if (lyric != nullptr) {
        // Only a change of room is an edit: the measuring is tried first and
        // the syllable keeps its stored extents until it is committed.
        const std::uint32_t kept = lyric->info.w1;
        STATE probe = cursor_;
        int before = 0;
        int after = 0;
        const bool found = LyricSpaceNeeded(probe, line_, left, right, before, after);
        lyric->info.w1 = kept;
        if (!found || (before == 0 && after == 0))
            return;
    }
    const int cell = cursor_.CellIndex();
    view_.BeginUndoStep(kTextEntryUndoLabel, false);
    // A new syllable is there (empty until committed) so that its width
    // counts; a close leaves no empty one behind.
    if (lyric == nullptr)
        CellLyricGetOrAdd(cursor_.Cell(), line_);
    MakeRoomForLyric(view_, cursor_, line_, left, right, true);
    view_.EndUndoStep(true);
    ReseatCursor(cell);
}

void TextEntry::ReseatCursor(int cell)
{
    // Space went in before the cell and its bar may have moved to the next
    // line: the cursor's time and line are counted afresh.
    const int strand = cursor_.CurrentStrand();
    cursor_.MoveToStart(strand);
    cursor_.MoveToCell(cell, 0);
}

void TextEntry::SetEditingMark(bool on)
{
    if (line_ < 0 || cursor_.Cell() == nullptr)
        return;
    if (ITM* lyric = CellLyric(cursor_.Cell(), line_))
        lyric->word.w = field::edt.Set(lyric->word.w, on ? 1u : 0u);
}

bool TextEntry::Commit()
{
    Score* score = view_.GetScore();
    if (!isVisible() || score == nullptr || line_ < 0 || cursor_.Cell() == nullptr)
        return true;
    std::string bytes;
    if (RefuseUnstorable(text(), &bytes))
        return false;
    const TypedSyllable s = TextEntryClassify(bytes);
    const int unit = view_.Drawer().Metrics().UnitX();
    const int widthDevice
        = s.stored.empty() ? 0 : fontMetrics().horizontalAdvance(QStringFromCp1252(s.stored) + QLatin1Char(' '));
    const int offset = s.stored.empty() ? 0 : TextEntryToLayout(SyllableOffsetDevice(), unit);
    const int width = TextEntryToLayout(widthDevice, unit);
    IdAllocator& objects = score->Texts().Objects();

    // Nothing to do when the syllable already says what was typed.
    const ITM* before = CellLyric(cursor_.Cell(), line_);
    if (before != nullptr) {
        const bool same = LyricObjectText(&before->info, &objects) == s.stored
            && (field::lsy.Get(before->word.w) != 0) == (s.continuation && !s.stored.empty())
            && (ItemIsLyricExtender(&before->word) != 0) == s.extender
            && (field::bld.Get(before->word.w) != 0) == bold_ && (field::ita.Get(before->word.w) != 0) == italic_
            && (s.stored.empty() || static_cast<std::uint32_t>(before->info.w1)
                    == ((static_cast<std::uint32_t>(width) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu)));
        if (same)
            return true;
    } else if (s.stored.empty() && !s.extender) {
        return true;
    }

    SetEditingMark(false);
    view_.BeginUndoStep(kTextEntryUndoLabel, false);
    STATE& c = cursor_;
    if (!s.stored.empty()) {
        c.RemoveExtender(line_);
        if (s.continuation)
            c.AddContinuation(line_);
        else
            c.RemoveContinuation(line_);
        if (ITM* lyric = CellLyricGetOrAdd(c.Cell(), line_)) {
            ByteBuffer buffer;
            buffer.Append(s.stored.data(), static_cast<std::uint32_t>(s.stored.size()));
            lyric->info.w2 = objects.Set(lyric->info.w2, buffer);
            lyric->info.w1 = (static_cast<std::uint32_t>(width) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu);
            lyric->word.w = field::bld.Set(lyric->word.w, bold_ ? 1u : 0u);
            lyric->word.w = field::ita.Set(lyric->word.w, italic_ ? 1u : 0u);
        }
    } else {
        if (ITM* lyric = CellLyric(c.Cell(), line_)) {
            lyric->info.w2 = objects.Set(lyric->info.w2, ByteBuffer());
            lyric->info.w1 = 0;
        }
        if (s.extender)
            c.AddExtender(line_);
        else
            c.RemoveExtender(line_);
    }
    RelayoutAtCursor();
    view_.EndUndoStep(true);
    view_.Refresh();
    return true;
}

void TextEntry::RelayoutAtCursor()
{
    // The music around the syllable is spaced and laid out again.
    STATE& c = cursor_;
    const int cell = c.CellIndex();
    BLOC range(c);
    SpacingPass1(range, true);
    SpacingPass2(range, true);
    ReformatAfterEdit(view_, range);
    ReseatCursor(cell);
}

bool TextEntry::RefuseUnstorable(const QString& typed, std::string* bytes)
{
    *bytes = Cp1252FromQString(typed);
    if (QStringFromCp1252(*bytes) == typed)
        return false;
    SxMessageBox(&view_, "The text holds characters that a score cannot store. Please remove or replace them.",
        kMbOkButton | kMbWarningIcon);
    setFocus(Qt::OtherFocusReason);
    return true;
}

void TextEntry::DropEmptySyllable()
{
    Score* score = view_.GetScore();
    if (score == nullptr || line_ < 0 || cursor_.Cell() == nullptr)
        return;
    ITM* lyric = CellLyric(cursor_.Cell(), line_);
    if (lyric == nullptr || ItmLyricObject(lyric) != 0 || ItemIsLyricExtender(&lyric->word) != 0
        || field::lsy.Get(lyric->word.w) != 0)
        return;
    DeleteItem(lyric, &score->Texts().Objects(), 0);
    CellRemoveZombies(cursor_.Cell());
}

bool TextEntry::Close()
{
    if (!isVisible() || closing_)
        return true;
    if (!Commit())
        return false;
    closing_ = true;
    DropEmptySyllable();
    SetEditingMark(false);
    hide();
    closing_ = false;
    // The next editing run is an undo step of its own.
    view_.BreakUndoMerge();
    view_.setFocus(Qt::OtherFocusReason);
    view_.Refresh();
    return true;
}

void TextEntry::Abandon()
{
    const bool hadFocus = hasFocus();
    hide();
    cursor_ = STATE();
    if (hadFocus)
        view_.setFocus(Qt::OtherFocusReason);
}

int TextEntry::RemeasureAllSyllables()
{
    Score* score = view_.GetScore();
    if (score == nullptr)
        return 0;
    int measured = 0;
    const int unitX = view_.Drawer().Metrics().UnitX();
    const int unitY = view_.Drawer().Metrics().UnitY();
    IdAllocator& objects = score->Texts().Objects();
    gdi::QtFontCache cache;
    // One font for each of plain, bold, italic and both, made when needed.
    QFont fonts[4];
    bool made[4] = { false, false, false, false };
    const STATE walk(score, 0);
    const int strands = walk.StrandCount();
    for (int strand = 0; strand < strands; ++strand) {
        for (LNK& cell : score->StrandAt(strand)) {
            for (CPT* node = &cell; node != nullptr; node = node->next) {
                ITM& lyric = node->item;
                if (ItemIsLyric(&lyric.word) == 0)
                    continue;
                const std::string text = LyricObjectText(&lyric.info, &objects);
                if (text.empty())
                    continue;
                const bool bold = field::bld.Get(lyric.word.w) != 0;
                const bool italic = field::ita.Get(lyric.word.w) != 0;
                const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
                if (!made[style]) {
                    LOGFONT lf {};
                    score->LyricLogFont(lf, bold, italic);
                    lf.lfHeight = lf.lfHeight * unitY / 2;
                    if (const gdi::QtFontEntry* entry = cache.Get(lf))
                        fonts[style] = entry->font;
                    made[style] = true;
                }
                const QFontMetrics metrics(fonts[style]);
                const int widthDevice = metrics.horizontalAdvance(QStringFromCp1252(text) + QLatin1Char(' '));
                const int offsetDevice = widthDevice > unitX ? -((widthDevice - unitX) / 2) : 0;
                const int width = TextEntryToLayout(widthDevice, unitX);
                const int offset = TextEntryToLayout(offsetDevice, unitX);
                lyric.info.w1 = (static_cast<std::uint32_t>(width) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu);
                ++measured;
            }
        }
    }
    return measured;
}

void TextEntry::ToggleBold()
{
    bold_ = !bold_;
    InstallFont();
    Place();
}

void TextEntry::ToggleItalic()
{
    italic_ = !italic_;
    InstallFont();
    Place();
}

bool TextEntry::MoveSyllable(bool forward, bool notesOnly, unsigned openFlags)
{
    ItemCursor ic = cursor_.CurrentItemCursor();
    const bool found = ic.Seek(notesOnly ? CellHasNote : CellHasNoteRestOrGrace,
        (forward ? MoveForward : MoveBackward) | MoveStepFirst);
    if (!found)
        return false;
    return MoveToCell(ic.Index(), openFlags);
}

bool TextEntry::MoveToStrandEnd(bool last, unsigned openFlags)
{
    ItemCursor ic = cursor_.CurrentItemCursor();
    if (last)
        ic.MoveToLast();
    else
        ic.Reset();
    if (!ic.HasNoteRestOrGrace()
        && !ic.Seek(CellHasNoteRestOrGrace, (last ? MoveBackward : MoveForward) | MoveStepFirst))
        return false;
    return MoveToCell(ic.Index(), openFlags);
}

bool TextEntry::MoveToLineEnd(bool last, unsigned openFlags)
{
    // A break's bar line shares its cell with the first note of the next
    // system: Home looks at the editor's own cell too, End steps off it. A
    // seek that finds no break stops at the strand's start or end.
    ItemCursor ic = cursor_.CurrentItemCursor();
    if (last) {
        ic.Seek(LNK::FindBarlineWithBreak, MoveForward | MoveStepFirst);
        ic.Seek(CellHasNoteRestOrGrace, MoveBackward | MoveStepFirst);
    } else {
        ic.Seek(LNK::FindBarlineWithBreak, MoveBackward);
        ic.Seek(CellHasNoteRestOrGrace, MoveForward | (ic.AtLineBreak() ? 0 : MoveStepFirst));
    }
    return MoveToCell(ic.Index(), openFlags);
}

bool TextEntry::MoveToCell(int target, unsigned openFlags)
{
    ItemCursor ic = cursor_.CurrentItemCursor();
    ic.SetIndexClamped(target);
    if (target == cursor_.CellIndex() || ic.Index() != target || target == 0 || !ic.HasNoteRestOrGrace())
        return false;
    if (!Commit())
        return false;
    DropEmptySyllable();
    SetEditingMark(false);
    CR& caret = view_.Caret();
    caret.Hide();
    if (caret.CurrentStrand() != cursor_.CurrentStrand())
        caret.SelectStrand(cursor_.CurrentStrand());
    caret.MoveToCell(target, 0);
    Open(caret, line_, openFlags);
    ScrollIntoView();
    caret.Show();
    view_.Refresh();
    return true;
}

bool TextEntry::ScrollIntoView()
{
    CR& caret = view_.Caret();
    const CPoint p = caret.CaretPoint();
    const bool scrolled = view_.ScrollPointIntoView(
        view_.Drawer().JustifyPoint(p.x, p.y + view_.Drawer().LyricLineOffset(caret.StaveIndex(), line_)));
    Place();
    return scrolled;
}

bool TextEntry::event(QEvent* e)
{
    // Every key comes to the editor first (menu shortcuts included): the keys
    // it does not use go on to the program's shortcuts from keyPressEvent.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    // Tab belongs to the syllable walk, not to the focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TextEntry::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Undo and Redo act on the score, as Ctrl+Z and Ctrl+Y do: the syllable
    // is committed first.
    for (QAction* action : menu->actions()) {
        const bool undo = action->text().startsWith(QLineEdit::tr("&Undo"));
        if (!undo && !action->text().startsWith(QLineEdit::tr("&Redo")))
            continue;
        action->disconnect();
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, undo] {
            if (Close())
                undo ? view_.Undo() : view_.Redo();
            view_.Refresh();
        });
    }
    contextMenu_ = menu;
    menu->popup(e->globalPos());
    e->accept();
}

void TextEntry::keyPressEvent(QKeyEvent* e)
{
    // Shift, Ctrl and Alt pressed alone do nothing.
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plain = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const int length = static_cast<int>(text().size());
    const bool atEnd = cursorPosition() == length && !hasSelectedText();
    // Right moves on when the caret or the selection ends at the text's end
    // (the whole syllable selected after Tab included).
    const bool endsAtEnd = (hasSelectedText() ? selectionEnd() : cursorPosition()) == length;
    const bool atStart = cursorPosition() == 0 && !hasSelectedText();
    const auto moveOrBeep = [this](bool forward, bool notesOnly, unsigned flags) {
        if (!MoveSyllable(forward, notesOnly, flags))
            view_.Beep();
    };
    const auto moveOrBeep2 = [this](bool last) {
        if (!MoveToStrandEnd(last, kCaretAtStart))
            view_.Beep();
    };
    const auto moveOrBeepLine = [this](bool last) {
        if (!MoveToLineEnd(last, kCaretAtStart))
            view_.Beep();
    };
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        Close();
        return;
    case Qt::Key_Tab:
        moveOrBeep(true, true, kSelectAll);
        return;
    case Qt::Key_Backtab:
        moveOrBeep(false, true, kSelectAll);
        return;
    case Qt::Key_Left:
        if (ctrl) {
            moveOrBeep(false, false, kSelectAll);
            return;
        }
        if (plain && atStart) {
            moveOrBeep(false, false, kCaretAtEnd);
            return;
        }
        break;
    case Qt::Key_Right:
        if (ctrl) {
            moveOrBeep(true, false, kSelectAll);
            return;
        }
        if (plain && endsAtEnd) {
            moveOrBeep(true, false, kCaretAtStart);
            return;
        }
        break;
    case Qt::Key_Insert:
        if (plain) {
            if (!SplitSyllable())
                view_.Beep();
            return;
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl) {
            moveOrBeep2(e->key() == Qt::Key_End);
            return;
        }
        if (plain) {
            moveOrBeepLine(e->key() == Qt::Key_End);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl) {
            clear();
            return;
        }
        if (plain && atEnd) {
            if (!JoinSyllable())
                view_.Beep();
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (atStart) {
            moveOrBeep(false, false, kCaretAtEnd);
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!(mods & Qt::ControlModifier)) {
            // A beep, then the key's own command when the keyboard layout
            // gives it one (the caret keys' rows have none).
            view_.Beep();
            auto* frame = dynamic_cast<CMainFrame*>(view_.window());
            const KeyTranslation key = TranslateKeyPress(*e);
            if (frame != nullptr && ShortcutCommandToPost(frame->Shortcuts(), key.key, false, key.modifiers) != 0
                && Close())
                frame->TranslateShortcut(key);
            return;
        }
        {
            // The caret's walk between strands and lyric lines: the editor
            // reopens when it reaches a lyric line, else it closes.
            if (!Commit())
                return;
            reopened_ = false;
            const unsigned bits = ((mods & Qt::ShiftModifier) ? 1u : 0u) | 2u;
            view_.OnKeyDownNavigate(e->key() == Qt::Key_Up ? VK_UP : VK_DOWN, bits);
            if (!reopened_)
                Close();
        }
        return;
    case Qt::Key_Space:
        // A space typed with Shift held (after a capital) finishes the
        // syllable too.
        if ((mods & ~Qt::ShiftModifier) == 0 && atEnd) {
            moveOrBeep(true, true, 0);
            return;
        }
        break;
    case Qt::Key_B:
        if (ctrl) {
            ToggleBold();
            return;
        }
        break;
    case Qt::Key_I:
        if (ctrl) {
            ToggleItalic();
            return;
        }
        break;
    case Qt::Key_Z:
    case Qt::Key_Y:
        if (ctrl) {
            // The score's undo, not the line's.
            if (Close())
                e->key() == Qt::Key_Z ? view_.Undo() : view_.Redo();
            view_.Refresh();
            return;
        }
        break;
    default:
        break;
    }
    const QString typed = e->text();
    if (typed == QStringLiteral("-") && atEnd && length > 0 && (mods & ~Qt::ShiftModifier) == 0) {
        moveOrBeep(true, true, kLeadingHyphen);
        return;
    }
    if (typed == QStringLiteral("_") && atEnd && (mods & ~Qt::ShiftModifier) == 0) {
        QLineEdit::keyPressEvent(e);
        moveOrBeep(true, false, 0);
        return;
    }
    const bool editing = (mods & (Qt::ControlModifier | Qt::AltModifier)) == 0
        || (ctrl && (e->key() == Qt::Key_C || e->key() == Qt::Key_V || e->key() == Qt::Key_X || e->key() == Qt::Key_A))
        || e->key() == Qt::Key_Home || e->key() == Qt::Key_End || e->key() == Qt::Key_Left
        || e->key() == Qt::Key_Right || e->key() == Qt::Key_Delete;
    if (editing) {
        QLineEdit::keyPressEvent(e);
        // Moving in the text, through the pages or with the clipboard brings
        // the syllable into view (after the user scrolled it away).
        switch (e->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Delete:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
            if (!ctrl && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
                break; // a letter typed into the syllable
            view_.ScrollInsertionIntoView();
            e->accept(); // not on to the view, which would scroll a page
            break;
        default:
            break;
        }
        return;
    }
    // A key the editor does not use: the syllable is committed and the key
    // goes to the program's shortcuts.
    const KeyTranslation key = TranslateKeyPress(*e);
    if (!Close())
        return;
    if (auto* frame = dynamic_cast<CMainFrame*>(view_.window()); frame != nullptr)
        frame->TranslateShortcut(key);
}
