/*
 * Drives one import library through a document handle. Open or OpenFile obtains the handle, or
 * SetDocument supplies it, and the strand and item calls pass it to the library until the
 * destructor closes it. A strand call must come before the item calls, since it selects the strand
 * and restarts the reader's counters. The host services sit apart from the modules in one shared
 * pointer, which only the dialog-based Open uses here.
 */
#include "notation/midi/import_module.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// Not owned. The atomic covers the pointer alone, so an installed object has to outlive every call
// that may still be using it.
std::atomic<ImportHostServices*> g_services { nullptr };

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    // Both strings must end together: "midi" matches "MIDI", but "MIDI 2" stops at i = 4 with two
    // characters left and fails.
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

} // namespace

// Hands back the previous services so that a caller can restore them; null brings the built-in
// answers back.
ImportHostServices* InstallImportHostServices(ImportHostServices* services)
{
    return g_services.exchange(services);
}

const ImportHostServices& CurrentImportHostServices()
{
    static const ImportHostServices builtIn;
    const ImportHostServices* s = g_services.load();
    return s != nullptr ? *s : builtIn;
}

CImportModule::CImportModule(const char* path, MessageTarget* owner)
    : owner_(owner)
{
    if (path != nullptr) {
        path_ = path;
        if (library_.Load(path_)) {
            if (auto name = Fn<SxImportFormatNameFn>("sxImportFormatName")) {
                const char* text = name();
                // Copied into a string, so the name does not depend on the library's memory; a
                // null name becomes empty.
                formatName_ = text != nullptr ? text : "";
            }
        }
    }
}

CImportModule::~CImportModule()
{
    // The close function lives in the library, so it has to run before Unload. An adopted document
    // is closed here as well.
    if (document_ != nullptr && library_.IsLoaded()) {
        if (auto close = Fn<SxImportCloseFn>("sxImportClose"))
            close(&document_);
    }
    library_.Unload();
}

bool CImportModule::IsUsable()
{
    if (!library_.IsLoaded())
        return false;
    auto version = Fn<SxImportVersionFn>("sxImportVersion");
    return version != nullptr && version() > 0;
}

bool CImportModule::Open()
{
    // One document per module: a second open would overwrite the handle and the first document
    // could no longer be closed.
    if (!library_.IsLoaded() || document_ != nullptr)
        return false;
    auto open = Fn<SxImportOpenFn>("sxImportOpen");
    if (open == nullptr)
        return false;
    const bool midi = EqualsIgnoringCase(formatName_, "MIDI");
    const ImportHostServices& services = CurrentImportHostServices();
    std::error_code ec;
    // The library's open call takes no folder, so the starting folder is passed through the
    // process's current directory. If the change fails, the directory stays as it was.
    if (midi) {
        const std::string folder = services.MidiFolder();
        if (!folder.empty())
            std::filesystem::current_path(folder, ec);
    }
    document_ = open(owner_, kProgressMessage);
    // Stored even when no document was opened, so the folder is kept after a cancelled dialog too.
    if (midi) {
        const std::filesystem::path now = std::filesystem::current_path(ec);
        if (!ec)
            services.SetMidiFolder(now.string());
    }
    return document_ != nullptr;
}

bool CImportModule::OpenFile(const std::string& file, bool moduleReports)
{
    if (!library_.IsLoaded() || document_ != nullptr || file.empty())
        return false;
    // The fallback function takes neither owner nor message, so moduleReports has no effect on it.
    if (auto open = Fn<SxImportOpenPathFn>("sxImportOpenPath"))
        document_ = open(moduleReports ? owner_ : nullptr, kProgressMessage, file.c_str());
    else if (auto byName = Fn<SxImportOpenFromNameFn>("sxImportOpenFromName"))
        document_ = byName(file.c_str());
    return document_ != nullptr;
}

std::uint32_t CImportModule::Error()
{
    // 0 also stands for "no document" and "no such function", so it does not prove that an import
    // succeeded.
    if (!library_.IsLoaded() || document_ == nullptr)
        return 0;
    auto fn = Fn<SxImportErrorFn>("sxImportError");
    return fn != nullptr ? fn(document_) : 0;
}

bool CImportModule::Initialise()
{
    if (!library_.IsLoaded() || document_ == nullptr)
        return false;
    auto fn = Fn<SxImportInitialiseFn>("sxImportInitialise");
    return fn != nullptr && fn(document_) != 0;
}

int CImportModule::StrandCount()
{
    if (!library_.IsLoaded() || document_ == nullptr)
        return 0;
    auto fn = Fn<SxImportStrandCountFn>("sxImportStrandCount");
    return fn != nullptr ? fn(document_) : 0;
}

bool CImportModule::CallList(const char* name)
{
    if (!library_.IsLoaded() || document_ == nullptr)
        return false;
    auto fn = Fn<SxImportListFn>(name);
    return fn != nullptr && fn(document_);
}

bool CImportModule::CallItem(const char* name, IMPORTITEM* item)
{
    if (!library_.IsLoaded() || document_ == nullptr || item == nullptr)
        return false;
    auto fn = Fn<SxImportItemFn>(name);
    return fn != nullptr && fn(document_, item);
}

// Restarts only the position and the multiplet state; clef, key, tempo and bar length carry over
// into the next strand.
void CImportModule::ResetStrandReader()
{
    barCount = 0;
    timeInBar = 0;
    multipletOpen = false;
    multipletWritten = 0;
}

bool CImportModule::GetStartItems()
{
    if (!CallList("sxImportGetStartItems"))
        return false;
    strandIndex = 0;
    barCount = 0;
    return true;
}

bool CImportModule::GetGuideStrand()
{
    // Reset before the call, so the counters are cleared even if the strand cannot be had;
    // strandIndex changes only on success.
    ResetStrandReader();
    if (!CallList("sxImportGetGuideStrand"))
        return false;
    strandIndex = kGuideStrand;
    return true;
}

bool CImportModule::GetFirstStrand()
{
    ResetStrandReader();
    if (!CallList("sxImportGetFirstStrand"))
        return false;
    strandIndex = 0;
    return true;
}

bool CImportModule::GetNextStrand()
{
    ResetStrandReader();
    if (!CallList("sxImportGetNextStrand")) {
        strandIndex = kNoStrand;
        return false;
    }
    // Counts on from GetFirstStrand's 0. Stepping on from the guide strand would turn -2 into -1,
    // which is kNoStrand.
    ++strandIndex;
    return true;
}

bool CImportModule::GetFirstItem(IMPORTITEM* item)
{
    return CallItem("sxImportGetFirstItem", item);
}

bool CImportModule::GetNextItem(IMPORTITEM* item)
{
    return CallItem("sxImportGetNextItem", item);
}

bool CImportModule::GetStartVoicing(IMPORTITEM* item)
{
    return CallItem("sxImportGetStartVoicing", item);
}

bool CImportModule::RecordUncertainty()
{
    // The guide strand (-2) and no strand (-1) are both negative, so neither is recorded. The two
    // lists grow together: entry i of each forms one pair.
    if (strandIndex < 0)
        return false;
    uncertainStrands.push_back(strandIndex);
    uncertainBars.push_back(barCount);
    return true;
}
