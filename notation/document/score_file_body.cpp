// The body of the score file: the music of every part as cell records
// (item count, cell word, items of 12 bytes: word and two info words), all
// little-endian, framed by a start cell and an end cell. Versions 13 to 20
// store plain item records that the reader gathers into cells.
#include "notation/document/internal/old_item_records.h"
#include "notation/document/internal/score_file_format.h"
#include "notation/score/score.h"
#include "notation/document/token_reader.h"
#include "notation/model/byte_reader.h"
#include "notation/model/cell_edits.h"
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

// What a cell holds of the framing: the end of the body, a start of part.
struct CellMarks {
    bool end = false;
    bool startOfPart = false;

    void Note(const ITM& item)
    {
        end = end || ItemHasCode(&item.word, kEndOfList) != 0;
        startOfPart = startOfPart || ItemIsStartOfPart(&item.word) != 0;
    }
};

// Reads the cells of a body of any readable version one at a time: cell
// records (versions 21 to 25) or plain item records gathered into cells
// (versions 13 to 20). Reading into no cell checks the framing alone.
class BodyCellReader {
public:
    BodyCellReader(ByteReader reader, int version)
        : reader_(reader)
        , version_(version)
    {
    }

    // The start record or cell; the file word it carries.
    bool ReadStart(std::uint16_t& fileWord);
    // The next cell (into `cell` when given); false when the body is damaged.
    bool ReadCell(LNK* cell, CellMarks& marks);
    std::size_t Position() const { return reader_.Position(); }
    // The damage was a cell's item count larger than the bytes left.
    bool CountBeyondFile() const { return countBeyondFile_; }

private:
    bool ReadItem(ITM& item);
    bool ReadFramed(LNK* cell, CellMarks& marks);
    bool ReadRecords(LNK* cell, CellMarks& marks);

    ByteReader reader_;
    int version_;
    score_file::OldItem pending_;
    bool havePending_ = false;
    bool countBeyondFile_ = false;
};

bool BodyCellReader::ReadItem(ITM& item)
{
    if (version_ < kVersion) {
        score_file::OldItem old;
        if (!score_file::ReadOldItem(reader_, version_, old))
            return false;
        item = old.item;
        return true;
    }
    if (!reader_.ReadU32(item.word.w) || !reader_.ReadU32(item.info.w1) || !reader_.ReadU32(item.info.w2))
        return false;
    if (ItemIsSpanMarker(&item.word))
        item.word.w |= kHidAll;
    if ((item.word.w >> 28) == 3)
        item.word.w &= 0x0FFFFFFFu;
    return true;
}

bool BodyCellReader::ReadStart(std::uint16_t& fileWord)
{
    fileWord = 0;
    if (version_ > score_file::kLastRecordFramedVersion) {
        LNK start;
        CellMarks marks;
        if (!ReadFramed(&start, marks))
            return false;
        fileWord = static_cast<std::uint16_t>(start.item.info.w1 >> 16);
        return true;
    }
    score_file::OldItem start;
    if (!score_file::ReadOldItem(reader_, version_, start)
        || !score_file::ReadOldItem(reader_, version_, pending_))
        return false;
    havePending_ = true;
    if (version_ == score_file::kLastRecordFramedVersion)
        fileWord = static_cast<std::uint16_t>(start.item.info.w1 >> 16);
    return true;
}

bool BodyCellReader::ReadCell(LNK* cell, CellMarks& marks)
{
    marks = CellMarks {};
    return version_ > score_file::kLastRecordFramedVersion ? ReadFramed(cell, marks)
                                                           : ReadRecords(cell, marks);
}

// One cell record. The item count is bounded by the bytes that remain, so a
// damaged count allocates nothing.
bool BodyCellReader::ReadFramed(LNK* cell, CellMarks& marks)
{
    std::uint32_t count = 0;
    std::uint32_t word = 0;
    if (!reader_.ReadU32(count) || count == 0 || !reader_.ReadU32(word))
        return false;
    if (count > reader_.Remaining() / kItemBytes) {
        countBeyondFile_ = true;
        return false;
    }
    ITM item;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ReadItem(item))
            return false;
        marks.Note(item);
        if (cell == nullptr)
            continue;
        if (i == 0)
            CellResetFrom(cell, item, word);
        else
            cell->AppendItem(item);
    }
    // Versions before 25 kept a note cell's accents in bits 19-28 of its word.
    if (cell != nullptr && version_ < kVersion && CellHasNote(cell))
        CellSetAccents(cell, static_cast<int>((word >> 19) & 0x3FFu));
    return true;
}

// One cell of a record-framed body: the pending head record and the records
// after it that continue its cell.
bool BodyCellReader::ReadRecords(LNK* cell, CellMarks& marks)
{
    if (!havePending_)
        return false;
    havePending_ = false;
    score_file::OldItem head = pending_;
    ITM& item = head.item;
    std::uint32_t word = cellfield::nSpce.Set(0, head.storedStep);
    int accents = 0;
    if ((item.word.w >> 28) == 0) {
        word = cellfield::mPhr.Set(word, (item.info.w2 >> 10) & 3u);
        word = cellfield::mPhrd.Set(word, (item.info.w2 >> 12) & 1u);
        accents = static_cast<int>(item.info.w2 & 0x3FFu);
        item.info.w2 &= 3u;
    } else if ((item.word.w >> 28) == 14) {
        word = cellfield::mPhrd.Set(word, item.info.w2 & 1u);
        item.info.w2 &= ~1u;
    }
    marks.Note(item);
    if (cell != nullptr)
        CellResetFrom(cell, item, word);
    while (!marks.end) {
        score_file::OldItem next;
        if (!score_file::ReadOldItem(reader_, version_, next))
            return false;
        if (!next.continuesCell) {
            pending_ = next;
            havePending_ = true;
            break;
        }
        marks.Note(next.item);
        if (cell != nullptr)
            cell->AppendItem(next.item);
    }
    if (cell != nullptr && CellHasNote(cell))
        CellSetAccents(cell, accents);
    return true;
}

// The framing of the body without building anything: the number of cells
// each strand receives (cells before the first start-of-part cell go to
// none). False when the body is damaged: a short record, an item count of 0,
// a 65th part or no end cell.
bool CountCells(BodyCellReader& reader, std::array<int, ScoreMusic::kStrandCount>& counts)
{
    counts.fill(0);
    std::uint16_t fileWord = 0;
    if (!reader.ReadStart(fileWord))
        return false;
    int part = -1;
    CellMarks marks;
    for (;;) {
        if (!reader.ReadCell(nullptr, marks))
            return false;
        if (marks.end)
            return true;
        if (marks.startOfPart && ++part >= ScoreMusic::kStrandCount)
            return false;
        if (part >= 0)
            ++counts[static_cast<std::size_t>(part)];
    }
}

} // namespace

EditResult ReadBody(TokenReader& tokens, ScoreLayout& score, int version, const std::string& name)
{
    for (int s = 0; s < ScoreMusic::kStrandCount; ++s)
        score.StrandAt(s).RemoveAll();
    if (version < kOldestReadableVersion || version > kVersion)
        return Failure(kMsgBadNotes);
    BodyCellReader reader(tokens.RemainingBytes(), version);
    // A first pass sizes every strand, so the cells are read straight into
    // their places (a damaged body is refused before anything is built).
    std::array<int, ScoreMusic::kStrandCount> counts {};
    BodyCellReader framing = reader;
    if (!CountCells(framing, counts)) {
        if (!framing.CountBeyondFile())
            return Failure(kMsgBadNotes);
        EditResult result(false);
        result.SetMessage(kMsgCountBeyondFile, name.c_str());
        return result;
    }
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

    std::uint16_t fileWord = 0;
    if (!reader.ReadStart(fileWord))
        return fail(kMsgBadNotes);
    score.SetFileWord(fileWord);
    LNK scratch;
    CellMarks marks;
    int part = -1;
    int index = 0;
    for (;;) {
        if (!reader.ReadCell(&scratch, marks))
            return fail(kMsgBadNotes);
        if (marks.end)
            break;
        if (marks.startOfPart) {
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
    // Markers are cleaned from the cell-framed bodies only.
    if (version > kLastRecordFramedVersion)
        score.RemoveMarkers();
    return EditResult(true);
}

} // namespace score_file
