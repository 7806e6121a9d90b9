// The MIDI import plug-in: a file opened by name through the plug-in's
// exports, analysed, and every list the editor reads walked to its end.
#include "fuzz/harness/fuzz_support.h"
#include "midiimport/sxmidiin.h"

#include <cstdint>
#include <cstdio>

extern "C" {
SXIMPORTDOC sxImportOpenFromName(const char* path);
void sxImportClose(SXIMPORTDOC* handle);
int sxImportInitialise(SXIMPORTDOC handle);
std::uint32_t sxImportError(SXIMPORTDOC handle);
bool sxImportGetStartItems(SXIMPORTDOC handle);
bool sxImportGetGuideStrand(SXIMPORTDOC handle);
bool sxImportGetFirstStrand(SXIMPORTDOC handle);
bool sxImportGetNextStrand(SXIMPORTDOC handle);
bool sxImportGetFirstItem(SXIMPORTDOC handle, IMPORTITEM* item);
bool sxImportGetNextItem(SXIMPORTDOC handle, IMPORTITEM* item);
bool sxImportGetStartVoicing(SXIMPORTDOC handle, IMPORTITEM* item);
bool SxiGetDescription(const IMPORTITEM* item, char* buffer, unsigned size);
}

namespace {

void WalkList(SXIMPORTDOC doc)
{
    IMPORTITEM item {};
    char text[256];
    for (bool more = sxImportGetFirstItem(doc, &item); more; more = sxImportGetNextItem(doc, &item)) {
        SxiGetDescription(&item, text, sizeof text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzsupport::WriteInput(data, size, "input.mid");
    SXIMPORTDOC doc = sxImportOpenFromName(path.c_str());
    if (!doc) {
        return 0;
    }
    if (sxImportInitialise(doc) > 0 && sxImportError(doc) == 0) {
        if (sxImportGetStartItems(doc)) {
            WalkList(doc);
        }
        if (sxImportGetGuideStrand(doc)) {
            WalkList(doc);
        }
        for (bool more = sxImportGetFirstStrand(doc); more; more = sxImportGetNextStrand(doc)) {
            IMPORTITEM voicing {};
            sxImportGetStartVoicing(doc, &voicing);
            WalkList(doc);
        }
    }
    sxImportClose(&doc);
    return 0;
}
