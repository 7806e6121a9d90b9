// Bar numbering, clef style, scope of command, the command list and the
// thing cache.
#include "notation/dialogs/command_list_dialog.h"
#include "notation/dialogs/small_option_dialogs.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Tests several small dialogs by working their controls and reading the fields they hold after
// accept. The run functions are called with a modal hook that plays the user and accepts or
// rejects. Text and bit-packing helpers behind the dialogs are checked directly with worked
// values.
class SmallDialogsTests : public MessageRecordingTest { };

TEST_F(SmallDialogsTests, RehearsalMarksAndTheirInfoRecord)
{
    // The letter is number n % 26 and is repeated n / 26 + 1 times, so 51 gives Z twice and 52
    // gives A three times.
    const std::pair<int, const char*> marks[] = { { 0, "A" }, { 25, "Z" }, { 26, "AA" }, { 51, "ZZ" },
        { 52, "AAA" }, { 77, "ZZZ" } };
    for (const auto& [n, text] : marks)
        EXPECT_EQ(RehearsalMarkText(n), text) << n;

    SMBLINFO info { 0x1234ABCDu, 0xFFFFFFFFu };
    // The start value goes into the upper 16 bits of w1 as two's complement, -2 being 0xFFFE. The
    // lower 0xABCD is kept and w2 is cleared.
    RehearsalInfoInit(info, -2);
    EXPECT_EQ(info.w1, 0xFFFEABCDu);
    EXPECT_EQ(info.w2, 0u);
    info.w2 = 0xFFFFFC00u;
    // Just the low ten bits are replaced: 0x405 & 0x3FF is 5, and the upper bits stay set.
    RehearsalInfoSetIndex(info, 0x405);
    EXPECT_EQ(info.w2, 0xFFFFFC05u);
}

TEST_F(SmallDialogsTests, StartOfLinesWinsOverAStoredInterval)
{
    BarNumberingDlg dialog(true, 4, 1, 0);
    EXPECT_TRUE(Control<QRadioButton>(&dialog, BarNumberingDlg::kModeLineStarts)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(&dialog, BarNumberingDlg::kIntervalEdit)->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With line starts chosen, the 4 passed in comes back as 0, so the result does not carry both
    // modes.
    EXPECT_EQ(dialog.interval, 0u);
    EXPECT_EQ(dialog.startOfLines, 1);
}

TEST_F(SmallDialogsTests, BarNumberingEveryNBarsAndItsRange)
{
    BarNumberingDlg dialog(false, 4, -3, 0);
    EXPECT_TRUE(Control<QRadioButton>(&dialog, BarNumberingDlg::kModeEvery)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(&dialog, BarNumberingDlg::kFirstBarEdit)->text(), "-3");
    auto* interval = Control<QLineEdit>(&dialog, BarNumberingDlg::kIntervalEdit);
    interval->setText("10000");
    // The refusal shows one message and leaves the dialog usable; the accept with 8 below works on
    // the same object.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(messages.size(), 1u);

    // The rehearsal preview follows its spin.
    auto* spin = Control<SpinButton>(&dialog, BarNumberingDlg::kRehearsalSpin);
    auto* preview = Control<QLabel>(&dialog, BarNumberingDlg::kRehearsalPreview);
    EXPECT_EQ(preview->text(), "A");
    for (int i = 0; i < 26; ++i)
        spin->Step(1);
    EXPECT_EQ(preview->text(), "AA");

    interval->setText("8");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.interval, 8u);
    EXPECT_EQ(dialog.startOfLines, 0);
    EXPECT_EQ(dialog.rehearsalStart, 26);
    EXPECT_EQ(dialog.firstBar, -3);
}

TEST_F(SmallDialogsTests, RunFunctionsCopyBackOnlyOnOk)
{
    std::int32_t showEight = 0;
    SetModalHook([](QDialog& d) {
        // The box is ticked in both runs, so it is the reject that keeps the caller's variable at
        // 0.
        Control<QCheckBox>(&d, ClefStyleDlg::kShowEightCheck)->setChecked(true);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunClefStyleDialog(nullptr, showEight), 0);
    EXPECT_EQ(showEight, 0);
    SetModalHook([](QDialog& d) {
        Control<QCheckBox>(&d, ClefStyleDlg::kShowEightCheck)->setChecked(true);
        d.accept();
        return d.result();
    });
    EXPECT_EQ(RunClefStyleDialog(nullptr, showEight), 1);
    EXPECT_EQ(showEight, 1);
}

TEST_F(SmallDialogsTests, ScopeChoiceIsKeptEvenWhenCancelled)
{
    // The scope is shared state, so it is set to its defaults before the hook checks the radios.
    CurrentCommandScope() = CommandScope {};
    SetModalHook([](QDialog& d) {
        EXPECT_TRUE(Control<QRadioButton>(&d, ScopeDlg::kFirstStrandRadio)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(&d, ScopeDlg::kFirstExtentRadio + 2)->isChecked());
        Control<QRadioButton>(&d, ScopeDlg::kFirstStrandRadio + 1)->setChecked(true);
        Control<QRadioButton>(&d, ScopeDlg::kFirstExtentRadio)->setChecked(true);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunScopeDialog(nullptr), 0);
    // The run reports 0 for the cancel, yet the strands picked in the dialog are in the shared
    // scope.
    EXPECT_EQ(CurrentCommandScope().strands, 0x4000u);
    EXPECT_EQ(CurrentCommandScope().extent, 2);
}

TEST_F(SmallDialogsTests, CommandListShowsShortcutsByCommandId)
{
    std::uint32_t helpData = 0;
    // Id 32821 alone gets a text of its own, which shows the id a row looked up. BarlineModify and
    // BarlineInsert both show it, while CaretLeft stays empty although the lookup would have given
    // "K".
    CommandListDlg dialog([](int id) { return id == 32821 ? std::string("Ctrl+B") : std::string("K"); },
        [&](std::uint32_t data, int command) {
            EXPECT_EQ(command, 8);
            helpData = data;
        });
    QTreeWidget* list = dialog.List();
    const auto row = [&](const char* name) {
        const auto found = list->findItems(name, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    };
    ASSERT_NE(row("BarlineModify"), nullptr);
    EXPECT_EQ(row("BarlineModify")->text(1), "Ctrl+B");
    EXPECT_EQ(row("BarlineInsert")->text(1), "Ctrl+B");
    EXPECT_EQ(row("CaretLeft")->text(1), "");
    // Sorted by name.
    EXPECT_LT(list->indexOfTopLevelItem(row("Backspace")), list->indexOfTopLevelItem(row("BarlineModify")));
    list->setCurrentItem(row("BarlineInsert"));
    dialog.OnSummary();
    EXPECT_EQ(helpData, 0x10000u + 32821u);
}

TEST_F(SmallDialogsTests, ThingCacheRowsArePaddedByTheStoreSize)
{
    // The width is the digit count of the store size, but at least 2.
    EXPECT_EQ(ThingCacheDlg::IdWidth(5), 2);
    EXPECT_EQ(ThingCacheDlg::IdWidth(150), 3);
    EXPECT_EQ(ThingCacheDlg::IdWidth(999999), 6);
    EXPECT_EQ(ThingCacheDlg::IdWidth(5000000), 7);
    EXPECT_EQ(ThingCacheDlg::RowText(7, "short", 3), "007 5 short");
    // The second number is the full length, 19; the text itself is cut after 15 characters before
    // the dots are added.
    EXPECT_EQ(ThingCacheDlg::RowText(12, "a text of twenty ch", 2), "12 19 a text of twent...");

    std::vector<std::pair<std::uint32_t, std::string>> entries;
    // With 150 entries the ids are three digits wide, so id 1 is shown as 001.
    for (std::uint32_t id = 1; id <= 150; ++id)
        entries.emplace_back(id, "x");
    ThingCacheDlg dialog(entries, "Strings");
    ASSERT_EQ(dialog.List()->count(), 150);
    EXPECT_EQ(dialog.List()->item(0)->text(), "001 1 x");
    EXPECT_EQ(dialog.windowTitle(), "Strings");
}

} // namespace
