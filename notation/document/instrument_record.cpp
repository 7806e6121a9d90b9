/*
 * Turns a line of text into an instrument with name, transposition, clef and program. ReadLine
 * fetches a line of bounded length and passes it to SetFromLine, which first resets these values
 * and then fills in the fields that are present. One record can therefore be reused for line after
 * line without keeping values of the line before.
 */
#include "notation/score/instrument_record.h"

#include "notation/document/internal/document_files.h"
#include "notation/document/internal/text_fields.h"
#include "notation/document/text_numbers.h"

InstrumentRecord::InstrumentRecord()
    : clef_(ClefFromCode(kClefTreble))
{
}

InstrumentRecord::InstrumentRecord(std::string name, ValuePair transposition, CLEF clef)
    : name_(std::move(name))
    , transposition_(transposition)
    , clef_(clef)
{
}

// Names are equal regardless of case, and the program takes no part in the comparison.
bool InstrumentRecord::operator==(const InstrumentRecord& other) const
{
    return text_fields::EqualsNoCase(name_, other.name_) && transposition_ == other.transposition_
        && ClefEquals(clef_, other.clef_);
}

int InstrumentClefCode(std::string_view text)
{
    static constexpr struct {
        const char* name;
        int code;
    } kNames[] = { { "Treble", kClefTreble }, { "Bass", kClefBass }, { "Alto", kClefAlto },
        { "Tenor", kClefTenor }, { "None", kClefNone } };
    const std::string name = text_fields::RemoveBlanks(text);
    for (const auto& entry : kNames) {
        if (text_fields::EqualsNoCase(name, entry.name))
            return entry.code;
    }
    // An unknown or empty name gives kClefUnset, which differs from the code for the word "None".
    return kClefUnset;
}

void InstrumentRecord::SetFromLine(std::string_view line)
{
    name_.clear();
    transposition_ = ValuePair {};
    // A line without a clef field leaves the clef unset, unlike a default-constructed record,
    // which has the treble clef.
    clef_ = ClefFromCode(kClefUnset);
    program_ = kNoInstrumentProgram;
    const std::vector<std::string_view> fields = text_fields::SplitFields(line);
    if (fields.size() > 0)
        name_ = std::string(text_fields::Trim(fields[0]));
    if (fields.size() > 1)
        transposition_.key = KeySet(TextToInt(fields[1]));
    if (fields.size() > 2)
        transposition_.shift = TextToInt(fields[2]);
    if (fields.size() > 3)
        clef_ = ClefFromCode(InstrumentClefCode(fields[3]));
    // The file counts programs from 1 and the record from 0, so a field of 41 is passed on as 40.
    if (fields.size() > 4)
        SetProgram(TextToInt(fields[4]) - 1);
}

// An empty line still succeeds and gives an empty name; false means that the stream had nothing
// left.
bool InstrumentRecord::ReadLine(std::istream& file)
{
    std::string line;
    if (!document_files::ReadBoundedLine(file, line))
        return false;
    SetFromLine(line);
    return true;
}
