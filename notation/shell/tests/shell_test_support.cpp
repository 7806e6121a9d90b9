/*
 * Surrounds the program with private folders and recording doubles, so that a test can start it,
 * watch it and shut it down. TestApplication builds a RecordingEnvironment and points its log at
 * its own vector; StartShownApplication then runs InitInstance and shows the frame. The
 * environment logs start-up calls, and the frame-class and font calls go on to the real system
 * unless a fail flag stops them. The dialog, message-box and beep hooks are process-wide:
 * DialogRecorder sets them, and both its destructor and CloseShownApplication clear them.
 * PrintScorePage draws a score page into an image through the printing layout.
 */
#include "shell_test_support.h"

#include "platform/core/qt/qt_message_dispatcher.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "notation/commands/command_table.h"
#include "notation/render/device_caps.h"
#include "notation/render/device_metrics.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_page_painting.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/view_dialog_commands.h"
#include "platform/ui/message_box.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QDialog>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

QApplication& ShellTestApp()
{
    // The initialiser of the static runs once, so later calls return the same application and
    // install no second dispatcher.
    static QApplication* app = [] {
        QApplication* a = &QtTestApp();
        // Tests close one main window after another; by default Qt would ask the application to
        // quit at the last one.
        QApplication::setQuitOnLastWindowClosed(false);
        new QtMessageDispatcher();
        return a;
    }();
    return *app;
}

std::filesystem::path FreshFolder(const std::string& name)
{
    const char* home = std::getenv("SX_TEST_HOME");
    const std::filesystem::path folder = std::filesystem::path(home != nullptr ? home : "/tmp") / name;
    std::error_code ec;
    // The same name gives the same folder again, so a second call wipes what the first one left. A
    // failed removal is passed over here, while a folder that cannot be created throws.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path ProgramHome(const std::string& name, bool tipAtStart)
{
    const std::filesystem::path home = FreshFolder(name);
    for (const char* sub : { "config/Halden Software", "run", "data", "docs", "tmp" })
        std::filesystem::create_directories(home / sub);
    // XDG_RUNTIME_DIR, which ProgramEnvironment points here, has to be accessible to its owner
    // alone, and the mode of a new folder depends on the umask.
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    // The path below config and the file name have to agree with the names ResetProfile uses, and
    // ProgramEnvironment makes config the XDG_CONFIG_HOME of the process.
    std::ofstream(home / "config" / "Halden Software" / "scorix32.ini")
        << "[Tip]\nStartUp=" << (tipAtStart ? 1 : 0) << "\n";
    return home;
}

QProcessEnvironment ProgramEnvironment(const std::filesystem::path& home)
{
    // Each insert replaces an inherited value of that name; the other variables of the test's own
    // process pass through.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "run").string()));
    env.insert("SX_DATA_DIR", QString::fromStdString((home / "data").string()));
    // Its own temporary folder: backups other programs left are none of its business.
    env.insert("TMPDIR", QString::fromStdString((home / "tmp").string()));
    return env;
}

void ResetProfile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::error_code ec;
    if (config != nullptr)
        std::filesystem::remove(std::filesystem::path(config) / "Halden Software" / "scorix32.ini", ec);
    SetDefaultProfile("Halden Software", "scorix32");
}

DialogRecorder::DialogRecorder()
{
    // The hooks capture this, so the recorder has to stay alive while they are set; the destructor
    // takes them away before the members go.
    SetMessageBoxHook([this](MessageBoxRequest& r) {
        messages.push_back(r.text);
        // The low four bits of the style choose the buttons, so the mask keeps the icon and other
        // bits out of the comparison. A Yes/No box gets No, other boxes get OK.
        return (r.style & 0x0F) == kMbYesNoButtons ? kAnswerNo : kAnswerOk;
    });
    SetModalHook([this](QDialog&) {
        ++modalDialogs;
        return static_cast<int>(QDialog::Rejected);
    });
    SetBeepHook([this](unsigned) { ++beeps; });
}

DialogRecorder::~DialogRecorder()
{
    SetMessageBoxHook({});
    SetModalHook({});
    SetBeepHook({});
}

RecordingEnvironment::RecordingEnvironment(const std::filesystem::path& r)
    : log(nullptr)
    , root(r)
{
    // These are the four folders that the path functions further down hand to the program.
    for (const char* sub : { "bin", "share", "tmp", "documents" })
        std::filesystem::create_directories(root / sub);
}

namespace {
void Log(std::vector<std::string>* log, const std::string& entry)
{
    if (log != nullptr)
        log->push_back(entry);
}
} // namespace

bool RecordingEnvironment::RegisterFrameClass()
{
    Log(log, "frame class");
    // The entry is logged before the flag is tested, so a forced failure still shows as an
    // attempt, but the real registration is then not called.
    return !failFrameClass && SystemAppEnvironment::RegisterFrameClass();
}

int RecordingEnvironment::SystemFontLoad()
{
    Log(log, "system font load");
    return failFont ? 0 : SystemAppEnvironment::SystemFontLoad();
}

int RecordingEnvironment::SystemFontUnload()
{
    Log(log, "system font unload");
    return SystemAppEnvironment::SystemFontUnload();
}

int RecordingEnvironment::AddEmbeddedFont()
{
    Log(log, "embedded font add");
    return SystemAppEnvironment::AddEmbeddedFont();
}

int RecordingEnvironment::RemoveEmbeddedFont()
{
    Log(log, "embedded font remove");
    return SystemAppEnvironment::RemoveEmbeddedFont();
}

std::size_t RecordingEnvironment::ScanPlugins(ImportModuleList& list)
{
    Log(log, "plug-in scan");
    // Clearing first makes the result exactly the test's modules, whatever the list held before;
    // no folder is searched.
    list.Clear();
    for (const ImportModuleRecord& r : modules)
        list.Add(r);
    return list.Size();
}

bool RecordingEnvironment::TimerMinimumPeriod(UINT& period)
{
    // A fixed period keeps the log the same on every machine: a caller that passes it on logs
    // "timer period begin 2".
    period = 2;
    return true;
}

void RecordingEnvironment::BeginTimerPeriod(UINT period)
{
    Log(log, "timer period begin " + std::to_string(period));
}

void RecordingEnvironment::EndTimerPeriod(UINT period)
{
    Log(log, "timer period end " + std::to_string(period));
}

std::string RecordingEnvironment::ProgramFilePath()
{
    return (root / "bin" / "scorix32").string();
}

std::string RecordingEnvironment::DataFolder()
{
    // DataFolder and TempFolder end in a slash, while DocumentsFolder and ProgramFilePath do not;
    // callers that append a file name depend on the difference.
    return (root / "share").string() + "/";
}

std::string RecordingEnvironment::TempFolder()
{
    return (root / "tmp").string() + "/";
}

std::string RecordingEnvironment::DocumentsFolder()
{
    return (root / "documents").string();
}

bool RecordingEnvironment::ShowHelp(std::uint32_t context, unsigned command, const std::string& helpFile)
{
    Log(log, "help " + std::to_string(context) + " " + std::to_string(command) + " " + helpFile);
    return systemHelp ? SystemAppEnvironment::ShowHelp(context, command, helpFile) : true;
}

EditResult RecordingMidiPort::Connect(bool in, bool out)
{
    connects.emplace_back(in, out);
    input = in;
    output = out;
    return EditResult();
}

EditResult RecordingMidiPort::OpenOutput()
{
    output = true;
    return EditResult();
}

EditResult RecordingMidiPort::NoteOn(std::uint32_t message)
{
    // The message is recorded even while the output is closed; only the result, built from the
    // output flag, tells the two cases apart.
    sent.push_back(message);
    return EditResult(output);
}

EditResult RecordingMidiPort::NoteOff(std::uint32_t message)
{
    sent.push_back(message);
    return EditResult(output);
}

TestApplication::TestApplication(const std::filesystem::path& root)
    : CSxwApp(std::make_unique<RecordingEnvironment>(root))
{
    // The cast holds because the constructor handed the base class a RecordingEnvironment. The log
    // can be attached only here, since members are built after the base; until then Log drops
    // entries because the pointer is null.
    env_ = static_cast<RecordingEnvironment*>(&Environment());
    env_->log = &log;
}

std::unique_ptr<FrameMidiPort> TestApplication::CreateMidiPort()
{
    if (programMidiPort)
        return std::make_unique<BasicMidiPort>();
    auto port = std::make_unique<RecordingMidiPort>();
    port->hasOutput = midiHasOutput;
    // Only borrowed: the caller owns the returned port, so Midi() is good for as long as that port
    // lives.
    midi_ = port.get();
    return port;
}

QAction* FindMenuAction(const QList<QAction*>& actions, UINT id)
{
    for (QAction* a : actions) {
        // An entry is compared before its submenu is searched, so with duplicate ids the first in
        // menu order wins.
        if (CommandIdOf(a) == id)
            return a;
        if (a->menu() != nullptr)
            if (QAction* found = FindMenuAction(a->menu()->actions(), id))
                return found;
    }
    return nullptr;
}

CMainFrame* StartShownApplication(std::unique_ptr<TestApplication>& app, const std::filesystem::path& root)
{
    app = std::make_unique<TestApplication>(root);
    // After a failed start app still holds the object, and CloseShownApplication accepts it
    // together with a null frame.
    if (!app->InitInstance({}))
        return nullptr;
    CMainFrame* frame = app->MainFrame();
    if (frame == nullptr)
        return nullptr;
    frame->show();
    PumpPosted();
    return frame;
}

unsigned UnbuiltEditCommand()
{
    for (const EditCommandEntry& entry : EditCommandTable()) {
        // The flags are compared as a whole, so a row with 0x3 does not count: it carries a
        // condition besides 0x1.
        const bool anyScore = entry.rule == EnableRule::kAlways
            || (entry.rule == EnableRule::kFlags && entry.enableFlags == 0x1);
        if (anyScore && !ScoreViewEditCallback(entry.id))
            return static_cast<unsigned>(entry.id);
    }
    return 0;
}

void CloseShownApplication(std::unique_ptr<TestApplication>& app, CMainFrame* frame)
{
    if (frame != nullptr) {
        // The flags have to be cleared before ExitInstance, which could otherwise meet a modified
        // document.
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            if (auto* v = dynamic_cast<CSxwView*>(w->widget()))
                v->Document().SetModifiedFlag(false);
    }
    if (app)
        app->ExitInstance();
    app.reset();
    // The hooks go last, so a box raised during exit is still answered by the test and does not
    // wait for a user.
    SetModalHook({});
    SetMessageBoxHook({});
    SetBeepHook({});
}

QImage PrintScorePage(CSxwView* view, int dpi, int page, LayoutProbe* probe)
{
    // Millimetres divided by 25.4 give inches: at 300 dpi the page is 2480 by 3508 pixels, rounded
    // from 2480.3 and 3507.9.
    QImage image(static_cast<int>(std::lround(210 / 25.4 * dpi)), static_cast<int>(std::lround(297 / 25.4 * dpi)),
        QImage::Format_RGB32);
    image.fill(Qt::white);
    PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    // Without a printer layout the caller gets a blank white page and the probe hears nothing.
    if (layout == nullptr)
        return image;
    std::unique_ptr<CDC> dc = CreateRasterDC(&image, dpi);
    // Resolution in pixels, size in millimetres and dots per inch all describe the same A4 image;
    // changing one alone would make the measured device contradict the bitmap.
    DeviceMetrics m;
    m.rasterCaps = dc->GetDeviceCaps(RASTERCAPS);
    m.horzRes = image.width();
    m.vertRes = image.height();
    m.horzSize = 210;
    m.vertSize = 297;
    m.logPixelsX = dpi;
    m.logPixelsY = dpi;
    m.aspectX = dpi;
    m.aspectY = dpi;
    CDeviceCaps caps;
    caps.Measure(&m, true);
    layout->UseDevice(caps);
    layout->Drawer().BeginPrint(view, dc.get());
    // The drawer belongs to the layout and outlives this call, so the earlier probe is put back;
    // otherwise the drawer would keep a pointer to the caller's probe.
    LayoutProbe* const before = layout->Drawer().Probe();
    layout->Drawer().SetLayoutProbe(probe);
    DrawScorePage(layout->Drawer(), page);
    layout->Drawer().SetLayoutProbe(before);
    layout->Drawer().EndPrint();
    return image;
}
