// The line readers of the score file header: structure, bars and tune
// settings; page, view and text settings. A reader that fails keeps what it
// stored; only STAVES: and PARTS: failures stop the header.
#include "notation/document/hex_record_table.h"
#include "notation/document/internal/score_file_reader.h"
#include "notation/document/internal/text_fields.h"
#include "notation/score/score.h"
#include "notation/document/text_numbers.h"
#include "notation/model/item_words.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {
// Up to this version the stave flags count only as zero or nonzero.
constexpr int kLastOldStaveFlagsVersion = 20;
constexpr int kFirstEdModeVersion = 23;
// Time signatures the bar-line code can hold (numerator - 1 in 5 bits).
constexpr std::int32_t kMaxNumerator = 32;
constexpr std::uint32_t kMaxLyricRecords = 64;
constexpr std::int16_t kMaxLyricId = 63;
constexpr std::int32_t kMaxVelocity = 127;
} // namespace

bool ScoreFileReader::ReadTimeSig()
{
    std::int32_t n = 0;
    std::int32_t d = 0;
    std::int32_t length = 0;
    // The third number must be present for the line to be accepted, but only the first two make up
    // the time signature.
    if (!tokens_.ReadInt(n) || !tokens_.ReadInt(d) || !tokens_.ReadInt(length))
        return false;
    TIMESIG time;
    // The numerator is checked first, so TimeSigInit only sees 1 to 32. On a refusal the tune
    // keeps the time signature it had.
    if (n < 1 || n > kMaxNumerator || TimeSigInit(time, n, d) == 0)
        return false;
    score_.TuneSettings().SetTimeSig(time);
    return true;
}

namespace {
constexpr std::int32_t kMaxTempoPerMinute = 60000;
} // namespace

bool ScoreFileReader::ReadTempo()
{
    std::int32_t length = 0;
    std::int32_t perMinute = 0;
    // Beyond 60000 a minute a beat is shorter than the millisecond a player
    // keeps time in: no tempo a score was written with.
    if (!tokens_.ReadInt(length) || !tokens_.ReadInt(perMinute) || perMinute < 0 || perMinute > kMaxTempoPerMinute)
        return false;
    NOTE beat(3, 3);
    // The length is tried on a copy, so one that ItemSetDuration refuses leaves the default beat
    // untouched and the tempo is still set.
    NOTE sized = beat;
    if (ItemSetDuration(&sized, length))
        beat = sized;
    score_.TuneSettings().SetTempo(TempoInit(beat, static_cast<std::uint32_t>(perMinute)));
    return true;
}

bool ScoreFileReader::ReadChannelLine(HeaderSection section)
{
    ChannelSettings& channels = score_.TuneSettings().Channels();
    for (int c = 0; c < ChannelSettings::kChannels; ++c) {
        std::int32_t value = 0;
        // The line end is tested before each value, so a short line never takes numbers from the
        // next one. Channels already read keep their new values.
        if (LineEnded() || !tokens_.ReadInt(value))
            return false;
        // Only the low byte counts: 300 becomes 44 and is stored, while -1 becomes 255 and is
        // skipped below, leaving that channel as it was.
        value &= 0xFF;
        // MIDI data bytes stop at 127; a patch of 128 means "no change". A
        // value beyond is skipped so it never reaches a MIDI message.
        if (section == HeaderSection::kPatch) {
            if (value <= ChannelSettings::kNoPatch)
                channels.SetPatch(c, value);
        } else if (value <= kMaxVelocity) {
            section == HeaderSection::kVolume ? channels.SetVolume(c, value) : channels.SetPan(c, value);
        }
    }
    return true;
}

bool ScoreFileReader::ReadDynamics()
{
    for (int i = 0; i < TuneSettings::kDynamicsBytes; ++i) {
        std::int32_t value = 0;
        // As with the channel lines, a short line fails here and the bytes stored before it
        // remain.
        if (LineEnded() || !tokens_.ReadInt(value))
            return false;
        value &= 0xFF;
        if (value <= kMaxVelocity)
            score_.TuneSettings().SetDynamicsByte(i, value);
    }
    return true;
}

// Fills the entry that staveLine_ points to, one per line. The counter moves on only after a
// complete line, so a line that fails midway leaves its entry to be filled again by the next one.
bool ScoreFileReader::ReadStave(int version)
{
    StaveEntry* entry = score_.Structure().StaveEntryAt(staveLine_);
    if (entry == nullptr) {
        std::string rest;
        // With no entry left for this line, its text is still consumed, so that reading goes on
        // behind it.
        tokens_.ReadRestOfLine(rest);
        return false;
    }
    entry->SetId(staveLine_);
    char kind = 0;
    std::uint32_t flags = 0;
    std::int32_t strands = 0;
    if (!tokens_.ReadChar(kind))
        return false;
    entry->SetKind(kind);
    if (!tokens_.ReadHexDword(flags))
        return false;
    // In the older versions any nonzero value is reduced to 1, so 6 is stored as 1; newer flags
    // are kept bit for bit.
    if (version <= kLastOldStaveFlagsVersion && flags != 0)
        flags = 1;
    entry->SetFlags(flags);
    if (!tokens_.ReadInt(strands))
        return false;
    // A count out of range is pulled to the nearest limit rather than refused: -2 becomes 0.
    entry->SetStrandCount(std::clamp(strands, 0, ScoreStructure::kMaxStaves));
    std::string name;
    tokens_.ReadRestOfLine(name);
    entry->SetName(text_fields::Trim(name));
    ++staveLine_;
    return true;
}

// Reads a binary block that begins on the line after the keyword: a 32-bit count, then the
// records. A separate reader does the work, and tokens_ moves only once the block is through; two
// records advance it by 4 + 12 = 16 bytes.
bool ScoreFileReader::ReadLyricMap()
{
    SkipToLineStart();
    ByteReader reader = tokens_.RemainingBytes();
    std::uint32_t count = 0;
    if (!reader.ReadU32(count))
        return false;
    // A record is three 16-bit words.
    if (count > reader.Remaining() / 6) {
        countBeyondFile_ = true;
        return false;
    }
    // The old map is replaced only after the count has passed, so a refused block leaves it as it
    // was.
    LyricLineMap& map = score_.Parts().LyricLineMap();
    map = LyricLineMap();
    for (std::uint32_t r = 0; r < count; ++r) {
        std::uint16_t id = 0;
        std::uint16_t part = 0;
        std::uint16_t position = 0;
        if (!reader.ReadU16(id) || !reader.ReadU16(part) || !reader.ReadU16(position))
            break; // not reached: the count was checked against the bytes
        // Records beyond the 64th and ids beyond 63 are passed over.
        if (r < kMaxLyricRecords && static_cast<std::int16_t>(id) >= 0
            && static_cast<std::int16_t>(id) <= kMaxLyricId)
            map.AddWithId(static_cast<std::int16_t>(id),
                LyricLine { static_cast<std::int16_t>(part), static_cast<std::int16_t>(position) });
    }
    // Records that were passed over have been read all the same, so this position lies behind the
    // whole block.
    tokens_.Advance(reader.Position());
    // Records bring their own ids, so the free ids are worked out once all of them are in.
    map.RebuildFreeIds();
    return true;
}

// Needs barCount_ to be set beforehand. A count of 0 or less just clears the index and succeeds; a
// line that ends early keeps the times read up to there.
bool ScoreFileReader::ReadBarsAt()
{
    BarIndex& bars = score_.Bars();
    bars.Clear();
    // The values stand on the keyword's line: a count the line does not
    // hold would take the lines after it for bar times.
    for (std::int32_t i = 0; i < barCount_; ++i) {
        std::int32_t time = 0;
        if (tokens_.AtLineEnd() || !tokens_.ReadLong(time)) {
            countBeyondFile_ = true;
            return false;
        }
        bars.Set(bars.Count(), time);
    }
    return true;
}

bool ScoreFileReader::ReadPercussion()
{
    PercussionMap map;
    // The result is either the number of the stave the map belongs to or a code for failure, so it
    // is checked against the stave range before use.
    const int stave = map.ReadFromLine(tokens_);
    // The map's entries must all stand on its line.
    if (stave == PercussionMap::kLineShort)
        countBeyondFile_ = true;
    if (stave < 0 || stave >= ScoreStructure::kMaxStaves)
        return false;
    score_.Structure().SetStavePercussionMap(stave, &map);
    return true;
}

bool ScoreFileReader::ReadLayout(HeaderSection section)
{
    PageSettings& page = score_.PageSettings();
    std::array<std::int32_t, 7> v {};
    // Gathers the first n numbers in v before any of them is stored, so a short line leaves the
    // page values that come from the line unchanged.
    const auto read = [this, &v](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!tokens_.ReadInt(v[i]))
                return false;
        }
        return true;
    };
    switch (section) {
    case HeaderSection::kLayout1:
        if (!read(7))
            return false;
        page.SetSpacingWord(2, v[0]);
        // Stored as half the number in the file, rounded toward zero: 9 gives 4.
        page.SetSpacingWord(3, v[2] / 2);
        page.SetPlanDepth(PageSettings::kHeaderFirst, v[3]);
        // LAYOUT_1 also sets the depths for the following pages, so LAYOUT_3 has to be read after
        // it; in the other order its values would be overwritten.
        page.SetPlanDepth(PageSettings::kHeaderFollowing, 0);
        page.SetSpacingWord(4, v[4]);
        // Word 5 takes the same value as word 4 until a LAYOUT_5 line gives it one of its own.
        page.SetSpacingWord(5, v[4]);
        page.SetPlanDepth(PageSettings::kTitleFirst, v[5]);
        page.SetPlanDepth(PageSettings::kTitleFollowing, v[5]);
        page.SetPlanDepth(PageSettings::kFooterFirst, v[6]);
        page.SetPlanDepth(PageSettings::kFooterFollowing, v[6]);
        return true;
    case HeaderSection::kLayout2:
        // These two are reset before the numbers are read, so they change even when the line turns
        // out too short.
        page.xScale = 1;
        page.widthSlack = 0;
        if (!read(5))
            return false;
        page.leftMargin = v[0];
        page.rightMargin = v[1];
        page.staveWidth = v[2];
        page.pageWidth = v[3];
        page.pageDepth = v[4];
        return true;
    case HeaderSection::kLayout3:
        if (!read(3))
            return false;
        page.SetPlanDepth(PageSettings::kHeaderFollowing, v[0]);
        page.SetPlanDepth(PageSettings::kTitleFollowing, v[1]);
        page.SetPlanDepth(PageSettings::kFooterFollowing, v[2]);
        return true;
    case HeaderSection::kLayout4:
        if (!read(2))
            return false;
        page.nameColumnWidth = v[0];
        page.nameColumnHeight = v[1];
        return true;
    case HeaderSection::kLayout5:
        if (!read(1))
            return false;
        page.SetSpacingWord(5, v[0]);
        return true;
    default:
        return false;
    }
}

bool ScoreFileReader::ReadPrinter()
{
    PrinterRecord& printer = score_.PageSettings().printer;
    // The record counts as not valid from here on, and reading all its fields does not change
    // that.
    printer.valid = false;
    // The order of these pointers is the order of the numbers in the file. A failure partway
    // leaves the fields before it filled.
    std::int32_t* const fields[] = { &printer.horzRes, &printer.vertRes, &printer.horzSize, &printer.vertSize,
        &printer.logPixelsX, &printer.logPixelsY, &printer.aspectX, &printer.aspectY };
    if (!tokens_.ReadShort(printer.first))
        return false;
    for (std::int32_t* field : fields) {
        if (!tokens_.ReadInt(*field))
            return false;
    }
    return true;
}

// Sets the stored edit bits in every case, even when the number cannot be read; the result only
// tells whether it was there.
bool ScoreFileReader::ReadEdMode(int version)
{
    std::uint16_t v = 1;
    const bool read = tokens_.ReadHexShort(v);
    // Restores the default of 1, whatever the failed read left in v.
    if (!read)
        v = 1;
    // Tested after the read, so the number is consumed in old files too and 0 wins over the
    // default of 1.
    if (version < kFirstEdModeVersion)
        v = 0;
    // Only the two stored bits (written pitch, swing) come from the file;
    // the run-time bits (playing, broken) are never taken from it.
    const std::uint16_t bits = v & ScoreMusic::kEditStoredBits;
    score_.SetEditMode(static_cast<std::uint16_t>((score_.EditMode() & ~ScoreMusic::kEditStoredBits) | bits));
    return read;
}

bool ScoreFileReader::ReadTextBlock(int kind, int page)
{
    TextBlock& block = score_.TextBlockAt(kind, page);
    // Every exit goes through here, because the fields are written straight into the score's
    // block: one left half filled by a failure gets the same corrections as a complete one. A
    // block without a string is never in use, and a footer's value2 is never left at 0 or above.
    const auto finish = [&block, kind](bool ok) {
        if (block.ref.stringId == 0)
            block.inUse = 0;
        if (kind == kTextBlockFooter && block.value2 >= 0)
            block.value2 = -1;
        return ok;
    };
    std::int32_t value = 0;
    std::uint32_t word = 0;
    std::uint16_t layout = 0;
    if (!tokens_.ReadInt(value))
        return finish(false);
    block.ref.stringId = static_cast<std::uint32_t>(value);
    if (!tokens_.ReadInt(value))
        return finish(false);
    block.ref.fontId = static_cast<std::uint32_t>(value);
    if (!tokens_.ReadHexDword(word))
        return finish(false);
    block.ref.style = word;
    if (!tokens_.ReadInt(block.inUse))
        return finish(false);
    if (!tokens_.ReadHexShort(layout))
        return finish(false);
    block.layout1 = layout;
    if (!tokens_.ReadHexShort(layout))
        return finish(false);
    block.layout2 = layout;
    if (!tokens_.ReadInt(block.value1) || !tokens_.ReadInt(block.value2))
        return finish(false);
    return finish(true);
}

// Reads the size, the text block and then its id table. The size includes the zero byte that opens
// the block: a size of 10 means that zero and 9 bytes after it.
bool ScoreFileReader::ReadStrings()
{
    std::uint16_t size = 0;
    if (!tokens_.ReadShort(size) || size == 0)
        return false;
    ByteReader reader = tokens_.RemainingBytes();
    std::size_t skipped = 0;
    std::uint8_t byte = 0;
    // Passes over white space between the size and the opening zero, which ends the loop and is
    // consumed by it.
    while (reader.ReadU8(byte) && byte != 0 && std::isspace(byte) != 0)
        ++skipped;
    // Failed() is tested as well because byte starts as 0: with nothing left to read it could pass
    // for the opening zero. Only the white space is skipped, so the byte that did not fit can be
    // read again.
    if (reader.Failed() || byte != 0) {
        tokens_.Advance(skipped);
        return false;
    }
    const std::span<const std::uint8_t> rest = reader.Take(static_cast<std::size_t>(size) - 1);
    if (reader.Failed()) {
        countBeyondFile_ = true;
        return false;
    }
    std::vector<std::uint8_t> block;
    block.reserve(size);
    // Puts back the opening zero that the loop above consumed, so that offsets into the block
    // hold.
    block.push_back(0);
    block.insert(block.end(), rest.begin(), rest.end());
    tokens_.Advance(reader.Position());
    tokens_.SkipLine();
    std::vector<StringPoolEntry> entries;
    const bool table = ReadStringIdTable(tokens_, entries);
    // A table that does not match its block would leave texts pointing
    // anywhere: the file is refused (after the header) rather than read
    // with texts lost or mixed up.
    if (!table || !score_.Texts().Pool().Load(block, entries)) {
        textsDamaged_ = true;
        return false;
    }
    return true;
}

bool ScoreFileReader::ReadObjects()
{
    SkipToLineStart();
    ByteReader reader = tokens_.RemainingBytes();
    // The block fails only where a count or a length runs past the file.
    const bool ok = score_.Texts().Objects().ReadFrom(reader);
    // Moves on by what was read even after a failure, so the same bytes are not read twice.
    tokens_.Advance(reader.Position());
    countBeyondFile_ = countBeyondFile_ || !ok;
    return ok;
}

bool ScoreFileReader::ReadCaret()
{
    // The numbers go into a local caret first; the saved one changes only when all four are read
    // and pass the check.
    CaretPosition caret;
    if (!tokens_.ReadInt(caret.strand) || !tokens_.ReadLong(caret.cell) || !tokens_.ReadInt(caret.offset)
        || !tokens_.ReadInt(caret.stepOffset))
        return false;
    // The view places its caret by these: a strand or cell outside the score
    // keeps the default position.
    if (caret.strand < 0 || caret.strand >= ScoreMusic::kStrandCount || caret.cell < 0)
        return false;
    score_.SetSavedCaret(caret);
    return true;
}

// Splits a dotted version into up to four numbers; parts that are absent stay 0, so "5.2" gives 5,
// 2, 0, 0.
bool ScoreFileReader::ReadSavedBy()
{
    if (tokens_.Next() == nullptr)
        return false;
    const std::string_view token = tokens_.Token();
    std::array<int, 4> parts {};
    std::size_t start = 0;
    for (int& part : parts) {
        if (start > token.size())
            break;
        const std::size_t dot = token.find('.', start);
        part = static_cast<int>(
            TextToInt(token.substr(start, dot == std::string_view::npos ? dot : dot - start)));
        // After the last part start is set beyond size(), which ends the loop. For "5.2" it goes
        // 0, 2, 4, and 4 is more than the length of 3.
        start = dot == std::string_view::npos ? token.size() + 1 : dot + 1;
    }
    score_.SetSavedByVersion(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

bool ScoreFileReader::ReadNumbering()
{
    for (int n = 0; n < 4; ++n) {
        std::int32_t value = 0;
        if (!tokens_.ReadInt(value))
            return false;
        // Each value is stored as soon as it is read, so a line with only two numbers fails but
        // has already changed the first two.
        score_.SetNumberingValue(n, value);
    }
    return true;
}
