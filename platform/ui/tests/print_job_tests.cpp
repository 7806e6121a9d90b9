/*
 * Runs print jobs into a PDF file with a client that records its calls, then compares their order
 * and the file left on disk. A full job calls prepare, begin, each page and end. One that fails
 * before begin gets no end either, while one stopped during the pages still gets its end.
 */
#include "platform/gdi/cdc.h"
#include "platform/ui/print_job.h"
#include "platform/ui/testing/qt_test_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Returns an empty folder, made anew on each call. Everything already under that name is deleted,
// so a name must belong to one test alone.
std::filesystem::path TestFolder(const std::string& name)
{
    const char* home = std::getenv("SX_TEST_HOME");
    // The temporary path behind c_str() lives until the end of this statement, when its characters
    // have been copied. Splitting the statement would leave home pointing at freed memory.
    const std::filesystem::path folder
        = std::filesystem::path(home != nullptr ? home : std::filesystem::temp_directory_path().c_str())
        / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A document of `pages` pages that records the calls of the print loop.
class RecordingClient : public PrintClient {
public:
    bool OnPreparePrinting(PrintInfo& info) override
    {
        calls.push_back("prepare");
        // Bounds the page loop: with 3 the job asks for pages 1 to 3.
        info.maxPage = pages;
        // When refuse is set, DoPreparePrinting is not called at all.
        return !refuse && info.DoPreparePrinting();
    }
    void OnBeginPrinting(CDC&, PrintInfo&) override { calls.push_back("begin"); }
    void OnPrint(CDC& dc, PrintInfo& info) override
    {
        calls.push_back("page " + std::to_string(info.currentPage));
        dc.Rectangle(100, 100, 400, 300);
        // Pages count from 1, so the default stopAfter of 0 matches none. Clearing the flag lets
        // the current page finish, prevents the next one and makes RunPrintJob return false.
        if (info.currentPage == stopAfter)
            info.continuePrinting = false;
    }
    void OnEndPrinting(CDC&, PrintInfo&) override { calls.push_back("end"); }

    int pages = 3;
    bool refuse = false;
    int stopAfter = 0;
    std::vector<std::string> calls;
};

class PrintJobTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        folder = TestFolder("print_job");
        info.pdfPath = (folder / "out.pdf").string();
    }
    std::filesystem::path folder;
    RecordingClient client;
    PrintInfo info;
};

TEST_F(PrintJobTests, EveryPageIsPrintedInOrderIntoThePdf)
{
    ASSERT_TRUE(RunPrintJob(client, info, PrintDestination::PdfFile, nullptr));

    EXPECT_EQ(
        client.calls, (std::vector<std::string> { "prepare", "begin", "page 1", "page 2", "page 3", "end" }));
    EXPECT_EQ(info.printedTo, info.pdfPath);
    std::ifstream in(info.pdfPath, std::ios::binary);
    // Filled with zero bytes, so a file shorter than the five-byte PDF signature fails the
    // comparison.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(PrintJobTests, ARefusedPreparationPrintsNothing)
{
    client.refuse = true;

    EXPECT_FALSE(RunPrintJob(client, info, PrintDestination::PdfFile, nullptr));

    EXPECT_EQ(client.calls, (std::vector<std::string> { "prepare" }));
    EXPECT_FALSE(std::filesystem::exists(info.pdfPath));
    EXPECT_TRUE(info.printedTo.empty());
}

TEST_F(PrintJobTests, AStoppedJobKeepsTheEarlierFile)
{
    // The unnamed stream closes at the end of this statement, so the earlier file is complete
    // before the job starts.
    std::ofstream(info.pdfPath) << "earlier";
    client.stopAfter = 1;

    EXPECT_FALSE(RunPrintJob(client, info, PrintDestination::PdfFile, nullptr));

    EXPECT_EQ(client.calls, (std::vector<std::string> { "prepare", "begin", "page 1", "end" }));
    std::ifstream in(info.pdfPath);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "earlier") << "an unfinished document replaces nothing";
}

TEST_F(PrintJobTests, WithoutAPdfPathThereIsNoDevice)
{
    info.pdfPath.clear();

    // The client does not refuse, yet without a file name the job fails before begin.
    EXPECT_FALSE(RunPrintJob(client, info, PrintDestination::PdfFile, nullptr));
    EXPECT_EQ(client.calls, (std::vector<std::string> { "prepare" }));
}
} // namespace
