// StavePartTree: the editable tree of a score's staves (root items) and the
// parts on them (child items), in score order. Each stave item's parameter
// is the stave's id, each part item's the part's id; an empty name shows as
// its default label ("(Stave n)", "(Strand n)"). The user renames staves
// and parts in place, drags them to reorder them or to move a part to
// another stave, copies them with Ctrl held, and inserts or deletes them.
// After every change the tree rebuilds its working copy of the structure in
// the tree's order, reusing the entries of the staves and parts it already
// had; the owning page reads that copy when the user accepts.
//
// StavePartList: the parts of a structure, one row each with its stave's
// name, from which the user selects the parts to extract.
//
// User-interface thread only.
#pragma once

#include "notation/dialogs/drag_tree_ctrl.h"
#include "notation/score/score_structure.h"

#include <QTreeWidget>

#include <cstdint>
#include <functional>

class StavePartTree : public DragTreeCtrl {
public:
    static constexpr int kImageBitmap = 266;
    static constexpr std::uint32_t kImageMask = 0xFF2BFF;
    static constexpr int kStaveImage = 0;
    static constexpr int kPartImage = 2;
    static constexpr int kNewPartImage = 4;

    explicit StavePartTree(QWidget* parent = nullptr, int controlId = 0);

    // Installs the images, copies the structure into the initial and the
    // working structure, sets the next ids, then Populate.
    void SetStructure(const ScoreStructure& structure);
    // Rebuilds every item from the working structure; clears the change flags.
    void Populate();
    void SetWorkingStructure(const ScoreStructure& structure) { working_ = structure; }
    const ScoreStructure& WorkingStructure() const { return working_; }
    // Turns the tree back into the working structure and returns it.
    const ScoreStructure& Rebuild();

    // The tail direction the page shows for a part item; -1 for a stave item
    // or an unknown part.
    int PartValueOfItem(TreeItem item) const;
    // Stores it for a known part item (1); 0 otherwise.
    int SetPartValueOfItem(TreeItem item, int value);
    bool StavesFull() const { return working_.StaveCount() >= ScoreStructure::kMaxStaves; }
    bool PartsFull() const { return working_.PartCount() >= PartTable::kMaxParts; }
    // Fresh ids, default labels and new-part images for a copied or inserted
    // item and its children; 1, or 0 for no item.
    int AssignNewIds(TreeItem item);
    bool IsStaveItem(TreeItem item) const { return IsTopLevel(item); }

    TreeItem DropCopy() override;
    TreeItem DropMove() override;
    int InsertItemCommand() override;
    int DeleteItemCommand() override;
    bool OnKeyDown(int key) override;
    std::string LabelEditText(TreeItem item) override;
    void OnEndLabelEdit(TreeItem item, const std::optional<std::string>& text) override;

    // Asks whether to insert a part (1297) or a stave (1298) when a stave is
    // selected; the "Insert part or stave?" dialog unless replaced.
    std::function<int(QWidget*)> askPartOrStave;

private:
    void Build(const ScoreStructure& structure);

    ScoreStructure working_;
    ScoreStructure initial_;
    std::int32_t nextPartId_ = 0;
    std::int32_t nextStaveId_ = 0;
};

class StavePartList : public QTreeWidget {
public:
    explicit StavePartList(const ScoreStructure& structure, QWidget* parent = nullptr, int controlId = 0);

    // Columns "stave" and "part"; one row per part, stave by stave (a stave
    // without parts has a row with an empty part column).
    void Fill();
    int SelectedCount() const;
    // For each part i of the copy whose row i is not selected the stave id
    // is complemented; the number of parts left unmarked. Rows are mapped to
    // their parts, whatever the part table's order.
    int MarkUnselectedParts();
    const ScoreStructure& Structure() const { return structure_; }

private:
    ScoreStructure structure_;
};
