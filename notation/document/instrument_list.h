// InstrumentList: the instruments the instrument dialog offers, read from the
// data folder's "instrument.txt". Element 0 is always the default record
// (empty name, no transposition, treble clef). Not thread-safe; loading shows
// a message on the user-interface thread.
#pragma once

#include "notation/score/instrument_record.h"

#include <string>
#include <vector>

class InstrumentList {
public:
    // Most records a list takes from a file; further lines are ignored.
    static constexpr int kMaxRecords = 4096;

    // A list holding the default record.
    InstrumentList();

    int Count() const { return static_cast<int>(records_.size()); }
    // Record i (0 <= i < Count()).
    const InstrumentRecord& At(int i) const { return records_[static_cast<std::size_t>(i)]; }

    // Refills the list from the data folder's "instrument.txt": the default
    // record, then one record per line (blank lines give records with an empty
    // name). Returns the number of records. When the file cannot be opened,
    // the message "Failed to open file: instrument.txt" is shown and the list
    // keeps only the default record.
    int Load();
    // The same for a given file (the message names the file's name).
    int LoadFrom(const std::string& path);

private:
    std::vector<InstrumentRecord> records_;
};
