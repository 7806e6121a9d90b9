#include "notation/document/score_services.h"

#include "notation/cursor/chord_object_index.h"
#include "notation/document/score.h"
#include "notation/document/score_page_layout.h"

#include <atomic>
#include <cstring>

namespace {
const ScoreServices kBuiltIn;
std::atomic<ScoreServices*> gInstalled { nullptr };

void SetFace(LOGFONT& font, const char* face)
{
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
}
} // namespace

ScoreServices* InstallScoreServices(ScoreServices* services)
{
    return gInstalled.exchange(services);
}

const ScoreServices& CurrentScoreServices()
{
    const ScoreServices* installed = gInstalled.load();
    return installed ? *installed : kBuiltIn;
}

LOGFONT ScoreServices::DefaultLogFont(bool withFace) const
{
    LOGFONT font;
    font.lfHeight = -10;
    font.lfWeight = FW_NORMAL;
    font.lfQuality = DRAFT_QUALITY;
    if (withFace) {
        font.lfOutPrecision = OUT_TT_PRECIS;
        font.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
        SetFace(font, "serif");
    }
    return font;
}

LOGFONT ScoreServices::DefaultTextLogFont(int kind) const
{
    LOGFONT font = DefaultLogFont(true);
    switch (kind) {
    case 1: // title
        font.lfHeight = 17;
        font.lfWeight = FW_BOLD;
        break;
    case 2: // credit
    case 3: // index
        font.lfHeight = 12;
        break;
    default: // headers, footers, copyright and text items
        font.lfHeight = 10;
        break;
    }
    return font;
}

std::string ScoreServices::MidiPatchName(int patch) const
{
    return "Program " + std::to_string(patch + 1);
}

void ScoreServices::CollectChordObjects(const ScoreMusic&, ChordObjectIndex& index) const
{
    index.RemoveAll();
}

std::unique_ptr<ScorePageLayout> ScoreServices::CreatePageLayout(ScoreLayout&) const
{
    return nullptr;
}

CSize ScoreServices::MeasureText(const LOGFONT&, std::string_view) const
{
    return CSize(0, 0);
}

bool ScoreServices::BeginFileWrite(
    const ScoreLayout&, CaretPosition&, std::int32_t&, std::int32_t&, std::int32_t&) const
{
    return false;
}

void ScoreServices::TidyForTemplate(ScoreLayout& copy) const
{
    copy.RebuildBarIndex(0);
    copy.RebuildLineTable();
}
