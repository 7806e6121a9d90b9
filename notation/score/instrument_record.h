// InstrumentRecord: an instrument the instrument dialog offers: a name, a
// transposition (a KEY in fifths and a signed octave count) and a clef.
//
// A line of "instrument.txt" holds one record: fields split at commas (a run
// of commas is one separator, commas before the first field are skipped):
// the name (trimmed), the transposition's key and octave count as decimal
// numbers (a field that does not start with a sign or digit reads 0), and a
// clef name ("Treble", "Bass", "Alto", "Tenor", "None", blanks removed, any
// letter case; any other text leaves the clef code 127, "no clef chosen").
// A fifth field, when present, is the instrument's General MIDI voice as
// musicians number it (1..128); the program the part's channel takes when
// the instrument is chosen. Missing fields keep the values a line starts
// from: empty name, (0, 0), clef 127, no voice. Plain value; thread-safe to
// copy.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/value_pair.h"

#include <istream>
#include <string>
#include <string_view>

// The clef code of a record whose clef was not chosen.
inline constexpr int kClefUnset = 127;
// The program of a record without a voice (as a channel without one).
inline constexpr int kNoInstrumentProgram = 128;

class InstrumentRecord {
public:
    // Empty name, transposition (0, 0), treble clef.
    InstrumentRecord();
    InstrumentRecord(std::string name, ValuePair transposition, CLEF clef);

    const std::string& Name() const { return name_; }
    const ValuePair& Transposition() const { return transposition_; }
    CLEF Clef() const { return clef_; }
    // The MIDI program 0..127, or kNoInstrumentProgram.
    int Program() const { return program_; }
    void SetProgram(int program) { program_ = program >= 0 && program <= 127 ? program : kNoInstrumentProgram; }
    void SetName(std::string name) { name_ = std::move(name); }
    void SetTransposition(ValuePair transposition) { transposition_ = transposition; }
    void SetClef(CLEF clef) { clef_ = clef; }

    // Names equal without regard to case, equal transpositions and clefs
    // (the voice is not compared).
    bool operator==(const InstrumentRecord& other) const;

    // Sets the record from one line of "instrument.txt" (format above).
    void SetFromLine(std::string_view line);
    // Reads the next line of the open text stream into the record (at most
    // 1,024 characters of it are kept). False at the end of the stream.
    bool ReadLine(std::istream& file);

private:
    std::string name_;
    ValuePair transposition_;
    CLEF clef_;
    int program_ = kNoInstrumentProgram;
};

// The clef code of a clef name of "instrument.txt"; 127 for any other text.
int InstrumentClefCode(std::string_view text);
