// The item offset dialog.
#include "notation/dialogs/item_offset_dialog.h"

#include "dialog_test_support.h"

#include <QLabel>

namespace {

// Steps the offset through the dialog's spin button and checks the text, the limits and the value
// returned, then the two cases in which the button is disabled.
class ItemOffsetTests : public DialogTest { };

TEST_F(ItemOffsetTests, OffsetShowsInTenthsAndStopsAtTwo)
{
    const NOTE note(3, 4);
    ItemInfo info;
    // The offset sits in the low 16 bits of w1 and counts tenths, so 7 shows as 0.7. The upper
    // half is kept.
    info.w1 = (info.w1 & 0xFFFF0000u) | 7u;
    CItemOffsetDlg dialog(&note, &info);
    auto* text = Control<QLabel>(&dialog, CItemOffsetDlg::kOffsetText);
    EXPECT_EQ(text->text(), "0.7 ");
    dialog.Spin()->Step(-1);
    EXPECT_EQ(text->text(), "0.6 ");
    // Forty steps down from 0.6 would reach -3.4, so the text shows the stop at -2.0. Fifty steps
    // up from there would reach 3.0 and stop at 2.0.
    for (int i = 0; i < 40; ++i)
        dialog.Spin()->Step(-1);
    EXPECT_EQ(text->text(), "-2.0 ");
    for (int i = 0; i < 50; ++i)
        dialog.Spin()->Step(1);
    EXPECT_EQ(text->text(), "2.0 ");
    EXPECT_TRUE(dialog.Spin()->isEnabled());
    EXPECT_EQ(Control<QLabel>(&dialog, CItemOffsetDlg::kMessage)->text(), "Offset in units of one note-width.");
    dialog.accept();
    EXPECT_EQ(dialog.Offset(), 20);
}

TEST_F(ItemOffsetTests, BlocksAndFixedItemsCannotBeOffset)
{
    // Null pointers mean a block of items: no single offset can be shown, and OK returns 0.
    CItemOffsetDlg block(nullptr, nullptr);
    EXPECT_FALSE(block.Spin()->isEnabled());
    EXPECT_EQ(Control<QLabel>(&block, CItemOffsetDlg::kItemLine)->text(), "Block of items");
    block.accept();
    EXPECT_EQ(block.Offset(), 0);

    const NOTE barline(0xE0000000u);
    ItemInfo info;
    CItemOffsetDlg fixed(&barline, &info);
    EXPECT_FALSE(fixed.Spin()->isEnabled());
    EXPECT_EQ(Control<QLabel>(&fixed, CItemOffsetDlg::kMessage)->text(), "This item may not have a non-zero offset.");
}

} // namespace
