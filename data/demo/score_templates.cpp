#include "data/demo/score_templates.h"

#include "data/demo/demo_strand.h"
#include "data/demo/sample_scores.h"
#include "notation/score/score.h"
#include "notation/score/stave_entry.h"
#include "notation/score/stave_kind.h"
#include "notation/midi/import_worker.h"

#include <filesystem>

namespace demo {
namespace {

struct TemplateStave {
    int clef; // kClefTreble, kClefBass, ...
    const char* name;
    std::uint32_t flags; // group and bar-line joins
    // The MIDI channel (0-based) and the General MIDI voice (0-based, 128:
    // none) the stave's part plays with: each instrument of a template has
    // a channel and a voice of its own, the two hands of a piano share one.
    int channel = 0;
    int program = 128;
    char kind = kStaveKindStandard;
    // Octaves the stave's music sounds higher than written (-1: the tenor's
    // treble clef, with its 8 under it).
    int octaves = 0;
};

struct TemplateLayout {
    const char* name; // the file's name without ".sxt"
    std::vector<TemplateStave> staves;
};

// A brace over two staves with the bar lines drawn through both.
constexpr std::uint32_t kBraceTop = kStaveJoinsNext | kStaveBrace | kStaveGroupContinues;
constexpr std::uint32_t kBraceBottom = kStaveBrace;
// A bracket over several staves; `join` draws the bar lines through them.
constexpr std::uint32_t BracketInner(bool join)
{
    return kStaveBracket | kStaveGroupContinues | (join ? kStaveJoinsNext : 0u);
}
constexpr std::uint32_t kBracketLast = kStaveBracket;

const std::vector<TemplateLayout>& Layouts()
{
    // General MIDI voices, counted from 0.
    constexpr int kPiano = 0;
    constexpr int kVoiceOohs = 53;
    constexpr int kChoirAahs = 52;
    constexpr int kViolin = 40;
    constexpr int kViola = 41;
    constexpr int kCello = 42;
    static const std::vector<TemplateLayout> layouts {
        { "Piano", { { kClefTreble, "", kBraceTop, 0, kPiano }, { kClefBass, "", kBraceBottom, 0, kPiano } } },
        { "Voice and piano",
            { { kClefTreble, "Voice", 0, 0, kVoiceOohs }, { kClefTreble, "Piano", kBraceTop, 1, kPiano },
                { kClefBass, "", kBraceBottom, 1, kPiano } } },
        { "SATB choir",
            { { kClefTreble, "Soprano", BracketInner(false), 0, kChoirAahs },
                { kClefTreble, "Alto", BracketInner(false), 1, kChoirAahs },
                { kClefTreble, "Tenor", BracketInner(false), 2, kChoirAahs, kStaveKindStandard, -1 },
                { kClefBass, "Bass", kBracketLast, 3, kChoirAahs } } },
        { "String quartet",
            { { kClefTreble, "Violin I", BracketInner(true), 0, kViolin },
                { kClefTreble, "Violin II", BracketInner(true), 1, kViolin },
                { kClefAlto, "Viola", BracketInner(true), 2, kViola }, { kClefBass, "Cello", kBracketLast, 3, kCello } } },
        { "Lead sheet",
            { { kClefTreble, "Chords", 0, 0, kPiano, kStaveKindChord }, { kClefTreble, "", 0, 1, kPiano } } },
    };
    return layouts;
}

const TemplateLayout* FindLayout(const std::string& name)
{
    for (const TemplateLayout& layout : Layouts())
        if (name == layout.name)
            return &layout;
    return nullptr;
}

} // namespace
} // namespace demo

std::unique_ptr<Score> BuildTemplateScore(const std::string& name)
{
    const demo::TemplateLayout* layout = demo::FindLayout(name);
    if (layout == nullptr)
        return nullptr;
    TIMESIG time;
    TimeSigInit(time, 4, 4);
    ImportedMusic music;
    music.tune = TuneSettings(0, 4, 4, demo::kCrotchetValue, 96);
    for (const demo::TemplateStave& stave : layout->staves) {
        // Each stave starts empty: its clef, the time, the end of its part.
        demo::DemoStrand strand(ClefFromCode(stave.clef), 0, time);
        music.strands.push_back(strand.End());
        music.staveNames.emplace_back(stave.name);
        music.staveFlags.push_back(stave.flags);
        music.staveKinds.push_back(stave.kind);
    }
    std::unique_ptr<Score> score = demo::BuildMusic(music, {});
    if (score == nullptr)
        return nullptr;
    // A part written an octave from where it sounds, as the instrument list
    // has the tenor voice, shows that octave by its clef.
    for (std::size_t i = 0; i < layout->staves.size(); ++i)
        demo::SetStaveOctaves(*score, static_cast<int>(i), layout->staves[i].octaves);
    // Each part's channel and voice.
    for (std::size_t i = 0; i < layout->staves.size(); ++i) {
        const demo::TemplateStave& stave = layout->staves[i];
        score->Parts().SetPartMidiChannel(static_cast<int>(i), stave.channel);
        score->TuneSettings().Channels().SetPatch(stave.channel, stave.program);
    }
    return score;
}

bool WriteTemplateScores(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool all = true;
    for (const demo::TemplateLayout& layout : demo::Layouts()) {
        const std::unique_ptr<Score> score = BuildTemplateScore(layout.name);
        all = score != nullptr && score->SaveToFile(folder + "/" + layout.name + ".sxt") && all;
    }
    return all;
}
