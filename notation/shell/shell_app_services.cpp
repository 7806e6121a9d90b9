/*
 * Requests from the notation core are answered by passing them to the application object, the
 * shell's dialogs or the MIDI text functions. Calls with the global `::` prefix reach the free
 * functions of the same name; without it the members would call themselves. The chord-name widths
 * take a different path: they are stored once and published through an atomic pointer, so
 * formatting on other threads can read them without a lock.
 */
#include "notation/shell/shell_app_services.h"

#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/optional_warning_prompts.h"
#include "notation/shell/sxw_app.h"
#include "platform/core/message_dispatcher.h"
#include "platform/midi/midi_result.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// A core text that is empty stands for the warning's own text.
const char* OrOwnText(const char* text)
{
    // Null tells the warning functions to use their own text, so an empty string is turned into
    // null.
    return (text != nullptr && *text != '\0') ? text : nullptr;
}

// "Text (*.sx)|*.sx|All files (*.*)|*.*||" as a Qt filter list.
QStringList QtFilters(const std::string& filter)
{
    // "Score (*.sx;*.mid)|*.sx;*.mid||" splits into the label, the patterns and an empty field,
    // and comes out as "Score (*.sx *.mid)".
    QStringList parts;
    std::size_t pos = 0;
    std::vector<std::string> fields;
    while (pos < filter.size()) {
        const std::size_t bar = filter.find('|', pos);
        fields.push_back(filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
        if (bar == std::string::npos)
            break;
        pos = bar + 1;
    }
    // Takes fields in pairs; an empty label ends the list, and a label without patterns is left
    // out.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty())
            break;
        std::string patterns = fields[i + 1];
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        // The label's own bracketed part is cut off and rebuilt from the patterns, because Qt
        // reads the patterns from the brackets, separated by spaces.
        parts << QStringFromCp1252(fields[i].substr(0, fields[i].find(" (")) + " (" + patterns + ")");
    }
    return parts;
}
} // namespace

CSxwApp* ShellAppServices::Application()
{
    return &app_;
}

CMainFrame* ShellAppServices::MainFrame()
{
    // The main frame is the user-interface thread's; other threads have none.
    const MessageDispatcher* dispatcher = GetMessageDispatcher();
    // Without a dispatcher there is no thread to compare with, and the frame is returned.
    if (dispatcher != nullptr && !dispatcher->IsDispatchThread())
        return nullptr;
    return app_.MainFrame();
}

AppSettings* ShellAppServices::Settings()
{
    return &app_.Settings();
}

DisplayOptions* ShellAppServices::DisplayOptionsTemplate()
{
    return &app_.Display();
}

std::string ShellAppServices::FolderPath(int slot)
{
    return app_.FolderPath(slot);
}

std::uint16_t ShellAppServices::ScoreFileVersion()
{
    return app_.ScoreFileVersion();
}

std::uint32_t ShellAppServices::CreateMode()
{
    return static_cast<std::uint32_t>(app_.NewDocumentMode());
}

void ShellAppServices::Beep()
{
    MessageBeep(0);
}

// The help context is accepted for the interface but not used.
int ShellAppServices::MessageBox(const std::string& text, unsigned style, int)
{
    return SxMessageBox(app_.MainFrame(), text, style);
}

int ShellAppServices::ShowOptionalWarning(std::uint32_t bit, const char* text)
{
    return ::ShowOptionalWarning(app_.Settings(), bit, OrOwnText(text), app_.MainFrame());
}

void ShellAppServices::ShowOptionalQuestion(int* answer, std::uint32_t bit, const char* text)
{
    AskOptionalWarning(app_.Settings(), answer, bit, OrOwnText(text), app_.MainFrame());
}

std::string ShellAppServices::MidiInErrorText(std::uint32_t code)
{
    return ::MidiInErrorText(code);
}

std::string ShellAppServices::MidiOutErrorText(std::uint32_t code)
{
    return ::MidiOutErrorText(code);
}

std::string ShellAppServices::RunFileDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(static_cast<QWidget*>(request.parent));
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(QtFilters(request.filter));
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QStringFromCp1252(request.defaultExtension));
    if (!request.initialPath.empty()) {
        // A folder is where the dialog starts; anything else is a file proposed in its folder.
        const QString initial = QString::fromLocal8Bit(request.initialPath.c_str());
        if (QFileInfo(initial).isDir())
            dialog.setDirectory(initial);
        else
            dialog.selectFile(initial);
    }
    // Cancel and an empty selection both give an empty string, which callers must read as "no
    // file". Otherwise the path goes back in the local 8-bit encoding, the same one initialPath is
    // read in.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}

bool ShellAppServices::SystemSymbolStringRect(const std::uint8_t* glyphs, int size, RECT* rect)
{
    // Acquire pairs with the release in SetChordNameMetrics: a thread that sees the pointer also
    // sees the finished widths behind it.
    const ChordNameMetrics* metrics = chordMetricsInUse_.load(std::memory_order_acquire);
    return metrics != nullptr && metrics->StringRect(glyphs, size, rect);
}

int ShellAppServices::SystemFontCellWidth()
{
    return chordMetricsInUse_.load(std::memory_order_acquire) != nullptr ? ChordNameMetrics::kCellWidth : 0;
}

void ShellAppServices::SetChordNameMetrics(const ChordNameMetrics& metrics)
{
    // Unmeasured widths are refused, and a second set is ignored: readers may still hold the raw
    // pointer, so the stored object must not be replaced.
    if (!metrics.Measured() || chordMetrics_ != nullptr)
        return;
    chordMetrics_ = std::make_unique<const ChordNameMetrics>(metrics);
    // Published last, after the copy is complete.
    chordMetricsInUse_.store(chordMetrics_.get(), std::memory_order_release);
}

bool ShellAppServices::RunTimeSignatureDialog(void* parent, bool reset, const char* title, TIMESIG& value)
{
    QWidget* owner = static_cast<QWidget*>(parent);
    const std::string caption = title != nullptr ? title : "";
    // Only a dialog result of 1 counts as accepted. A null title is passed on as an empty caption.
    return (reset ? ::RunResetTimeSignatureDialog(value, owner, caption)
                  : ::RunTimeSignatureDialog(value, owner, caption))
        == 1;
}
