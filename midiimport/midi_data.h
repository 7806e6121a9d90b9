// CMidiData: the payload of a meta or system-exclusive event.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace midiimport {

class CMidiData {
public:
    CMidiData() = default;
    // A copy of `n` bytes.
    CMidiData(const std::uint8_t* bytes, std::size_t n)
        : bytes_(bytes, bytes + n)
    {
    }
    // The characters of a text, without a terminating zero.
    explicit CMidiData(std::string_view text)
        : bytes_(text.begin(), text.end())
    {
    }

    std::int32_t Length() const { return static_cast<std::int32_t>(bytes_.size()); }
    const std::uint8_t* Bytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    std::uint8_t At(std::size_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }
    std::string_view Text() const { return { reinterpret_cast<const char*>(bytes_.data()), bytes_.size() }; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace midiimport
