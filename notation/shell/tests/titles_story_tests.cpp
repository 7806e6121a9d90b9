// The page texts as a user meets them: Layout > Titles... (and its key) opens
// the chooser, "Title..." and "&Edit..." the text editor, the title is typed
// with page and date codes and accepted with Enter; the score holds it, undo
// takes it back, and the printed page shows the codes expanded.
#include "notation/dialogs/title_dialogs.h"
#include "notation/score/score.h"
#include "notation/score/score_page_layout.h"
#include "notation/model/text_block.h"
#include "notation/res/command_ids.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QKeyEvent>
#include <QLabel>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Types a text key by key; letters outside ASCII come as the key events of a
// keyboard layout that has them (no key code, the character as the text).
class TitlesStoryTests : public StoryFixture {
protected:
    TitlesStoryTests()
        : StoryFixture("titles_story")
    {
    }

    // The dialogs as the user answers them: the New Score dialog with OK,
    // the chooser with the next block to pick (Close when none is left), the
    // text editor by typing `typed` and pressing Enter, the file dialog with
    // `savePath`.
    int AnswerDialog(QDialog& dialog) override
    {
        seen.push_back(dialog.windowTitle().toStdString());
        if (auto* titles = dynamic_cast<CTitlesDlg*>(&dialog)) {
            chooserStarts.push_back(titles->Choice());
            if (picks.empty()) {
                titles->reject();
                return titles->result();
            }
            titles->SetChoice(picks.front());
            picks.erase(picks.begin());
            QTest::mouseClick(titles->EditButton(), Qt::LeftButton);
            return titles->result();
        }
        if (auto* editor = dynamic_cast<CTextEditorDlg*>(&dialog)) {
            if (const auto* size = dynamic_cast<QLabel*>(FindControl(editor, CTextEditorDlg::kStaveSizeId)))
                staveSizes.push_back(size->text().toStdString());
            if (editorKeys) {
                editorKeys(*editor);
                return editor->result();
            }
            editor->Edit()->selectAll();
            QTest::keyClick(editor->Edit(), Qt::Key_Delete);
            const std::string text = typed.empty() ? std::string() : typed.front();
            if (!typed.empty())
                typed.erase(typed.begin());
            TypeText(editor->Edit(), QString::fromUtf8(text.c_str()));
            QTest::keyClick(editor->Edit(), Qt::Key_Return);
            return editor->result();
        }
        if (ChooseSavePath(dialog))
            return static_cast<int>(QDialog::Accepted);
        return Accept(dialog); // the New Score dialog
    }

    std::vector<int> picks;
    // When set, what the user does in the text editor instead of typing `typed`.
    std::function<void(CTextEditorDlg&)> editorKeys;
    std::vector<int> chooserStarts;
    std::vector<std::string> typed;
    std::vector<std::string> seen;
    std::vector<std::string> staveSizes; // as each text editor showed it
};

std::string TitlesPdfText(const std::filesystem::path& pdf)
{
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    std::array<char, 4096> buffer {};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

std::string TitlesTodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

TEST_F(TitlesStoryTests, TitleTypedInTheTextEditorIsStoredUndoneAndPrintedWithItsCodesExpanded)
{
    Trigger(cmd::FileNew);
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    ASSERT_EQ(score->TextBlockText(kTextBlockTitle, 0), "");

    // Layout > Titles...: "Title..." chosen, the text typed, Enter; the
    // chooser comes back on the title; then "Footer - 1st page..." the
    // same way; then Close.
    seen.clear();
    picks = { 0, 4 };
    typed = { "Sonata \xC3\xA0 &p, &d", "Page &p, &d" }; // "Sonata à &p, &d"
    Trigger(cmd::LayoutTitles);
    EXPECT_EQ(seen, (std::vector<std::string> { "Title to create or edit...", "Title of piece",
                        "Title to create or edit...", "Footer - page 1", "Title to create or edit..." }));
    EXPECT_EQ(chooserStarts, (std::vector<int> { 0, 0, 4 })) << "back on the block last chosen";
    // Each editor shows the score's stave size.
    const std::string staveSize = std::to_string(score->PageLayout()->Figures().musicSizePoints);
    ASSERT_EQ(staveSize, "20") << "a new score's music size";
    EXPECT_EQ(staveSizes, (std::vector<std::string> { staveSize, staveSize }));
    EXPECT_EQ(score->TextBlockText(kTextBlockTitle, 0), "Sonata \xE0 &p, &d");
    EXPECT_TRUE(score->TextBlockInUse(kTextBlockTitle, 0));
    EXPECT_EQ(score->TextBlockText(kTextBlockFooter, 0), "Page &p, &d");
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_EQ(UndoText(view), "&Undo text\tCtrl+Z");

    // Printed: the title (in the title area the first title made) and the
    // footer show the page number and today's date.
    const std::filesystem::path pdf = root / "titled.pdf";
    savePath = pdf.string();
    // The date printed is the day before or after the print (they differ
    // only across midnight).
    const std::string dayBefore = TitlesTodayText();
    Trigger(cmd::FilePrint);
    const std::string dayAfter = TitlesTodayText();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string printed = TitlesPdfText(pdf);
    const auto printedOnEither = [&](const std::string& before) {
        return printed.find(before + dayBefore) != std::string::npos
            || printed.find(before + dayAfter) != std::string::npos;
    };
    EXPECT_TRUE(printedOnEither("Sonata \xC3\xA0 1, ")) << printed;
    EXPECT_TRUE(printedOnEither("Page 1, ")) << printed;

    // Undo takes both back: one step for the run.
    Trigger(cmd::EditUndo);
    score = view->GetScore(); // undo puts the earlier score back
    EXPECT_EQ(score->TextBlockText(kTextBlockTitle, 0), "");
    EXPECT_EQ(score->TextBlockText(kTextBlockFooter, 0), "");

    // Ctrl+Shift+Q: the footer of the following pages, typed with a
    // character the score cannot hold: OK is refused with a message, the
    // editor is left without OK, and the footer stays empty.
    seen.clear();
    messages.clear();
    picks = { 6 };
    typed = { "Page &p \xE4\xB8\xAD" }; // a CJK character
    QTest::keyClick(view, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    EXPECT_EQ(seen, (std::vector<std::string> { "Title to create or edit...", "Footer - page 2 and after",
                        "Title to create or edit..." }));
    EXPECT_EQ(messages.size(), 1u) << "the text cannot be stored";
    EXPECT_EQ(score->TextBlockText(kTextBlockFooter, 1), "");
    view->Document().SetModifiedFlag(false);
}

TEST_F(TitlesStoryTests, DoubleClickOnThePageTitleEditsIt)
{
    Trigger(cmd::FileNew);
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    view->parentWidget()->resize(900, 600);
    PumpPosted();
    picks = { 0 };
    typed = { "Sonata" };
    Trigger(cmd::LayoutTitles);
    Score* score = view->GetScore();
    ASSERT_EQ(score->TextBlockText(kTextBlockTitle, 0), "Sonata");
    view->PaintNow();

    // The middle of the drawn title, in the view's own coordinates.
    const CRect title = view->Drawer().TextBlockRect(score->TextBlockAt(kTextBlockTitle, 0), 0);
    ASSERT_FALSE(title.IsRectEmpty());
    const CPoint at = view->Drawer().LogicalPointToDevice(POINT { (title.left + title.right) / 2,
        (title.top + title.bottom) / 2 });
    int kind = 0;
    int page = -1;
    ASSERT_TRUE(view->PageTextBlockAt(at, kind, page));
    EXPECT_EQ(kind, kTextBlockTitle);
    EXPECT_EQ(page, 0);

    seen.clear();
    typed = { "Suite" };
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    PumpPosted();
    EXPECT_EQ(seen, (std::vector<std::string> { "Title of piece" }));
    score = view->GetScore();
    EXPECT_EQ(score->TextBlockText(kTextBlockTitle, 0), "Suite");
    EXPECT_EQ(UndoText(view), "&Undo text\tCtrl+Z");
    // Undo: the caret stayed in its bar, so the two page-text edits are one
    // step (as typing is) and both go.
    Trigger(cmd::EditUndo);
    EXPECT_EQ(view->GetScore()->TextBlockText(kTextBlockTitle, 0), "");
    Trigger(cmd::EditRedo);
    EXPECT_EQ(view->GetScore()->TextBlockText(kTextBlockTitle, 0), "Suite");

    // Beside the title nothing opens.
    seen.clear();
    const CPoint beside = view->Drawer().LogicalPointToDevice(POINT { title.left - 40, (title.top + title.bottom) / 2 });
    EXPECT_FALSE(view->PageTextBlockAt(beside, kind, page));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(beside.x, beside.y));
    PumpPosted();
    EXPECT_TRUE(seen.empty());
    view->Document().SetModifiedFlag(false);
}

// Ctrl+V in the text editor while the clipboard holds data without a
// single format (the clipboard of an X display that no program holds):
// nothing is pasted, and the typing goes on.
TEST_F(TitlesStoryTests, PasteWithAnEmptyClipboardLeavesTheTextAsTyped)
{
    Trigger(cmd::FileNew);
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    picks = { 0 };
    editorKeys = [](CTextEditorDlg& editor) {
        QTest::keyClicks(editor.Edit(), QStringLiteral("S"));
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(editor.Edit(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor.Edit(), Qt::Key_Insert, Qt::ShiftModifier);
        editor.Edit()->paste();
        QTest::keyClicks(editor.Edit(), QStringLiteral("o"));
        QTest::keyClick(editor.Edit(), Qt::Key_Return);
    };
    QTest::keyClick(view, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    EXPECT_EQ(view->GetScore()->TextBlockText(kTextBlockTitle, 0), "So");
    QGuiApplication::clipboard()->clear();
    view->Document().SetModifiedFlag(false);
}

} // namespace
