// The score view's side of the page texts: the titles chooser and the text
// editor run over the view.
#include "notation/shell/sxw_view.h"

#include "notation/dialogs/title_dialogs.h"
#include "notation/document/score.h"

bool CSxwView::RunTitlesChooser(int& kind, int& page)
{
    const ::Score* score = GetScore();
    return score != nullptr && RunTitlesDialog(this, *score, kind, page);
}

bool CSxwView::RunTextEditor(TextEditRecord& record)
{
    return RunTextEditorDialog(this, record);
}
