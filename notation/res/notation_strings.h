// The notation program's string table: every message text (ids 10000-17999,
// with %1 and %2 inserts) and undo label (ids 40500-40546) the program shows,
// and the shell's few texts (the tip dialog's 124-126, the status-bar
// indicator widths 59142-59146), in single-byte Windows-1252 as the program
// keeps its texts.
#pragma once

#include "platform/core/string_table.h"

#include <string_view>

// Name under which the table is registered with the platform string tables.
inline constexpr std::string_view kNotationStringTableName = "Scorix32";

// The notation program's table, filled with its texts on first use. Safe to
// call from any thread.
StringTable& NotationStrings();

// Fills the table now (the application calls it at start-up; later calls do
// nothing). Thread-safe.
void RegisterNotationStrings();

// The messages of moving notes up and down.
inline constexpr int kMessagePitchRange = 15017;
inline constexpr int kMessageCannotRepitch = 15018;

// The messages of saving over a file and of the backup copies a crash left.
namespace saving_messages {
inline constexpr unsigned kFolderReadOnly = 15200; // %1 the folder
inline constexpr unsigned kFolderMissing = 15201; // %1 the folder
inline constexpr unsigned kNotAFile = 15202; // %1 the path
inline constexpr unsigned kChangedOnDiskAtSave = 15203; // %1 the path; Yes/No/Cancel
inline constexpr unsigned kReadOnlyAtSave = 15204; // %1 the path; Yes/No/Cancel
inline constexpr unsigned kChangedOnDisk = 15205; // %1 the path
inline constexpr unsigned kBackupFound = 15206; // %1 the score, %2 when; Yes/No/Cancel
inline constexpr unsigned kCannotOpenNonFile = 15207; // %1 the path
inline constexpr unsigned kOpenInAnotherWindow = 15208; // %1 the path
} // namespace saving_messages
