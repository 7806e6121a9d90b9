// HeaderTokens: reads the text lines of a score header or a percussion set
// word by word: white-space separated tokens (at most 63 characters each; a
// longer word is cut and its remaining characters read as the next token),
// decimal and hexadecimal numbers that convert as far as their leading digits
// go, and the rest of a line. Works on text held in memory, so its reads are
// bounded by the text. Not thread-safe: one reader belongs to one caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class HeaderTokens {
public:
    static constexpr std::size_t kMaxToken = 63;

    explicit HeaderTokens(std::string_view text)
        : text_(text)
    {
    }

    // The next token, or false (token empty) at the end of the text.
    bool Next(std::string& token);
    // The next token as a signed decimal number (optional sign, then digits;
    // 0 when it starts with neither). False, value unchanged, without a token.
    bool ReadInt(std::int32_t& value);
    // The next token as a hexadecimal number ("0x" allowed), wrapping to the
    // width of the value. False, value unchanged, without a token.
    bool ReadHexByte(std::uint8_t& value);
    bool ReadHexWord(std::uint32_t& value);
    // The characters up to the next CR or LF (white space at its start
    // skipped); empty when the previous token already ended its line. The CR
    // or LF is consumed. False at the end of the text.
    bool ReadRestOfLine(std::string& line);
    // The character that ended the last token or line (0 at the end).
    char LastChar() const { return last_; }
    // Characters not read yet.
    std::string_view Remaining() const { return text_.substr(pos_); }

    // Decimal conversion as ReadInt does it, on a given text.
    static std::int32_t ParseInt(std::string_view text);
    // Hexadecimal conversion (32-bit wrap) on a given text.
    static std::uint32_t ParseHex(std::string_view text);

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    char last_ = 0;
};
