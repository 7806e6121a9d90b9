// The chord name options: decoding and encoding the style word and the
// dialog's buttons.
#include "fontlib/sxw_font_api.h"
#include "notation/dialogs/chord_name_options.h"
#include "notation/dialogs/chord_painter.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QAbstractButton>

namespace {

// Opens CChordNameOptionsDlg on packed style words and follows them round: the constructor turns a
// word into checked buttons, clicks alter the choice, and Style() returns the word encoded again.
// The modal route runs through RunChordNameOptions, where a hook plays the user and ends the
// dialog. That hook lives outside the fixture, so TearDown clears it before another test can meet
// it.
class ChordNameOptionsTests : public DialogTest {
protected:
    void TearDown() override { SetModalHook({}); }
};

TEST_F(ChordNameOptionsTests, DefaultWordOpensWithItsSpellings)
{
    CChordNameOptionsDlg dialog(0x1101010);
    for (int id : { 1026, 1029, 1032, 1478, 1481, 1484, 1486, 1488, CChordNameOptionsDlg::kDim7Check })
        EXPECT_TRUE(dialog.Button(id)->isChecked()) << id;
    // The symbol spellings are shown as chord symbols; the plain words as text.
    auto code = [&dialog](int id) { return dynamic_cast<ChordLabelButton&>(*dialog.Button(id)).LabelCode(); };
    EXPECT_EQ(code(1026), "    ^7");
    EXPECT_EQ(code(1027), "    ^ ");
    EXPECT_EQ(code(1480), "  m  7b5");
    EXPECT_EQ(code(1488), "          #9");
    EXPECT_EQ(code(1028), "");
    EXPECT_EQ(code(1482), "");
    // Re-encoding what was decoded gives the word back.
    dialog.OnOption();
    EXPECT_EQ(dialog.Style(), 0x1101010u);
}

TEST_F(ChordNameOptionsTests, ChoicesRewriteTheirFields)
{
    CChordNameOptionsDlg dialog(0x1101010);
    dialog.Button(1030)->click(); // dim
    dialog.Button(CChordNameOptionsDlg::kDim7Check)->click(); // "(7)" off
    // One four-bit field holds both the spelling and the "(7)" box: dim without its seventh is
    // stored as 3, and decodes below to dim 1 with dim7 false.
    EXPECT_EQ((dialog.Style() >> 8) & 0xF, 3u);
    dialog.Button(1027)->click(); // "^"
    EXPECT_EQ((dialog.Style() >> 16) & 0xF, 2u);
    dialog.Button(1028)->click(); // "maj7"
    EXPECT_EQ((dialog.Style() >> 16) & 0xF, 1u);
    dialog.Button(1479)->click(); // "*"
    EXPECT_EQ(dialog.Style() >> 28, 2u);

    const ChordNameForms forms = DecodeChordStyle(dialog.Style());
    EXPECT_EQ(forms.dim, 1);
    EXPECT_FALSE(forms.dim7);
    // Stored and decoded numbers differ: "maj7" is 1 in bits 16-19 but decodes to 2, its place in
    // the button order 1026, 1027, 1028.
    EXPECT_EQ(forms.maj7, 2);
    EXPECT_EQ(forms.halfDim, 1);
    CChordNameOptionsDlg reopened(dialog.Style());
    EXPECT_TRUE(reopened.Button(1030)->isChecked());
    EXPECT_FALSE(reopened.Button(CChordNameOptionsDlg::kDim7Check)->isChecked());
    // The examples hold the table's chords and draw them in the spelling chosen.
    EXPECT_EQ(reopened.Example(1)->Examples().size(), 2u);
    ASSERT_EQ(SxwfSystemFontLoad(), 1);
    reopened.Example(0)->resize(120, 28);
    const QImage maj7 = reopened.Example(0)->grab().toImage();
    reopened.Button(1026)->click(); // "^7"
    const QImage triangle = reopened.Example(0)->grab().toImage();
    EXPECT_NE(maj7, triangle);
    reopened.Button(1028)->click(); // "maj7" again
    // Going back to the first choice must give the identical picture, so the difference above
    // comes from the spelling alone.
    EXPECT_EQ(reopened.Example(0)->grab().toImage(), maj7);
    SxwfSystemFontUnload();
}

TEST_F(ChordNameOptionsTests, CancelLeavesTheCallersWord)
{
    ChordStyle style = 0x1101010;
    SetModalHook([](QDialog& d) {
        dynamic_cast<CChordNameOptionsDlg&>(d).Button(1482)->click();
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunChordNameOptions(style, nullptr), 0);
    // The click changed the dialog's own word; the caller's is replaced after an accept, as the
    // second run shows.
    EXPECT_EQ(style, 0x1101010u);
    SetModalHook([](QDialog& d) {
        dynamic_cast<CChordNameOptionsDlg&>(d).Button(1482)->click();
        d.accept();
        return d.result();
    });
    EXPECT_EQ(RunChordNameOptions(style, nullptr), 1);
    EXPECT_EQ(style & 0xF, 1u);
}

} // namespace
