// The named percussion instruments the percussion dialogs offer: each a
// PercussionEntry (up to three MIDI keys chosen by accidental, with their
// playing marks) and a name, read from the data file "percussion.txt".
//
// "percussion.txt": one instrument per line (blank lines too): fields split
// at commas (empty fields skipped); the name (trimmed); up to four decimal
// keys (low 8 bits; missing keys are 0); only when all four are given, a mark
// field: a double quote followed by up to four mark characters ('+', 'o',
// 'm', 'r'; a missing mark is a space). Only instruments 1-3 are kept.
// Not thread-safe; loading shows a message on the user-interface thread.
#pragma once

#include "notation/score/percussion_entry.h"

#include <string>
#include <string_view>
#include <vector>

struct PercussionInstrument {
    PercussionEntry entry;
    std::string name;
};

class PercussionInstrumentList {
public:
    // Most instruments a list keeps from a file; further lines are ignored.
    static constexpr int kMaxInstruments = 4096;

    int Count() const { return static_cast<int>(instruments_.size()); }
    bool IsEmpty() const { return instruments_.empty(); }
    // Instrument i (0 <= i < Count()).
    const PercussionInstrument& At(int i) const { return instruments_[static_cast<std::size_t>(i)]; }
    // Appends; returns its index.
    int Add(const PercussionInstrument& instrument);
    // The first instrument whose entry equals the entry; -1 when none.
    int IndexOfEntry(const PercussionEntry& entry) const;
    // The name of that instrument; empty when none.
    std::string NameOfEntry(const PercussionEntry& entry) const;
    void Clear() { instruments_.clear(); }

private:
    std::vector<PercussionInstrument> instruments_;
};

// One line of "percussion.txt" as an instrument.
PercussionInstrument ParsePercussionLine(std::string_view line);

// Appends the instruments of the data folder's "percussion.txt"; returns the
// number appended. When the file cannot be opened the message "Failed to
// open file: percussion.txt" is shown, the result is 0 and the list gets the
// built-in General MIDI instruments instead, so the dialogs stay usable.
int LoadPercussionFile(PercussionInstrumentList& list);
// The same for a given file (the message names the file's name).
int LoadPercussionFileFrom(PercussionInstrumentList& list, const std::string& path);
// Appends the built-in General MIDI percussion instruments; their number.
int AddGeneralMidiPercussion(PercussionInstrumentList& list);
