// The body of the score file: the music of every part as cell records
// (item count, cell word, items of 12 bytes: word and two info words), all
// little-endian, framed by a start cell and an end cell.
#include "notation/document/internal/score_file_format.h"
#include "notation/document/score.h"
#include "notation/document/token_reader.h"
#include "notation/model/byte_reader.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace score_file {
namespace {

constexpr std::size_t kItemBytes = 12;
constexpr std::uint32_t kHidAll = 0x0E000000u; // bits 25-27

bool HoldsCode(const LNK& cell, std::uint32_t code)
{
    for (const CPT* node = &cell; node != nullptr; node = node->next) {
        if (ItemHasCode(&node->item.word, code))
            return true;
    }
    return false;
}

void WriteItem(ByteWriter& writer, const ITM& item)
{
    writer.WriteU32(item.word.w);
    writer.WriteU32(item.info.w1);
    writer.WriteU32(item.info.w2);
}

void WriteCell(ByteWriter& writer, const LNK& cell)
{
    std::uint32_t count = 0;
    for (const CPT* node = &cell; node != nullptr; node = node->next)
        ++count;
    writer.WriteU32(count);
    writer.WriteU32(cell.word);
    for (const CPT* node = &cell; node != nullptr; node = node->next)
        WriteItem(writer, node->item);
}

bool ReadItem(ByteReader& reader, ITM& item)
{
    if (!reader.ReadU32(item.word.w) || !reader.ReadU32(item.info.w1) || !reader.ReadU32(item.info.w2))
        return false;
    if (ItemIsSpanMarker(&item.word))
        item.word.w |= kHidAll;
    if ((item.word.w >> 28) == 3)
        item.word.w &= 0x0FFFFFFFu;
    return true;
}

// One cell record into the cell (its chain replaced). The item count is
// bounded by the bytes that remain, so a damaged count allocates nothing.
bool ReadCell(ByteReader& reader, LNK& cell)
{
    std::uint32_t count = 0;
    std::uint32_t word = 0;
    if (!reader.ReadU32(count) || count == 0 || !reader.ReadU32(word))
        return false;
    if (count > reader.Remaining() / kItemBytes)
        return false;
    ITM item;
    if (!ReadItem(reader, item))
        return false;
    CellResetFrom(&cell, item, word);
    for (std::uint32_t i = 1; i < count; ++i) {
        if (!ReadItem(reader, item))
            return false;
        cell.AppendItem(item);
    }
    return true;
}

// The positions of a strand must stay within what a 32-bit time can hold.
bool StrandTimeFits(const Strand& strand)
{
    std::int64_t running = 0;
    for (const LNK& cell : strand) {
        running += CellStoredDuration(&cell);
        if (running > std::numeric_limits<std::int32_t>::max()
            || running < std::numeric_limits<std::int32_t>::min())
            return false;
    }
    return true;
}

EditResult Failure(std::int32_t message)
{
    EditResult result(false);
    result.SetMessage(message);
    return result;
}

} // namespace

void WriteBody(std::vector<std::uint8_t>& out, const ScoreLayout& score)
{
    ByteWriter writer(out);
    ITM start { NOTE(kStartOfList), ItemInfo { static_cast<std::uint32_t>(score.FileWord()) << 16, 0 } };
    LNK startCell(start);
    startCell.word = 0;
    WriteCell(writer, startCell);
    const int parts = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    for (int p = 0; p < parts; ++p) {
        for (const LNK& cell : score.StrandAt(p)) {
            WriteCell(writer, cell);
            if (LNK::FindEndOfPart(&cell) != 0)
                break;
        }
    }
    LNK endCell(ITM { NOTE(kEndOfList), ItemInfo { 0, 0 } });
    endCell.word = 0;
    endCell.SetDuration(0);
    WriteCell(writer, endCell);
}

namespace {

// The framing of the body without building anything: the number of cells
// each strand receives (cells before the first start-of-part cell go to
// none). False when the body is damaged: a short record, an item count of 0,
// a 65th part or no end cell.
bool CountCells(ByteReader reader, std::array<int, ScoreMusic::kStrandCount>& counts)
{
    counts.fill(0);
    int part = -1;
    bool first = true;
    for (;;) {
        std::uint32_t count = 0;
        std::uint32_t word = 0;
        if (!reader.ReadU32(count) || count == 0 || !reader.ReadU32(word)
            || count > reader.Remaining() / kItemBytes)
            return false;
        bool startOfPart = false;
        bool end = false;
        ITM item;
        for (std::uint32_t i = 0; i < count; ++i) {
            ReadItem(reader, item);
            startOfPart = startOfPart || ItemIsStartOfPart(&item.word) != 0;
            end = end || ItemHasCode(&item.word, kEndOfList) != 0;
        }
        if (first) {
            first = false;
            continue;
        }
        if (end)
            return true;
        if (startOfPart && ++part >= ScoreMusic::kStrandCount)
            return false;
        if (part >= 0)
            ++counts[static_cast<std::size_t>(part)];
    }
}

} // namespace

EditResult ReadBody(TokenReader& tokens, ScoreLayout& score, int version)
{
    for (int s = 0; s < ScoreMusic::kStrandCount; ++s)
        score.StrandAt(s).RemoveAll();
    if (version != kVersion)
        return Failure(kMsgBadNotes);
    ByteReader reader = tokens.RemainingBytes();
    // A first pass sizes every strand, so the cells are read straight into
    // their places (a damaged body is refused before anything is built).
    std::array<int, ScoreMusic::kStrandCount> counts {};
    if (!CountCells(reader, counts))
        return Failure(kMsgBadNotes);
    const auto fail = [&score](std::int32_t message) {
        for (int s = 0; s < ScoreMusic::kStrandCount; ++s)
            score.StrandAt(s).RemoveAll();
        return Failure(message);
    };
    try {
        for (int s = 0; s < ScoreMusic::kStrandCount; ++s)
            score.StrandAt(s).SetSize(counts[static_cast<std::size_t>(s)]);
    } catch (const std::bad_alloc&) {
        return fail(kMsgBadNotes);
    }

    LNK scratch;
    if (!ReadCell(reader, scratch))
        return fail(kMsgBadNotes);
    score.SetFileWord(static_cast<std::uint16_t>(scratch.item.info.w1 >> 16));
    int part = -1;
    int index = 0;
    for (;;) {
        if (!ReadCell(reader, scratch))
            return fail(kMsgBadNotes);
        if (HoldsCode(scratch, kEndOfList))
            break;
        if (CellHasStartOfPart(&scratch)) {
            ++part;
            index = 0;
        }
        if (part < 0)
            continue;
        Strand& strand = score.StrandAt(part);
        if (index >= strand.Count())
            return fail(kMsgBadNotes);
        strand.CellAt(index++) = std::move(scratch);
    }
    tokens.Advance(reader.Position());
    for (int s = 0; s <= part; ++s) {
        Strand& strand = score.StrandAt(s);
        // Cells behind the end of the part are never written nor walked; a
        // damaged file that holds some does not keep them.
        for (int i = 0; i < strand.Count(); ++i) {
            if (LNK::FindEndOfPart(&strand.CellAt(i)) != 0) {
                if (i + 1 < strand.Count())
                    strand.RemoveAt(i + 1, strand.Count() - i - 1);
                break;
            }
        }
        if (!StrandTimeFits(strand))
            return fail(kMsgTimeOverflow);
    }
    score.RemoveMarkers();
    return EditResult(true);
}

} // namespace score_file
