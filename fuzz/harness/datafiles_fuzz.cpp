// The editor's data files: the input read as the instrument list
// (instrument.txt) and as the percussion list (percussion.txt), by the
// loaders the editor runs at start-up.
#include "fuzz/harness/fuzz_support.h"
#include "notation/document/instrument_list.h"
#include "notation/document/percussion_instrument_list.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InstrumentList instruments;
    instruments.LoadFrom(fuzzsupport::WriteInput(data, size, "instrument.txt"));
    for (int i = 0; i < instruments.Count(); ++i) {
        (void)instruments.At(i);
    }
    PercussionInstrumentList percussion;
    LoadPercussionFileFrom(percussion, fuzzsupport::WriteInput(data, size, "percussion.txt"));
    for (int i = 0; i < percussion.Count(); ++i) {
        (void)percussion.At(i);
    }
    return 0;
}
