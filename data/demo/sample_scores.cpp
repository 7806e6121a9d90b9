#include "data/demo/sample_scores.h"

#include "data/demo/demo_strand.h"
#include "notation/cursor/hairpin_words.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/cursor/state.h"
#include "notation/document/line_formatting.h"
#include "notation/formatting/range_context.h"
#include "notation/document/lyric_count_word.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/note.h"
#include "notation/document/score.h"
#include "notation/document/stave_entry.h"
#include "notation/document/stave_kind.h"
#include "notation/model/chord_word.h"
#include "notation/midi/import_score_builder.h"
#include "notation/midi/import_worker.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace demo {

std::unique_ptr<Score> BuildMusic(
    ImportedMusic& music, const std::vector<std::vector<std::string>>& syllables, int lyricLines)
{
    const int strands = static_cast<int>(music.strands.size());
    music.partChannels.resize(music.strands.size(), 0);
    music.staveNames.resize(music.strands.size());
    ImportScoreBuilder builder;
    std::unique_ptr<Score> score = builder.BuildScore(music, 0, strands, nullptr);
    if (score == nullptr || (score->Status() & (ScoreLayout::kStatusUnusable | ScoreLayout::kStatusCancelled)) != 0)
        return nullptr;
    bool lyrics = false;
    for (int i = 0; i < strands && i < static_cast<int>(syllables.size()); ++i) {
        if (syllables[static_cast<std::size_t>(i)].empty())
            continue;
        StoreSyllables(*score, i, syllables[static_cast<std::size_t>(i)]);
        // Lyric lines under the stave, made as the lyric commands make them
        // (the staves move apart for them); the syllables of line n go on
        // the n-th line made.
        std::vector<std::int16_t> ids;
        for (int n = 0; n < std::clamp(lyricLines, 1, 7); ++n) {
            const std::int16_t id = score->Structure().AddLyricLine(i, LyricCountWord::kBelow);
            if (id != ScoreStructure::kNoLyricLine)
                ids.push_back(id);
        }
        if (ids.empty())
            continue;
        for (LNK& cell : score->StrandAt(i)) {
            for (int k = 0; k < CellItemCount(&cell); ++k) {
                ITM* item = CellItemAt(&cell, k);
                if (item == nullptr || !ItemIsLyric(&item->word))
                    continue;
                const std::size_t n = std::min<std::size_t>(field::lyl.Get(item->word.w), ids.size() - 1);
                item->word.w = field::lyl.Set(item->word.w, static_cast<std::uint32_t>(ids[n]));
            }
        }
        lyrics = true;
    }
    if (lyrics) {
        if (ScorePageLayout* layout = score->PageLayout())
            layout->RederiveDrawer();
        FormatLines(*score, nullptr, false, nullptr, false);
        score->UpdatePageCount();
        score->UpdateLineCount();
    }
    return score;
}

namespace {

TIMESIG SampleTime(int numerator, int denominator)
{
    TIMESIG time;
    TimeSigInit(time, numerator, denominator);
    return time;
}

ImportedMusic SampleMusic(const char* title, int numerator, int denominator)
{
    ImportedMusic music;
    music.tune = TuneSettings(0, numerator, denominator, kCrotchetValue, 96);
    music.title = title;
    return music;
}

// Quaver triplets beside crotchets, in beamed groups with their number.
std::unique_ptr<Score> SampleTriplets()
{
    ImportedMusic music = SampleMusic("Triplets", 4, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, SampleTime(4, 4));
    for (int bar = 0; bar < 4; ++bar) {
        s.Triplet({ C5, D5, E5 }, kQuaverValue).Note({ F5 }, kCrotchetValue);
        s.Triplet({ G4, A4, B4 }, kQuaverValue).Note({ C5 }, kCrotchetValue).Bar();
    }
    music.strands.push_back(s.End());
    return BuildMusic(music, {});
}

// Acciaccaturas and a group of two grace quavers in front of notes.
std::unique_ptr<Score> SampleGraceNotes()
{
    ImportedMusic music = SampleMusic("Grace notes", 4, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, SampleTime(4, 4));
    for (int bar = 0; bar < 4; ++bar) {
        s.Grace(D5).Note({ C5 }, kCrotchetValue).Note({ A4 }, kCrotchetValue);
        s.Grace(B4, kQuaverValue).Grace(C5, kQuaverValue).Note({ D5 }, kMinimValue).Bar();
    }
    music.strands.push_back(s.End());
    return BuildMusic(music, {});
}

// A melody with a syllable under every note, words of two syllables joined
// by hyphens.
std::unique_ptr<Score> SampleLyrics()
{
    ImportedMusic music = SampleMusic("Lyrics", 3, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, SampleTime(3, 4));
    s.Note({ G4 }, kCrotchetValue).Sing("Now").Note({ C5 }, kCrotchetValue).Sing("the").Note({ E5 }, kCrotchetValue)
        .Sing("green").Bar();
    s.Note({ D5 }, kMinimValue).Sing("blade").Note({ C5 }, kCrotchetValue).Sing("ris").Bar();
    s.Note({ B4 }, kCrotchetValue).Sing("eth", true).Note({ A4 }, kCrotchetValue).Sing("from").Note({ B4 }, kCrotchetValue)
        .Sing("the").Bar();
    s.Note({ G4 }, kMinimValue).Sing("bur").Note({ G4 }, kCrotchetValue).Sing("ied", true).Bar();
    s.Note({ A4 }, kCrotchetValue).Sing("grain,").Note({ B4 }, kCrotchetValue).Sing("wheat").Note({ C5 }, kCrotchetValue)
        .Sing("that").Bar();
    s.Note({ D5 }, kMinimValue).Sing("in").Note({ E5 }, kCrotchetValue).Sing("dark").Bar();
    s.Note({ D5 }, kCrotchetValue).Sing("earth").Note({ C5 }, kCrotchetValue).Sing("ma").Note({ B4 }, kCrotchetValue)
        .Sing("ny", true).Bar();
    s.Note({ C5 }, kMinimValue, 1).Sing("days").Bar();
    std::vector<std::string> syllables = s.Syllables();
    music.strands.push_back(s.End());
    return BuildMusic(music, { syllables });
}

// Minims tied over every bar line, so that ties cross the line breaks.
std::unique_ptr<Score> SampleTiesAcrossLines()
{
    ImportedMusic music = SampleMusic("Ties across lines", 4, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, SampleTime(4, 4));
    const int pitches[] = { G4, A4, B4, C5, D5, E5, F5, E5 };
    for (int bar = 0; bar < 16; ++bar) {
        const int tied = pitches[bar % 8];
        const int next = pitches[(bar + 1) % 8];
        s.Note({ tied }, kMinimValue, 0, bar > 0).Note({ next }, kMinimValue).Bar();
    }
    music.strands.push_back(s.End());
    return BuildMusic(music, {});
}

// The cursor on the n-th note (0 the first) of strand 0.
STATE SampleNthNote(Score& score, int n)
{
    STATE c(&score, 0);
    c.MoveToStart(0);
    int k = -1;
    for (int guard = 0; guard < 4 * score.StrandAt(0).Count() && !c.AtEndOfPart(); ++guard) {
        if (c.HasPitchedNote() && ++k == n)
            break;
        const int index = c.CellIndex();
        c.StepForward(MoveCurrentStrandOnly);
        if (c.CellIndex() == index)
            break;
    }
    return c;
}

// Phrase marks and hairpins that run on from one line to the next, as the
// phrase-mark command and the hairpin items of the dynamics commands make
// them.
std::unique_ptr<Score> SamplePhrasesAcrossLines()
{
    ImportedMusic music = SampleMusic("Phrases across lines", 4, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, SampleTime(4, 4));
    const int pitches[] = { C5, D5, E5, F5, G5, F5, E5, D5 };
    for (int bar = 0; bar < 12; ++bar) {
        for (int beat = 0; beat < 4; ++beat)
            s.Note({ pitches[(bar + beat) % 8] }, kCrotchetValue);
        s.Bar();
    }
    music.strands.push_back(s.End());
    std::unique_ptr<Score> score = BuildMusic(music, {});
    if (score == nullptr)
        return nullptr;
    for (const auto& [from, to] : { std::pair { 2, 13 }, std::pair { 14, 29 }, std::pair { 30, 45 } }) {
        BLOC range = MakeScoreRange(*score, 0);
        range.Start() = SampleNthNote(*score, from);
        range.End() = SampleNthNote(*score, to);
        InsertPhraseMark(range, 1);
    }
    int shape = 0;
    for (const auto& [from, to] : { std::pair { 4, 11 }, std::pair { 16, 27 }, std::pair { 32, 43 } }) {
        // Level with the middle of a dynamic (whose glyph hangs above its point).
        ItemInfo info;
        InfoSetHighHalf(&info, kDynamicHeight + 3);
        const STATE a = SampleNthNote(*score, from);
        const STATE b = SampleNthNote(*score, to);
        score->StrandAt(0).CellAt(a.CellIndex()).AppendItem(ITM { ItemMakeHairpin(shape, 0), info });
        score->StrandAt(0).CellAt(b.CellIndex()).AppendItem(ITM { ItemMakeHairpin(shape, 1), info });
        shape = 1 - shape;
    }
    return score;
}

// Four staves under one bracket, bar lines through all of them.
std::unique_ptr<Score> SampleFourStaves()
{
    ImportedMusic music = SampleMusic("Four staves", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    const int voices[4][4] = { { E5, D5, C5, D5 }, { C5, B4, A4, B4 }, { G4, G4, E4, G4 }, { C3, G2, A2, G2 } };
    for (int v = 0; v < 4; ++v) {
        DemoStrand s(ClefFromCode(v < 3 ? kClefTreble : kClefBass), 0, time);
        for (int bar = 0; bar < 4; ++bar) {
            for (int beat = 0; beat < 4; ++beat)
                s.Note({ voices[v][(bar + beat) % 4] }, kCrotchetValue);
            s.Bar();
        }
        music.strands.push_back(s.End());
        const bool last = v == 3;
        music.staveFlags.push_back(last ? kStaveBracket : (kStaveJoinsNext | kStaveBracket | kStaveGroupContinues));
    }
    return BuildMusic(music, {});
}

// A key and a time change at every bar line, so that lines end on changes
// and show them there in advance.
std::unique_ptr<Score> SampleSignatureChanges()
{
    ImportedMusic music = SampleMusic("Signature changes", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    for (int v = 0; v < 2; ++v) {
        DemoStrand s(ClefFromCode(v == 0 ? kClefTreble : kClefBass), 0, time);
        const int low = v == 0 ? 0 : -24;
        for (int bar = 0; bar < 12; ++bar) {
            const bool threeFour = bar % 2 == 1;
            if (bar > 0) {
                s.Key(threeFour ? 2 : 0);
                s.Time(threeFour ? 3 : 4, 4);
            }
            s.Note({ low + D5 - 12 }, kMinimValue).Note({ low + B4 - 12 + 12 }, threeFour ? kCrotchetValue : kMinimValue);
            s.Bar();
        }
        music.strands.push_back(s.End());
        music.staveFlags.push_back(
            v == 0 ? (kStaveJoinsNext | kStaveBrace | kStaveGroupContinues) : kStaveBrace);
    }
    return BuildMusic(music, {});
}

// A crotchet before the first bar line, then full bars of 3/4.
std::unique_ptr<Score> SampleUpbeat()
{
    ImportedMusic music = SampleMusic("Upbeat", 3, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, SampleTime(3, 4));
    s.Note({ D4 }, kCrotchetValue).Bar();
    for (int bar = 0; bar < 3; ++bar)
        s.Note({ G4 }, kMinimValue).Note({ B4 }, kCrotchetValue).Bar();
    music.strands.push_back(s.End());
    return BuildMusic(music, {});
}

// A flute part far above its stave under a stave of middle notes: the staves
// move apart so that the high notes and their ledger lines stand clear.
std::unique_ptr<Score> SampleHighNotes()
{
    ImportedMusic music = SampleMusic("High notes", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    const int voices[2][4] = { { B4, A4, B4, G4 }, { C5 + 24, E5 + 24, D5 + 24, C5 + 24 } };
    for (int v = 0; v < 2; ++v) {
        DemoStrand s(ClefFromCode(kClefTreble), 0, time);
        for (int bar = 0; bar < 3; ++bar) {
            for (int beat = 0; beat < 4; ++beat)
                s.Note({ voices[v][beat] }, kCrotchetValue);
            s.Bar();
        }
        music.strands.push_back(s.End());
    }
    return BuildMusic(music, {});
}

// A chord-symbol stave over a melody: long chord names, two and four to a
// bar, which the spacing must keep apart.
std::unique_ptr<Score> SampleChordNames()
{
    ImportedMusic music = SampleMusic("Chord names", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    // root, alteration, third, fifth, sixth/seventh, ninth, eleventh, thirteenth, suspension
    const NOTE names[8] = {
        ChordWordMake(1, 0, 0, 1, 2, 1, 1, 1, 0), // major seventh with ninth, eleventh, thirteenth
        ChordWordMake(2, 0, 1, 2, 1, 2, 1, 0, 0), // half-diminished with flat ninth and eleventh
        ChordWordMake(5, 0, 0, 3, 1, 3, 0, 1, 0), // augmented seventh, sharp ninth, thirteenth
        ChordWordMake(6, 0, 1, 1, 2, 1, 1, 0, 0), // minor with major seventh, ninth, eleventh
        ChordWordMake(4, 0, 0, 1, 1, 1, 0, 1, 2), // seventh suspended, ninth, thirteenth
        ChordWordMake(3, 0, 1, 2, 3, 0, 0, 0, 0), // diminished seventh
        ChordWordMake(7, 0, 0, 2, 2, 2, 1, 0, 0), // major seventh, flat fifth and ninth, eleventh
        ChordWordMake(1, 0, 0, 3, 0, 0, 0, 0, 0), // augmented triad
    };
    // The chord strand arrives with a treble clef, as an import writes every
    // strand: the builder gives the chord-symbol stave its own (no clef).
    DemoStrand chords(ClefFromCode(kClefTreble), 0, time);
    DemoStrand melody(ClefFromCode(kClefTreble), 0, time);
    const int tune[8] = { E5, F5, D5, C5, B4, A4, G4, C5 };
    for (int bar = 0; bar < 4; ++bar) {
        const bool four = bar % 2 == 1;
        for (int beat = 0; beat < (four ? 4 : 2); ++beat)
            chords.Chord(names[(bar * 2 + beat) % 8], four ? kCrotchetValue : kMinimValue);
        for (int beat = 0; beat < 4; ++beat)
            melody.Note({ tune[(bar + beat) % 8] }, kCrotchetValue);
        chords.Bar();
        melody.Bar();
    }
    music.strands.push_back(chords.End());
    music.strands.push_back(melody.End());
    music.staveKinds = { kStaveKindChord, kStaveKindStandard };
    return BuildMusic(music, {});
}

const std::vector<std::pair<std::string, std::function<std::unique_ptr<Score>()>>>& Samples()
{
    static const std::vector<std::pair<std::string, std::function<std::unique_ptr<Score>()>>> samples {
        { "Triplets", SampleTriplets },
        { "GraceNotes", SampleGraceNotes },
        { "Lyrics", SampleLyrics },
        { "TiesAcrossLines", SampleTiesAcrossLines },
        { "PhrasesAcrossLines", SamplePhrasesAcrossLines },
        { "FourStaves", SampleFourStaves },
        { "SignatureChanges", SampleSignatureChanges },
        { "Upbeat", SampleUpbeat },
        { "HighNotes", SampleHighNotes },
        { "ChordNames", SampleChordNames },
    };
    return samples;
}

} // namespace
} // namespace demo

std::vector<std::string> SampleScoreNames()
{
    std::vector<std::string> names;
    for (const auto& sample : demo::Samples())
        names.push_back(sample.first);
    return names;
}

std::unique_ptr<Score> BuildSampleScore(const std::string& name)
{
    for (const auto& sample : demo::Samples())
        if (sample.first == name)
            return sample.second();
    return nullptr;
}

bool WriteSampleScores(const std::string& folder)
{
    bool all = true;
    for (const auto& sample : demo::Samples()) {
        const std::unique_ptr<Score> score = sample.second();
        all = score != nullptr && score->SaveToFile(folder + "/" + sample.first + ".sx") && all;
    }
    return all;
}
