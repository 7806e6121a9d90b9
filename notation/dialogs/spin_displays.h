// The displays of the spin value controls: small owner-drawn buttons and
// texts that show the value a spin button beside them holds (a tempo beat
// note, the numerator and denominator of a time signature, a key, a clef, a
// time signature), and the link that binds the tempo spin.
//
// A dialog makes the display and its spin as its own children, then calls
// the display's Attach with the value it starts from. From then on the
// display follows its spin: Attach connects the display to the spin's
// notifications, and only the display whose spin moved reacts (OnSpin
// checks the sender). A display never owns its spin. With no spin attached
// every operation on the spin does nothing.
//
// User-interface thread only.
#pragma once

#include "notation/dialogs/owner_draw_button.h"
#include "notation/dialogs/spin_button.h"
#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/note.h"
#include "notation/model/timesig.h"

#include <QLabel>

#include <cstdint>

// The note value (bits 0-2) and dots (bits 3-4) of the word on the button
// face, drawn in the system music font.
int DrawNoteValueButton(NOTE word, const OwnerDrawItem& item);

class NoteValueDisplay : public OwnerDrawButton {
public:
    explicit NoteValueDisplay(QWidget* parent = nullptr, int controlId = 0);
    void DrawItem(const OwnerDrawItem& item, bool focused) override;

protected:
    NOTE beat_;
};

class TempoBeatDisplay : public NoteValueDisplay {
public:
    using NoteValueDisplay::NoteValueDisplay;

    // Remembers the spin, range 0..10, position from the word's value and
    // dots, then Update.
    void Attach(NOTE beat, SpinButton* spin);
    // When `spin` is the attached one: Update and take the focus. Returns 0.
    int OnSpin(int code, int position, SpinButton* spin);
    // With a spin: beat = BeatFromSpin, redrawn at once.
    void Update();
    // The default note word with the spin's value and dots (the default
    // crotchet without a spin).
    NOTE BeatFromSpin() const;
    NOTE Beat() const { return beat_; }
    SpinButton* Spin() const { return spin_; }

private:
    SpinButton* spin_ = nullptr;
};

class TempoSpinLink {
public:
    // Remembers spin and destination, range 20..600, position = beats per
    // minute; writes the position read back into the destination.
    void Attach(int beatsPerMinute, SpinButton* spin, std::int32_t* destination);
    // The spin position (0 without a spin).
    int Value() const;

private:
    SpinButton* spin_ = nullptr;
    std::int32_t* destination_ = nullptr;
};

class NumeratorDisplay : public QLabel {
public:
    explicit NumeratorDisplay(QWidget* parent = nullptr, int controlId = 0);
    // Range 1..32, position = numerator; the spin writes its number into the
    // display itself.
    void Attach(const TIMESIG& time, SpinButton* spin);
    void Enable(bool on);
    void SetValue(int n);
    int Value() const;

private:
    SpinButton* spin_ = nullptr;
};

class DenominatorDisplay : public QLabel {
public:
    explicit DenominatorDisplay(QWidget* parent = nullptr, int controlId = 0);
    // Range 1..6, position = index of the denominator, then UpdateText.
    void Attach(const TIMESIG& time, SpinButton* spin);
    // 1 (after UpdateText) when `spin` is the attached one, else 0.
    int OnSpin(int code, int position, SpinButton* spin);
    int Position() const;
    void SetPosition(int position);
    void Enable(bool on);
    // The text becomes Value in decimal.
    void UpdateText();
    // The denominator at the spin position (0 without a spin).
    int Value() const;

private:
    SpinButton* spin_ = nullptr;
};

class KeyDisplay : public OwnerDrawButton {
public:
    explicit KeyDisplay(QWidget* parent = nullptr, int controlId = 0);
    void DrawItem(const OwnerDrawItem& item, bool focused) override;
    void SetKey(KEY key) { key_ = key; }
    KEY Key() const { return key_; }

protected:
    KEY key_ = 0;
};

class SpinKeyDisplay : public KeyDisplay {
public:
    using KeyDisplay::KeyDisplay;
    // Range 0..14, position = key + 7, then Update.
    void Attach(KEY key, SpinButton* spin);
    // Update when `spin` is the attached one; returns 0.
    int OnSpin(int code, int position, SpinButton* spin);
    // With a spin: key = position - 7, redrawn at once.
    void Update();

private:
    SpinButton* spin_ = nullptr;
};

class ClefDisplay : public OwnerDrawButton {
public:
    explicit ClefDisplay(QWidget* parent = nullptr, int controlId = 0);
    void DrawItem(const OwnerDrawItem& item, bool focused) override;
    // Stores the clef (the caller repaints).
    void SetClef(CLEF clef) { clef_ = clef; }
    CLEF Clef() const { return clef_; }

private:
    CLEF clef_ = ClefFromCode(kClefTreble);
};

// A spin whose position is a clef code; moving it stores the clef into its
// buddy ClefDisplay, repaints the buddy and gives it the focus. The owning
// dialog sets the range.
class ClefSpin : public SpinButton {
public:
    using SpinButton::SpinButton;

protected:
    void OnScrolled(int code, int position) override;
};

class TimeSignatureDisplay : public OwnerDrawButton {
public:
    explicit TimeSignatureDisplay(QWidget* parent = nullptr, int controlId = 0);
    // The picture at the left edge and the vertical middle of the item; with
    // the flag 4/4 and 2/2 as their symbols.
    void DrawItem(const OwnerDrawItem& item, bool focused) override;

    TIMESIG time;
    std::int32_t drawAsSymbol = 0;
};
