/*
 * Provides a table of percussion instruments and a stave on which each place, a line or a space,
 * carries one instrument. Places are counted from 0 at the middle of the stave, upwards positive,
 * and the same numbering serves drawing, mouse hits, keyboard moves and, through an index
 * conversion, the map. The stave edits its own copy of the map, one current place at a time.
 * Resizing recomputes the columns and the vertical origin, which painting and hit testing then
 * share, so a change to that geometry affects both.
 */
#include "notation/dialogs/percussion_controls.h"

#include "midilib/percussion_names.h"
#include "notation/dialogs/owner_draw_button.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

QColor PercussionColour(int index)
{
    const COLORREF c = DialogSystemColour(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QFont PercussionNameFont(bool bold)
{
    QFont font;
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

} // namespace

// --- Percussion list -------------------------------------------------------------------------

PercussionListCtrl::PercussionListCtrl(QWidget* parent, int controlId)
    : QTreeWidget(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Reloads the list and rebuilds one row per instrument, then selects the first row if there is
// one. An empty path uses the default loader. The result is the loader's own return value, not a
// count of the rows.
int PercussionListCtrl::Fill(const std::string& path)
{
    clear();
    list_.Clear();
    setColumnCount(4);
    setHeaderLabels({ QStringLiteral("Instrument"), QStringLiteral("MIDI"), QStringLiteral("MIDI +"),
        QStringLiteral("MIDI -") });
    const int count = path.empty() ? LoadPercussionFile(list_) : LoadPercussionFileFrom(list_, path);
    for (int i = 0; i < list_.Count(); ++i) {
        const PercussionInstrument& instrument = list_.At(i);
        auto* row = new QTreeWidgetItem(this);
        row->setText(0, QStringFromCp1252(instrument.name));
        // The row carries its index in the list; the other methods look instruments up by this
        // number and not by the row's position.
        row->setData(0, Qt::UserRole, i);
        // An unnamed instrument keeps its row, with the key columns blank.
        if (instrument.name.empty())
            continue;
        for (int k = 0; k < 3; ++k) {
            const int key = instrument.entry.KeyByte(k);
            // Key bytes 0 to 2 fill columns 1 to 3; a value outside 1 to 127 leaves its cell
            // empty.
            if (key >= 1 && key <= 127)
                row->setText(1 + k, QStringFromCp1252(UntunedPercussionName(key)));
        }
    }
    for (int c = 0; c < 4; ++c)
        resizeColumnToContents(c);
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    return count;
}

// Both the entry and the name must agree, since either alone could fit several instruments. The
// first match wins; without one the selection stays as it was.
bool PercussionListCtrl::SelectMatching(const PercussionInstrument& instrument)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        const int index = row->data(0, Qt::UserRole).toInt();
        if (index < 0 || index >= list_.Count())
            continue;
        const PercussionInstrument& candidate = list_.At(index);
        if (candidate.entry == instrument.entry && candidate.name == instrument.name) {
            setCurrentItem(row);
            scrollToItem(row);
            return true;
        }
    }
    return false;
}

int PercussionListCtrl::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> rows = selectedItems();
    return rows.isEmpty() ? -1 : rows.front()->data(0, Qt::UserRole).toInt();
}

// --- Stave map -------------------------------------------------------------------------------

PercussionStaveMap::PercussionStaveMap(const PercussionMap& map, int lines,
    const PercussionInstrumentList& instruments, QWidget* parent, int controlId)
    : QWidget(parent)
    , map_(map)
    , instruments_(instruments)
    , lines_(std::clamp(lines, 1, 5))
    , visible_(2 * lines_ + 5)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    setFocusPolicy(Qt::StrongFocus);
    // Room for both name columns (Layout's widths) and a few places.
    const int nameWidth = QFontMetrics(PercussionNameFont(true)).horizontalAdvance(QStringLiteral("Accoustic Bass Drum"));
    setMinimumSize(9 * kStep + 2 * nameWidth + 4, 2 * kStep * (lines_ + 3));
}

// Places the two name columns from left to right. One step is half the distance between stave
// lines, so neighbouring places lie one step apart. Names are measured in bold, the font of the
// current place, so that highlighting needs no new layout. Spare width is split evenly: 60 pixels
// too many move all four x positions right by 30.
void PercussionStaveMap::Layout()
{
    const QFontMetrics metrics(PercussionNameFont(true));
    nameSize_ = QSize(metrics.horizontalAdvance(QStringLiteral("Accoustic Bass Drum")), metrics.height());
    const int s = kStep;
    staveLeft_ = 0;
    lineNameX_ = 4 * s;
    spaceNameX_ = lineNameX_ + nameSize_.width() + 3 * s;
    staveRight_ = spaceNameX_ + nameSize_.width() + 2 * s;
    const int needed = 4 * s + 3 * s + 2 * nameSize_.width() + 2 * s;
    if (width() > needed) {
        const int shift = (width() - needed) / 2;
        staveLeft_ += shift;
        lineNameX_ += shift;
        spaceNameX_ += shift;
        staveRight_ += shift;
    }
    // The height may have changed, so the vertical origin is computed again for the same centre
    // place.
    SetCentre(centre_);
    // Always odd, giving the centre place equally many neighbours above and below: a height of 16
    // steps gives 17 places.
    visible_ = (height() / (2 * s)) * 2 + 1;
    update();
}

void PercussionStaveMap::SetCentre(int place)
{
    centre_ = place;
    // This is the y of place 0, not of the centre place. With place 3 at the centre, place 0 lies
    // three steps below the middle.
    centreY_ = height() / 2 + place * kStep;
}

// The lowest useful scroll position, where the lowest place reaches the bottom. With 17 visible
// places that is the lowest place plus 8, but never above 0, so a tall widget stays centred on 0.
int PercussionStaveMap::CentreLow() const
{
    const int half = (visible_ - 1) / 2;
    return std::min(PercussionMap::kLowestPlace + half, 0);
}

int PercussionStaveMap::CentreHigh() const
{
    const int half = (visible_ - 1) / 2;
    return std::max(PercussionMap::kHighestPlace - half, 0);
}

void PercussionStaveMap::ScrollTo(int place)
{
    SetCentre(place);
    update();
}

// Finds the nearest even and the nearest odd place for the height of the click, then lets the
// column choose between them. A click two and a half steps above place 0 gives 2 as the even and 3
// as the odd candidate. A miss returns false and keeps the current place.
bool PercussionStaveMap::HitTest(QPoint point)
{
    const int s = kStep;
    const int dy = point.y() - centreY_;
    const int a = std::abs(dy);
    int even = ((a + s) / (2 * s)) * 2;
    int odd = (a / (2 * s)) * 2 + 1;
    if (dy > 0) {
        even = -even;
        odd = -odd;
    }
    // An odd number of lines has a line at place 0, so lines are even: 4, 2, 0, -2, -4 for five.
    // With four lines place 0 is a space and lines are odd: 3, 1, -1, -3.
    const bool evenLines = (lines_ & 1) == 0;
    int place = 0;
    // Each column begins four steps left of its names to take in the note heads. A strip two steps
    // wide between the columns belongs to neither.
    if (point.x() > spaceNameX_ - 4 * s && point.x() < staveRight_ - s)
        place = evenLines ? even : odd; // the spaces
    else if (point.x() > lineNameX_ - 4 * s && point.x() < spaceNameX_ - 6 * s)
        place = evenLines ? odd : even; // the lines
    else
        return false;
    // A click beyond the places the map has is ignored.
    if (!PercussionMap::IsPlace(place))
        return false;
    current_ = place;
    update();
    return true;
}

// Moves the current place and scrolls it into view. Past either end a small step of 1 or 2 is
// refused, while a larger one stops at the last place: 5 up from two below the top lands on the
// top. Returns 1 if the place changed, else 0.
int PercussionStaveMap::MoveBy(int step)
{
    int next = current_ + step;
    if (next > PercussionMap::kHighestPlace)
        next = std::abs(step) < 3 ? current_ : PercussionMap::kHighestPlace;
    if (next < PercussionMap::kLowestPlace)
        next = std::abs(step) < 3 ? current_ : PercussionMap::kLowestPlace;
    if (next == current_)
        return 0;
    EnsureVisible(next);
    current_ = next;
    update();
    return 1;
}

int PercussionStaveMap::ToLineColumn()
{
    if (IsLine(current_))
        return 1;
    return MoveBy(current_ <= 0 ? -1 : 1);
}

int PercussionStaveMap::ToSpaceColumn()
{
    if (!IsLine(current_))
        return 0;
    return MoveBy(current_ <= 0 ? 1 : -1);
}

// The square around a place's note head, centred vertically on the place and lying wholly left of
// the name. Painting and EnsureVisible() both use it.
QRect PercussionStaveMap::MarkerSquare(int place) const
{
    const int m = 2 * kStep - 4;
    const int x = IsLine(place) ? lineNameX_ : spaceNameX_;
    const int h = 2 * kStep - 2;
    const int top = PlaceY(place) - h / 2 + 1;
    const int left = x - 2 - (3 * m) / 2;
    return QRect(left, top, m, m);
}

bool PercussionStaveMap::EnsureVisible(int place)
{
    const QRect marker = MarkerSquare(place);
    int centre = centre_;
    // Raising the centre moves the places down the widget. The extra 1 covers the part of a step
    // lost in the division, so the marker ends up fully inside.
    if (marker.top() < 0)
        centre += (0 - marker.top()) / kStep + 1;
    else if (marker.bottom() > height())
        centre -= (marker.bottom() - height()) / kStep + 1;
    if (centre == centre_)
        return false;
    ScrollTo(centre);
    return true;
}

const PercussionEntry& PercussionStaveMap::CurrentEntry() const
{
    return map_.EntryAt(PercussionMap::IndexOfPlace(current_));
}

void PercussionStaveMap::SetCurrentEntry(const PercussionEntry& entry)
{
    map_.SetEntryAt(PercussionMap::IndexOfPlace(current_), entry);
    update();
}

void PercussionStaveMap::ClearAll()
{
    // Resets the entries only; the current place and the scroll position stay.
    map_.Reset();
    update();
}

void PercussionStaveMap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void PercussionStaveMap::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    // The hit test has already made the clicked place current when the callback runs, so the
    // callback can read the new entry.
    if (HitTest(event->position().toPoint()) && onPicked)
        onPicked();
    QWidget::mousePressEvent(event);
}

void PercussionStaveMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor face = PercussionColour(kColourButtonFace);
    const QColor text = PercussionColour(kColourButtonText);
    painter.fillRect(rect(), face);
    if (staveLeft_ > staveRight_)
        return;
    const int s = kStep;
    painter.setPen(text);
    // The stave lines.
    const int top = PlaceY(lines_ - 1);
    for (int i = 0; i < lines_; ++i)
        painter.drawLine(staveLeft_, top + 2 * i * s, staveRight_, top + 2 * i * s);
    // A stave of several lines gets a bar two pixels thick at its left end; a single line has no
    // height to span.
    if (lines_ > 1) {
        const int bottom = top + 2 * (lines_ - 1) * s;
        painter.drawLine(staveLeft_, top, staveLeft_, bottom);
        painter.drawLine(staveLeft_ + 1, top, staveLeft_ + 1, bottom);
    }
    const int half = (visible_ - 1) / 2;
    // Clipped to the places the map has, so the index conversion below never gets a place outside
    // it.
    const int highest = std::min(centre_ + half, static_cast<int>(PercussionMap::kHighestPlace));
    const int lowest = std::max(centre_ - half, static_cast<int>(PercussionMap::kLowestPlace));
    for (int place = highest; place >= lowest; --place) {
        const bool current = place == current_;
        const bool line = IsLine(place);
        const PercussionEntry& entry = map_.EntryAt(PercussionMap::IndexOfPlace(place));
        const QString name = QStringFromCp1252(instruments_.NameOfEntry(entry));
        const QFont font = PercussionNameFont(current);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const int x = line ? lineNameX_ : spaceNameX_;
        const int y = PlaceY(place) - metrics.height() / 2 - (line ? 1 : 0);
        if (!name.isEmpty()) {
            const QRect box(x, y, metrics.horizontalAdvance(name), metrics.height());
            // Clears the stave lines behind the name so that it stays readable; a place without a
            // name leaves them unbroken.
            painter.fillRect(box, face);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name);
        }
        // The head with its ledger stroke (a space's stroke lies one step further out).
        const QRect marker = MarkerSquare(place);
        const QPoint c = marker.center();
        const int strokeY = line ? c.y() : c.y() + (place < 0 ? s : -s);
        painter.setPen(text);
        painter.drawLine(c.x() - 3 * s / 2, strokeY, c.x() - 3 * s / 2 + 3 * s, strokeY);
        // Painted after the stroke: on a line it wipes the stroke's middle, leaving a piece on
        // each side of the head. A space's stroke lies outside the square and stays whole.
        painter.fillRect(marker, face);
        painter.setBrush(current ? text : face);
        painter.drawEllipse(marker.adjusted(2, 2, -2, -2));
        painter.setBrush(Qt::NoBrush);
    }
    // The sunken frame, doubled with the focus.
    const QColor shadow = PercussionColour(kColourButtonShadow);
    const QColor light = PercussionColour(kColourButtonHighlight);
    const QRect r = rect();
    // Dark left and top edges with light right and bottom ones make the widget look sunken; focus
    // adds a second ring one pixel further in.
    for (int inset = 0; inset < (hasFocus() ? 2 : 1); ++inset) {
        const QRect f = r.adjusted(inset, inset, -inset, -inset);
        painter.setPen(shadow);
        painter.drawLine(f.left(), f.bottom() - 1, f.left(), f.top());
        painter.drawLine(f.left(), f.top(), f.right(), f.top());
        painter.setPen(light);
        painter.drawLine(f.right(), f.top() + 1, f.right(), f.bottom());
        painter.drawLine(f.right(), f.bottom(), f.left() + 1, f.bottom());
    }
}
