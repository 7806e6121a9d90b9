// The MIDI import plug-in: a file opened by name through the plug-in's
// exports, analysed, and every list the editor reads walked to its end.
#include "fuzz/harness/fuzz_support.h"
#include "fuzz/harness/import_walk.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzsupport::WriteInput(data, size, "input.mid");
    if (SXIMPORTDOC doc = sxImportOpenFromName(path.c_str())) {
        fuzzsupport::AnalyseAndRead(doc);
    }
    return 0;
}
