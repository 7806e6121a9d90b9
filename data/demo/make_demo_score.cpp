// Writes the demo score: a short piece on a grand stave, made as an import
// makes its scores (the import's score builder with the full formatting and
// line layout on the page of the PDF device the program prints to when there
// is no printer), then saved through the program's own score writer.
// usage: make_demo_score <output.sx>
#include "data/demo/demo_score.h"

#include "fontlib/sxw_font_api.h"
#include "notation/commands/editing_passes.h"
#include "notation/document/score_services.h"
#include "notation/formatting/formatting_services.h"
#include "notation/render/render_services.h"
#include "notation/shell/shell_score_services.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {
// The render services of a program without a window: the embedded music font
// is in use and no printer is known.
class DemoRenderServices final : public RenderServices {
public:
    int EmbeddedFontFlag() override { return 1; }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.sx>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    SxwfSystemFontLoad();
    SxwfAddEmbeddedFont();
    DemoRenderServices render;
    InstallRenderServices(&render);
    ShellScoreServices scoreServices;
    InstallScoreServices(&scoreServices);
    EditingPasses passes;
    InstallFormattingServices(&passes);
    const bool written = WriteDemoScore(argv[1]);
    InstallFormattingServices(nullptr);
    InstallScoreServices(nullptr);
    InstallRenderServices(nullptr);
    if (!written) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
