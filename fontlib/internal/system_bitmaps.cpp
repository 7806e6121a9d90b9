/*
 * Turns the text form of the system font's bitmaps into packed one-bit rows keyed by bitmap id.
 * ParseSystemBitmaps pulls lines from a LineReader, checks each header with ParseHeader and then
 * consumes as many row lines as the header's height. The first malformed line stops the reading:
 * the bitmaps finished before it are still returned, and the optional error text gives the line
 * number.
 */
#include "fontlib/internal/system_bitmaps.h"

#include <charconv>

namespace sxw32f {

namespace {

// Splits the text into lines (without their end) one at a time.
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : text_(text)
    {
    }
    bool Next(std::string_view& line)
    {
        if (pos_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Steps over the newline, so a text that ends in one yields no extra empty line.
        pos_ = end + 1;
        ++number_;
        return true;
    }
    int Number() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

// Reads the six numbers of a "bitmap" line.
bool ParseHeader(std::string_view line, int (&v)[6])
{
    constexpr std::string_view kWord = "bitmap";
    if (line.substr(0, kWord.size()) != kWord)
        return false;
    const char* p = line.data() + kWord.size();
    const char* end = line.data() + line.size();
    for (int& value : v) {
        if (p == end || *p != ' ')
            return false;
        while (p != end && *p == ' ')
            ++p;
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc())
            return false;
        p = next;
    }
    // Anything after the sixth number, even a trailing space, rejects the line.
    return p == end;
}

} // namespace

std::map<unsigned, MonoBitmapData> ParseSystemBitmaps(std::string_view text, std::string* error)
{
    std::map<unsigned, MonoBitmapData> out;
    LineReader reader(text);
    std::string_view line;
    auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = "line " + std::to_string(reader.Number()) + ": " + why;
        return out;
    };
    while (reader.Next(line)) {
        if (line.empty() || line.front() == '#')
            continue;
        int v[6] = {};
        if (!ParseHeader(line, v))
            return fail("expected \"bitmap <id> <code> <width> <height> <origin x> <origin y>\"");
        const int id = v[0], width = v[2], height = v[3];
        if (id < 0 || width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide)
            return fail("bitmap id or size out of range");
        if (out.count(static_cast<unsigned>(id)) != 0)
            return fail("bitmap id repeated");
        MonoBitmapData bitmap;
        bitmap.code = v[1];
        bitmap.width = width;
        bitmap.height = height;
        bitmap.originX = v[4];
        bitmap.originY = v[5];
        // Rows are padded to whole 16-bit words: width 16 takes 2 bytes, width 17 takes 4.
        const int stride = (width + 15) / 16 * 2;
        bitmap.rows.assign(static_cast<std::size_t>(stride) * height, 0xFF);
        for (int r = 0; r < height; ++r) {
            // Rows are read here and not by the outer loop, so a row starting with '#' is pixels
            // rather than a comment, and a blank line inside a bitmap is an error.
            if (!reader.Next(line) || line.size() != static_cast<std::size_t>(width))
                return fail("a bitmap row is missing or has the wrong length");
            for (int c = 0; c < width; ++c) {
                // Bits start set and '#' clears one, with the leftmost pixel in the highest bit:
                // column 10 clears 0x20 in the row's byte 1.
                if (line[c] == '#')
                    bitmap.rows[static_cast<std::size_t>(r) * stride + c / 8] &= ~(0x80u >> (c % 8));
                else if (line[c] != '.')
                    return fail("a bitmap row holds a character other than '#' and '.'");
            }
        }
        out.emplace(static_cast<unsigned>(id), std::move(bitmap));
    }
    return out;
}

} // namespace sxw32f
