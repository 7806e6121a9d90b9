// The piano keyboard bar: key letters, hit testing, pitches and range shifts.
#include "notation/dialogs/piano_keyboard_bar.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QPushButton>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QMouseEvent>

namespace {

class PianoKeyboardTests : public DialogTest {
protected:
    void SetUp() override
    {
        SetBeepHook([this](unsigned) { ++beeps; });
        bar.Create(nullptr, 59000);
    }
    void TearDown() override { SetBeepHook({}); }

    PianoKeyboardBar bar;
    int beeps = 0;
};

TEST_F(PianoKeyboardTests, ClefMovesTheMarkedC)
{
    EXPECT_EQ(bar.WhiteWidth(), 10);
    EXPECT_EQ(bar.BlackWidth(), 6);
    struct Case {
        int clef, referenceC;
    };
    for (const Case c : { Case { kClefTreble, 5 }, Case { kClefBass, 17 }, Case { kClefAlto, 11 },
             Case { kClefTenor, 13 }, Case { kClefPercussion, 7 } }) {
        bar.SetClef(ClefFromCode(c.clef));
        EXPECT_EQ(bar.ReferenceC(), c.referenceC) << c.clef;
        EXPECT_EQ(bar.LetterOf(c.referenceC), 'C');
        EXPECT_EQ(bar.LetterOf(c.referenceC - 1), 'B');
        EXPECT_EQ(bar.LetterOf(c.referenceC + 6), 'B');
        EXPECT_EQ(bar.LetterOf(c.referenceC - 6), 'D');
    }
}

TEST_F(PianoKeyboardTests, HitTestFindsWhiteAndBlackKeys)
{
    bar.SetReferenceC(7); // white key 8 (1-based) is C, key 7 is B, key 10 is E
    const int top = 1; // in the black-key part
    const int low = bar.BlackHeight() + 1;
    struct Case {
        int x, y, key, black, pitch;
    };
    for (const Case c : {
             Case { 75, low, 8, 0, 0 }, // C
             Case { 79, top, 8, 1, 1 }, // right edge of C: C sharp
             Case { 99, top, 10, 0, 4 }, // right edge of E: stays E
             Case { 71, top, 8, 0, 0 }, // left edge of C: no black key there
             Case { 81, top, 8, 1, 1 }, // left edge of D: the C sharp of key 8
             Case { 5, low, 1, 0, -12 }, // leftmost key: the C an octave down
             Case { 69, low, 7, 0, -1 }, // the B below
         }) {
        bar.HitTest(c.x, c.y, false, true);
        EXPECT_EQ(bar.PressedKey(), c.key) << c.x;
        EXPECT_EQ(bar.PressedBlack(), c.black) << c.x;
        EXPECT_EQ(bar.PressedPitch(), c.pitch) << c.x;
    }
    EXPECT_EQ(bar.CtrlHeld(), 1);
    EXPECT_EQ(bar.ShiftHeld(), 0);
}

TEST_F(PianoKeyboardTests, RangeButtonsStopWithABeep)
{
    auto* lower = Control<QPushButton>(&bar, PianoKeyboardBar::kLeft);
    auto* higher = Control<QPushButton>(&bar, PianoKeyboardBar::kRight);
    bar.SetReferenceC(36);
    lower->click();
    EXPECT_EQ(bar.ReferenceC(), 37);
    EXPECT_EQ(beeps, 0);
    lower->click();
    EXPECT_EQ(bar.ReferenceC(), 37);
    EXPECT_EQ(beeps, 1);
    bar.SetReferenceC(-13);
    higher->click();
    EXPECT_EQ(bar.ReferenceC(), -14);
    higher->click();
    EXPECT_EQ(bar.ReferenceC(), -14);
    EXPECT_EQ(beeps, 2);
}

TEST_F(PianoKeyboardTests, ClickSendsThePianoCommandWithTheKey)
{
    std::vector<int> commands;
    bar.SetCommandHandler([&](int id) { commands.push_back(id); });
    bar.SetReferenceC(7);
    bar.resize(400, 40);
    bar.Keyboard()->resize(328, 34);
    const QPointF at(75, 30);
    const QPointF global = bar.Keyboard()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(bar.Keyboard(), &press);
    QApplication::sendEvent(bar.Keyboard(), &release);
    ASSERT_EQ(commands, (std::vector<int> { PianoKeyboardBar::kPianoButton }));
    EXPECT_EQ(bar.PressedPitch(), 0);
    EXPECT_EQ(bar.ShiftHeld(), 1);

    // Drawn at rest: C sharp straddles the C/D boundary, none between E and F;
    // the marked C carries a blue dot near its bottom.
    const QImage image = bar.Keyboard()->grab().toImage();
    EXPECT_EQ(image.pixelColor(80, 2), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(100, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(75, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(74, 34 - 3 - 3), QColor(0, 0, 0xFF));
}

} // namespace
