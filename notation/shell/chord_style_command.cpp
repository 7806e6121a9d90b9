/*
 * Changes the chord-naming style of a score through a dialog. A caller asks for the callback by
 * command id and runs it on an edit view; the EditResult it gets back says whether the style was
 * stored and asks for a repaint of all views.
 */
#include "notation/shell/chord_style_command.h"

#include "notation/dialogs/chord_name_options.h"
#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/shell/preferences_profile.h"
#include "notation/shell/sxw_view.h"

namespace {

constexpr int kChordSymbolStyleCommand = 33115;

EditResult ChordSymbolStyleCommand(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    Score* score = view != nullptr ? view->GetScore() : nullptr;
    if (score == nullptr)
        return EditResult(false);
    auto style = static_cast<ChordStyle>(score->Texts().ChordStyle());
    // OK stores the style even when it is unchanged: the score, the
    // preferences (a new score takes it) and one "style option" step.
    if (RunChordNameOptions(style, view) != 1)
        return EditResult(false);
    score->Texts().SetChordStyle(static_cast<std::uint32_t>(style));
    // The score is already changed here; without installed services or settings only the stored
    // preference is left alone, and the edit still succeeds.
    if (AppServices* services = InstalledAppServices()) {
        if (AppSettings* settings = services->Settings()) {
            settings->SetChordStyle(static_cast<std::uint32_t>(style));
            WritePreferences(*settings);
        }
    }
    EditResult result(true);
    result.SetUpdateAllViews();
    return result;
}

} // namespace

EditCallback ChordStyleCommandCallback(int id)
{
    if (id != kChordSymbolStyleCommand)
        return {};
    return ChordSymbolStyleCommand;
}
