// The recording back end: draws nothing, lists every call (CDC formats them)
// and measures text with synthetic metrics.
#include "platform/gdi/internal/backends.h"
#include "platform/gdi/recording_dc.h"

#include <algorithm>

// The lock lets one thread read the list while a DC on another thread adds to it.
void CallLog::Add(std::string line)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(line));
}

// Returns a copy, so the caller can walk through it without the lock while further calls are
// added.
std::vector<std::string> CallLog::Calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// Compares the text exactly, case included. A prefix such as "LineTo(" picks out one kind of call;
// an empty prefix matches every line.
std::vector<std::string> CallLog::CallsStartingWith(std::string_view prefix) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const std::string& call : calls_) {
        if (call.starts_with(prefix))
            found.push_back(call);
    }
    return found;
}

std::string CallLog::Text() const
{
    std::lock_guard lock(mutex_);
    std::string out;
    for (const std::string& c : calls_) {
        if (!out.empty())
            out += '\n';
        out += c;
    }
    return out;
}

void CallLog::Clear()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Counts bytes, not characters, so a multi-byte character is as wide as its number of bytes. "abc"
// with lfHeight -12 measures 3 * 6 = 18 by 12.
bool SyntheticTextBackend::MeasureText(const DcState& s, std::string_view text, SIZE* size) const
{
    size->cx = static_cast<LONG>(text.size()) * Advance(s.font);
    size->cy = Cell(s.font);
    return true;
}

bool SyntheticTextBackend::TextMetrics(const DcState& s, TEXTMETRIC* tm) const
{
    *tm = TEXTMETRIC {};
    const int h = Cell(s.font);
    tm->tmHeight = h;
    // Subtracting the rounded fifth, rather than taking four fifths, keeps ascent + descent equal
    // to the height: 12 gives 10 and 2.
    tm->tmAscent = h - h / 5;
    tm->tmDescent = h / 5;
    tm->tmAveCharWidth = Advance(s.font);
    tm->tmMaxCharWidth = Advance(s.font);
    // A weight of 0 means that the font leaves the choice open, so a usable value is reported
    // instead.
    tm->tmWeight = s.font.lfWeight == 0 ? FW_NORMAL : s.font.lfWeight;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = s.font.lfItalic;
    tm->tmUnderlined = s.font.lfUnderline;
    tm->tmStruckOut = s.font.lfStrikeOut;
    tm->tmCharSet = s.font.lfCharSet;
    return true;
}

// Takes negative (character) and positive (cell) heights alike by their size, so the result is at
// least 1 and needs no real font.
int SyntheticTextBackend::Cell(const LOGFONT& f)
{
    if (f.lfHeight < 0)
        return -f.lfHeight;
    return f.lfHeight > 0 ? f.lfHeight : 12;
}

// Half the cell height, rounded up: 12 gives 6 and 13 gives 7. Rounding up also keeps the advance
// from becoming 0 at height 1.
int SyntheticTextBackend::Advance(const LOGFONT& f)
{
    return f.lfWidth > 0 ? f.lfWidth : (Cell(f) + 1) / 2;
}

namespace {
// Answers for a device without pixels. The drawing overrides report success, so a caller behaves
// as if the drawing had worked, and GetPixel has no colour to give. The text of each call arrives
// ready-made through Record; measuring comes from the base class.
class RecordingBackend final : public SyntheticTextBackend {
public:
    RecordingBackend(const RecordingOptions& options, std::shared_ptr<CallLog> log)
        : options_(options)
        , log_(std::move(log))
    {
    }

    DcKind Kind() const override { return DcKind::Recording; }
    bool HasSurface() const override { return true; }
    int DeviceCaps(int index) const override
    {
        // Replaces a zero or negative setting, which also protects the divisions below.
        const int dpi = options_.dpi > 0 ? options_.dpi : 96;
        switch (index) {
        case TECHNOLOGY:
            return options_.printing ? DT_RASPRINTER : DT_RASDISPLAY;
        case HORZRES:
            return options_.width;
        case VERTRES:
            return options_.height;
        case HORZSIZE:
            // Millimetres are pixels * 25.4 / dpi. Both sides are scaled by 10 to stay in
            // integers, and half the divisor is added to round to nearest: 1000 pixels at 96 dpi
            // give 254480 / 960 = 265.
            return (options_.width * 254 + dpi * 5) / (dpi * 10);
        case VERTSIZE:
            return (options_.height * 254 + dpi * 5) / (dpi * 10);
        case LOGPIXELSX:
        case LOGPIXELSY:
            return dpi;
        case ASPECTX:
        case ASPECTY:
            return options_.printing ? dpi : 36;
        case ASPECTXY:
            // The diagonal is about 1.41 times the side: 600 dpi gives 846. The display values 36
            // and 51 have the same ratio.
            return options_.printing ? dpi * 141 / 100 : 51;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        // The physical page equals the printable area, and page offsets fall through to 0, so a
        // recorded printer has no margins.
        case PHYSICALWIDTH:
            return options_.printing ? options_.width : 0;
        case PHYSICALHEIGHT:
            return options_.printing ? options_.height : 0;
        default:
            return 0;
        }
    }
    CRect DeviceBounds() const override { return { 0, 0, options_.width, options_.height }; }
    std::unique_ptr<DcBackend> CreateCompatible() const override
    {
        // The log is not handed on, so drawing on the memory DC adds no lines to this list.
        return gdi::CreateMemoryBackend(options_.dpi);
    }
    bool RecordsCalls() const override { return true; }
    // The view is copied into a string because the log keeps the line after the call returns.
    void Record(std::string_view line) override { log_->Add(std::string(line)); }

    bool Line(const DcState&, POINT, POINT) override { return true; }
    bool Polyline(const DcState&, std::span<const POINT>) override { return true; }
    bool PolyBezier(const DcState&, std::span<const POINT>) override { return true; }
    bool Polygon(const DcState&, std::span<const POINT>) override { return true; }
    bool Rectangle(const DcState&, const RECT&) override { return true; }
    bool Ellipse(const DcState&, const RECT&) override { return true; }
    bool FillRect(const DcState&, const RECT&, const DcBrush&) override { return true; }
    bool FrameRect(const DcState&, const RECT&, const DcBrush&) override { return true; }
    bool InvertRect(const DcState&, const RECT&) override { return true; }
    bool PatBlt(const DcState&, const RECT&, DWORD) override { return true; }
    bool StretchBlt(const DcState&, const RECT&, const BlitSource&, DWORD) override { return true; }
    bool SetPixel(const DcState&, POINT, COLORREF) override { return true; }
    COLORREF GetPixel(const DcState&, POINT) const override { return CLR_INVALID; }
    bool TextOut(const DcState&, POINT, std::string_view, UINT, const RECT*) override { return true; }

    // Paged calls give a positive number for success and -1 for failure, decided by the printing
    // option alone. Their order is not checked here: EndPage succeeds without a StartPage.
    int StartDoc(std::string_view) override { return options_.printing ? 1 : -1; }
    int StartPage() override { return options_.printing ? 1 : -1; }
    int EndPage() override { return options_.printing ? 1 : -1; }
    int EndDoc() override { return options_.printing ? 1 : -1; }
    int AbortDoc() override { return options_.printing ? 1 : -1; }

private:
    RecordingOptions options_;
    std::shared_ptr<CallLog> log_;
};
} // namespace

// The back end and the returned struct share ownership of the log, so a test can still read it
// after destroying the DC.
RecordingDC CreateRecordingDC(const RecordingOptions& options)
{
    auto log = std::make_shared<CallLog>();
    return RecordingDC { std::make_unique<CDC>(std::make_unique<RecordingBackend>(options, log)), log };
}
