// The undo store: steps, merging by label, the force flag, the ten-step
// limit, failed edits, menu texts, and undo and redo over several edits
// restoring the exact score.
#include "notation/document/score_document.h"
#include "notation/document/undo_store.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

using namespace scorefile;

namespace {

// String-table ids used as edit labels. The menu test relies on 40516 having the text "key
// signature".
constexpr std::int32_t kTyping = 40504;
constexpr std::int32_t kDelete = 40505;
constexpr std::int32_t kKeySignature = 40516;
constexpr int kUndo = UndoStore::kUndoCommand;
constexpr int kRedo = UndoStore::kRedoCommand;

// gtest builds a new fixture for each test, so no test sees the edits or the history of another.
class UndoStoreTests : public ::testing::Test {
protected:
    UndoStoreTests()
        : document(MakeRichScore(2))
    {
    }

    // One edit through the document as the view brackets it: the swing
    // factor is set to the value (and a note appended to strand 0, so the
    // music changes too).
    bool Edit(std::int32_t label, int value, bool succeeds = true)
    {
        // The caret cell carries the same number as the edit, so a test can tell from the view it
        // gets back which snapshot it came from.
        ViewState view;
        view.caret.cell = value;
        // The step must be opened before the score is touched: the snapshot has to hold the state
        // undo returns to.
        document.BeginUndoStep(label, view);
        // The score is fetched anew for each edit, because undo and redo exchange the score object
        // and an older reference would then point at a stored one.
        Score& score = *document.GetScore();
        score.TuneSettings().SetSwing(value);
        Strand& strand = score.StrandAt(0);
        // The first note argument stays within 1..7 for values from 0 up; for example, value 10
        // gives 10 % 7 + 1 = 4.
        strand.InsertAt(1, LNK(ITM { NOTE(value % 7 + 1, 4), ItemInfo {} }));
        return document.EndUndoStep(succeeds);
    }

    // The current score's file. Snapshots are score copies, which (as every
    // copy) start without the saved view of the window (VIEWFONT:); the view
    // gives its own when the score is saved, so that line is left out.
    std::string Current() { return TextOf(ReplaceLine(FileOf(*document.GetScore()), "VIEWFONT:", "")); }

    ScoreDocument document;
};

TEST_F(UndoStoreTests, UndoAndRedoRestoreTheExactScore)
{
    // states[0] is the score before the first edit and states[i] the score after edit i, so four
    // edits give five states.
    std::vector<std::string> states { Current() };
    // No two neighbouring labels are equal, so nothing merges and the four edits make four steps.
    const std::int32_t labels[] = { kTyping, kDelete, kKeySignature, kTyping };
    for (int i = 0; i < 4; ++i) {
        Edit(labels[i], 10 + i);
        states.push_back(Current());
    }
    ViewState view;
    for (int i = 4; i > 0; --i) {
        ASSERT_TRUE(document.UndoEdit(view)) << i;
        EXPECT_EQ(Current(), states[static_cast<std::size_t>(i - 1)]) << "undo to state " << i - 1;
        // Edit number i was made with caret cell 10 + i - 1, so undoing the fourth edit must hand
        // back 13.
        EXPECT_EQ(view.caret.cell, 10 + i - 1) << "the view state before the edit comes back";
    }
    EXPECT_FALSE(document.UndoEdit(view)) << "nothing more to undo";
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(document.RedoEdit(view)) << i;
        EXPECT_EQ(Current(), states[static_cast<std::size_t>(i)]) << "redo to state " << i;
    }
    EXPECT_FALSE(document.RedoEdit(view));
}

TEST_F(UndoStoreTests, SameLabelEditsMergeUnlessAnotherCameBetween)
{
    Edit(kTyping, 1);
    Edit(kTyping, 2);
    // The second edit found its own label on the current step and stored nothing, so entry 0 still
    // holds the score from before the first edit.
    EXPECT_EQ(document.Undo().CurrentIndex(), 0);
    EXPECT_FALSE(document.Undo().EntryAt(1).HoldsScore()) << "two typing edits make one step";

    Edit(kDelete, 3);
    Edit(kTyping, 4);
    int steps = 0;
    for (int i = 0; i < UndoHistory::kCapacity; ++i)
        steps += document.Undo().EntryAt(i).HoldsScore() ? 1 : 0;
    // The steps are the merged typing, the delete and the last typing. Only the current step's
    // label is compared, so the older typing step does not attract the new one.
    EXPECT_EQ(steps, 3);
}

TEST_F(UndoStoreTests, AfterAnUndoTheNextEditMakesANewStepAndDropsTheRedo)
{
    Edit(kTyping, 1);
    Edit(kDelete, 2);
    ViewState view;
    ASSERT_TRUE(document.UndoEdit(view));
    EXPECT_TRUE(document.IsCommandEnabled(kRedo));
    // The current label now equals that of the next edit, so only the force flag set by the undo
    // keeps the two from merging.
    EXPECT_EQ(document.Undo().CurrentLabel(), kTyping);

    Edit(kTyping, 3);
    // Storing the new step discards the undone delete and moves the older typing step back behind
    // the new one, at index 0.
    EXPECT_EQ(document.Undo().CurrentIndex(), 0);
    EXPECT_FALSE(document.IsCommandEnabled(kRedo));
    ASSERT_TRUE(document.UndoEdit(view));
    // Swing 1 is the score just before the third edit. Had that edit merged, this undo would have
    // gone back to before the first one.
    EXPECT_EQ(document.GetScore()->TuneSettings().Swing(), 1)
        << "a new step, not merged with the typing before";
}

TEST_F(UndoStoreTests, ElevenEditsKeepTenSteps)
{
    // The alternating labels prevent merging, so this stores eleven snapshots, one more than is
    // kept.
    for (int i = 0; i < 11; ++i)
        Edit(i % 2 == 0 ? kTyping : kDelete, i);
    ViewState view;
    int undone = 0;
    while (document.UndoEdit(view))
        ++undone;
    EXPECT_EQ(undone, 10);
    // The eleventh step pushed out the oldest snapshot, taken before edit 0. The oldest one left
    // was taken before edit 1, when the swing was 0.
    EXPECT_EQ(document.GetScore()->TuneSettings().Swing(), 0) << "back to the score after the first edit";
    EXPECT_FALSE(document.Undo().EntryAt(10).HoldsScore()) << "the eleventh slot stays empty";
}

TEST_F(UndoStoreTests, UnlabelledAndFailedEditsAreNotUndoable)
{
    Edit(kTyping, 1);
    ViewState view;
    EXPECT_FALSE(document.BeginUndoStep(0, view)) << "label 0: no snapshot";
    EXPECT_FALSE(document.EndUndoStep(true)) << "nothing was pending";
    EXPECT_TRUE(document.Undo().ForceFlag());
    // This edit has the label of the current step and would merge, were it not for the flag the
    // unlabelled edit left set.
    Edit(kTyping, 2);
    EXPECT_TRUE(document.Undo().EntryAt(1).HoldsScore()) << "the forced step is not merged";

    // The snapshot is compared as text, so a change to its contents would show even if the same
    // object stayed in place.
    const std::string before = TextOf(FileOf(*document.Undo().EntryAt(0).score));
    // A failed edit also reports true: the result says that the pending step was dealt with, not
    // that it was stored.
    EXPECT_TRUE(Edit(kDelete, 3, false));
    EXPECT_FALSE(document.Undo().HasPending());
    EXPECT_EQ(document.Undo().CurrentLabel(), kTyping) << "a failed edit leaves the history as it was";
    EXPECT_EQ(TextOf(FileOf(*document.Undo().EntryAt(0).score)), before);
}

TEST_F(UndoStoreTests, MenuTextsAndEnableStates)
{
    EXPECT_EQ(document.MenuText(kUndo), "&Undo\tCtrl+Z");
    EXPECT_FALSE(document.IsCommandEnabled(kUndo));
    EXPECT_EQ(document.MenuText(kRedo), "&Redo\tCtrl+Y");

    Edit(kKeySignature, 1);
    EXPECT_EQ(document.MenuText(kUndo), "&Undo key signature\tCtrl+Z");
    EXPECT_TRUE(document.IsCommandEnabled(kUndo));
    ViewState view;
    document.UndoEdit(view);
    EXPECT_EQ(document.MenuText(kRedo), "&Redo key signature\tCtrl+Y");
    // An unknown command gives an empty text even when the label is a valid one.
    EXPECT_EQ(UndoStore::MenuText(1234, kTyping), "");

    document.ClearContents();
    EXPECT_EQ(document.GetScore(), nullptr);
    EXPECT_EQ(document.CurrentLabel(), 0);
    EXPECT_EQ(document.Undo().CurrentIndex(), -1);
}

} // namespace
