/*
 * Draws three kinds of picture button from state left behind by events and messages. Bitmaps are
 * loaded through a system colour map, and painting picks a stored image by state, falling back to
 * the normal picture and then to text. The chord button keeps a hover state that a single-shot
 * timer raises and a leave flattens, each change asking for a repaint. The pendulum stores the
 * beat number a message brings and finds its picture through a table of pointers into its own
 * frame array.
 */
#include "notation/dialogs/picture_buttons.h"

#include "notation/dialogs/chord_painter.h"
#include "notation/dialogs/sys_colour_map.h"
#include "notation/model/chord_name.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/control_id.h"

#include <QEnterEvent>
#include <QPainter>

#include <cstring>

// --- MappedBitmapButton ----------------------------------------------------------

MappedBitmapButton::MappedBitmapButton(QWidget* parent, int controlId)
    : QAbstractButton(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
}

int MappedBitmapButton::LoadBitmaps(int normalId, int selectedId, int focusedId, int disabledId)
{
    const SysColourMap map(SysColourMap::kButtonColours);
    for (QImage& bitmap : bitmaps_)
        bitmap = QImage();
    if (!LoadMappedBitmap(bitmaps_[0], normalId, 0, map.Entries(), map.Count()))
        return 0;
    int result = 1;
    const int others[3] = { selectedId, focusedId, disabledId };
    for (int i = 0; i < 3; ++i) {
        // Optional pictures go to slots 1 to 3, hence i + 1. An id of 0 leaves its slot null,
        // which paintEvent skips; a failed load only lowers the result and the loop goes on.
        if (others[i] != 0 && !LoadMappedBitmap(bitmaps_[i + 1], others[i], 0, map.Entries(), map.Count()))
            result = 0;
    }
    // The size hint comes from the normal picture, so the layout has to be told that it may have
    // changed.
    updateGeometry();
    update();
    return result;
}

QSize MappedBitmapButton::sizeHint() const
{
    return bitmaps_[0].isNull() ? QSize(24, 24) : bitmaps_[0].size();
}

void MappedBitmapButton::paintEvent(QPaintEvent*)
{
    // The order of tests sets the priority: disabled, then pressed, then focused. Each test also
    // needs its image, so a pressed button with focus but no selected picture shows the focused
    // one.
    const QImage* picture = &bitmaps_[0];
    if (!isEnabled() && !bitmaps_[3].isNull())
        picture = &bitmaps_[3];
    else if (isDown() && !bitmaps_[1].isNull())
        picture = &bitmaps_[1];
    else if (hasFocus() && !bitmaps_[2].isNull())
        picture = &bitmaps_[2];
    QPainter painter(this);
    if (picture->isNull()) {
        // Without its bitmaps the button shows its text on a plain face.
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    painter.drawImage(0, 0, *picture);
}

// --- SymbolButton ----------------------------------------------------------------


SymbolButton::SymbolButton(QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
{
    // One timeout per start: without this the timer would keep firing while the mouse rests.
    hoverTimer_.setSingleShot(true);
    QObject::connect(&hoverTimer_, &QTimer::timeout, this, [this] { OnMouseHover(); });
}

void SymbolButton::DrawItem(const OwnerDrawItem& item, bool)
{
    if (item.dc == nullptr)
        return;
    CDC& dc = *item.dc;
    const COLORREF text = DialogSystemColour(kColourButtonText);
    const COLORREF face = DialogSystemColour(kColourButtonFace);
    const ChordRecord shown = ChordRecordInKey(chord, transposition);
    {
        // The inner block destroys the chord painter before the frame's pens are selected into the
        // same dc.
        DcChordPainter painter(dc);
        ChordRecordDraw(shown, style, painter, item.rect, text, face, 0, 0);
    }
    if (hover_ == kFlat)
        return;
    const COLORREF light = DialogSystemColour(kColourButtonHighlight);
    const COLORREF dark = DialogSystemColour(kColourButtonShadow);
    // The first pen draws the left and top edges, the second the right and bottom. Raised puts
    // light first, sunken swaps the two colours.
    CPen first(PS_SOLID, 0, hover_ == kRaised ? light : dark);
    CPen second(PS_SOLID, 0, hover_ == kRaised ? dark : light);
    const CRect& r = item.rect;
    CPen* old = dc.SelectObject(&first);
    dc.MoveTo(r.left, r.bottom - 1);
    dc.LineTo(r.left, r.top);
    dc.LineTo(r.right - 1, r.top);
    dc.SelectObject(&second);
    dc.MoveTo(r.right - 1, r.top + 1);
    dc.LineTo(r.right - 1, r.bottom - 1);
    dc.LineTo(r.left, r.bottom - 1);
    // The previous pen goes back in because first and second are destroyed on return and must not
    // stay selected.
    dc.SelectObject(old);
}

bool SymbolButton::StartTracking()
{
    // Qt reports enter, move and leave to every widget with mouse tracking;
    // the hover comes from our own timer, re-armed by each move.
    setMouseTracking(true);
    tracking_ = 1;
    // If the mouse is already inside, no enter event will come to start the countdown, so it
    // starts here.
    if (underMouse())
        hoverTimer_.start(kHoverTimeMs);
    return true;
}

int SymbolButton::OnMouseHover()
{
    if (hover_ == kFlat || hover_ == kSunken) {
        hover_ = kRaised;
        update();
    }
    hoverTimer_.stop();
    setMouseTracking(true);
    tracking_ = 1;
    return 1;
}

int SymbolButton::OnMouseLeave()
{
    // Stops a pending countdown, which would otherwise raise the button after the mouse has gone.
    // The tracking flag stays set, so the next enter arms the timer again.
    hoverTimer_.stop();
    if (hover_ != kFlat) {
        hover_ = kFlat;
        update();
    }
    return 1;
}

void SymbolButton::OnMouseMove()
{
    // Restarting the timer on each move means it expires only after the mouse has been still for
    // the full delay. A raised button needs no countdown.
    if (tracking_ != 0 && hover_ != kRaised)
        hoverTimer_.start(kHoverTimeMs);
}

void SymbolButton::enterEvent(QEnterEvent* event)
{
    OnMouseMove();
    OwnerDrawButton::enterEvent(event);
}

void SymbolButton::leaveEvent(QEvent* event)
{
    if (tracking_ != 0)
        OnMouseLeave();
    OwnerDrawButton::leaveEvent(event);
}

void SymbolButton::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove();
    OwnerDrawButton::mouseMoveEvent(event);
}

// --- MetronomePendulum -------------------------------------------------------------

MetronomePendulum::MetronomePendulum(QWidget* parent, int controlId)
    : QAbstractButton(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    const SysColourMap map(SysColourMap::kButtonColours);
    LoadMappedBitmap(rest_, kRestBitmap, 0, map.Entries(), map.Count());
    for (int i = 0; i < kFrames; ++i)
        LoadMappedBitmap(frames_[static_cast<std::size_t>(i)], kFirstFrameBitmap + i, 0, map.Entries(), map.Count());
    // The pointers stay valid because frames_ is a fixed array in the same object. FrameOfBeat
    // gives -1 only outside the table, so each index here is usable.
    for (int n = 0; n < kTableSize; ++n)
        table_[static_cast<std::size_t>(n)] = &frames_[static_cast<std::size_t>(FrameOfBeat(n))];
}

MetronomePendulum::~MetronomePendulum()
{
    DetachMessages();
    table_.fill(nullptr);
}

int MetronomePendulum::FrameOfBeat(int beatIndex)
{
    if (beatIndex < 0 || beatIndex >= kTableSize)
        return -1;
    // Twelve beats make one swing out and back: 6 gives frame 6, 7 gives 5, 11 gives 1, and the
    // next 0 closes the cycle without repeating an end frame.
    return beatIndex <= 6 ? beatIndex : 12 - beatIndex;
}

LRESULT MetronomePendulum::HandleMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == kMetroBeatMessage)
        return OnMetroBeat(static_cast<int>(wParam));
    return 0;
}

int MetronomePendulum::OnMetroBeat(int beatIndex)
{
    beat_ = beatIndex;
    // Unlike update(), repaint() draws before returning, so successive beats are not merged into
    // one paint.
    repaint();
    return 0;
}

const QImage& MetronomePendulum::CurrentPicture() const
{
    // An index past the table (the sender keeps to -1..11) shows the rest picture.
    if (beat_ < 0 || beat_ >= kTableSize)
        return rest_;
    return *table_[static_cast<std::size_t>(beat_)];
}

QSize MetronomePendulum::sizeHint() const
{
    return { 66, 74 };
}

void MetronomePendulum::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const COLORREF face = DialogSystemColour(kColourButtonFace);
    painter.fillRect(rect(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    const QImage& picture = CurrentPicture();
    if (picture.isNull())
        return;
    painter.drawImage((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}
