/*
 * Turns the program's parameters into a start-up command, a file name and print targets. Parse
 * classifies each parameter in order and passes it to ParseParam, which settles the final command
 * and the splash screen only on the last one. ExpandFileName is a separate step on the file name
 * found, so it has an effect only after parsing.
 */
#include "notation/shell/command_line.h"

#include <cstring>
#include <filesystem>
#include <glob.h>
#include <strings.h>

namespace {
bool SameNoCase(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}
} // namespace

bool SxwCommandLineInfo::IsFlag(const std::string& param)
{
    if (param.size() < 2)
        return false;
    if (param[0] == '-')
        return true;
    // For example /p is a switch unless such a file exists, while /home/tune.sx holds a second
    // slash and is a plain name.
    if (param[0] != '/' || param.find('/', 1) != std::string::npos)
        return false;
    std::error_code ec;
    return !std::filesystem::exists(param, ec);
}

void SxwCommandLineInfo::Parse(const std::vector<std::string>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string& p = params[i];
        const bool flag = IsFlag(p);
        std::string text = p;
        if (flag)
            text = p.substr(p.starts_with("--") ? 2 : 1);
        ParseParam(text, flag, i + 1 == params.size());
    }
    // With no parameters the loop body never runs, so the closing step is reached through one
    // empty plain parameter.
    if (params.empty())
        ParseParam(std::string(), false, true);
}

void SxwCommandLineInfo::ParseParam(const std::string& param, bool isFlag, bool isLast)
{
    if (isFlag) {
        if (!param.empty() && param[0] == 'a')
            play = true;
        else if (param == "pt")
            shellCommand = FilePrintTo;
        else if (param == "p")
            shellCommand = FilePrint;
        else if (SameNoCase(param, "Unregister") || SameNoCase(param, "Unregserver"))
            shellCommand = AppUnregister;
        else if (param == "dde")
            shellCommand = FileDDE;
        else if (SameNoCase(param, "Embedding"))
            runEmbedded = true;
        else if (SameNoCase(param, "Automation"))
            runAutomated = true;
    } else if (!param.empty()) {
        // Once pt has been seen, plain parameters fill file, printer, driver and port in that
        // order; without it only the first is kept.
        if (fileName.empty())
            fileName = param;
        else if (shellCommand == FilePrintTo && printerName.empty())
            printerName = param;
        else if (shellCommand == FilePrintTo && driverName.empty())
            driverName = param;
        else if (shellCommand == FilePrintTo && portName.empty())
            portName = param;
    }
    // Decided last because a switch may follow the name: tune.sx alone becomes FileOpen, but
    // tune.sx /p stays FilePrint.
    if (isLast) {
        if (shellCommand == FileNew && !fileName.empty())
            shellCommand = FileOpen;
        showSplash = !runEmbedded && !runAutomated && shellCommand != FileDDE;
    }
}

void ExpandFileName(SxwCommandLineInfo& info)
{
    if (info.fileName.empty())
        return;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (info.fileName.find_first_of("*?[") != std::string::npos) {
        glob_t found {};
        if (::glob(info.fileName.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0)
            info.fileName = fs::absolute(found.gl_pathv[0], ec).lexically_normal().string();
        ::globfree(&found);
        return;
    }
    if (fs::exists(info.fileName, ec)) {
        const fs::path full = fs::absolute(info.fileName, ec).lexically_normal();
        if (!ec)
            info.fileName = full.string();
    }
}
