// AppEnvironment: what start-up and shut-down ask of the system, in one
// place so that tests can replace it: the frame window's class (a GUI
// application to show windows on), the music fonts of the font library, the
// plug-in scan, the timer period, the program's own path and the standard
// folders, and the help system.
//
// SystemAppEnvironment gives the real answers. User-interface thread only.
#pragma once

#include "notation/shell/import_modules.h"
#include "platform/core/geometry.h"

#include <cstddef>
#include <string>

class AppEnvironment {
public:
    virtual ~AppEnvironment() = default;

    // Prepares the main window's class (the application's window icon);
    // false when there is no GUI application to show windows on.
    virtual bool RegisterFrameClass() = 0;
    // The font library's system music font and embedded music face.
    virtual int SystemFontLoad() = 0;
    virtual int SystemFontUnload() = 0;
    virtual int AddEmbeddedFont() = 0;
    virtual int RemoveEmbeddedFont() = 0;
    // Fills the list with the import modules of the plug-in folder.
    virtual std::size_t ScanPlugins(ImportModuleList& list) = 0;
    // The timer device's minimum period in ms (false when it cannot be read),
    // and the begin and end of a period.
    virtual bool TimerMinimumPeriod(UINT& period) = 0;
    virtual void BeginTimerPeriod(UINT period) = 0;
    virtual void EndTimerPeriod(UINT period) = 0;
    // The program file's path.
    virtual std::string ProgramFilePath() = 0;
    // The shipped data folder (with its trailing '/').
    virtual std::string DataFolder() = 0;
    // The temporary folder and the user's documents folder (empty when unknown).
    virtual std::string TempFolder() = 0;
    virtual std::string DocumentsFolder() = 0;
    // The help file's path.
    virtual std::string HelpFilePath() = 0;
    // Shows help (context, command, help file); false when no help is available.
    virtual bool ShowHelp(std::uint32_t context, unsigned command, const std::string& helpFile) = 0;
};

class SystemAppEnvironment : public AppEnvironment {
public:
    bool RegisterFrameClass() override;
    int SystemFontLoad() override;
    int SystemFontUnload() override;
    int AddEmbeddedFont() override;
    int RemoveEmbeddedFont() override;
    std::size_t ScanPlugins(ImportModuleList& list) override;
    bool TimerMinimumPeriod(UINT& period) override;
    void BeginTimerPeriod(UINT period) override;
    void EndTimerPeriod(UINT period) override;
    std::string ProgramFilePath() override;
    std::string DataFolder() override;
    std::string TempFolder() override;
    std::string DocumentsFolder() override;
    std::string HelpFilePath() override;
    bool ShowHelp(std::uint32_t context, unsigned command, const std::string& helpFile) override;
};
