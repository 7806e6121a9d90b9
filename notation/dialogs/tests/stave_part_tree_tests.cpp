// The staves-and-parts tree: building from a structure, renaming, moving,
// copying, inserting and deleting, and the rebuilt structure; the parts
// list of the extract dialog.
#include "notation/dialogs/stave_part_tree.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

namespace {

class StavePartTreeTests : public DialogTest {
protected:
    void SetUp() override
    {
        SetBeepHook([](unsigned) { });
        // Two staves (ids 0 and 1, "Violin" named) with two parts on stave 0.
        ScoreStructure structure(2);
        structure.SetStaveName(0, "Violin");
        structure.AddPartToStave(0); // part id 2
        tree.SetStructure(structure);
        tree.askPartOrStave = [this](QWidget*) { return answer; };
    }
    void TearDown() override { SetBeepHook({}); }

    // The working structure as text: "stave[part part] stave[part]" by ids.
    std::string Working() const
    {
        const ScoreStructure& s = tree.WorkingStructure();
        std::string out;
        for (int i = 0; i < s.StaveCount(); ++i) {
            if (!out.empty())
                out += ' ';
            out += std::to_string(s.StaveId(i)) + "[";
            bool first = true;
            for (int p = s.FirstPartOfStaveCached(i); p >= 0; p = s.NextPartOfStave()) {
                out += (first ? "" : " ") + std::to_string(s.Parts().Id(p));
                first = false;
            }
            out += "]";
        }
        return out;
    }
    TreeItem Stave(int i) const { return tree.RootItems().at(static_cast<std::size_t>(i)); }
    TreeItem PartOf(int stave, int k) const { return tree.Children(Stave(stave)).at(static_cast<std::size_t>(k)); }

    StavePartTree tree;
    int answer = 0;
};

TEST_F(StavePartTreeTests, ShowsStavesAndPartsWithTheirLabels)
{
    ASSERT_EQ(tree.RootItems().size(), 2u);
    EXPECT_EQ(tree.ItemText(Stave(0)), "Violin");
    EXPECT_EQ(tree.ItemText(Stave(1)), "(Stave 2)");
    EXPECT_EQ(tree.ItemText(PartOf(0, 1)), "(Strand 3)");
    EXPECT_EQ(tree.ItemData(PartOf(0, 1)), 2);
    EXPECT_EQ(tree.ItemImage(Stave(0)), 0);
    EXPECT_EQ(tree.ItemSelectedImage(PartOf(0, 0)), 3);
    EXPECT_EQ(tree.ImageCount(), 6);
    EXPECT_EQ(Working(), "0[0 2] 1[1]");
    EXPECT_EQ(tree.PartValueOfItem(PartOf(1, 0)), 3);
    EXPECT_EQ(tree.PartValueOfItem(Stave(1)), -1);
    EXPECT_EQ(tree.SetPartValueOfItem(PartOf(1, 0), 1), 1);
    EXPECT_EQ(tree.PartValueOfItem(PartOf(1, 0)), 1);
}

TEST_F(StavePartTreeTests, ClearingANameShowsTheDefaultLabel)
{
    // A default label starts the edit as blanks.
    EXPECT_EQ(tree.LabelEditText(PartOf(0, 0)), std::string(10, ' '));
    EXPECT_EQ(tree.LabelEditText(Stave(0)), "Violin");

    tree.OnEndLabelEdit(PartOf(0, 0), std::string("  Flute "));
    EXPECT_EQ(tree.ItemText(PartOf(0, 0)), "Flute");
    EXPECT_EQ(tree.WorkingStructure().Parts().Name(0), "Flute");
    tree.OnEndLabelEdit(PartOf(0, 0), std::string("   "));
    EXPECT_EQ(tree.ItemText(PartOf(0, 0)), "(Strand 1)");
    EXPECT_EQ(tree.WorkingStructure().Parts().Name(0), "");

    // A stave is numbered by its place in the structure the tree was given.
    tree.OnEndLabelEdit(Stave(0), std::string(""));
    EXPECT_EQ(tree.ItemText(Stave(0)), "(Stave 1)");
    EXPECT_EQ(tree.WorkingStructure().StaveName(0), "");

    // A cancelled edit changes nothing.
    tree.OnEndLabelEdit(Stave(1), std::nullopt);
    EXPECT_EQ(tree.ItemText(Stave(1)), "(Stave 2)");
}

TEST_F(StavePartTreeTests, DraggingAStaveOntoAPartMovesTheWholeStave)
{
    TreeItem moved = tree.Drop(Stave(0), PartOf(1, 0), false);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Working(), "1[1] 0[0 2]");
    EXPECT_EQ(tree.WorkingStructure().StaveName(1), "Violin");
}

TEST_F(StavePartTreeTests, DraggingPartsBetweenStaves)
{
    // Onto a stave: its first part.
    tree.Drop(PartOf(0, 1), Stave(1), false);
    EXPECT_EQ(Working(), "0[0] 1[2 1]");
    // Onto a part of another stave: after that part.
    tree.Drop(PartOf(0, 0), PartOf(1, 0), false);
    EXPECT_EQ(Working(), "0[] 1[2 0 1]"); // the emptied stave stays until deleted
}

TEST_F(StavePartTreeTests, CopyingAStaveGivesFreshIdentities)
{
    TreeItem copy = tree.Drop(Stave(0), Stave(1), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tree.ItemText(copy), "(Stave 3)");
    EXPECT_EQ(tree.ItemData(copy), 2);
    ASSERT_EQ(tree.Children(copy).size(), 2u);
    EXPECT_EQ(tree.ItemText(tree.Children(copy)[0]), "(Strand 4)");
    EXPECT_EQ(tree.ItemImage(tree.Children(copy)[1]), 4);
    EXPECT_EQ(tree.ItemSelectedImage(tree.Children(copy)[1]), 5);
    EXPECT_EQ(Working(), "0[0 2] 1[1] 2[3 4]");
    EXPECT_TRUE(tree.WorkingStructure().IsValid());
}

TEST_F(StavePartTreeTests, InsertingAsksForPartOrStave)
{
    tree.SelectItem(Stave(1));
    answer = 0;
    EXPECT_EQ(tree.InsertItemCommand(), 0);
    answer = 1297;
    EXPECT_EQ(tree.InsertItemCommand(), 1);
    EXPECT_EQ(Working(), "0[0 2] 1[1 3]");
    // The new part takes its stave's instrument (the stave's clef).
    EXPECT_EQ(tree.WorkingStructure().Parts().Clef(3).code, tree.WorkingStructure().Parts().Clef(2).code);

    tree.SelectItem(Stave(1));
    answer = 1298;
    EXPECT_EQ(tree.InsertItemCommand(), 1);
    EXPECT_EQ(Working(), "0[0 2] 2[] 1[1 3]");
    EXPECT_EQ(tree.ItemText(tree.SelectedItem()), "(Stave 3)");

    // With a part selected the new part goes just before it.
    tree.SelectItem(PartOf(0, 1));
    EXPECT_EQ(tree.InsertItemCommand(), 1);
    EXPECT_EQ(Working(), "0[0 4 2] 2[] 1[1 3]");
}

TEST_F(StavePartTreeTests, LimitsAreReportedAndChangeNothing)
{
    RecordingAppServices services;
    ScoreStructure full(64);
    tree.SetStructure(full);
    tree.SelectItem(Stave(0));
    answer = 1298;
    EXPECT_EQ(tree.InsertItemCommand(), 0);
    answer = 1297;
    EXPECT_EQ(tree.InsertItemCommand(), 0);
    EXPECT_EQ(tree.Drop(Stave(0), Stave(1), true), nullptr);
    ASSERT_EQ(services.messages.size(), 3u);
    EXPECT_NE(services.messages[0].find("no more than 64 staves"), std::string::npos);
    EXPECT_NE(services.messages[1].find("no more than 64 strands"), std::string::npos);
    EXPECT_EQ(tree.RootItems().size(), 64u);
    EXPECT_EQ(tree.WorkingStructure().PartCount(), 64);
}

TEST_F(StavePartTreeTests, DeletingRebuildsAndKeepsTheLastItem)
{
    tree.SelectItem(Stave(0));
    EXPECT_EQ(tree.DeleteItemCommand(), 1);
    EXPECT_EQ(Working(), "1[1]");
    tree.SelectItem(PartOf(0, 0));
    EXPECT_EQ(tree.DeleteItemCommand(), 1);
    EXPECT_EQ(Working(), "1[]");
    EXPECT_EQ(tree.DeleteItemCommand(), 0);
    EXPECT_EQ(tree.RootItems().size(), 1u);
}

TEST_F(StavePartTreeTests, ListMarksTheUnselectedParts)
{
    ScoreStructure structure(2);
    structure.AddPartToStave(0); // parts 0 and 2 on stave 0, part 1 on stave 1
    StavePartList list(structure);
    list.Fill();
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.topLevelItem(1)->text(1), "(Strand 3)");
    list.topLevelItem(1)->setSelected(true); // part 2
    list.topLevelItem(2)->setSelected(true); // part 1
    EXPECT_EQ(list.SelectedCount(), 2);
    EXPECT_EQ(list.MarkUnselectedParts(), 2);
    EXPECT_EQ(list.Structure().Parts().StaveId(0), ~0);
    EXPECT_EQ(list.Structure().Parts().StaveId(1), 1);
    EXPECT_EQ(list.Structure().Parts().StaveId(2), 0);
}

} // namespace
