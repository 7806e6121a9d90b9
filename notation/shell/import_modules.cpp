/*
 * Builds the list of import modules from a folder and looks records up in it again. PluginScan
 * empties the list, tries each shared library in path order and passes the usable ones to Add,
 * which derives the command id from the record's position. An id therefore holds only until the
 * next scan, and the lookups are plain walks in which the first match wins.
 */
#include "notation/shell/import_modules.h"

#include "platform/dynlib/dynlib.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {
using FormatNameFn = const char* (*)();
constexpr std::size_t kMaxNameLength = 64;
} // namespace

bool ImportModuleList::Add(ImportModuleRecord record)
{
    // A full list refuses the record, so the ids stay within the range kept for the menu: with
    // 33043 as the first, the third record gets 33043 + 2 = 33045.
    if (records_.size() >= kMaxModules)
        return false;
    record.commandId = kFirstCommand + static_cast<UINT>(records_.size());
    records_.push_back(std::move(record));
    return true;
}

const ImportModuleRecord* ImportModuleList::ByCommand(UINT id) const
{
    for (const ImportModuleRecord& r : records_)
        if (r.commandId == id)
            return &r;
    return nullptr;
}

std::string ImportModuleList::MidiImporterPath() const
{
    for (const ImportModuleRecord& r : records_)
        if (r.midiImporter)
            return r.path;
    return std::string();
}

std::size_t PluginScan(ImportModuleList& list, const std::filesystem::path& folder)
{
    list.Clear();
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    // With the error code passed in, a folder that can't be opened gives an empty iteration
    // instead of an exception, and the scan returns 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".so")
            candidates.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives the same files the same command ids on each
    // scan.
    std::sort(candidates.begin(), candidates.end());
    for (const std::filesystem::path& path : candidates) {
        if (list.Size() >= ImportModuleList::kMaxModules)
            break;
        DynamicLibrary library;
        if (!library.Load(path.string()))
            continue;
        const auto formatName = library.Function<FormatNameFn>("sxImportFormatName");
        const char* name = formatName != nullptr ? formatName() : nullptr;
        if (name == nullptr || *name == '\0')
            continue;
        ImportModuleRecord record;
        record.path = path.string();
        // The name is copied because it may point into the library, whose object ends with this
        // pass. At most 64 bytes are kept, so an unterminated name isn't read past that.
        record.formatName = std::string(name, strnlen(name, kMaxNameLength));
        record.menuText = "Import " + record.formatName + "...";
        record.midiImporter = library.Symbol("sxMidiImportVersion") != nullptr;
        list.Add(std::move(record));
    }
    return list.Size();
}
