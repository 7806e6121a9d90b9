// The score view: construction, binding to the score, painting, the window
// side of the drawer and the caret, mouse, keys, focus and messages.
#include "notation/shell/sxw_view.h"

#include "notation/shell/lyric_line_commands.h"

#include "notation/shell/view_playback.h"

#include "notation/commands/edit_executor.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/pull_commands.h"
#include "notation/commands/pitch_change_commands.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/commands/spacing_commands.h"
#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/optional_warnings.h"
#include "notation/render/page_metrics.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/text_entry.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/virtual_keys.h"

#include <QApplication>
#include <QTimer>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kAutoScrollMs = 500;

CPoint PointOf(const QPointF& p)
{
    return CPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
}
} // namespace

CSxwView::CSxwView(CSxwDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent)
    , document_(document)
    , drawer_(std::make_unique<CScoreDrawer>())
    , selection_(STATE())
    , caret_(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    document_.AddView(this);
    BindCommands();
    ConnectScrollSteps();
    playback_ = std::make_unique<ViewPlayback>(*this);
    playback_->BindCommands(commands_);
    OnDocumentRenamed();
}

CSxwView::~CSxwView()
{
    playback_.reset();
    StopAutoScroll();
    document_.RemoveView(this);
    directDC_.reset();
    if (drawer_)
        drawer_->DeleteMusicFont();
}

void CSxwView::OnInitialUpdate()
{
    ::Score* score = GetScore();
    if (score == nullptr)
        return;
    // Every score shown has its printer layout (a score built without the
    // application's services gets one here).
    if (PrinterLayoutOf(score) == nullptr)
        score->SetPageLayout(std::make_unique<PrinterPageLayout>(*score));
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    drawer_ = std::make_unique<CScoreDrawer>(this, layout->Metrics(), &layout->Drawer());
    InstallScreenMusicFont(layout->Metrics());
    InstallScorePagePainting(*drawer_);
    drawer_->Metrics().SetPageCount(layout->PageCount());
    drawer_->Metrics().SetLineCount(score->LineCount());
    drawer_->SetPage(0);
    selection_ = BLOC(STATE(score, 0));
    playCursor_ = STATE(score, 0);
    caret_.Attach(this, false);
    focusShowsCaret_ = false;
    const CaretPosition saved = score->SavedCaret();
    if (saved.strand >= 0 && saved.strand < caret_.StrandCount() && saved.cell > 0)
        caret_.GoTo(saved);
    UpdateScrollBars();
    dirty_ = true;
    viewport()->update();
}

void CSxwView::InstallScreenMusicFont(const PageMetrics& source)
{
    // The application's screen music font (font id and cell height); the
    // scalable font when the settings name one that this build lacks.
    int fontId = 1;
    int size = kDefaultScreenMusicSize;
    if (const AppSettings* settings = GlobalOptions()) {
        fontId = settings->MusicFontId();
        size = static_cast<int>(settings->MusicFontScale().y);
    }
    size = std::clamp(size, kMinScreenMusicSize, kMaxScreenMusicSize);
    if (drawer_->SetMusicFontScaled(fontId, size, 0, source, nullptr) == 0 && fontId != 1)
        drawer_->SetMusicFontScaled(1, size, 0, source, nullptr);
}

void CSxwView::OnActivateView(bool activate)
{
    if (GetScore() == nullptr)
        return;
    const bool block = IsBlockSelected();
    const bool drawn = (selection_.Flags() & BLOC::kHighlightDrawn) != 0;
    if (activate) {
        if (block) {
            selection_.SetFlags(BLOC::kHighlightWanted);
            if (!drawn) {
                selection_.SetFlags(BLOC::kChangedAll | BLOC::kHighlightDrawn);
                InvalidateRect(ClientRect(), false);
            }
        }
        caret_.SelectStrand(caret_.CurrentStrand());
    } else if (block) {
        selection_.ClearFlags(BLOC::kHighlightWanted);
        if (drawn) {
            selection_.SetFlags(BLOC::kChangedAll);
            selection_.ClearFlags(BLOC::kHighlightDrawn);
            InvalidateRect(ClientRect(), false);
        }
    }
}

// ---- Accessors -----------------------------------------------------------------------------

int CSxwView::PageCount() const
{
    const PrinterPageLayout* layout = PrinterLayoutOf(GetScore());
    return layout != nullptr ? layout->PageCount() : 0;
}

bool CSxwView::NotPlaying() const
{
    const ::Score* score = GetScore();
    if (playback_ && playback_->IsPlaying())
        return false;
    return score == nullptr || !score->IsPlaying();
}

void CSxwView::EndPlaybackNow()
{
    if (playback_)
        playback_->EndNow();
}

bool CSxwView::IsChordStave() const
{
    return GetScore() != nullptr && drawer_->Metrics().StaveKind(caret_.StaveIndex()) == 'C';
}

bool CSxwView::IsPercussionStave() const
{
    if (GetScore() == nullptr)
        return false;
    const char k = drawer_->Metrics().StaveKind(caret_.StaveIndex());
    return (k >= '1' && k <= '4') || k == 'P';
}

std::string CSxwView::PaneText(unsigned id) const
{
    if (GetScore() == nullptr)
        return std::string();
    const STATE& cursor = CaretPlaying() ? playCursor_ : static_cast<const STATE&>(caret_);
    const PageMetrics& m = drawer_->Metrics();
    char text[32] = {};
    switch (id) {
    case 59142:
        std::snprintf(
            text, sizeof text, "Bar %d", cursor.BarCounter() + 1 - (drawer_->LeadInTime() != 0 ? 1 : 0));
        break;
    case 59143:
        std::snprintf(text, sizeof text, "Prt %d", cursor.CurrentStrand() + 1);
        break;
    case 59144:
        std::snprintf(text, sizeof text, "Stv %d", cursor.StaveIndex() + 1);
        break;
    case 59145: {
        const int page = std::max(0, m.PageOfLine(cursor.LineCounter()));
        std::snprintf(text, sizeof text, "Ln %d", cursor.LineCounter() - m.FirstLineOfPage(page) + 1);
        break;
    }
    case 59146:
        std::snprintf(text, sizeof text, "Pg %d", std::max(0, m.PageOfLine(cursor.LineCounter())) + 1);
        break;
    default:
        break;
    }
    return text;
}

void CSxwView::Beep()
{
    ++beeps_;
    MessageBeep(0);
}

// ---- Painting and the drawer's window ---------------------------------------------------------------

void CSxwView::EnsureSurface()
{
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    if (surface_.size() != size) {
        directDC_.reset();
        surface_ = QImage(size, QImage::Format_RGB32);
        surface_.fill(Qt::white);
        dirty_ = true;
    }
}

void CSxwView::PaintNow()
{
    EnsureSurface();
    PaintRect(nullptr);
}

void CSxwView::PaintRect(const CRect* clip)
{
    // A clip paints only that strip of the picture (after a scroll moved the
    // rest); the drawer, the caret's marker and the play marker all keep
    // inside it.
    directDC_.reset();
    paintClip_ = clip != nullptr ? *clip : CRect();
    if (clip != nullptr)
        ++stripPaints_;
    else
        ++fullPaints_;
    // The drawer leaves out the staves and lines outside what it paints,
    // though their clefs, ledger lines and stems reach into it: a strip is
    // painted as part of a wider band into the scratch picture, and only
    // the strip is copied.
    QImage* target = &surface_;
    CRect band;
    if (clip != nullptr) {
        const PageMetrics& m = drawer_->Metrics();
        band = CRect(clip->left - 16 * m.UnitX(), clip->top - 24 * m.UnitY(), clip->right + 16 * m.UnitX(),
            clip->bottom + 24 * m.UnitY());
        band.IntersectRect(band, ClientRect());
        if (scratch_.size() != surface_.size() || scratch_.format() != surface_.format())
            scratch_ = QImage(surface_.size(), surface_.format());
        target = &scratch_;
    }
    {
        std::unique_ptr<CDC> dc = CreateRasterDC(target);
        if (dc == nullptr) {
            paintClip_ = CRect();
            return;
        }
        if (clip != nullptr)
            dc->IntersectClipRect(&band);
        --playMarkerCount_;
        PaintScoreWithEditor(*dc);
        ++playMarkerCount_;
    }
    // Direct drawing afterwards (markers, block highlights) clips to the
    // whole visible area again, not to the band.
    drawer_->ResetClipToVisible();
    if (clip != nullptr) {
        CRect strip;
        strip.IntersectRect(*clip, ClientRect());
        const std::size_t bytes = static_cast<std::size_t>(strip.Width()) * 4u;
        for (int row = strip.top; row < strip.bottom && bytes > 0; ++row)
            std::memcpy(surface_.scanLine(row) + strip.left * 4, scratch_.constScanLine(row) + strip.left * 4, bytes);
    }
    if (clip == nullptr)
        dirty_ = false;
    // The caret's marker goes into the freshly painted picture.
    if (caret_.ShowCount() > 0 && GetScore() != nullptr && caret_.IsPlainInsertionPoint() && !IsTextEntryOpen())
        drawer_->DrawCaretMarker(caret_, caret_.HighlightsItems() ? caret_.DisplayWord() : -1);
    // The play marker of a tracked playback (the drawer takes the picture
    // through GetDC).
    if (playback_ && playback_->MarkerShown() && GetScore() != nullptr)
        drawer_->InvertPlayMarker(playCursor_);
    directDC_.reset();
    paintClip_ = CRect();
}

void CSxwView::DrawCaretMarker(int /*mode*/)
{
    // Showing and hiding both come down to painting the picture again: the
    // marker is part of it while the caret is shown. While a scroll moves
    // the pixels the marker moves with them.
    if (markerFrozen_ > 0)
        return;
    dirty_ = true;
    viewport()->update();
}

void CSxwView::paintEvent(QPaintEvent* /*event*/)
{
    if (dirty_ || surface_.size() != viewport()->size())
        PaintNow();
    QPainter painter(viewport());
    painter.drawImage(0, 0, surface_);
    if (systemCaretShown_ && hasFocus() && !systemCaret_.IsRectEmpty()) {
        // The system caret: a cross that inverts what lies under it.
        const CRect& r = systemCaret_;
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(Qt::NoPen);
        const int w = r.Width();
        const int h = r.Height();
        painter.fillRect(r.left + w / 2 - 1, r.top, 2, h, Qt::white);
        // Its height is four vertical scale steps less one: from a scale of
        // 5 up the horizontal bar is three pixels thick.
        const bool thick = (h + 1) / 4 > 4;
        painter.fillRect(r.left, r.top + h / 2 - (thick ? 1 : 0), w, thick ? 3 : 1, Qt::white);
    }
}

CDC* CSxwView::GetDC()
{
    EnsureSurface();
    if (dirty_)
        PaintNow();
    directDC_ = CreateRasterDC(&surface_);
    if (directDC_ != nullptr && !paintClip_.IsRectEmpty())
        directDC_->IntersectClipRect(&paintClip_);
    return directDC_.get();
}

void CSxwView::ReleaseDC(CDC* dc)
{
    if (dc != nullptr && dc == directDC_.get())
        directDC_.reset();
    viewport()->update();
}

CRect CSxwView::ClientRect() const
{
    const QSize s = viewport()->size();
    return CRect(0, 0, s.width(), s.height());
}

void CSxwView::InvalidateRect(const CRect& /*rect*/, bool /*erase*/)
{
    // The picture is painted whole through the drawer's double buffer.
    dirty_ = true;
    viewport()->update();
}

int CSxwView::CurrentStrand() const
{
    return caret_.GetScore() != nullptr ? caret_.CurrentStrand() : -1;
}

int CSxwView::CurrentStave() const
{
    return caret_.GetScore() != nullptr ? caret_.StaveIndex() : -1;
}

void CSxwView::Redraw()
{
    dirty_ = true;
    viewport()->repaint();
}

// ---- Caret host ----------------------------------------------------------------------------------------

CScoreDrawer* CSxwView::CaretDrawer()
{
    return drawer_ && drawer_->Metrics().Score() != nullptr ? drawer_.get() : nullptr;
}

void CSxwView::SystemCaretShow(CPoint topLeft, CSize size)
{
    const CRect r(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy);
    if (systemCaretShown_ && r == systemCaret_)
        return;
    systemCaret_ = r;
    systemCaretShown_ = true;
    viewport()->update();
}

void CSxwView::SystemCaretHide()
{
    if (!systemCaretShown_)
        return;
    systemCaretShown_ = false;
    viewport()->update();
}

void CSxwView::CaretInvalidate(const RECT* rect)
{
    InvalidateRect(rect != nullptr ? CRect(*rect) : ClientRect(), false);
}

void CSxwView::CaretOptionalWarning(int messageId)
{
    if (AppServices* services = InstalledAppServices())
        services->ShowOptionalWarning(OptionalWarningBit(messageId), nullptr);
}

int CSxwView::CaretInsertSpace(int units)
{
    if (units <= 0)
        return 0;
    // Space at the caret goes before it (nothing can go after the end of
    // the part).
    int before = units;
    int after = 0;
    const EditResult result = ::ExecuteEditCommand(
        *this, [&before, &after](EditView& v) { return InsertSpaceCommand(v, before, after); }, 40507, 0); // the spacing commands' undo label
    return result.IsOk() ? before + after : 0;
}

bool CSxwView::RelayPhraseMarksAt(const STATE& cursor, int strand, int sideMode)
{
    return RelayPhraseMarks(cursor, strand, sideMode);
}

int CSxwView::CaretPull(int units)
{
    int moved = 0;
    ::ExecuteEditCommand(
        *this, [&moved, units](EditView& v) { return PullAtCaret(v, units, &moved); }, 40507, 0); // "spacing"
    return moved;
}

void CSxwView::CaretPullPitch(int steps)
{
    ::ExecuteEditCommand(
        *this, [steps](EditView& v) { return DragPitch(v, steps); }, 40523, 0); // "pitch change"
}

// ---- Mouse, keys, focus ------------------------------------------------------------------------------

void CSxwView::mousePressEvent(QMouseEvent* event)
{
    if (!CloseEditor()) {
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (buttonDown_ == 0)
            ShowContextMenu(PointOf(event->position()), true);
        return;
    }
    if (event->button() != Qt::LeftButton || GetScore() == nullptr) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    buttonDown_ = 1;
    pressPoint_ = dragPoint_ = PointOf(event->position());
    caret_.ButtonDown();
}

void CSxwView::mouseMoveEvent(QMouseEvent* event)
{
    if (buttonDown_ == 0)
        return;
    const CPoint p = PointOf(event->position());
    if (ClientRect().PtInRect(p))
        StopAutoScroll();
    else
        StartAutoScroll(kAutoScrollMs);
    dragPoint_ = p;
    caret_.Drag(pressPoint_, p);
}

void CSxwView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || buttonDown_ == 0) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    buttonDown_ = 0;
    dragPoint_ = PointOf(event->position());
    CRect drag(pressPoint_.x, pressPoint_.y, dragPoint_.x, dragPoint_.y);
    drag.NormalizeRect();
    int item = -1;
    if (caret_.ButtonUp(dragPoint_, drag, &item) == 0)
        Beep();
    else if (item >= 0 && OpenLyricLine(*this, static_cast<std::int16_t>(item)).IsOk()) {
        // A click on a lyric line; inside the syllable the text caret goes to
        // the clicked character.
        TextEntry& editor = Editor();
        const QPoint local = editor.mapFrom(viewport(), event->position().toPoint());
        if (editor.rect().contains(local))
            editor.setCursorPosition(editor.cursorPositionAt(local));
    }
}

void CSxwView::wheelEvent(QWheelEvent* event)
{
    const int d = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    const PageMetrics& m = drawer_->Metrics();
    if ((event->modifiers() & Qt::ControlModifier) != 0)
        ScrollByLogical((-d * 2 * m.UnitX()) / 120, 0);
    else
        ScrollByLogical(0, (-d * 2 * m.UnitY()) / 120);
    event->accept();
}

void CSxwView::keyPressEvent(QKeyEvent* event)
{
    const KeyTranslation key = TranslateKeyPress(*event);
    if (key.key != 0 && OnKeyDownNavigate(key.key, key.modifiers)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool CSxwView::OnKeyDownNavigate(unsigned key, unsigned modifiers)
{
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return false;
    if (key == VK_TAB || (key >= VK_END && key <= VK_DOWN)) {
        if (caret_.KeyMove(key, modifiers, 1) == 0)
            Beep();
        return true;
    }
    if (key == VK_PRIOR || key == VK_NEXT) {
        const int page = ClientRect().Height();
        const int dy = key == VK_PRIOR ? -page : page;
        if ((modifiers & 2u) != 0)
            ScrollByLogical(dy == page ? ClientRect().Width() : -ClientRect().Width(), 0);
        else if (!ScrollByLogical(0, dy))
            Beep();
        return true;
    }
    if (!IsTextEntryOpen() && key == VK_APPS) {
        commands_.Run(kContextMenuAtCaret);
        return true;
    }
    if (IsTextEntryOpen() && key == VK_ESCAPE)
        return true;
    return false;
}

void CSxwView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!focusShowsCaret_) {
        focusShowsCaret_ = true;
        caret_.ShowFocused();
    }
    // With the in-place editor open the focus moves on to it once the
    // activation has settled.
    if (IsTextEntryOpen())
        QTimer::singleShot(0, this, [this] {
            if (IsTextEntryOpen() && hasFocus())
                textEntry_->setFocus(Qt::OtherFocusReason);
        });
}

void CSxwView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (focusShowsCaret_) {
        focusShowsCaret_ = false;
        caret_.Hide(true);
    }
    SystemCaretHide();
}

void CSxwView::closeEvent(QCloseEvent* event)
{
    // Closing the last window of a modified document asks to save it.
    if (document_.Views().size() == 1 && !SxwDocTemplate::SaveModified(document_, this)) {
        event->ignore();
        return;
    }
    StopAutoScroll();
    QAbstractScrollArea::closeEvent(event);
}

LRESULT CSxwView::ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SX_STOPPLAY:
        playState_ = 0;
        if (playback_)
            playback_->Stop();
        return 0;
    case WM_SX_MIDICHORD:
        // Chords from the keyboard go in only while this view has the focus,
        // as one "typing" step.
        if (!hasFocus() || GetScore() == nullptr)
            return 0;
        ExecuteInlineEdit(*this, 40504, [this, wParam, lParam] {
            return EnterMidiChord(*this, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
        });
        return 0;
    case WM_SX_EDITCOLOUR:
        // The colour scheme changed: the in-place editor takes the new
        // highlight colour (an editor made later reads it itself).
        if (textEntry_ != nullptr)
            textEntry_->SetTextColour(static_cast<COLORREF>(lParam));
        return 1;
    default:
        return 0;
    }
}

void CSxwView::OnUpdate(int hint, void* object)
{
    OnDocumentUpdate(nullptr, hint, object);
}

void CSxwView::OnDocumentRenamed()
{
    const std::string title = document_.Title().empty() ? std::string("Untitled") : document_.Title();
    setWindowTitle(QStringFromCp1252(title));
}
