// "Hide/show item on printer": how the word is shown and made, the default
// box for items and blocks, the undetermined state, the enabling rules and
// the remembered "Apply to..." choice; the base layout's expand and reset.
#include "notation/dialogs/sheets/print_properties.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class PrintPropertiesTests : private QtAppFirst, public ::testing::Test {
protected:
    void SetUp() override
    {
        CHideShowDlg::LastScope() = 0;
        CPrintPropertiesDlg::Expanded() = false;
    }
    void TearDown() override { SetModalHook({}); }

    // Runs the dialog, lets `act` work on it, then OK.
    HideShowResult Run(const PrintItemInfo& item, std::uint32_t word, const std::function<void(QDialog&)>& act)
    {
        SetModalHook([&](QDialog& d) {
            act(d);
            d.accept();
            return d.result();
        });
        return RunHideShow(item, word);
    }
};

QAbstractButton* Button(QWidget* w, int id) { return FindControlAs<QAbstractButton>(w, id); }

PrintItemInfo Note()
{
    PrintItemInfo item;
    item.item = 0x12;
    item.description = "Note C4";
    item.hasPrintScope = false;
    item.defaultProperties = 0x5;
    return item;
}

const PrintItemInfo kBlock {};

TEST_F(PrintPropertiesTests, ShowHideAndRadiosMakeTheWord)
{
    EXPECT_EQ(Run(Note(), 0x2, [](QDialog& d) { Button(&d, CHideShowDlg::kHide)->click(); }).word, 7u);
    EXPECT_EQ(Run(Note(), 0x7, [](QDialog& d) { Button(&d, CHideShowDlg::kShow)->click(); }).word, 0u);
    // Untouched: the word comes back (stave codes 1 and 2 map to distinct radios).
    EXPECT_EQ(Run(Note(), 0x5, [](QDialog&) {}).word, 0x5u);
    EXPECT_EQ(Run(Note(), 0x2, [](QDialog&) {}).word, 0x2u);
    // A radio clears the default box.
    const auto r = Run(Note(), 0x2000, [](QDialog& d) {
        EXPECT_EQ(FindControlAs<QCheckBox>(&d, CPrintPropertiesDlg::kDefault)->checkState(), Qt::Checked);
        Button(&d, CPrintPropertiesDlg::kScore)->click();
        Button(&d, CPrintPropertiesDlg::kFirstPart)->click();
    });
    EXPECT_EQ(r.word, 0x6u);

    CHideShowDlg dialog(Note(), 0);
    EXPECT_EQ(FindControlAs<QLabel>(&dialog, CHideShowDlg::kItemLine)->text(), QStringLiteral("Item: Note C4"));
    Button(&dialog, CPrintPropertiesDlg::kNoStaves)->click();
    EXPECT_FALSE(Button(&dialog, CPrintPropertiesDlg::kAnyPart)->isEnabled());
    EXPECT_FALSE(Button(&dialog, CPrintPropertiesDlg::kFirstPart)->isEnabled());
    Button(&dialog, CPrintPropertiesDlg::kAnyStave)->click();
    EXPECT_TRUE(Button(&dialog, CPrintPropertiesDlg::kFirstPart)->isEnabled());
}

TEST_F(PrintPropertiesTests, DefaultBoxForItemsAndBlocks)
{
    CHideShowDlg block(kBlock, 0x1);
    EXPECT_EQ(FindControlAs<QLabel>(&block, CHideShowDlg::kItemLine)->text(), QStringLiteral("Block of items"));
    auto* box = FindControlAs<QCheckBox>(&block, CPrintPropertiesDlg::kDefault);
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    // A block with defaults: the conditions do not apply, OK still does.
    EXPECT_FALSE(Button(&block, CPrintPropertiesDlg::kAnyStave)->isEnabled());
    block.accept();
    EXPECT_EQ(block.Result(), 0x2000u);

    // An item takes its kind's defaults, shown in the radios.
    CHideShowDlg note(Note(), 0x3);
    FindControlAs<QCheckBox>(&note, CPrintPropertiesDlg::kDefault)->click();
    EXPECT_TRUE(Button(&note, CPrintPropertiesDlg::kFirstPart)->isChecked());
    EXPECT_TRUE(Button(&note, CPrintPropertiesDlg::kSubsystem)->isChecked());
    EXPECT_TRUE(Button(&note, CPrintPropertiesDlg::kAnyStave)->isEnabled());
    note.accept();
    EXPECT_EQ(note.Result(), 0x2005u);
}

TEST_F(PrintPropertiesTests, UndeterminedDefaultsMeanNoChange)
{
    CHideShowDlg dialog(kBlock, 0x4000);
    auto* box = FindControlAs<QCheckBox>(&dialog, CPrintPropertiesDlg::kDefault);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(Button(&dialog, CPrintPropertiesDlg::kAnyStave)->isEnabled());
    EXPECT_FALSE(Button(&dialog, CPrintPropertiesDlg::kAnyPart)->isEnabled());
    dialog.accept(); // OK through the keyboard still gives "no change"
    EXPECT_NE(dialog.Result() & kPrintNoChange, 0u);

    // Clicking the box: clear, checked, clear (never back to undetermined).
    CHideShowDlg again(kBlock, 0x4000);
    auto* box2 = FindControlAs<QCheckBox>(&again, CPrintPropertiesDlg::kDefault);
    box2->click();
    EXPECT_EQ(box2->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Button(&again, CPrintPropertiesDlg::kAnyStave)->isEnabled());
    box2->click();
    EXPECT_EQ(box2->checkState(), Qt::Checked);
    box2->click();
    EXPECT_EQ(box2->checkState(), Qt::Unchecked);
    again.accept();
    EXPECT_EQ(again.Result() & (kPrintNoChange | kPrintDefault | kPrintDefaultUnknown), 0u);

    // Cancel is "no change" too.
    SetModalHook([](QDialog& d) {
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunHideShow(Note(), 0x7).word, kPrintNoChange);
}

TEST_F(PrintPropertiesTests, ApplyToIsRememberedWhereItApplies)
{
    const auto r = Run(kBlock, 0, [](QDialog& d) {
        EXPECT_TRUE(Button(&d, CHideShowDlg::kAllItems)->isChecked());
        Button(&d, CHideShowDlg::kAllItems + 2)->click();
    });
    EXPECT_EQ(r.scope, 2);
    EXPECT_EQ(CHideShowDlg::LastScope(), 2);

    PrintItemInfo scoped = Note();
    scoped.hasPrintScope = true;
    EXPECT_EQ(Run(scoped, 0, [](QDialog& d) { EXPECT_TRUE(Button(&d, CHideShowDlg::kAllItems + 2)->isChecked()); })
                  .scope,
        2);
    // An item without a scope: the choices are off and nothing is remembered.
    const auto plain = Run(Note(), 0, [](QDialog& d) {
        EXPECT_FALSE(Button(&d, CHideShowDlg::kAllItems + 2)->isChecked());
        EXPECT_FALSE(Button(&d, CHideShowDlg::kAllItems)->isEnabled());
    });
    EXPECT_EQ(plain.scope, 0);
    EXPECT_EQ(CHideShowDlg::LastScope(), 2);
}

// The base layout with "&Advanced >>" and "&Reset".
class BaseDialog : public CPrintPropertiesDlg {
public:
    BaseDialog(std::uint32_t word)
        : CPrintPropertiesDlg(Note(), word, true)
    {
        Open();
    }
};

TEST_F(PrintPropertiesTests, AdvancedAndResetOfTheBaseLayout)
{
    BaseDialog dialog(0x6);
    auto* advanced = FindControlAs<QPushButton>(&dialog, CPrintPropertiesDlg::kAdvanced);
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->text(), QStringLiteral("&Advanced >>"));
    EXPECT_FALSE(Button(&dialog, CPrintPropertiesDlg::kAnyStave)->isEnabled());
    EXPECT_FALSE(Button(&dialog, CPrintPropertiesDlg::kReset)->isEnabled());
    const int collapsed = dialog.width();
    advanced->click();
    EXPECT_EQ(advanced->text(), QStringLiteral("<< B&asic"));
    EXPECT_GE(dialog.width(), collapsed);
    EXPECT_TRUE(Button(&dialog, CPrintPropertiesDlg::kAnyStave)->isEnabled());

    Button(&dialog, CPrintPropertiesDlg::kNoStaves)->click();
    EXPECT_EQ(dialog.ControlsWord(), 0x7u);
    Button(&dialog, CPrintPropertiesDlg::kReset)->click();
    EXPECT_EQ(dialog.ControlsWord(), 0x6u);
}

} // namespace
