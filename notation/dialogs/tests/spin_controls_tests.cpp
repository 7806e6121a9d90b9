// The spin value controls: the encodings between values and spin positions,
// and the displays following their spins.
#include "notation/dialogs/centred_spin.h"
#include "notation/dialogs/spin_displays.h"
#include "notation/dialogs/spin_encodings.h"
#include "notation/model/item_words.h"
#include "dialog_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

namespace {

// Checks controls that pair a spin button with a display. Attach turns a value into a spin
// position and links the two; a step then reaches the display, which turns the position back into
// its value. Other spins write to a buddy widget, such as a label, that is set before the spin is
// moved.
class SpinControlsTests : public DialogTest {
protected:
    // Controls in the tests are local objects with this as parent. They are destroyed first and
    // detach themselves, so the parent does not delete them a second time.
    QWidget dialog;
};

TEST_F(SpinControlsTests, BeatSpinWalksFromSemiquaverToBreve)
{
    struct Case {
        int position;
        int value;
        int dots;
    };
    // The value is 5 - position / 2 and an odd position adds a dot, so 5 gives value 3, the
    // crotchet, with one dot. Smaller values are longer notes, down to 0 for the breve.
    const Case cases[] = { { 0, 5, 0 }, { 1, 5, 1 }, { 4, 3, 0 }, { 5, 3, 1 }, { 6, 2, 0 }, { 10, 1 - 1, 0 } };
    for (const Case& c : cases) {
        const NOTE word = BeatWordFromPosition(c.position);
        EXPECT_EQ(ItemValue(&word), c.value) << c.position;
        EXPECT_EQ(ItemDots(&word), c.dots) << c.position;
        EXPECT_EQ(BeatSpinPosition(c.value, c.dots), c.position);
    }
}

TEST_F(SpinControlsTests, TempoBeatFollowsItsSpinOnly)
{
    // Given a crotchet beat attached at position 4, and a second spin.
    SpinButton spin(&dialog), other(&dialog);
    TempoBeatDisplay display(&dialog);
    display.Attach(DefaultBeatWord(), &spin);
    ASSERT_EQ(spin.Pos(), 4);

    // Moving up once gives a dotted crotchet, again a minim.
    spin.Step(1);
    NOTE beat = display.Beat();
    EXPECT_EQ(ItemValue(&beat), 3);
    EXPECT_EQ(ItemDots(&beat), 1);
    spin.Step(1);
    beat = display.Beat();
    EXPECT_EQ(ItemValue(&beat), 2);
    EXPECT_EQ(ItemDots(&beat), 0);
    // The default scale step and octave are kept.
    EXPECT_EQ(field::scl.Get(beat.w), 3u);
    EXPECT_EQ(field::oct.Get(beat.w), 3u);

    // A notification of another spin changes nothing; the range holds at 10.
    display.OnSpin(kSbLineUp, 0, &other);
    // The sender is passed along, so the display can tell its own spin from another one.
    EXPECT_EQ(display.Beat(), beat);
    for (int i = 0; i < 20; ++i)
        spin.Step(1);
    EXPECT_EQ(spin.Pos(), 10);
    beat = display.Beat();
    EXPECT_EQ(ItemValue(&beat), 0);
}

TEST_F(SpinControlsTests, TimeSignatureDisplaysReadBackTheirSpins)
{
    SpinButton numSpin(&dialog), denSpin(&dialog);
    NumeratorDisplay numerator(&dialog);
    DenominatorDisplay denominator(&dialog);
    TIMESIG time;
    TimeSigInit(time, 6, 8);
    numerator.Attach(time, &numSpin);
    denominator.Attach(time, &denSpin);
    EXPECT_EQ(numerator.text(), "6");
    EXPECT_EQ(denominator.Position(), 4);
    EXPECT_EQ(denominator.text(), "8");

    numSpin.Step(1);
    // The position is a table index, not the denominator: 4 stands for 8 and 3 for 4.
    denSpin.Step(-1);
    EXPECT_EQ(numerator.Value(), 7);
    EXPECT_EQ(numerator.text(), "7");
    EXPECT_EQ(denominator.Position(), 3);
    EXPECT_EQ(denominator.Value(), 4);
    EXPECT_EQ(denominator.text(), "4");

    // A denominator the table does not hold attaches at index 0, outside the range.
    EXPECT_EQ(DenominatorIndex(64), 7);
    EXPECT_EQ(DenominatorIndex(3), 0);
}

TEST_F(SpinControlsTests, DisplaysWithoutSpinKeepTheirValues)
{
    NumeratorDisplay numerator(&dialog);
    DenominatorDisplay denominator(&dialog);
    SpinKeyDisplay key(&dialog);
    TempoBeatDisplay beat(&dialog);
    TempoSpinLink tempo;
    numerator.SetValue(5);
    denominator.SetPosition(2);
    key.SetKey(3);
    key.Update();
    beat.Update();
    numerator.Enable(false);
    // The time signature displays keep nothing without a spin, so the 5 and the position 2 set
    // above read back as 0. The key display does keep its 3.
    EXPECT_EQ(numerator.Value(), 0);
    EXPECT_EQ(denominator.Value(), 0);
    EXPECT_EQ(key.Key(), 3);
    EXPECT_EQ(beat.Beat(), DefaultBeatWord());
    EXPECT_EQ(tempo.Value(), 0);
    EXPECT_FALSE(numerator.isEnabled());
}

TEST_F(SpinControlsTests, KeySpinCoversSevenFlatsToSevenSharps)
{
    SpinButton spin(&dialog);
    SpinKeyDisplay key(&dialog);
    key.Attach(-2, &spin);
    // Key k sits at position k + 7, so -2 is at 5 and the range runs from 0 to 14.
    EXPECT_EQ(spin.Pos(), 5);
    for (int i = 0; i < 10; ++i)
        spin.Step(-1);
    EXPECT_EQ(key.Key(), -7);
    for (int i = 0; i < 20; ++i)
        spin.Step(1);
    EXPECT_EQ(key.Key(), 7);
}

TEST_F(SpinControlsTests, TempoLinkWritesItsDestinationAndClamps)
{
    SpinButton spin(&dialog);
    TempoSpinLink link;
    std::int32_t bpm = 0;
    link.Attach(900, &spin, &bpm);
    // Attach already clamps 900 to 600 and writes it out; no step is needed.
    EXPECT_EQ(bpm, 600);
    EXPECT_EQ(link.Value(), 600);
}

TEST_F(SpinControlsTests, ClefSpinStoresTheClefInItsBuddy)
{
    ClefSpin spin(&dialog);
    ClefDisplay display(&dialog);
    spin.SetBuddy(&display);
    spin.SetRange(1, 4);
    spin.SetPos(1);
    spin.Step(1);
    EXPECT_EQ(ClefCode(display.Clef()), kClefBass);
    spin.Step(1);
    spin.Step(1);
    // The step before has reached position 4, so this one is held at the end of the range.
    spin.Step(1);
    EXPECT_EQ(ClefCode(display.Clef()), kClefTenor);
}

TEST_F(SpinControlsTests, TranspositionTextFollowsTheOctaveSpin)
{
    // Given a concert-pitch pair.
    QLabel keyText(&dialog), octaveText(&dialog);
    TranspositionSpin key(&dialog);
    OctaveSpin octave(&dialog);
    key.SetBuddy(&keyText);
    octave.SetBuddy(&octaveText);
    // The two spins refer to each other because the key text depends on both: "concert pitch"
    // needs 0 in each.
    key.Attach(0, &octave);
    octave.Attach(0, &key);
    EXPECT_EQ(keyText.text(), "concert pitch");

    // Moving only the octave away from 0 names the key of C at once; back at
    // 0 the text is "concert pitch" again.
    octave.Step(1);
    EXPECT_EQ(octave.Value(), 1);
    EXPECT_EQ(keyText.text(), "in C");
    EXPECT_FALSE(octaveText.text().isEmpty());
    octave.Step(-1);
    EXPECT_EQ(keyText.text(), "concert pitch");

    // A B-flat instrument.
    key.Step(-1);
    key.Step(-1);
    EXPECT_EQ(key.Value(), -2);
    EXPECT_EQ(keyText.text(), "in B-flat");
    // SetValue returns the value it replaces. Both names fit a count of fifths from C, two flats
    // down for B-flat and three sharps up for A.
    EXPECT_EQ(key.SetValue(3), -2);
    EXPECT_EQ(keyText.text(), "in A");
}

TEST_F(SpinControlsTests, LabelledSpinDefaultText)
{
    QLabel text(&dialog);
    LabelledSpin spin(&dialog);
    spin.SetBuddy(&text);
    spin.SetRange(0, 9);
    spin.SetPosition(4);
    EXPECT_EQ(text.text(), "No. 4");
    CentredSpin centred(&dialog);
    centred.SetBuddy(&text);
    centred.SetRangeAndValue(2, -1);
    EXPECT_EQ(text.text(), "Off. -1");
    // The range is plus and minus 2 and the position counts from its lower end, so -1 sits at 1.
    EXPECT_EQ(centred.Pos(), 1);
}

} // namespace
