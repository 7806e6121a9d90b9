// Program settings: the profile calls of the programs, stored in an INI file.
//
// A Profile keeps the settings of one program of one company in
// $XDG_CONFIG_HOME/<company>/<program>.ini (~/.config when the variable is
// unset): sections and entries keep the names the programs give them. Texts
// are Windows-1252 in the program and UTF-8 in the file. Every write that
// changes a value is stored at once through the suite's safe writer (links
// followed, permissions kept), unless a batch holds the writes: then the file
// is written once when the batch ends. A write that cannot be stored returns
// false. All members are thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>


class Profile {
public:
    // The profile of `program` under `company` (e.g. "Halden Software").
    Profile(std::string_view company, std::string_view program);
    // A profile kept in the INI file `path` (for tests and tools).
    explicit Profile(std::string_view path);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // The integer in section/entry, or `defaultValue` when missing or not a
    // number.
    int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const;
    // The text in section/entry, or `defaultValue` when missing.
    std::string GetProfileString(
        std::string_view section, std::string_view entry, std::string_view defaultValue = {}) const;
    // The bytes in section/entry; false (and `out` empty) when missing.
    bool GetProfileBinary(
        std::string_view section, std::string_view entry, std::vector<std::uint8_t>& out) const;

    bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
    bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
    bool WriteProfileBinary(
        std::string_view section, std::string_view entry, std::span<const std::uint8_t> value);
    // Removes one entry / a whole section. True when stored (also when there was nothing).
    bool DeleteProfileEntry(std::string_view section, std::string_view entry);
    bool DeleteProfileSection(std::string_view section);
    // Whether the entry exists.
    bool HasProfileEntry(std::string_view section, std::string_view entry) const;

    // The INI file's path.
    const std::string& FilePath() const { return path_; }

    // Holds the writes in memory until the matching EndBatch(); the outermost
    // EndBatch() writes the file once when anything changed. EndBatch()
    // returns false when that write failed.
    void BeginBatch();
    bool EndBatch();
    // How many times this object wrote the file (for diagnostics).
    unsigned StoreCount() const;

private:
    struct Values;
    bool Commit();
    bool Store();
    std::string path_;
    mutable std::mutex mutex_;
    std::unique_ptr<Values> values_;
    int batch_ = 0;
    bool dirty_ = false; // changes not yet on disk
    unsigned stores_ = 0;
};

// Holds the writes of the default profile for its lifetime (nothing when no
// default profile is set).
class ProfileBatch {
public:
    ProfileBatch();
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;

private:
    Profile* profile_;
};

// Sets the process-wide default profile (once, at start-up; a later call
// replaces it). Thread-safe.
void SetDefaultProfile(std::string_view company, std::string_view program);
// The default profile, or null when none was set. Thread-safe.
Profile* DefaultProfile();

// The profile calls on the default profile; without one they return the
// default value (reads) or false (writes).
int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue);
std::string GetProfileString(
    std::string_view section, std::string_view entry, std::string_view defaultValue = {});
bool GetProfileBinary(std::string_view section, std::string_view entry, std::vector<std::uint8_t>& out);
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
bool WriteProfileBinary(
    std::string_view section, std::string_view entry, std::span<const std::uint8_t> value);
