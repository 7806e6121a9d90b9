/*
 * Provides an editable tree whose items can be copied, moved, inserted, deleted, renamed and
 * dragged with the mouse. Items carry a parameter and two image indexes in data roles, and a null
 * parent stands for the top level throughout. A drag runs from mousePressEvent through BeginDrag
 * and the moves, which track the target and arm a timer for scrolling and opening branches, to
 * EndDrag and Drop. A move is a copy followed by a delete, so item pointers kept in members must
 * be cleared before the old items go. Label edits pass through the delegate to OnBeginLabelEdit
 * and OnEndLabelEdit.
 */
#include "notation/dialogs/drag_tree_ctrl.h"

#include "notation/dialogs/sys_colour_map.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kParameterRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

// The two insertion places; only their addresses are used.
QTreeWidgetItem gInsertFirst;
QTreeWidgetItem gInsertLast;

} // namespace

// The in-place label editor: the tree decides the starting text and what a
// finished or cancelled edit does.
class TreeLabelDelegate : public QStyledItemDelegate {
public:
    explicit TreeLabelDelegate(DragTreeCtrl* tree)
        : QStyledItemDelegate(tree)
        , tree_(tree)
    {
        // On a commit Qt calls setModelData first, which clears item_, so this handler finds
        // nothing to do. On a cancel item_ is still set and the edit ends without a text.
        QObject::connect(this, &QAbstractItemDelegate::closeEditor, tree, [this](QWidget*, EndEditHint) {
            // An edit that closes without committing was cancelled.
            if (tree_->editing_ != 0 && item_ != nullptr)
                tree_->OnEndLabelEdit(item_, std::nullopt);
            item_ = nullptr;
        });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = tree_->itemFromIndex(index);
        // A refusal by OnBeginLabelEdit means no editor is returned, and Qt then starts no edit.
        if (item == nullptr || !tree_->OnBeginLabelEdit(item))
            return nullptr;
        item_ = item;
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(255);
        tree_->editor_ = edit;
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The starting text comes from LabelEditText, so it may differ from the text the row
        // shows.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(QStringFromCp1252(tree_->LabelEditText(tree_->itemFromIndex(index))));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = tree_->itemFromIndex(index);
        if (edit == nullptr || item == nullptr)
            return;
        // Cleared before the edit is ended, so that the closing that follows isn't taken for a
        // cancel.
        item_ = nullptr;
        tree_->OnEndLabelEdit(item, Cp1252FromQString(edit->text()));
    }

private:
    DragTreeCtrl* tree_;
    mutable QTreeWidgetItem* item_ = nullptr;
};

DragTreeCtrl::DragTreeCtrl(QWidget* parent, int controlId)
    : QTreeWidget(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    setHeaderHidden(true);
    setColumnCount(1);
    // With no edit triggers, a click or key doesn't start an edit by itself; RenameItemCommand
    // starts one through editItem.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TreeLabelDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The timer fires once per start, so OnDragTimer has to start it again to keep scrolling.
    dragTimer_.setSingleShot(true);
    QObject::connect(&dragTimer_, &QTimer::timeout, this, [this] { OnDragTimer(); });
}

DragTreeCtrl::~DragTreeCtrl() = default;

TreeItem DragTreeCtrl::InsertFirst()
{
    return &gInsertFirst;
}

TreeItem DragTreeCtrl::InsertLast()
{
    return &gInsertLast;
}

// --- Items ------------------------------------------------------------------------

int DragTreeCtrl::InsertIndex(TreeItem parent, TreeItem after) const
{
    // Turns a place into a child index. Among children A, B, C, "after B" gives 2. A null place,
    // or an item that isn't a child of this parent, gives the end.
    QTreeWidgetItem* owner = parent != nullptr ? parent : invisibleRootItem();
    if (after == InsertFirst())
        return 0;
    if (after != nullptr && after != InsertLast()) {
        const int i = owner->indexOfChild(after);
        if (i >= 0)
            return i + 1;
    }
    return owner->childCount();
}

TreeItem DragTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage, std::int32_t parameter,
    TreeItem parent, TreeItem after)
{
    QTreeWidgetItem* owner = parent != nullptr ? parent : invisibleRootItem();
    auto* item = new QTreeWidgetItem();
    // Without this flag editItem would open no editor on the item.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, QStringFromCp1252(text));
    item->setData(0, kParameterRole, parameter);
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    owner->insertChild(InsertIndex(parent, after), item);
    // ApplyIcon reads the image roles, so they are stored first.
    ApplyIcon(item);
    return item;
}

std::string DragTreeCtrl::ItemText(TreeItem item) const
{
    return item != nullptr ? Cp1252FromQString(item->text(0)) : std::string();
}

void DragTreeCtrl::SetItemText(TreeItem item, const std::string& text)
{
    if (item != nullptr)
        item->setText(0, QStringFromCp1252(text));
}

int DragTreeCtrl::ItemImage(TreeItem item) const
{
    // For a null item the answer is -1, which ApplyIcon treats as no picture.
    return item != nullptr ? item->data(0, kImageRole).toInt() : -1;
}

int DragTreeCtrl::ItemSelectedImage(TreeItem item) const
{
    return item != nullptr ? item->data(0, kSelectedImageRole).toInt() : -1;
}

void DragTreeCtrl::SetItemImages(TreeItem item, int image, int selectedImage)
{
    if (item == nullptr)
        return;
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    ApplyIcon(item);
}

std::int32_t DragTreeCtrl::ItemData(TreeItem item) const
{
    // A null item gives 0, which can't be told from a stored 0.
    return item != nullptr ? item->data(0, kParameterRole).toInt() : 0;
}

void DragTreeCtrl::SetItemData(TreeItem item, std::int32_t parameter)
{
    if (item != nullptr)
        item->setData(0, kParameterRole, parameter);
}

std::vector<TreeItem> DragTreeCtrl::RootItems() const
{
    return Children(nullptr);
}

std::vector<TreeItem> DragTreeCtrl::Children(TreeItem item) const
{
    // A null item lists the top level, which is how RootItems works.
    const QTreeWidgetItem* owner = item != nullptr ? item : invisibleRootItem();
    std::vector<TreeItem> children;
    for (int i = 0; i < owner->childCount(); ++i)
        children.push_back(owner->child(i));
    return children;
}

TreeItem DragTreeCtrl::ParentOf(TreeItem item) const
{
    // The parent of a top-level item is null, and the insert, copy and move methods read a null
    // parent as the top level. The result can therefore be passed straight on to them.
    return item != nullptr ? item->parent() : nullptr;
}

TreeItem DragTreeCtrl::PreviousSibling(TreeItem item) const
{
    if (item == nullptr)
        return nullptr;
    // Top-level items have no parent, so their siblings are found under the invisible root.
    QTreeWidgetItem* owner = item->parent() != nullptr ? item->parent() : invisibleRootItem();
    const int i = owner->indexOfChild(item);
    return i > 0 ? owner->child(i - 1) : nullptr;
}

TreeItem DragTreeCtrl::NextSibling(TreeItem item) const
{
    if (item == nullptr)
        return nullptr;
    QTreeWidgetItem* owner = item->parent() != nullptr ? item->parent() : invisibleRootItem();
    const int i = owner->indexOfChild(item);
    return (i >= 0 && i + 1 < owner->childCount()) ? owner->child(i + 1) : nullptr;
}

TreeItem DragTreeCtrl::SelectedItem() const
{
    // This is the current item, the same one SelectItem sets.
    return currentItem();
}

void DragTreeCtrl::SelectItem(TreeItem item)
{
    setCurrentItem(item);
}

// An index outside the image list leaves that state of the icon without a picture. Icons are built
// here from the images loaded at the time, so CreateImageList should run before items are
// inserted.
void DragTreeCtrl::ApplyIcon(TreeItem item)
{
    const int image = ItemImage(item);
    const int selected = ItemSelectedImage(item);
    QIcon icon;
    if (image >= 0 && image < ImageCount())
        icon.addPixmap(images_[static_cast<std::size_t>(image)].pixmap(16, 15), QIcon::Normal, QIcon::Off);
    if (selected >= 0 && selected < ImageCount())
        icon.addPixmap(images_[static_cast<std::size_t>(selected)].pixmap(16, 15), QIcon::Selected, QIcon::Off);
    item->setIcon(0, icon);
}

// --- Operations ---------------------------------------------------------------------

TreeItem DragTreeCtrl::CopySubtree(TreeItem item, TreeItem parent, TreeItem after)
{
    if (item == nullptr)
        return nullptr;
    std::string text = ItemText(item);
    // A negative limit means none. With a limit of 8, "Introduction" is copied as "Introduc"; the
    // recursion applies the same limit to each descendant.
    if (textLimit >= 0 && text.size() > static_cast<std::size_t>(textLimit))
        text.resize(static_cast<std::size_t>(textLimit));
    // The children are listed before the copy is inserted, so a copy made
    // inside its own subtree never copies itself again.
    const std::vector<TreeItem> children = Children(item);
    TreeItem copy = InsertItem(text, ItemImage(item), ItemSelectedImage(item), ItemData(item), parent, after);
    // Appending each child at the end keeps the children in their old order.
    for (TreeItem child : children)
        CopySubtree(child, copy, InsertLast());
    changed = true;
    return copy;
}

TreeItem DragTreeCtrl::CopyAfter(TreeItem item, TreeItem sibling)
{
    // With a null sibling the copy goes to the end of the top level.
    TreeItem copy = CopySubtree(item, ParentOf(sibling), sibling);
    changed = true;
    return copy;
}

// Copies the subtree to its new place and then deletes the old one. Pointers to the old items are
// dead afterwards, and callers must go on with the returned item. Null means the tree was left as
// it was.
TreeItem DragTreeCtrl::MoveSubtree(TreeItem item, TreeItem parent, TreeItem after)
{
    if (item == nullptr)
        return nullptr;
    // These tests apply only during a drop, when both members are set. They refuse a drop onto the
    // source itself or its own descendants, and one that would leave the item where it is.
    if (dragSource_ != nullptr && dropTarget_ != nullptr) {
        if (IsAncestorOrSelf(dragSource_, dropTarget_))
            return nullptr;
        if (ParentOf(dragSource_) == dropTarget_) {
            // Among children A, B, C, moving B after A or after B changes nothing, nor does moving
            // A first or C last. Moving A last does change the order and goes ahead.
            const bool stays = after == dragSource_ || after == PreviousSibling(dragSource_)
                || (after == InsertFirst() && PreviousSibling(dragSource_) == nullptr)
                || (after == InsertLast() && NextSibling(dragSource_) == nullptr);
            if (stays)
                return nullptr;
        }
    }
    // Moving an item into its own subtree would delete the copy with it.
    if (parent != nullptr && IsAncestorOrSelf(item, parent))
        return nullptr;
    TreeItem moved = CopySubtree(item, parent, after);
    if (moved == nullptr)
        return nullptr;
    // The delete below takes the whole subtree with it, so a member that points to the item or to
    // one of its descendants is cleared first. Drop later calls SetDropHighlight, which would
    // otherwise write to a deleted item.
    if (dropHighlight_ != nullptr && IsAncestorOrSelf(item, dropHighlight_))
        dropHighlight_ = nullptr;
    if (dragSource_ == item)
        dragSource_ = nullptr;
    if (dropTarget_ != nullptr && IsAncestorOrSelf(item, dropTarget_))
        dropTarget_ = nullptr;
    // Deleting the item also takes it out of the tree, together with its children.
    delete item;
    changed = true;
    return moved;
}

TreeItem DragTreeCtrl::MoveAfter(TreeItem item, TreeItem sibling)
{
    TreeItem moved = MoveSubtree(item, ParentOf(sibling), sibling);
    changed = true;
    return moved;
}

// Adds a last child with the item's own text, images and parameter, without the item's children.
// It raises inserted, not changed.
TreeItem DragTreeCtrl::InsertChildLike(TreeItem item)
{
    if (item == nullptr)
        return nullptr;
    TreeItem added = InsertItem(ItemText(item), ItemImage(item), ItemSelectedImage(item), ItemData(item), item,
        InsertLast());
    inserted = true;
    return added;
}

TreeItem DragTreeCtrl::InsertBeforeLike(TreeItem item)
{
    if (item == nullptr)
        return nullptr;
    // InsertIndex knows only "after" places, so "before B" becomes "after A", or the first place
    // when B has no previous sibling.
    TreeItem previous = PreviousSibling(item);
    TreeItem added = InsertItem(ItemText(item), ItemImage(item), ItemSelectedImage(item), ItemData(item),
        ParentOf(item), previous != nullptr ? previous : InsertFirst());
    inserted = true;
    return added;
}

int DragTreeCtrl::DeleteSelected()
{
    TreeItem selected = SelectedItem();
    if (selected == nullptr)
        return 0;
    // The item to select next is found while the selected one still exists: the next sibling, else
    // the previous one, else the parent.
    TreeItem next = NextSibling(selected);
    if (next == nullptr)
        next = PreviousSibling(selected);
    if (next == nullptr)
        next = ParentOf(selected);
    if (next == nullptr && topLevelItemCount() > 0)
        next = topLevelItem(0);
    // An item with no sibling and no parent is the only top-level one, so topLevelItem(0) is the
    // item itself and nothing is deleted. The tree is thus not emptied this way.
    if (next == nullptr || next == selected)
        return 0;
    if (dropHighlight_ != nullptr && IsAncestorOrSelf(selected, dropHighlight_))
        dropHighlight_ = nullptr;
    delete selected;
    SelectItem(next);
    deleted = true;
    return 1;
}

bool DragTreeCtrl::IsTopLevel(TreeItem item) const
{
    return item != nullptr && item->parent() == nullptr;
}

TreeItem DragTreeCtrl::TopLevelOf(TreeItem item) const
{
    while (item != nullptr && item->parent() != nullptr)
        item = item->parent();
    return item;
}

bool DragTreeCtrl::IsAncestorOrSelf(TreeItem item, TreeItem other) const
{
    // Walks up from other to the root. A null other gives false, and an item counts as its own
    // ancestor.
    for (TreeItem walk = other; walk != nullptr; walk = walk->parent()) {
        if (walk == item)
            return true;
    }
    return false;
}

void DragTreeCtrl::ExpandAll(TreeItem item)
{
    // The code -1 leaves the branches alone. Otherwise kExpand opens and 1 closes each descendant,
    // while the item passed in keeps its own state.
    if (expandCode == -1)
        return;
    for (TreeItem child : Children(item)) {
        if (expandCode == kExpand)
            child->setExpanded(true);
        else if (expandCode == 1)
            child->setExpanded(false);
        ExpandAll(child);
    }
}

bool DragTreeCtrl::CreateImageList(int bitmapId, int width, int, std::uint32_t maskColour)
{
    // The old images go first, so a failed load leaves the tree without images.
    images_.clear();
    const std::optional<QImage> strip = FindBitmapResource(bitmapId);
    if (!strip || width <= 0)
        return false;
    // The format needs an alpha channel, because masked pixels become transparent below.
    QImage image = strip->convertToFormat(QImage::Format_ARGB32);
    // The mask colour has red in its lowest byte, so 0x0000FF means red. The comparison leaves out
    // alpha, since only the colour decides.
    const QRgb mask = qRgb(maskColour & 0xFF, (maskColour >> 8) & 0xFF, (maskColour >> 16) & 0xFF);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == (mask & 0xFFFFFF))
                row[x] = 0;
        }
    }
    // Cuts the strip into whole images only: 70 pixels at width 16 give 4 images, and the last 6
    // pixels are dropped.
    for (int x = 0; x + width <= image.width(); x += width)
        images_.emplace_back(QPixmap::fromImage(image.copy(x, 0, width, image.height())));
    return true;
}

int DragTreeCtrl::CancelEdit()
{
    if (editing_ == 0)
        return 0;
    // The typed text is dropped. The result is 1 only when an editor was there to close; the
    // editing flag is cleared in both cases.
    if (editor_ != nullptr) {
        closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
        editing_ = 0;
        return 1;
    }
    editing_ = 0;
    return 0;
}

bool DragTreeCtrl::IsExpanded(TreeItem item) const
{
    return item != nullptr && item->isExpanded();
}

// --- Replaceable behaviour -------------------------------------------------------------

TreeItem DragTreeCtrl::DropCopy()
{
    // A null target copies to the end of the top level.
    TreeItem copy = CopySubtree(dragSource_, dropTarget_, InsertLast());
    if (copy == nullptr)
        MessageBeep(0);
    return copy;
}

TreeItem DragTreeCtrl::DropMove()
{
    // The move is refused, with a beep, when the drop would change nothing or would put the item
    // inside itself.
    TreeItem moved = MoveSubtree(dragSource_, dropTarget_, InsertLast());
    if (moved == nullptr)
        MessageBeep(0);
    return moved;
}

int DragTreeCtrl::InsertItemCommand()
{
    // Inserts nothing here, so OnCommand reports the insert command as not handled.
    return 0;
}

int DragTreeCtrl::DeleteItemCommand()
{
    return DeleteSelected();
}

int DragTreeCtrl::RenameItemCommand()
{
    TreeItem item = SelectedItem();
    if (item == nullptr)
        return 0;
    editItem(item, 0);
    // editItem has already run the delegate's createEditor by now, so these two members tell
    // whether the edit really began.
    return editor_ != nullptr && editing_ != 0 ? 1 : 0;
}

bool DragTreeCtrl::OnCommand(int id)
{
    switch (id) {
    case kInsertCommand:
        return InsertItemCommand() != 0;
    case kDeleteCommand:
        return DeleteItemCommand() != 0;
    case kRenameCommand:
        return RenameItemCommand() != 0;
    default:
        return false;
    }
}

bool DragTreeCtrl::OnKeyDown(int key)
{
    if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
        // Insert and Delete only beep here and count as handled, so the base tree doesn't see
        // them.
        MessageBeep(0);
        return true;
    }
    return false;
}

std::string DragTreeCtrl::LabelEditText(TreeItem item)
{
    return ItemText(item);
}

bool DragTreeCtrl::OnBeginLabelEdit(TreeItem)
{
    // CancelEdit and the delegate's cancel handling both look at this flag, so a replacement that
    // allows the edit has to set it too.
    editing_ = 1;
    return true;
}

void DragTreeCtrl::OnEndLabelEdit(TreeItem item, const std::optional<std::string>& text)
{
    // No text means the edit was cancelled and the label stays. The flag is cleared either way.
    if (text)
        SetItemText(item, *text);
    editing_ = 0;
}

// --- Dragging ---------------------------------------------------------------------------

int DragTreeCtrl::DragTimerPeriod(int y, int h, bool overCollapsedParent)
{
    // n grows with the depth of the pointer in the edge zone: 5 pixels give 1 and a period of 500
    // ms, 25 pixels give 2 and 250 ms. At 130 pixels, outside the view, 500 / 13 = 38 is raised to
    // the floor of 50.
    int n = 0;
    if (y < kEdgeZone)
        n = std::max((kEdgeZone - y) / 10, 1);
    else if (y > h - kEdgeZone)
        n = std::max((y - h + kEdgeZone) / 10, 1);
    if (n > 0)
        return std::max(500 / n, 50);
    // Away from the edges the timer serves only to open a closed branch after half a second; 0
    // means no timer.
    return overCollapsedParent ? 500 : 0;
}

void DragTreeCtrl::BeginDrag(QPoint point, bool copy)
{
    copy_ = copy ? 1 : 0;
    dragging_ = 1;
    dragSource_ = itemAt(point);
    dropTarget_ = nullptr;
    // A drag that starts on empty space is called off before an image or a mouse grab exists.
    if (dragSource_ == nullptr) {
        dragging_ = 0;
        return;
    }
    dragImage_ = new QLabel(viewport());
    dragImage_->setText(dragSource_->text(0));
    dragImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragImage_->adjustSize();
    dragImage_->move(point);
    dragImage_->show();
    // The grab brings moves and the release here even when the pointer leaves the view. EndDrag
    // gives it back.
    viewport()->grabMouse();
}

void DragTreeCtrl::SetDropHighlight(TreeItem item)
{
    if (dropHighlight_ == item)
        return;
    // The old item's background is reset before the new one is set, so at most one item is marked.
    // Passing null just clears the mark.
    if (dropHighlight_ != nullptr)
        dropHighlight_->setData(0, Qt::BackgroundRole, QVariant());
    dropHighlight_ = item;
    if (dropHighlight_ != nullptr)
        dropHighlight_->setData(0, Qt::BackgroundRole, palette().brush(QPalette::Highlight));
}

void DragTreeCtrl::OnDragTimer()
{
    // A timer brings no pointer position, so the one from the last mouse move is used.
    const QPoint point = lastPoint_;
    const int h = viewport()->height();
    if (point.y() < kEdgeZone || point.y() > h - kEdgeZone) {
        TreeItem first = itemAt(0, 0);
        verticalScrollBar()->triggerAction(
            point.y() < kEdgeZone ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        // A changed top item shows that the view did scroll. At either end of the tree it stays
        // the same, and the timer isn't started again.
        if (itemAt(0, 0) != first) {
            if (dragging_ != 0) {
                // The pointer rests while the rows move under it, so the target is looked up
                // again. Over empty space the highlight goes but the last target stays.
                TreeItem under = itemAt(point);
                SetDropHighlight(under);
                if (under != nullptr)
                    dropTarget_ = under;
            }
            dragTimer_.start(timerPeriod);
            return;
        }
        dragTimer_.stop();
        return;
    }
    TreeItem under = itemAt(point);
    if (under != nullptr && under->childCount() > 0 && !under->isExpanded())
        under->setExpanded(true);
    dragTimer_.stop();
}

void DragTreeCtrl::EndDrag()
{
    // Only the image and the mouse grab end here; source and target stay set for the Drop that
    // follows.
    delete dragImage_;
    dragImage_ = nullptr;
    viewport()->releaseMouse();
}

TreeItem DragTreeCtrl::Drop(TreeItem source, TreeItem target, bool copy)
{
    // DropCopy and DropMove read these members, so they are set here even for a caller that never
    // went through BeginDrag.
    dragSource_ = source;
    dropTarget_ = target;
    copy_ = copy ? 1 : 0;
    TreeItem result = copy_ != 0 ? DropCopy() : DropMove();
    dragging_ = 0;
    // The highlight goes after the operation; if the move deleted that item, MoveSubtree has
    // already forgotten it.
    SetDropHighlight(nullptr);
    dragSource_ = nullptr;
    dropTarget_ = nullptr;
    if (result != nullptr)
        SelectItem(result);
    return result;
}

void DragTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press is only remembered; the drag starts once the pointer has moved far enough.
        pressed_ = true;
        pressPoint_ = event->position().toPoint();
    }
    QTreeWidget::mousePressEvent(event);
}

void DragTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Each move stops the timer, so a branch opens only when the pointer rests on it.
    dragTimer_.stop();
    const QPoint point = event->position().toPoint();
    lastPoint_ = point;
    if (dragging_ == 0 && pressed_ && (event->buttons() & Qt::LeftButton)
        && (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        // The drag takes the item under the press, not the one the pointer has reached by now. The
        // Control key is read at this moment alone; pressing or releasing it later doesn't change
        // copy into move.
        BeginDrag(pressPoint_, (event->modifiers() & Qt::ControlModifier) != 0);
    }
    if (dragging_ != 0) {
        if (dragImage_ != nullptr)
            dragImage_->move(point + QPoint(8, 8));
        // Over empty space the last target and its highlight are kept.
        if (TreeItem under = itemAt(point)) {
            SetDropHighlight(under);
            dropTarget_ = under;
        }
        TreeItem under = itemAt(point);
        timerPeriod = DragTimerPeriod(
            point.y(), viewport()->height(), under != nullptr && under->childCount() > 0 && !under->isExpanded());
        if (timerPeriod != 0)
            dragTimer_.start(timerPeriod);
        // During a drag the base class gets no moves, so it doesn't change the selection.
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void DragTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    dragTimer_.stop();
    pressed_ = false;
    if (dragging_ != 0) {
        // The mouse is released before the drop changes the tree.
        EndDrag();
        Drop(dragSource_, dropTarget_, copy_ != 0);
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void DragTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown(event->key()))
        return;
    QTreeWidget::keyPressEvent(event);
}

void DragTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    TreeItem item = itemAt(event->pos());
    if (item == nullptr)
        return;
    // The commands act on the selected item, so the item under the pointer is selected before the
    // menu opens.
    SelectItem(item);
    QMenu menu(this);
    const std::pair<const char*, int> entries[3] = { { "&Insert", kInsertCommand }, { "&Delete", kDeleteCommand },
        { "&Rename", kRenameCommand } };
    for (const auto& [text, id] : entries) {
        QAction* action = menu.addAction(QString::fromLatin1(text));
        action->setData(id);
    }
    // Closing the menu without a choice gives null and runs nothing.
    if (QAction* chosen = menu.exec(event->globalPos()))
        OnCommand(chosen->data().toInt());
}
