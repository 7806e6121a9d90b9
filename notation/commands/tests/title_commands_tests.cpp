/*
 * Runs the title commands by id against a fake view whose dialogs answer from queues, then checks
 * the score's text blocks. A test fills `choices` and `edits` before it runs a command; the
 * command takes answers from the front, and what each dialog was offered is kept in
 * `chooserStarts` and `shown`. Commands go through `ExecuteEditCommand`, so undo can be checked as
 * well. The `app` object is never passed to a command, yet the font test expects a chosen font to
 * turn up in its settings.
 */
#include "notation/commands/title_commands.h"

#include "notation/commands/tests/fake_edit_view.h"
#include "notation/model/app_settings.h"
#include "notation/model/text_block.h"
#include "notation/model/tests/recording_app_services.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <utility>

namespace {

constexpr std::int32_t kTitleTestsLabel = 40527;

// The application services with settings, for the default fonts.
class TitleTestServices : public RecordingAppServices {
public:
    AppSettings* Settings() override { return &settings; }
    AppSettings settings;
};

// A view whose chooser and editor follow a script: each chooser answer is a
// block or none (Close); each editor answer a record to put back or none
// (Cancel). What the dialogs were shown is kept.
class TitleScriptView : public FakeEditView {
public:
    // `kind` and `page` are both input and output: they arrive holding the block the command wants
    // preselected and leave holding the scripted choice.
    bool RunTitlesChooser(int& kind, int& page) override
    {
        // Recorded before the answer overwrites the arguments, otherwise the log would show the
        // choice instead of the starting block.
        chooserStarts.emplace_back(kind, page);
        // An exhausted queue closes the chooser just as a scripted none does, so a command that
        // keeps reopening it ends even when the script is too short.
        if (choices.empty() || !choices.front()) {
            if (!choices.empty())
                choices.pop_front();
            return false;
        }
        std::tie(kind, page) = *choices.front();
        choices.pop_front();
        return true;
    }
    bool RunTextEditor(TextEditRecord& record) override
    {
        // Copied before the answer is applied, so tests see the title, text and font the editor
        // was opened with.
        shown.push_back(record);
        if (edits.empty())
            return false;
        // Moved out before the pop, which destroys the queue's front element.
        std::optional<TextEditRecord> answer = std::move(edits.front());
        edits.pop_front();
        if (!answer)
            return false;
        // Only the text and a changed font are carried over; the other fields keep what the
        // command put in them, as a scripted record leaves them unset.
        record.text = answer->text;
        if (answer->fontChanged) {
            record.font = answer->font;
            record.fontChanged = true;
        }
        return true;
    }

    static TextEditRecord Typed(const char* text)
    {
        TextEditRecord r;
        r.text = text;
        return r;
    }

    std::deque<std::optional<std::pair<int, int>>> choices;
    std::deque<std::optional<TextEditRecord>> edits;
    std::vector<std::pair<int, int>> chooserStarts;
    std::vector<TextEditRecord> shown;
};

// Goes through the same wrapper for every id, so that one run of a command is what a later
// `UndoEdit` is measured against.
EditResult RunTitleCommand(TitleScriptView& view, int id)
{
    return ExecuteEditCommand(view, TitleCommandCallback(id), kTitleTestsLabel, 0);
}

TEST(TitleCommands, TitlesEditsSeveralBlocksAsOneUndoStepAndReopensOnTheLastChoice)
{
    TitleTestServices app;
    TitleScriptView view;
    Score& score = *view.doc.GetScore();
    score.SetTextBlock("Old header", nullptr, kTextBlockHeader, 0);
    // Two blocks are chosen before the chooser closes, hence three openings but only two editor
    // runs. Pages count from 0, so header page 1 is labelled "page 2 and after".
    view.choices = { std::pair<int, int>(kTextBlockTitle, 0), std::pair<int, int>(kTextBlockHeader, 1), std::nullopt };
    view.edits = { TitleScriptView::Typed("Sonata &p"), TitleScriptView::Typed("Page &p") };

    const EditResult r = RunTitleCommand(view, 32864);

    EXPECT_TRUE(r.IsOk());
    ASSERT_EQ(view.chooserStarts.size(), 3u);
    EXPECT_EQ(view.chooserStarts[0], (std::pair<int, int>(kTextBlockTitle, 0))) << "starts on the title";
    EXPECT_EQ(view.chooserStarts[2], (std::pair<int, int>(kTextBlockHeader, 1))) << "back on the block last chosen";
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[0].title, "Title of piece");
    EXPECT_EQ(view.shown[1].title, "Header - page 2 and after");
    EXPECT_EQ(score.TextBlockText(kTextBlockTitle, 0), "Sonata &p");
    EXPECT_TRUE(score.TextBlockInUse(kTextBlockTitle, 0));
    EXPECT_EQ(score.TextBlockText(kTextBlockHeader, 1), "Page &p");
    EXPECT_EQ(score.TextBlockText(kTextBlockHeader, 0), "Old header") << "the first page's header is its own";

    ViewState state;
    ASSERT_TRUE(view.doc.UndoEdit(state));
    // The score is fetched from the document again, so the checks do not rely on undo keeping the
    // same object.
    const Score& undone = *view.doc.GetScore();
    EXPECT_EQ(undone.TextBlockText(kTextBlockTitle, 0), "");
    EXPECT_EQ(undone.TextBlockText(kTextBlockHeader, 1), "");
    EXPECT_EQ(undone.TextBlockText(kTextBlockHeader, 0), "Old header");
    EXPECT_FALSE(view.doc.UndoEdit(state)) << "one step for the whole run";
}

TEST(TitleCommands, CancelAndCloseChangeNothingAndLeaveNoUndoStep)
{
    TitleTestServices app;
    TitleScriptView view;
    Score& score = *view.doc.GetScore();
    score.SetTextBlock("Kept", nullptr, kTextBlockFooter, 0);
    view.choices = { std::pair<int, int>(kTextBlockFooter, 0), std::nullopt };
    // The one scripted Cancel answers the chooser's footer edit. The direct footer command then
    // finds the queue empty, which also counts as Cancel.
    view.edits = { std::nullopt };

    EXPECT_FALSE(RunTitleCommand(view, 32864).IsOk());
    EXPECT_FALSE(RunTitleCommand(view, 33004).IsOk()) << "the footer command, cancelled too";
    EXPECT_EQ(score.TextBlockText(kTextBlockFooter, 0), "Kept");
    EXPECT_EQ(view.modified, 0);
    ViewState state;
    EXPECT_FALSE(view.doc.UndoEdit(state));
}

TEST(TitleCommands, BlankTextEmptiesTheBlockAndItsFont)
{
    TitleTestServices app;
    TitleScriptView view;
    Score& score = *view.doc.GetScore();
    view.edits = { TitleScriptView::Typed("Words: Anon."), TitleScriptView::Typed(" \r\n ") };

    ASSERT_TRUE(RunTitleCommand(view, 33000).IsOk());
    // Only the low 16 bits hold the font id here; a nonzero id shows that the text was stored with
    // a font, which the blank text must later release.
    EXPECT_NE(score.TextBlockAt(kTextBlockCredit, 0).ref.fontId & 0xFFFFu, 0u);
    EXPECT_EQ(view.shown[0].title, "Composer");

    ASSERT_TRUE(RunTitleCommand(view, 33000).IsOk());
    EXPECT_EQ(view.shown[1].text, "Words: Anon.") << "the editor starts from the block's text";
    EXPECT_EQ(score.TextBlockText(kTextBlockCredit, 0), "");
    EXPECT_EQ(score.TextBlockAt(kTextBlockCredit, 0).ref.fontId & 0xFFFFu, 0u);
    EXPECT_FALSE(score.TextBlockInUse(kTextBlockCredit, 0));
}

TEST(TitleCommands, NewBlocksTakeTheKindsDefaultFontAndAChosenFontBecomesTheDefault)
{
    TitleTestServices app;
    TitleScriptView view;
    Score& score = *view.doc.GetScore();
    const LOGFONT titleFont = app.settings.TextFont(kTextBlockTitle);
    // Starts from the title font and alters only height and italics, so the later checks can tell
    // the chosen font from the default.
    TextEditRecord chosen = TitleScriptView::Typed("J. Doe");
    chosen.font = titleFont;
    chosen.font.lfHeight = 30;
    chosen.font.lfItalic = 1;
    chosen.fontChanged = true;
    view.edits = { TitleScriptView::Typed("Sonata"), chosen, TitleScriptView::Typed("(c) 2026") };

    ASSERT_TRUE(RunTitleCommand(view, 33006).IsOk());
    LOGFONT stored;
    ASSERT_TRUE(score.TextBlockFont(stored, kTextBlockTitle, 0));
    EXPECT_EQ(stored.lfHeight, titleFont.lfHeight);
    EXPECT_EQ(stored.lfWeight, titleFont.lfWeight);

    ASSERT_TRUE(RunTitleCommand(view, 33000).IsOk());
    ASSERT_TRUE(score.TextBlockFont(stored, kTextBlockCredit, 0));
    EXPECT_EQ(stored.lfHeight, 30);
    EXPECT_EQ(app.settings.TextFont(kTextBlockTitle).lfHeight, 30) << "the composer's font is the new title font";
    EXPECT_EQ(app.settings.TextFont(kTextBlockTitle).lfItalic, 1);

    // The copyright message: only through the titles chooser.
    view.choices = { std::pair<int, int>(kTextBlockCopyright, 0), std::nullopt };
    ASSERT_TRUE(RunTitleCommand(view, 32864).IsOk());
    EXPECT_EQ(score.TextBlockText(kTextBlockCopyright, 0), "(c) 2026");
    EXPECT_EQ(view.shown.back().title, "Copyright message");
}

TEST(TitleCommands, LabelsOfEveryKind)
{
    EXPECT_EQ(TextBlockLabel(kTextBlockIndex, 0), "Reference");
    EXPECT_EQ(TextBlockLabel(kTextBlockHeader, 0), "Header - page 1");
    EXPECT_EQ(TextBlockLabel(kTextBlockFooter, 1), "Footer - page 2 and after");
    // 6 stands for a kind with no label of its own, which falls back to "Text"; an id that is no
    // title command gives an empty callback.
    EXPECT_EQ(TextBlockLabel(6, 0), "Text");
    EXPECT_FALSE(TitleCommandCallback(33007));
}

} // namespace
