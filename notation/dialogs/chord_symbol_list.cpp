/*
 * Draws chord symbols as list rows and lets one be picked from a popup. Fill copies each record
 * into records_ and stores its index with the row; when a row is painted, the delegate looks the
 * record up through RecordAt, moves it into the list's transposition and draws it off screen. Rows
 * sort by a key built once in Fill, so style and transposition must be set before it. The popup
 * hands the chosen record, a command and a close request to its owner's callbacks, in that order.
 */
#include "notation/dialogs/chord_symbol_list.h"

#include "notation/dialogs/chord_painter.h"
#include "notation/dialogs/owner_draw_button.h"
#include "notation/model/chord_name.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kRecordRole = Qt::UserRole;
constexpr int kColourHighlight = 13;
constexpr int kColourHighlightText = 14;

// The two highlight colours are read from the application palette at each call, so a changed
// palette shows at the next paint. Other indexes go to DialogSystemColour.
COLORREF ListColour(int index)
{
    if (index == kColourHighlight || index == kColourHighlightText) {
        const QPalette palette = QGuiApplication::palette();
        const QColor c = palette.color(
            QPalette::Active, index == kColourHighlight ? QPalette::Highlight : QPalette::HighlightedText);
        return RGB(c.red(), c.green(), c.blue());
    }
    return DialogSystemColour(index);
}

// Draws each row's chord through the device context.
class ChordRowDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's parent and so deletes it; setItemDelegate takes no ownership.
    explicit ChordRowDelegate(ChordSymbolListBox* list)
        : QStyledItemDelegate(list)
        , list_(list)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ChordRecord* record = list_->RecordAt(index.row());
        if (record == nullptr)
            return;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const COLORREF text = ListColour(selected ? kColourHighlightText : kColourMenuText);
        const COLORREF back = ListColour(selected ? kColourHighlight : kColourMenu);
        // The chord is drawn from (0, 0) in an image of the row's size and then placed at the
        // row's corner, so the drawing code needs no row offset.
        QImage image(option.rect.size(), QImage::Format_RGB32);
        {
            // The inner block ends the device context's life before the image is handed to the
            // painter.
            std::unique_ptr<CDC> dc = CreateRasterDC(&image);
            if (dc) {
                const ChordRecord shown = ChordRecordInKey(*record, list_->transposition);
                DcChordPainter chords(*dc);
                ChordRecordDraw(
                    shown, list_->style, chords, CRect(0, 0, option.rect.width(), option.rect.height()), text, back, 0, 0);
            }
        }
        painter->drawImage(option.rect.topLeft(), image);
    }
    // The height of 22 must match the row height CRecentChordsDlg uses to size its list.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return { 80, 22 }; }

private:
    ChordSymbolListBox* list_;
};

// A row that orders by the chord's sort key (root, alteration, quality,
// extensions) rather than by its text, so that B flat comes before B and
// B before B7 and Bm; rows of equal key, and rows without a record, order
// by their text.
class ChordSymbolRowItem : public QListWidgetItem {
public:
    // A type of its own lets operator< tell these rows from plain ones before it casts.
    static constexpr int kType = QListWidgetItem::UserType + 1;

    ChordSymbolRowItem(const QString& text, std::string sortKey)
        : QListWidgetItem(text, nullptr, kType)
        , sortKey_(std::move(sortKey))
    {
    }
    bool operator<(const QListWidgetItem& other) const override
    {
        if (other.type() != kType)
            return QListWidgetItem::operator<(other);
        const auto& row = static_cast<const ChordSymbolRowItem&>(other);
        if (sortKey_ != row.sortKey_)
            return sortKey_ < row.sortKey_;
        return QListWidgetItem::operator<(other);
    }

private:
    std::string sortKey_;
};

} // namespace

std::string ChordRecordText(const ChordRecord& record, ChordStyle style)
{
    return ChordNameString(&record.word, record.key, style, false);
}

ChordSymbolListBox::ChordSymbolListBox(QWidget* parent, int controlId)
    : QListWidget(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    setItemDelegate(new ChordRowDelegate(this));
    setSortingEnabled(true);
    const COLORREF menu = DialogSystemColour(kColourMenu);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(GetRValue(menu), GetGValue(menu), GetBValue(menu)));
    setPalette(p);
}

ChordSymbolListBox::~ChordSymbolListBox() = default;

void ChordSymbolListBox::Fill(const ChordSymbolList& list)
{
    for (const ChordSymbolListEntry& entry : list) {
        // Each record has its own allocation, so a pointer from RecordAt stays valid while
        // records_ grows, until ReleaseRecords or the list's end.
        records_.push_back(std::make_unique<ChordRecord>(entry.record));
        // Named and ordered as the row draws it: in the list's transposition.
        const ChordRecord shown = ChordRecordInKey(entry.record, transposition);
        auto* row = new ChordSymbolRowItem(QStringFromCp1252(ChordRecordText(shown, style)),
            ChordSortKey(&shown.word, shown.key, style));
        // Sorting moves rows, so the row keeps its record's index, not its position. A chord added
        // third keeps index 2 even if it is shown first.
        row->setData(kRecordRole, static_cast<int>(records_.size()) - 1);
        addItem(row);
    }
}

// Gives null for a row out of range, a row without an index and an index beyond records_, so
// callers need only the one null check.
const ChordRecord* ChordSymbolListBox::RecordAt(int row) const
{
    const QListWidgetItem* line = item(row);
    if (line == nullptr)
        return nullptr;
    const QVariant data = line->data(kRecordRole);
    if (!data.isValid())
        return nullptr;
    const int index = data.toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= records_.size())
        return nullptr;
    return records_[static_cast<std::size_t>(index)].get();
}

void ChordSymbolListBox::ReleaseRecords()
{
    // The indexes go before the records. Otherwise a later Fill, which counts from 0 again, would
    // give old rows the new records.
    for (int i = 0; i < count(); ++i)
        item(i)->setData(kRecordRole, QVariant());
    records_.clear();
}

CRecentChordsDlg::CRecentChordsDlg(const ChordSymbolList& recent, QPoint topLeft, ChordStyle style,
    std::int32_t transposition, Owner owner, QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
    , owner_(std::move(owner))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    list_ = new ChordSymbolListBox(this, kList);
    layout->addWidget(list_);
    // An empty list still gets the height of one row. Five chords give 5 rows, twelve give 8 and
    // the rest are reached by scrolling.
    rows_ = std::clamp(static_cast<int>(recent.size()), 1, kMaxRows);
    list_->setFixedHeight(rows_ * 22 + 2 * list_->frameWidth());
    move(topLeft);
    // Fill builds names and sort keys from these two values, so they come first.
    list_->transposition = transposition;
    list_->style = style;
    list_->Fill(recent);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    list_->setFocus();
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
}

void CRecentChordsDlg::Choose()
{
    // The record still belongs to the list, so the owner gets it before it is asked to close the
    // popup. With no current record the command and the close request still go out.
    const ChordRecord* record = list_->RecordAt(list_->currentRow());
    if (record != nullptr && owner_.setChord)
        owner_.setChord(*record);
    if (owner_.postCommand)
        owner_.postCommand(kEnterChordCommand);
    if (owner_.closePopup)
        owner_.closePopup();
}

void CRecentChordsDlg::keyPressEvent(QKeyEvent* event)
{
    // Both Return keys are taken here so that QDialog doesn't handle them; other keys, Escape
    // among them, keep its behaviour.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CRecentChordsDlg::changeEvent(QEvent* event)
{
    // The visibility test keeps activation changes of a hidden popup from asking for another
    // close.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && owner_.closePopup)
        owner_.closePopup();
    QDialog::changeEvent(event);
}
