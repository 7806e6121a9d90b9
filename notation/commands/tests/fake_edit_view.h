// A score view double for the command tests: plain fields for the state the
// commands query, counters for the hooks, and a document of its own.
#pragma once

#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/document/score_document.h"

#include <memory>
#include <string>
#include <vector>

// Tests set the query fields before running a command and read the records afterwards. Caret,
// block, timer and wait-cursor hooks share one event list, so their order relative to each other
// can be checked; hints and counters are kept apart from it and carry no such order.
class FakeEditView : public EditView {
public:
    FakeEditView()
        : doc(std::make_unique<Score>())
    {
    }

    // Clearing hasDocument only hides the document from the command; the selection and the caret
    // below still work on its score.
    ScoreDocument* EditDocument() override { return hasDocument ? &doc : nullptr; }
    bool ScoreIsPlaying() const override { return playing; }
    bool IsBlockSelected() const override { return block; }
    bool TextEntryOpen() const override { return textOpen; }
    int CaretCellOffset() const override { return caretOffset; }
    char CaretStaveKind() const override { return staveKind; }
    // Only the key is recorded, and the echo is reported as successful whatever the channel and
    // patch.
    bool EchoNote(int /*channel*/, int key, int /*patch*/) override
    {
        echoedKeys.push_back(key);
        return true;
    }
    std::uint32_t SelectionFlags() const override { return selectionFlags; }
    int PartCount() const override { return parts; }
    bool ShowsWrittenPitch() const override { return writtenPitch; }

    void BeginWaitCursor() override { events.push_back("wait on"); }
    void EndWaitCursor() override { events.push_back("wait off"); }
    void StartEditTimer() override { events.push_back("timer on"); }
    void StopEditTimer() override { events.push_back("timer off"); }
    void SetModified() override { ++modified; }
    void UpdateAllViews() override { ++allViewUpdates; }

    int ScoreUpbeatLength() override { return upbeat; }
    int ViewDrawerLeadIn() const override { return viewLeadIn; }
    int ScoreDrawerLeadIn() const override { return scoreLeadIn; }
    void SetScoreDrawerLeadIn(int length) override { scoreLeadIn = length; }
    // The length also becomes the view's lead-in, so a later ViewDrawerLeadIn returns it. The
    // score drawer's lead-in is a separate value that changes only through its own setter.
    void SendUpbeatHint(int length) override
    {
        hints.push_back(length);
        viewLeadIn = length;
    }

    // --- caret and selection (on the document's score) ---
    BLOC& Selection() override
    {
        // Built on first use from the score the document holds at that moment, then kept. A test
        // that replaces the score must do so before the first call.
        if (!selection)
            selection = std::make_unique<BLOC>(STATE(doc.GetScore(), 0));
        return *selection;
    }
    void SetSelectionSavedWord(std::int32_t word) override { savedWord = word; }
    STATE& CaretCursor() override
    {
        // Kept apart from the selection: moving one cursor does not move the other.
        if (!caret)
            caret = std::make_unique<STATE>(doc.GetScore(), 0);
        return *caret;
    }
    void HideCaret() override { events.push_back("hide"); }
    void ShowCaret() override { events.push_back("show"); }
    std::int32_t CaretDisplayWord() const override { return displayWord; }
    bool CaretHighlightsItems() const override { return highlightsItems; }
    bool CaretAtWholeBarRest() const override { return atWholeBarRest; }
    int CaretGapOffset() const override { return gapOffset; }
    // Only logged, with the direction in the text; the gap offset and the caret stay as the test
    // set them.
    void CaretSnapToNoteOrRest(int direction) override { events.push_back("snap " + std::to_string(direction)); }
    void CaretRecentreInGap(int amount) override { events.push_back("recentre " + std::to_string(amount)); }
    int StartBlockSelection(bool moveCaret) override
    {
        events.push_back(moveCaret ? "start block, move" : "start block");
        block = true;
        return 1;
    }
    // The event is logged even when no block was selected; the return value tells the two cases
    // apart, which is why the flag is read before it is cleared.
    bool EndBlockSelection() override
    {
        events.push_back("end block");
        const bool had = block;
        block = false;
        return had;
    }
    void CaretMoveToSelection() override { events.push_back("caret to selection"); }
    void UpdateWindow() override { events.push_back("update"); }
    void SendViewHint(int hint, long value, bool redraw) override
    {
        viewHints.push_back({ hint, value, redraw });
    }
    // As the real view: the phrase marks around the cursor laid out again.
    bool RelayPhraseMarksAt(const STATE& cursor, int strand, int sideMode) override
    {
        return RelayPhraseMarks(cursor, strand, sideMode);
    }
    // Bit 2 of the flags decides both the redraw mark and whether the block ends. Flags of 1
    // record a hint without redraw and leave the block alone; flags of 3 record one with redraw,
    // log "end block" and return whether there was a block.
    bool RedrawRange(BLOC& range, int flags) override
    {
        viewHints.push_back({ 2, static_cast<long>(range.Start().LineCounter()), (flags & 2) != 0 });
        return (flags & 2) != 0 && EndBlockSelection();
    }

    struct Hint {
        int hint;
        long value;
        bool redraw;
        bool operator==(const Hint&) const = default;
    };

    // Declared before the selection and the caret, so both cursors are destroyed before the
    // document whose score they were built from.
    ScoreDocument doc;
    std::unique_ptr<BLOC> selection;
    std::unique_ptr<STATE> caret;
    // A start value unlike both the default display word of 77 and the -1 saved for a block, so a
    // test can see that the word was written.
    std::int32_t savedWord = 12345;
    std::int32_t displayWord = 77;
    bool highlightsItems = false;
    bool atWholeBarRest = false;
    int gapOffset = 0;
    std::vector<Hint> viewHints;
    bool hasDocument = true;
    bool playing = false;
    bool block = false;
    bool textOpen = false;
    int caretOffset = 0;
    char staveKind = 'N';
    std::vector<int> echoedKeys;
    std::uint32_t selectionFlags = 0;
    int parts = 2;
    bool writtenPitch = true;
    int upbeat = 0;
    int viewLeadIn = 0;
    int scoreLeadIn = 0;

    std::vector<std::string> events;
    int modified = 0;
    int allViewUpdates = 0;
    std::vector<int> hints;
};
