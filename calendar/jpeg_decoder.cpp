#include "calendar/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>

#include <jerror.h>
#include <jpeglib.h>

namespace lumidia {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to DecodeJpeg. Nothing with a destructor lives between the
// setjmp and the jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

void OnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->base.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr info, int level)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    // A warning about data that ends early means the picture is cut short.
    if (level < 0 && manager->base.msg_code == JWRN_JPEG_EOF)
        manager->truncated = true;
}

// The scale n/8 (n from 8 down to 1) at which a picture of w x h pixels
// fits kMaxPictureSide; 0 when none does. libjpeg rounds the scaled sizes up.
unsigned ScaleEighths(uint64_t w, uint64_t h)
{
    for (unsigned n = 8; n >= 1; --n) {
        if ((w * n + 7) / 8 <= static_cast<uint64_t>(kMaxPictureSide)
            && (h * n + 7) / 8 <= static_cast<uint64_t>(kMaxPictureSide))
            return n;
    }
    return 0;
}

// The coefficients a picture decoded in more than one scan (progressive, or
// sequential in several scans) keeps for the whole picture while it is read.
uint64_t WholePictureCoefficientBytes(jpeg_decompress_struct& info)
{
    if (!jpeg_has_multiple_scans(&info))
        return 0;
    uint64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto roundUp = [](uint64_t n, uint64_t m) { return m > 0 ? (n + m - 1) / m * m : n; };
        bytes += roundUp(component.width_in_blocks, static_cast<uint64_t>(component.h_samp_factor))
            * roundUp(component.height_in_blocks, static_cast<uint64_t>(component.v_samp_factor)) * DCTSIZE2
            * sizeof(JCOEF);
    }
    return bytes;
}

// Decodes into pixels; returns 0 on success, 1 on a libjpeg error (message
// set), 2 when too large, 3 when cut short. Kept free of C++ objects with
// destructors because of the jump.
int DecodeInto(const uint8_t* data, size_t size, ErrorManager& errors, RgbImage& image)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = &OnError;
    errors.base.emit_message = &OnMessage;
    errors.truncated = false;
    errors.message[0] = '\0';
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return 1;
    }
    jpeg_create_decompress(&info);
    // libjpeg's own allocations beyond this fail (a backstop to the checks
    // below).
    info.mem->max_memory_to_use = static_cast<long>(kMaxDecoderBytes);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    const unsigned eighths = ScaleEighths(info.image_width, info.image_height);
    if (eighths == 0 || WholePictureCoefficientBytes(info) > kMaxDecoderBytes) {
        jpeg_destroy_decompress(&info);
        return 2;
    }
    info.scale_num = eighths;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    const int components = info.output_components;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3u, 0);
    image.width = width;
    image.height = height;
    JSAMPARRAY scratch = (*info.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, static_cast<JDIMENSION>(width * components), 1);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, scratch, 1);
        uint8_t* out = image.pixels.data() + y * static_cast<size_t>(width) * 3u;
        const uint8_t* in = scratch[0];
        if (components == 3) {
            std::copy(in, in + static_cast<size_t>(width) * 3u, out);
        } else if (components == 4) {
            // Adobe writes CMYK inverted: the stored values are already 255 - ink.
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                const unsigned k = in[3];
                out[0] = static_cast<uint8_t>(in[0] * k / 255u);
                out[1] = static_cast<uint8_t>(in[1] * k / 255u);
                out[2] = static_cast<uint8_t>(in[2] * k / 255u);
            }
        } else {
            for (int x = 0; x < width; ++x, out += 3)
                out[0] = out[1] = out[2] = in[x];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.truncated ? 3 : 0;
}

} // namespace

bool DecodeJpeg(std::span<const uint8_t> data, RgbImage& image, std::string& error)
{
    image = RgbImage {};
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        error = "O arquivo não é uma imagem JPEG.";
        return false;
    }
    ErrorManager errors;
    RgbImage decoded;
    const int result = DecodeInto(data.data(), data.size(), errors, decoded);
    switch (result) {
    case 0:
        image = std::move(decoded);
        return true;
    case 2:
        error = "A imagem JPEG é grande demais.";
        return false;
    case 3:
        error = "A imagem JPEG está incompleta.";
        return false;
    default:
        error = std::string("A imagem JPEG está danificada (") + errors.message + ").";
        return false;
    }
}

bool ReadPictureFile(const std::filesystem::path& path, std::uintmax_t maxBytes, const char* tooLarge,
    std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "Não foi possível ler o arquivo " + path.string() + ".";
        return false;
    }
    if (size > maxBytes) {
        error = tooLarge;
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "Não foi possível ler o arquivo " + path.string() + ".";
        bytes.clear();
        return false;
    }
    return true;
}

bool DecodeJpegFile(const std::filesystem::path& path, RgbImage& image, std::string& error)
{
    image = RgbImage {};
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(path, kMaxFileBytes, "A imagem JPEG é grande demais.", bytes, error))
        return false;
    return DecodeJpeg(bytes, image, error);
}

} // namespace lumidia
