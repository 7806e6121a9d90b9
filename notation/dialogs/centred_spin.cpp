/*
 * Converts between raw spin positions, which start at 0, and values centred on zero, and formats
 * them as text. The key and octave spins read each other's value while formatting, so a change in
 * one refreshes the text of the other.
 */
#include "notation/dialogs/centred_spin.h"

#include "notation/model/instrument_transposition.h"
#include "notation/model/key.h"

#include <cstdint>

std::string CentredSpin::FormatValue(int position) const
{
    return FormatCentredValue(position - Middle());
}

std::string CentredSpin::FormatCentredValue(int value) const
{
    return "Off. " + std::to_string(value);
}

void CentredSpin::SetRangeAndValue(int n, int value)
{
    // The range comes first because SetValue() uses its middle: n = 7 gives 0..14 with middle 7,
    // so value -2 becomes position 5.
    SetRange(0, 2 * n);
    SetValue(value);
}

int CentredSpin::SetValue(int value)
{
    const int previous = Value();
    SetPos(value + Middle());
    RefreshBuddy();
    return previous;
}

int CentredSpin::Value() const
{
    return static_cast<std::int16_t>(Pos()) - Middle();
}

void TranspositionSpin::Attach(int value, OctaveSpin* partner)
{
    SetRangeAndValue(7, value);
    partner_ = partner;
    // The partner's text may depend on this value, so pairs need Attach() called on both spins.
    if (partner_ != nullptr)
        partner_->RefreshBuddy();
}

std::string TranspositionSpin::FormatCentredValue(int value) const
{
    if (value == 0 && (partner_ == nullptr || partner_->Value() == 0))
        return "concert pitch";
    return "in " + KeyName(value);
}

void TranspositionSpin::OnValueChanged()
{
    if (partner_ != nullptr)
        partner_->RefreshBuddy();
}

void OctaveSpin::Attach(int value, TranspositionSpin* partner)
{
    SetRangeAndValue(3, value);
    partner_ = partner;
    if (partner_ != nullptr)
        partner_->RefreshBuddy();
}

std::string OctaveSpin::FormatCentredValue(int value) const
{
    InstrumentTransposition t;
    t.fifths = partner_ != nullptr ? partner_->Value() : 0;
    t.octaves = value;
    return TranspositionText(t);
}

void OctaveSpin::OnValueChanged()
{
    // The octave affects the key text only when the key value is 0.
    if (partner_ != nullptr && partner_->Value() == 0)
        partner_->RefreshBuddy();
}
