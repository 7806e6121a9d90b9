/*
 * Shows the details of one score item and lets the user walk through its surroundings. Two
 * positions drive the display: cursor_ stands on a cell, and item_ on one item of that cell's
 * chain. Up and Dn move item_ alone, while the cell buttons move cursor_ and set item_ back to the
 * new cell's own item. Each move ends in Refresh, which rewrites every label and list from the two
 * positions. The title of the group box turns to "X" when the cell's chain fails its consistency
 * check.
 */
#include "notation/dialogs/item_probe_dialog.h"

#include "notation/cursor/item_probe.h"
#include "notation/model/item_description.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The order of the dialog's statics in labels_.
constexpr int kInspectorLabelIds[] = { CItemInspectorDlg::kCellIndex, CItemInspectorDlg::kCellOffset,
    CItemInspectorDlg::kTimePosition, CItemInspectorDlg::kDescription, CItemInspectorDlg::kInfoDescription,
    CItemInspectorDlg::kCellDuration, CItemInspectorDlg::kNextCellDuration, CItemInspectorDlg::kBar,
    CItemInspectorDlg::kLine, CItemInspectorDlg::kPart };
// The order must match lists_ as Refresh fills it: item word, item info, cell word, accidentals.
constexpr int kInspectorListIds[] = { CItemInspectorDlg::kWordList, CItemInspectorDlg::kInfoList,
    CItemInspectorDlg::kCellList, CItemInspectorDlg::kAccidentalList };

QString InspectorNumber(long value)
{
    return QString::number(value);
}

// Clearing first keeps lines of the previous item from staying; an empty vector leaves the list
// empty.
void FillInspectorList(QListWidget* list, const std::vector<std::string>& lines)
{
    list->clear();
    for (const std::string& line : lines)
        list->addItem(QStringFromCp1252(line));
}

} // namespace

CItemInspectorDlg::CItemInspectorDlg(
    const STATE& cursor, int strand, int itemIndex, const std::string& title, QWidget* parent)
    : QDialog(parent)
    , cursor_(cursor)
    , title_(title)
{
    setWindowTitle(QStringLiteral("Item"));
    // A strand outside the score is ignored, and the cursor stays on the strand it came with.
    if (strand >= 0 && strand < cursor_.StrandCount())
        cursor_.SelectStrand(strand);
    item_ = cursor_.CellRef();
    // Index 0 is the cell's own item, so only higher indexes need a search. The search works on a
    // copy: if the index is not found, item_ still refers to the cell.
    if (item_.IsValid() && itemIndex > 0) {
        ItemRef at = item_;
        if (ItemRefToIndex(at, itemIndex))
            item_ = at;
    }

    // The positions in labels_ are fixed by the id table, and the layout below and Refresh use
    // them as plain numbers. A new label needs its id, both loop and array sizes, and those uses
    // changed together.
    for (int i = 0; i < 10; ++i) {
        labels_[i] = new QLabel(this);
        SetControlId(labels_[i], kInspectorLabelIds[i]);
    }
    for (int i = 0; i < 4; ++i) {
        lists_[i] = new QListWidget(this);
        SetControlId(lists_[i], kInspectorListIds[i]);
    }

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Item: "), this));
    top->addWidget(labels_[0]);
    top->addWidget(labels_[1]);
    top->addStretch();
    top->addWidget(labels_[2]);
    layout->addLayout(top);

    chain_ = new QGroupBox(this);
    SetControlId(chain_, kChainGroup);
    auto* box = new QVBoxLayout(chain_);
    box->addWidget(labels_[3]);
    box->addWidget(labels_[4]);
    auto* spacing = new QHBoxLayout;
    spacing->addWidget(new QLabel(QStringLiteral("Spacing:"), this));
    spacing->addWidget(labels_[5]);
    spacing->addWidget(new QLabel(QStringLiteral("<- X ->"), this));
    spacing->addWidget(labels_[6]);
    box->addLayout(spacing);
    layout->addWidget(chain_);

    auto* counters = new QHBoxLayout;
    counters->addWidget(new QLabel(QStringLiteral("Bar:"), this));
    counters->addWidget(labels_[7]);
    counters->addWidget(new QLabel(QStringLiteral("Line:"), this));
    counters->addWidget(labels_[8]);
    counters->addWidget(new QLabel(QStringLiteral("Part:"), this));
    counters->addWidget(labels_[9]);
    layout->addLayout(counters);

    auto* lists = new QGridLayout;
    for (int i = 0; i < 4; ++i)
        lists->addWidget(lists_[i], 0, i);
    layout->addLayout(lists);

    auto* buttons = new QHBoxLayout;
    up_ = new QPushButton(QStringLiteral("&Up"), this);
    down_ = new QPushButton(QStringLiteral("&Dn"), this);
    auto* previous = new QPushButton(QStringLiteral("<&<<"), this);
    auto* next = new QPushButton(QStringLiteral(">&>>"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetControlId(up_, kUp);
    SetControlId(down_, kDown);
    SetControlId(previous, kPrevCell);
    SetControlId(next, kNextCell);
    SetControlId(close, 2);
    // Buttons in a QDialog are auto-default, so Enter would press whichever one has the focus.
    // With that turned off and Close made the default, Enter closes the dialog even after a click
    // on a step button.
    for (QPushButton* b : { up_, down_, previous, next, close }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    close->setDefault(true);
    layout->addLayout(buttons);
    QObject::connect(up_, &QPushButton::clicked, this, [this] { ItemUp(); });
    QObject::connect(down_, &QPushButton::clicked, this, [this] { ItemDown(); });
    QObject::connect(previous, &QPushButton::clicked, this, [this] { PreviousCell(); });
    QObject::connect(next, &QPushButton::clicked, this, [this] { NextCell(); });
    QObject::connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Must come last: it writes to the labels, lists, group box and step buttons made above.
    Refresh();
}

// Goes one node back in the chain, or stays at the first one. cursor_ does not move, so the cell's
// numbers remain the same.
void CItemInspectorDlg::ItemUp()
{
    if (item_.IsValid() && item_.Node()->prev != nullptr)
        item_ = ItemRef(item_.Node()->prev);
    Refresh();
}

void CItemInspectorDlg::ItemDown()
{
    if (item_.IsValid() && item_.Node()->next != nullptr)
        item_ = ItemRef(item_.Node()->next);
    Refresh();
}

// The place within the old cell's chain is not kept: item_ restarts at the item of whatever cell
// the cursor stands on after the step.
void CItemInspectorDlg::PreviousCell()
{
    cursor_.StepBack(0);
    item_ = cursor_.CellRef();
    Refresh();
}

void CItemInspectorDlg::NextCell()
{
    cursor_.StepForward(0);
    item_ = cursor_.CellRef();
    Refresh();
}

// Also copes with a position that has no item: the item's two lists are then emptied, while the
// cell, accidental and counter fields are still filled from cursor_.
void CItemInspectorDlg::Refresh()
{
    // The cursor's bookkeeping.
    labels_[5]->setText(InspectorNumber(cursor_.CellDuration()));
    labels_[6]->setText(InspectorNumber(cursor_.NextCellDuration()));
    // Bar and line counters start at 0 and are shown from 1, so counter 0 reads as bar 1. The cell
    // index and strand are shown as they are.
    labels_[7]->setText(InspectorNumber(cursor_.BarCounter() + 1));
    labels_[8]->setText(InspectorNumber(cursor_.LineCounter() + 1));
    labels_[0]->setText(InspectorNumber(cursor_.CellIndex()));
    labels_[9]->setText(InspectorNumber(cursor_.CurrentStrand()));
    const int offset = cursor_.CellOffset();
    // An offset of 3 reads "[3]"; 0 leaves the label blank.
    labels_[1]->setText(offset != 0 ? QStringLiteral("[%1]").arg(offset) : QString());
    labels_[2]->setText(QStringLiteral("Cell=%1").arg(static_cast<long>(cursor_.TimePosition())));
    if (!title_.empty())
        setWindowTitle(QStringFromCp1252(title_));

    // The item (a copy: the dialog only reads it).
    const ITM* stored = item_.Item();
    // With no stored item a default ITM stands in, because the description calls below need an
    // address to read from.
    const ITM item = stored != nullptr ? *stored : ITM {};
    labels_[3]->setText(QStringFromCp1252(ItemDescription(&item.word)));
    labels_[4]->setText(QStringFromCp1252(ItmInfoText(&item)));
    FillInspectorList(lists_[0], stored != nullptr ? InspectItemWord(item) : std::vector<std::string> {});
    FillInspectorList(lists_[1], stored != nullptr ? InspectItemInfo(item) : std::vector<std::string> {});
    FillInspectorList(lists_[2], InspectCellWord(cursor_.Cell()));
    FillInspectorList(lists_[3], InspectScaleState(cursor_.BarAccidentalsAt(0x100)));

    // These are the same tests that ItemUp and ItemDown make, so a button is disabled exactly when
    // its step would lead nowhere.
    up_->setEnabled(item_.IsValid() && item_.Node()->prev != nullptr);
    down_->setEnabled(item_.IsValid() && item_.Node()->next != nullptr);
    // The chain is checked from its cell forward: a lost back link would
    // hide the cell from a walk that starts at the item.
    chain_->setTitle(!ChainIsConsistent(cursor_.Cell()) ? QStringLiteral("X") : QString());
}

// Without a score or a current cell there is nothing to show, and the dialog is not built. True
// means only that it was shown; the way it was closed is not reported.
bool RunItemInspector(const STATE& cursor, int strand, int itemIndex, const std::string& title, QWidget* parent)
{
    if (cursor.GetScore() == nullptr || cursor.Cell() == nullptr)
        return false;
    CItemInspectorDlg dialog(cursor, strand, itemIndex, title, parent);
    RunModal(dialog);
    return true;
}
