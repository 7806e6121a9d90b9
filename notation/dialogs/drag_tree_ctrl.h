// DragTreeCtrl: a tree whose items the user rearranges: drag an item onto
// another to move it there (Ctrl held when the drag begins copies it with
// its sub-items), edit a label in place, and insert, delete or rename from
// the right-click menu ("&Insert" 1000, "&Delete" 1001, "&Rename" 1002).
// While dragging, the item under the cursor is highlighted as the drop
// target, the tree scrolls when the cursor is held within 10 pixels of the
// top or bottom edge (faster the further out it is) and a collapsed item
// opens when the cursor rests on it.
//
// Each item keeps a text, an image and a selected image (indexes into the
// tree's image list) and a 32-bit parameter. A derived class decides what a
// drop, an insertion and a deletion mean by replacing DropCopy, DropMove,
// InsertItemCommand, DeleteItemCommand and RenameItemCommand; the changed,
// inserted and deleted flags accumulate until it clears them.
//
// User-interface thread only.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

using TreeItem = QTreeWidgetItem*;

class DragTreeCtrl : public QTreeWidget {
public:
    static constexpr int kInsertCommand = 1000;
    static constexpr int kDeleteCommand = 1001;
    static constexpr int kRenameCommand = 1002;
    static constexpr int kExpand = 2;
    static constexpr int kEdgeZone = 10;

    explicit DragTreeCtrl(QWidget* parent = nullptr, int controlId = 0);
    ~DragTreeCtrl() override;

    // Insertion places for the insert-after argument.
    static TreeItem InsertFirst();
    static TreeItem InsertLast();

    // --- Items --------------------------------------------------------------
    // A new item under `parent` (null: root) after `after` (an item, or
    // InsertFirst / InsertLast).
    TreeItem InsertItem(const std::string& text, int image, int selectedImage, std::int32_t parameter,
        TreeItem parent, TreeItem after);
    std::string ItemText(TreeItem item) const;
    void SetItemText(TreeItem item, const std::string& text);
    int ItemImage(TreeItem item) const;
    int ItemSelectedImage(TreeItem item) const;
    void SetItemImages(TreeItem item, int image, int selectedImage);
    std::int32_t ItemData(TreeItem item) const;
    void SetItemData(TreeItem item, std::int32_t parameter);
    // Root items in order.
    std::vector<TreeItem> RootItems() const;
    std::vector<TreeItem> Children(TreeItem item) const;
    TreeItem ParentOf(TreeItem item) const;
    TreeItem PreviousSibling(TreeItem item) const;
    TreeItem NextSibling(TreeItem item) const;
    TreeItem SelectedItem() const;
    void SelectItem(TreeItem item);

    // --- Operations ---------------------------------------------------------
    // Copies the item with its text (at most the text limit), images,
    // parameter and, recursively, its children under `parent` after `after`.
    // Sets the changed flag; the new item, null for no item.
    TreeItem CopySubtree(TreeItem item, TreeItem parent, TreeItem after);
    TreeItem CopyAfter(TreeItem item, TreeItem sibling);
    // Refused (null) when the drag source is the drop target or an ancestor
    // of it, when the move would leave the item where it is under the drop
    // target, or when the new place lies inside the item. Otherwise copies,
    // deletes the item, sets the changed flag and returns the new item.
    TreeItem MoveSubtree(TreeItem item, TreeItem parent, TreeItem after);
    TreeItem MoveAfter(TreeItem item, TreeItem sibling);
    // A copy of the item (without its children) as its last child / just
    // before it; sets the inserted flag.
    TreeItem InsertChildLike(TreeItem item);
    TreeItem InsertBeforeLike(TreeItem item);
    // Deletes the selected item and selects its next sibling, else its
    // previous sibling, else its parent, else the first root item; refused
    // (0) when there is none or it would be the item itself. Sets the
    // deleted flag; 1 when deleted.
    int DeleteSelected();
    bool IsTopLevel(TreeItem item) const;
    TreeItem TopLevelOf(TreeItem item) const;
    // Walking up from `other` reaches `item`.
    bool IsAncestorOrSelf(TreeItem item, TreeItem other) const;
    // Expands every child of the item (every root item for null) and their
    // children, unless the expand code is -1.
    void ExpandAll(TreeItem item);
    // Cuts the bitmap resource into images `width` pixels wide, `maskColour`
    // transparent, and makes them the tree's image list.
    bool CreateImageList(int bitmapId, int width, int growth, std::uint32_t maskColour);
    int ImageCount() const { return static_cast<int>(images_.size()); }
    // Closes a label edit in progress: 1 when an editor was closed; a stale
    // editing flag is cleared (0).
    int CancelEdit();
    bool IsExpanded(TreeItem item) const;

    // --- What a derived class replaces -----------------------------------------
    virtual TreeItem DropCopy();
    virtual TreeItem DropMove();
    virtual int InsertItemCommand();
    virtual int DeleteItemCommand();
    virtual int RenameItemCommand();
    // The menu commands 1000-1002; false when nothing was done.
    virtual bool OnCommand(int id);
    // Key presses; true when handled. The base beeps for Insert and Delete.
    virtual bool OnKeyDown(int key);
    // Label editing: the text the edit box starts with (the label by default).
    virtual std::string LabelEditText(TreeItem item);
    // Begin: the editing flag is set, the edit allowed (true).
    virtual bool OnBeginLabelEdit(TreeItem item);
    // End: with a new text the label becomes it; the editing flag is cleared.
    virtual void OnEndLabelEdit(TreeItem item, const std::optional<std::string>& text);

    // --- Dragging ---------------------------------------------------------------
    // The period of the drag timer for the cursor's y in a client of height
    // h: within 10 pixels of an edge 500 / n (n = the distance into or past
    // the zone in tens, at least 1), never below 50; elsewhere 500 over a
    // collapsed item with children, else 0 (no timer).
    static int DragTimerPeriod(int y, int h, bool overCollapsedParent);
    // A drop as the left button's release makes it: drag source and drop
    // target are set, DropCopy (copy) or DropMove runs, the result selected.
    TreeItem Drop(TreeItem source, TreeItem target, bool copy);
    TreeItem DragSource() const { return dragSource_; }
    TreeItem DropTarget() const { return dropTarget_; }
    bool IsEditing() const { return editing_ != 0; }

    // --- Flags -----------------------------------------------------------------
    bool changed = false;
    bool inserted = false;
    bool deleted = false;
    std::int32_t expandCode = kExpand;
    std::int32_t textLimit = 49;
    std::int32_t timerPeriod = 500;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TreeLabelDelegate;

    void BeginDrag(QPoint point, bool copy);
    void OnDragTimer();
    void SetDropHighlight(TreeItem item);
    void EndDrag();
    void ApplyIcon(TreeItem item);
    // The position in its parent just after `after` (0 for InsertFirst,
    // the end for InsertLast or an item that is not a child of `parent`).
    int InsertIndex(TreeItem parent, TreeItem after) const;

    std::int32_t editing_ = 0;
    std::int32_t dragging_ = 0;
    std::int32_t copy_ = 0;
    TreeItem dragSource_ = nullptr;
    TreeItem dropTarget_ = nullptr;
    TreeItem dropHighlight_ = nullptr;
    QLabel* dragImage_ = nullptr;
    QTimer dragTimer_;
    QPoint pressPoint_;
    bool pressed_ = false;
    QPoint lastPoint_;
    QPointer<QLineEdit> editor_;
    std::vector<QIcon> images_;
};
