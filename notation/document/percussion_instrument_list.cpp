/*
 * Turns the lines of a percussion text file into named instruments, appends them to a list and
 * finds them again by their entry. Loading checks that the file is readable, then parses one line
 * at a time until the input or the limit ends. If the file does not open, a warning is shown and
 * the built-in instruments are appended. Nothing is cleared first, so loading twice into one list
 * adds the instruments twice.
 */
#include "notation/document/percussion_instrument_list.h"

#include "notation/document/internal/document_files.h"
#include "notation/document/internal/text_fields.h"
#include "notation/document/text_numbers.h"

#include <filesystem>
#include <fstream>

int PercussionInstrumentList::Add(const PercussionInstrument& instrument)
{
    instruments_.push_back(instrument);
    return Count() - 1;
}

int PercussionInstrumentList::IndexOfEntry(const PercussionEntry& entry) const
{
    for (std::size_t i = 0; i < instruments_.size(); ++i) {
        if (instruments_[i].entry.Equals(entry))
            return static_cast<int>(i);
    }
    return -1;
}

std::string PercussionInstrumentList::NameOfEntry(const PercussionEntry& entry) const
{
    const int i = IndexOfEntry(entry);
    return i < 0 ? std::string() : At(i).name;
}

// A line holding Cowbell, 56, 56, 56, 56, "+o" gives the name Cowbell, four keys of 56 and the
// marks '+', 'o', space, space.
PercussionInstrument ParsePercussionLine(std::string_view line)
{
    const std::vector<std::string_view> fields = text_fields::SplitFields(line);
    PercussionInstrument instrument;
    if (!fields.empty())
        instrument.name = std::string(text_fields::Trim(fields[0]));
    int keys[4] = { 0, 0, 0, 0 };
    char marks[4] = { ' ', ' ', ' ', ' ' };
    std::size_t next = 1;
    int given = 0;
    // Masking keeps a key within a byte: 300 becomes 44.
    while (given < 4 && next < fields.size())
        keys[given++] = TextToInt(fields[next++]) & 0xFF;
    if (given == 4 && next < fields.size()) {
        std::string_view mark = text_fields::TrimLeft(fields[next]);
        if (!mark.empty() && mark.front() == '"') {
            mark.remove_prefix(1);
            // The marks end at the closing quote, at the end of the field or after four, so a
            // missing closing quote is accepted.
            for (int i = 0; i < 4 && i < static_cast<int>(mark.size()) && mark[i] != '"'; ++i)
                marks[i] = mark[static_cast<std::size_t>(i)];
        }
    }
    instrument.entry.Set(keys, marks, 4);
    return instrument;
}

int LoadPercussionFileFrom(PercussionInstrumentList& list, const std::string& path)
{
    std::ifstream in;
    if (document_files::IsReadableFile(path))
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        document_files::ShowWarning(
            "Failed to open file: " + std::filesystem::path(path).filename().string());
        AddGeneralMidiPercussion(list);
        return 0;
    }
    int added = 0;
    std::string line;
    // The limit counts the lines added by this call, not the size of the list, and is tested
    // before a further line is read.
    while (added < PercussionInstrumentList::kMaxInstruments && document_files::ReadBoundedLine(in, line)) {
        list.Add(ParsePercussionLine(line));
        ++added;
    }
    return added;
}

int LoadPercussionFile(PercussionInstrumentList& list)
{
    return LoadPercussionFileFrom(list, document_files::DataFilePath("percussion.txt"));
}
