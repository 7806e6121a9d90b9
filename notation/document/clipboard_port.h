// ClipboardPort: what the score document needs of the system clipboard for
// its private format "Scorix32Data": whether the format could be registered,
// whether the clipboard holds data of it, and putting and getting the bytes.
// The application connects it to the platform's clipboard service; tests use
// a fake. Called on the user-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;

    // False when the private format could not be registered; every transfer
    // then does nothing and reports false.
    virtual bool FormatRegistered() const = 0;
    // True when the clipboard holds data of the private format.
    virtual bool HasData() const = 0;
    // Replaces the clipboard's contents by the bytes as the private format;
    // false when the clipboard could not be taken (its contents unchanged).
    virtual bool SetData(const std::vector<std::uint8_t>& bytes) = 0;
    // Copies the private format's bytes; false when there are none or the
    // clipboard could not be opened.
    virtual bool GetData(std::vector<std::uint8_t>& bytes) const = 0;
};

// True when the clipboard holds music of the private format (enables "Open
// clipboard" and, without a selection, "Paste").
inline bool ClipboardHasMusic(const ClipboardPort& clipboard)
{
    return clipboard.FormatRegistered() && clipboard.HasData();
}
