// The bar-line properties dialog and the bar-line word accessors.
#include "notation/dialogs/barline_dialog.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

// The top four bits hold 14 in a bar-line word, giving 0xE0000000; the unsigned literal keeps the
// shift out of the sign bit.
constexpr std::uint32_t kBar = 14u << 28;
constexpr std::uint32_t kRepeatStart = 1u << 2;
constexpr std::uint32_t kRepeatEnd = 1u << 3;

// Builds a bar-line item from the low bits of its word and the second info word, where the bracket
// flags sit.
ITM Bar(std::uint32_t word, std::uint32_t info2 = 0)
{
    ITM item { NOTE(kBar | word), ItemInfo {} };
    item.info.w2 = info2;
    return item;
}

// Checks that record the jump marks asked about and refuse when told to.
class FakeChecks : public RepeatMarkChecks {
public:
    // Records each mark before answering, so a test can see how often and with which mark the
    // dialog asked, even when the answer is a refusal.
    bool TimeCheck(QWidget*, int drn) override
    {
        asked.push_back(drn);
        return timeOk;
    }
    bool ConsistencyCheck(QWidget*, int) override { return consistent; }
    bool timeOk = true;
    bool consistent = true;
    std::vector<int> asked;
};

class BarlineDialogTests : public DialogTest {
protected:
    // The hook is shared by all tests, so one left installed would drive the next test's dialog.
    void TearDown() override { SetModalHook({}); }
    static bool Enabled(QDialog& d, int id) { return FindControl(&d, id)->isEnabled(); }
};

TEST_F(BarlineDialogTests, AccessorsTouchOnlyTheirBits)
{
    // The jump mark bits start full (0xF00) so that the setter has to clear them before writing.
    NOTE w(kBar | kRepeatEnd | 0xF00u);
    ItemSetBarlineStyle(&w, 7); // low two bits
    ItemSetBarlineDrn(&w, 0x12); // low four bits
    // 7 is cut to 3 and 0x12 to 2, so the mark field goes from 0xF00 to 0x200 while the repeat end
    // bit stays set.
    EXPECT_EQ(w.w, kBar | kRepeatEnd | 3u | (2u << 8));
    EXPECT_EQ(ItemBarlineStyle(&w), 3);
    EXPECT_TRUE(ItemIsRepeatEndBarline(&w));
    EXPECT_FALSE(ItemIsRepeatStartBarline(&w));
    const NOTE note(3, 4);
    EXPECT_FALSE(ItemIsRepeatEndBarline(&note));
    EXPECT_STREQ(JumpMarkName(14), "Segno (Sign)");
    // The names run from 0 to 14, and the first number past them gives an empty text.
    EXPECT_STREQ(JumpMarkName(15), "");
}

TEST_F(BarlineDialogTests, NotABarlineIsRefusedWithoutADialog)
{
    SetModalHook([](QDialog&) -> int { ADD_FAILURE() << "no dialog expected"; return 0; });
    ITM note { NOTE(3, 4), ItemInfo {} };
    EXPECT_EQ(RunBarlinePropertiesDialog(&note, nullptr, nullptr), 0);
    EXPECT_EQ(RunBarlinePropertiesDialog(nullptr, nullptr, nullptr), 0);
}

TEST_F(BarlineDialogTests, RepeatStartForcesDoubleStyle)
{
    ITM bar = Bar(kRepeatStart | 3u); // stored as final
    SetModalHook([](QDialog& d) {
        EXPECT_TRUE(Control<QRadioButton>(&d, BarlinePropertiesDialog::kDouble)->isChecked());
        EXPECT_FALSE(Enabled(d, BarlinePropertiesDialog::kSingle));
        EXPECT_FALSE(Enabled(d, BarlinePropertiesDialog::kFinal));
        EXPECT_FALSE(Enabled(d, BarlinePropertiesDialog::kOpen)); // no bracket end
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunBarlinePropertiesDialog(&bar, nullptr, nullptr), 1);
    // OK alone is enough to turn the stored style 3 into 1, because the dialog opened with the
    // double style already chosen.
    EXPECT_EQ(ItemBarlineStyle(&bar.word), 1);
}

TEST_F(BarlineDialogTests, BracketEndAndStartIsClosedAndFixed)
{
    ITM bar = Bar(0, (1u << 1) | (1u << 3)); // starts and ends, bvE clear
    BarlinePropertiesDialog dialog(bar, nullptr);
    EXPECT_TRUE(Control<QRadioButton>(&dialog, BarlinePropertiesDialog::kClosed)->isChecked());
    EXPECT_FALSE(Enabled(dialog, BarlinePropertiesDialog::kClosed));
    EXPECT_FALSE(Enabled(dialog, BarlinePropertiesDialog::kBracketStart));
    dialog.accept();
    // Accepting without a click adds bit 4, the closed end, to bits 1 and 3: 0x0A becomes 0x1A.
    EXPECT_EQ(dialog.Info().w2, (1u << 1) | (1u << 3) | (1u << 4));

    // An open bracket end can be closed; numbering and the jump mark are written.
    ITM end = Bar(0, 1u << 3);
    BarlinePropertiesDialog second(end, nullptr);
    EXPECT_TRUE(Control<QRadioButton>(&second, BarlinePropertiesDialog::kOpen)->isChecked());
    // click() emits clicked as a user's press does, which setChecked would not.
    Control<QRadioButton>(&second, BarlinePropertiesDialog::kClosed)->click();
    Control<QCheckBox>(&second, BarlinePropertiesDialog::kNumbered)->click();
    auto* combo = Control<QComboBox>(&second, BarlinePropertiesDialog::kRedirection);
    EXPECT_EQ(combo->count(), 15);
    combo->setCurrentIndex(3);
    second.accept();
    EXPECT_EQ(second.Info().w2, (1u << 3) | (1u << 4));
    // The three choices land in three different words: the closed end in w2, the numbering in bit
    // 16 of w1, and jump mark 3 in the bar-line word as 0x300.
    EXPECT_EQ(second.Info().w1 & (1u << 16), 1u << 16);
    EXPECT_EQ(second.Word().w, kBar | (3u << 8));
}

TEST_F(BarlineDialogTests, RefusedRepeatMarkKeepsTheDialogOpenAndChangesNothing)
{
    FakeChecks checks;
    ITM bar = Bar(0);
    // The first pass is refused by the time check, the second passes it and is refused by the
    // consistency check, so both refusals are covered.
    for (const bool timeOk : { false, true }) {
        checks.timeOk = timeOk;
        checks.consistent = false;
        SetModalHook([](QDialog& d) {
            Control<QComboBox>(&d, BarlinePropertiesDialog::kRedirection)->setCurrentIndex(2);
            Control<QRadioButton>(&d, BarlinePropertiesDialog::kDouble)->click();
            d.accept();
            EXPECT_NE(d.result(), QDialog::Accepted);
            // The dialog is still open after the refusal, so the hook cancels it, and the run then
            // returns 0.
            d.reject();
            return d.result();
        });
        EXPECT_EQ(RunBarlinePropertiesDialog(&bar, &checks, nullptr), 0);
        // The double style was clicked too, so an unchanged word shows that no part of the input
        // was written.
        EXPECT_EQ(bar.word.w, kBar);
    }
    // One entry for each pass: the time check is asked once per accept, with the index chosen in
    // the combo box.
    EXPECT_EQ(checks.asked, (std::vector<int> { 2, 2 }));
}

} // namespace
