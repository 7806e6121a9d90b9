// Writes the demo score: a short piece on a grand stave, made as an import
// makes its scores (the import's score builder with the full formatting and
// line layout on the page of the PDF device the program prints to when there
// is no printer), then saved through the program's own score writer.
// usage: make_demo_score <output.sx>
//        make_demo_score --samples <folder>   (the sample scores, <name>.sx each)
//        make_demo_score --templates <folder> (the shipped templates, <name>.sxt each)
#include "data/demo/demo_score.h"
#include "data/demo/sample_scores.h"
#include "data/demo/score_templates.h"

#include "fontlib/sxw_font_api.h"
#include "notation/commands/editing_passes.h"
#include "notation/document/score_services.h"
#include "notation/formatting/formatting_services.h"
#include "notation/model/app_services.h"
#include "notation/render/render_services.h"
#include "notation/shell/chord_name_metrics.h"
#include "notation/shell/shell_score_services.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The render services of a program without a window: the embedded music font
// is in use and no printer is known.
class DemoRenderServices final : public RenderServices {
public:
    int EmbeddedFontFlag() override { return 1; }
};

// The chord-name widths the program measures at start-up.
class DemoAppServices final : public AppServices {
public:
    explicit DemoAppServices(const ChordNameMetrics& metrics)
        : metrics_(metrics)
    {
    }
    bool SystemSymbolStringRect(const std::uint8_t* glyphs, int size, RECT* rect) override
    {
        return metrics_.StringRect(glyphs, size, rect);
    }
    int SystemFontCellWidth() override { return metrics_.Measured() ? ChordNameMetrics::kCellWidth : 0; }

private:
    ChordNameMetrics metrics_;
};
} // namespace

int main(int argc, char** argv)
{
    const bool samples = argc == 3 && std::strcmp(argv[1], "--samples") == 0;
    const bool templates = argc == 3 && std::strcmp(argv[1], "--templates") == 0;
    if (argc != 2 && !samples && !templates) {
        std::fprintf(stderr, "usage: %s <output.sx> | --samples <folder> | --templates <folder>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    SxwfSystemFontLoad();
    const int embedded = SxwfAddEmbeddedFont();
    DemoAppServices appServices(ChordNameMetrics::Measure(embedded != 0));
    AppServices* previousApp = InstallAppServices(&appServices);
    DemoRenderServices render;
    InstallRenderServices(&render);
    ShellScoreServices scoreServices;
    InstallScoreServices(&scoreServices);
    EditingPasses passes;
    InstallFormattingServices(&passes);
    const bool written = templates ? WriteTemplateScores(argv[2])
        : samples                  ? WriteSampleScores(argv[2])
                                   : WriteDemoScore(argv[1]);
    InstallFormattingServices(nullptr);
    InstallScoreServices(nullptr);
    InstallRenderServices(nullptr);
    InstallAppServices(previousApp);
    if (!written) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[samples || templates ? 2 : 1]);
        return 1;
    }
    return 0;
}
