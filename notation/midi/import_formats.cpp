/*
 * Builds the list of score importers from the shared libraries in a folder and answers look-ups in
 * it. PluginScan empties the list, loads the candidates in sorted order and passes each one that
 * gives a name to Add, which derives its menu command from its position. ByCommand later maps a
 * chosen command back to its record.
 */
#include "notation/midi/import_formats.h"

#include "midiimport/sxmidiin.h"
#include "platform/dynlib/dynlib.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {
constexpr std::size_t kMaxNameLength = 64;
} // namespace

void ImportFormatList::Add(ImportFormat record)
{
    record.commandId
        = records_.size() < kMaxCommands ? kFirstCommand + static_cast<UINT>(records_.size()) : 0;
    records_.push_back(std::move(record));
}

const ImportFormat* ImportFormatList::ByCommand(UINT id) const
{
    // Records beyond kMaxCommands all carry 0, so without this test 0 would match the first of
    // them.
    if (id == 0)
        return nullptr;
    for (const ImportFormat& r : records_)
        if (r.commandId == id)
            return &r;
    return nullptr;
}

std::string ImportFormatList::MidiImporterPath() const
{
    for (const ImportFormat& r : records_)
        if (r.midiImporter)
            return r.path;
    return std::string();
}

std::size_t PluginScan(ImportFormatList& list, const std::filesystem::path& folder)
{
    list.Clear();
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".so")
            candidates.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps command ids the same for the same set of
    // usable files.
    std::sort(candidates.begin(), candidates.end());
    for (const std::filesystem::path& path : candidates) {
        DynamicLibrary library;
        if (!library.Load(path.string()))
            continue;
        const auto formatName = library.Function<SxImportFormatNameFn>("sxImportFormatName");
        const char* name = formatName != nullptr ? formatName() : nullptr;
        if (name == nullptr || *name == '\0')
            continue;
        ImportFormat record;
        record.path = path.string();
        record.formatName = std::string(name, strnlen(name, kMaxNameLength));
        record.menuText = "Import " + record.formatName + "...";
        const auto version = library.Function<SxMidiImportVersionFn>("sxMidiImportVersion");
        // A library without the version function is still listed, just not as a MIDI importer.
        record.midiImporter = version != nullptr && version() > 0;
        list.Add(std::move(record));
    }
    return list.Size();
}
