#include "data/demo/sample_scores.h"

#include "data/demo/demo_strand.h"
#include "notation/cursor/hairpin_words.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/cursor/state.h"
#include "notation/document/line_formatting.h"
#include "notation/formatting/range_context.h"
#include "notation/score/lyric_count_word.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/note.h"
#include "notation/score/score.h"
#include "notation/score/stave_entry.h"
#include "notation/score/stave_kind.h"
#include "notation/model/chord_word.h"
#include "notation/midi/import_score_builder.h"
#include "notation/midi/import_worker.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace demo {

void SetStaveOctaves(Score& score, int stave, int octaves)
{
    if (octaves == 0)
        return;
    score.Parts().SetTranspositionWordOnStave(stave, octaves);
    score.SetTuneFlags(static_cast<std::uint16_t>(score.TuneFlags() | ScoreMusic::kTuneClefOctaveMark));
}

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

// The cursor on the n-th note (0 the first) of a strand.
STATE SampleNthNote(Score& score, int n, int strand = 0)
{
    STATE c(&score, strand);
    c.MoveToStart(strand);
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

// A hairpin (shape 0 opening, 1 closing) from the n-th to the m-th note of
// a strand, stored where the dynamics are: the drawer sets it on their line.
void AddHairpin(Score& score, int strand, int from, int to, int shape)
{
    ItemInfo info;
    InfoSetHighHalf(&info, kDynamicHeight);
    const STATE a = SampleNthNote(score, from, strand);
    const STATE b = SampleNthNote(score, to, strand);
    score.StrandAt(strand).CellAt(a.CellIndex()).AppendItem(ITM { ItemMakeHairpin(shape, 0), info });
    score.StrandAt(strand).CellAt(b.CellIndex()).AppendItem(ITM { ItemMakeHairpin(shape, 1), info });
}

// A chord name over the n-th note of a strand, at the height the chord-name
// command writes (the caret's step: the note's own), so the drawer must lift
// it over the stave.
void AddChordName(Score& score, int strand, int n, NOTE chord)
{
    chord.w = field::dot.Set(chord.w, 3u);
    ItemInfo info;
    PlacedInfoMake(&info, 0, 0);
    const STATE at = SampleNthNote(score, n, strand);
    score.StrandAt(strand).CellAt(at.CellIndex()).AppendItem(ITM { chord, info });
}

// A metronome mark at the first note of a strand, at the middle line where
// a tempo command leaves it: the drawer lifts it over the stave.
void AddTempo(Score& score, int strand, int beatValue, int perMinute)
{
    ItemInfo info;
    PlacedInfoMake(&info, 0, 0);
    info.w2 = infofield::tempoTyp.Set(info.w2, static_cast<std::uint32_t>(beatValue));
    info.w2 = infofield::permin.Set(info.w2, static_cast<std::uint32_t>(perMinute));
    const STATE at = SampleNthNote(score, 0, strand);
    score.StrandAt(strand).CellAt(at.CellIndex()).AppendItem(ITM { NOTE(kTempoChange), info });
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
        AddHairpin(*score, 0, from, to, shape);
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

// A crotchet before the first bar line, then full bars of 3/4, on a grand
// stave: the upbeat bar is only as wide as its crotchet needs, in both
// staves alike.
std::unique_ptr<Score> SampleUpbeat()
{
    ImportedMusic music = SampleMusic("Upbeat", 3, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, SampleTime(3, 4));
    s.Note({ D4 }, kCrotchetValue).Bar();
    for (int bar = 0; bar < 3; ++bar)
        s.Note({ G4 }, kMinimValue).Note({ B4 }, kCrotchetValue).Bar();
    music.strands.push_back(s.End());
    DemoStrand bass(ClefFromCode(kClefBass), 0, SampleTime(3, 4));
    bass.Note({ D3 }, kCrotchetValue).Bar();
    for (int bar = 0; bar < 3; ++bar)
        bass.Note({ G2, D3 }, kMinimValue).Note({ G3 }, kCrotchetValue).Bar();
    music.strands.push_back(bass.End());
    music.staveFlags = { kStaveJoinsNext | kStaveBrace | kStaveGroupContinues, kStaveBrace };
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


// Semitones from middle C of the notes the stories below need beyond the
// shared names.
constexpr int Cs5 = 13;
constexpr int Ds5 = 15;
constexpr int Gs4 = 8;
constexpr int A5 = 21;
constexpr int Bb3 = -2;
constexpr int Eb4 = 3;
constexpr int Ab4 = 8;
constexpr int Gs5 = 20;
constexpr int Ab5 = 20;
constexpr int Db5 = 13;
constexpr int Eb5 = 15;
constexpr int Ab2 = -16;
constexpr int Bb2 = -14;
constexpr int Cs3 = -11;
constexpr int Db3 = -11;
constexpr int Ds3 = -9;
constexpr int Eb3 = -9;
constexpr int Gs3 = -4;
constexpr int Bb5 = 22;

// A piano piece on a grand stave: brace, bass clef, chords with seconds and
// accidentals side by side, semibreves, dynamics and hairpins between the
// staves, a metronome mark over them.
std::unique_ptr<Score> SamplePianoPiece()
{
    ImportedMusic music = SampleMusic("Piano piece", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    constexpr int pp = 1;
    constexpr int p = 2;
    constexpr int f = 5;
    DemoStrand rh(ClefFromCode(kClefTreble), 0, time);
    rh.Note({ E5 }, kCrotchetValue, 0, false, p).Note({ C5 }, kQuaverValue).Note({ D5 }, kQuaverValue)
        .Note({ E5 }, kCrotchetValue).Note({ F5 }, kCrotchetValue).Bar();
    rh.Note({ G5 }, kMinimValue).Note({ E5, G5 }, kCrotchetValue).Note({ D5, F5 }, kCrotchetValue).Bar();
    rh.Note({ Fs4, Gs4, B4 }, kMinimValue).Note({ A4, C5 }, kMinimValue).Bar();
    rh.Note({ G4, B4, D5 }, 1).Bar();
    rh.Note({ E5 }, kCrotchetValue, 0, false, f).Note({ D5 }, kCrotchetValue).Note({ C5 }, kCrotchetValue)
        .Note({ B4 }, kCrotchetValue).Bar();
    rh.Note({ A4 }, kMinimValue).Note({ A4, B4 }, kMinimValue).Bar();
    rh.Note({ Cs5, Ds5 }, kCrotchetValue).Note({ E5 }, kCrotchetValue).Note({ A5 }, kMinimValue).Bar();
    rh.Note({ E4, G4, C5 }, 1, 0, false, pp).Bar();
    DemoStrand lh(ClefFromCode(kClefBass), 0, time);
    lh.Note({ C3 }, kMinimValue).Note({ G2 }, kMinimValue).Bar();
    lh.Note({ C3, E3, G3 }, 1).Bar();
    lh.Note({ D3, A3 }, kMinimValue).Note({ F3, A3 }, kMinimValue).Bar();
    lh.Note({ G2, D3, G3 }, 1).Bar();
    lh.Note({ C3 }, kCrotchetValue).Note({ E3 }, kCrotchetValue).Note({ G3 }, kCrotchetValue)
        .Note({ E3 }, kCrotchetValue).Bar();
    lh.Note({ F3 }, kMinimValue).Note({ F2, F3 }, kMinimValue).Bar();
    lh.Note({ A2, A3 }, kMinimValue).Note({ G2, G3 }, kMinimValue).Bar();
    lh.Note({ C2, C3 }, 1).Bar();
    music.strands.push_back(rh.End());
    music.strands.push_back(lh.End());
    music.staveNames = { "Piano", "" };
    music.staveFlags = { kStaveJoinsNext | kStaveBrace | kStaveGroupContinues, kStaveBrace };
    std::unique_ptr<Score> score = BuildMusic(music, {});
    if (score == nullptr)
        return nullptr;
    AddHairpin(*score, 0, 1, 4, 0);
    AddHairpin(*score, 0, 12, 15, 1);
    AddTempo(*score, 0, kCrotchetValue, 100);
    return score;
}

// Chords with accidentals on thirds and seconds, on a grand stave: the
// signs stand in columns apart from each other, from the heads and from
// the note and bar line before them, also among semiquavers.
std::unique_ptr<Score> SampleChordAccidentals()
{
    ImportedMusic music = SampleMusic("Chord accidentals", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    DemoStrand rh(ClefFromCode(kClefTreble), 0, time);
    rh.Note({ Cs5, F5, Gs5 }, kCrotchetValue).Note({ Bb4, Db5, F5, Ab5 }, kCrotchetValue);
    rh.Note({ Fs4, Gs4 }, kCrotchetValue).Note({ Eb4, F4, Ab4 }, kCrotchetValue).Bar();
    for (const int pitch : std::initializer_list<int> { C5, Cs5, D5, Ds5, E5, Fs5, G5, Gs5 })
        rh.Note({ pitch }, kSemiquaverValue);
    rh.Note({ Fs4, Gs4, B4 }, kMinimValue).Bar();
    rh.Note({ Db5, Eb5 }, kMinimValue).Note({ Cs5, Ds5, Fs5 }, kMinimValue).Bar();
    // Signs beside ledger lines (a second on the ledger C, a sixth above the
    // stave) and a cluster of five in seconds.
    rh.Note({ 1, 3 }, kCrotchetValue).Note({ A5, 25 }, kCrotchetValue);
    rh.Note({ C5, D5, E5, Fs5, G5 }, kMinimValue).Bar();
    // Flats a fourth, a fifth and a sixth apart, the lower one's stem under
    // the upper one's bowl; a chord of quavers with its stem down.
    rh.Note({ Bb4, Eb5 }, kCrotchetValue).Note({ Eb4, Bb4 }, kCrotchetValue);
    rh.Note({ Db5, F5, Bb5 }, kQuaverValue).Rest(kQuaverValue).Note({ F4, Bb4, Eb5 }, kCrotchetValue).Bar();
    rh.Note({ C5, E5, G5 }, 1).Bar();
    DemoStrand lh(ClefFromCode(kClefBass), 0, time);
    lh.Note({ Ab2, Eb3 }, kCrotchetValue).Note({ Bb2, Db3, F3 }, kCrotchetValue);
    lh.Note({ Fs3, Gs3 }, kCrotchetValue).Note({ Cs3, Ds3 }, kCrotchetValue).Bar();
    lh.Note({ A2, Db3, E3 }, kMinimValue).Note({ Ds3, Fs3, Gs3 }, kMinimValue).Bar();
    lh.Note({ Bb2, Db3 }, kMinimValue).Note({ Fs3 - 12, Fs3 }, kMinimValue).Bar();
    lh.Note({ -12, -10, -8, Fs3, -5 }, kMinimValue).Note({ 1, 4 }, kMinimValue).Bar();
    // A flat on a second in the stave over notes on ledger lines below it,
    // their stem running up past the sign (quavers: one flag, at its tip);
    // flats a fourth and a fifth apart.
    lh.Note({ C2, E2, Eb3, F3 }, kQuaverValue).Rest(kQuaverValue).Note({ Bb2, Eb3 }, kCrotchetValue);
    lh.Note({ Ab2, Db3 }, kCrotchetValue).Note({ Eb3, Bb3 }, kCrotchetValue).Bar();
    lh.Note({ C3, G3 }, 1).Bar();
    music.strands.push_back(rh.End());
    music.strands.push_back(lh.End());
    music.staveFlags = { kStaveJoinsNext | kStaveBrace | kStaveGroupContinues, kStaveBrace };
    return BuildMusic(music, {});
}

// Time changes on a grand stave: 3/8 straight after the C of the first
// bar, then 2/4, 4/4 and 3/8 again where lines may start: the first note
// after each signature stands clear of it.
std::unique_ptr<Score> SampleTimeChanges()
{
    ImportedMusic music = SampleMusic("Time changes", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    for (int v = 0; v < 2; ++v) {
        DemoStrand s(ClefFromCode(v == 0 ? kClefTreble : kClefBass), 0, time);
        const int b = v == 0 ? 0 : -24;
        s.Time(3, 8);
        for (int bar = 0; bar < 16; ++bar) {
            const int kind = bar % 4;
            if (bar > 0 && kind == 0)
                s.Time(3, 8);
            if (kind == 1)
                s.Time(2, 4);
            if (kind == 2)
                s.Time(4, 4);
            if (kind == 0)
                s.Note({ b + C5 }, kQuaverValue).Note({ b + D5 }, kQuaverValue).Note({ b + E5 }, kQuaverValue);
            else if (kind == 1)
                s.Note({ b + F5 }, kCrotchetValue).Note({ b + E5 }, kCrotchetValue);
            else
                s.Note({ b + D5 }, kMinimValue).Note({ b + C5 }, kMinimValue);
            s.Bar();
        }
        music.strands.push_back(s.End());
        music.staveFlags.push_back(v == 0 ? (kStaveJoinsNext | kStaveBrace | kStaveGroupContinues) : kStaveBrace);
    }
    return BuildMusic(music, {});
}

// A lead sheet: a melody with chord names over it and words under it.
std::unique_ptr<Score> SampleLeadSheet()
{
    ImportedMusic music = SampleMusic("Lead sheet", 4, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, SampleTime(4, 4));
    s.Note({ C5 }, kCrotchetValue).Sing("Sum").Note({ E5 }, kCrotchetValue).Sing("mer", true)
        .Note({ G5 }, kMinimValue).Sing("eve").Bar();
    s.Note({ A4 }, kCrotchetValue, 1).Sing("by").Note({ B4 }, kQuaverValue).Sing("the")
        .Note({ C5 }, kMinimValue).Sing("shore,").Bar();
    s.Note({ D5 }, kCrotchetValue).Sing("waves").Note({ C5 }, kCrotchetValue).Sing("are")
        .Note({ B4 }, kCrotchetValue).Sing("roll").Note({ A4 }, kCrotchetValue).Sing("ing", true).Bar();
    s.Note({ G4 }, 1).Sing("in.").Bar();
    s.Note({ E5 }, kCrotchetValue).Sing("Sing").Note({ F5 }, kQuaverValue).Sing("a")
        .Note({ E5 }, kQuaverValue).Sing("song").Note({ D5 }, kMinimValue).Sing("now").Bar();
    s.Note({ C5 }, kCrotchetValue).Sing("while").Note({ Bb4 }, kCrotchetValue).Sing("the")
        .Note({ A4 }, kMinimValue).Sing("light").Bar();
    s.Note({ G4 }, kCrotchetValue).Sing("is").Note({ A4 }, kCrotchetValue).Sing("fad", false)
        .Note({ B4 }, kCrotchetValue).Sing("ing", true).Rest(kCrotchetValue).Bar();
    s.Note({ C5 }, 1).Sing("home.").Bar();
    const std::vector<std::string> syllables = s.Syllables();
    music.strands.push_back(s.End());
    music.staveNames = { "Voice" };
    std::unique_ptr<Score> score = BuildMusic(music, { syllables });
    if (score == nullptr)
        return nullptr;
    // root 1 C .. 7 B; third 1 minor; fifth 1 perfect; sixth/seventh 1 the seventh
    const NOTE C = ChordWordMake(1, 0, 0, 1, 0, 0, 0, 0, 0);
    const NOTE F = ChordWordMake(4, 0, 0, 1, 0, 0, 0, 0, 0);
    const NOTE G7 = ChordWordMake(5, 0, 0, 1, 1, 0, 0, 0, 0);
    const NOTE Am = ChordWordMake(6, 0, 1, 1, 0, 0, 0, 0, 0);
    const NOTE Dm7 = ChordWordMake(2, 0, 1, 1, 1, 0, 0, 0, 0);
    const std::pair<int, NOTE> names[] = { { 0, C }, { 2, C }, { 3, F }, { 5, G7 }, { 6, Dm7 }, { 8, G7 },
        { 10, G7 }, { 11, C }, { 14, Am }, { 16, F }, { 17, Dm7 }, { 19, G7 }, { 21, C } };
    for (const auto& [note, chord] : names)
        AddChordName(*score, 0, note, chord);
    return score;
}

// A choir in four staves, soprano, alto, tenor and bass under one bracket,
// words under the soprano, dynamics under every voice, the tenor written an
// octave up under a treble clef with its 8; a choir's bar lines stop at each
// stave, so that they never cross the words.
std::unique_ptr<Score> SampleChoir()
{
    ImportedMusic music = SampleMusic("Choir", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    constexpr int mf = 4;
    constexpr int p = 2;
    const int voices[4][9] = {
        { E5, E5, F5, G5, G5, F5, E5, D5, C5 },
        { C5, C5, C5, B4, C5, A4, G4, G4, G4 },
        { G4, G4, A4, D4, E4, C4, C4, B3, E4 },
        { C3, C3, F3, G3, C3, F3, G2, G2, C3 },
    };
    // The words, a syllable to each soprano note (none on the long note; a
    // leading '-' joins a syllable to the one before).
    const char* words[19] = { "Praise", "the", "Lord", "who", "reigns", "a", "-bove", "all", "things,", "", "sing",
        "to", "him", "and", "bless", "his", "ho", "-ly", "name." };
    std::vector<std::string> syllables;
    for (int v = 0; v < 4; ++v) {
        DemoStrand s(ClefFromCode(v < 3 ? kClefTreble : kClefBass), 0, time);
        const int* n = voices[v];
        int k = 0;
        // The tenor's notes are stored where they sound, an octave under
        // where they are written.
        const int sounding = v == 2 ? -12 : 0;
        const auto note = [&](int pitch, int value, int dots = 0, int dynamic = -1) {
            s.Note({ pitch + sounding }, value, dots, false, dynamic);
            if (v == 0 && k < 19) {
                const char* w = words[k++];
                if (w[0] == '-')
                    s.Sing(w + 1, true);
                else if (w[0] != '\0')
                    s.Sing(w);
            }
        };
        note(n[0], kCrotchetValue, 0, mf);
        note(n[1], kCrotchetValue);
        note(n[2], kCrotchetValue);
        note(n[3], kCrotchetValue);
        s.Bar();
        note(n[4], kMinimValue);
        note(n[5], kMinimValue);
        s.Bar();
        note(n[6], kCrotchetValue, 1);
        note(n[7], kQuaverValue);
        note(n[8], kMinimValue);
        s.Bar();
        note(n[8], 1);
        s.Bar();
        note(n[3], kCrotchetValue, 0, p);
        note(n[2], kCrotchetValue);
        note(n[1], kCrotchetValue);
        note(n[0], kCrotchetValue);
        s.Bar();
        note(n[5], kMinimValue);
        note(n[4], kMinimValue);
        s.Bar();
        note(n[7], kMinimValue);
        note(n[6], kMinimValue);
        s.Bar();
        note(n[8], 1);
        s.Bar();
        if (v == 0)
            syllables = s.Syllables();
        music.strands.push_back(s.End());
        music.staveFlags.push_back(v == 3 ? kStaveBracket : (kStaveBracket | kStaveGroupContinues));
    }
    music.staveNames = { "Soprano", "Alto", "Tenor", "Bass" };
    std::unique_ptr<Score> score = BuildMusic(music, { syllables });
    if (score != nullptr)
        SetStaveOctaves(*score, 2, -1);
    return score;
}

// A string quartet: two violins, viola in the alto clef and cello, with
// a change to 3/8 and back, dynamics and hairpins in every part.
std::unique_ptr<Score> SampleStringQuartet()
{
    ImportedMusic music = SampleMusic("String quartet", 4, 4);
    const TIMESIG time = SampleTime(4, 4);
    constexpr int p = 2;
    constexpr int f = 5;
    const int clefs[4] = { kClefTreble, kClefTreble, kClefAlto, kClefBass };
    const int base[4] = { 0, -5, -12, -24 };
    for (int v = 0; v < 4; ++v) {
        DemoStrand s(ClefFromCode(clefs[v]), 0, time);
        const int b = base[v];
        s.Note({ b + G4 }, kCrotchetValue, 0, false, p).Note({ b + A4 }, kCrotchetValue).Note({ b + B4 }, kCrotchetValue)
            .Note({ b + C5 }, kCrotchetValue).Bar();
        s.Note({ b + D5 }, 1).Bar();
        s.Time(3, 8);
        s.Note({ b + E5 }, kQuaverValue).Note({ b + D5 }, kQuaverValue).Note({ b + C5 }, kQuaverValue).Bar();
        s.Note({ b + B4 }, kCrotchetValue, 1).Bar();
        s.Time(4, 4);
        s.Note({ b + C5 }, kMinimValue, 0, false, f).Rest(kCrotchetValue).Note({ b + Eb4 + 12 }, kCrotchetValue).Bar();
        s.Note({ b + Ab4 }, kMinimValue).Note({ b + G4 }, kMinimValue).Bar();
        s.Note({ b + C5 }, 1).Bar();
        music.strands.push_back(s.End());
        music.staveFlags.push_back(v == 3 ? kStaveBracket : (kStaveJoinsNext | kStaveBracket | kStaveGroupContinues));
    }
    music.staveNames = { "Violin I", "Violin II", "Viola", "Violoncello" };
    std::unique_ptr<Score> score = BuildMusic(music, {});
    if (score == nullptr)
        return nullptr;
    for (int v = 0; v < 4; ++v)
        AddHairpin(*score, v, 0, 3, 0);
    return score;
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
        { "PianoPiece", SamplePianoPiece },
        { "LeadSheet", SampleLeadSheet },
        { "Choir", SampleChoir },
        { "StringQuartet", SampleStringQuartet },
        { "ChordAccidentals", SampleChordAccidentals },
        { "TimeChanges", SampleTimeChanges },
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
