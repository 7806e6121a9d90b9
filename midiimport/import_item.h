// CImportItem: one IMPORTITEM as the module holds it; a text item owns a
// copy of its text.
#pragma once

#include "midiimport/sxmidiin.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace midiimport {

class CImportItem {
public:
    CImportItem();
    // An ordinary item. A note (type 1) whose key exceeds 128 is made a rest
    // (type 3, p1 0): the triplet analysis's rest placeholders arrive so.
    CImportItem(std::uint16_t type, std::uint8_t action, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3);
    // A text item: type raised to at least 4096; the text is copied (a null
    // text gives a null pointer).
    CImportItem(std::uint16_t type, std::uint8_t action, const char* text);
    CImportItem(std::uint16_t type, std::uint8_t action, std::string_view text);
    CImportItem(const CImportItem& other);
    CImportItem& operator=(const CImportItem& other);
    CImportItem(CImportItem&&) noexcept = default;
    CImportItem& operator=(CImportItem&&) noexcept = default;
    ~CImportItem() = default;

    // The record handed to the host (the text pointer is the module's).
    const IMPORTITEM& Item() const { return item_; }
    std::uint16_t Type() const { return item_.type; }
    void SetP1(std::uint8_t v) { item_.p1 = v; }
    void SetP3(std::uint8_t v) { item_.p3 = v; }
    void SetAction(std::uint8_t a) { item_.action = a; }

private:
    void SetText(const char* text, std::size_t n);
    IMPORTITEM item_ {};
    std::unique_ptr<char[]> text_;
};

} // namespace midiimport
