/*
 * Lets the user give colours to named rows, either from a palette grid or from a colour chooser,
 * and draws both controls by hand into an off-screen image. The list owns the working colours: a
 * palette click goes through HitTest and OnClick to SetSelectedColour, and a double click goes to
 * EditRowAt, both ending in SetRowColour. The palette has to be linked to its list by Layout
 * before a click has an effect. The dialog fills the list from its own copy of the colours and
 * reads them back in accept, so Cancel discards the edits along with any restored defaults.
 */
#include "notation/dialogs/sheets/colour_scheme.h"

#include "notation/dialogs/owner_draw_button.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

} // namespace

// Tries prefixes from the longest down and takes the first that fits together with the dots. With
// 10 units per character, dots of 30 and a width of 75, an eight-letter text needs 80 and is cut
// to four letters: 40 + 30 = 70. The spare counts only in the test of the whole text.
std::string AbbreviateToWidth(const std::function<int(std::string_view)>& measure, const std::string& text,
    int width, int spare, bool* shortened)
{
    if (shortened != nullptr)
        *shortened = false;
    if (text.empty() || measure(text) + spare <= width)
        return text;
    if (shortened != nullptr)
        *shortened = true;
    const int dots = measure("...");
    // Stays 1 when no prefix fits, or when the text has a single character and the loop does not
    // run, so the result can be wider than asked.
    std::size_t keep = 1;
    for (std::size_t n = text.size() - 1; n >= 1; --n) {
        if (measure(std::string_view(text).substr(0, n)) + dots <= width) {
            keep = n;
            break;
        }
    }
    return text.substr(0, keep) + "...";
}

// --- List ---------------------------------------------------------------------------------------

ColourSchemeList::ColourSchemeList(QWidget* parent)
    : QListWidget(parent)
{
    SetControlId(this, kControlId);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Items, colours and the row count are reset together, because the items hold indices into the
// colour array.
void ColourSchemeList::InitColumns()
{
    clear();
    colours_.clear();
    rowCount_ = 0;
}

void ColourSchemeList::AddRow(const std::string& name, const ColourRef& colour)
{
    auto* item = new QListWidgetItem(QStringFromCp1252(name));
    colours_.push_back(colour);
    // The item carries the index of its colour, so the third row added holds 2. Lookups go through
    // this index and not through the row number.
    item->setData(Qt::UserRole, static_cast<int>(colours_.size()) - 1);
    // The list takes ownership of the item here, and clear() deletes it later.
    insertItem(rowCount_, item);
    ++rowCount_;
}

// Both the row and the index stored in its item are checked, so a row of -1 or one past the end
// gives a default-constructed colour.
ColourRef ColourSchemeList::RowColour(int row) const
{
    const QListWidgetItem* it = row >= 0 && row < count() ? item(row) : nullptr;
    const int index = it != nullptr ? it->data(Qt::UserRole).toInt() : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= colours_.size())
        return {};
    return colours_[static_cast<std::size_t>(index)];
}

ColourArray ColourSchemeList::AllColours() const
{
    ColourArray all;
    for (int i = 0; i < count(); ++i)
        all.push_back(RowColour(i));
    return all;
}

// Changes the data without repainting; callers update the viewport once after their last row. A
// row out of range changes no colour.
void ColourSchemeList::SetRowColour(int row, COLORREF value, int kind)
{
    const QListWidgetItem* it = row >= 0 && row < count() ? item(row) : nullptr;
    const int index = it != nullptr ? it->data(Qt::UserRole).toInt() : -1;
    if (index >= 0 && static_cast<std::size_t>(index) < colours_.size()) {
        // Stored as given: a system kind keeps following the desktop.
        ColourRef& c = colours_[static_cast<std::size_t>(index)];
        c = ColourRef(value);
        if (kind != ColourRef::kValue)
            c = ColourRef(value, kind);
    }
    // Makes the next paint call MapToNearest again when nearest colours are in use.
    mapped_ = false;
}

void ColourSchemeList::MapToNearest() { mapped_ = true; }

bool ColourSchemeList::SetSelectedColour(const ColourRef& colour)
{
    ColourRef resolved = colour;
    if (colour.Kind() == ColourRef::kButtonFace) {
        // Asked once, before the loop, so all selected rows get the same colour and a cancel
        // leaves them untouched. A missing chooser counts as a cancel.
        const std::optional<COLORREF> chosen = chooser ? chooser() : std::nullopt;
        if (!chosen)
            return false;
        resolved.SetChosen(*chosen);
    }
    bool any = false;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            SetRowColour(i, resolved.Value(), resolved.Kind());
            any = true;
        }
    }
    viewport()->update();
    return any;
}

// Changes only the row under the pointer, whatever is selected, and stores a fixed value, so a row
// that followed a system colour stops doing so.
bool ColourSchemeList::EditRowAt(QPoint pos)
{
    QListWidgetItem* it = itemAt(pos);
    if (it == nullptr)
        return false;
    const std::optional<COLORREF> chosen = chooser ? chooser() : std::nullopt;
    if (!chosen)
        return false;
    SetRowColour(row(it), *chosen, ColourRef::kValue);
    viewport()->update();
    return true;
}

// The base class is not called, so Qt's own double-click handling, such as the doubleClicked
// signal, does not run.
void ColourSchemeList::mouseDoubleClickEvent(QMouseEvent* event) { EditRowAt(event->position().toPoint()); }

namespace {
// Qt::UserRole itself holds the colour index, so the image data needs roles of its own.
constexpr int kColourRowStateRole = Qt::UserRole + 1;
constexpr int kColourRowImageRole = Qt::UserRole + 2;
constexpr int kColourRowCutRole = Qt::UserRole + 3;

// The image mixed half and half with a colour (its transparency kept).
QImage ColourRowBlend(const QImage& source, const QColor& with)
{
    // This format stores plain 32-bit QRgb pixels with alpha not multiplied in, which the direct
    // line access below relies on. The conversion also leaves the caller's image unchanged.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Each channel is averaged and rounded down: red 200 mixed with 101 gives 150.
            line[x] = qRgba((qRed(p) + with.red()) / 2, (qGreen(p) + with.green()) / 2, (qBlue(p) + with.blue()) / 2,
                qAlpha(p));
        }
    }
    return image;
}
} // namespace

void ColourSchemeList::SetRowStateImage(int row, int image)
{
    if (QListWidgetItem* it = row >= 0 && row < count() ? item(row) : nullptr) {
        it->setData(kColourRowStateRole, image);
        viewport()->update();
    }
}

void ColourSchemeList::SetRowImage(int row, int image, bool cut)
{
    if (QListWidgetItem* it = row >= 0 && row < count() ? item(row) : nullptr) {
        it->setData(kColourRowImageRole, image);
        it->setData(kColourRowCutRole, cut);
        viewport()->update();
    }
}

void ColourSchemeList::DrawRowImages(QPainter& painter, int row, const QRect& bounds, bool selected) const
{
    const QListWidgetItem* it = item(row);
    // Images never reach into the next row.
    painter.setClipRect(bounds);
    int iconLeft = bounds.left();
    if (!stateImages_.empty()) {
        // A row that was given no state yields 0 here, which means no image; state 1 draws entry
        // 0.
        const int state = it->data(kColourRowStateRole).toInt();
        if (state >= 1 && static_cast<std::size_t>(state) <= stateImages_.size())
            painter.drawImage(bounds.topLeft(), stateImages_[static_cast<std::size_t>(state - 1)]);
        // The width is added even for a row without a state image, so the small images line up in
        // one column.
        iconLeft += stateImages_.front().width();
    }
    // Validity has to be tested before toInt, which would turn an unset value into 0 and so draw
    // the first image.
    const QVariant image = it->data(kColourRowImageRole);
    if (smallImages_.empty() || !image.isValid() || bounds.isEmpty())
        return;
    const int index = image.toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= smallImages_.size())
        return;
    // Stretched to 16 x 16 whatever its shape. Selection takes precedence over the cut mark in the
    // blending below.
    QImage picture = smallImages_[static_cast<std::size_t>(index)].scaled(16, 16);
    if (selected)
        picture = ColourRowBlend(picture, palette().color(QPalette::Highlight));
    else if (it->data(kColourRowCutRole).toBool())
        picture = ColourRowBlend(picture, palette().color(QPalette::Base));
    painter.drawImage(QPoint(iconLeft, bounds.top()), picture);
}

// Paints the whole list without the base class, in layers: backgrounds, row images, swatches, then
// labels and the focus frame. A later layer covers an earlier one, so the order matters.
void ColourSchemeList::paintEvent(QPaintEvent*)
{
    if (useNearest_ && !mapped_)
        MapToNearest();
    QImage image(viewport()->size(), QImage::Format_RGB32);
    const QPalette& pal = palette();
    image.fill(pal.color(QPalette::Base));
    const bool focus = hasFocus();
    {
        // The block releases this device context before a QPainter opens on the same image; the
        // swatch pass below is scoped for the same reason.
        std::unique_ptr<CDC> dc = CreateRasterDC(&image);
        for (int i = 0; dc && i < count(); ++i) {
            const QRect r = visualItemRect(item(i));
            const bool selected = item(i)->isSelected();
            const COLORREF back = FromQColor(pal.color(selected && focus ? QPalette::Highlight : QPalette::Base));
            // Starts one row height in from the left, so the square under the swatch keeps the
            // base colour even on a highlighted row.
            dc->FillSolidRect(r.left() + r.height(), r.top(), r.width() - r.height(), r.height(), back);
        }
    }
    if (!stateImages_.empty() || !smallImages_.empty()) {
        QPainter painter(&image);
        for (int i = 0; i < count(); ++i)
            DrawRowImages(painter, i, visualItemRect(item(i)), item(i)->isSelected());
    }
    {
        std::unique_ptr<CDC> dc = CreateRasterDC(&image);
        for (int i = 0; dc && i < count(); ++i) {
            const QRect r = visualItemRect(item(i));
            const int h = r.height();
            // The margin is a sixteenth of the row height, but at least 1: a 20 pixel row gets 1,
            // a 40 pixel row gets 2 and so a swatch from 2 to 38.
            const int shrink = h / 16 < 2 ? 1 : h / 16;
            const CRect swatch(r.left() + shrink, r.top() + shrink, r.left() + h - shrink, r.bottom() + 1 - shrink);
            RowColour(i).DrawSwatch(*dc, swatch, false, useNearest_);
        }
    }
    QPainter painter(&image);
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i) {
        const QRect r = visualItemRect(item(i));
        // The label follows the swatch square, or the small image when the
        // rows have one.
        const int iconEnd = smallImages_.empty() ? 0 : (stateImages_.empty() ? 0 : stateImages_.front().width()) + 16;
        // With 20 pixel rows, state images 13 wide and small images present, the icons end at 13 +
        // 16 = 29. That exceeds 20, so the label starts at 29 + 2 = 31.
        const int labelLeft = std::max(r.height(), iconEnd);
        const QRect label(r.left() + labelLeft + 2, r.top(), r.width() - labelLeft - 4, r.height());
        const bool selected = item(i)->isSelected();
        painter.setPen(pal.color(selected && focus ? QPalette::HighlightedText : QPalette::Text));
        // The 4 added to the width cancels the spare of 4, so a text exactly as wide as the label
        // is still shown whole.
        const std::string text = AbbreviateToWidth(
            [&](std::string_view s) { return metrics.horizontalAdvance(QString::fromLatin1(s.data(), qsizetype(s.size()))); },
            item(i)->text().toStdString(), label.width() + 4, 4);
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, QString::fromStdString(text));
        if (focus && currentRow() == i) {
            painter.setPen(Qt::DotLine);
            painter.drawRect(r.adjusted(r.height(), 0, -1, -1));
        }
    }
    // Drawing on the image must be finished before it is copied. The viewport is painted in one
    // step, which avoids flicker.
    painter.end();
    QPainter(viewport()).drawImage(0, 0, image);
}

// --- Palette ------------------------------------------------------------------------------------

ColourPalette::ColourPalette(const ColourArray& palette, QWidget* parent)
    : QPushButton(QStringLiteral("Colours"), parent)
    , palette_(palette)
    , columns_(static_cast<int>(palette.size()))
{
    SetControlId(this, kControlId);
}

// Chooses the column count that makes the cells nearly square and centres the grid. Take ten
// colours in a 208 x 108 button: the margins of 4 leave w = 200 and h = 100, the figures traced
// below.
void ColourPalette::Layout(ColourSchemeList* target)
{
    target_ = target;
    const int w = width() - 2 * margin_;
    const int h = height() - 2 * margin_;
    const int n = static_cast<int>(palette_.size());
    if (n == 0 || w <= 0 || h <= 0) {
        // Nothing to lay out: no cell can be hit.
        cell_ = QSize(0, 0);
        grid_ = QSize(0, 0);
        origin_ = QPoint(margin_, margin_);
        // At least one column is kept, because HitTest and paintEvent divide by this number.
        columns_ = std::max(n, 1);
        rows_ = 1;
        return;
    }
    // The square root of n x w / h; the two 16s cancel out. Here it is the root of 20, about 4.47,
    // which gives 4 columns because the fraction is not above 0.49.
    const double x = std::sqrt(double(w) * 16 * n / (double(h) * 16));
    int columns = static_cast<int>(x);
    if (x - columns > 0.49)
        ++columns;
    // A tall, narrow area can give 0 columns, which would divide by zero on the next line; a wide
    // one can give more columns than colours.
    columns_ = std::clamp(columns, 1, n);
    rows_ = n / columns_;
    // A partly filled last row still counts: 10 / 4 = 2 rows hold only 8 colours, so there are 3.
    if (rows_ * columns_ < n)
        ++rows_;
    long long gw = columns_ * 16LL;
    long long gh = rows_ * 16LL;
    // Scales the 64 x 48 grid until it meets the tighter side. 48 x 200 is not below 64 x 100, so
    // the height limits it: 64 x 100 / 48 = 133 wide and 100 high.
    if (gh * w < gw * h) {
        gh = gh * w / gw;
        gw = w;
    } else {
        gw = gw * h / gh;
        gh = h;
    }
    // Cells are whole pixels, 133 / 4 = 33 by 100 / 3 = 33. The grid is then recomputed as 132 x
    // 99, so that centring uses its real size and the origin becomes (38, 4).
    cell_ = QSize(static_cast<int>(gw / columns_), static_cast<int>(gh / rows_));
    grid_ = QSize(cell_.width() * columns_, cell_.height() * rows_);
    origin_ = QPoint((w - grid_.width()) / 2 + margin_, (h - grid_.height()) / 2 + margin_);
}

QRect ColourPalette::CellRect(int column, int row) const
{
    return QRect(origin_.x() + column * cell_.width(), origin_.y() + row * cell_.height(), cell_.width(),
        cell_.height());
}

// Entries run row by row: with 4 columns, entry 9 lies in column 1 of row 2. The margins and the
// unused cells of the last row give -1.
int ColourPalette::HitTest(QPoint pos) const
{
    for (int i = 0; i < static_cast<int>(palette_.size()); ++i) {
        if (CellRect(i % columns_, i / columns_).contains(pos))
            return i;
    }
    return -1;
}

// The result tells which cell was hit, not whether a row took the colour; it is the same with no
// list linked or no row selected.
int ColourPalette::OnClick(QPoint pos)
{
    const int index = HitTest(pos);
    if (index >= 0 && target_ != nullptr)
        target_->SetSelectedColour(palette_[static_cast<std::size_t>(index)]);
    return index;
}

void ColourPalette::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // Passes the present target again, since Layout overwrites the link.
    Layout(target_);
}

void ColourPalette::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    pressed_ = -1;
    // The button finishes its own release before OnClick, which may open the colour chooser. The
    // cell under the release counts, not the one first pressed.
    QPushButton::mouseReleaseEvent(event);
    if (inside && event->button() == Qt::LeftButton)
        OnClick(event->position().toPoint());
    update();
}

void ColourPalette::paintEvent(QPaintEvent*)
{
    if (useNearest_ && !mapped_)
        MapToNearest();
    // Read from the cursor at paint time, so the sunken cell is the one now under the pointer
    // while the button is held.
    const int pressed = isDown() ? HitTest(mapFromGlobal(QCursor::pos())) : -1;
    QImage image(size(), QImage::Format_RGB32);
    image.fill(ToQColor(DialogSystemColour(kColourButtonFace)));
    {
        std::unique_ptr<CDC> dc = CreateRasterDC(&image);
        const COLORREF light = DialogSystemColour(kColourButtonHighlight);
        const COLORREF shadow = DialogSystemColour(kColourButtonShadow);
        for (int i = 0; dc && i < static_cast<int>(palette_.size()) && cell_.width() > 0 && cell_.height() > 0; ++i) {
            const QRect q = CellRect(i % columns_, i / columns_);
            const bool down = i == pressed;
            // QRect's right and bottom are the last pixels inside, hence the + 1. A cell 33 wide
            // starting at 38 has its swatch from 41 to 68; when pressed, the left and top edges
            // move in by 1.
            CRect swatch(q.left() + inset_, q.top() + inset_, q.right() + 1 - inset_, q.bottom() + 1 - inset_);
            if (down)
                swatch = CRect(swatch.left + 1, swatch.top + 1, swatch.right, swatch.bottom);
            palette_[static_cast<std::size_t>(i)].DrawSwatch(*dc, swatch, false, useNearest_);
            // Swapping the light and shadow edges makes the pressed cell look sunken.
            const COLORREF topLeft = down ? shadow : light;
            const COLORREF bottomRight = down ? light : shadow;
            dc->FillSolidRect(q.left(), q.top(), q.width(), 1, topLeft);
            dc->FillSolidRect(q.left(), q.top(), 1, q.height(), topLeft);
            dc->FillSolidRect(q.left(), q.bottom(), q.width(), 1, bottomRight);
            dc->FillSolidRect(q.right(), q.top(), 1, q.height(), bottomRight);
        }
    }
    QPainter(this).drawImage(0, 0, image);
}

// --- Dialog -------------------------------------------------------------------------------------

CColourSchemeDlg::CColourSchemeDlg(const std::vector<std::string>& names, const ColourArray& colours,
    const ColourArray& palette, const ColourArray& defaults, QWidget* parent)
    : QDialog(parent)
    , colours_(colours)
    , defaults_(defaults)
{
    setWindowTitle(QStringLiteral("Colour configuration"));
    // Makes sure there is a colour for each name, as the loop that adds the rows indexes both.
    // Surplus colours get no row and are gone after OK.
    if (colours_.size() < names.size())
        colours_.resize(names.size(), ColourRef(0, ColourRef::kWindowText));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    list_ = new ColourSchemeList(this);
    // A result still of the button-face kind means that no colour was picked, and is passed on as
    // none.
    list_->chooser = [] {
        const ColourRef chosen = ColourRef::Other().Choose();
        return chosen.Kind() == ColourRef::kButtonFace ? std::nullopt : std::optional<COLORREF>(chosen.Value());
    };
    palette_ = new ColourPalette(palette, this);
    palette_->setMinimumSize(80, 80);
    row->addWidget(list_, 1);
    row->addWidget(palette_, 1);
    layout->addLayout(row);
    auto* restore = new QPushButton(QStringLiteral("&Restore Defaults"), this);
    SetControlId(restore, kRestoreDefaults);
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(restore);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    list_->SetUseNearest(true);
    palette_->SetUseNearest(true);
    // Links the list and lays out for the present size; resizeEvent repeats the layout when the
    // size changes.
    palette_->Layout(list_);
    list_->InitColumns();
    for (std::size_t i = 0; i < names.size(); ++i)
        list_->AddRow(names[i], colours_[i]);
}

// Works on the list alone, so the defaults become final only with OK. Rows beyond the end of the
// defaults keep their colours.
void CColourSchemeDlg::RestoreDefaults()
{
    for (int i = 0; i < list_->count(); ++i) {
        if (static_cast<std::size_t>(i) < defaults_.size()) {
            const ColourRef& c = defaults_[static_cast<std::size_t>(i)];
            list_->SetRowColour(i, c.Value(), c.Kind());
        }
    }
    list_->viewport()->update();
}

// Reads the colours while the list is at hand and before closing; until then Colours() returns the
// starting set.
void CColourSchemeDlg::accept()
{
    colours_ = list_->AllColours();
    QDialog::accept();
}

bool RunColourSchemeDialog(QWidget* parent, ColourSchemeDialogData& data)
{
    // With nowhere to put the result, the dialog is not shown and the answer is the same as for
    // Cancel.
    if (data.colours == nullptr)
        return false;
    CColourSchemeDlg dialog(data.names, *data.colours, data.palette, data.defaults, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    *data.colours = dialog.Colours();
    return true;
}
