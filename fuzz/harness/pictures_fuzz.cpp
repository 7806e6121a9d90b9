// The calendar's picture loaders: the input loaded as a JPEG (libjpeg) and as
// a BMP (Qt) through the loader the picture dialog uses.
#include "calendar/picture_loader.h"
#include "fuzz/harness/fuzz_support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const char* name : { "input.jpg", "input.bmp" }) {
        const std::string path = fuzzsupport::WriteInput(data, size, name);
        QImage image;
        QString error;
        if (lumidia::LoadPicture(QString::fromStdString(path), image, error)) {
            (void)image.pixel(0, 0);
        }
    }
    return 0;
}
