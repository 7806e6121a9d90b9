// The drag tree: moving, copying, inserting and deleting items, the drag
// timer's period and label editing.
#include "notation/dialogs/drag_tree_ctrl.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QLineEdit>

namespace {

// Exercises DragTreeCtrl on a small two-level tree rebuilt for each test, calling its operations
// directly instead of simulating mouse drags. Results are judged by the tree's shape written as
// text, by the selection, by the public flags changed, inserted and deleted, and by counting
// beeps, which signal a refusal. The beep hook captures the fixture, so TearDown must clear it
// before the fixture is destroyed.
class DragTreeTests : public DialogTest {
protected:
    void SetUp() override
    {
        SetBeepHook([this](unsigned) { ++beeps; });
        // a (a1, a2), b (b1)
        a = tree.InsertItem("a", 0, 1, 10, nullptr, DragTreeCtrl::InsertLast());
        // After the text come the image (2) and, as the third number, the item's data (11); the
        // move test reads both back.
        a1 = tree.InsertItem("a1", 2, 3, 11, a, DragTreeCtrl::InsertLast());
        a2 = tree.InsertItem("a2", 2, 3, 12, a, DragTreeCtrl::InsertLast());
        b = tree.InsertItem("b", 0, 1, 20, nullptr, DragTreeCtrl::InsertLast());
        b1 = tree.InsertItem("b1", 2, 3, 21, b, DragTreeCtrl::InsertLast());
    }
    void TearDown() override { SetBeepHook({}); }

    // The tree as text: "a(a1 a2) b(b1)".
    std::string Shape(TreeItem parent = nullptr) const
    {
        // A null parent stands for the top level, so the default call starts at the root items and
        // recurses; an item without children gets no parentheses.
        std::string out;
        for (TreeItem item : tree.Children(parent)) {
            if (!out.empty())
                out += ' ';
            out += tree.ItemText(item);
            if (!tree.Children(item).empty())
                out += "(" + Shape(item) + ")";
        }
        return out;
    }

    DragTreeCtrl tree;
    TreeItem a, a1, a2, b, b1;
    int beeps = 0;
};

TEST_F(DragTreeTests, DropMovesAnItemUnderTheTarget)
{
    // The last argument chooses copy over move. A dropped item becomes the target's last child,
    // and the returned handle is the one to use afterwards.
    TreeItem moved = tree.Drop(a1, b, false);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Shape(), "a(a2) b(b1 a1)");
    EXPECT_EQ(tree.ItemData(moved), 11);
    EXPECT_EQ(tree.ItemImage(moved), 2);
    EXPECT_EQ(tree.SelectedItem(), moved);
    EXPECT_TRUE(tree.changed);
    EXPECT_EQ(beeps, 0);
}

TEST_F(DragTreeTests, RefusedMovesChangeNothingAndBeep)
{
    // Onto itself, onto its own descendant, onto its parent while already last.
    const std::pair<TreeItem*, TreeItem*> refused[] = { { &a, &a }, { &a, &a1 }, { &a2, &a } };
    for (const auto& [source, target] : refused) {
        EXPECT_EQ(tree.Drop(*source, *target, false), nullptr);
        EXPECT_EQ(Shape(), "a(a1 a2) b(b1)");
    }
    // The counter runs through the whole loop, so three means one beep for each refused drop.
    EXPECT_EQ(beeps, 3);
    EXPECT_FALSE(tree.changed);
}

TEST_F(DragTreeTests, CopyWithCtrlCopiesTheSubtree)
{
    TreeItem copy = tree.Drop(a, b, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Shape(), "a(a1 a2) b(b1 a(a1 a2))");
    // Index 1 is the copy of a2: its data value 12 shows that descendants are copied with their
    // data, not just their texts.
    EXPECT_EQ(tree.ItemData(tree.Children(copy)[1]), 12);
}

TEST_F(DragTreeTests, CopiedTextIsCutToTheLimit)
{
    const std::string longText(60, 'x');
    TreeItem item = tree.InsertItem(longText, 0, 0, 1, nullptr, DragTreeCtrl::InsertLast());
    TreeItem copy = tree.CopyAfter(item, item);
    // A text over the limit is shortened and not refused: of 60 characters the copy keeps the
    // first 49.
    EXPECT_EQ(tree.ItemText(copy), std::string(49, 'x'));
}

TEST_F(DragTreeTests, MoveAfterAndInsertLike)
{
    tree.MoveAfter(a, b);
    EXPECT_EQ(Shape(), "b(b1) a(a1 a2)");
    // The item is found again by position, so the test does not depend on a1 still naming it after
    // the move. Root 1 is now a, and its first child is a1.
    TreeItem before = tree.InsertBeforeLike(tree.Children(tree.RootItems()[1])[0]);
    EXPECT_EQ(tree.ItemText(before), "a1");
    TreeItem child = tree.InsertChildLike(tree.RootItems()[0]);
    EXPECT_EQ(tree.ItemData(child), 20);
    // InsertChildLike duplicated b alone: the new child has b's text and data 20 but no copy of b1
    // beneath it.
    EXPECT_EQ(Shape(), "b(b1 b) a(a1 a1 a2)");
    EXPECT_TRUE(tree.inserted);
}

TEST_F(DragTreeTests, DeleteSelectsTheNextItemAndKeepsTheLast)
{
    tree.SelectItem(a1);
    EXPECT_EQ(tree.DeleteSelected(), 1);
    // The selection moves to the next sibling, else to the parent, so repeated calls walk from a1
    // to a2, to a, and then to b.
    EXPECT_EQ(tree.SelectedItem(), a2); // next sibling
    EXPECT_EQ(tree.DeleteSelected(), 1);
    EXPECT_EQ(tree.SelectedItem(), a); // parent
    EXPECT_EQ(tree.DeleteSelected(), 1);
    EXPECT_EQ(tree.SelectedItem(), b);
    // The only root item is never deleted, children or not.
    EXPECT_EQ(tree.DeleteSelected(), 0);
    EXPECT_EQ(Shape(), "b(b1)");
    tree.SelectItem(b1);
    EXPECT_EQ(tree.DeleteSelected(), 1);
    EXPECT_EQ(tree.SelectedItem(), b);
    // Deleting b1 left b childless, yet it is still refused because it is the last root.
    EXPECT_EQ(tree.DeleteSelected(), 0);
    EXPECT_EQ(Shape(), "b");
    EXPECT_TRUE(tree.deleted);
}

TEST_F(DragTreeTests, DragTimerPeriodNearTheEdges)
{
    struct Case {
        int y;
        bool collapsedParent;
        int period;
    };
    // With a height of 100 the period shrinks with the distance outside the edge: 15 beyond the
    // top or bottom gives 250, and 95 gives 50, which 500 does not lower further. In the middle
    // the period is 0 unless the parent is collapsed.
    const Case cases[] = { { 5, false, 500 }, { -15, false, 250 }, { -95, false, 50 }, { -500, false, 50 },
        { 95, false, 500 }, { 115, false, 250 }, { 50, true, 500 }, { 50, false, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(DragTreeCtrl::DragTimerPeriod(c.y, 100, c.collapsedParent), c.period) << c.y;
}

TEST_F(DragTreeTests, LabelEditCommitsOrCancels)
{
    tree.show();
    tree.SelectItem(b1);
    ASSERT_EQ(tree.RenameItemCommand(), 1);
    EXPECT_TRUE(tree.IsEditing());
    auto* edit = tree.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("typed");
    EXPECT_EQ(tree.CancelEdit(), 1);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(tree.ItemText(b1), "b1");
    // With no edit open, cancelling reports 0 and changes nothing.
    EXPECT_EQ(tree.CancelEdit(), 0);

    ASSERT_EQ(tree.RenameItemCommand(), 1);
    // The commit is made by calling the handler with the final text, so the line edit's own
    // content plays no part here.
    tree.OnEndLabelEdit(b1, std::string("renamed"));
    EXPECT_EQ(tree.ItemText(b1), "renamed");
    EXPECT_FALSE(tree.IsEditing());
}

TEST_F(DragTreeTests, MenuCommandsAndKeys)
{
    tree.SelectItem(b1);
    EXPECT_FALSE(tree.OnCommand(DragTreeCtrl::kInsertCommand)); // the base inserts nothing
    EXPECT_TRUE(tree.OnCommand(DragTreeCtrl::kDeleteCommand));
    EXPECT_EQ(Shape(), "a(a1 a2) b");
    EXPECT_TRUE(tree.OnKeyDown(Qt::Key_Delete));
    // The Delete key is taken but answered with a beep. It does not act like the menu command: b
    // stays, although a second root item exists.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Shape(), "a(a1 a2) b");
}

TEST_F(DragTreeTests, ExpandAllFollowsTheExpandCode)
{
    tree.ExpandAll(nullptr);
    EXPECT_TRUE(tree.IsExpanded(a));
    // Collapsing first matters, since a would otherwise still be open from the first ExpandAll and
    // the last check would fail.
    tree.collapseAll();
    tree.expandCode = -1;
    tree.ExpandAll(nullptr);
    EXPECT_FALSE(tree.IsExpanded(a));
}

} // namespace
