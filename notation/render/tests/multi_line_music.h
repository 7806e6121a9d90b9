// A small score of several lines for the tests of the drawer's walks.
#pragma once

#include "notation/cursor/tests/score_builder.h"
#include "notation/model/item_words.h"

#include <memory>
#include <vector>

namespace rendertest {

// Three parts (two on the upper stave, one on the lower) over eight bars of
// 4/4, the line broken after bars 2, 4 and 6, one sharp from bar 4 on.
inline std::unique_ptr<Score> FourLines()
{
    using namespace testmusic;
    const CLEF treble = ClefFromCode(kClefTreble);
    const CLEF bass = ClefFromCode(kClefBass);
    const TIMESIG t44 = Time(4, 4);
    std::vector<Strand> strands;
    for (int part = 0; part < 3; ++part) {
        const CLEF clef = part == 2 ? bass : treble;
        StrandBuilder b(clef);
        b.Clef(part == 2 ? kClefBass : kClefTreble);
        KEY key = 0;
        for (int bar = 1; bar <= 8; ++bar) {
            if (part == 0) {
                b.Note(bar % 7 + 1, kCrotchet).Note(2, kQuaver).Note(3, kQuaver).Note(4, kMinim);
            } else if (part == 1) {
                b.Rest(kMinim).Note(bar % 5 + 1, kMinim);
            } else {
                b.Note(bar % 3 + 1, kMinim).Note(1, kMinim);
            }
            if (bar == 3)
                key = 1;
            b.Bar(clef, key, t44, bar % 2 == 0 && bar < 8 ? 0x10 : 0);
            if (bar == 3)
                b.Special(kKeyChangeZero + 1);
        }
        b.End(clef, key, t44);
        strands.push_back(b.Build());
    }
    return MakeScore(strands, { 0, 0, 1 });
}

} // namespace rendertest
