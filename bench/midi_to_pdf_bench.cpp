// What a user does most with a folder of MIDI files, without a window: each
// file is imported through the MIDI import plug-in and the editor's score
// builder (with the full formatting), laid out for the PDF device and printed
// into a PDF file of the output folder. Reports the time of each file (import
// and print separately), the total, the notes and pages, and the peak memory
// of the process.
//
//   midi_to_pdf_bench [--worker] [--keep-scores] <folder of MIDI files> <output folder> [plug-in path]
//
// With --worker each import runs on a worker thread while the main thread
// handles its messages, as the window's File > Import does. With
// --keep-scores each score is also saved as a score file beside its PDF
// (<name>.sx), so that two builds' imports can be compared byte for byte.
//
// The plug-in defaults to the build's lib/scorix32/plugins/sxmidiin.so beside
// this program's bin folder. Nothing asks a question: a file that cannot be
// imported is reported and skipped; a score whose pages hold no music (no
// system fits the page) is reported ("printed no music") and counted as
// failed, and any failure makes the exit status 1.
#include "fontlib/sxw_font_api.h"
#include "notation/commands/editing_passes.h"
#include "notation/score/score.h"
#include "notation/formatting/formatting_services.h"
#include "notation/midi/host_messages.h"
#include "notation/midi/import_module.h"
#include "notation/midi/import_worker.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/render/render_services.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/shell_score_services.h"
#include "platform/core/qt/qt_message_dispatcher.h"

#include "score_collector.h"

#include <QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class BenchRenderServices final : public RenderServices {
public:
    int EmbeddedFontFlag() override { return 1; }
};

bool IsMidiName(const std::filesystem::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".mid" || ext == ".midi" || ext == ".rmi" || ext == ".kar";
}

// The cells that sound a note (a chord counts once).
int NoteCellsOf(const Score& score)
{
    int notes = 0;
    for (int s = 0; s < score.PartCount() && s < Score::kStrandCount; ++s)
        for (const LNK& cell : score.StrandAt(s)) {
            if (!CellHasNoteOrRest(&cell))
                continue;
            const NOTE w = CellMainItemWord(&cell);
            if (ItemIsNote(&w))
                ++notes;
        }
    return notes;
}

// Prints every page of the score into `path`; the pages printed, -1 on failure.
int PrintScore(Score& score, const std::string& path)
{
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    if (layout == nullptr)
        return -1;
    layout->UseDevice(PdfDeviceCaps());
    return PrintLayoutToPdf(*layout, path, "midi_to_pdf_bench");
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    // --worker: each import runs on a worker thread, as in the window.
    // --keep-scores: each score saved beside its PDF as well.
    bool worker = false;
    bool keepScores = false;
    while (argc > 1 && (std::string(argv[1]) == "--worker" || std::string(argv[1]) == "--keep-scores")) {
        (std::string(argv[1]) == "--worker" ? worker : keepScores) = true;
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--worker] [--keep-scores] <folder of MIDI files> <output folder> [plug-in]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path input = argv[1];
    const std::filesystem::path output = argv[2];
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string plugin = argc > 3 ? std::string(argv[3])
                                        : (self.parent_path().parent_path().parent_path() / "lib/scorix32/plugins/sxmidiin.so").string();
    std::filesystem::create_directories(output, ec);

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    QtMessageDispatcher dispatcher;
    SxwfSystemFontLoad();
    SxwfAddEmbeddedFont();
    BenchRenderServices render;
    InstallRenderServices(&render);
    ShellScoreServices scoreServices;
    InstallScoreServices(&scoreServices);
    EditingPasses passes;
    InstallFormattingServices(&passes);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(input, ec))
        if (entry.is_regular_file() && IsMidiName(entry.path()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::printf("%-40s %9s %9s %9s %10s %6s\n", "file", "import_s", "print_s", "total_s", "note_cells", "pages");
    std::fflush(stdout); // a reader timing the files sees the work start here
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (const auto& file : files) {
        const auto t0 = std::chrono::steady_clock::now();
        ScoreCollector collector;
        {
            CImportModule module(plugin.c_str(), &collector);
            if (!module.IsUsable()) {
                std::fprintf(stderr, "cannot load the import plug-in %s\n", plugin.c_str());
                return 1;
            }
            if (module.OpenFile(file.string(), false)) {
                if (worker) {
                    // As in the window: the import on a thread of its own,
                    // every report a round trip to this (the interface) thread.
                    std::atomic<bool> done { false };
                    std::thread thread([&] {
                        ImportScoresBuild(module);
                        done = true;
                    });
                    while (!done)
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                    thread.join();
                } else {
                    ImportScoresBuild(module);
                }
            }
        }
        const auto t1 = std::chrono::steady_clock::now();
        int notes = 0;
        int pages = 0;
        bool ok = !collector.scores.empty();
        for (std::size_t i = 0; i < collector.scores.size(); ++i) {
            notes += NoteCellsOf(*collector.scores[i]);
            const std::string stem = file.stem().string() + (i == 0 ? std::string() : "-" + std::to_string(i + 1));
            if (keepScores) {
                std::vector<std::uint8_t> bytes;
                collector.scores[i]->WriteScoreFile(bytes);
                std::FILE* f = std::fopen((output / (stem + ".sx")).string().c_str(), "wb");
                const bool written = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
                ok = f != nullptr && std::fclose(f) == 0 && written && ok;
            }
            const int printed = PrintScore(*collector.scores[i], (output / (stem + ".pdf")).string());
            const PrinterPageLayout* layout = PrinterLayoutOf(collector.scores[i].get());
            if (printed > 0 && (layout == nullptr || !layout->PrintsMusic())) {
                std::fprintf(stderr, "%s: printed no music\n", file.filename().string().c_str());
                ok = false;
            }
            ok = ok && printed > 0;
            pages += std::max(0, printed);
        }
        const auto t2 = std::chrono::steady_clock::now();
        if (!ok)
            ++failed;
        std::printf("%-40s %9.3f %9.3f %9.3f %10d %6d%s\n", file.filename().string().c_str(), Seconds(t1 - t0),
            Seconds(t2 - t1), Seconds(t2 - t0), notes, pages, ok ? "" : "  FAILED");
        std::fflush(stdout);
    }
    const double total = Seconds(std::chrono::steady_clock::now() - start);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("files %zu, failed %d, total %.3f s, peak memory %.1f MB\n", files.size(), failed, total,
        static_cast<double>(usage.ru_maxrss) / 1024.0);
    return failed == 0 ? 0 : 1;
}
