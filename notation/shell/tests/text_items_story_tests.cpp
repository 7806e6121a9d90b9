// Text items as a user makes them: Ctrl+Q (and Item > Symbol > Text...) opens
// the text editor at the caret, the typed text becomes a text item in a cell
// of its own above the stave, it is printed, Ctrl+Q on it edits it, a text
// the score cannot hold is refused, emptying the text deletes the item, undo
// brings it back, and a saved and reopened file holds it. The chord-naming
// style (Score > Style options > Chord symbols...) is set the same way.
#include "notation/dialogs/chord_name_options.h"
#include "notation/dialogs/title_dialogs.h"
#include "notation/score/score.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/model/text_ref.h"
#include "notation/res/command_ids.h"
#include "notation/model/app_settings.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/preferences_profile.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT kTextItemsCommand = 32836;
constexpr UINT kTextItemsProperties = 33010;

class TextItemsStoryTests : public StoryFixture {
protected:
    TextItemsStoryTests()
        : StoryFixture("text_items_story")
    {
    }

    // The text editor is answered with the next script entry: the text typed
    // over the old one (lines joined with Ctrl+Enter) then Enter, or Cancel
    // (none). The file dialog takes `savePath`; any other dialog is accepted.
    int AnswerDialog(QDialog& dialog) override
    {
        seen.push_back(dialog.windowTitle().toStdString());
        if (auto* editor = dynamic_cast<CTextEditorDlg*>(&dialog)) {
            shownTexts.push_back(editor->Edit()->toPlainText().toStdString());
            std::optional<QString> answer;
            if (!script.empty()) {
                answer = script.front();
                script.pop_front();
            }
            if (!answer) {
                editor->reject();
                return editor->result();
            }
            editor->Edit()->selectAll();
            QTest::keyClick(editor->Edit(), Qt::Key_Delete);
            for (const QChar c : *answer) {
                if (c == QLatin1Char('\n'))
                    QTest::keyClick(editor->Edit(), Qt::Key_Return, Qt::ControlModifier);
                else
                    TypeText(editor->Edit(), QString(c));
            }
            QTest::keyClick(editor->Edit(), Qt::Key_Return);
            return editor->result();
        }
        if (auto* options = dynamic_cast<CChordNameOptionsDlg*>(&dialog)) {
            if (!chordOptionsOk) {
                options->reject();
                return options->result();
            }
            options->Button(CChordNameOptionsDlg::kDim7Check)->click();
            options->accept();
            return options->result();
        }
        if (ChooseSavePath(dialog))
            return static_cast<int>(QDialog::Accepted);
        return Accept(dialog); // the New Score dialog
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(ActiveView(), key, mods);
        PumpPosted();
    }

    // A new score with four crotchets typed in; the caret on the second.
    CSxwView* ScoreWithNotes()
    {
        Trigger(cmd::FileNew);
        CSxwView* view = ActiveView();
        if (view == nullptr)
            return nullptr;
        FocusView(view, 900, 500);
        for (int i = 0; i < 4; ++i)
            Key(Qt::Key_Space);
        const Strand& strand = view->GetScore()->StrandAt(0);
        int notes = 0;
        for (int i = 0; i < strand.Count(); ++i) {
            if (CellFindFirst(&strand.CellAt(i), ItemIsNote) != 0 && ++notes == 2) {
                view->CaretGoTo(CaretPosition { 0, i, 0, 0 });
                break;
            }
        }
        PumpPosted();
        seen.clear();
        return view;
    }

    // The cells of strand 0 holding a text item: (index, item).
    static std::vector<std::pair<int, const ITM*>> TextItems(const CSxwView* view)
    {
        std::vector<std::pair<int, const ITM*>> out;
        const Strand& strand = view->GetScore()->StrandAt(0);
        for (int i = 0; i < strand.Count(); ++i)
            if (const ITM* item = CellFindItem(&strand.CellAt(i), ItemIsText))
                out.emplace_back(i, item);
        return out;
    }
    static std::string ItemText(const CSxwView* view, const ITM* item)
    {
        const char* s = view->GetScore()->Texts().Pool().StringAt(TextInfo::TextId(item->info));
        return s != nullptr ? s : "";
    }
    static std::string ItemFace(const CSxwView* view, const ITM* item)
    {
        LOGFONT font {};
        return view->GetScore()->FontTableLookup(TextInfo::FontId(item->info), font) ? font.lfFaceName : "";
    }

    std::deque<std::optional<QString>> script;
    std::vector<std::string> seen;
    std::vector<std::string> shownTexts;
    bool chordOptionsOk = true;
};

TEST_F(TextItemsStoryTests, TextTypedInTheEditorBecomesAnItemThatIsEditedDeletedUndoneAndSaved)
{
    CSxwView* view = ScoreWithNotes();
    ASSERT_NE(view, nullptr);
    const int cellsBefore = view->GetScore()->StrandAt(0).Count();
    const int noteCell = view->CaretSavedPosition().cell;
    view->Document().SetModifiedFlag(false);

    // Ctrl+Q with the caret on the second note: "Define text item"; two lines
    // typed, one with a letter outside ASCII.
    script = { QString::fromUtf8("Pi\xC3\xB9 mosso") };
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(seen, (std::vector<std::string> { "Define text item" }));
    auto items = TextItems(view);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first, noteCell) << "a cell of its own before the note";
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cellsBefore + 1);
    EXPECT_TRUE(CellFindFirst(&view->GetScore()->StrandAt(0).CellAt(noteCell + 1), ItemIsNote));
    EXPECT_EQ(ItemText(view, items[0].second), "Pi\xF9 mosso") << "kept in the score's encoding";
    EXPECT_EQ(ItemPlacedHeight(&items[0].second->word), 10) << "above a five-line stave";
    EXPECT_FALSE(ItemFace(view, items[0].second).empty()) << "the default text-item font";
    EXPECT_EQ(UndoText(view), "&Undo text item\tCtrl+Z");
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_EQ(view->CaretSavedPosition().cell, noteCell) << "the caret stands at the item's cell";

    // Drawn: the printed page shows it.
    const std::string printed = PrintedText("text_item.pdf");
    EXPECT_NE(printed.find("Pi\xC3\xB9 mosso"), std::string::npos) << printed;

    // Ctrl+Q again, at the start of the item's cell: "Edit text item" starts
    // from its text; the new text (two lines) replaces it in the same item.
    seen.clear();
    script = { QString::fromUtf8("Presto\ncon brio") };
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(seen, (std::vector<std::string> { "Edit text item" }));
    EXPECT_EQ(shownTexts.back(), "Pi\xC3\xB9 mosso");
    items = TextItems(view);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(ItemText(view, items[0].second), "Presto\r\ncon brio");
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cellsBefore + 1);

    // A character the score cannot store: refused with a message; the editor
    // is then cancelled and nothing changes.
    script = { QString::fromUtf8("Presto \xE4\xB8\xAD") };
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(messages.size(), 1u);
    ASSERT_EQ(TextItems(view).size(), 1u);
    EXPECT_EQ(ItemText(view, TextItems(view)[0].second), "Presto\r\ncon brio");

    // Item > Properties on the item opens the same editor; Cancel keeps all.
    seen.clear();
    script = { std::nullopt };
    const std::string undoBefore = UndoText(view);
    Trigger(kTextItemsProperties);
    EXPECT_EQ(seen, (std::vector<std::string> { "Edit text item" }));
    EXPECT_EQ(UndoText(view), undoBefore) << "Cancel leaves no undo step";

    // Saved, closed and reopened: the same item with its text and font.
    items = TextItems(view);
    ASSERT_EQ(items.size(), 1u);
    const std::string face = ItemFace(view, items[0].second);
    view = SaveAndReopen(view, "text_item.sx");
    ASSERT_NE(view, nullptr);
    items = TextItems(view);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first, noteCell);
    EXPECT_EQ(ItemText(view, items[0].second), "Presto\r\ncon brio");
    EXPECT_EQ(ItemPlacedHeight(&items[0].second->word), 10);
    EXPECT_EQ(ItemFace(view, items[0].second), face);

    // Emptying the text deletes the item and its cell; undo brings it back.
    // (Text-item edits in one bar without a caret move between them merge
    // into one undo step, as typing does; the reopened file starts afresh.)
    view->CaretGoTo(CaretPosition { 0, noteCell, 0, 0 });
    script = { QString() };
    Trigger(kTextItemsCommand);
    EXPECT_TRUE(TextItems(view).empty());
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cellsBefore);
    EXPECT_TRUE(CellFindFirst(&view->GetScore()->StrandAt(0).CellAt(noteCell), ItemIsNote));
    Trigger(cmd::EditUndo);
    items = TextItems(view);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(ItemText(view, items[0].second), "Presto\r\ncon brio");
}

TEST_F(TextItemsStoryTests, CancelAndEmptyTextAddNothingAndBothEndsOfThePartTakeItems)
{
    CSxwView* view = ScoreWithNotes();
    ASSERT_NE(view, nullptr);
    const int cellsBefore = view->GetScore()->StrandAt(0).Count();
    const std::string undoBefore = UndoText(view);

    // Cancel, then OK on a blank text: nothing added, no undo step.
    script = { std::nullopt, QString::fromUtf8("  ") };
    Trigger(kTextItemsCommand);
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(seen, (std::vector<std::string> { "Define text item", "Define text item" }));
    EXPECT_TRUE(TextItems(view).empty());
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cellsBefore);
    EXPECT_EQ(UndoText(view), undoBefore);

    // At the start of the part (the cell of the clef and time signature) the
    // item goes in after that cell, before the first note.
    view->CaretGoTo(CaretPosition { 0, 0, 0, 0 });
    script = { QString::fromUtf8("Intro") };
    Key(Qt::Key_Q, Qt::ControlModifier);
    const auto items = TextItems(view);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first, 1);
    EXPECT_TRUE(CellFindFirst(&view->GetScore()->StrandAt(0).CellAt(0), ItemIsTimeSignature));
    EXPECT_TRUE(CellFindFirst(&view->GetScore()->StrandAt(0).CellAt(2), ItemIsNote));

    // At the end of the part: before the part's end, which stays last.
    const int last = view->GetScore()->StrandAt(0).Count() - 1;
    view->CaretGoTo(CaretPosition { 0, last, 0, 0 });
    script = { QString::fromUtf8("Fine") };
    Key(Qt::Key_Q, Qt::ControlModifier);
    const Strand& strand = view->GetScore()->StrandAt(0);
    ASSERT_EQ(TextItems(view).size(), 2u);
    EXPECT_EQ(TextItems(view)[1].first, strand.Count() - 2);
    EXPECT_EQ(ItemText(view, TextItems(view)[1].second), "Fine");
    EXPECT_TRUE(CellFindFirst(&strand.CellAt(strand.Count() - 1), ItemIsEndOfPart));
    EXPECT_EQ(beeps, 0);
}

TEST_F(TextItemsStoryTests, ChordSymbolStyleGoesToTheScoreAndThePreferences)
{
    CSxwView* view = ScoreWithNotes();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    const std::uint32_t before = score->Texts().ChordStyle();
    const std::string undoBefore = UndoText(view);

    // Cancel: nothing changes, no undo step.
    chordOptionsOk = false;
    Trigger(cmd::ChordSymbolStyle);
    EXPECT_EQ(seen, (std::vector<std::string> { "Chord name options" }));
    EXPECT_EQ(score->Texts().ChordStyle(), before);
    EXPECT_EQ(UndoText(view), undoBefore);

    // OK with "(7)" turned over: the score's style, the preferences' (kept
    // in the profile for new scores) and an undo step.
    chordOptionsOk = true;
    Trigger(cmd::ChordSymbolStyle);
    const std::uint32_t after = view->GetScore()->Texts().ChordStyle();
    EXPECT_NE(after, before);
    EXPECT_EQ(app->Settings().ChordStyle(), after);
    AppSettings stored;
    ReadPreferences(stored);
    EXPECT_EQ(stored.ChordStyle(), after);
    EXPECT_EQ(UndoText(view), "&Undo style option\tCtrl+Z");
    Trigger(cmd::EditUndo);
    EXPECT_EQ(view->GetScore()->Texts().ChordStyle(), before);
}

} // namespace
