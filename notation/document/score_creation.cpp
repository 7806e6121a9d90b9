// Score creation: the modes of CreateScore, the build from New Score
// settings and the build from a template.
#include "notation/document/score_creation.h"

#include "notation/document/clipboard_port.h"
#include "notation/document/disk_file.h"
#include "notation/document/internal/document_files.h"
#include "notation/document/internal/score_file_format.h"
#include "notation/document/new_score_settings.h"
#include "notation/document/score_services.h"
#include "notation/score/stave_entry.h"
#include "notation/model/note.h"

#include <sys/stat.h>

namespace {
// Templates are small; anything far larger is not read.
constexpr std::size_t kMaxTemplateBytes = 64u * 1024u * 1024u;

bool SameTempo(const TEMPO& a, const TEMPO& b)
{
    return a.beat == b.beat && a.perMinute == b.perMinute;
}
} // namespace

std::unique_ptr<Score> CreateScore(ScoreCreationRequest& request)
{
    const ScoreServices& services = CurrentScoreServices();
    switch (request.mode) {
    case kCreateFromClipboard: {
        auto score = std::make_unique<Score>();
        if (request.clipboard == nullptr || !score->ReadClipboard(*request.clipboard)) {
            score->AddStatus(ScoreLayout::kStatusUnusable);
            return score;
        }
        if (services.FitScoreToPage(*score, false))
            score->ResetEntryState();
        // The clipboard's line breaks were made for the page it was cut from.
        services.RebreakOverfullLines(*score);
        return score;
    }
    case kCreateCopy:
        return request.copySource != nullptr ? std::make_unique<Score>(*request.copySource) : nullptr;
    case kCreateOpenFile: {
        auto score = std::make_unique<Score>();
        const std::uint16_t version = score->ReadScoreFile(request.path, request.readStamp);
        if ((score->Status() & ScoreLayout::kStatusEmptyFile) != 0) {
            request.mode = kCreateNewAfterEmptyFile;
            return CreateScore(request);
        }
        if (version != 0)
            services.SetEntryChordStyle(score->Texts().ChordStyle());
        return score;
    }
    case kCreateAdopt:
        return std::move(request.adopted);
    default: {
        NewScoreSettings settings;
        if (!services.RunNewScoreDialog(settings))
            return nullptr;
        auto score = std::make_unique<Score>();
        if (request.mode == kCreateNewScore || request.mode == kCreateNewAfterEmptyFile)
            request.builtFromTemplate = score->BuildFromSettings(settings) && !settings.templatePath.empty();
        return score;
    }
    }
}

bool Score::BuildFromSettings(const NewScoreSettings& settings)
{
    if (!settings.templatePath.empty())
        return BuildFromTemplate(settings);
    return BuildFromNewSettings(
        settings.staveCount, settings.key, settings.time, settings.tempo, settings.showTempoMarking != 0);
}

bool Score::BuildFromNewSettings(
    int staveCount, KEY key, const TIMESIG& time, const TEMPO& tempo, bool showTempoMarking)
{
    const ScoreServices& services = CurrentScoreServices();
    SetSavedCaret(CaretPosition { 0, 1, 0, 0 });
    SetViewFontId(0);
    SetViewScale(6, 2);

    const int channel = services.DefaultMidiChannel();
    ScoreStructure structure(staveCount, key, channel >= 0 && channel <= 15 ? channel : 0);
    structure.SetAllBarLineJoins(true);
    // The staves of a new score are an ensemble's: one bracket groups them
    // all (a template gives a piano its brace).
    if (staveCount > 1) {
        for (int s = 0; s < staveCount; ++s) {
            if (auto* entry = structure.StaveEntryAt(s)) {
                entry->SetGroupKind(static_cast<int>(kStaveBracket));
                entry->SetGroupContinues(s + 1 < staveCount);
            }
        }
        structure.UpdatePartStaveFlags();
    }
    Structure() = structure;

    ::TuneSettings& tune = TuneSettings();
    const bool changed = tune.Key() != key || !(tune.TimeSig() == time) || !SameTempo(tune.Tempo(), tempo);
    tune.SetKey(key);
    tune.SetTimeSig(time);
    tune.SetTempo(tempo);

    bool built = true;
    for (int i = 0; i < kStrandCount; ++i) {
        StrandAt(i).RemoveAll();
        if (built && i < PartCount())
            built = services.BuildStrandStart(
                StrandAt(i), ClefFromCode(kClefTreble), key, time, showTempoMarking);
    }
    if (built) {
        RebuildChordObjectIndex();
        RebuildBarIndex(0);
        RebuildLineTable();
    } else {
        for (int i = 0; i < kStrandCount; ++i)
            StrandAt(i).RemoveAll();
        Bars().Clear();
        // A score without its start music cannot be edited: it is marked as a
        // failed start build is everywhere else.
        EditModeSet(kEditBroken);
        AddStatus(kStatusUnusable);
    }
    const bool fitted = services.FitScoreToPage(*this, changed);
    if (fitted)
        ResetEntryState();
    return fitted && built;
}

bool Score::BuildFromTemplate(const NewScoreSettings& settings)
{
    const std::string& path = settings.templatePath;
    struct stat st { };
    std::string bytes;
    if (::stat(path.c_str(), &st) != 0 || !document_files::IsReadableFile(path)
        || !document_files::ReadSmallFile(path, kMaxTemplateBytes, bytes)) {
        document_files::ShowTableMessage(score_file::kMsgCannotOpen, path);
        return false;
    }
    const bool showTempo = settings.showTempoMarking != 0;
    if (bytes.empty())
        return BuildFromNewSettings(1, settings.key, settings.time, settings.tempo, showTempo);
    const std::span<const std::uint8_t> file(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // A template that cannot be read must not leave this score half filled:
    // it is read into a scratch score first.
    if (ScoreLayout().LoadFromBytes(file, path) == 0)
        return false;
    LoadFromBytes(file, path);
    ::TuneSettings& tune = TuneSettings();
    tune.SetKey(settings.key);
    tune.SetTimeSig(settings.time);
    tune.SetTempo(settings.tempo);
    RebuildBarIndex(0);
    RebuildLineTable();
    CurrentScoreServices().FinishTemplateScore(*this, showTempo);
    // The template's line breaks were made for its own names and page.
    CurrentScoreServices().RebreakOverfullLines(*this);
    ResetEntryState();
    return true;
}

void Score::ResetEntryState() const
{
    NOTE note(3, 3);
    note.w = field::typ.Set(note.w, static_cast<std::uint32_t>(TimeSigBeatValue(TuneSettings().TimeSig())));
    CurrentScoreServices().SetEntryState(note, StartKey(), Texts().ChordStyle());
}
