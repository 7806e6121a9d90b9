// The MIDI library's text parsers (the number readers the score header
// token reader uses, and the character searches), on the input as a
// zero-terminated string.
#include "midilib/number_parsers.h"
#include "midilib/string_search.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int c = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* s = text.c_str();
    volatile long sink = 0;
    sink += _latoi(s);
    sink += _latol(s);
    sink += _latow(s);
    sink += static_cast<long>(_latodw(s));
    sink += _latox(s);
    sink += static_cast<long>(_latodx(s));
    const char* a = _lstrchr(s, c);
    const char* b = _lstrrchr(s, c);
    if (a != nullptr && (a < s || a > s + text.size())) {
        __builtin_trap();
    }
    if (b != nullptr && (b < s || b > s + text.size())) {
        __builtin_trap();
    }
    (void)sink;
    return 0;
}
