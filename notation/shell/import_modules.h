// The import modules the program found in its plug-in folder: every shared
// library there that exports "sxImportFormatName" is offered under
// File > Import as "Import " + its format name + "...", the first six with
// the command ids 33043 to 33048. A module that also exports
// "sxMidiImportVersion" is the MIDI importer (play-in goes through it).
//
// Scanning loads each library briefly to ask for its format name. The list
// belongs to the application; user-interface thread only.
#pragma once

#include "platform/core/geometry.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct ImportModuleRecord {
    UINT commandId = 0;
    std::string path;
    std::string formatName;
    std::string menuText; // "Import " + format name + "..."
    bool midiImporter = false;
};

class ImportModuleList {
public:
    static constexpr std::size_t kMaxModules = 6;
    static constexpr UINT kFirstCommand = 33043;

    void Clear() { records_.clear(); }
    // Appends a record with the next command id; false when six are listed.
    bool Add(ImportModuleRecord record);
    std::size_t Size() const { return records_.size(); }
    const ImportModuleRecord& At(std::size_t index) const { return records_.at(index); }
    // The record with the command id, or null.
    const ImportModuleRecord* ByCommand(UINT id) const;
    // The MIDI importer's path; empty when none was found.
    std::string MidiImporterPath() const;

private:
    std::vector<ImportModuleRecord> records_;
};

// Fills `list` (cleared first) from the modules of `folder`, in file-name
// order. Libraries that cannot be loaded, lack the export or give an empty
// name are skipped. Returns the number found.
std::size_t PluginScan(ImportModuleList& list, const std::filesystem::path& folder);
