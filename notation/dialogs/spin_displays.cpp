/*
 * Shows musical values as pictures or numbers that follow a spin. The spin holds the value as a
 * plain position; a display converts it back on demand or after a move, then redraws or rewrites
 * its text. The Attach methods set the range before the position, because SetPos clamps, and
 * refresh the display themselves where SetPos does not. A null spin leaves a display detached,
 * with fallback values from its getters. Handlers added to a spin capture the display, so the
 * display must live as long as that spin can still be moved.
 */
#include "notation/dialogs/spin_displays.h"

#include "notation/dialogs/spin_encodings.h"
#include "notation/model/item_words.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/control_id.h"

#include <cstdlib>

int DrawNoteValueButton(NOTE word, const OwnerDrawItem& item)
{
    if (item.dc == nullptr)
        return 0;
    const int value = ItemValue(&word);
    const int dots = ItemDots(&word);
    MUSICFONTNOTESPEC spec;
    // A worked case: value 5 with one dot gives head code 4, a stem of length 11, flag code 9 + 1
    // = 10 and dot code 25. Values below 2 leave the stem and flag fields at their defaults, and
    // dot counts other than 1 and 2 draw no dot.
    spec.headCode = value <= 0 ? 1 : value == 1 ? 2 : value == 2 ? 3 : 4;
    if (value >= 2) {
        spec.stemFlag = 1;
        spec.stemLength = 11;
        spec.flagCode = value >= 4 ? 9 + (value - 4) : 0;
    }
    spec.dotCode = dots == 1 ? 25 : dots == 2 ? 26 : 0;
    return DrawNotePicture(spec, item);
}

// --- Note value and tempo beat ---------------------------------------------------

NoteValueDisplay::NoteValueDisplay(QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
    , beat_(DefaultBeatWord())
{
}

void NoteValueDisplay::DrawItem(const OwnerDrawItem& item, bool)
{
    DrawNoteValueButton(beat_, item);
}

void TempoBeatDisplay::Attach(NOTE beat, SpinButton* spin)
{
    spin_ = spin;
    if (spin_ == nullptr)
        return;
    spin_->SetRange(kBeatSpinLower, kBeatSpinUpper);
    // Value and dots are folded into one position here; BeatFromSpin turns the position back into
    // a beat word.
    spin_->SetPos(BeatSpinPosition(ItemValue(&beat), ItemDots(&beat)));
    // Handlers accumulate in the spin, so attaching twice to the same one would make OnSpin run
    // twice per move.
    spin_->AddScrollHandler([this](int code, int position, SpinButton* s) { OnSpin(code, position, s); });
    Update();
}

int TempoBeatDisplay::OnSpin(int, int, SpinButton* spin)
{
    // A notification from another spin, or a null one, is ignored, so a dialog can pass on moves
    // without sorting them first.
    if (spin != nullptr && spin == spin_) {
        Update();
        setFocus();
    }
    return 0;
}

void TempoBeatDisplay::Update()
{
    if (spin_ == nullptr)
        return;
    // The beat is rebuilt from the spin at each update, so a value written to beat_ directly would
    // be lost at the next one.
    beat_ = BeatFromSpin();
    RedrawNow();
}

NOTE TempoBeatDisplay::BeatFromSpin() const
{
    if (spin_ == nullptr)
        return DefaultBeatWord();
    return BeatWordFromPosition(spin_->Pos());
}

void TempoSpinLink::Attach(int beatsPerMinute, SpinButton* spin, std::int32_t* destination)
{
    spin_ = spin;
    destination_ = destination;
    if (spin_ == nullptr)
        return;
    spin_->SetRange(kTempoSpinLower, kTempoSpinUpper);
    spin_->SetPos(beatsPerMinute);
    // Hands back the clamped position, so a tempo outside the range is already corrected in the
    // destination once Attach returns. Later moves are read through Value.
    if (destination_ != nullptr)
        *destination_ = spin_->Pos();
}

int TempoSpinLink::Value() const
{
    return spin_ != nullptr ? spin_->Pos() : 0;
}

// --- Numerator and denominator -------------------------------------------------

NumeratorDisplay::NumeratorDisplay(QWidget* parent, int controlId)
    : QLabel(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
}

void NumeratorDisplay::Attach(const TIMESIG& time, SpinButton* spin)
{
    spin_ = spin;
    if (spin_ == nullptr)
        return;
    spin_->SetRange(kNumeratorSpinLower, kNumeratorSpinUpper);
    // The label is its own spin's buddy, so the spin writes the number into it on every change and
    // no scroll handler is needed. The SetPos that follows replaces the old position written here.
    spin_->SetBuddy(this, true);
    spin_->SetPos(time.numerator);
}

void NumeratorDisplay::Enable(bool on)
{
    if (spin_ != nullptr)
        spin_->setEnabled(on);
    setEnabled(on);
}

void NumeratorDisplay::SetValue(int n)
{
    // The spin clamps n and rewrites the label; without a spin the call does nothing.
    if (spin_ != nullptr)
        spin_->SetPos(n);
}

int NumeratorDisplay::Value() const
{
    return spin_ != nullptr ? spin_->Pos() : 0;
}

DenominatorDisplay::DenominatorDisplay(QWidget* parent, int controlId)
    : QLabel(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
}

void DenominatorDisplay::Attach(const TIMESIG& time, SpinButton* spin)
{
    spin_ = spin;
    if (spin_ == nullptr)
        return;
    spin_->SetRange(kDenominatorSpinLower, kDenominatorSpinUpper);
    // The spin steps through indexes, not denominators, which is why it is not a buddy-integer
    // spin: the label would show the index. Value converts the index back through DenominatorAt.
    spin_->SetPos(DenominatorIndex(time.denominator));
    spin_->AddScrollHandler([this](int code, int position, SpinButton* s) { OnSpin(code, position, s); });
    UpdateText();
}

int DenominatorDisplay::OnSpin(int, int, SpinButton* spin)
{
    // The result tells whether the move was this display's own: 1 when the text was updated, 0 for
    // a foreign or null spin.
    if (spin == nullptr || spin != spin_)
        return 0;
    UpdateText();
    return 1;
}

int DenominatorDisplay::Position() const
{
    return spin_ != nullptr ? spin_->Pos() : 0;
}

void DenominatorDisplay::SetPosition(int position)
{
    if (spin_ == nullptr)
        return;
    spin_->SetPos(position);
    // Needed because SetPos runs no handlers, so OnSpin would not refresh the text.
    UpdateText();
}

void DenominatorDisplay::Enable(bool on)
{
    if (spin_ != nullptr)
        spin_->setEnabled(on);
    setEnabled(on);
}

void DenominatorDisplay::UpdateText()
{
    setText(QString::number(Value()));
}

int DenominatorDisplay::Value() const
{
    return spin_ != nullptr ? DenominatorAt(spin_->Pos()) : 0;
}

// --- Key -------------------------------------------------------------------------

KeyDisplay::KeyDisplay(QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
{
}

// The accidentals start 8 to the right of the item's left edge and 4 above its middle: an item
// with left 0, top 0 and bottom 40 gives the point 8, 16.
void KeyDisplay::DrawItem(const OwnerDrawItem& item, bool)
{
    // The accidentals start a little in from the left on the middle of the
    // item; the key letters go to the bottom (see DrawKeySignaturePicture).
    DrawKeySignaturePicture(key_, item.rect.left + 8, (item.rect.top + item.rect.bottom) / 2 - 4, item, true);
}

void SpinKeyDisplay::Attach(KEY key, SpinButton* spin)
{
    spin_ = spin;
    if (spin_ == nullptr)
        return;
    spin_->SetRange(kKeySpinLower, kKeySpinUpper);
    // The offset of 7 keeps positions from going negative, which matters because Pos() returns
    // only the low 16 bits. Key -3 is held as 4, and Update takes the 7 off again; the two offsets
    // must stay equal.
    spin_->SetPos(key + 7);
    spin_->AddScrollHandler([this](int code, int position, SpinButton* s) { OnSpin(code, position, s); });
    Update();
}

int SpinKeyDisplay::OnSpin(int, int, SpinButton* spin)
{
    if (spin != nullptr && spin == spin_)
        Update();
    return 0;
}

void SpinKeyDisplay::Update()
{
    if (spin_ == nullptr)
        return;
    key_ = spin_->Pos() - 7;
    RedrawNow();
}

// --- Clef ------------------------------------------------------------------------

ClefDisplay::ClefDisplay(QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
{
}

void ClefDisplay::DrawItem(const OwnerDrawItem& item, bool)
{
    if (item.dc == nullptr)
        return;
    // When no clef picture was drawn, the item is filled with the button colour, so the previous
    // picture does not stay behind.
    if (!DrawClefPicture(ClefCode(clef_), item, false))
        item.dc->FillSolidRect(&item.rect, DialogSystemColour(kColourButtonFace));
}

void ClefSpin::OnScrolled(int, int position)
{
    // The cast gives null for a missing buddy as well as for one of another type, so the spin then
    // moves without touching a display. As this is the spin's own reaction, the display already
    // has the new clef when the dialog's handlers run.
    auto* display = dynamic_cast<ClefDisplay*>(Buddy());
    if (display == nullptr)
        return;
    display->SetClef(ClefFromCode(position));
    display->update();
    display->setFocus();
}

// --- Time signature --------------------------------------------------------------

TimeSignatureDisplay::TimeSignatureDisplay(QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
{
}

void TimeSignatureDisplay::DrawItem(const OwnerDrawItem& item, bool)
{
    if (item.dc == nullptr)
        return;
    // The background has to be filled first, since filling after the drawing would cover the
    // picture. The time signature then starts at the left edge, on the item's vertical middle.
    item.dc->FillSolidRect(&item.rect, DialogSystemColour(kColourButtonFace));
    DrawTimeSignaturePicture(time, drawAsSymbol != 0, item, item.rect.left, (item.rect.top + item.rect.bottom) / 2);
}
