// File > Print setup and the help commands on the real main window
// (offscreen): the page-setup dialog and the paper it leaves for printing,
// and where each help command's request goes.
#include "notation/dialogs/command_list_dialog.h"
#include "notation/dialogs/piano_keyboard_bar.h"
#include "notation/dialogs/title_dialogs.h"
#include "notation/score/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help_service.h"
#include "platform/ui/help_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_setup.h"
#include "platform/ui/virtual_keys.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

class PrintSetupHelpTests : public StoryFixture {
protected:
    PrintSetupHelpTests()
        : StoryFixture("print_setup_help")
    {
        boxAnswer = kAnswerOk;
        triggerCheck = TriggerCheck::kRouterEnabled;
    }
    void SetUp() override
    {
        ResetPrintPageLayout();
        StoryFixture::SetUp();
        dialogs.clear();
    }
    void TearDown() override
    {
        StoryFixture::TearDown();
        SetHelpViewerHook({});
        ResetPrintPageLayout();
    }
    int AnswerDialog(QDialog& dialog) override
    {
        dialogs.push_back(dialog.metaObject()->className());
        if (answer)
            return answer(dialog);
        return Accept(dialog); // the New Score dialog
    }

    // The last help request the application made ("help <context> <command> <file>").
    std::string LastHelp() const
    {
        for (auto it = app->log.rbegin(); it != app->log.rend(); ++it)
            if (it->rfind("help ", 0) == 0)
                return *it;
        return {};
    }
    std::string HelpFile() const { return (root / "share" / "help" / "contents.html").string(); }
    // The build's help pages in the program's data folder; help requests
    // shown as the program shows them.
    void InstallHelp()
    {
        const std::filesystem::path help = root / "share" / "help";
        std::filesystem::create_directories(help);
        std::filesystem::copy(std::filesystem::path(SX_BINARY_DIR) / "share" / "scorix32" / "help", help,
            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
        app->Env().systemHelp = true;
    }
    // The page the help window shows ("" when there is no help window).
    static std::string HelpPage(const std::string& window = "")
    {
        const HelpWindow* help = HelpWindow::Find(window);
        return help != nullptr && help->isVisible() ? help->CurrentPage() : std::string();
    }

    std::function<int(QDialog&)> answer;
    std::vector<std::string> dialogs;
};

// Picks a paper in the page-setup dialog of the PDF device (no printer
// offscreen) as the user would, then presses OK.
int ChoosePaper(QDialog& dialog, const QString& name)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Page Setup"));
    auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("paperSize"));
    auto* box = dialog.findChild<QDialogButtonBox*>();
    if (sizes == nullptr || box == nullptr || sizes->findText(name) < 0) {
        ADD_FAILURE() << "no paper-size list with " << name.toStdString();
        return QDialog::Rejected;
    }
    dialog.show();
    sizes->setCurrentIndex(sizes->findText(name));
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return dialog.result();
}

TEST_F(PrintSetupHelpTests, PrintSetupPaperReachesThePrinterMeasuresAndNewScores)
{
    const CDeviceCaps before = PdfDeviceCaps();
    ASSERT_EQ(before.horzSize, 210) << "A4 until a paper is chosen";

    // Cancel changes nothing.
    answer = [](QDialog& d) {
        d.reject();
        return d.result();
    };
    Trigger(cmd::FilePrintSetup);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(PdfDeviceCaps().horzSize, 210);

    // A5 with OK: the PDF device, the application's printer record and the
    // page plan of a score made afterwards are A5.
    answer = [](QDialog& d) { return ChoosePaper(d, "A5"); };
    Trigger(cmd::FilePrintSetup);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(PrintPageSetup().dpi, 600);
    const PageSetup page = PrintPageSetup();
    EXPECT_NEAR(page.widthMm, 148.0, 0.5);
    EXPECT_NEAR(page.heightMm, 210.0, 0.5);
    const CDeviceCaps a5 = PdfDeviceCaps();
    EXPECT_EQ(a5.horzSize, 148);
    EXPECT_EQ(a5.vertSize, 210);
    EXPECT_LT(a5.horzRes, before.horzRes);

    answer = {};
    Trigger(cmd::FileNew);
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    const PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->Printer().horzSize, 148);
    EXPECT_EQ(layout->Printer().horzRes, a5.horzRes);

    // In a score window the view runs the command (the caret shown again after).
    answer = [](QDialog& d) { return ChoosePaper(d, "A4"); };
    Trigger(cmd::FilePrintSetup);
    EXPECT_EQ(dialogs.size(), 4u) << "New Score, then the page setup";
    EXPECT_EQ(PdfDeviceCaps().horzSize, 210);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrintSetupHelpTests, HelpCommandsSendTheirRequests)
{
    const std::string file = HelpFile();
    const struct {
        UINT id;
        std::string request;
    } cases[] = {
        { cmd::HelpTopics, "help 0 11 " + file },
        { cmd::HelpGettingStarted, "help 256 1 " + file },
        { cmd::HelpEditing, "help 257 1 " + file },
        { cmd::HelpSearch, "help 0 261 " + file },
        { cmd::HelpUsing, "help 0 4 " + file },
    };
    for (const auto& c : cases) {
        Trigger(c.id);
        EXPECT_EQ(LastHelp(), c.request) << c.id;
    }
    // F1 (no score window): the frame's context 0x20080 opens the contents;
    // the default help is the index.
    app->Commands().Run(cmd::Help);
    EXPECT_EQ(LastHelp(), "help 131200 11 " + file);
    app->Commands().Run(cmd::HelpDefault);
    EXPECT_EQ(LastHelp(), "help 0 3 " + file);
    EXPECT_TRUE(app->Router().IsEnabled(cmd::HelpContext));
}

// Layout > Titles..., "Title...", then the text editor's two help buttons:
// "&Help" is the program's help, "&Substitutions" the topic of the codes a
// title may hold; neither closes the editor.
TEST_F(PrintSetupHelpTests, TheTextEditorsHelpButtonsOpenTheHelpAndTheSubstitutionsTopic)
{
    InstallHelp();
    Trigger(cmd::FileNew);
    ASSERT_NE(ActiveView(), nullptr);
    const std::string file = HelpFile();
    std::vector<std::string> requests;
    std::vector<std::string> pages;
    bool chosen = false;
    answer = [&](QDialog& dialog) {
        if (auto* titles = dynamic_cast<CTitlesDlg*>(&dialog)) {
            if (chosen) {
                titles->reject();
                return titles->result();
            }
            chosen = true;
            titles->SetChoice(0);
            QTest::mouseClick(titles->EditButton(), Qt::LeftButton);
            return titles->result();
        }
        if (auto* editor = dynamic_cast<CTextEditorDlg*>(&dialog)) {
            for (int id : { CTextEditorDlg::kSubstitutionsId, CTextEditorDlg::kHelpId }) {
                auto* button = FindControlAs<QPushButton>(editor, id);
                if (button == nullptr)
                    return static_cast<int>(QDialog::Rejected);
                QTest::mouseClick(button, Qt::LeftButton);
                requests.push_back(LastHelp());
                pages.push_back(HelpPage(id == CTextEditorDlg::kSubstitutionsId ? "Second" : ""));
            }
            EXPECT_NE(editor->result(), QDialog::Accepted);
            editor->reject();
            return editor->result();
        }
        return Accept(dialog);
    };
    Trigger(cmd::LayoutTitles);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("help 206625 1 " + file, 0), 0u) << requests[0];
    EXPECT_EQ(requests[1].rfind("help ", 0), 0u);
    EXPECT_NE(requests[1], requests[0]) << "the program's help, not the substitutions topic";
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], "substitutions.html");
    EXPECT_EQ(pages[1], "contents.html");
}

TEST_F(PrintSetupHelpTests, ContextHelpModeAsksForTheClickedButtonsCommand)
{
    // A tool-bar button of a command that would open a dialog.
    QToolButton* button = nullptr;
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (button == nullptr && b->defaultAction() != nullptr && CommandIdOf(b->defaultAction()) == cmd::FileNew)
                button = b;
    ASSERT_NE(button, nullptr);
    button->parentWidget()->show();
    ASSERT_TRUE(button->isVisible());
    const std::size_t logged = app->log.size();

    // Shift+F1, then Esc: nothing.
    app->Commands().Run(cmd::HelpContext);
    ASSERT_TRUE(InContextHelpMode());
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_FALSE(InContextHelpMode());
    EXPECT_EQ(app->log.size(), logged);

    // Shift+F1, then a click on New: that command's context (0x10000 + its
    // id, a pop-up by its range); New itself does not run.
    app->Commands().Run(cmd::HelpContext);
    QTest::mouseClick(button, Qt::LeftButton);
    PumpPosted();
    EXPECT_FALSE(InContextHelpMode());
    EXPECT_EQ(LastHelp(), "help " + std::to_string(0x10000 + cmd::FileNew) + " 8 " + HelpFile());
    EXPECT_TRUE(dialogs.empty()) << dialogs.front();
    EXPECT_EQ(ActiveView(), nullptr);
}

TEST_F(PrintSetupHelpTests, MissingHelpFileGetsAMessageAndAnExistingOneItsViewer)
{
    app->Env().systemHelp = true;
    Trigger(cmd::HelpGettingStarted);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot be found"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(HelpFile()), std::string::npos) << messages[0];

    std::filesystem::create_directories(root / "share" / "help");
    std::ofstream(HelpFile()) << "help";
    std::vector<HelpRequest> shown;
    SetHelpViewerHook([&shown](const HelpRequest& r) {
        shown.push_back(r);
        return true;
    });
    EXPECT_TRUE(app->WinHelp(0x20100, kHelpContext));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].file, HelpFile());
    EXPECT_EQ(shown[0].window, "Second");
    EXPECT_EQ(shown[0].context, 0x20100u);
    EXPECT_EQ(messages.size(), 1u);

    // A viewer that cannot open it: a message, not silence.
    SetHelpViewerHook([](const HelpRequest&) { return false; });
    EXPECT_FALSE(app->WinHelp(256, kHelpContext));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("no viewer"), std::string::npos);
}

// Every help route of the running program opens its page of the shipped
// help in the program's help window: the Help menu's entries, F1, the
// index with a word typed, and the contexts the routing names.
TEST_F(PrintSetupHelpTests, HelpMenuEntriesAndF1OpenTheirPages)
{
    InstallHelp();
    const struct {
        UINT id;
        std::string page;
    } entries[] = {
        { cmd::HelpTopics, "contents.html" },
        { cmd::HelpGettingStarted, "getting-started.html" },
        { cmd::HelpEditing, "commands.html" },
        { cmd::HelpUsing, "using-help.html" },
    };
    for (const auto& e : entries) {
        Trigger(e.id);
        EXPECT_EQ(HelpPage(), e.page)
            << e.id << " " << LastHelp() << " " << (messages.empty() ? "" : messages.back());
        ASSERT_NE(HelpWindow::Find(""), nullptr);
        EXPECT_FALSE(HelpWindow::Find("")->Browser()->toPlainText().isEmpty()) << e.page;
        EXPECT_FALSE(HelpWindow::Find("")->SearchField()->isVisible()) << e.id;
    }
    EXPECT_TRUE(messages.empty()) << messages.front();

    // F1 on the main window: its context opens the contents.
    HelpWindow::Find("")->close();
    frame->activateWindow();
    QTest::keyClick(frame, Qt::Key_F1);
    PumpPosted();
    EXPECT_EQ(HelpPage(), "contents.html");

    // Search for help on...: the keyword index; a word typed and Enter open
    // its topic.
    Trigger(cmd::HelpSearch);
    HelpWindow* help = HelpWindow::Find("");
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->SearchField()->isVisible());
    QTest::keyClicks(help->SearchField(), QStringLiteral("substitu"));
    int shown = 0;
    for (int i = 0; i < help->KeywordList()->count(); ++i)
        shown += help->KeywordList()->item(i)->isHidden() ? 0 : 1;
    EXPECT_GE(shown, 1);
    EXPECT_LT(shown, help->KeywordList()->count());
    QTest::keyClick(help->SearchField(), Qt::Key_Return);
    EXPECT_EQ(HelpPage(), "substitutions.html");
    if (const char* keep = std::getenv("SX_KEEP_PIECES"))
        help->grab().save(QString::fromStdString((std::filesystem::path(keep) / "help_search.png").string()));

    // The contexts of the routing: the piano key's (shown as the piano
    // bar's), the tip dialog's, the substitutions in the second window.
    EXPECT_TRUE(app->WinHelp(0x183AE, kHelpContext));
    EXPECT_EQ(HelpPage(), "piano-keyboard.html");
    EXPECT_TRUE(app->WinHelp(0x20079, kHelpContext));
    EXPECT_EQ(HelpPage(), "tip-of-the-day.html");
    EXPECT_TRUE(app->WinHelp(0x20000 + 153, kHelpContext));
    EXPECT_EQ(HelpPage("Second"), "contents.html") << "a context without a page opens the contents";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The editing-commands page is the program's own command and key tables:
// a menu item's row carries its keys in force and its prompt, and a key
// bound anew shows at once.
TEST_F(PrintSetupHelpTests, EditingCommandsPageFollowsTheKeysInForce)
{
    InstallHelp();
    Trigger(cmd::HelpEditing);
    HelpWindow* help = HelpWindow::Find("");
    ASSERT_NE(help, nullptr);
    if (const char* keep = std::getenv("SX_KEEP_PIECES")) {
        help->resize(900, 700);
        help->grab().save(QString::fromStdString((std::filesystem::path(keep) / "help_commands.png").string()));
    }
    const QString text = help->Browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Edit menu"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Note > Enter note"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(frame->Shortcuts().KeyNamesFor(cmd::FileNew))));

    frame->Shortcuts().Add(KEYSHORTCUT::Make(VK_F1 + 7, 6, 0, cmd::HelpGettingStarted));
    const std::string added = KEYSHORTCUT::Make(VK_F1 + 7, 6, 0, 0).KeyName();
    ASSERT_FALSE(added.empty());
    help->close();
    Trigger(cmd::HelpEditing);
    help = HelpWindow::Find("");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QString::fromStdString(added))) << added;
}

// Shift+F1, then a click on the New button: that command's row of the
// editing commands; Help > Command list's Summary: the selected command's;
// Shift+F1, then a click on the piano bar's keys: the piano keyboard's page.
TEST_F(PrintSetupHelpTests, ContextHelpAndTheCommandListOpenTheCommandsRow)
{
    InstallHelp();
    QToolButton* button = nullptr;
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (button == nullptr && b->defaultAction() != nullptr
                && CommandIdOf(b->defaultAction()) == cmd::FileNew)
                button = b;
    ASSERT_NE(button, nullptr);
    button->parentWidget()->show();
    QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
    PumpPosted();
    ASSERT_TRUE(InContextHelpMode());
    QTest::mouseClick(button, Qt::LeftButton);
    PumpPosted();
    const std::string anchor = "c" + std::to_string(cmd::FileNew);
    EXPECT_EQ(HelpPage(), "commands.html#" + anchor);
    ASSERT_NE(HelpWindow::Find(""), nullptr);
    EXPECT_TRUE(HelpWindow::Find("")->Browser()->document()->toHtml().contains(
        QString::fromStdString("name=\"" + anchor + "\"")));
    EXPECT_EQ(ActiveView(), nullptr) << "the click asked for help only";

    std::string summary;
    answer = [&](QDialog& dialog) {
        auto* list = FindControlAs<QTreeWidget>(&dialog, CommandListDlg::kList);
        auto* button = FindControlAs<QPushButton>(&dialog, CommandListDlg::kSummary);
        if (list == nullptr || button == nullptr)
            return static_cast<int>(QDialog::Rejected);
        const auto rows = list->findItems(QStringLiteral("Tie"), Qt::MatchExactly);
        if (rows.isEmpty())
            return static_cast<int>(QDialog::Rejected);
        list->setCurrentItem(rows.front());
        QTest::mouseClick(button, Qt::LeftButton);
        summary = HelpPage();
        return static_cast<int>(QDialog::Rejected);
    };
    Trigger(cmd::HelpCommandList);
    EXPECT_EQ(summary, "commands.html#c" + std::to_string(cmd::Tie));

    // Shift+F1, then a click on the piano bar's keys: the piano keyboard's
    // page, and no note is entered.
    answer = nullptr;
    Trigger(cmd::FileNew);
    ASSERT_NE(ActiveView(), nullptr);
    frame->resize(1200, 800);
    PumpPosted();
    PianoKeyboardBar* piano = frame->PianoBar();
    ASSERT_TRUE(piano != nullptr && piano->Keyboard() != nullptr);
    ASSERT_TRUE(piano->Keyboard()->isVisible());
    ActiveView()->Document().SetModifiedFlag(false);
    QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
    PumpPosted();
    ASSERT_TRUE(InContextHelpMode());
    QTest::mouseClick(piano->Keyboard(), Qt::LeftButton, Qt::NoModifier,
        QPoint(piano->WhiteWidth() / 2, piano->Keyboard()->height() - 3));
    PumpPosted();
    EXPECT_EQ(HelpPage(), "piano-keyboard.html");
    EXPECT_FALSE(ActiveView()->Document().IsModified()) << "the click asked for help only";
}

} // namespace
