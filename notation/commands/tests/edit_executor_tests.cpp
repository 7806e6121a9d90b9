/*
 * Runs edit commands against a fake view and checks what they leave behind: the undo steps, the
 * modified count, beeps and warnings, and the order of the wait cursor and timer events. Most
 * callbacks write a number into the score's file word, so after an undo that number tells which
 * state came back. A second group of tests covers CanExecute, which weighs a word of condition
 * bits against the view's state. The recording services object is handed to no call, yet its
 * counters change, so it has to exist before the command runs.
 */
#include "notation/commands/edit_executor.h"

#include "notation/commands/tests/fake_edit_view.h"
#include "notation/model/tests/recording_app_services.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr std::int32_t kTyping = 40504;
constexpr std::int32_t kDelete = 40505;

// A callback that writes `mark` into the score and succeeds.
EditCallback Mark(std::uint16_t mark)
{
    // The mark is captured by value because the callback runs after this function has returned.
    return [mark](EditView& v) {
        v.EditDocument()->GetScore()->SetFileWord(mark);
        return EditResult();
    };
}

std::uint16_t MarkOf(FakeEditView& v) { return v.doc.GetScore()->FileWord(); }

bool Undo(FakeEditView& v)
{
    // UndoEdit needs a ViewState, but the tests only use whether a step was taken back.
    ViewState state;
    return v.doc.UndoEdit(state);
}

} // namespace

TEST(EditExecutor, SameLabelInARowMergesIntoOneStepAndUndoGoesBackBeforeTheFirst)
{
    RecordingAppServices app;
    FakeEditView view;
    view.doc.GetScore()->SetFileWord(1);
    ExecuteEditCommand(view, Mark(2), kTyping, 0);
    ExecuteEditCommand(view, Mark(3), kTyping, 0);
    // Index 0 after two commands means that both share one entry, so a single undo goes from 3
    // straight to 1 and a second finds nothing.
    EXPECT_EQ(view.doc.Undo().CurrentIndex(), 0);
    ASSERT_TRUE(Undo(view));
    EXPECT_EQ(MarkOf(view), 1);
    EXPECT_FALSE(Undo(view));
    // The modified count goes up per successful command, not per undo step: two commands, one
    // step.
    EXPECT_EQ(view.modified, 2);
}

TEST(EditExecutor, DifferentLabelsOrAnUndoInBetweenOpenNewSteps)
{
    RecordingAppServices app;
    FakeEditView view;
    view.doc.GetScore()->SetFileWord(1);
    ExecuteEditCommand(view, Mark(2), kTyping, 0);
    ExecuteEditCommand(view, Mark(3), kDelete, 0);
    // The marks ran 1, 2, 3. This undo takes back only the delete, which leaves the typing step
    // current for the next command.
    ASSERT_TRUE(Undo(view));
    EXPECT_EQ(MarkOf(view), 2);
    // Same label as the step now current, but after an Undo: a new step.
    ExecuteEditCommand(view, Mark(4), kTyping, 0);
    // Had the new typing merged into the earlier typing step, this undo would give 1 instead of 2.
    ASSERT_TRUE(Undo(view));
    EXPECT_EQ(MarkOf(view), 2);
}

TEST(EditExecutor, FailureDropsTheStepLeavesModifiedAloneAndBeeps)
{
    RecordingAppServices app;
    FakeEditView view;
    const EditResult result = ExecuteEditCommand(view, [](EditView&) { return EditResult().SetMessage(EditResult::kBeepOnly); },
        kTyping, 0);
    EXPECT_FALSE(result.IsOk());
    EXPECT_EQ(app.beeps, 1);
    EXPECT_EQ(view.modified, 0);
    EXPECT_FALSE(view.doc.Undo().CanUndo());
    // The step opened for the command must not stay pending either, besides not being in the
    // history.
    EXPECT_FALSE(view.doc.Undo().HasPending());
}

TEST(EditExecutor, OptionalWarningShowsItsDialogOnlyWhileItsBitIsSet)
{
    RecordingAppServices app;
    FakeEditView view;
    auto tooLong = [](EditView&) { return EditResult().SetMessage(10002); };
    ExecuteEditCommand(view, tooLong, kTyping, 0);
    ASSERT_EQ(app.warnings.size(), 1u);
    EXPECT_EQ(app.warnings[0].bit, 8u);
    // Clearing bit 8 silences the dialog of message 10002 but not the beep: two failures give one
    // warning and two beeps.
    app.optionalBits &= ~8u;
    ExecuteEditCommand(view, tooLong, kTyping, 0);
    EXPECT_EQ(app.warnings.size(), 1u);
    EXPECT_EQ(app.beeps, 2);
}

TEST(EditExecutor, WaitCursorBracketsTheWholeCommandAndOnlyItsLowByteCounts)
{
    RecordingAppServices app;
    FakeEditView view;
    // 0x100 has a low byte of 0, so no wait events are expected; the 1 passed further down does
    // bring them.
    ExecuteEditCommand(view, Mark(2), kDelete, 0x100);
    EXPECT_EQ(view.events, (std::vector<std::string> { "timer on", "timer off" }));
    view.events.clear();
    ExecuteEditCommand(view, [](EditView& v) {
        static_cast<FakeEditView&>(v).events.push_back("callback");
        return EditResult();
    },
        kDelete, 1);
    // The pairs nest: the wait cursor goes on before the timer and off after it, with the callback
    // innermost.
    EXPECT_EQ(view.events, (std::vector<std::string> { "wait on", "timer on", "callback", "timer off", "wait off" }));
}

TEST(EditExecutor, ClearUndoBitEmptiesTheHistory)
{
    RecordingAppServices app;
    FakeEditView view;
    // This gives the history a step to lose; afterwards the clearing command's own step must be
    // gone too.
    ExecuteEditCommand(view, Mark(2), kTyping, 0);
    ExecuteEditCommand(view, [](EditView&) {
        EditResult r;
        r.SetClearUndo(true);
        return r;
    },
        kDelete, 0);
    EXPECT_FALSE(view.doc.Undo().CanUndo());
}

TEST(EditExecutor, RunsWithoutADocument)
{
    RecordingAppServices app;
    FakeEditView view;
    // With no document there is no undo history to check, but the callback still runs once and the
    // view is still marked modified.
    view.hasDocument = false;
    int calls = 0;
    const EditResult r = ExecuteEditCommand(view, [&](EditView&) {
        ++calls;
        return EditResult();
    },
        kTyping, 0);
    EXPECT_TRUE(r.IsOk());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view.modified, 1);
}

TEST(EditExecutor, UpbeatAppearingOrGoingUpdatesAllViewsButAChangedLengthOnlyTheDrawers)
{
    RecordingAppServices app;
    struct Case {
        int upbeat, before;
        bool allViews;
        bool hint;
    };
    // All views are updated only when one of the two lengths is zero. From 16 to 8 both are
    // nonzero, so a hint is sent without that update; from 16 to 16 neither happens.
    const Case cases[] = {
        { 16, 0, true, true }, // upbeat appears
        { 0, 16, true, true }, // upbeat goes
        { 8, 16, false, true }, // length changes
        { 16, 16, false, false }, // nothing changes
    };
    for (const Case& c : cases) {
        FakeEditView view;
        view.upbeat = c.upbeat;
        // Both stored lengths start out equal, so the only difference the command can find is the
        // one against the view's upbeat.
        view.viewLeadIn = view.scoreLeadIn = c.before;
        const EditResult r = ExecuteEditCommand(view, Mark(2), kTyping, 0);
        EXPECT_EQ(r.UpdatesAllViews(), c.allViews) << c.upbeat << " from " << c.before;
        EXPECT_EQ(view.allViewUpdates, c.allViews ? 1 : 0);
        EXPECT_EQ(view.hints.size(), c.hint ? 1u : 0u);
        EXPECT_EQ(view.scoreLeadIn, c.upbeat);
    }
}

TEST(EnableTest, EmptyWordIsAlwaysTrueAndBlockAndNoBlockTogetherNever)
{
    for (bool playing : { false, true })
        for (bool block : { false, true })
            for (char kind : { 'N', 'C', 'P' }) {
                FakeEditView view;
                view.playing = playing;
                view.block = block;
                view.staveKind = kind;
                // The text editor follows the block flag here, so the loops cover 12 states and
                // not every mixture of the two.
                view.textOpen = block;
                EXPECT_TRUE(CanExecute(view, 0));
                // One bit refuses with a block and the other without, so the pair refuses in
                // either state.
                EXPECT_FALSE(CanExecute(view, EnableFlag::kNoBlock | EnableFlag::kBlock));
            }
}

TEST(EnableTest, EachConditionRefusesInTheStateItExcludes)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        void (*set)(FakeEditView&);
        bool before, after;
    };
    // Some bits have exceptions. 0x40 refuses in a gap unless a block is selected. 0x200 refuses
    // on a chord stave unless there is a block, and then refuses again if the selection flags hold
    // 0x2000. 0x8 is met by a single part or by that same selection flag. As a condition bit
    // 0x2000 has no effect: 0x2880 is 0x2000 + 0x800 + 0x80, and its row stays true throughout.
    const Case cases[] = {
        { "playing", 0x1, [](FakeEditView& v) { v.playing = true; }, true, false },
        { "block", 0x2, [](FakeEditView& v) { v.block = true; }, true, false },
        { "block needed", 0x4, [](FakeEditView& v) { v.block = true; }, false, true },
        { "editor closed", 0x10, [](FakeEditView& v) { v.textOpen = true; }, true, false },
        { "editor open", 0x20, [](FakeEditView& v) { v.textOpen = true; }, false, true },
        { "in a gap", 0x40, [](FakeEditView& v) { v.caretOffset = 3; }, true, false },
        { "gap in a block", 0x40, [](FakeEditView& v) { v.caretOffset = 3, v.block = true; }, true, true },
        { "percussion 2", 0x100, [](FakeEditView& v) { v.staveKind = '2'; }, true, false },
        { "percussion P", 0x100, [](FakeEditView& v) { v.staveKind = 'P'; }, true, false },
        { "one part", 0x8, [](FakeEditView& v) { v.parts = 1; }, false, true },
        { "current strand", 0x8, [](FakeEditView& v) { v.selectionFlags = 0x2000; }, false, true },
        { "concert pitch", 0x1000, [](FakeEditView& v) { v.writtenPitch = false; }, false, true },
        { "chord stave", 0x400, [](FakeEditView& v) { v.staveKind = 'C'; }, false, true },
        { "chord rule", 0x200, [](FakeEditView& v) { v.staveKind = 'C'; }, true, false },
        { "chord rule, block", 0x200, [](FakeEditView& v) { v.staveKind = 'C', v.block = true; }, true, true },
        { "chord rule, block on strand", 0x200,
            [](FakeEditView& v) { v.staveKind = 'C', v.block = true, v.selectionFlags = 0x2000; }, true, false },
        { "meaningless bits", 0x2880, [](FakeEditView& v) { v.playing = true, v.block = true; }, true, true },
    };
    for (const Case& c : cases) {
        // Each row needs a fresh view, as the setters only switch state on and nothing resets it.
        FakeEditView view;
        EXPECT_EQ(CanExecute(view, c.flags), c.before) << c.name;
        c.set(view);
        EXPECT_EQ(CanExecute(view, c.flags), c.after) << c.name;
    }
}

TEST(EditExecutor, LabelByBlockAndInlineForm)
{
    RecordingAppServices app;
    FakeEditView view;
    // The first label is for a selected block and the second for none.
    EXPECT_EQ(LabelByBlock(view, 40506, kTyping), kTyping);
    view.block = true;
    const std::int32_t label = LabelByBlock(view, 40506, kTyping);
    EXPECT_EQ(label, 40506);
    view.doc.GetScore()->SetFileWord(1);
    // The inline form takes a callable without a view argument, but makes an undo step and timer
    // events like the other form.
    const EditResult r = ExecuteInlineEdit(view, label, [&] {
        view.doc.GetScore()->SetFileWord(5);
        return EditResult();
    });
    EXPECT_TRUE(r.IsOk());
    EXPECT_EQ(view.doc.Undo().EntryAt(0).label, 40506);
    ASSERT_TRUE(Undo(view));
    EXPECT_EQ(MarkOf(view), 1);
    EXPECT_EQ(view.events, (std::vector<std::string> { "timer on", "timer off" }));
}

TEST(EditExecutor, EscapingExceptionFailsWithABeepAndClosesEverything)
{
    RecordingAppServices app;
    FakeEditView view;
    // The return type must be spelled out: a body that only throws would be deduced as void, which
    // does not fit an edit callback.
    const EditResult r = ExecuteEditCommand(view, [](EditView&) -> EditResult { throw std::runtime_error("bad"); }, kTyping, 1);
    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(app.beeps, 1);
    EXPECT_FALSE(view.doc.Undo().HasPending());
    EXPECT_FALSE(view.doc.Undo().CanUndo());
    // Both closing events appear although the callback never returned, in the same nested order as
    // on success.
    EXPECT_EQ(view.events, (std::vector<std::string> { "wait on", "timer on", "timer off", "wait off" }));
}
