// The recent-file list: the last files opened, newest first, kept in the
// profile section "Recent File List" ("File1" ...) and shown in the File
// menu as the items 57616 onwards ("&1 name", ...). The application loads
// it with six entries at start-up and stores it when it ends.
// User-interface thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CommandActions;
class QMenu;

class RecentFileList {
public:
    static constexpr unsigned kFirstCommand = 57616;

    explicit RecentFileList(std::size_t size = 6)
        : size_(size)
    {
    }

    // Reads the entries from the profile (missing or empty ones are skipped).
    void Load();
    // Writes the entries (and clears the keys of unused places); false when a write failed.
    bool Save() const;
    // Puts `path` first (an entry for the same path moves up); the oldest
    // entry drops off when the list is full.
    void Add(const std::string& path);
    void Remove(std::size_t index);
    std::size_t Size() const { return entries_.size(); }
    std::size_t Capacity() const { return size_; }
    const std::string& At(std::size_t index) const { return entries_.at(index); }
    // "&1 piece.sx": the place number and the file's name.
    std::string MenuText(std::size_t index) const;
    // Shows the entries at the item 57616 of `menu`: "Recent file" disabled
    // when the list is empty, else one item per entry (57616 onwards).
    void UpdateMenu(QMenu* menu, CommandActions& actions) const;

private:
    std::size_t size_;
    std::vector<std::string> entries_;
};
