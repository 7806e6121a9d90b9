// The main frame's current chord for chord-symbol entry: New chord (33133,
// F11) edits it in the chord selector, Select previously used chord (33132,
// Shift+F11) swaps it with the chord chosen before.
#include "notation/shell/main_frame.h"

#include "notation/dialogs/chord_selector.h"
#include "notation/document/score.h"
#include "notation/model/app_services.h"
#include "notation/model/chord_style.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/sxw_view.h"

namespace {

constexpr UINT kFrameNewChord = 33133;
constexpr UINT kFramePreviousChord = 33132;

} // namespace

void CMainFrame::SetChordWord(NOTE word)
{
    if (ChordWordEquals(&word, &chordWord_))
        return;
    previousChordWord_ = chordWord_;
    chordWord_ = word;
}

void CMainFrame::BindChordCommands()
{
    CommandTable& t = commands_;
    t.On(
        kFrameNewChord,
        [this](UINT) {
            NOTE word = chordWord_;
            KEY key = 0;
            ChordStyle style = ChordStyleInit();
            if (auto* view = dynamic_cast<CSxwView*>(ActiveScoreView()); view != nullptr && view->GetScore()) {
                key = view->Caret().StoredKey();
                style = view->GetScore()->Texts().ChordStyle();
            }
            int bold = 0;
            if (RunChordSelector(word, key, style, bold, GlobalOptions(), this) == 1)
                SetChordWord(word);
        },
        WithShortcut());
    t.On(
        kFramePreviousChord,
        [this](UINT) {
            const NOTE previous = previousChordWord_;
            previousChordWord_ = chordWord_;
            chordWord_ = previous;
        },
        WithShortcut());
}
