/*
 * Fills the list of instruments from a text file, one record per line, after putting the default
 * record back in front. If the file cannot be opened, the user is warned and that one record
 * remains.
 */
#include "notation/document/instrument_list.h"

#include "notation/document/internal/document_files.h"

#include <filesystem>
#include <fstream>

InstrumentList::InstrumentList()
    : records_(1)
{
}

int InstrumentList::Load()
{
    return LoadFrom(document_files::DataFilePath("instrument.txt"));
}

int InstrumentList::LoadFrom(const std::string& path)
{
    records_.assign(1, InstrumentRecord {});
    std::ifstream file;
    if (document_files::IsReadableFile(path))
        file.open(path, std::ios::binary);
    if (!file.is_open()) {
        document_files::ShowWarning(
            "Failed to open file: " + std::filesystem::path(path).filename().string());
        return Count();
    }
    InstrumentRecord record;
    // Count() includes the default record, so <= lets 4096 lines in and the list ends at 4097
    // elements at most.
    while (Count() <= kMaxRecords && record.ReadLine(file))
        records_.push_back(record);
    return Count();
}
