// The main frame's current chord for chord-symbol entry, shown on the chord
// tool bar's chord button: New chord (33133, F11, or the chord button) edits
// it in the chord selector and enters it at the caret; Select previously
// used chord (33132, Shift+F11) drops down the score's recently used chords,
// from which a choice becomes the current chord and is entered.
#include "notation/shell/main_frame.h"

#include "notation/commands/chord_stave_entry.h"
#include "notation/dialogs/chord_selector.h"
#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "notation/model/chord_style.h"
#include "notation/model/item_fields.h"
#include "notation/shell/chord_tool_bar.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_view.h"

namespace {

constexpr UINT kFrameNewChord = 33133;
constexpr UINT kFramePreviousChord = 33132;
constexpr UINT kFrameEnterChordSymbol = 33114;

} // namespace

void CMainFrame::SetChordRecord(const ChordRecord& record)
{
    chord_ = record;
    if (chordBar_ != nullptr) {
        ChordStyle style = ChordStyleInit();
        if (auto* view = dynamic_cast<CSxwView*>(ActiveScoreView()); view != nullptr && view->GetScore())
            style = view->GetScore()->Texts().ChordStyle();
        chordBar_->SetChordRecord(chord_, style);
    }
}

void CMainFrame::PlaceCaretOnChordRoot()
{
    // On a chord-symbol stave the caret's line gives an entered chord its
    // root: the caret goes to the line of the chosen chord's root, so that
    // the chord goes in as chosen (and Space enters it again).
    auto* view = dynamic_cast<CSxwView*>(ActiveScoreView());
    if (view == nullptr || view->GetScore() == nullptr || view->Caret().StaveType() != 'C')
        return;
    CR& caret = view->Caret();
    const int root = static_cast<int>(field::scl.Get(chord_.word.w));
    if (root < 1 || root > 7)
        return;
    caret.SetStepAndRefresh(ChordRootStepNear(caret, caret.StepOffset(), root));
}

void CMainFrame::EnterCurrentChord()
{
    auto* view = dynamic_cast<CSxwView*>(ActiveScoreView());
    if (view == nullptr || view->GetScore() == nullptr)
        return;
    PlaceCaretOnChordRoot();
    // The chosen chord goes in at the caret at once (its own undo step).
    app_.Router().Dispatch(kFrameEnterChordSymbol);
}

void CMainFrame::BindChordCommands()
{
    CommandTable& t = commands_;
    t.On(
        kFrameNewChord,
        [this](UINT) {
            KEY key = 0;
            ChordStyle style = ChordStyleInit();
            auto* view = dynamic_cast<CSxwView*>(ActiveScoreView());
            if (view != nullptr && view->GetScore()) {
                key = view->Caret().StoredKey();
                style = view->GetScore()->Texts().ChordStyle();
            }
            // The selector works in the caret's key on the chord the bar
            // shows, taken over into that key (its root keeps its degree).
            NOTE word = chord_.word;
            int bold = 0;
            if (RunChordSelector(word, key, style, bold, GlobalOptions(), this) != 1)
                return;
            SetChordRecord(ChordRecordInit(word, key));
            EnterCurrentChord();
        },
        WithShortcut());
    t.On(
        kFramePreviousChord,
        [this](UINT) {
            auto* view = dynamic_cast<CSxwView*>(ActiveScoreView());
            if (chordBar_ == nullptr || view == nullptr || view->GetScore() == nullptr)
                return;
            chordBar_->ToggleChordList(view->GetScore()->RecentChords(), view->GetScore()->Texts().ChordStyle(),
                [this](const ChordRecord& r) {
                    SetChordRecord(r);
                    PlaceCaretOnChordRoot();
                });
        },
        WithShortcut());
}
