/*
 * Cuts a block of bytes into tokens and lines, one character at a time. Characters are consumed
 * through Get, which checks the bound and moves the one position that token reads, line reads and
 * Advance share. The typed reads take a token from Next and hand it to a text parser. Next and the
 * line reads record the character that stopped them in last_, from which ReadRestOfLine and
 * AtLineEnd tell whether the line break is already consumed.
 */
#include "notation/document/token_reader.h"

#include "notation/document/text_numbers.h"

#include <algorithm>
#include <cctype>

namespace {
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The next token, converted by `convert`, into `out`; false (out unchanged)
// when Next gives none.
template<class T, class Convert> bool ReadTokenAs(TokenReader& reader, T& out, Convert convert)
{
    if (reader.Next() == nullptr)
        return false;
    out = static_cast<T>(convert(reader.Token()));
    return true;
}
} // namespace

bool TokenReader::Get(char& c)
{
    if (position_ >= bytes_.size())
        return false;
    c = static_cast<char>(bytes_[position_++]);
    return true;
}

void TokenReader::Advance(std::size_t n)
{
    // Clamping keeps position_ within the block, so the unsigned subtraction in Remaining cannot
    // wrap. last_ is left as it was.
    position_ += n < Remaining() ? n : Remaining();
}

const char* TokenReader::Next()
{
    token_.clear();
    overlong_ = false;
    char c = 0;
    // Line breaks are skipped like other blanks, so the token may come from a later line.
    do {
        if (!Get(c)) {
            last_ = 0;
            return nullptr;
        }
    } while (IsSpace(c));
    for (;;) {
        // A run of 1025 characters is still consumed to its end, but marked overlong, so the next
        // read starts after it.
        if (token_.size() < kMaxToken)
            token_.push_back(c);
        else
            overlong_ = true;
        if (!Get(c)) {
            last_ = 0;
            break;
        }
        if (IsSpace(c)) {
            last_ = c;
            break;
        }
    }
    // The kept part is dropped so that no cut-off token is seen; last_ already holds the character
    // after the run.
    if (overlong_) {
        token_.clear();
        return nullptr;
    }
    // The pointer refers to token_ and holds only until the next call of Next.
    return token_.c_str();
}

bool TokenReader::ReadChar(char& out)
{
    // front() has a character to give, because a token returned by Next is not empty.
    return ReadTokenAs(*this, out, [](std::string_view text) { return text.front(); });
}

bool TokenReader::ReadInt(std::int32_t& out)
{
    return ReadTokenAs(*this, out, TextToInt);
}

bool TokenReader::ReadShort(std::uint16_t& out)
{
    return ReadTokenAs(*this, out, TextToWord);
}

bool TokenReader::ReadHexShort(std::uint16_t& out)
{
    return ReadTokenAs(*this, out, TextToHexWord);
}

bool TokenReader::ReadHexByte(std::uint8_t& out)
{
    return ReadTokenAs(*this, out, [](std::string_view text) { return TextToHexWord(text) & 0xFFu; });
}

bool TokenReader::ReadHexDword(std::uint32_t& out)
{
    return ReadTokenAs(*this, out, TextToHexDword);
}

bool TokenReader::ReadHexInt(std::int32_t& out)
{
    std::uint32_t value = 0;
    if (!ReadHexDword(value))
        return false;
    // The bits are kept and read as signed: FFFFFFFF gives -1.
    out = static_cast<std::int32_t>(value);
    return true;
}

bool TokenReader::ReadHexBytes(std::uint8_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // "1F" and "7" pass; "0x1F" is refused by its length and "0x" by its x, although the
        // hexadecimal parser would accept both.
        if (Next() == nullptr || token_.size() > 2
            || !std::all_of(token_.begin(), token_.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            return false;
        out[i] = static_cast<std::uint8_t>(TextToHexWord(token_) & 0xFFu);
    }
    return true;
}

bool TokenReader::AtLineEnd() const
{
    if (last_ == '\r' || last_ == '\n')
        return true;
    for (std::size_t at = position_; at < bytes_.size(); ++at) {
        const char c = static_cast<char>(bytes_[at]);
        if (c == '\r' || c == '\n')
            return true;
        if (!IsSpace(c))
            return false;
    }
    return true;
}

bool TokenReader::SkipLine()
{
    char c = 0;
    while (Get(c)) {
        // Only LF ends the line here, so a CR LF pair is consumed whole.
        if (c == '\n') {
            last_ = '\n';
            return true;
        }
    }
    last_ = 0;
    return false;
}

bool TokenReader::ReadRestOfLine(std::string& out, std::size_t maxLength, bool force)
{
    out.clear();
    // The line break went with the last token, so reading on would return text of the next line.
    if (!force && (last_ == '\r' || last_ == '\n'))
        return true;
    char c = 0;
    for (;;) {
        if (!Get(c)) {
            last_ = 0;
            return false;
        }
        if (c == '\r' || c == '\n') {
            last_ = c;
            return true;
        }
        if (!IsSpace(c))
            break;
    }
    for (;;) {
        // maxLength counts a terminator, so 4 keeps three characters. Adding on the left also
        // keeps a maxLength of 0 from wrapping.
        if (out.size() + 1 < maxLength)
            out.push_back(c);
        if (!Get(c)) {
            last_ = 0;
            return false;
        }
        if (c == '\r' || c == '\n') {
            last_ = c;
            return true;
        }
    }
}

std::string TokenReader::ReadLine(std::size_t maxLength)
{
    std::string line;
    char c = 0;
    // Unlike ReadRestOfLine, this keeps leading blanks and does not look at last_.
    while (Get(c)) {
        if (c == '\r' || c == '\n') {
            last_ = c;
            return line;
        }
        if (line.size() < maxLength)
            line.push_back(c);
    }
    last_ = 0;
    return line;
}
