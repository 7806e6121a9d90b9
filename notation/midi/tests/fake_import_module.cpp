// A stand-in import module for the host tests: a document of two strands of
// two items each. Variants (compile definitions): FAKE_VERSION (the value of
// sxImportVersion), FAKE_NO_GUIDE (no sxImportGetGuideStrand), FAKE_MIDI (a
// MIDI importer named "MIDI").
#include "midiimport/sxmidiin.h"
#include "platform/core/export.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Read position of an open document. strand is -1 until a strand is chosen, item is the index of
// the item last handed out, and start, while set, makes CurrentList give the start items whatever
// strand says.
struct Doc {
    int strand = -1;
    int item = 0;
    bool start = false;
};
int g_open = 0;
std::string g_openDirectory;
// A scripted document (fakeScript): the start items and the items of each strand.
bool g_scripted = false;
// The script belongs to the module, not to a Doc, so all open documents read the same one until
// the next fakeScript call.
std::vector<IMPORTITEM> g_startItems;
std::vector<std::vector<IMPORTITEM>> g_strands;

const std::vector<IMPORTITEM>* CurrentList(const Doc* d)
{
    if (d->start)
        return &g_startItems;
    if (d->strand >= 0 && d->strand < static_cast<int>(g_strands.size()))
        return &g_strands[static_cast<std::size_t>(d->strand)];
    // After sxImportGetGuideStrand the strand is -1, so the guide strand of a scripted document
    // has no items.
    return nullptr;
}
} // namespace

// Test probe: scripts the document (null start items and no strands: back to the built-in one).
SX_EXTERN_C SX_EXPORT void fakeScript(const IMPORTITEM* start, int startCount, const IMPORTITEM* items, const int* counts, int strands)
{
    g_scripted = strands > 0;
    g_startItems.assign(start, start + startCount);
    g_strands.clear();
    // items is one flat array with the strands end to end: counts of 2 and 3 give items 0 to 1 to
    // the first strand and 2 to 4 to the second.
    for (int i = 0; i < strands; ++i) {
        g_strands.emplace_back(items, items + counts[i]);
        items += counts[i];
    }
}

SX_EXTERN_C SX_EXPORT const char* sxImportFormatName()
{
#ifdef FAKE_MIDI
    return "midi";
#else
    return "Plain";
#endif
}

SX_EXTERN_C SX_EXPORT int sxImportVersion()
{
    return FAKE_VERSION;
}

#ifdef FAKE_MIDI
SX_EXTERN_C SX_EXPORT int sxMidiImportVersion()
{
    return 1;
}
#endif

// Test probes: open documents, and the directory current during the last open.
SX_EXTERN_C SX_EXPORT int fakeOpenDocuments()
{
    return g_open;
}
SX_EXTERN_C SX_EXPORT const char* fakeOpenDirectory()
{
    // The pointer leads into the module's string and holds only until the next sxImportOpen
    // assigns it.
    return g_openDirectory.c_str();
}

SX_EXTERN_C SX_EXPORT SXIMPORTDOC sxImportOpen(MessageTarget*, UINT)
{
    ++g_open;
    std::error_code ec;
    // The error_code overload reports a failure without throwing; the recorded directory is then
    // empty.
    g_openDirectory = std::filesystem::current_path(ec).string();
    return new Doc;
}

// Takes the address of the handle and clears it, so closing the same variable twice frees the
// document once and lowers the count once.
SX_EXTERN_C SX_EXPORT void sxImportClose(SXIMPORTDOC* handle)
{
    if (handle == nullptr || *handle == nullptr)
        return;
    delete static_cast<Doc*>(*handle);
    *handle = nullptr;
    --g_open;
}

SX_EXTERN_C SX_EXPORT int sxImportInitialise(SXIMPORTDOC h)
{
    return h != nullptr ? 7 : 0;
}

SX_EXTERN_C SX_EXPORT std::uint32_t sxImportError(SXIMPORTDOC)
{
    return 0;
}

SX_EXTERN_C SX_EXPORT int sxImportStrandCount(SXIMPORTDOC h)
{
    if (h == nullptr)
        return 0;
    return g_scripted ? static_cast<int>(g_strands.size()) : 2;
}

SX_EXTERN_C SX_EXPORT bool sxImportGetStartItems(SXIMPORTDOC h)
{
    auto* d = static_cast<Doc*>(h);
    if (d == nullptr)
        return false;
    d->start = true;
    return true;
}

#ifndef FAKE_NO_GUIDE
SX_EXTERN_C SX_EXPORT bool sxImportGetGuideStrand(SXIMPORTDOC h)
{
    auto* d = static_cast<Doc*>(h);
    if (d == nullptr)
        return false;
    d->start = false;
    d->strand = -1;
    return true;
}
#endif

SX_EXTERN_C SX_EXPORT bool sxImportGetFirstStrand(SXIMPORTDOC h)
{
    auto* d = static_cast<Doc*>(h);
    if (d == nullptr)
        return false;
    d->strand = 0;
    d->start = false;
    return true;
}

SX_EXTERN_C SX_EXPORT bool sxImportGetNextStrand(SXIMPORTDOC h)
{
    auto* d = static_cast<Doc*>(h);
    // The index of the last strand; the built-in 1 has to agree with the 2 from
    // sxImportStrandCount. After the guide strand, the step from -1 leads to strand 0.
    const int last = g_scripted ? static_cast<int>(g_strands.size()) - 1 : 1;
    if (d == nullptr || d->strand >= last)
        return false;
    ++d->strand;
    return true;
}

// The built-in document ignores start: strand 0 gives note 60 and strand 1 note 61, while a read
// before a strand is chosen, or on the guide strand, gives 59.
SX_EXTERN_C SX_EXPORT bool sxImportGetFirstItem(SXIMPORTDOC h, IMPORTITEM* item)
{
    auto* d = static_cast<Doc*>(h);
    if (d == nullptr || item == nullptr)
        return false;
    d->item = 0;
    if (g_scripted) {
        const auto* list = CurrentList(d);
        if (list == nullptr || list->empty())
            return false;
        *item = list->front();
        return true;
    }
    *item = IMPORTITEM { SXI_MIDINOTE, SXI_ACTION_APPEND, static_cast<std::uint8_t>(60 + d->strand), 3, 0, { 0, 0 }, nullptr };
    return true;
}

SX_EXTERN_C SX_EXPORT bool sxImportGetNextItem(SXIMPORTDOC h, IMPORTITEM* item)
{
    auto* d = static_cast<Doc*>(h);
    if (d != nullptr && item != nullptr && g_scripted) {
        const auto* list = CurrentList(d);
        // The index moves only when there is a next item, so calls past the end go on failing
        // without changing it.
        if (list == nullptr || d->item + 1 >= static_cast<int>(list->size()))
            return false;
        *item = (*list)[static_cast<std::size_t>(++d->item)];
        return true;
    }
    // A built-in strand is its note and the one bar line below, after which item is 1 and reading
    // ends.
    if (d == nullptr || item == nullptr || d->item >= 1)
        return false;
    ++d->item;
    *item = IMPORTITEM { SXI_BARLINE, SXI_ACTION_APPEND, 0, 0, 0, { 0, 0 }, nullptr };
    return true;
}
