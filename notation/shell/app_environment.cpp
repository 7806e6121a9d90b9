/*
 * Answers the start-up and shut-down questions by passing them on to Qt, the font library, the
 * plug-in scan and the platform's folder and help functions. The object keeps no state of its own,
 * so each answer is fetched afresh. Paths leave here as plain strings, and only the data folder is
 * given a closing slash, which the help path relies on.
 */
#include "notation/shell/app_environment.h"

#include "fontlib/sxw_font_api.h"
#include "notation/document/backup_keeper.h"
#include "notation/shell/import_modules.h"
#include "platform/shell/shell.h"
#include "platform/ui/help_service.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <filesystem>
#include <system_error>

namespace {
std::string WithSlash(std::string folder)
{
    // An empty folder stays empty; a slash added to it would name the root of the file system.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

bool SystemAppEnvironment::RegisterFrameClass()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The cast gives null both when no application object exists and when it is a QCoreApplication
    // without windows.
    if (app == nullptr)
        return false;
    // An icon set earlier is kept; the style's stock icon only fills the gap.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(app->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    return true;
}

int SystemAppEnvironment::SystemFontLoad()
{
    return SxwfSystemFontLoad();
}

int SystemAppEnvironment::SystemFontUnload()
{
    return SxwfSystemFontUnload();
}

int SystemAppEnvironment::AddEmbeddedFont()
{
    return SxwfAddEmbeddedFont();
}

int SystemAppEnvironment::RemoveEmbeddedFont()
{
    return SxwfRemoveEmbeddedFont();
}

std::size_t SystemAppEnvironment::ScanPlugins(ImportModuleList& list)
{
    return PluginScan(list, PluginFolder());
}

bool SystemAppEnvironment::TimerMinimumPeriod(UINT& period)
{
    // The timer thread of the platform layer keeps absolute deadlines of the
    // steady clock; 1 ms is its finest period.
    period = 1;
    return true;
}

// The fixed 1 ms period needs no request to the system, so beginning and ending one do nothing.
void SystemAppEnvironment::BeginTimerPeriod(UINT) { }

void SystemAppEnvironment::EndTimerPeriod(UINT) { }

std::string SystemAppEnvironment::ProgramFilePath()
{
    std::error_code ec;
    // With the error code passed in, a failed read gives an empty path instead of throwing.
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::string SystemAppEnvironment::DataFolder()
{
    // The leading :: picks the free function; the bare name would find this member.
    return WithSlash(::DataFolder().string());
}

std::string SystemAppEnvironment::TempFolder()
{
    // Slot 7 holds the backup copies: the user's own folder, never the
    // shared temporary folder where others could read them.
    return BackupKeeper::DefaultBackupFolder();
}

std::string SystemAppEnvironment::DocumentsFolder()
{
    return ::DocumentsFolder().string();
}

std::string SystemAppEnvironment::HelpFilePath()
{
    // This calls the member, whose closing slash lets the file name follow directly.
    return DataFolder() + "help/contents.html";
}

bool SystemAppEnvironment::ShowHelp(std::uint32_t context, unsigned command, const std::string& helpFile)
{
    return ShowHelpFile(helpFile, context, command, QApplication::activeWindow());
}
