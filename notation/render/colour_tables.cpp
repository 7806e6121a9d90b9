/*
 * Keeps the process-wide screen and printer colour tables and moves them between memory, the
 * profile and the colour dialog. One mutex guards both tables and the names, and the load, save
 * and dialog functions reach entries through SchemeColourRef and SetSchemeColourRef, which take it
 * for one entry at a time. A reader can therefore meet a table that is only partly loaded. Table 0
 * is the screen, and the accessors treat any other number as the printer.
 */
#include "notation/render/colour_tables.h"

#include "notation/render/render_services.h"

#include <mutex>
#include <vector>

namespace {
// The position in kEntries is the entry number used for both tables, so the order must match
// DefaultColourTable. The key is the profile key, null for the entries that are not stored.
struct EntryText {
    const char* key;
    const char* name;
};
constexpr EntryText kEntries[kColourEntryCount] = {
    { nullptr, "Null" },
    { nullptr, "Background" },
    { "Stave", "Stave" },
    { "Music", "Music" },
    { "MusicTop", "Music: current part" },
    { "Ghost", "Hidden items" },
    { "Control", "Non-printing items" },
    { "Highlight", "Highlighted items" },
    { "HighlightHiddenItems", "Highlighted hidden items" },
    { "PageBreak", "Page delineation" },
    { "ScoreBreak", "Score delineation" },
    { "HeaderBreak", "Header/footer delineation" },
    { "WindowBackground", "Window background" },
};
// Entries 0 and 1 have no profile key, so loading, saving and the dialog all begin here.
constexpr int kFirstStored = 2;

struct Tables {
    std::mutex lock;
    ColourTable screen = DefaultColourTable(0);
    ColourTable printer = DefaultColourTable(1);
    // Empty until SetColourEntryNames has run.
    std::array<std::string, kColourEntryCount> names;
};

Tables& State()
{
    // Built on the first call, which C++ makes thread-safe, and the defaults are in place before
    // anyone can read them.
    static Tables tables;
    return tables;
}

ColourTable& TableOf(Tables& t, int table)
{
    return table == 0 ? t.screen : t.printer;
}

bool IsEntry(int i)
{
    return i >= 0 && i < kColourEntryCount;
}

const char* SectionOf(int table)
{
    return table == 0 ? "ScreenColourScheme" : "PrinterColourScheme";
}
} // namespace

COLORREF SchemeColour(int i, int table)
{
    // Resolved on a copy after the lock is released, so system kinds follow the desktop colours of
    // this moment.
    return IsEntry(i) ? SchemeColourRef(i, table).Colour() : 0;
}

ColourRef SchemeColourRef(int i, int table)
{
    if (!IsEntry(i))
        return ColourRef();
    Tables& t = State();
    std::lock_guard guard(t.lock);
    return TableOf(t, table)[static_cast<std::size_t>(i)];
}

void SetSchemeColourRef(int i, int table, const ColourRef& colour)
{
    if (!IsEntry(i))
        return;
    Tables& t = State();
    std::lock_guard guard(t.lock);
    TableOf(t, table)[static_cast<std::size_t>(i)] = colour;
}

ColourTable DefaultColourTable(int table)
{
    if (table == 0)
        return { ColourRef(0, ColourRef::kWhite), ColourRef(0, ColourRef::kWindow), ColourRef(0x7F7F7F),
            ColourRef(0x7F7F00), ColourRef(0, ColourRef::kWindowText), ColourRef(0xC0C0C0),
            ColourRef(0x00007F), ColourRef(0x0000FF), ColourRef(0xFF00FF), ColourRef(0xFFFF00),
            ColourRef(0xFF00FF), ColourRef(0x00FFFF), ColourRef(0x7F7F7F) };
    if (table == 1)
        return { ColourRef(0, ColourRef::kWhite), ColourRef(0xFFFFFF), ColourRef(0x000000),
            ColourRef(0x000000), ColourRef(0x000000), ColourRef(0xC0C0C0), ColourRef(0x00007F),
            ColourRef(0x0000FF), ColourRef(0xFF0000), ColourRef(0xFFFF00), ColourRef(0xFF00FF),
            ColourRef(0x00FFFF), ColourRef(0xFFFFFF) };
    // Any other table number gives 13 entries of value 0 and kind 0. ResetColourTable maps its
    // argument to 0 or 1 first and so never gets this result.
    return ColourTable {};
}

void ResetColourTable(int table)
{
    // Made before locking, because building the defaults asks for system colours and the lock need
    // not be held for that.
    const ColourTable defaults = DefaultColourTable(table == 0 ? 0 : 1);
    Tables& t = State();
    std::lock_guard guard(t.lock);
    TableOf(t, table) = defaults;
}

void SetColourEntryNames()
{
    Tables& t = State();
    std::lock_guard guard(t.lock);
    for (int i = 0; i < kColourEntryCount; ++i)
        t.names[static_cast<std::size_t>(i)] = kEntries[i].name;
}

std::string ColourEntryName(int i)
{
    if (!IsEntry(i))
        return std::string();
    Tables& t = State();
    std::lock_guard guard(t.lock);
    return t.names[static_cast<std::size_t>(i)];
}

int LoadColourScheme(int table)
{
    RenderServices* services = InstalledRenderServices();
    if (services == nullptr)
        return 1;
    for (int i = kFirstStored; i < kColourEntryCount; ++i) {
        const std::string text = services->ProfileString(SectionOf(table), kEntries[i].key);
        // A missing or empty profile text keeps the entry's present colour.
        if (text.empty())
            continue;
        // Parsing starts from the present entry, so a text holding only the value keeps the old
        // kind.
        ColourRef entry = SchemeColourRef(i, table);
        entry.Parse(text);
        SetSchemeColourRef(i, table, entry);
    }
    return 1;
}

int SaveColourScheme(int table)
{
    RenderServices* services = InstalledRenderServices();
    if (services == nullptr)
        return 0;
    bool ok = true;
    // The write stands before && ok, so the remaining entries are still written after one has
    // failed.
    for (int i = kFirstStored; i < kColourEntryCount; ++i)
        ok = services->WriteProfileString(
                 SectionOf(table), kEntries[i].key, SchemeColourRef(i, table).Format())
            && ok;
    return ok ? 1 : 0;
}

std::array<ColourRef, 16> ColourPalette()
{
    return { ColourRef::Automatic(), ColourRef(0x0000FF), ColourRef(0x00FF00), ColourRef(0xFF0000),
        ColourRef(0x000000), ColourRef(0x00FFFF), ColourRef(0xFF00FF), ColourRef(0xFFFF00),
        ColourRef(0xC0C0C0), ColourRef(0x00007F), ColourRef(0x007F00), ColourRef(0x7F0000),
        ColourRef(0x007F7F), ColourRef(0x7F007F), ColourRef(0x7F7F00), ColourRef::Other() };
}

bool EditColourScheme(void* frame)
{
    RenderServices* services = InstalledRenderServices();
    if (services == nullptr)
        return false;
    const ColourTable defaults = DefaultColourTable(0);
    std::vector<ColourRef> colours;
    ColourSchemeDialogData data;
    // The dialog lists leave out the first two entries: index 0 is entry 2, and the loop that
    // stores the result subtracts kFirstStored in the same way.
    for (int i = kFirstStored; i < kColourEntryCount; ++i) {
        data.names.push_back(kEntries[i].name);
        colours.push_back(SchemeColourRef(i, 0));
        data.defaults.push_back(defaults[static_cast<std::size_t>(i)]);
    }
    const std::array<ColourRef, 16> palette = ColourPalette();
    data.palette.assign(palette.begin(), palette.end());
    // The dialog edits this local list through the pointer, so the tables stay untouched until it
    // returns true. The pointer is valid only during this call.
    data.colours = &colours;
    if (!services->RunColourSchemeDialog(frame, data))
        return false;
    if (colours.size() != static_cast<std::size_t>(kColourEntryCount - kFirstStored))
        return false; // a dialog that broke the list changes nothing
    for (int i = kFirstStored; i < kColourEntryCount; ++i)
        SetSchemeColourRef(i, 0, colours[static_cast<std::size_t>(i - kFirstStored)]);
    SaveColourScheme(0);
    return true;
}
