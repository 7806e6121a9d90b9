// The built-in cursor services and the installed pointer.
#include "notation/cursor/cursor_services.h"

#include "notation/cursor/state.h"
#include "notation/model/app_services.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"

#include <atomic>

namespace {

std::atomic<CursorServices*> installed { nullptr };

CursorServices& BuiltIn()
{
    // Built on first use and shared by all callers; the built-in answers keep no state, so sharing
    // needs no lock.
    static CursorServices services;
    return services;
}

} // namespace

bool CursorServices::LayoutLineStartSignatures(STATE& /*cursor*/, bool /*lineStart*/)
{
    return false;
}

int CursorServices::ChordExtremeHeight(const STATE& cursor, int side, int /*flags*/)
{
    // The bar line is tested first, so its cell gives the stave edge even if it also holds notes.
    // Otherwise a highest step of 3 gives 6.
    if (cursor.AtBarline())
        return side == 1 ? 8 : -8;
    if (!cursor.HasNoteOrGrace())
        return 0;
    return 2 * (side == 1 ? cursor.HighestNoteStep() : cursor.LowestNoteStep());
}

int CursorServices::ExtremeNoteHeight(const STATE& cursor, int direction)
{
    // There is no bar-line case here: a bar-line cell without pitched notes gives 0, where
    // ChordExtremeHeight gives 8 or -8.
    if (!cursor.HasPitchedNote())
        return 0;
    return 2 * (direction == 1 ? cursor.HighestNoteStep() : cursor.LowestNoteStep());
}

bool CursorServices::OrnamentHeightForStem(const STATE& /*cursor*/, int* /*height*/)
{
    return false;
}

std::array<int, 3> CursorServices::HairpinOptions()
{
    return { 0, 0, 0 };
}

bool CursorServices::ShowItemInspector(const STATE& /*cursor*/, const char* /*caption*/, void* /*parent*/)
{
    return false;
}

void CursorServices::LibraryWarning(int number, void* /*parent*/)
{
    // Without installed application services the warning is dropped silently.
    if (AppServices* app = InstalledAppServices()) {
        const char* text = number == 30 ? "There is not enough room here to insert the music."
                                        : "The operation could not be completed.";
        app->MessageBox(text, kMbOk | kMbIconWarning, 0);
    }
}

CursorServices* InstallCursorServices(CursorServices* services)
{
    // The swap is one atomic step, so of two threads installing at once each gets back the object
    // it really replaced.
    return installed.exchange(services);
}

CursorServices& ActiveCursorServices()
{
    // The pointer is loaded once, so a concurrent uninstall cannot turn it null between the test
    // and the use.
    CursorServices* s = installed.load();
    return s ? *s : BuiltIn();
}
