/*
 * Turns the two beat command ids into edit callbacks. Each callback hands its beat command a
 * chooser, so the scope dialog runs when the command calls the chooser, not when the callback is
 * looked up.
 */
#include "notation/shell/beat_scope_commands.h"

#include "notation/commands/beat_commands.h"
#include "notation/dialogs/small_option_dialogs.h"
#include "notation/shell/sxw_view.h"

namespace {

constexpr int kBeatScopeInsert = 33140;
constexpr int kBeatScopeDelete = 33141;

BeatScopeChooser ScopeChooserFor(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    // The chooser holds the view's pointer, so it must not outlive the view.
    return [view](std::uint32_t& strands, int& extent) {
        const bool ok = RunScopeDialog(view) == 1;
        // The scope is read after the dialog returns, and both outputs are filled even when the
        // result is false.
        const CommandScope& scope = CurrentCommandScope();
        strands = scope.strands;
        extent = scope.extent;
        return ok;
    };
}

} // namespace

EditCallback BeatScopeCommandCallback(int id)
{
    if (id == kBeatScopeInsert)
        return [](EditView& v) { return InsertBeatCommand(v, ScopeChooserFor(v)); };
    if (id == kBeatScopeDelete)
        return [](EditView& v) { return DeleteBeatCommand(v, ScopeChooserFor(v)); };
    // Any other id gives an empty callback.
    return {};
}
