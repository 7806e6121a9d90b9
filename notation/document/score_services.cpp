/*
 * Holds the one pointer to the installed services, shared by all threads, and the built-in answers
 * used without it. CurrentScoreServices reads the pointer on each call and falls back to a
 * constant built-in object, so callers need no null test.
 */
#include "notation/document/score_services.h"

#include "notation/score/chord_object_index.h"
#include "notation/score/score.h"
#include "notation/score/score_page_layout.h"
#include "notation/model/default_fonts.h"

#include <atomic>
#include <cstring>

namespace {
const ScoreServices kBuiltIn;
std::atomic<ScoreServices*> gInstalled { nullptr };
} // namespace

ScoreServices* InstallScoreServices(ScoreServices* services)
{
    // Only the swap is atomic: a thread that already holds a reference goes on using the previous
    // object, which must therefore outlive that use.
    return gInstalled.exchange(services);
}

const ScoreServices& CurrentScoreServices()
{
    const ScoreServices* installed = gInstalled.load();
    return installed ? *installed : kBuiltIn;
}

LOGFONT ScoreServices::DefaultLogFont(bool withFace) const
{
    return ::DefaultLogFont(withFace);
}

LOGFONT ScoreServices::DefaultTextLogFont(int kind) const
{
    return ::DefaultTextLogFont(kind);
}

std::string ScoreServices::MidiPatchName(int patch) const
{
    // Patches count from 0 and the names from 1, so patch 0 is "Program 1".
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
