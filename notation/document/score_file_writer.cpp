// The score file writer: the header lines in their fixed order and formats,
// then the body (score_file_body.cpp).
#include "notation/document/hex_record_table.h"
#include "notation/document/internal/file_text.h"
#include "notation/document/internal/score_file_format.h"
#include "notation/score/score.h"
#include "notation/document/score_file_keywords.h"
#include "notation/score/score_page_layout.h"
#include "notation/document/score_services.h"
#include "notation/model/byte_reader.h"
#include "notation/model/tempo.h"

#ifndef SX_VERSION_MAJOR
// Appends a whole score to one byte vector: a header of keyword lines, with binary blocks among
// them, and then the body. WriteScoreFile gathers the view values, has the page layout store its
// settings and calls WriteHeader, which runs one helper for each group of lines. The helpers share
// nothing but the vector and only add at its end, so the order of the calls is the order in the
// file. The reader depends on parts of that order: the signature comes first, counts come before
// what they count, and the end marker closes the header.
#define SX_VERSION_MAJOR 1
// Only SX_VERSION_MAJOR is tested above, so a build that sets it must set all three. With these
// defaults the saved-by line gives 1.0.0.0.
#define SX_VERSION_MINOR 0
#define SX_VERSION_PATCH 0
#endif

using file_text::Append;
using file_text::Format;

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* Kw(HeaderSection section)
{
    // The table's entries are string literals, so their views are terminated.
    return Keyword(section).data();
}

// Ends a line that has no line end yet; after a finished line it makes an empty one. Two calls in
// a row after open text or binary data therefore give one line end and one empty line.
void Blank(Bytes& out)
{
    Append(out, "\r\n");
}

void WriteStartSettings(Bytes& out, const ScoreLayout& score)
{
    const TuneSettings& tune = score.TuneSettings();
    Format(out, "%s %2d\r\n", Kw(HeaderSection::kKeySig), tune.Key());
    const TIMESIG& time = tune.TimeSig();
    Format(out, "%s %2d  %2d  %3d \r\n", Kw(HeaderSection::kTimeSig), time.numerator, time.denominator,
        time.barLength);
    Format(out, "%s %2d %2d\r\n", Kw(HeaderSection::kTempo), TempoBeatLength(tune.Tempo()),
        static_cast<int>(tune.Tempo().perMinute));
    Format(out, "%s %2d \r\n", Kw(HeaderSection::kSwing), static_cast<int>(tune.Swing()));
    const ChannelSettings& channels = tune.Channels();
    // Writes one keyword line with a value for every channel. The getter is passed in, so that
    // patch, volume and pan share the same format and differ only in the call made for each
    // channel.
    const auto channelLine = [&out](HeaderSection section, auto value) {
        Format(out, "%s ", Kw(section));
        for (int c = 0; c < ChannelSettings::kChannels; ++c)
            Format(out, "%3d ", value(c));
        Blank(out);
    };
    channelLine(HeaderSection::kPatch, [&channels](int c) { return channels.Patch(c); });
    channelLine(HeaderSection::kVolume, [&channels](int c) { return channels.Volume(c); });
    channelLine(HeaderSection::kPan, [&channels](int c) { return channels.Pan(c); });
    Format(out, "%s ", Kw(HeaderSection::kDynamics));
    for (int i = 0; i < TuneSettings::kDynamicsBytes; ++i)
        Format(out, "%3d ", tune.DynamicsByte(i));
    Blank(out);
    Blank(out);
}

// An empty map writes nothing at all, not even the keyword. Otherwise binary data starts right
// after the keyword's line end: a 32-bit count, then three 16-bit values for each line, so 3 lines
// take 4 + 3 * 6 = 22 bytes. The casts keep the low 16 bits of each value.
void WriteLyricMap(Bytes& out, const LyricLineMap& map)
{
    if (map.IsEmpty())
        return;
    Format(out, "%s     \r\n", Kw(HeaderSection::kLyricMap));
    ByteWriter writer(out);
    writer.WriteU32(static_cast<std::uint32_t>(map.AllLines().size()));
    for (const auto& [id, line] : map.AllLines()) {
        writer.WriteU16(static_cast<std::uint16_t>(id));
        writer.WriteU16(static_cast<std::uint16_t>(line.partId));
        writer.WriteU16(static_cast<std::uint16_t>(line.position));
    }
    Blank(out);
}

// The stave count precedes the stave lines because the reader starts its line counter again at the
// count. It also refuses a file with fewer stave or part lines than counted, so each loop must
// write one line for every entry.
void WriteStructure(Bytes& out, const ScoreLayout& score)
{
    const ScoreStructure& structure = score.Structure();
    Format(out, "%s   %2d \r\n", Kw(HeaderSection::kStaves), structure.StaveCount());
    Format(out, "%s %lx \r\n", Kw(HeaderSection::kScoreStyle),
        static_cast<unsigned long>(structure.ScoreStyle()));
    Format(out, "%s %2d \r\n", Kw(HeaderSection::kScoreKey), structure.ScoreKey());
    for (int i = 0; i < structure.StaveCount(); ++i) {
        const StaveEntry& stave = *structure.StaveEntryAt(i);
        Format(out, "%s     %c  %1lx  %2d  %s\r\n", Kw(HeaderSection::kStave), stave.Kind(),
            static_cast<unsigned long>(stave.Flags()), stave.StrandCount(), stave.Name().c_str());
    }
    // Staves without a percussion map are skipped, so the header is given the stave index i to
    // tell which stave it belongs to.
    for (int i = 0; i < structure.StaveCount(); ++i) {
        if (const PercussionMap* map = structure.StavePercussionMap(i))
            Append(out, WritePercussionHeader(*map, i));
    }
    Blank(out);
    const PartTable& parts = structure.Parts();
    Append(out, parts.WritePartsHeader());
    for (int p = 0; p < parts.Count(); ++p)
        Append(out, parts.WritePartHeader(p));
    WriteLyricMap(out, parts.LyricLineMap());
    Blank(out);
}

// The count goes first, as the reader checks it against the bytes left in the file before it reads
// the times. All times stand on one line: bars at 0, 96 and 192 give "0  96  192  " after the
// keyword.
void WriteBars(Bytes& out, const ScoreLayout& score)
{
    const BarIndex& bars = score.Bars();
    Format(out, "%s      %d \r\n", Kw(HeaderSection::kBars), bars.Count());
    Format(out, "%s   ", Kw(HeaderSection::kBarsAt));
    for (const std::int32_t time : bars.Times())
        Format(out, "%ld  ", static_cast<long>(time));
    Blank(out);
    Blank(out);
}

void WriteLayout(Bytes& out, const PageSettings& page)
{
    const auto& plan = page.plan;
    // The doubling is done in 64 bits because an overflow of int would be undefined; the cast
    // brings the result back to what %d expects. A spacing[1] of 30 is written as 30 and then 60.
    Format(out, "%s %d %d %d %d %d %d %d\r\n", Kw(HeaderSection::kLayout1), page.spacing[1],
        static_cast<int>(2 * std::int64_t { page.spacing[1] }),
        static_cast<int>(2 * std::int64_t { page.spacing[2] }), plan[PageSettings::kHeaderFirst],
        page.spacing[3], plan[PageSettings::kTitleFirst], plan[PageSettings::kFooterFirst]);
    // The third value is the stave width divided by the scale: 12000 at scale 20 gives 600. A
    // scale of 0 counts as 1, which avoids a division by zero and writes the width itself.
    Format(out, "%s %d %d %d %d %d \r\n", Kw(HeaderSection::kLayout2), page.leftMargin, page.rightMargin,
        static_cast<int>(std::int64_t { page.staveWidth } / (page.xScale == 0 ? 1 : page.xScale)),
        page.pageWidth, page.pageDepth);
    Format(out, "%s %d %d %d \r\n", Kw(HeaderSection::kLayout3), plan[PageSettings::kHeaderFollowing],
        plan[PageSettings::kTitleFollowing], plan[PageSettings::kFooterFollowing]);
    Format(out, "%s %d %d \r\n", Kw(HeaderSection::kLayout4), page.nameColumnWidth, page.nameColumnHeight);
    Format(out, "%s %d\r\n", Kw(HeaderSection::kLayout5), page.spacing[4]);
    Blank(out);
}

void WriteDrawerLines(Bytes& out, const ScoreLayout& score)
{
    const PageSettings& page = score.PageSettings();
    const PrinterRecord& printer = page.printer;
    Format(out, "%s %u %d %d %d %d %d %d %d %d\r\n", Kw(HeaderSection::kPrinter), unsigned { printer.first },
        printer.horzRes, printer.vertRes, printer.horzSize, printer.vertSize, printer.logPixelsX,
        printer.logPixelsY, printer.aspectX, printer.aspectY);
    Blank(out);
    Format(out, "%s %d %d\r\n", Kw(HeaderSection::kCell), page.drawerScaleX, page.drawerScaleY);
    Blank(out);
    Format(out, "%s %d \r\n", Kw(HeaderSection::kPrintFont), page.drawerFontId);
    Blank(out);
    Format(out, "%s %lx\r\n", Kw(HeaderSection::kRpOptions), static_cast<unsigned long>(page.drawerOptions));
    Blank(out);
    // Only the bits in kEditStoredBits reach the file; the rest of the edit mode is masked off.
    Format(out, "%s   %x \r\n", Kw(HeaderSection::kEdMode),
        static_cast<unsigned>(score.EditMode() & ScoreMusic::kEditStoredBits));
}

// Writes the eight values of one block after lead, which is a keyword or the blanks of a
// continuation line. The style and the two layout words are in hex, the others in decimal, and a
// reader has to take them the same way.
void WriteTextBlock(Bytes& out, const char* lead, const TextBlock& block)
{
    Format(out, "%s  ", lead);
    Format(out, " %u %u %x ", block.ref.stringId, block.ref.fontId, block.ref.style);
    Format(out, " %d %x %x %d %d ", block.inUse, unsigned { block.layout1 }, unsigned { block.layout2 },
        block.value1, block.value2);
    Blank(out);
}

void WriteTextBlocks(Bytes& out, const ScoreLayout& score)
{
    const struct {
        HeaderSection section;
        int kind;
    } kSingle[] = {
        { HeaderSection::kTitle, kTextBlockTitle },
        { HeaderSection::kCredit, kTextBlockCredit },
        { HeaderSection::kIndex, kTextBlockIndex },
        { HeaderSection::kCopyright, kTextBlockCopyright },
    };
    for (const auto& entry : kSingle) {
        Blank(out);
        WriteTextBlock(out, Kw(entry.section), score.TextBlockAt(entry.kind, 0));
    }
    // The continuation line of the following pages starts with 11 spaces in
    // place of the keyword and its two spaces ("%s  " then 9 spaces).
    static const char kContinuation[] = "         ";
    Blank(out);
    // The reader takes both blocks, index 0 and then 1, after a single keyword. The continuation
    // must therefore follow directly, with no other keyword between; the footer below works the
    // same way.
    WriteTextBlock(out, Kw(HeaderSection::kHeadText), score.TextBlockAt(kTextBlockHeader, 0));
    WriteTextBlock(out, kContinuation, score.TextBlockAt(kTextBlockHeader, 1));
    Blank(out);
    WriteTextBlock(out, Kw(HeaderSection::kFootText), score.TextBlockAt(kTextBlockFooter, 0));
    WriteTextBlock(out, kContinuation, score.TextBlockAt(kTextBlockFooter, 1));
    Blank(out);
}

// The number joins the keyword on its line. The pool's block follows as raw bytes right after the
// line end, and the id table comes after the block.
void WriteStrings(Bytes& out, const StringPool& pool)
{
    Format(out, "%s     ", Kw(HeaderSection::kStrings));
    Format(out, "%u\r\n", unsigned { pool.Size() });
    file_text::AppendBytes(out, pool.Block().data(), pool.Block().size());
    Blank(out);
    WriteStringIdTable(out, pool);
    Blank(out);
    Blank(out);
}

// The allocator writes its own binary form right after the keyword's line end. The first line end
// below closes that block, the second adds an empty line.
void WriteObjects(Bytes& out, const IdAllocator& objects)
{
    Format(out, "%s     \r\n", Kw(HeaderSection::kObjects));
    ByteWriter writer(out);
    objects.WriteTo(writer);
    Blank(out);
    Blank(out);
}

// The caret, font and scale to be stored, taken from an open view or from the score. Without a
// view the caret keeps its default value.
struct ViewValues {
    CaretPosition caret;
    std::int32_t fontId = 0;
    std::int32_t scaleX = 0;
    std::int32_t scaleY = 0;
};

void WriteViewLines(Bytes& out, const ViewValues& view)
{
    Format(out, "%s       %d %ld %d %d\r\n", Kw(HeaderSection::kCaret), view.caret.strand,
        static_cast<long>(view.caret.cell), view.caret.offset, view.caret.stepOffset);
    Blank(out);
    // The reader expects two numbers here and drops them, so zeros are enough to keep the line
    // complete.
    Format(out, "%s       %ld %ld \r\n", Kw(HeaderSection::kGFrame), 0L, 0L);
    Blank(out);
    Format(out, "%s       %d %d %d\r\n", Kw(HeaderSection::kViewFont), view.fontId, view.scaleX, view.scaleY);
    Blank(out);
}

void WriteHeader(Bytes& out, const ScoreLayout& score, std::uint16_t version, const ViewValues& view)
{
    // The first two lines are formatted without their line end; the CR LF
    // written after each ends it.
    Format(out, "%s        %d   %x", Kw(HeaderSection::kSignature), unsigned { version }, score_file::kFlags);
    Blank(out);
    Format(out, "%s  %d.%d.%d.%d", Kw(HeaderSection::kSavedBy), SX_VERSION_MAJOR, SX_VERSION_MINOR,
        SX_VERSION_PATCH, 0);
    Blank(out);
    WriteStartSettings(out, score);
    WriteStructure(out, score);
    WriteBars(out, score);
    Format(out, "%s      %x \r\n", Kw(HeaderSection::kTuneFlags), unsigned { score.TuneFlags() });
    Blank(out);
    Blank(out);
    // Going through 16 bits keeps a negative id to four hex digits: -1 is written as ffff, not
    // ffffffff. The reader takes a 16-bit hex value and casts it back to signed, which gives -1
    // again.
    Format(out, "%s      %x \r\n", Kw(HeaderSection::kLyricFont),
        unsigned { static_cast<std::uint16_t>(score.LyricFontId()) });
    Blank(out);
    Blank(out);
    WriteLayout(out, score.PageSettings());
    WriteDrawerLines(out, score);
    WriteTextBlocks(out, score);
    WriteStrings(out, score.Texts().Pool());
    score.Texts().Fonts().WriteLine(out);
    Blank(out);
    WriteObjects(out, score.Texts().Objects());
    WriteViewLines(out, view);
    Format(out, "%s      %lx \r\n", Kw(HeaderSection::kChordStyle),
        static_cast<unsigned long>(score.Texts().ChordStyle()));
    Blank(out);
    Blank(out);
    Format(out, "%s      %d %d %d %d\r\n", Kw(HeaderSection::kNumbering),
        score.NumberingValue(ScoreMusic::kRehearsalStart), score.NumberingValue(ScoreMusic::kFirstBarNumber),
        score.NumberingValue(ScoreMusic::kBarNumberInterval),
        score.NumberingValue(ScoreMusic::kFirstPageNumber));
    Blank(out);
    Blank(out);
    // The reader ends the header at a token that starts with '!' and moves on to the next line.
    // The body must follow this line end at once, with no empty line between.
    Append(out, score_file::kEndMarker);
    Append(out, "\x1a\r\n");
}

} // namespace

// Appends to out without clearing it, and returns true in every case. BeginFileWrite tells by its
// result whether a view supplied the values; if not, font and scale come from the score.
bool ScoreLayout::WriteScoreFile(std::vector<std::uint8_t>& out)
{
    const ScoreServices& services = CurrentScoreServices();
    ViewValues view;
    const bool fromView = services.BeginFileWrite(*this, view.caret, view.fontId, view.scaleX, view.scaleY);
    if (!fromView) {
        view.fontId = ViewFontId();
        view.scaleX = ViewScaleX();
        view.scaleY = ViewScaleY();
    }
    // Has to run before WriteHeader, which writes the page settings. Without a page layout they go
    // out as they stand.
    if (PageLayout() != nullptr)
        PageLayout()->StoreFileSettings(pageSettings_);
    WriteHeader(out, *this, score_file::kVersion, view);
    score_file::WriteBody(out, *this);
    // Pairs with a BeginFileWrite that returned true, and comes only after header and body are
    // written.
    if (fromView)
        services.EndFileWrite();
    return true;
}
