/*
 * Pairs an IMPORTITEM record with the heap buffer that its text pointer refers to. SetText sets
 * buffer and pointer together; the text constructors and the copy constructor go through it.
 */
#include "midiimport/import_item.h"

#include <cstring>

namespace midiimport {

CImportItem::CImportItem() = default;

CImportItem::CImportItem(
    std::uint16_t type, std::uint8_t action, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3)
{
    if (type == SXI_MIDINOTE && p1 > 128) {
        type = SXI_REST;
        p1 = 0;
    }
    item_.type = type;
    item_.action = action;
    item_.p1 = p1;
    item_.p2 = p2;
    item_.p3 = p3;
}

CImportItem::CImportItem(std::uint16_t type, std::uint8_t action, const char* text)
{
    item_.type = type < 4096 ? 4096 : type;
    item_.action = action;
    if (text) {
        SetText(text, std::strlen(text));
    }
}

CImportItem::CImportItem(std::uint16_t type, std::uint8_t action, std::string_view text)
{
    item_.type = type < 4096 ? 4096 : type;
    item_.action = action;
    SetText(text.data(), text.size());
}

void CImportItem::SetText(const char* text, std::size_t n)
{
    // The extra char holds the terminator, so an empty text still gets a buffer and a non-null
    // pointer.
    text_ = std::make_unique<char[]>(n + 1);
    if (n > 0) {
        std::memcpy(text_.get(), text, n);
    }
    text_[n] = 0;
    item_.text = text_.get();
}

CImportItem::CImportItem(const CImportItem& other)
    : item_(other.item_)
{
    // The copied record still points into the other item's buffer until SetText gives it its own.
    if (other.text_) {
        SetText(other.text_.get(), std::strlen(other.text_.get()));
    }
}

CImportItem& CImportItem::operator=(const CImportItem& other)
{
    if (this != &other) {
        // Copying first leaves this item untouched if the allocation throws.
        CImportItem copy(other);
        *this = std::move(copy);
    }
    return *this;
}

} // namespace midiimport
