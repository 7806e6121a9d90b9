/*
 * Loads a music font's metrics and symbol bitmaps from a resource module and draws single symbols
 * scaled to a requested cell size. ReadResource supplies the symbol range and bitmap ids that
 * LoadBitmaps uses, so it has to run first. A symbol whose bitmap is missing stays empty and is
 * not drawn. Activate keeps a memory device context for repeated drawing; without it DrawSymbol
 * makes one per call.
 */
#include "fontlib/bitmap_music_font.h"

namespace {

// Layout of the "SYS" resource: a 44-byte header, then 158 records of 16
// bytes; little-endian 16-bit values.
constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kRecordSize = 16;
// With 158 symbols this is 44 + 16 * 158 = 2572 bytes.
constexpr std::size_t kResourceSize = kHeaderSize + kRecordSize * kSymbolCount;

std::int16_t Read16(const std::uint8_t* p)
{
    // The cast makes the value signed: bytes FF FF become -1, so origins can be negative.
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

} // namespace

BitmapMusicFont::BitmapMusicFont(int resourceIndex, const ResourceModule& module)
    : module_(module)
    , header_(SxwFontHeaderFromCell(0, 6, 2))
{
    ReadResource(resourceIndex);
    LoadBitmaps();
}

BitmapMusicFont::~BitmapMusicFont()
{
    // Forces the count so that UnloadBitmaps reaches 0 and frees everything, whatever the count
    // was.
    loadCount_ = 1;
    UnloadBitmaps();
}

bool BitmapMusicFont::ReadResource(int resourceIndex)
{
    const MusicFontTableEntry* entry = MusicFontTable::Entry(resourceIndex);
    if (entry == nullptr)
        return false;
    const auto bytes = module_.FindResource(entry->name, "SXWFONTRESOURCE");
    // Every fixed offset read below lies inside this size, so a shorter resource is turned away
    // before any read.
    if (bytes.size() < kResourceSize)
        return false;
    const std::uint8_t* h = bytes.data();
    // Works on a copy, which leaves header_ unchanged if the range is rejected and carries over
    // the fields that are not read here.
    SXWFONTHEADER r = header_;
    r.fontId = Read16(h + 0);
    r.faceFlag = Read16(h + 2);
    r.cellWidth = Read16(h + 8);
    r.cellHeight = Read16(h + 10);
    r.vclStaveDepth = Read16(h + 12);
    r.chdStaveDepth = Read16(h + 14);
    r.lineThickness = Read16(h + 16);
    r.beamThickness = Read16(h + 18);
    r.beamGap = Read16(h + 20);
    r.tickLength = Read16(h + 22);
    r.stemThickness = Read16(h + 30);
    r.thickBarThickness = Read16(h + 32);
    r.barGap = Read16(h + 34);
    r.stdTailLength = Read16(h + 36);
    r.symbolFirst = Read16(h + 40);
    r.symbolLast = Read16(h + 42);
    // The range indexes the 158 records: a resource naming others is not used.
    if (r.symbolFirst < 0 || r.symbolLast >= kSymbolCount || r.symbolFirst > r.symbolLast)
        return false;
    header_ = r;
    for (int i = 0; i < kSymbolCount; ++i) {
        const std::uint8_t* rec = h + kHeaderSize + kRecordSize * i;
        symbols_[i].resourceId = static_cast<std::uint16_t>(Read16(rec + 2));
        symbols_[i].originX = Read16(rec + 8);
        symbols_[i].originY = Read16(rec + 10);
    }
    // Makes the next LoadBitmaps load in full instead of only raising the count.
    loadCount_ = 0;
    return true;
}

bool BitmapMusicFont::InRange(unsigned code) const
{
    // The unsigned test comes first, so a huge code cannot turn negative in the casts, and a true
    // result means a valid index into symbols_.
    return code < kSymbolCount && static_cast<int>(code) >= header_.symbolFirst
        && static_cast<int>(code) <= header_.symbolLast;
}

void BitmapMusicFont::LoadBitmaps()
{
    if (loadCount_ > 0) {
        ++loadCount_;
        return;
    }
    for (unsigned code = 0; code < kSymbolCount; ++code) {
        BitmapSymbol& s = symbols_[code];
        s.bitmap.reset();
        s.width = s.height = 0;
        if (!InRange(code) || s.resourceId == 0)
            continue;
        auto bitmap = std::make_unique<CBitmap>();
        if (!module_.LoadBitmap(s.resourceId, *bitmap))
            continue;
        s.width = static_cast<std::int16_t>(bitmap->Width());
        s.height = static_cast<std::int16_t>(bitmap->Height());
        s.bitmap = std::move(bitmap);
    }
    // Symbol 0 decides: without its bitmap the count stays 0 and the next call goes through all
    // symbols again.
    loadCount_ = symbols_[0].bitmap ? 1 : 0;
}

void BitmapMusicFont::UnloadBitmaps()
{
    // A count above 1 collapses to 1, so one call undoes any number of counted loads.
    if (loadCount_ > 1)
        loadCount_ = 1;
    --loadCount_;
    if (loadCount_ != 0)
        return;
    // The memory context goes first, because GDI does not delete a bitmap that is still selected
    // into one.
    Deactivate();
    for (BitmapSymbol& s : symbols_) {
        s.bitmap.reset();
        s.width = s.height = 0;
    }
}

int BitmapMusicFont::Activate(CDC* dc)
{
    // The old context is dropped first, so after a failure there is none and DrawSymbol falls back
    // to its own.
    Deactivate();
    auto memory = std::make_unique<CDC>();
    if (!memory->CreateCompatibleDC(dc))
        return 0;
    memoryDc_ = std::move(memory);
    return 1;
}

void BitmapMusicFont::Deactivate()
{
    memoryDc_.reset();
}

int BitmapMusicFont::CueScale(int v, unsigned set) const
{
    // Only set 2 is scaled, and a zero cueDen leaves the value as it is instead of dividing by
    // zero. With cueNum 3 and cueDen 4, 10 becomes 30 / 4 = 7.
    if (set != 2 || header_.cueDen == 0)
        return v;
    return v * header_.cueNum / header_.cueDen;
}

CPoint BitmapMusicFont::Origin(unsigned code, unsigned set) const
{
    if (!InRange(code))
        return {};
    return { CueScale(symbols_[code].originX, set), CueScale(symbols_[code].originY, set) };
}

CSize BitmapMusicFont::Size(unsigned code, unsigned set) const
{
    if (!InRange(code))
        return {};
    // Measured in pixels of the stored bitmap, before the scaling to a target cell that DrawSymbol
    // does.
    return { CueScale(symbols_[code].width, set), CueScale(symbols_[code].height, set) };
}

int BitmapMusicFont::DrawSymbol(
    CDC* dc, unsigned code, unsigned set, CSize target, POINT at, const RECT* clip, DWORD rop)
{
    if (dc == nullptr || code >= kSymbolCount || !symbols_[code].bitmap)
        return 0;
    const BitmapSymbol& s = symbols_[code];
    std::unique_ptr<CDC> ownMemory;
    CDC* memory = memoryDc_.get();
    if (memory == nullptr) {
        ownMemory = std::make_unique<CDC>();
        if (!ownMemory->CreateCompatibleDC(dc))
            return 0;
        memory = ownMemory.get();
    }
    CBitmap* previous = memory->SelectObject(s.bitmap.get());
    // Selecting a bitmap can fail, so nothing is copied unless the context really holds this one.
    if (memory->GetCurrentBitmap() != s.bitmap.get())
        return 0;
    int cx = target.cx, cy = target.cy;
    if (set == 2 && header_.cueDen != 0) {
        cx = cx * header_.cueNum / header_.cueDen;
        cy = cy * header_.cueNum / header_.cueDen;
    }
    const int w = ScaleCellPlain(s.width, cx, header_.cellWidth);
    const int ox = ScaleCellPlain(s.originX, cx, header_.cellWidth);
    const int h = ScaleCellOdd(s.height, cy, header_.cellHeight);
    const int oy = ScaleCellOdd(s.originY, cy, header_.cellHeight);
    const CRect placed(at.x - ox, at.y - oy, at.x - ox + w, at.y - oy + h);
    CRect visible;
    // clip only decides whether to draw: a symbol that partly overlaps it is drawn whole.
    if (clip == nullptr || visible.IntersectRect(placed, *clip)) {
        // GDI paints the 0 bits of a monochrome source in the target's text colour, so that colour
        // is black during the copy and restored afterwards.
        const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
        dc->StretchBlt(placed.left, placed.top, w, h, memory, 0, 0, s.width, s.height, rop);
        dc->SetTextColor(oldText);
    }
    // A GDI bitmap can be selected into only one context at a time, so it is released for later
    // drawing or deletion.
    if (previous != nullptr)
        memory->SelectObject(previous);
    // Distance from at.x to the symbol's right edge, returned even when clip ruled out drawing:
    // with at.x = 100, ox = 4 and w = 16 the symbol spans 96 to 112 and the result is 12.
    return w - ox;
}
