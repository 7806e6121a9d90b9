// Builders of score file images of the older versions (13 to 24): the
// header of a current file with an older version number, and bodies of
// plain item records (versions 13 to 20) or of cell records (21 to 24).
#pragma once

#include "score_file_test_support.h"

#include <cstdint>
#include <string>

namespace scorefile {

// Little-endian bytes appended to an image.
class ImageWriter {
public:
    explicit ImageWriter(Bytes& out)
        : out_(out)
    {
    }
    void U16(std::uint32_t v)
    {
        out_.push_back(static_cast<std::uint8_t>(v));
        out_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(v & 0xFFFFu);
        U16(v >> 16);
    }

private:
    Bytes& out_;
};

// The header of the score's file with the version changed; versions up to
// 15 store fonts in another layout, so their font table (the LOGFONTS:
// line and its record lines) is left out.
inline Bytes OldHeader(ScoreLayout& score, int version)
{
    std::string header = HeaderOf(FileOf(score));
    if (version <= 15) {
        const std::size_t fonts = header.find("\nLOGFONTS:");
        header.erase(fonts + 1, header.find("\r\n\r\n", fonts) + 2 - (fonts + 1));
    }
    header.replace(header.find("25"), 2, std::to_string(version));
    return BytesOf(header);
}

// A record-framed body (versions 13 to 20): Record appends one stored item
// record; version 13 stores 16-bit words and 16-bit second info words.
class RecordBody {
public:
    RecordBody(Bytes& out, int version)
        : out_(out)
        , version_(version)
    {
    }
    void Record(std::uint32_t word, std::uint32_t first = 0, std::uint32_t second = 0)
    {
        ImageWriter w(out_);
        if (version_ == 13) {
            w.U16(word);
            w.U32(first);
            w.U16(second);
        } else {
            w.U32(word);
            w.U32(first);
            w.U32(second);
        }
    }
    // The special codes 0xF0000000 + c in the version's stored form.
    std::uint32_t Special(std::uint32_t c) const
    {
        if (version_ == 13)
            return 0x8000u + c;
        if (version_ <= 17)
            return 0xE0000000u + c;
        return 0xF0000000u + c;
    }
    // Start item, start of part; the caller's cells; end of part, end item.
    void Open(std::uint32_t fileWord = 0)
    {
        Record(Special(1), fileWord << 16);
        Record(Special(4));
    }
    void Close()
    {
        Record(Special(5));
        Record(Special(2));
    }

private:
    Bytes& out_;
    int version_;
};

// A cell-framed body (versions 21 to 24).
class CellBody {
public:
    explicit CellBody(Bytes& out)
        : out_(out)
    {
    }
    void Cell(std::uint32_t cellWord, std::initializer_list<ITM> items)
    {
        ImageWriter w(out_);
        w.U32(static_cast<std::uint32_t>(items.size()));
        w.U32(cellWord);
        for (const ITM& item : items) {
            w.U32(item.word.w);
            w.U32(item.info.w1);
            w.U32(item.info.w2);
        }
    }
    void Open()
    {
        Cell(0, { ITM { NOTE(kStartOfList), ItemInfo { 0, 0 } } });
        Cell(0, { ITM { NOTE(kStartOfPart), ItemInfo { 0, 0 } } });
    }
    void Close()
    {
        Cell(0, { ITM { NOTE(kEndOfPart), ItemInfo { 0, 0 } } });
        Cell(0, { ITM { NOTE(kEndOfList), ItemInfo { 0, 0 } } });
    }

private:
    Bytes& out_;
};

// A current file turned into one of an older version: the cells of its body
// kept as cell records (versions 21 to 24) or laid out as item records
// (versions 19 and 20: a head record carrying the cell's step, the further
// items marked with bit 23).
inline Bytes OldVersionImage(ScoreLayout& score, int version)
{
    const Bytes file = FileOf(score);
    Bytes image = OldHeader(score, version);
    const std::size_t body = HeaderOf(file).size();
    if (version >= 21) {
        image.insert(image.end(), file.begin() + static_cast<long>(body), file.end());
        return image;
    }
    auto u32 = [&file](std::size_t at) {
        return static_cast<std::uint32_t>(file[at] | (file[at + 1] << 8) | (file[at + 2] << 16))
            | (static_cast<std::uint32_t>(file[at + 3]) << 24);
    };
    RecordBody records(image, version);
    for (std::size_t at = body; at + 8 <= file.size();) {
        const std::uint32_t count = u32(at);
        const std::uint32_t cellWord = u32(at + 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t item = at + 8 + 12 * i;
            const std::uint32_t word = u32(item);
            if (i == 0)
                records.Record(word, (u32(item + 4) & 0xFFFF0000u) | (cellWord & 0xFFFFu), u32(item + 8));
            else
                records.Record(word | 0x00800000u, u32(item + 4), u32(item + 8));
        }
        at += 8 + 12 * count;
    }
    return image;
}

} // namespace scorefile
