// The chord selector: root letters and accidentals in the key in force,
// chord types and elements, the normalising rules and bold.
#include "fontlib/sxw_font_api.h"
#include "notation/dialogs/chord_painter.h"
#include "notation/dialogs/chord_selector.h"
#include "notation/model/chord_word.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

namespace {

class ChordSelectorTests : public DialogTest {
protected:
    void SetUp() override { SetBeepHook([this](unsigned) { ++beeps; }); }
    void TearDown() override
    {
        SetBeepHook({});
        SetModalHook({});
    }
    // Clicks a chord button as the user does (its check state toggles first).
    static void Click(CChordSelectorDlg& d, int id) { d.Button(id)->click(); }

    NOTE start { kDefaultChordWord };
    int beeps = 0;
};

TEST_F(ChordSelectorTests, RootLettersAreDegreesOfTheKeyInForce)
{
    CChordSelectorDlg dialog(start, -1, 0x1101010, nullptr);
    Click(dialog, CChordSelectorDlg::kFirstRoot + 2); // C
    NOTE word = dialog.Word();
    EXPECT_EQ(field::scl.Get(word.w), 5u);
    EXPECT_EQ(dialog.RootLetter(), 2);
    Click(dialog, CChordSelectorDlg::kFirstRoot + 5); // F
    word = dialog.Word();
    EXPECT_EQ(field::scl.Get(word.w), 1u);
}

TEST_F(ChordSelectorTests, RootButtonsShowTheAccidentalTheLetterTakesInTheKey)
{
    struct Case {
        KEY key;
        int letter;
        unsigned acc;
        const char* code;
    };
    const Case cases[] = {
        { 0, 2, 0, "C " },
        { 0, 2, 1, "Cs" },
        { 0, 2, 2, "Cf" }, // C major: plain letters
        { -1, 1, 0, "Bf" },
        { -1, 1, 1, "B " },
        { -1, 1, 2, "BF" }, // F major: B is B-flat
        { 2, 5, 0, "Fs" },
        { 2, 5, 1, "FS" },
        { 2, 2, 2, "C " }, // D major: F and C sharp
        { -7, 0, 2, "AF" },
        { 7, 4, 1, "ES" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootButtonCode(c.key, c.letter, c.acc), c.code) << c.key << " " << c.letter << " " << c.acc;

    // The buttons follow the word's root accidental.
    CChordSelectorDlg dialog(start, -1, 0x1101010, nullptr);
    auto code = [&dialog](int letter) {
        return dynamic_cast<ChordLabelButton&>(*dialog.Button(CChordSelectorDlg::kFirstRoot + letter))
            .LabelCode();
    };
    EXPECT_EQ(code(1), "Bf");
    EXPECT_EQ(code(5), "F ");
    dialog.OnTypedKey(Qt::Key_Plus, false);
    EXPECT_EQ(code(1), "B ");
    EXPECT_EQ(code(5), "Fs");
    // The accidental is drawn, not only named.
    ASSERT_EQ(SxwfSystemFontLoad(), 1);
    EXPECT_NE(ChordCodePicture(QSize(40, 24), "Bf", 0), ChordCodePicture(QSize(40, 24), "B ", 0));
    // Underlining the mnemonic adds a line under its symbol and nothing else:
    // the symbols after it keep their own shapes.
    auto inked = [](const QImage& picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    const int line = inked(ChordCodePicture(QSize(40, 24), "    ^7", 4))
        - inked(ChordCodePicture(QSize(40, 24), "    ^7", -1));
    EXPECT_GT(line, 0);
    EXPECT_LT(line, 12);
    SxwfSystemFontUnload();
}

TEST_F(ChordSelectorTests, AccidentalStepsStopAtTheEnds)
{
    CChordSelectorDlg dialog(start, 0, 0x1101010, nullptr);
    EXPECT_TRUE(dialog.OnTypedKey(Qt::Key_Plus, false));
    NOTE raised = dialog.Word();
    EXPECT_EQ(field::acc.Get(raised.w), 1u);
    EXPECT_TRUE(dialog.Button(CChordSelectorDlg::kRaise)->isChecked());
    Click(dialog, CChordSelectorDlg::kRaise);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dialog.Word(), raised);
    EXPECT_TRUE(dialog.Button(CChordSelectorDlg::kRaise)->isChecked());
    dialog.OnTypedKey(Qt::Key_Minus, false);
    NOTE word = dialog.Word();
    EXPECT_EQ(field::acc.Get(word.w), 0u);
    dialog.OnTypedKey(Qt::Key_Minus, false);
    word = dialog.Word();
    EXPECT_EQ(field::acc.Get(word.w), 2u);
    EXPECT_EQ(beeps, 1);
}

TEST_F(ChordSelectorTests, ChordTypesAndTheNormalisingRules)
{
    CChordSelectorDlg dialog(start, 0, 0x1101010, nullptr);
    Click(dialog, 1461); // diminished
    NOTE word = dialog.Word();
    EXPECT_EQ(ChordWordN3(&word), 1u);
    EXPECT_EQ(ChordWordN5(&word), 2u);
    EXPECT_TRUE(dialog.Button(1461)->isChecked());
    EXPECT_EQ(dialog.Button(1449)->text(), "o&7");
    EXPECT_EQ(dialog.Button(1447)->text(), "7");
    EXPECT_FALSE(dialog.Button(1444)->isEnabled()); // no "+5" with a minor third
    Click(dialog, 1461); // a lit type clicked again stays chosen
    word = dialog.Word();
    EXPECT_EQ(ChordWordN5(&word), 2u);
    EXPECT_TRUE(dialog.Button(1461)->isChecked());
    Click(dialog, CChordSelectorDlg::kHalfDiminished); // the half-diminished seventh
    word = dialog.Word();
    EXPECT_EQ(ChordWordN3(&word), 1u);
    EXPECT_EQ(ChordWordN5(&word), 2u);
    EXPECT_EQ(ChordWordN67(&word), 1u);
    EXPECT_TRUE(dialog.Button(CChordSelectorDlg::kHalfDiminished)->isChecked());
    EXPECT_FALSE(dialog.Button(1461)->isChecked());
    Click(dialog, 1456); // the major triad
    word = dialog.Word();
    EXPECT_EQ(ChordWordN3(&word), 0u);
    EXPECT_EQ(ChordWordN5(&word), 1u);
    EXPECT_EQ(ChordWordN67(&word), 0u);
    EXPECT_TRUE(dialog.Button(1456)->isChecked());
    EXPECT_EQ(dialog.Button(1449)->text(), "&6");

    dialog.OnTypedKey(Qt::Key_Greater, false); // augmented
    word = dialog.Word();
    EXPECT_EQ(ChordWordN5(&word), 3u);
    EXPECT_FALSE(dialog.Button(1443)->isEnabled());

    Click(dialog, 1457); // dominant seventh, then a ninth: no type lit
    Click(dialog, 1450);
    word = dialog.Word();
    EXPECT_EQ(ChordWordN9(&word), 1u);
    for (int id : { 1456, 1457, 1469, 1459, 1455, 1458, 1460, 1461, 1462, 1463, 1464, 1473 })
        EXPECT_FALSE(dialog.Button(id)->isChecked()) << id;

    // A word arriving minor with an augmented fifth shows a perfect fifth.
    NOTE odd(field::n5.Set(field::n3.Set(kDefaultChordWord, 1), 3));
    CChordSelectorDlg other(odd, 0, 0x1101010, nullptr);
    word = other.Word();
    EXPECT_EQ(ChordWordN5(&word), 1u);
}

TEST_F(ChordSelectorTests, CancelKeepsTheWordAndOkStoresBold)
{
    AppSettings settings;
    NOTE word = start;
    int bold = -1;
    SetModalHook([](QDialog& d) {
        dynamic_cast<CChordSelectorDlg&>(d).OnButton(1461);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunChordSelector(word, 0, 0x1101010, bold, &settings, nullptr), 0);
    EXPECT_EQ(word, start);
    EXPECT_EQ(bold, -1);

    int writes = 0;
    SetModalHook([](QDialog& d) {
        auto& selector = dynamic_cast<CChordSelectorDlg&>(d);
        selector.Button(1455)->click();
        selector.OnTypedKey(Qt::Key_B, true);
        d.accept();
        return d.result();
    });
    EXPECT_EQ(RunChordSelector(word, 0, 0x1101010, bold, &settings, nullptr, [&] { ++writes; }), 1);
    EXPECT_EQ(ChordWordN3(&word), 1u);
    EXPECT_EQ(bold, 1);
    EXPECT_TRUE(settings.HasShowOption(CChordSelectorDlg::kBoldOption));
    EXPECT_EQ(writes, 1);
}

} // namespace
