#include "calendar/wmf_decoder.h"

#include "calendar/jpeg_decoder.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumidia {

namespace {

constexpr std::uintmax_t kMaxMetafileBytes = 64u << 20;
constexpr const char* kNotMetafile = "O arquivo não é um metarquivo do Windows (WMF) válido.";
constexpr const char* kDamaged = "O metarquivo está danificado e não pode ser desenhado.";

// The library's handle, destroyed with everything it allocated (the drawn
// PNG too).
class WmfHandle {
public:
    WmfHandle()
    {
        wmfAPI_Options options {};
        options.function = wmf_gd_function;
        const unsigned long flags
            = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None)
            api_ = nullptr;
    }
    ~WmfHandle()
    {
        if (api_ != nullptr)
            wmf_api_destroy(api_);
    }
    WmfHandle(const WmfHandle&) = delete;
    WmfHandle& operator=(const WmfHandle&) = delete;
    wmfAPI* get() const { return api_; }

private:
    wmfAPI* api_ = nullptr;
};

// The length of the PNG the library wrote to memory (it gives no length):
// its chunks up to and including IEND; 0 when it is no PNG.
std::size_t PngLength(const unsigned char* png, std::size_t limit)
{
    static const unsigned char signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (png == nullptr || std::memcmp(png, signature, sizeof signature) != 0)
        return 0;
    std::size_t at = sizeof signature;
    while (at + 12 <= limit) {
        const std::size_t length = (std::size_t { png[at] } << 24) | (std::size_t { png[at + 1] } << 16)
            | (std::size_t { png[at + 2] } << 8) | png[at + 3];
        const bool end = std::memcmp(png + at + 4, "IEND", 4) == 0;
        at += 12 + length;
        if (end)
            return at <= limit ? at : 0;
    }
    return 0;
}

bool Fail(std::string& error, QImage& image, const char* text)
{
    error = text;
    image = QImage();
    return false;
}

} // namespace

bool DecodeWmf(std::span<const uint8_t> data, QImage& image, std::string& error)
{
    image = QImage();
    // The placeable header's key, or a standard header (memory or disk
    // metafile of nine header words).
    const bool placeable
        = data.size() >= 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A;
    const bool standard
        = data.size() >= 18 && (data[0] == 1 || data[0] == 2) && data[1] == 0 && data[2] == 9 && data[3] == 0;
    if (!placeable && !standard)
        return Fail(error, image, kNotMetafile);
    WmfHandle handle;
    wmfAPI* api = handle.get();
    if (api == nullptr)
        return Fail(error, image, "Não foi possível preparar o desenho do metarquivo.");
    // The library only reads the buffer; its interface takes it writable.
    std::vector<unsigned char> copy(data.begin(), data.end());
    if (wmf_mem_open(api, copy.data(), static_cast<long>(copy.size())) != wmf_E_None)
        return Fail(error, image, kNotMetafile);
    wmfD_Rect bbox {};
    if (wmf_scan(api, 0, &bbox) != wmf_E_None)
        return Fail(error, image, kNotMetafile);
    const double width = static_cast<double>(bbox.BR.x) - bbox.TL.x;
    const double height = static_cast<double>(bbox.BR.y) - bbox.TL.y;
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0))
        return Fail(error, image, "O metarquivo não desenha nada.");
    const double scale = kMetafilePictureSide / std::max(width, height);
    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY;
    device->bbox = bbox;
    device->width = static_cast<unsigned int>(
        std::clamp(std::lround(width * scale), 1L, long { kMetafilePictureSide }));
    device->height = static_cast<unsigned int>(
        std::clamp(std::lround(height * scale), 1L, long { kMetafilePictureSide }));
    if (wmf_play(api, 0, &bbox) != wmf_E_None)
        return Fail(error, image, kDamaged);
    // A PNG of the picture's size is at most a few bytes a pixel plus its
    // chunk headers; the walk never reads past that.
    const std::size_t limit = std::size_t { device->width } * device->height * 5 + 4096;
    const auto* png = reinterpret_cast<const unsigned char*>(device->memory);
    const std::size_t length = PngLength(png, limit);
    if (length == 0 || !image.loadFromData(png, static_cast<int>(length), "PNG"))
        return Fail(error, image, kDamaged);
    // Clear parts show white, as on paper.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    image = opaque;
    return true;
}

bool DecodeWmfFile(const std::filesystem::path& path, QImage& image, std::string& error)
{
    image = QImage();
    std::vector<uint8_t> data;
    if (!ReadPictureFile(path, kMaxMetafileBytes, "O metarquivo é grande demais.", data, error))
        return false;
    return DecodeWmf(data, image, error);
}

} // namespace lumidia
