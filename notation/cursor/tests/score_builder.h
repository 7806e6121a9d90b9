// Hand-built scores for the score-cursor tests.
#pragma once

#include "notation/score/score.h"
#include "strand_builder.h"

#include <memory>
#include <vector>

namespace testmusic {

// Puts the strands into a new score whose structure has one stave per entry
// of `staveOfPart` (the parts lie on the staves given) and rebuilds the bar
// index and line table from strand 0.
inline std::unique_ptr<Score> MakeScore(
    const std::vector<Strand>& strands, const std::vector<int>& staveOfPart)
{
    auto score = std::make_unique<Score>();
    int staves = 0;
    for (int s : staveOfPart)
        staves = std::max(staves, s + 1);
    score->Structure() = ScoreStructure(staves, 0, 0);
    PartTable& parts = score->Parts();
    parts.SetCount(0);
    for (int s : staveOfPart)
        parts.AddPartForStave(score->Structure().StaveId(s));
    for (std::size_t i = 0; i < strands.size(); ++i) {
        Strand& target = score->StrandAt(static_cast<int>(i));
        target.RemoveAll();
        target.InsertCellsFrom(0, strands[i], 0, -1);
    }
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    return score;
}

// Three parts on two staves (parts 0 and 2 on stave 0, part 1 on stave 1):
//  bar 1 (4/4): four crotchets | a semibreve rest | a minim rest and a tied minim
//  key +1 and time 3/4 in every part
//  bar 2: minim, crotchet | dotted minim | minim (tied into), crotchet; the bar
//         line breaks the line
//  bar 3: a triplet of quavers and a minim | three crotchets | dotted minim
inline std::vector<Strand> ThreePartMusic()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const CLEF bass = ClefFromCode(kClefBass);
    const TIMESIG t44 = Time(4, 4);
    const TIMESIG t34 = Time(3, 4);
    const auto changes
        = [](StrandBuilder& b) { b.Special(kKeyChangeZero + 1).Special(kTimeNumeratorZero - 1); };
    StrandBuilder a(treble);
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
    a.Bar(treble, 0, t44);
    changes(a);
    a.Note(5, kMinim).Note(6, kCrotchet).Bar(treble, 1, t34, 0x10);
    a.MultipletStart(3, 2, kQuaver).Note(7, kQuaver, 0).Note(1, kQuaver, 5).Note(2, kQuaver, 5);
    a.MultipletEnd(3, 2, kQuaver, 6).Note(3, kMinim).Bar(treble, 1, t34).End(treble, 1, t34);

    StrandBuilder b(bass);
    b.Clef(kClefBass).Rest(1).Bar(bass, 0, t44);
    changes(b);
    NOTE dottedMinim = NoteWord(5, kMinim, 3);
    dottedMinim.w = field::dot.Set(dottedMinim.w, 1);
    b.Cell({ StrandBuilder::Item(dottedMinim) }).Bar(bass, 1, t34, 0x10);
    b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Bar(bass, 1, t34).End(bass, 1, t34);

    StrandBuilder c(treble);
    NOTE tied = NoteWord(5, kMinim);
    tied.w = field::tie.Set(tied.w, 1);
    c.Clef(kClefTreble).Rest(kMinim).Cell({ StrandBuilder::Item(tied) }).Bar(treble, 0, t44);
    changes(c);
    c.Note(5, kMinim).Note(4, kCrotchet).Bar(treble, 1, t34, 0x10);
    NOTE dotted = NoteWord(3, kMinim);
    dotted.w = field::dot.Set(dotted.w, 1);
    c.Cell({ StrandBuilder::Item(dotted) }).Bar(treble, 1, t34).End(treble, 1, t34);
    return { a.Build(), b.Build(), c.Build() };
}

// The time position of each cell of a strand (the sum of the steps up to it).
inline std::vector<int> CellPositions(const Strand& s)
{
    std::vector<int> positions;
    int sum = 0;
    for (const LNK& cell : s) {
        sum += CellStoredDuration(&cell);
        positions.push_back(sum);
    }
    return positions;
}

} // namespace testmusic
