// File > Import of a MIDI file in the editor's main window, timed as the user
// waits for it: from picking the menu entry (the import module's file dialog
// answered with the file at once) until the new score's window is open and
// drawn. The program runs in this process on Qt's offscreen platform with its
// real start-up, the import plug-in of the build and the progress dialog.
// Also reports the memory: resident size of the empty editor, after each
// import (its window still open), after its window is closed, the peak, and
// the heap the score itself holds (the same file imported without a window,
// the import module closed, the score kept).
//
//   window_import_bench <MIDI file> [runs] [plug-in folder]
//
// With SX_BENCH_NO_SCORE_SIZE=1 the windowless import that measures the
// score's own size is left out (for profiling the window's path alone).
//
// The plug-in folder defaults to the build's lib/scorix32/plugins beside this
// program's bin folder. The program's profile, data and run folders are
// private (below $TMPDIR). The exit status is 1 when an import opened no
// score.
#include "notation/score/score.h"
#include "notation/midi/host_messages.h"
#include "notation/midi/import_module.h"
#include "notation/midi/import_worker.h"
#include "notation/res/command_ids.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/core/qt/qt_message_dispatcher.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include "score_collector.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

double Mb(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// Resident size of the process now, in bytes.
double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double PeakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// Heap bytes in use (allocated and not freed).
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

QAction* FindCommand(const QList<QAction*>& actions, UINT id)
{
    for (QAction* a : actions) {
        if (CommandIdOf(a) == id)
            return a;
        if (a->menu() != nullptr)
            if (QAction* found = FindCommand(a->menu()->actions(), id))
                return found;
    }
    return nullptr;
}

// The menus filled as when the user opens them, then the command's entry.
QAction* MenuCommand(CMainFrame& frame, UINT id)
{
    for (QAction* top : frame.menuBar()->actions())
        if (QMenu* menu = top->menu())
            Q_EMIT menu->aboutToShow();
    return FindCommand(frame.menuBar()->actions(), id);
}

QList<QFileDialog*> FileDialogs()
{
    QList<QFileDialog*> all;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* files = qobject_cast<QFileDialog*>(w))
            all.push_back(files);
    return all;
}

// The heap the score of `file` holds once built (formatted and laid out),
// without a window: the import module closed, its scores kept.
double ScoreOwnBytes(const std::string& plugin, const std::string& file)
{
    ScoreCollector keeper;
    malloc_trim(0);
    const double before = HeapInUse();
    {
        CImportModule module(plugin.c_str(), &keeper);
        if (!module.IsUsable() || !module.OpenFile(file, false))
            return -1;
        ImportScoresBuild(module);
    }
    const double after = HeapInUse();
    return keeper.scores.empty() ? -1 : after - before;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <MIDI file> [runs] [plug-in folder]\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(argv[1], ec);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path plugins = argc > 3 ? std::filesystem::path(argv[3])
                                                   : self.parent_path().parent_path().parent_path() / "lib/scorix32/plugins";
    if (!std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "no such file: %s\n", file.string().c_str());
        return 2;
    }

    // A private home: a profile without the tip of the day at start.
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path home = std::filesystem::path(tmp != nullptr ? tmp : "/tmp")
        / ("window-import-bench-" + std::to_string(getpid()));
    for (const char* sub : { "config/Halden Software", "run", "data", "docs" })
        std::filesystem::create_directories(home / sub, ec);
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all, ec);
    std::ofstream(home / "config" / "Halden Software" / "scorix32.ini") << "[Tip]\nStartUp=0\n";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    setenv("SX_PLUGIN_DIR", plugins.c_str(), 1);

    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QtMessageDispatcher dispatcher;
    // Nobody answers: the start-up's New Score dialog is cancelled, a message
    // is printed and answered with its default.
    SetModalHook([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    SetMessageBoxHook([](MessageBoxRequest& r) {
        std::fprintf(stderr, "message: %s\n", r.text.c_str());
        return kAnswerOk;
    });
    int status = 0;
    {
        CSxwApp app;
        if (!app.InitInstance({})) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        CMainFrame* frame = app.MainFrame();
        frame->show();
        QApplication::processEvents();
        QAction* import = MenuCommand(*frame, cmd::FileImport1);
        if (import == nullptr || !import->isEnabled()) {
            std::fprintf(stderr, "File > Import has no MIDI importer (plug-ins in %s)\n", plugins.c_str());
            return 1;
        }
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        const double emptyRss = ResidentBytes();
        const double emptyHeap = HeapInUse();
        std::printf("file %s\n", file.string().c_str());
        std::printf("empty editor: resident %.1f MB, heap in use %.1f MB\n", Mb(emptyRss), Mb(emptyHeap));
        std::printf("%-4s %9s %12s %12s %12s %12s\n", "run", "import_s", "rss_open_MB", "heap_open_MB", "rss_closed_MB",
            "heap_closed_MB");
        double best = 1e9;
        double openRss = 0;
        for (int run = 1; run <= runs; ++run) {
            const QList<QFileDialog*> before = FileDialogs();
            std::chrono::steady_clock::time_point answered {};
            std::chrono::steady_clock::time_point shown {};
            const auto opened = QObject::connect(frame->MdiArea(), &QMdiArea::subWindowActivated, [&](QMdiSubWindow* w) {
                if (w != nullptr && shown == std::chrono::steady_clock::time_point {})
                    shown = std::chrono::steady_clock::now();
            });
            QTimer answer;
            answer.setInterval(1);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                for (QFileDialog* files : FileDialogs())
                    if (files->isVisible() && !before.contains(files)) {
                        answer.stop();
                        answered = std::chrono::steady_clock::now();
                        files->selectFile(QString::fromStdString(file.string()));
                        static_cast<QDialog*>(files)->accept();
                        return;
                    }
            });
            const auto t0 = std::chrono::steady_clock::now();
            answer.start();
            // The program's own event loop (as QApplication::exec runs it),
            // left when the import has ended: a look every millisecond.
            QEventLoop loop;
            QTimer done;
            QObject::connect(&done, &QTimer::timeout, &loop, [&] {
                if (frame->Imports().Running() == 0)
                    loop.quit();
            });
            QTimer::singleShot(0, import, &QAction::trigger);
            done.start(1);
            loop.exec();
            done.stop();
            answer.stop();
            QObject::disconnect(opened);
            auto* view = dynamic_cast<CSxwView*>(frame->MdiArea()->activeSubWindow() != nullptr
                    ? frame->MdiArea()->activeSubWindow()->widget()
                    : nullptr);
            if (view == nullptr || view->GetScore() == nullptr) {
                std::fprintf(stderr, "run %d: no score opened\n", run);
                status = 1;
                break;
            }
            // Shown: the window's first picture of the score.
            view->repaint();
            QApplication::processEvents();
            const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
            best = std::min(best, seconds);
            openRss = ResidentBytes();
            const double openHeap = HeapInUse();
            view->Document().SetModifiedFlag(false);
            frame->MdiArea()->closeAllSubWindows();
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents();
            std::printf("%-4d %9.3f %12.1f %12.1f %12.1f %12.1f   (file dialog answered %.3f s, window open %.3f s)\n",
                run, seconds, Mb(openRss), Mb(openHeap), Mb(ResidentBytes()), Mb(HeapInUse()), Seconds(answered - t0),
                Seconds(shown - t0));
            std::fflush(stdout);
        }
        const bool sizeScore = std::getenv("SX_BENCH_NO_SCORE_SIZE") == nullptr;
        const double scoreBytes = status == 0 && sizeScore ? ScoreOwnBytes((plugins / "sxmidiin.so").string(), file.string()) : 0;
        app.ExitInstance();
        if (status == 0) {
            std::printf("best import %.3f s\n", best);
            std::printf("score's own heap %.1f MB; after the last import resident %.1f MB, "
                        "limit (twice the empty editor plus the score) %.1f MB\n",
                Mb(scoreBytes), Mb(openRss), Mb(2 * emptyRss + scoreBytes));
            std::printf("peak resident %.1f MB\n", Mb(PeakResidentBytes()));
        }
    }
    std::filesystem::remove_all(home, ec);
    return status;
}
