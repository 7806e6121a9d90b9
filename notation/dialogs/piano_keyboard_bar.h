// PianoKeyboardBar: the on-screen piano keyboard bar of the main frame. A
// click on a key records which white or black key it was and whether Shift
// or Ctrl was held, then sends the piano command (33710) to the frame, which
// turns the pitch into a note. "<" and ">" shift the visible range by one
// white key; the view sets the range to suit the caret's clef.
// User-interface thread.
#pragma once

#include "notation/model/clef.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class PianoKeyboardBar;

// The keyboard itself (control 33710), painted by its bar.
class PianoKeyButton : public QAbstractButton {
public:
    PianoKeyButton(PianoKeyboardBar* bar, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PianoKeyboardBar* bar_;
};

class PianoKeyboardBar : public QWidget {
public:
    static constexpr int kPianoButton = 33710;
    static constexpr int kLeft = 1175; // "<"
    static constexpr int kRight = 1174; // ">"

    explicit PianoKeyboardBar(QWidget* parent = nullptr);

    // Creates the bar's controls with the given id; the key sizes follow the
    // keyboard's height. Returns the created flag.
    int Create(QWidget* parentFrame, int barId);
    // Sets the title when given; returns the created flag.
    int Setup(int dockingSides, const char* title);

    CLEF Clef() const { return clef_; }
    // Stores the clef and moves the reference C for it: treble 5, bass 17,
    // alto 11, tenor 13, else 7.
    void SetClef(CLEF clef);
    void SetReferenceC(int index) { referenceC_ = index; }
    int ReferenceC() const { return referenceC_; }
    int ShiftHeld() const { return shift_; }
    int CtrlHeld() const { return ctrl_; }
    int PressedKey() const { return pressedKey_; }
    int PressedBlack() const { return black_; }
    // Semitones of the last pressed key above the C of octave 0.
    int PressedPitch() const;
    // The letter ('A'..'G') of white key n (0-based from the left).
    int LetterOf(int n) const;
    // Records the key under (x, y) of the keyboard and the modifier state.
    void HitTest(int x, int y, bool shift, bool ctrl);
    // "<": lower notes (beeps beyond 36); ">": higher notes (beeps below -13).
    void ShiftLower();
    void ShiftHigher();

    int WhiteWidth() const { return whiteWidth_; }
    int BlackWidth() const { return blackWidth_; }
    int BlackHeight() const { return blackHeight_; }
    PianoKeyButton* Keyboard() const { return keys_; }

    // Receives the piano command after a press (the frame's command routing).
    void SetCommandHandler(std::function<void(int)> handler) { command_ = std::move(handler); }
    void SendPressed();

private:
    int created_ = 0;
    int whiteWidth_ = 10;
    int blackWidth_ = 6;
    int halfBlackWidth_ = 3;
    int blackHeight_ = 20;
    int pressedKey_ = -1;
    int black_ = 0;
    int shift_ = 0;
    int ctrl_ = 0;
    int referenceC_ = 7;
    CLEF clef_ {};
    PianoKeyButton* keys_ = nullptr;
    std::function<void(int)> command_;
};
