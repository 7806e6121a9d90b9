// A stand-in for the MIDI import module's play-in interface: every call is
// written to a log that the tests read through FakeImporterLog().
#include <cstdint>
#include <string>

// Each entry point gets an unmangled C name and default visibility, so that it can be looked up by
// name in a shared library even when the rest is built with hidden symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string g_log;
// Only the address matters: sxMidiImportNew hands it out as the document, and the other calls
// compare their doc with it. The value is never read.
int g_document = 0;

void Log(const std::string& line)
{
    g_log += line + "\n";
}
std::string U(std::uint64_t v)
{
    return std::to_string(v);
}
} // namespace

// The pointer leads into g_log itself, so a later logged call or a reset can invalidate it. Copy
// the text before making further calls.
FAKE_EXPORT const char* FakeImporterLog()
{
    return g_log.c_str();
}
FAKE_EXPORT void FakeImporterReset()
{
    g_log.clear();
}

#ifndef FAKE_IMPORTER_WITHOUT_NEW
// Defining FAKE_IMPORTER_WITHOUT_NEW leaves this entry point out, which gives a module that lacks
// the symbol.
FAKE_EXPORT void* sxMidiImportNew(void* window, unsigned message, int ticksPerQuarter, int trackCount)
{
    Log("New " + U(reinterpret_cast<std::uintptr_t>(window)) + " " + U(message) + " "
        + std::to_string(ticksPerQuarter) + " " + std::to_string(trackCount));
    return &g_document;
}
#endif

FAKE_EXPORT bool sxMidiImportTempoSet(void* doc, int track, std::uint32_t value, std::uint32_t delta)
{
    // The first field is 1 if doc is the handle from sxMidiImportNew and 0 for any other pointer,
    // as in "Tempo 1 0 500000 0".
    Log("Tempo " + std::to_string(doc == &g_document) + " " + std::to_string(track) + " " + U(value) + " "
        + U(delta));
    return true;
}

FAKE_EXPORT bool sxMidiImportTimeSet(void* doc, int track, std::uint32_t value, std::uint32_t delta)
{
    Log("Time " + std::to_string(doc == &g_document) + " " + std::to_string(track) + " " + U(value) + " "
        + U(delta));
    return true;
}

FAKE_EXPORT bool sxMidiImportKeySet(void* doc, int track, std::uint32_t value, std::uint32_t delta)
{
    Log("Key " + std::to_string(doc == &g_document) + " " + std::to_string(track) + " " + U(value) + " "
        + U(delta));
    return true;
}

FAKE_EXPORT bool sxMidiImportAppend(void* doc, int track, std::uint32_t message, std::uint32_t delta)
{
    Log("Append " + std::to_string(doc == &g_document) + " " + std::to_string(track) + " " + U(message) + " "
        + U(delta));
    return true;
}
