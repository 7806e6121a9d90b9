#include "notation/shell/view_dialog_commands.h"

#include "notation/commands/multiplet_commands.h"
#include "notation/dialogs/multiplet_selector.h"
#include "notation/shell/item_properties_command.h"
#include "notation/shell/sxw_view.h"

namespace {

constexpr int kViewItemProperties = 33010;
constexpr int kViewMultiplet = 32806;
constexpr int kViewTriplet = 32807;
constexpr int kViewDoublet = 32808;

EditCallback MultipletCommand(int kind)
{
    return [kind](EditView& editView) {
        auto* view = dynamic_cast<CSxwView*>(&editView);
        const MultipletChooser choose = [view](MPLTINFO& info, const TIMESIG& ts) {
            return RunMultipletSelector(view, info, ts) == 1;
        };
        return SplitIntoMultiplet(editView, kind, choose);
    };
}

} // namespace

EditCallback ViewDialogCommandCallback(int id)
{
    switch (id) {
    case kViewItemProperties:
        return ItemPropertiesCallback;
    case kViewMultiplet:
        return MultipletCommand(kMultipletChosen);
    case kViewTriplet:
        return MultipletCommand(kMultipletTriplet);
    case kViewDoublet:
        return MultipletCommand(kMultipletDoublet);
    default:
        return {};
    }
}
