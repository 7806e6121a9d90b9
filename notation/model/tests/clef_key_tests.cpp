// Clef, key, interval and transposition values.
#include "notation/model/clef.h"
#include "notation/model/instrument_transposition.h"
#include "notation/model/key.h"
#include "notation/model/music_interval.h"
#include "notation/model/pitch_change.h"

#include <gtest/gtest.h>

TEST(ClefKeyTests, ClefNamesStepsAndChoices)
{
    EXPECT_STREQ(ClefName(ClefFromCode(kClefSoprano)), "no clef");
    EXPECT_STREQ(ClefName(ClefFromCode(kClefPercussion)), "percussion stave");
    const CLEF treble = ClefFromCode(kClefTreble);
    const CLEF bass = ClefFromCode(kClefBass);
    EXPECT_EQ(ClefConvertStep(bass, 0, treble), 12);
    EXPECT_EQ(ClefConvertStep(ClefFromCode(kClefNone), 0, treble), 0);
    EXPECT_EQ(ClefConvertStep(treble, 5, treble), 5);
    EXPECT_EQ(ClefStepShift(treble, bass, 1), -5);
    EXPECT_EQ(ClefStepRange(treble, 2), (Span { 0, 12 }));
    EXPECT_EQ(ClefChoose(treble, -10, true).code, kClefBass);
    EXPECT_EQ(ClefChoose(treble, 3, false).code, kClefTreble);
    EXPECT_EQ(ClefChoose(treble, -5, false).code, kClefAlto);
    EXPECT_EQ(ClefChoose(treble, -5, true).code, kClefTreble);
    EXPECT_EQ(ClefChoose(ClefFromCode(kClefNone), 3, false).code, kClefNone);
    EXPECT_EQ(ClefRankDifference(treble, bass), 2);
    EXPECT_TRUE(ClefIsCode(treble, 0x101));
}

TEST(ClefKeyTests, KeySignaturePositions)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const KeySignatureLayoutRecord sharps = KeySignatureLayout(treble, 1, 2);
    EXPECT_EQ(sharps.symbol, 27);
    EXPECT_EQ(sharps.positions[0], 4);
    EXPECT_EQ(sharps.positions[6], 0);
    const KeySignatureLayoutRecord naturalsAtFlats = KeySignatureLayout(ClefFromCode(kClefTenor), 3, 2);
    EXPECT_EQ(naturalsAtFlats.symbol, 29);
    EXPECT_EQ(naturalsAtFlats.positions[1], 4);
    EXPECT_EQ(ClefSharpPosition(ClefFromCode(kClefPercussion), 0), 9999);
    EXPECT_EQ(ClefFlatPosition(treble, 7), 9999);
}

TEST(ClefKeyTests, KeyWrappingAndNames)
{
    KEY key = 6;
    EXPECT_EQ(KeyAddFifths(key, 3), -1);
    EXPECT_EQ(key, -3);
    key = -7;
    EXPECT_EQ(KeyAddFifths(key, -9), 1);
    EXPECT_EQ(key, -4);
    struct Case {
        KEY key;
        const char* name;
    };
    const Case names[]
        = { { -1, "F" }, { -2, "B-flat" }, { 6, "F-sharp" }, { 7, "C-sharp" }, { 0, "C" }, { -7, "C-flat" } };
    for (const Case& c : names)
        EXPECT_EQ(KeyName(c.key), c.name) << c.key;
    EXPECT_EQ(KeyName(9), "");
    EXPECT_EQ(KeyDegreeName(1, 7, 0), "F#");
    EXPECT_EQ(KeyDegreeName(0, 3, 2), "Eb");
    EXPECT_EQ(KeyDegreeName(2, 7, 1), "Cx");
    EXPECT_EQ(KeyDegreeName(-6, 4, 2), "Cbb");
    EXPECT_EQ(KeyDegreeLetter(3, 4), 'D');
    EXPECT_EQ(KeyMiddleCDegree(2), 7);
    EXPECT_EQ(KeyMiddleCOctave(5), 4);
    EXPECT_EQ(KeyTonicOffset(3), 6);
    EXPECT_EQ(KeyFromIndex(0x107), 0);
}

TEST(ClefKeyTests, KeyChangeSymbolCounts)
{
    struct Case {
        KEY from;
        KEY to;
        int count;
    };
    const Case cases[] = { { -3, 2, 5 }, { 7, -7, 13 }, { 1, 7, 7 }, { 5, 0, 5 }, { -2, -5, 5 },
        { -5, -2, 5 }, { 3, 1, 3 } };
    for (const Case& c : cases)
        EXPECT_EQ(KeyChangeSymbolCount(c.from, c.to), c.count) << c.from << "->" << c.to;
    EXPECT_EQ(KeySignatureWidth(2, false), 2);
    EXPECT_EQ(KeySignatureWidth(4, true), 5);
}

TEST(ClefKeyTests, KeyTranspositions)
{
    int mode = 2, steps = 0, semitones = 0, octave = 9;
    EXPECT_TRUE(KeyTransposition(1, 0, mode, &steps, &semitones, &octave));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(steps, -3);
    EXPECT_EQ(semitones, -5);
    mode = 1;
    EXPECT_TRUE(KeyTransposition(2, 0, mode, &steps, &semitones, &octave));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(semitones, 2);
    mode = 2;
    EXPECT_FALSE(KeyTransposition(3, 3, mode, &steps, nullptr, nullptr));
    EXPECT_EQ(mode, 2) << "nothing written for equal keys";
    EXPECT_EQ(KeySemitonesBetween(-1, 0), 5);
    EXPECT_EQ(KeyStepsBetween(-1, 0), 3);
    EXPECT_EQ(KeyStepShift(1, 0, 0), 3) << "C is three steps above G";

    // The octave a key's degrees move by: a key's octaves begin at its tonic
    // in B flat .. A, so the correction comes when the move carries the tonic
    // across the line between A and B flat.
    struct OctaveCase {
        KEY to;
        KEY from;
        int mode;
        int octave;
    };
    const OctaveCase octaves[] = {
        { 0, 1, 0, 0 }, // G down to C: G4 .. C4, no line crossed
        { 0, 2, 0, 0 }, // D down to C
        { 3, 0, 0, -1 }, // C down to A: C4 .. A3
        { -2, 0, 0, 0 }, // C down to B flat: C4 .. B flat 3, the same octave
        { 1, 0, 1, 0 }, // C up to G
        { 0, 1, 1, 1 }, // G up to C: G4 .. C5
        { -2, 3, 1, 1 }, // A up to B flat
    };
    for (const OctaveCase& c : octaves) {
        int m = c.mode;
        int octave = 9;
        EXPECT_TRUE(KeyTransposition(c.to, c.from, m, nullptr, nullptr, &octave));
        EXPECT_EQ(octave, c.octave) << "from " << c.from << " to " << c.to << " mode " << c.mode;
    }
}

TEST(ClefKeyTests, TranspositionTexts)
{
    struct Case {
        int fifths;
        int octaves;
        const char* text;
    };
    const Case cases[] = {
        { 0, 0, "as written" },
        { 0, 1, "1 octave\nhigher than written" },
        { 0, -2, "2 octaves\nlower than written" },
        { -2, 0, "a tone\nlower than written" },
        { -2, 1, "a minor 7th\nhigher than written" },
        { -2, -1, "1 octave and a tone\nlower than written" },
        { -2, 2, "1 octave and a minor 7th\nhigher than written" },
        { -5, 1, "semitone\nhigher than written" },
        { -3, 0, "a major 6th\nlower than written" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranspositionText(InstrumentTransposition { c.fifths, c.octaves }), c.text)
            << c.fifths << "/" << c.octaves;
    EXPECT_EQ(TranspositionSemitones(InstrumentTransposition { -2, 0 }), 2);
    EXPECT_EQ(TranspositionSemitones(InstrumentTransposition { -3, -1 }), 21);
    const InstrumentTransposition bFlat { -2, 0 };
    const InstrumentTransposition concert { 0, 0 };
    EXPECT_EQ(TranspositionConvertStep(bFlat, 0, concert), 1);
    EXPECT_EQ(TranspositionConvertStep(bFlat, 4, bFlat), 4);
}

TEST(ClefKeyTests, IntervalNormalisation)
{
    struct Case {
        MusicInterval in;
        MusicInterval out;
    };
    const Case cases[] = {
        { { -2, 1, 0 }, { 5, -1, -1 } }, // a major third down is a minor sixth up an octave below
        { { 7, 2, 0 }, { 0, 2, 1 } }, // augmented octave -> augmented unison an octave up
        { { 0, -2, 0 }, { 7, -2, -1 } }, // diminished unison -> diminished octave an octave down
        { { 7, 0, 0 }, { 7, 0, 0 } }, // perfect octave stays
        { { 9, 1, 0 }, { 2, 1, 1 } }, // major tenth
        { { 4, 1, 0 }, { 4, 2, 0 } }, // perfect class: major reads as augmented
        { { 2, 0, 0 }, { 2, 1, 0 } }, // third: perfect reads as major
    };
    for (const Case& c : cases) {
        MusicInterval i = c.in;
        i.Normalise();
        EXPECT_EQ(i, c.out) << c.in.steps << "," << c.in.quality;
    }
    EXPECT_EQ(MusicInterval(2, 1, 0).Invert(), MusicInterval(5, -1, 0));
    EXPECT_EQ(MusicInterval(4, 0, 0).Invert(), MusicInterval(3, 0, 0));
    EXPECT_TRUE(PitchChange(0, 0, 3, 0).IsIdentity());
    EXPECT_FALSE(PitchChange(2, 0, 3, 0).IsIdentity());
    EXPECT_EQ(PitchChange(0, 3, 0, -1).TotalSteps(), -4);
}
