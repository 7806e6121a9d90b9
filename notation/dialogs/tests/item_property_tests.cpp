// The item, chord symbol, grace note, ornament and time signature property dialogs.
#include "notation/dialogs/item_property_dialogs.h"
#include "notation/dialogs/spin_button.h"
#include "notation/model/item_info.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The top four bits of an item word give its type, and 13 stands for an ornament, 0xD0000000 in
// all. The literal is unsigned because the shift reaches the sign bit of an int.
constexpr std::uint32_t kOrnament = 13u << 28;

class ItemPropertyTests : public MessageRecordingTest {
protected:
    // These dialogs are never put on screen, so isVisible() would be false for every control.
    // isHidden() is true for a child control only if it was hidden explicitly.
    static bool Hidden(QDialog& d, int id) { return FindControl(&d, id)->isHidden(); }
    static bool Enabled(QDialog& d, int id) { return FindControl(&d, id)->isEnabled(); }
};

// Builds a cell with two notes, the least that counts as a chord. The argument becomes the cell
// word, in which bit 29 means arpeggiated and bit 30 upwards.
LNK Chord(std::uint32_t cellWord)
{
    LNK cell(NOTE(1, 4));
    cell.AppendItem(ITM { NOTE(3, 4), ItemInfo {} });
    cell.word = cellWord;
    return cell;
}

TEST_F(ItemPropertyTests, SingleNoteHidesArpeggioAndOkStillWritesTheBits)
{
    LNK cell(NOTE(5, 4));
    // A single note with a leftover arpeggio bit. The dialog hides the check box, but OK still
    // writes the word: bit 29 goes and bit 30, the upwards default, is set.
    cell.word = 1u << 29;
    SetModalHook([](QDialog& d) {
        EXPECT_TRUE(Hidden(d, CItemPropertiesDlg::kGroup));
        EXPECT_TRUE(Hidden(d, CItemPropertiesDlg::kArpeggiate));
        EXPECT_FALSE(Enabled(d, CItemPropertiesDlg::kUpwards));
        EXPECT_FALSE(Control<QLabel>(&d, CItemPropertiesDlg::kText1)->text().isEmpty());
        d.accept();
        return d.result();
    });
    const EditResult result = RunItemPropertiesDialog(&cell, 0, kCaretNote, nullptr);
    EXPECT_EQ(result.Flags() & EditResult::kFailed, 0u);
    EXPECT_EQ(cell.word, 1u << 30);
}

TEST_F(ItemPropertyTests, ChordWithoutArpeggioEnablesDirectionOnlyWhenChecked)
{
    LNK cell = Chord(0);
    SetModalHook([](QDialog& d) {
        EXPECT_EQ(Control<QLabel>(&d, CItemPropertiesDlg::kText1)->text(), "Chord");
        EXPECT_TRUE(Control<QRadioButton>(&d, CItemPropertiesDlg::kUpwards)->isChecked());
        // Upwards is preselected but cannot be changed until the arpeggio box is checked. The
        // click below enables both directions at once.
        EXPECT_FALSE(Enabled(d, CItemPropertiesDlg::kUpwards));
        EXPECT_FALSE(Enabled(d, CItemPropertiesDlg::kDownwards));
        Control<QCheckBox>(&d, CItemPropertiesDlg::kArpeggiate)->click();
        EXPECT_TRUE(Enabled(d, CItemPropertiesDlg::kUpwards));
        EXPECT_TRUE(Enabled(d, CItemPropertiesDlg::kDownwards));
        Control<QRadioButton>(&d, CItemPropertiesDlg::kDownwards)->click();
        d.accept();
        return d.result();
    });
    RunItemPropertiesDialog(&cell, 1, kCaretChord, nullptr);
    EXPECT_EQ(cell.word, 1u << 29); // arpeggiated, downwards
}

TEST_F(ItemPropertyTests, StoredDirectionIsShownAndCancelChangesNothing)
{
    // Bit 29 without bit 30 reads as an arpeggio downwards. The low bits 7 have nothing to do with
    // the arpeggio and must come through untouched.
    LNK cell = Chord((1u << 29) | 7u);
    SetModalHook([](QDialog& d) {
        EXPECT_TRUE(Control<QCheckBox>(&d, CItemPropertiesDlg::kArpeggiate)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(&d, CItemPropertiesDlg::kDownwards)->isChecked());
        Control<QCheckBox>(&d, CItemPropertiesDlg::kArpeggiate)->click();
        d.reject();
        return d.result();
    });
    const EditResult result = RunItemPropertiesDialog(&cell, -1, kCaretChord, nullptr);
    // A cancelled dialog is reported through the kFailed flag, so callers see it as a result
    // without a change.
    EXPECT_NE(result.Flags() & EditResult::kFailed, 0u);
    EXPECT_EQ(cell.word, (1u << 29) | 7u);

    // Kinds the dialog does not handle: success, no dialog, no change.
    SetModalHook([](QDialog&) -> int { ADD_FAILURE() << "no dialog expected"; return 0; });
    EXPECT_EQ(RunItemPropertiesDialog(&cell, 0, 14, nullptr).Flags() & EditResult::kFailed, 0u);
    EXPECT_EQ(cell.word, (1u << 29) | 7u);
}

TEST_F(ItemPropertyTests, ClusterIsNamedAsSuch)
{
    LNK cell(NOTE(1, 4));
    // The second item is an ornament and not a note, so the cell is called a cluster of items and
    // the second text line stays empty.
    cell.AppendItem(ITM { NOTE(kOrnament), ItemInfo {} });
    CItemPropertiesDlg dialog(&cell, -1, kCaretCluster);
    EXPECT_EQ(Control<QLabel>(&dialog, CItemPropertiesDlg::kText1)->text(), "Cluster of items");
    EXPECT_TRUE(Control<QLabel>(&dialog, CItemPropertiesDlg::kText1 + 1)->text().isEmpty());
}

TEST_F(ItemPropertyTests, OrnamentAccidentalFieldsAndPositions)
{
    NOTE w(kOrnament | 4u);
    // 9 is binary 1001, and its low three bits give 1, stored from bit 4 up. The mask keeps an
    // oversized value from running into the show flag in bit 7.
    OrnamentSetUpperAccidental(&w, 9); // low three bits only
    OrnamentSetLowerAccidental(&w, 2);
    // The value 5 sets bit 7 and nothing beyond it. Together the four calls add 0x10, 0x200, 0x80
    // and 0x800 to the kind 4, which gives 0xD0000A94.
    OrnamentSetShowUpper(&w, 5);
    OrnamentSetShowLower(&w, 1);
    EXPECT_EQ(w.w, kOrnament | 4u | (1u << 4) | (1u << 7) | (2u << 8) | (1u << 11));
    EXPECT_EQ(OrnamentUpperAccidental(&w), 1);
    EXPECT_EQ(OrnamentLowerAccidental(&w), 2);
    // Spin positions run flat, unchanged, sharp, while the stored codes for these are 2, 0, 1. The
    // conversion must therefore be undone exactly by its inverse for each of the three.
    for (int code = 0; code <= 2; ++code)
        EXPECT_EQ(OrnamentAccidentalCode(OrnamentAccidentalPosition(code)), code);
    EXPECT_EQ(OrnamentAccidentalPosition(2), 0);
    EXPECT_EQ(OrnamentAccidentalPosition(0), 1);
    EXPECT_EQ(OrnamentPictureBitmap(1), 359);
    EXPECT_EQ(OrnamentPictureBitmap(5), 361);
    EXPECT_EQ(OrnamentPictureBitmap(12), 0);
}

TEST_F(ItemPropertyTests, OrnamentHidesAccidentalsItCannotTake)
{
    // Inverted mordent: no upper accidental, its stale fields are cleared.
    COrnamentPropertiesDlg mordent(NOTE(kOrnament | 3u | (1u << 4) | (1u << 7) | (1u << 8)));
    EXPECT_EQ(Control<QLabel>(&mordent, COrnamentPropertiesDlg::kName)->text(), "Inverted mordent");
    EXPECT_TRUE(Hidden(mordent, COrnamentPropertiesDlg::kUpperSpin));
    EXPECT_TRUE(Hidden(mordent, COrnamentPropertiesDlg::kShowUpper));
    EXPECT_FALSE(Hidden(mordent, COrnamentPropertiesDlg::kLowerSpin));
    // The stored lower code is 1, which is spin position 2.
    EXPECT_EQ(mordent.LowerSpin()->Pos(), 2);
    mordent.accept();
    // The word came in with bits 4, 7 and 8. OK drops the upper code and its flag, since this
    // ornament takes no upper accidental, and keeps the lower code.
    EXPECT_EQ(mordent.Ornament().w, kOrnament | 3u | (1u << 8)); // bit 7 follows the cleared check

    // Trill: no lower accidental.
    COrnamentPropertiesDlg trill(NOTE(kOrnament | 0u | (2u << 8) | (1u << 11)));
    EXPECT_TRUE(Hidden(trill, COrnamentPropertiesDlg::kLowerSpin));
    EXPECT_TRUE(Hidden(trill, COrnamentPropertiesDlg::kShowLower));
    // Here the lower half goes: code 2 and the flag in bit 11 are both cleared, and only the bare
    // trill remains.
    trill.accept();
    EXPECT_EQ(trill.Ornament().w, kOrnament);
}

TEST_F(ItemPropertyTests, MovingAnAccidentalChecksItsShowBox)
{
    COrnamentPropertiesDlg turn(NOTE(kOrnament | 4u)); // takes both, codes 0 (position 1)
    auto* show = Control<QCheckBox>(&turn, COrnamentPropertiesDlg::kShowUpper);
    EXPECT_FALSE(show->isChecked());
    // One step down from position 1 changes the code from 0 to 2. The dialog then checks the upper
    // show box by itself, so that the chosen accidental is not left invisible; the lower box is
    // independent.
    turn.UpperSpin()->Step(-1); // position 0: code 2
    EXPECT_TRUE(show->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&turn, COrnamentPropertiesDlg::kShowLower)->isChecked());
    turn.accept();
    EXPECT_EQ(OrnamentUpperAccidental(&turn.Ornament()), 2);
    EXPECT_EQ(OrnamentShowUpper(&turn.Ornament()), 1);
    EXPECT_EQ(OrnamentShowLower(&turn.Ornament()), 0);
}

TEST_F(ItemPropertyTests, AccidentalPreviewsFollowTheKeyTheStepAndTheSpins)
{
    // A turn (takes both accidentals) on scale step 3: above is step 4, below step 2.
    const NOTE turnWord(kOrnament | 4u);
    // Preview types are numbered apart from the accidental codes: 0 draws nothing, 1 a sharp, 2 a
    // flat and 3 a natural.
    struct Case {
        KEY key;
        int upper, lower; // the preview types as the dialog opens (codes 0)
    };
    // No key: both neighbours natural (3). Seven sharps: both sharp in the key (1).
    for (const Case c : { Case { 0, 3, 3 }, Case { 7, 1, 1 } }) {
        // Code 0 means the neighbour as the key has it. With seven sharps every step is raised, so
        // both previews turn from natural to sharp though the ornament word is the same.
        COrnamentPropertiesDlg turn(turnWord, nullptr, c.key, 3);
        ASSERT_NE(FindControl(&turn, COrnamentPropertiesDlg::kUpperPreview), nullptr);
        ASSERT_NE(FindControl(&turn, COrnamentPropertiesDlg::kLowerPreview), nullptr);
        EXPECT_EQ(turn.UpperPreview()->AccidentalType(), c.upper) << c.key;
        EXPECT_EQ(turn.LowerPreview()->AccidentalType(), c.lower) << c.key;
    }
    // Moving a spin changes its own preview only: code 2 (position 0) flattens.
    COrnamentPropertiesDlg turn(turnWord, nullptr, 0, 7);
    turn.UpperSpin()->Step(-1);
    EXPECT_EQ(turn.UpperPreview()->AccidentalType(), 2);
    EXPECT_EQ(turn.LowerPreview()->AccidentalType(), 3);
    // The lower spin also starts at position 1. Stepping up gives code 1, the opposite direction
    // from the upper spin above, so a mix-up of the two previews would show.
    turn.LowerSpin()->Step(1); // position 2: code 1, sharpened
    EXPECT_EQ(turn.LowerPreview()->AccidentalType(), 1);

    // A trill shows no lower accidental; without the note's step nothing is shown.
    COrnamentPropertiesDlg trill(NOTE(kOrnament | 0u), nullptr, 0, 3);
    EXPECT_TRUE(Hidden(trill, COrnamentPropertiesDlg::kLowerPreview));
    EXPECT_EQ(trill.LowerPreview()->AccidentalType(), 0);
    EXPECT_EQ(trill.UpperPreview()->AccidentalType(), 3);
    // Built without key and step, the dialog cannot tell which notes lie above and below, so the
    // preview type is 0.
    COrnamentPropertiesDlg unknown(turnWord);
    EXPECT_EQ(unknown.UpperPreview()->AccidentalType(), 0);
}

TEST_F(ItemPropertyTests, TimeSignatureSymbolOnlyForCommonAndCutTime)
{
    struct Case {
        int n, d;
        bool symbol;
    };
    // 3/4 has no symbol, so its controls are hidden. The other two are the only signatures here
    // that can be drawn as one.
    for (const Case c : { Case { 3, 4, false }, Case { 4, 4, true }, Case { 2, 2, true } }) {
        TIMESIG ts;
        TimeSigInit(ts, c.n, c.d);
        CTimeSignaturePropertiesDlg dialog(ts, 1);
        EXPECT_EQ(Hidden(dialog, CTimeSignaturePropertiesDlg::kDrawAs), !c.symbol) << c.n << "/" << c.d;
        EXPECT_EQ(Hidden(dialog, CTimeSignaturePropertiesDlg::kSymbol), !c.symbol);
        EXPECT_EQ(Control<QLabel>(&dialog, CTimeSignaturePropertiesDlg::kText)->text(), "Time signature:");
        // The dialog was opened with the symbol on. Clearing the box must give 0 for the
        // signatures that show it as well as for 3/4, where it is hidden.
        Control<QCheckBox>(&dialog, CTimeSignaturePropertiesDlg::kDrawAs)->setChecked(false);
        dialog.accept();
        EXPECT_EQ(dialog.DrawAsSymbol(), 0);
    }
}

TEST_F(ItemPropertyTests, GraceNoteValuesAndDurationRange)
{
    // A semiquaver grace note played before the beat for 3 64ths.
    ITM grace { NOTE((2u << 28) | 5u | (2u << 16)), ItemInfo {} };
    // Bit 31 of w1 places the grace note before the beat. The word above holds the duration from
    // bit 16 less one, so the stored 2 appears as 3 in the edit field.
    grace.info.w1 |= 1u << 31;
    CGraceNotePropertiesDlg dialog(grace);
    // The beam buttons follow one another from kBeams1, which stands for note value 4. Value 5 is
    // thus the second button, with two beams.
    EXPECT_TRUE(Control<QRadioButton>(&dialog, CGraceNotePropertiesDlg::kBeams1 + 1)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(&dialog, CGraceNotePropertiesDlg::kBeforeBeat)->isChecked());
    auto* edit = Control<QLineEdit>(&dialog, CGraceNotePropertiesDlg::kDuration);
    EXPECT_EQ(edit->text(), "3");

    // The values just outside each end of the range. accept() refuses them with a message and does
    // not finish the dialog, so the same dialog can be corrected below.
    for (const char* bad : { "0", "33" }) {
        edit->setText(bad);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(messages.back(), "Please enter an integer between 1 and 32.");
    }
    edit->setText("32");
    // The fourth beam button is note value 4 + 3 = 7.
    Control<QRadioButton>(&dialog, CGraceNotePropertiesDlg::kBeams1 + 3)->click();
    Control<QRadioButton>(&dialog, CGraceNotePropertiesDlg::kOnBeat)->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Duration(), 32);
    EXPECT_EQ(dialog.NoteValue(), 7);
    EXPECT_EQ(dialog.PlayIndex(), 0);
}

TEST_F(ItemPropertyTests, ChordSymbolBoldFlag)
{
    // The symbol's text is passed apart from its word. The last argument is the bold flag, off
    // here, so one click turns it on.
    CChordSymbolPropertiesDlg dialog(NOTE(4u << 28), "Cm7", 0);
    EXPECT_EQ(Control<QLabel>(&dialog, CChordSymbolPropertiesDlg::kText)->text(), "Cm7");
    Control<QCheckBox>(&dialog, CChordSymbolPropertiesDlg::kBold)->click();
    dialog.accept();
    EXPECT_EQ(dialog.Bold(), 1);
}

} // namespace
