// A MIDI file opened in the editor: File > Open of a ".mid" file does all
// of this on the import worker. The file is opened through the import
// plug-in (the build's own sxmidiin.so), analysed and read into strands, the
// strands are laid out as staves, and each score is built by the editor's
// score builder: the score checks, the whole formatting pipeline (chords,
// signatures, beams, stems, spelling, accidentals, ties, spacing) and the
// layout into lines and pages, with the editor's own score and formatting
// services installed. The scores handed over are then dropped.
#include "fontlib/sxw_font_api.h"
#include "fuzz/harness/fuzz_support.h"
#include "notation/commands/editing_passes.h"
#include "notation/score/score.h"
#include "notation/formatting/formatting_services.h"
#include "notation/midi/host_messages.h"
#include "notation/midi/import_module.h"
#include "notation/midi/import_worker.h"
#include "notation/shell/shell_score_services.h"
#include "platform/core/message_target.h"

#include <QGuiApplication>

#include <cstdint>
#include <dlfcn.h>
#include <memory>

namespace {

// The main frame's part in an import: takes every score handed over and
// answers progress with "go on".
class ScoreSink final : public MessageTarget {
public:
    LRESULT HandleMessage(UINT msg, WPARAM, LPARAM lParam) override
    {
        if (msg == WM_SX_OPENSCORE && lParam != 0) {
            delete reinterpret_cast<Score*>(lParam);
            return 1;
        }
        return 0;
    }
};

struct Editor {
    int argc = 1;
    char name[16] = "midiopen";
    char* argv[2] = { name, nullptr };
    QGuiApplication qt { argc, argv };
    ShellScoreServices scoreServices;
    ShellCursorServices cursorServices;
    EditingPasses passes;
    // Held open for the whole run, so the module of each input does not load
    // and unload the plug-in again (its coverage counters stay mapped).
    void* plugin = ::dlopen(SX_MIDIIMPORT_PLUGIN, RTLD_NOW | RTLD_LOCAL);

    Editor()
    {
        SxwfSystemFontLoad();
        SxwfAddEmbeddedFont();
        InstallScoreServices(&scoreServices);
        InstallCursorServices(&cursorServices);
        InstallFormattingServices(&passes);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Editor* editor = new Editor;
    if (editor->plugin == nullptr) {
        return 0;
    }
    const std::string path = fuzzsupport::WriteInput(data, size, "input.mid");
    ScoreSink sink;
    CImportModule module(SX_MIDIIMPORT_PLUGIN, &sink);
    if (module.IsUsable() && module.OpenFile(path, false)) {
        ImportScoresBuild(module);
    }
    return 0;
}
