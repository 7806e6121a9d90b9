#include "notation/shell/chord_style_command.h"

#include "notation/dialogs/chord_name_options.h"
#include "notation/document/score.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/shell/preferences_profile.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/view_update_hint.h"
#include "platform/ui/message_box.h"

namespace {

constexpr int kChordStyleCommandId = 33115;

EditResult ChordSymbolStyleCommand(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    Score* score = view != nullptr ? view->GetScore() : nullptr;
    if (score == nullptr)
        return EditResult(false);
    CChordNameOptionsDlg dialog(static_cast<ChordStyle>(score->Texts().ChordStyle()), view);
    if (RunModal(dialog) != QDialog::Accepted)
        return EditResult(false);
    score->Texts().SetChordStyle(dialog.Style());
    AppServices* services = InstalledAppServices();
    if (AppSettings* settings = services != nullptr ? services->Settings() : nullptr) {
        settings->SetChordStyle(dialog.Style());
        WritePreferences(*settings);
    }
    ViewInvalidateAll(*view, true);
    return EditResult(true);
}

} // namespace

EditCallback ChordStyleCommandCallback(int id)
{
    if (id == kChordStyleCommandId)
        return [](EditView& v) { return ChordSymbolStyleCommand(v); };
    return {};
}
