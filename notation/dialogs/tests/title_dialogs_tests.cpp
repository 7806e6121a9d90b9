// The titles chooser and the text editor dialog.
#include "notation/dialogs/title_dialogs.h"
#include "notation/score/score.h"
#include "notation/model/text_block.h"

#include "dialog_test_support.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

#include <cstring>

namespace {

void TitleDlgKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &release);
}

using TitleDialogTests = MessageRecordingTest;

TEST_F(TitleDialogTests, ChooserShowsShortenedTextsAndMapsRadiosToBlocks)
{
    Score score;
    score.SetTextBlock("A header longer than sixteen", nullptr, kTextBlockHeader, 0);
    score.SetTextBlock("Short", nullptr, kTextBlockTitle, 0);
    CTitlesDlg dialog(score, kTextBlockHeader, 1);

    EXPECT_EQ(dialog.Choice(), 5) << "Header - other pages...";
    EXPECT_EQ(dialog.PreviewText(0), QStringLiteral("Short"));
    const QString header = dialog.PreviewText(3);
    EXPECT_EQ(header.size(), 16);
    EXPECT_TRUE(header.endsWith(QStringLiteral("..."))) << header.toStdString();

    const struct {
        int kind, page, radio;
    } cases[] = { { 1, 0, 0 }, { 2, 0, 1 }, { 3, 0, 2 }, { 4, 0, 3 }, { 5, 0, 4 }, { 4, 1, 5 }, { 5, 1, 6 },
        { 8, 0, 7 }, { 6, 0, 0 } };
    for (const auto& c : cases) {
        EXPECT_EQ(TitleRadioOfBlock(c.kind, c.page), c.radio) << c.kind << "," << c.page;
        if (c.kind == 6)
            continue;
        int kind = 0;
        int page = -1;
        TitleBlockOfRadio(c.radio, kind, page);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(page, c.page);
    }

    // Edit... ends with the choice; Close without one.
    int kind = kTextBlockTitle;
    int page = 0;
    SetModalHook([](QDialog& d) {
        auto& titles = dynamic_cast<CTitlesDlg&>(d);
        titles.SetChoice(7);
        titles.EditButton()->click();
        return titles.result();
    });
    ASSERT_TRUE(RunTitlesDialog(nullptr, score, kind, page));
    EXPECT_EQ(kind, kTextBlockCopyright);
    SetModalHook([](QDialog& d) {
        d.reject();
        return d.result();
    });
    EXPECT_FALSE(RunTitlesDialog(nullptr, score, kind, page));
}

TEST_F(TitleDialogTests, TextEditorShowsTheFontAndStoresLinesAndRefusesWhatTheScoreCannotHold)
{
    TextEditRecord record;
    record.text = "Line one\r\nLine two";
    record.font.lfHeight = -40;
    record.font.lfWeight = 700;
    record.font.lfItalic = 1;
    record.font.lfUnderline = 1;
    std::strcpy(record.font.lfFaceName, "serif");
    CTextEditorDlg dialog(record);

    EXPECT_EQ(dialog.StyleText(), QStringLiteral("Bold Italic"));
    EXPECT_EQ(dialog.EffectsText(), QStringLiteral("Underline "));
    EXPECT_EQ(dialog.FaceText(), QStringLiteral("serif"));
    EXPECT_EQ(dialog.SizeText(), QStringLiteral("30"));
    EXPECT_EQ(dialog.Edit()->font().pointSize(), 10) << "the edit shows the text at 10 points";
    EXPECT_EQ(dialog.Edit()->toPlainText(), QStringLiteral("Line one\nLine two"));

    // A character outside the score's encoding: refused, the dialog stays.
    dialog.Edit()->setPlainText(QStringLiteral("Ação \u4E2D"));
    dialog.accept();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.text, "Line one\r\nLine two");

    // Ctrl+Enter breaks the line, Enter is OK; accented letters are kept.
    dialog.Edit()->setPlainText(QStringLiteral("Ação"));
    dialog.Edit()->moveCursor(QTextCursor::End);
    TitleDlgKey(dialog.Edit(), Qt::Key_Return, Qt::ControlModifier);
    dialog.Edit()->insertPlainText(QStringLiteral("&p"));
    TitleDlgKey(dialog.Edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.text, "A\xE7\xE3o\r\n&p");
}

TEST_F(TitleDialogTests, TextEditorHelpButtonsOpenTheProgramHelpAndTheSubstitutionsTopic)
{
    TextEditRecord record;
    std::vector<std::uint32_t> shown;
    CTextEditorDlg dialog(record, nullptr, [&shown](std::uint32_t context) { shown.push_back(context); });
    Control<QPushButton>(&dialog, CTextEditorDlg::kHelpId)->click();
    Control<QPushButton>(&dialog, CTextEditorDlg::kSubstitutionsId)->click();
    EXPECT_EQ(shown, (std::vector<std::uint32_t> { 0u, 206625u }));
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "help leaves the editor open";

    CTextEditorDlg without(record);
    EXPECT_FALSE(Control<QPushButton>(&without, CTextEditorDlg::kSubstitutionsId)->isEnabled());
}

TEST_F(TitleDialogTests, RunTextEditorKeepsTheStoredHeightAcrossTheDialog)
{
    TextEditRecord record;
    record.font.lfHeight = 12;
    record.text = "x";
    SetModalHook([](QDialog& d) {
        auto& editor = dynamic_cast<CTextEditorDlg&>(d);
        EXPECT_EQ(editor.SizeText(), QStringLiteral("12"));
        editor.Edit()->setPlainText(QStringLiteral("y"));
        editor.accept();
        return editor.result();
    });
    ASSERT_TRUE(RunTextEditorDialog(nullptr, record));
    EXPECT_EQ(record.text, "y");
    EXPECT_EQ(record.font.lfHeight, 12);
}

} // namespace
