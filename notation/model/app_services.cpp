/*
 * Forwards application-wide requests to whichever AppServices object is installed, so callers need
 * no direct link to the application. The accessors fetch the pointer through InstalledAppServices
 * and fall back to null, an empty string or 25 when there is none. The path helpers build on one
 * another, and the two file dialogs fill in a request for RunFileDialog. The progress window is a
 * separate pointer that works without any services installed.
 */
#include "notation/model/app_services.h"

#include <atomic>

namespace {
std::atomic<AppServices*> gServices { nullptr };
std::atomic<void*> gProgressWindow { nullptr };
} // namespace

AppServices* InstallAppServices(AppServices* services)
{
    // The swap is one atomic step, so the caller gets exactly the pointer it displaced and can
    // install that again later.
    return gServices.exchange(services);
}
AppServices* InstalledAppServices()
{
    return gServices.load();
}

CSxwApp* AppObject()
{
    // A single load into a local makes the null test and the call use the same pointer, even if
    // another thread installs a different one in between.
    AppServices* s = InstalledAppServices();
    return s ? s->Application() : nullptr;
}

CMainFrame* MainFrameObject()
{
    AppServices* s = InstalledAppServices();
    return s ? s->MainFrame() : nullptr;
}

AppSettings* GlobalOptions()
{
    AppServices* s = InstalledAppServices();
    return s ? s->Settings() : nullptr;
}

DisplayOptions* AppDisplayOptions()
{
    AppServices* s = InstalledAppServices();
    return s ? s->DisplayOptionsTemplate() : nullptr;
}

std::string AppFolderPath(int slot)
{
    AppServices* s = InstalledAppServices();
    return s ? s->FolderPath(slot) : std::string();
}

std::string FolderJoin(const std::string& folder, const char* name)
{
    std::string path = folder;
    // An empty folder gets no slash, since that would turn a relative name into one at the root.
    if (!path.empty() && path.back() != '/')
        path += '/';
    if (name != nullptr)
        path += name;
    return path;
}

std::string FolderFilePath(int slot, const char* name)
{
    return FolderJoin(AppFolderPath(slot), name);
}

std::uint16_t AppScoreFileVersion()
{
    AppServices* s = InstalledAppServices();
    return s ? s->ScoreFileVersion() : 25;
}

void* ProgressWindow()
{
    return gProgressWindow.load();
}
void SetProgressWindow(void* window)
{
    gProgressWindow.store(window);
}
int LenientHeaderFlag()
{
    return 1;
}

std::string PercussionMapFileDialog(void* parent, const char* initialPath, bool open)
{
    FileDialogRequest request;
    request.parent = parent;
    request.open = open;
    request.filter = "Percussion map files (*.sxp)|*.sxp|All files (*.*)|*.*||";
    request.defaultExtension = "sxp";
    // With no folder text for slot 2, this leaves just the pattern "*.sxp".
    request.initialPath = (initialPath != nullptr && *initialPath != '\0') ? std::string(initialPath)
                                                                           : FolderFilePath(2, "*.sxp");
    request.flags = open ? 0x1808u : 0x000Eu;
    AppServices* s = InstalledAppServices();
    return s ? s->RunFileDialog(request) : std::string();
}

std::string TemplateFileDialog(void* parent, const char* initialPath)
{
    FileDialogRequest request;
    request.parent = parent;
    request.open = false;
    request.filter = "Template files (*.sxt)|*.sxt|All files (*.*)|*.*||";
    request.defaultExtension = "sxt";
    request.initialPath
        = (initialPath != nullptr && *initialPath != '\0') ? std::string(initialPath) : AppFolderPath(2);
    request.flags = 0x000Eu;
    AppServices* s = InstalledAppServices();
    return s ? s->RunFileDialog(request) : std::string();
}
