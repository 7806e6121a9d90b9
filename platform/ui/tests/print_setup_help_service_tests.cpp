/*
 * Checks the page setup of the PDF device and the text parsing of the help service. The first test
 * chooses a paper in the setup dialog through a modal hook and then measures the device of a print
 * job, to see that the choice arrives there. The help tests pass strings to the parsers for
 * requests, context rules and keywords, with hooks in place of the message box and the viewer.
 * Hooks and page setup outlast a test, so the tests that change them put them back at their end.
 */
#include "platform/gdi/cdc.h"
#include "platform/ui/help_service.h"
#include "platform/ui/help_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_job.h"
#include "platform/ui/print_setup.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QComboBox>
#include <QDialog>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Measures the device a print job gives it.
class PageSizeClient : public PrintClient {
public:
    bool OnPreparePrinting(PrintInfo& info) override { return info.DoPreparePrinting(); }
    // The size is read here because the job has its device by now; both values are whole
    // millimetres.
    void OnBeginPrinting(CDC& dc, PrintInfo&) override
    {
        widthMm = dc.GetDeviceCaps(HORZSIZE);
        heightMm = dc.GetDeviceCaps(VERTSIZE);
    }
    void OnPrint(CDC&, PrintInfo&) override { }
    void OnEndPrinting(CDC&, PrintInfo&) override { }
    int widthMm = 0;
    int heightMm = 0;
};

// The PDF device's page setup (no printer): A5 landscape, and a cancelled
// dialog keeps what was chosen; the PDF pages of a print job take it.
TEST(PrintSetupTests, ChosenPaperIsThePdfPage)
{
    QtTestApp();
    // The layout is kept between calls, so the reset ensures the default width of 210 mm whatever
    // ran before.
    ResetPrintPageLayout();
    // Makes the outcome independent of the printers on the machine. The returned hook is the
    // earlier one, put back at the end.
    const auto noPrinter = SetUsablePrinterHook([] { return false; });
    bool landscape = true;
    bool cancel = false;
    // Captures by reference, so the second run of the dialog sees the values of cancel and
    // landscape changed further down.
    SetModalHook([&](QDialog& dialog) {
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paperSize"));
        auto* across = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
        // Rejecting makes the dialog call return false, so a missing control fails the test at
        // once.
        if (paper == nullptr || across == nullptr)
            return static_cast<int>(QDialog::Rejected);
        paper->setCurrentIndex(paper->findText(QStringLiteral("A3")));
        across->setChecked(landscape);
        return static_cast<int>(cancel ? QDialog::Rejected : QDialog::Accepted);
    });
    EXPECT_EQ(PrintPageSetup().widthMm, 210.0);
    ASSERT_TRUE(RunPrintSetupDialog(nullptr));
    // A3 upright is 297 x 420 mm; landscape swaps the sides, so the width is 420.
    EXPECT_NEAR(PrintPageSetup().widthMm, 420.0, 0.5);
    EXPECT_NEAR(PrintPageSetup().heightMm, 297.0, 0.5);
    cancel = true;
    // The cancelled run selects upright, so a width of 297 below would show that Cancel had
    // changed the page.
    landscape = false;
    EXPECT_FALSE(RunPrintSetupDialog(nullptr));
    EXPECT_NEAR(PrintPageSetup().widthMm, 420.0, 0.5) << "Cancel keeps the chosen page";

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sx_print_setup";
    std::filesystem::create_directories(folder);
    PageSizeClient client;
    PrintInfo info;
    info.pdfPath = (folder / "a3.pdf").string();
    EXPECT_TRUE(RunPrintJob(client, info, PrintDestination::PdfFile, nullptr));
    EXPECT_EQ(client.widthMm, 420);
    EXPECT_EQ(client.heightMm, 297);

    SetModalHook({});
    SetUsablePrinterHook(noPrinter);
    ResetPrintPageLayout();
    EXPECT_EQ(PrintPageSetup().widthMm, 210.0);
    std::filesystem::remove_all(folder);
}

TEST(HelpServiceTests, RequestsSplitTheirWindowOffTheFileName)
{
    // A '>' separates the window name only when it stands in the last part of the path. In the
    // third row it comes before the last slash and belongs to a folder name, so the file stays
    // whole and the window is empty.
    const struct {
        const char* path;
        const char* file;
        const char* window;
    } cases[] = {
        { "/opt/sx/scorix32.hlp", "/opt/sx/scorix32.hlp", "" },
        { "/opt/sx/scorix32.hlp>Second", "/opt/sx/scorix32.hlp", "Second" },
        { "/opt/a>b/scorix32.hlp", "/opt/a>b/scorix32.hlp", "" },
        { "", "", "" },
    };
    for (const auto& c : cases) {
        const HelpRequest r = ParseHelpRequest(c.path, 7, 1);
        EXPECT_EQ(r.file, c.file) << c.path;
        EXPECT_EQ(r.window, c.window) << c.path;
        EXPECT_EQ(r.context, 7u);
    }
}

TEST(HelpServiceTests, AMissingFileIsSaidAndNotOpened)
{
    QtTestApp();
    std::vector<std::string> messages;
    SetMessageBoxHook([&messages](MessageBoxRequest& r) {
        messages.push_back(r.text);
        return kAnswerOk;
    });
    int opened = 0;
    // The hook counts its calls and reports success, so a count of 0 proves that the viewer was
    // not reached.
    const auto previous = SetHelpViewerHook([&opened](const HelpRequest&) { return ++opened > 0; });
    EXPECT_FALSE(ShowHelpFile("/nonexistent/sx/none.hlp>Second", 256, 1, nullptr));
    EXPECT_FALSE(ShowHelpFile("", 0, 11, nullptr));
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(messages.size(), 2u);
    // The closing quote follows the file name directly, which shows that the window part was cut
    // off before the file was looked for.
    EXPECT_NE(messages[0].find("\"/nonexistent/sx/none.hlp\" cannot be found"), std::string::npos) << messages[0];
    SetHelpViewerHook(previous);
    SetMessageBoxHook({});
}

// The context rules of a help book: single contexts, ranges with the
// context's offset in the page, comments, the first rule winning, and lines
// that are no rule.
TEST(HelpServiceTests, ContextRulesPickThePage)
{
    // A '#' joined to the page name starts an anchor, while one after a space starts trailing
    // words that are dropped. The line "12-x" is no valid range and "7" names no page, so neither
    // context finds a page.
    const std::string rules = "# comment 5 x.html\n"
                              "0 contents.html\n"
                              "0x10000-0x1FFFF commands.html#c{n}\n"
                              "0x20079 tip.html # trailing words\n"
                              "0x20079 second.html\n"
                              "bad page.html\n"
                              "12-x other.html\n"
                              "7\n";
    // {n} becomes the context minus the start of its range: 0x1FFFF - 0x10000 = 65535. The end of
    // a range belongs to it, so 0x20000 is the first context outside. For 0x20079 two rules fit
    // and the earlier one gives tip.html.
    const struct {
        std::uint32_t context;
        std::string page;
    } cases[] = {
        { 0, "contents.html" },
        { 0x10000 + 57600, "commands.html#c57600" },
        { 0x1FFFF, "commands.html#c65535" },
        { 0x20079, "tip.html" },
        { 12, "" },
        { 7, "" },
        { 0x20000, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpPageOfContext(rules, c.context), c.page) << c.context;
}

// The keyword index of a page: its title, its keywords and its titled
// anchors, entities read as text.
TEST(HelpServiceTests, KeywordsOfAPage)
{
    QtTestApp();
    // The list ends in a comma and has a space after the first one: the empty last entry is
    // dropped and the space trimmed. An anchor with a title adds its name to the page, as in
    // p.html#c5, and the one without a title gives no keyword.
    const auto words = HelpKeywordsOfPage("p.html",
        "<html><head><title>Text &amp; codes</title><meta name=\"keywords\" content=\"date, page number,\">"
        "</head><body><a name=\"c5\" title=\"Tie\"></a><a name=\"plain\"></a></body></html>");
    // Joining word and page lets one comparison check both, along with the order: title, keywords,
    // then anchors.
    std::vector<std::string> seen;
    for (const HelpKeyword& w : words)
        seen.push_back(w.word + "=" + w.page);
    EXPECT_EQ(seen,
        (std::vector<std::string> {
            "Text & codes=p.html", "date=p.html", "page number=p.html", "Tie=p.html#c5" }));
}

} // namespace
