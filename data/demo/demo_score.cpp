#include "data/demo/demo_score.h"

#include "data/demo/demo_strand.h"
#include "data/demo/sample_scores.h"
#include "notation/score/stave_entry.h"
#include "notation/midi/import_worker.h"

#include <string>
#include <vector>

namespace demo {
namespace {

Strand DemoTreble(TIMESIG time, std::vector<std::string>& syllables)
{
    DemoStrand s(ClefFromCode(kClefTreble), 0, time);
    // 1: crotchets with a syllable each
    s.Note({ C4 }, kCrotchetValue).Sing("Sing").Note({ D4 }, kCrotchetValue).Sing("a")
        .Note({ E4 }, kCrotchetValue).Sing("new").Note({ F4 }, kCrotchetValue).Sing("song,").Bar();
    // 2: quavers in two beamed groups
    s.Note({ G4 }, kQuaverValue).Note({ A4 }, kQuaverValue).Note({ B4 }, kQuaverValue).Note({ C5 }, kQuaverValue)
        .Note({ D5 }, kQuaverValue).Note({ C5 }, kQuaverValue).Note({ B4 }, kQuaverValue).Note({ A4 }, kQuaverValue)
        .Bar();
    // 3: chords, one with a second; a flat
    s.Note({ E4, G4, C5 }, kMinimValue).Sing("all").Note({ F4, G4, B4 }, kCrotchetValue).Sing("the")
        .Note({ Bb4 }, kCrotchetValue).Sing("earth,").Bar();
    // 4: an accidental again in the next bar, a tie across the bar line; a
    // word of two syllables
    s.Note({ A4 }, kCrotchetValue).Sing("re").Note({ Bb4 }, kCrotchetValue).Sing("joice", true)
        .Note({ G4 }, kMinimValue).Sing("and").Bar();
    s.Note({ G4 }, kCrotchetValue, 0, true).Note({ E4 }, kCrotchetValue).Sing("be").Note({ D4 }, kMinimValue)
        .Sing("glad.").Bar();
    // 6: G major, 3/4, semiquavers
    s.Key(1).Time(3, 4);
    s.Note({ B4 }, kSemiquaverValue).Note({ C5 }, kSemiquaverValue).Note({ D5 }, kSemiquaverValue)
        .Note({ E5 }, kSemiquaverValue).Note({ D5 }, kCrotchetValue).Note({ Fs5 }, kCrotchetValue).Bar();
    s.Note({ G5 }, kCrotchetValue).Note({ D5 }, kQuaverValue, 1).Note({ B4 }, kSemiquaverValue)
        .Note({ A4 }, kCrotchetValue).Bar();
    s.Note({ G4, B4, D5 }, kMinimValue, 1).Bar();
    syllables = s.Syllables();
    return s.End();
}

Strand DemoBass(TIMESIG time)
{
    DemoStrand s(ClefFromCode(kClefBass), 0, time);
    // Dynamics under the bass stave (the lyrics take the room between the
    // staves): mp, f and p by their levels.
    constexpr int mp = 3;
    constexpr int f = 5;
    constexpr int p = 2;
    s.Note({ C3, E3, G3 }, kMinimValue, 0, false, mp).Note({ G2 }, kMinimValue).Bar();
    s.Note({ E3 }, kCrotchetValue).Note({ F3 }, kCrotchetValue).Note({ G3 }, kCrotchetValue).Note({ F3 }, kCrotchetValue)
        .Bar();
    s.Note({ C3 }, kMinimValue, 0, false, f).Note({ D3 }, kMinimValue).Bar();
    s.Note({ F2 }, kCrotchetValue).Note({ D3 }, kCrotchetValue).Note({ C3 }, kQuaverValue).Note({ B2 }, kQuaverValue)
        .Note({ A2 }, kQuaverValue).Note({ B2 }, kQuaverValue).Bar();
    s.Note({ C3 }, kMinimValue).Note({ G2 }, kMinimValue).Bar();
    s.Key(1).Time(3, 4);
    s.Note({ G2 }, kCrotchetValue, 0, false, p).Note({ B2, D3 }, kMinimValue).Bar();
    s.Note({ E3 }, kCrotchetValue).Note({ D3 }, kCrotchetValue).Note({ Fs3 }, kCrotchetValue).Bar();
    s.Note({ G2, D3 }, kMinimValue, 1).Bar();
    return s.End();
}

} // namespace
} // namespace demo

std::unique_ptr<Score> BuildDemoScore()
{
    TIMESIG time;
    TimeSigInit(time, 4, 4);
    ImportedMusic music;
    music.tune = TuneSettings(0, 4, 4, demo::kCrotchetValue, 96);
    std::vector<std::string> syllables;
    music.strands.push_back(demo::DemoTreble(time, syllables));
    music.strands.push_back(demo::DemoBass(time));
    music.partChannels = { 0, 0 };
    music.staveNames = { "", "" };
    music.title = "Demo";
    // A grand stave: one brace over both staves, bar lines through both.
    music.staveFlags = { kStaveJoinsNext | kStaveBrace | kStaveGroupContinues, kStaveBrace };
    return demo::BuildMusic(music, { syllables, {} });
}

bool WriteDemoScore(const std::string& path)
{
    const std::unique_ptr<Score> score = BuildDemoScore();
    return score != nullptr && score->SaveToFile(path);
}
