// TokenReader: reads the text headers of score files, the font and string id
// tables inside them, percussion set files and the data files word by word.
// It pulls white-space separated tokens (white space as C isspace: space,
// tab, CR, LF, vertical tab, form feed) from a block of bytes one character
// at a time, converts them with the text-number parsers, copies them, or
// reads the rest of a line, and it remembers the character that ended the
// last token or line so a line-oriented reader can tell whether a token
// ended its line.
//
// Tokens are kept whole: a run of non-blank characters is one token however
// long it is, up to kMaxToken characters. A longer run is consumed whole and
// refused: it gives no token (Next returns null although bytes remain, and
// Overlong() is set), so no character of it is ever read as part of another
// token.
//
// Binary sections embedded in a header are read through RemainingBytes and
// Advance, which share the reader's position.
//
// Every read is bounded by the block; nothing is read past its end. The
// reader holds its own state (token, last character, position): one reader
// per read in progress, no process-wide state. Not thread-safe.
#pragma once

#include "notation/model/byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class TokenReader {
public:
    // The longest token kept; longer runs are refused.
    static constexpr std::size_t kMaxToken = 1024;
    // The longest text ReadRestOfLine and ReadLine keep by default.
    static constexpr std::size_t kMaxLine = 1024;

    // The bytes (or text) must outlive the reader.
    explicit TokenReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }
    explicit TokenReader(std::string_view text)
        : bytes_(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())
    {
    }

    // Reads the next token. The token text, or null at the end of the block
    // (last character 0) and for a refused over-long run.
    const char* Next();
    // The last token read (empty when the last read gave none).
    std::string_view Token() const { return token_; }
    // True when the last Next met a run longer than kMaxToken.
    bool Overlong() const { return overlong_; }

    // Each of these reads one token and converts it; false, value unchanged,
    // when Next gives no token. A token that is no number converts as far as
    // its leading digits go (0 for none).
    // The first character of the token.
    bool ReadChar(char& out);
    // Signed decimal, 32-bit.
    bool ReadInt(std::int32_t& out);
    bool ReadLong(std::int32_t& out) { return ReadInt(out); }
    // Unsigned decimal, 16-bit (wrapping).
    bool ReadShort(std::uint16_t& out);
    // Hexadecimal, 16-bit (wrapping) / its low 8 bits / 32-bit.
    bool ReadHexShort(std::uint16_t& out);
    bool ReadHexByte(std::uint8_t& out);
    bool ReadHexDword(std::uint32_t& out);
    bool ReadHexInt(std::int32_t& out);
    // count tokens of one or two hexadecimal digits into out[0..count-1]
    // (the records of a hexadecimal table); false at the first missing token
    // or one that is no such byte (the bytes read before it are stored).
    bool ReadHexBytes(std::uint8_t* out, std::size_t count);

    // Reads up to and including the next LF; true when one was found. The
    // last character becomes LF, or 0 at the end of the block.
    bool SkipLine();
    // The rest of the current line. Without force, when the last token ended
    // its line (last character CR or LF) nothing is read and the text is
    // empty. Otherwise blanks other than CR and LF are skipped, and the
    // characters up to CR, LF or the end are read; at most maxLength - 1 of
    // them are kept (the rest of the line is consumed). The CR or LF is
    // consumed and becomes the last character (0 at the end). False when the
    // end of the block was reached, true otherwise (also for an empty line).
    bool ReadRestOfLine(std::string& out, std::size_t maxLength = kMaxLine, bool force = false);
    // The characters up to the next CR or LF or the end (at most maxLength
    // kept, the rest of the line consumed); the CR or LF is consumed, not
    // stored (a CR LF pair leaves the LF for the next read).
    std::string ReadLine(std::size_t maxLength = kMaxLine);

    // The character that ended the last token or line, 0 after the end.
    char LastChar() const { return last_; }
    // True when no token is left on the current line: the last token or
    // line ended it, or only blanks other than CR and LF come before the
    // next CR, LF or the end of the block. Reads nothing.
    bool AtLineEnd() const;
    bool AtEnd() const { return position_ >= bytes_.size(); }
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    // A binary reader over the bytes not read yet, and the step past what it
    // consumed (n is clamped to the bytes that remain).
    ByteReader RemainingBytes() const { return ByteReader(bytes_.subspan(position_)); }
    void Advance(std::size_t n);

private:
    bool Get(char& c);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::string token_;
    char last_ = 0;
    bool overlong_ = false;
};
