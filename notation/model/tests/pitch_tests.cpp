// The pitch model: pitch numbers, stave steps, MIDI keys, spelling and transposition.
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/pitch.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {
// A crotchet note word from a degree, octave and accidental.
NOTE Note(int scl, int oct, int acc = 0)
{
    // The constructor takes just the degree and octave, so the accidental has to be written into
    // the word afterwards. Its codes here are 0 for none, 1 for a sharp and 2 for a flat.
    NOTE w(scl, oct);
    w.w = field::acc.Set(w.w, static_cast<std::uint32_t>(acc));
    return w;
}

std::string Spell(const NOTE& w)
{
    // Both tables are indexed directly with field values, so their order must match the encoding.
    // Degree 0 is a word without a pitch and prints as a dash.
    static const char* const degrees[] = { "-", "do", "re", "me", "fa", "so", "la", "te" };
    static const char* const accs[] = { "", "#", "b", "?" };
    return std::string(degrees[field::scl.Get(w.w)]) + std::to_string(field::oct.Get(w.w))
        + accs[field::acc.Get(w.w)];
}

const CLEF kBass = ClefFromCode(kClefBass);
const CLEF kAlto = ClefFromCode(kClefAlto);
} // namespace

TEST(PitchTests, PitchNumbers)
{
    const NOTE do4 = Note(1, 4);
    const NOTE te3b = Note(7, 3, 2);
    const NOTE rest(0, 0);
    // Pitch numbers count semitones with do0 as 1 and twelve to an octave. That gives do4 = 1 + 4
    // * 12 = 49, and te3b = 1 + 36 + 11 - 1 = 47. A rest has no pitch and answers -1, which is
    // outside the valid numbers.
    EXPECT_EQ(ItemPitchNumber(&do4), 49);
    EXPECT_EQ(ItemPitchNumber(&te3b), 47);
    EXPECT_EQ(ItemPitchNumber(&rest), -1);
    struct Case {
        int n;
        bool ok;
        const char* spelled;
    };
    // The accepted range is 0 to 96. The lower end can be spelled just as do0b, one semitone below
    // do0, and the upper end is te7 = 1 + 84 + 11. A number between two degrees takes the flat
    // name, so 50 becomes re4b and not do4#.
    const Case cases[] = { { 50, true, "re4b" }, { 0, true, "do0b" }, { 97, false, "" }, { 49, true, "do4" },
        { 60, true, "te4" }, { -1, false, "" }, { 96, true, "te7" } };
    for (const Case& c : cases) {
        // Each round starts from a fresh so5, so that a refused number can be seen to leave the
        // word as it was.
        NOTE w = Note(5, 5);
        EXPECT_EQ(ItemSetPitchNumber(&w, c.n), c.ok) << c.n;
        if (c.ok) {
            EXPECT_EQ(Spell(w), c.spelled) << c.n;
        } else {
            EXPECT_EQ(Spell(w), "so5") << "unchanged";
        }
    }
}

TEST(PitchTests, IntervalSemitones)
{
    struct Case {
        int quality, steps, semitones;
    };
    // Steps count degrees, so 2 is a third and 4 a fifth. Quality 1 or -1 is major or minor, 0
    // perfect, and 2 or -2 augmented or diminished. Steps beyond an octave add 12, as in { 1, 9 }:
    // 12 + 4 = 16. Negative steps negate the result. A quality that does not suit the interval,
    // such as a perfect second or a major unison, gives 0.
    const Case cases[] = { { 1, 2, 4 }, { -1, 2, 3 }, { 0, 4, 7 }, { -2, 4, 6 }, { 2, 3, 6 }, { 0, 1, 0 },
        { 1, 9, 16 }, { 1, -2, -4 }, { 0, 7, 12 }, { 1, 0, 0 }, { 2, 0, 1 }, { -1, 1, 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(IntervalSemitones(c.quality, c.steps), c.semitones) << c.quality << "," << c.steps;
}

TEST(PitchTests, MidiKeysInKeysAndClefs)
{
    struct Case {
        NOTE word;
        int clef;
        KEY key;
        int midi;
    };
    // Degrees are relative to the key, whose number counts sharps upwards and flats downwards. In
    // key 2 do3 is D, 50, so te3b is 50 + 11 - 1 = 60. In key -3 do4 is E flat, 63. A word without
    // a degree gives 0, and on the percussion clef key 5 has no effect, so do4 stays 60.
    const Case cases[] = {
        { Note(1, 4), kClefTreble, 0, 60 },
        { Note(1, 4), kClefTreble, 1, 67 },
        { Note(7, 3, 2), kClefTreble, 2, 60 },
        { Note(1, 4), kClefBass, -3, 63 },
        { Note(4, 3), kClefTreble, 1, 60 },
        { Note(5, 3, 2), kClefTreble, 6, 60 },
        { Note(4, 3, 1), kClefTreble, -6, 60 },
        { Note(7, 7, 1), kClefTreble, 3, 117 },
        { NOTE(0, 4), kClefTreble, 0, 0 },
        { Note(1, 4), kClefPercussion, 5, 60 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemMidiKey(&c.word, ClefFromCode(c.clef), c.key), c.midi)
            << Spell(c.word) << " key " << c.key;
        // ItemMidiKeyInKey gets no clef and so cannot know that the key is to be ignored, which is
        // why the percussion row is compared through ItemMidiKey alone.
        if (c.clef != kClefPercussion) {
            EXPECT_EQ(ItemMidiKeyInKey(&c.word, c.key), c.midi) << Spell(c.word) << " key " << c.key;
        }
    }
    const NOTE grace(0x20000425u);
    EXPECT_EQ(ItemMidiKey(&grace, kTreble, 0), 60);
    const NOTE moved = Note(1, 4);
    // Two steps up from do4 is me4, 64, and the sharp makes it 65. With zero steps the accidental
    // argument is not applied and the note keeps its own key, 60.
    EXPECT_EQ(ItemMidiKeyMoved(&moved, kTreble, 0, 2, 1), 65);
    EXPECT_EQ(ItemMidiKeyMoved(&moved, kTreble, 0, 0, 1), 60);
}

TEST(PitchTests, StaveSteps)
{
    const NOTE do4 = Note(1, 4);
    // Stave steps are counted from the middle line, positive upwards. Middle C lies six degrees
    // below the treble clef's B, six above the bass clef's D, and on the alto clef's middle line
    // itself.
    EXPECT_EQ(ItemStaveStep(&do4, kTreble, ValuePair { 0, 0 }), -6);
    EXPECT_EQ(ItemStaveStep(&do4, kBass, ValuePair { 0, 0 }), 6);
    EXPECT_EQ(ItemStaveStep(&do4, kAlto, ValuePair { 0, 0 }), 0);
    // The second value of the pair is an octave shift: the sounding pitch stays, so the note is
    // drawn seven steps lower, -6 - 7 = -13.
    EXPECT_EQ(ItemStaveStep(&do4, kTreble, ValuePair { 0, 1 }), -13);
    const NOTE fa3 = Note(4, 3);
    EXPECT_EQ(ItemStaveStep(&fa3, kTreble, ValuePair { 1, 0 }), -6) << "middle C in G major";

    NOTE rest(0, 0);
    RestSetVertical(&rest, 4);
    EXPECT_EQ(ItemStaveStep(&rest, kTreble, ValuePair {}), 4);
    const NOTE text(0xF0007F00u + 100); // height 11
    // Heights run at two units to a stave step, so the odd height 11 falls between steps 5 and 6
    // and gives the lower one.
    EXPECT_EQ(ItemStaveStep(&text, kTreble, ValuePair {}), 5);

    // Setting a step and reading it back must agree for positions on and far off the stave in
    // sharp and flat keys alike. The setter chooses the plain degree of the key, so no accidental
    // may appear.
    for (int step = -12; step <= 12; ++step) {
        for (KEY key : { 0, 2, -3, 6 }) {
            NOTE w = Note(3, 3);
            EXPECT_TRUE(ItemSetStaveStep(&w, step, kBass, ValuePair { key, 0 }));
            EXPECT_EQ(ItemStaveStep(&w, kBass, ValuePair { key, 0 }), step) << step << " key " << key;
            EXPECT_EQ(field::acc.Get(w.w), 0u);
        }
    }

    ITM note { Note(1, 4), ItemInfo {} };
    EXPECT_EQ(ItmHeight(&note, kTreble, ValuePair {}), -12);
    // A move is given in height units, so 4 means two stave steps and takes do4 to me4.
    EXPECT_TRUE(ItmMoveVertically(&note, 4, true));
    EXPECT_EQ(Spell(note.word), "me4");
    ITM top { Note(7, 7), ItemInfo {} };
    EXPECT_FALSE(ItmMoveVertically(&top, 4, false));
    EXPECT_EQ(Spell(top.word), "te7") << "not applied";

    Span span;
    // The span turns two stave positions into MIDI keys, both ends included: step -6 is C at 60
    // and step 0 is B at 71.
    SpanFromStaveSteps(&span, -6, 0, kTreble, ValuePair { 0, 0 });
    EXPECT_EQ(span, (Span { 60, 71 }));
}

TEST(PitchTests, ShiftSteps)
{
    NOTE te7 = Note(7, 7);
    // A shift past the top octave reports false but still changes the word: the degree wraps round
    // while the octave is held at 7. Going below do0 works the same way at octave 0, so a caller
    // that wants all or nothing must keep a copy.
    EXPECT_FALSE(ItemShiftSteps(&te7, 1));
    EXPECT_EQ(Spell(te7), "do7");
    NOTE chord(0x40000023u);
    EXPECT_TRUE(ItemShiftSteps(&chord, 12));
    EXPECT_EQ(field::scl.Get(chord.w), 6u);
    NOTE rest(0, 0);
    EXPECT_FALSE(ItemShiftSteps(&rest, 1));
    NOTE do0 = Note(1, 0, 1);
    EXPECT_FALSE(ItemShiftSteps(&do0, -1));
    EXPECT_EQ(Spell(do0), "te0#") << "accidental untouched";
    NOTE so4 = Note(5, 4);
    // Counted in degrees, so4 is 4 * 7 + 4 = 32. Taking away 11 leaves 21, which is octave 3,
    // first degree.
    EXPECT_TRUE(ItemShiftSteps(&so4, -11));
    EXPECT_EQ(Spell(so4), "do3");
}

TEST(PitchTests, NotesFromMidiKeys)
{
    struct Case {
        int midi;
        KEY key;
        int mode;
        const char* spelled;
    };
    // The mode matters just for keys between two degrees. In key 2 do3 is 50, so MIDI key 60 lies
    // ten semitones above it and can be la3# or te3b; mode 0 takes the sharp and mode 8 the flat.
    // Six semitones above do it is the other way round, so4b against fa4#.
    const Case cases[] = {
        { 61, 0, 8, "re4b" },
        { 64, 0, 8, "me4" },
        { 66, 0, 8, "fa4#" },
        { 59, 0, 8, "te3" },
        { 60, 2, 0, "la3#" },
        { 60, 2, 8, "te3b" },
        { 60, 0, 0, "do4" },
        { 66, 0, 0, "so4b" },
    };
    for (const Case& c : cases) {
        NOTE w(3, 3);
        EXPECT_TRUE(ItemFromMidiKey(&w, c.midi, c.key, c.mode));
        EXPECT_EQ(Spell(w), c.spelled) << c.midi << " key " << c.key << " mode " << c.mode;
        // Whatever name was chosen, the word must sound the same MIDI key again in that key
        // signature.
        EXPECT_EQ(ItemMidiKeyInKey(&w, c.key), c.midi);
    }
    NOTE low(3, 3);
    EXPECT_FALSE(ItemFromMidiKey(&low, 200, 0, 8));
}

TEST(PitchTests, ChordNotesFromMidi)
{
    NOTE words[8];
    int outside = -1;
    // With no keys held the call still produces one word and reports a count of 1, not 0. The -1
    // set beforehand shows that the outside count is written even when it is zero.
    EXPECT_EQ(ChordNotesFromMidi(words, 0, 0, 0, nullptr, &outside), 1);
    EXPECT_EQ(words[0].w, 0x00000003u);
    EXPECT_EQ(outside, 0);

    const Span range { 60, 70 };
    // 60, 64, 72 (outside), 0xFF (unused) in the first word; 67, 0xFF x3 in the second.
    const std::uint32_t lowKeys = 60u | (64u << 8) | (72u << 16) | (0xFFu << 24);
    const std::uint32_t highKeys = 67u | 0xFFFFFF00u;
    // Keys are packed four to a word, lowest byte first. 60, 64 and 67 lie within the range, 72 is
    // left out but counted in `outside`, and 0xFF bytes count nowhere. The results are closed up,
    // so so4 from the second word lands at index 2.
    EXPECT_EQ(ChordNotesFromMidi(words, lowKeys, highKeys, 0, &range, &outside), 3);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(Spell(words[0]), "do4");
    EXPECT_EQ(Spell(words[1]), "me4");
    EXPECT_EQ(Spell(words[2]), "so4");
    EXPECT_EQ(field::typ.Get(words[2].w), 3u);
}

TEST(PitchTests, SpellingClasses)
{
    // The class tells which sign the sounding note needs, not which accidental the word holds: 1
    // is a sharp, 3 a natural, 4 a double sharp and 5 a double flat. Sharpened fa is F sharp in
    // key 0, but in key -1 fa is B flat, so sharpening it gives a natural.
    const NOTE faSharp = Note(4, 4, 1);
    EXPECT_EQ(ItemSpellingClass(&faSharp, 0), 1);
    EXPECT_EQ(ItemSpellingClass(&faSharp, -1), 3) << "B natural in F major";
    const NOTE teSharp = Note(7, 4, 1);
    EXPECT_EQ(ItemSpellingClass(&teSharp, -1), 1);
    const NOTE doFlat = Note(1, 4, 2);
    // In key -7 do is already C flat, so a flat on it makes a double flat. The sharp on do in key
    // 7 makes a double sharp in the same way.
    EXPECT_EQ(ItemSpellingClass(&doFlat, -7), 5);
    EXPECT_TRUE(ItemIsAlteredSeventhOfKey(&doFlat, -7));
    const NOTE doSharp = Note(1, 4, 1);
    EXPECT_EQ(ItemSpellingClass(&doSharp, 7), 4);
    const NOTE turn(0xD0000004u | (1u << 4)); // acc1 sharpened
    EXPECT_EQ(DegreeAboveSpellingClass(&turn, 7, 0), 1);
    EXPECT_EQ(DegreeBelowSpellingClass(&turn, 1, -1), 3);
}

TEST(PitchTests, RespellingRules)
{
    struct Case {
        NOTE word;
        int mode; // -1: ItemRespell
        bool changed;
        const char* spelled;
    };
    // Respelling needs a neighbouring degree that reaches the same sound with one accidental. do4
    // can become te3# across the octave line, but do0 would need an octave below 0 and te7# one
    // above 7, so both stay. re4 has a whole tone on either side and no such name. Mode 0x101
    // looks for a sharp name and 0x102 for a flat one, so do4 is unchanged by 0x102.
    const Case cases[] = {
        { Note(7, 7, 1), -1, false, "te7#" },
        { Note(2, 4, 2), -1, true, "do4#" },
        { Note(1, 4, 0), -1, true, "te3#" },
        { Note(1, 0, 0), -1, false, "do0" },
        { Note(3, 4, 0), -1, true, "fa4b" },
        { Note(2, 4, 0), -1, false, "re4" },
        { Note(1, 4, 1), 8, false, "do4#" },
        { Note(6, 4, 2), 8, true, "so4#" },
        { Note(6, 4, 1), 8, true, "te4b" },
        { Note(1, 4, 0), 0x101, true, "te3#" },
        { Note(7, 4, 0), 0x102, true, "do5b" },
        { Note(1, 4, 0), 0x102, false, "do4" },
    };
    for (const Case& c : cases) {
        NOTE w = c.word;
        const bool changed = c.mode < 0 ? ItemRespell(&w) : ItemRespellByMode(&w, c.mode);
        EXPECT_EQ(changed, c.changed) << Spell(c.word) << " mode " << c.mode;
        EXPECT_EQ(Spell(w), c.spelled) << Spell(c.word) << " mode " << c.mode;
    }
}

TEST(PitchTests, Transpositions)
{
    struct Case {
        NOTE word;
        PitchChange change;
        int result;
        const char* spelled;
    };
    // The arguments are mode, steps, quality and octaves. Mode 2 moves by an exact interval, while
    // 0 and 1 move along the scale. In the last row te4# sounds 72, an augmented second adds 3,
    // and 75 is written me5b; result 1 reports the new name. Result 2 reports a note held at
    // octave 7.
    const Case cases[] = {
        { Note(1, 4), PitchChange(2, 4, 0, 0), 0, "so4" }, // up a perfect fifth
        { Note(3, 4), PitchChange(2, 2, -1, 0), 0, "so4" }, // me up a minor third
        { Note(1, 4), PitchChange(2, -2, 1, 0), 0, "la3b" }, // down a major third
        { Note(1, 4, 1), PitchChange(1, 1, 0, 0), 0, "re4#" }, // diatonic, keep accidental
        { Note(1, 4, 1), PitchChange(0, 1, 0, 0), 0, "re4" }, // diatonic, drop accidental
        { Note(7, 7), PitchChange(0, 2, 0, 0), 2, "re7" }, // octave limited
        { Note(1, 4), PitchChange(2, 0, 0, 4), 2, "do7" }, // four octaves up from 4 is limited
        { Note(1, 4), PitchChange(2, 0, 0, -5), 0, "do0" }, // what cannot be applied is dropped
        { Note(7, 4, 1), PitchChange(2, 1, 2, 0), 1, "me5b" }, // te# up an augmented second: respelled
    };
    for (const Case& c : cases) {
        NOTE w = c.word;
        EXPECT_EQ(ItemTranspose(&w, c.change), c.result) << Spell(c.word);
        EXPECT_EQ(Spell(w), c.spelled) << Spell(c.word);
    }
    NOTE rest(0, 0);
    RestSetVertical(&rest, 2);
    // The item form does move rests. An offset of 2 raised by three steps reads back as 6, not 5,
    // so the stored offset is not simply the sum.
    EXPECT_EQ(ItmTransposeVertical(&rest, PitchChange(0, 3, 0, 0), true), 1);
    EXPECT_EQ(RestVertical(&rest), 6);
    // The word forms leave a rest where it stands: its offset shares the
    // accidental's bits.
    RestSetVertical(&rest, -4);
    const NOTE lowered = rest;
    // Mode 0 drops a note's accidental, which on this rest would wipe part of its offset. The
    // whole word is compared so that a change in any bit shows.
    for (const PitchChange& change : { PitchChange(0, 3, 0, 0), PitchChange(2, 2, 1, 0) }) {
        EXPECT_EQ(ItemTranspose(&rest, change), 0);
        EXPECT_EQ(rest, lowered);
    }
}

TEST(PitchTests, ComparisonsAndDistances)
{
    const NOTE a = Note(3, 4, 2);
    const NOTE b = Note(3, 5, 2);
    // The last argument decides whether the octave counts, which is the sole difference between
    // these two notes.
    EXPECT_TRUE(ItemSameSpelling(&a, &b, false));
    EXPECT_FALSE(ItemSameSpelling(&a, &b, true));
    // Distances are first minus second, so the higher note has to come first for a positive
    // result.
    EXPECT_EQ(ItemStepDistance(&b, &a), 7);
    EXPECT_EQ(ItemSemitoneDistance(&b, &a), 12);
    const NOTE chord(0x40000023u);
    EXPECT_EQ(ItemStepDistanceNotChord(&chord, &a), 0);
    EXPECT_TRUE(ItemSamePitchKind(&chord, &chord));
    EXPECT_FALSE(ItemSamePitchKind(&a, &chord));
    NOTE copy(0, 0);
    ItemCopyPitch(&copy, &b);
    EXPECT_EQ(Spell(copy), "me5b");
}

TEST(PitchTests, CacheIsPerThread)
{
    const NOTE do4 = Note(1, 4);
    EXPECT_EQ(ItemMidiKey(&do4, kTreble, 1), 67);
    int otherThread = 0;
    std::thread worker([&] {
        // A null item word marks the empty cache. The worker must start with one although this
        // thread has just filled its own for the treble clef and key 1.
        EXPECT_EQ(PitchCacheWord().w, kNullItem) << "a new thread starts with an empty cache";
        otherThread = ItemMidiKey(&do4, kBass, -2);
    });
    worker.join();
    // The result is read after the join, so the two threads never touch it at once. do4 in key -2
    // is the B flat below middle C, 58.
    EXPECT_EQ(otherThread, 58);
    // The worker's bass lookup must not have replaced this thread's entry, and asking twice shows
    // that a hit does not use the entry up.
    EXPECT_TRUE(PitchCacheHit(kTreble, 1));
    EXPECT_TRUE(PitchCacheHit(kTreble, 1));
    PitchCacheFill(ClefFromCode(kClefPercussion), 5);
    EXPECT_TRUE(PitchCacheHit(ClefFromCode(kClefPercussion), -3)) << "the key does not count on percussion";
    PitchCacheClear();
    EXPECT_EQ(PitchCacheWord().w, kNullItem);
}
