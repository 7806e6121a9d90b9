// The score drawer itself: construction and copies, the music font and the
// device context.
#include "notation/render/score_drawer.h"

#include "fontlib/msfont_std.h"
#include "fontlib/msfont_system.h"
#include "fontlib/sxw_font_api.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/render/device_caps.h"
#include "notation/render/drawer_view.h"
#include "notation/render/line_start_walks.h"
#include "notation/render/system_colours.h"
#include "platform/gdi/cdc.h"

#include <new>

namespace {
// A music font object of a family spec: the bitmap system font for the
// internal id, else the TrueType font. Null when it cannot be allocated.
MSFONT* NewMusicFont(const MUSICFONTFAMILYSPEC& spec)
{
    // Both allocations use nothrow and can yield null, so users of musicFont_ have to test it.
    if (SxwFontIsInternal(spec.fontId) != 0)
        return new (std::nothrow) MSFONTSYSTEM(spec);
    return new (std::nothrow) MSFONTSTD(spec);
}

// The score's upbeat length (its common first bar when that is short); bar
// numbers depend on it.
std::int32_t UpbeatLengthOf(const ScoreLayout* score)
{
    return score != nullptr ? ScoreUpbeatLength(*score) : 0;
}
} // namespace

CScoreDrawer::CScoreDrawer()
    : musicFont_(new MSFONTSYSTEM())
    , options_(true)
    , savedTextColour_(SystemColour(COLOR_WINDOWTEXT))
{
}

// A drawer for pages on a given device. Mode word 3 means justified lines (bit 0) with empty
// staves left out (bit 1). The metrics and the font are both derived from the same device and
// fontSize, so that they agree.
CScoreDrawer::CScoreDrawer(
    DrawerView* owner, const PageMetrics& source, const CDeviceCaps& device, int fontSize)
    : modeWord_(3)
    , colourTable_(1)
    , ownerView_(owner)
    , leadInTime_(UpbeatLengthOf(source.Score()))
    , savedTextColour_(0)
{
    metrics_.ScaledForDevice(source, device, fontSize);
    musicFont_.reset(NewMusicFont(device.MusicFontSpec(fontSize, true)));
    options_.Clear();
}

// Takes over only the justified bit of the layout drawer, or is justified when there is none; bit
// 1 stays clear, so empty staves are printed. ScaledCopy needs the cell of the system font, which
// is therefore made in the initialiser list.
CScoreDrawer::CScoreDrawer(
    DrawerView* view, const PageMetrics& scoreMetrics, const CScoreDrawer* layoutDrawer)
    : musicFont_(new MSFONTSYSTEM())
    , modeWord_(layoutDrawer != nullptr ? (layoutDrawer->modeWord_ & 1u) : 1u)
    , colourTable_(0)
    , options_(true)
    , ownerView_(view)
    , leadInTime_(UpbeatLengthOf(scoreMetrics.Score()))
    , savedTextColour_(SystemColour(COLOR_WINDOWTEXT))
{
    const CSize cell = musicFont_->mfFontCellArea();
    metrics_.ScaledCopy(scoreMetrics, cell.cx, cell.cy);
}

// Copies the settings of another drawer for a given score: the upbeat length comes from that
// score, and the font is cloned so that each drawer owns its own. The owner view and the DC are
// not copied.
CScoreDrawer::CScoreDrawer(const CScoreDrawer& other, const ScoreLayout* score)
    : modeWord_(other.modeWord_)
    , colourTable_(other.colourTable_)
    , options_(other.options_)
    , leadInTime_(UpbeatLengthOf(score))
    , drawFlags_(other.drawFlags_)
    , savedTextColour_(other.savedTextColour_)
{
    metrics_.CopyFor(other.metrics_, score);
    if (other.musicFont_ != nullptr)
        musicFont_.reset(other.musicFont_->mfCopy());
}

CScoreDrawer& CScoreDrawer::operator=(const CScoreDrawer& other)
{
    if (this == &other)
        return *this;
    CopyStateFrom(other);
    musicFont_.reset(other.musicFont_ != nullptr ? other.musicFont_->mfCopy() : nullptr);
    // The DC and the saved pen and brush are cleared, not copied; a DC taken with AcquireDC has to
    // be given back before assigning.
    dc_ = nullptr;
    savedPen_ = nullptr;
    savedBrush_ = nullptr;
    return *this;
}

// Leaves out the font, the DC and the saved pen and brush, which the assignment operator handles
// itself; a new member has to be added here to be carried over.
void CScoreDrawer::CopyStateFrom(const CScoreDrawer& other)
{
    area_ = other.area_;
    colours_ = other.colours_;
    metrics_ = other.metrics_;
    modeWord_ = other.modeWord_;
    colourTable_ = other.colourTable_;
    options_ = other.options_;
    ownerView_ = other.ownerView_;
    leadInTime_ = other.leadInTime_;
    drawFlags_ = other.drawFlags_;
    blitRop_ = other.blitRop_;
    savedTextColour_ = other.savedTextColour_;
}

CScoreDrawer::~CScoreDrawer()
{
    DeleteMusicFont();
}

void CScoreDrawer::DeleteMusicFont()
{
    musicFont_.reset();
}

void CScoreDrawer::SetJustified(bool on)
{
    modeWord_ = on ? (modeWord_ | 1u) : (modeWord_ & ~1u);
}

void CScoreDrawer::SetPrintsEmptyStaves(bool on)
{
    // Bit 1 has the inverse sense: set means empty staves are left out, so switching them on turns
    // a mode word of 3 into 1.
    modeWord_ = on ? (modeWord_ & ~2u) : (modeWord_ | 2u);
}

int CScoreDrawer::AttachScore(DrawerView* view, const PageMetrics& scoreMetrics, const PagePosition* position)
{
    ownerView_ = view;
    metrics_.SetScore(scoreMetrics.Score());
    metrics_.RescaleFrom(scoreMetrics);
    area_.page = position != nullptr ? position->page : 0;
    area_.origin = position != nullptr ? CPoint(position->originX, position->originY) : CPoint(0, 0);
    return 1;
}

bool CScoreDrawer::MakeFont(int fontId, int size, int widthScale)
{
    MUSICFONTFAMILYSPEC spec;
    spec.fontId = fontId;
    spec.size = size;
    // Only the low 16 bits count: 0x10064 becomes 0x64.
    spec.widthScale = widthScale & 0xFFFF;
    spec.cueNum = 3;
    spec.cueDen = 4;
    // Destroys the old font before the new one is made, so the two never exist together; if the
    // allocation then fails, the drawer is left without a font.
    musicFont_.reset();
    musicFont_.reset(NewMusicFont(spec));
    return musicFont_ != nullptr;
}

int CScoreDrawer::SetMusicFontScaled(int fontId, int size, int widthScale, const PageMetrics& source, CDC* dc)
{
    if (!MakeFont(fontId, size, widthScale))
        return 0;
    if (dc != nullptr)
        musicFont_->mfFontAdopt(dc);
    // The cell is read from the new font, after any adoption of the DC, and sets the scale of the
    // metrics.
    const CSize cell = musicFont_->mfFontCellArea();
    metrics_.SetPageSize(0, 0);
    metrics_.ScaledCopy(source, cell.cx, cell.cy);
    return 1;
}

// Differs from SetMusicFontScaled in that the caller gives the scale as fx and fy, with fy also
// serving as the font size. On failure it returns 0 with the old font gone and the metrics
// unchanged.
int CScoreDrawer::SetMusicFont(int fontId, int fx, int fy, int widthScale, const PageMetrics& source, CDC* dc)
{
    if (!MakeFont(fontId, fy, widthScale))
        return 0;
    if (dc != nullptr)
        musicFont_->mfFontAdopt(dc);
    metrics_.SetPageSize(0, 0);
    metrics_.ScaledCopy(source, fx, fy);
    return 1;
}

int CScoreDrawer::BeamThickness() const
{
    return musicFont_ != nullptr ? musicFont_->mfBeamThickness(0) : 0;
}

int CScoreDrawer::BowThickness() const
{
    return musicFont_ != nullptr ? musicFont_->mfBowThickness() : 0;
}

CPoint CScoreDrawer::SymbolOrigin(unsigned code, unsigned set) const
{
    return musicFont_ != nullptr ? musicFont_->mfSymbolOrigin(code, set) : CPoint();
}

int CScoreDrawer::SymbolDepth(unsigned code, unsigned set) const
{
    return musicFont_ != nullptr ? musicFont_->mfSymbolDepth(code, set) : 0;
}

int CScoreDrawer::SymbolWidth(unsigned code, unsigned set) const
{
    return musicFont_ != nullptr ? musicFont_->mfSymbolWidth(code, set) : 0;
}

CSize CScoreDrawer::SymbolSize(unsigned code, unsigned set) const
{
    return musicFont_ != nullptr ? musicFont_->mfSymbolSize(code, set) : CSize();
}

CSize CScoreDrawer::FontCellArea() const
{
    return musicFont_ != nullptr ? musicFont_->mfFontCellArea() : CSize();
}

int CScoreDrawer::MusicFontId() const
{
    return musicFont_ != nullptr ? musicFont_->mfFontId() : 0;
}

int CScoreDrawer::FontIsSystem() const
{
    return musicFont_ != nullptr ? musicFont_->mfIsSysFont() : 0;
}

int CScoreDrawer::LineThickness() const
{
    return musicFont_ != nullptr ? musicFont_->mfLineThickness() : 0;
}

int CScoreDrawer::StemThickness() const
{
    return musicFont_ != nullptr ? musicFont_->mfStemThickness() : 0;
}

int CScoreDrawer::ThinBarThickness() const
{
    return musicFont_ != nullptr ? musicFont_->mfThinBarThickness() : 0;
}

// Borrows the owner view's DC and activates the music font on it; pair it with ReleaseDC. Without
// an owner view nothing changes.
void CScoreDrawer::AcquireDC()
{
    if (ownerView_ == nullptr)
        return;
    dc_ = ownerView_->GetDC();
    if (dc_ != nullptr && musicFont_ != nullptr)
        musicFont_->mfFontActivate(dc_);
}

void CScoreDrawer::ReleaseDC()
{
    // The font lets go of the DC first, before the view takes it back.
    if (musicFont_ != nullptr)
        musicFont_->mfFontDeactivate();
    if (dc_ != nullptr && ownerView_ != nullptr)
        ownerView_->ReleaseDC(dc_);
    dc_ = nullptr;
}

// For a DC the caller obtained: null deactivates the font, and a DC held before is not released
// here.
void CScoreDrawer::SetDC(CDC* dc)
{
    if (musicFont_ != nullptr) {
        if (dc != nullptr)
            musicFont_->mfFontActivate(dc);
        else
            musicFont_->mfFontDeactivate();
    }
    dc_ = dc;
}

// Borrows a DC only if the drawer has none, and returns true just when it got one, so that
// EndConversion gives back what was borrowed and leaves a drawing DC in place.
bool CScoreDrawer::BeginConversion()
{
    bool took = false;
    if (dc_ == nullptr && ownerView_ != nullptr) {
        dc_ = ownerView_->GetDC();
        took = dc_ != nullptr;
    }
    if (dc_ != nullptr) {
        // Also applied to a DC the drawer already holds, where both settings stay in force after
        // the conversion.
        dc_->SetMapMode(MM_TEXT);
        dc_->SetWindowOrg(area_.origin);
    }
    return took;
}

void CScoreDrawer::EndConversion(bool took)
{
    if (!took)
        return;
    if (ownerView_ != nullptr && dc_ != nullptr)
        ownerView_->ReleaseDC(dc_);
    dc_ = nullptr;
}

// With no DC to be had the points stay as they are.
void CScoreDrawer::DeviceToLogical(POINT* points, int count)
{
    const bool took = BeginConversion();
    if (dc_ != nullptr)
        dc_->DPtoLP(points, count);
    EndConversion(took);
}

void CScoreDrawer::LogicalToDevice(POINT* points, int count)
{
    const bool took = BeginConversion();
    if (dc_ != nullptr)
        dc_->LPtoDP(points, count);
    EndConversion(took);
}

CPoint CScoreDrawer::LogicalPointToDevice(POINT point)
{
    // The point was passed by value, so the caller's copy is untouched. With area_.origin at (0,
    // 100) and no viewport offset, (10, 150) becomes (10, 50).
    LogicalToDevice(&point, 1);
    return point;
}
