/*
 * Finds the first or last occurrence of a byte in a text, scanning forwards to the terminator or
 * backwards from it.
 */
#include "midilib/string_search.h"

#include <cstring>

char* _lstrchr(const char* s, int c)
{
    if (s == nullptr)
        return nullptr;
    const char wanted = static_cast<char>(c & 0xFF);
    for (; *s != '\0'; ++s) {
        if (*s == wanted)
            return const_cast<char*>(s);
    }
    return nullptr;
}

char* _lstrrchr(const char* s, int c)
{
    if (s == nullptr)
        return nullptr;
    const char wanted = static_cast<char>(c & 0xFF);
    for (const char* p = s + std::strlen(s);; --p) {
        if (*p == wanted)
            return const_cast<char*>(p);
        // Tested after the comparison, so the first character is examined too and p never moves
        // before s.
        if (p == s)
            return nullptr;
    }
}
