// BitmapMenu: a menu whose entries may be pictures: it keeps up to 16 bitmaps
// it owns, each loaded from the program's bitmap resources with its colours
// mapped to the desktop's (through the installed render services), and the
// list of entries in their order for the user-interface layer that shows the
// menu. Destroying the menu deletes its bitmaps. Not thread-safe.
#pragma once

#include "platform/gdi/gdi_objects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class BitmapMenu {
public:
    static constexpr int kMaxBitmaps = 16;
    // The menu flag of a picture entry.
    static constexpr unsigned kMfBitmap = 0x0004;

    struct Entry {
        unsigned flags = 0; // the caller's flags with kMfBitmap added
        unsigned commandId = 0;
        const CBitmap* bitmap = nullptr; // owned by the menu
    };

    BitmapMenu() = default;
    BitmapMenu(const BitmapMenu&) = delete;
    BitmapMenu& operator=(const BitmapMenu&) = delete;

    // Takes the first free bitmap slot, loads resource `bitmapId` into it and
    // appends a picture entry (flags | kMfBitmap, command id). False, with the
    // menu unchanged, when all 16 slots are in use or the bitmap cannot be loaded.
    bool AppendBitmap(unsigned flags, unsigned commandId, int bitmapId);
    const std::vector<Entry>& Entries() const { return entries_; }
    int BitmapCount() const;

private:
    std::array<std::unique_ptr<CBitmap>, kMaxBitmaps> bitmaps_;
    std::vector<Entry> entries_;
};
