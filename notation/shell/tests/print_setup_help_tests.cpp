// File > Print setup and the help commands on the real main window
// (offscreen): the page-setup dialog and the paper it leaves for printing,
// and where each help command's request goes.
#include "notation/dialogs/title_dialogs.h"
#include "notation/score/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help_service.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_setup.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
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
    std::string HelpFile() const { return (root / "bin" / "scorix32.hlp").string(); }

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
    Trigger(cmd::FileNew);
    ASSERT_NE(ActiveView(), nullptr);
    const std::string file = HelpFile();
    std::vector<std::string> requests;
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

    std::filesystem::create_directories(root / "bin");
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

} // namespace
