// The hairpin selector: shapes, levels, consistency and the remembered
// show flags.
#include "notation/dialogs/hairpin_dialog.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// A hairpin word of the shape with the end level (bits 4-6) and show flag.
NOTE Word(int shape, int level, bool show)
{
    // Bits 28-31 hold 0xF and the low three bits stay zero, where the dialog later puts the centre
    // level. Shape 2 with mf (4) and the flag gives 0xF0000000 + 0x200 + 0x40 + 0x80 = 0xF00002C0.
    NOTE w(0xF0000000u);
    ItemSetBits8To9(&w, shape);
    ItemSetBits4To6(&w, level);
    w.w |= show ? 0x80u : 0u;
    return w;
}

// Runs from softest to loudest, so a larger value is louder. The values 0 to 7 fill the three-bit
// level field exactly, so the order must not change.
enum Level { ppp, pp, p, mp, mf, f, ff, fff };

// The show defaults outlive a dialog, so they are reset before each test. The modal hook is
// cleared afterwards, or it would answer dialogs opened by a later test.
class HairpinDialogTests : public DialogTest {
protected:
    void SetUp() override { HairpinDefaultShows() = HairpinDefaults {}; }
    void TearDown() override { SetModalHook({}); }
    RecordingAppServices services;
};

TEST_F(HairpinDialogTests, LevelsMustAgreeWithTheShape)
{
    struct Case {
        int shape, left, right;
        bool consistent;
    };
    // Shape 0 has to grow and shape 1 has to fall. With p = 2 and f = 5, the pair p, f suits shape
    // 0 because 2 < 5, and the same pair fails for shape 1.
    const Case cases[] = { { 0, p, f, true }, { 0, f, p, false }, { 0, ppp, f, true }, { 0, f, fff, true },
        { 1, f, p, true }, { 1, p, f, false }, { 1, fff, ff, true } };
    for (const Case& c : cases) {
        const NOTE start = Word(c.shape, c.left, false), end = Word(c.shape, c.right, false);
        EXPECT_EQ(HairpinLevelsConsistent(&start, &end), c.consistent) << c.shape << c.left << c.right;
    }
    // The levels p to f would suit shape 0, but the two words carry different shapes, and that
    // alone makes the pair inconsistent.
    NOTE start = Word(0, p, false), end = Word(1, f, false);
    EXPECT_FALSE(HairpinLevelsConsistent(&start, &end));
}

TEST_F(HairpinDialogTests, CentreLevelFollowsSwellAndFade)
{
    // The ends are p (2) and mf (4), and the centre becomes f (5), one step above the louder end.
    // It is stored in the low three bits of both words, which Word left at zero.
    CHairpinDlg swell(Word(2, p, false), Word(2, mf, false));
    EXPECT_EQ(swell.Start().w & 7u, unsigned(f));
    EXPECT_EQ(swell.End().w & 7u, unsigned(f));
    EXPECT_TRUE(Control<QComboBox>(&swell, CHairpinDlg::kCentreLevel)->isEnabled());
    // For shape 3 the centre goes the other way: one step below the softer end, so p (2) gives pp
    // (1).
    CHairpinDlg fade(Word(3, p, false), Word(3, mf, false));
    EXPECT_EQ(fade.Start().w & 7u, unsigned(pp));
    CHairpinDlg crescendo(Word(0, p, false), Word(0, f, false));
    EXPECT_FALSE(Control<QComboBox>(&crescendo, CHairpinDlg::kCentreLevel)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(&crescendo, CHairpinDlg::kShowCentre)->isEnabled());
}

TEST_F(HairpinDialogTests, InconsistentLevelsAreRefusedAtOk)
{
    // Shape 0 from f to p contradicts itself. The button warns with "OK?" as soon as the dialog is
    // built, but the refusal and its message come only from accept().
    CHairpinDlg dialog(Word(0, f, false), Word(0, p, false));
    EXPECT_EQ(Control<QPushButton>(&dialog, 1)->text(), "OK?");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("inconsistent with the shape"), std::string::npos);
    // A crescendo from ppp is always accepted.
    Control<QComboBox>(&dialog, CHairpinDlg::kLeftLevel)->setCurrentIndex(7);
    // The level boxes list the loudest first, so index 7 is ppp. Changing the box updates the
    // button text at once, without another call.
    EXPECT_EQ(Control<QPushButton>(&dialog, 1)->text(), "OK");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(HairpinDialogTests, RemoveReportsShapeFourAndDefaultsAreKept)
{
    // All three variables are passed to RunHairpinDialog by reference and reused by the later
    // runs, so each run starts from what the one before left.
    NOTE start = Word(0, f, false), end = Word(0, p, false);
    int shape = -1;
    // The hook takes the place of the modal loop: it works the dialog and returns its result.
    // These levels do not fit shape 0, yet OK succeeds because a removed hairpin no longer has its
    // levels checked.
    SetModalHook([](QDialog& d) {
        auto& dialog = dynamic_cast<CHairpinDlg&>(d);
        dialog.OnRemove();
        EXPECT_FALSE(Control<QComboBox>(&d, CHairpinDlg::kLeftLevel)->isEnabled());
        EXPECT_EQ(Control<QPushButton>(&d, 1)->text(), "OK");
        d.accept();
        return d.result();
    });
    EXPECT_EQ(RunHairpinDialog(start, end, shape, nullptr), 1);
    EXPECT_EQ(shape, CHairpinDlg::kShapeRemoved);

    SetModalHook([](QDialog& d) {
        auto& dialog = dynamic_cast<CHairpinDlg&>(d);
        dialog.OnShape(1); // diminuendo f -> p
        Control<QCheckBox>(&d, CHairpinDlg::kShowLeft)->click();
        d.accept();
        return d.result();
    });
    EXPECT_EQ(RunHairpinDialog(start, end, shape, nullptr), 1);
    EXPECT_EQ(shape, 1);
    // The click reaches two places: bit 7 of the start word and the remembered default for the
    // left end. The right default stays off.
    EXPECT_EQ(ItemBit7(&start), 1u);
    EXPECT_TRUE(HairpinDefaultShows().showLeft);
    EXPECT_FALSE(HairpinDefaultShows().showRight);

    // Cancel leaves the words and reports 4.
    const NOTE before = start;
    SetModalHook([](QDialog& d) {
        dynamic_cast<CHairpinDlg&>(d).OnShape(3);
        d.reject();
        return d.result();
    });
    // Cancel and removal both report kShapeRemoved in shape, so a caller must look at the return
    // value first: 1 for a removal, 0 for a cancel.
    EXPECT_EQ(RunHairpinDialog(start, end, shape, nullptr), 0);
    EXPECT_EQ(shape, CHairpinDlg::kShapeRemoved);
    EXPECT_EQ(start, before);
}

TEST_F(HairpinDialogTests, PreviewDraws)
{
    CHairpinDlg dialog(Word(2, p, true), Word(2, mf, true));
    auto* preview = Control<QWidget>(&dialog, CHairpinDlg::kPreview);
    preview->resize(160, 32);
    // grab() renders the widget without showing it. Row 16 is the middle of the 32 pixel height,
    // and the corner pixel serves as the background colour.
    const QImage image = preview->grab().toImage();
    // Some pixel of the wedge differs from the face colour.
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x)
        inked = image.pixel(x, 16) != image.pixel(0, 0);
    EXPECT_TRUE(inked);
}

} // namespace
