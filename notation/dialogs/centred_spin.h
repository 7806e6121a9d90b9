// CentredSpin: a labelled spin whose value is centred on the middle of its
// range (position minus (lower + upper) / 2), shown in its buddy by
// FormatCentredValue (default "Off. %d"). The instrument dialogs use two of
// them as a pair: TranspositionSpin (the instrument's key in fifths, -7..+7,
// shown as "concert pitch" or "in " and the key's name) and OctaveSpin (the
// octave shift, -3..+3, shown as the sounding-pitch description). Each
// refreshes its partner's text when it changes, so the key text switches
// between "concert pitch" and "in C" as the octave leaves or reaches 0.
// A spin never owns its partner. User-interface thread only.
#pragma once

#include "notation/dialogs/spin_button.h"

#include <string>

class CentredSpin : public LabelledSpin {
public:
    using LabelledSpin::LabelledSpin;

    // The centred value of the raw position, formatted.
    std::string FormatValue(int position) const override;
    void OnValueChanged() override { }
    virtual std::string FormatCentredValue(int value) const;

    // Range 0..2n, then SetValue(value).
    void SetRangeAndValue(int n, int value);
    // Position = value + middle, buddy refreshed; the previous centred value.
    int SetValue(int value);
    // The position as a signed 16-bit number, minus the middle.
    int Value() const;

protected:
    int Middle() const { return (Lower() + Upper()) / 2; }
};

class OctaveSpin;

class TranspositionSpin : public CentredSpin {
public:
    using CentredSpin::CentredSpin;

    // Range -7..+7 with the value; remembers the partner (may be null) and
    // refreshes its text.
    void Attach(int value, OctaveSpin* partner);
    std::string FormatCentredValue(int value) const override;
    void OnValueChanged() override;

private:
    OctaveSpin* partner_ = nullptr;
};

class OctaveSpin : public CentredSpin {
public:
    using CentredSpin::CentredSpin;

    // Range -3..+3 with the value; remembers the partner and refreshes its text.
    void Attach(int value, TranspositionSpin* partner);
    std::string FormatCentredValue(int value) const override;
    void OnValueChanged() override;

private:
    TranspositionSpin* partner_ = nullptr;
};
