#include "fontlib/sxw_font_api.h"

#include "fontlib/bitmap_music_font.h"
#include "fontlib/internal/face_engine.h"
#include "fontlib/music_font_table.h"

#include <cstring>
#include <map>
#include <strings.h>

namespace {

// The bitmap font object and its users (process-wide, user-interface thread).
BitmapMusicFont* g_bitmapFont = nullptr;
int g_bitmapFontUsers = 0;

// SxwfAddEmbeddedFont calls of this process. The faces are registered with
// this process's font database only, so the count is per process.
int g_embeddedFontRequests = 0;

void* g_debugging = nullptr;

// The black box of the black note head of the music face at a cell height
// (measured once per size: the cell functions ask for many sizes).
sxw32f::GlyphBox HeadBox(int size)
{
    static std::map<int, sxw32f::GlyphBox> cache;
    const auto it = cache.find(size);
    if (it != cache.end())
        return it->second;
    const sxw32f::FaceMeasurer measurer(400, 8 * size + 1);
    if (!measurer.IsValid())
        return {};
    const sxw32f::GlyphBox box = measurer.Box(MusicFontTable::kCharMap[4]);
    cache.emplace(size, box);
    return box;
}

} // namespace

BitmapMusicFont* SystemBitmapFont()
{
    return g_bitmapFont;
}

int SxwfSystemFontLoad()
{
    if (g_bitmapFontUsers > 0) {
        ++g_bitmapFontUsers;
        return g_bitmapFont != nullptr ? 1 : 0;
    }
    SxwfStartLibrary();
    delete g_bitmapFont;
    g_bitmapFont = new BitmapMusicFont(0, ResourceModule::Library());
    g_bitmapFontUsers = 1;
    return 1;
}

int SxwfSystemFontUnload()
{
    --g_bitmapFontUsers;
    if (g_bitmapFontUsers > 0)
        return 0;
    delete g_bitmapFont;
    g_bitmapFont = nullptr;
    return 1;
}

int SxwfAddEmbeddedFont()
{
    SxwfStartLibrary();
    // The first request installs. Registering is idempotent, so a request
    // that finds the faces not yet registered (no GUI application at the
    // first one) registers them then.
    ++g_embeddedFontRequests;
    sxw32f::RegisterEmbeddedFaces();
    // The face check: the family the font database really gives for the
    // music face must be its name, exactly (case aside).
    const std::string face = SxwfString(kStringFaceName);
    const std::string family = sxw32f::MatchedFamily(face, 33, 400);
    return !face.empty() && strcasecmp(family.c_str(), face.c_str()) == 0 ? 1 : 0;
}

int SxwfRemoveEmbeddedFont()
{
    return 0;
}

int SxwFontIdDefault(int scalable)
{
    return scalable != 0 ? 1 : 0;
}

int SxwFontIsScalable(int id)
{
    return id == 1 ? 1 : 0;
}

int SxwFontIsInternal(int id)
{
    const MusicFontTableEntry* entry = MusicFontTable::Entry(id);
    return entry != nullptr && entry->kind == 1 ? 1 : 0;
}

SXWFONTHEADER SxwfHeaderForId(int id, int size, int widthScale)
{
    const int scale = static_cast<std::int16_t>(widthScale & 0xFFFF);
    SXWFONTHEADER header;
    if (id == 0) {
        header = g_bitmapFont != nullptr ? g_bitmapFont->Header() : SxwFontHeaderFromCell(0, 6, 2);
    } else {
        int cw = 0, ch = 0;
        const std::uint8_t* map = nullptr;
        if (id == 1) {
            const sxw32f::GlyphBox box = HeadBox(size);
            cw = scale != 0 ? box.width * scale / 1000 : box.width;
            ch = box.height / 2;
            map = MusicFontTable::kCharMap.data();
        }
        header = SxwFontHeaderFromCell(id, cw, ch, map);
        header.faceFlag = 1;
    }
    return header;
}

int SxwFontCellWidth(int id, int size, int widthScale)
{
    return SxwfHeaderForId(id, size, widthScale).cellWidth;
}

int SxwFontLayoutCellWidth(int id, int size, int widthScale)
{
    const SXWFONTHEADER header = SxwfHeaderForId(id, size, widthScale);
    const int w = header.cellWidth, h = header.cellHeight;
    if (SxwFontIsScalable(id) == 0 && size != h && h != 0)
        return static_cast<int>(static_cast<long long>(size) * w / h);
    return w;
}

int SxwFontLayoutCellHeight(int id, int width, int widthScale)
{
    // Cell heights are 16-bit; a font that gives no width at all never fits.
    constexpr int kLargestSize = 32767;
    constexpr int kSizesWithoutWidth = 8;
    for (int size = 1; size <= kLargestSize; ++size) {
        const int w = SxwFontLayoutCellWidth(id, size, widthScale);
        if (w >= width)
            return w > width ? size - 1 : size;
        if (w <= 0 && size >= kSizesWithoutWidth)
            return 0;
    }
    return kLargestSize;
}

LOGFONT LogFontDefaultTempoFont()
{
    LOGFONT lf;
    lf.lfHeight = -8;
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

void* SxwfDebuggingSet(void* p)
{
    g_debugging = p;
    return g_debugging;
}
