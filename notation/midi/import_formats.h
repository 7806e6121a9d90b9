// The import modules the program found in its plug-in folder: every shared
// library there that exports "sxImportFormatName" is an import module,
// offered under File > Import as "Import " + its format name + "...". The
// first six (in file-name order) get the command ids 33043 to 33048; later
// ones are listed without a command. A module whose "sxMidiImportVersion"
// returns more than 0 is the MIDI importer (play-in goes through it).
//
// Scanning loads each library briefly to ask for its name. The list belongs
// to the application; user-interface thread only.
#pragma once

#include "platform/core/geometry.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct ImportFormat {
    UINT commandId = 0; // 0: the module got no command
    std::string path;
    std::string formatName;
    std::string menuText; // "Import " + format name + "..."
    bool midiImporter = false;
};

class ImportFormatList {
public:
    static constexpr std::size_t kMaxCommands = 6;
    static constexpr UINT kFirstCommand = 33043;

    void Clear() { records_.clear(); }
    // Appends a record; the first six get the next command id, later ones 0.
    void Add(ImportFormat record);
    std::size_t Size() const { return records_.size(); }
    const ImportFormat& At(std::size_t index) const { return records_.at(index); }
    // The record with the command id (first match), or null.
    const ImportFormat* ByCommand(UINT id) const;
    // The first MIDI importer's path; empty when none was found.
    std::string MidiImporterPath() const;

private:
    std::vector<ImportFormat> records_;
};

// Fills `list` (cleared first) from the modules of `folder` ("*.so", in
// file-name order). Libraries that cannot be loaded, lack the export or give
// a null or empty name are skipped; each library is unloaded again. Returns
// the number of records.
std::size_t PluginScan(ImportFormatList& list, const std::filesystem::path& folder);
