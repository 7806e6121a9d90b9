// Item word edits, conversions, bar-line edits and the item class codes.
#include "chain_fixture.h"

#include "notation/model/barline_edits.h"
#include "notation/model/item_classes.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"

#include <gtest/gtest.h>

using namespace testchain;

namespace {
constexpr std::uint32_t kHidden = 3u << 25;

// Bar(0) is kNewBarlineWord itself, which the refusal checks rely on.
NOTE Bar(std::uint32_t bits)
{
    return NOTE(kNewBarlineWord | bits);
}
} // namespace

TEST(ItemEditTests, ConversionsKeepAndClearTheNamedFields)
{
    // given a hidden, tied crotchet do 4
    NOTE note = With(With(Note(1, 4), field::tie, 1), field::hid, 3);
    // do / check: the rest keeps value and hide level, loses pitch and tie
    ItemToRest(&note);
    EXPECT_TRUE(ItemIsRest(&note));
    EXPECT_EQ(field::typ.Get(note.w), 3u);
    EXPECT_EQ(field::tie.Get(note.w), 0u);
    // Hide level 3 is below the ghost level 7, so the result is a hidden rest that still remembers
    // its level.
    EXPECT_EQ(field::hid.Get(note.w), 3u);

    // A chord symbol becomes a visible rest; a chord strand's hidden place
    // holder (a timed chord word without a root) stays hidden as a ghost rest.
    NOTE symbol(0x4C010263u); // hidden crotchet chord symbol with n67
    ItemToRest(&symbol);
    // Comparing the whole word shows that only the value 3 is left: the chord's own bits, n67 and
    // hide level 6 (bits 26 and 27) are all cleared.
    EXPECT_EQ(symbol.w, 0x00000003u);
    NOTE holder(0x4E004003u); // ghost crotchet place holder with tjn
    ItemToRest(&holder);
    EXPECT_TRUE(ItemIsGhostRest(&holder));
    // Here hide level 7 (0x0E000000) survives, while the chord kind and the tjn bit 0x4000 go.
    EXPECT_EQ(holder.w, 0x0E000003u);

    // A whole-bar rest becomes a semibreve rest: beats, flag and the bits
    // beside them go, its vertical offset and hide level stay.
    NOTE wholeBar(0x01C40003u | (3u << 3) | (2u << 8) | (2u << 25));
    EXPECT_TRUE(WholeBarToSemibreve(&wholeBar));
    EXPECT_EQ(wholeBar.w, 0x00000001u | (2u << 8) | (2u << 25));
    NOTE plain = Note(1, 4);
    EXPECT_FALSE(WholeBarToSemibreve(&plain));

    NOTE hidden = With(Note(2, 4), field::hid, 2);
    // Any lower hide level is raised to the ghost level, here from 2.
    EXPECT_TRUE(ItemToGhostRest(&hidden));
    EXPECT_TRUE(ItemIsGhostRest(&hidden));

    NOTE chord(0x40010263u); // a timed chord symbol (crotchet) with n67
    EXPECT_TRUE(ItemToGhostRest(&chord));
    // The kind has to change as well as the hide level; a chord word that was merely hidden would
    // still be a chord.
    EXPECT_EQ(WordKind(chord.w), 0u);
    EXPECT_TRUE(ItemIsGhostRest(&chord));

    NOTE bar = Bar(0);
    EXPECT_FALSE(ItemToGhostRest(&bar));
    // A refused item must come back bit for bit, so callers can try the conversion without keeping
    // a copy.
    EXPECT_EQ(bar.w, kNewBarlineWord);

    NOTE ghost(0);
    // 24 64ths are 16 + 8, a dotted crotchet. The assertion stops the test here on failure, since
    // the checks below would then read an unbuilt word.
    ASSERT_TRUE(ItemMakeGhostRestOfDuration(&ghost, 24));
    EXPECT_EQ(ItemDuration(&ghost), 24);
    EXPECT_TRUE(ItemIsGhostRest(&ghost));
    NOTE unchanged = Note(1, 4);
    EXPECT_FALSE(ItemMakeGhostRestOfDuration(&unchanged, 5)) << "5 64ths has no note form";
    EXPECT_EQ(unchanged, Note(1, 4));

    NOTE grace = With(With(Note(3, 4, 2, 0, 1), field::tie, 1), field::hid, 1);
    // The second argument becomes the grace note's value code (5, replacing the minim's 2), and
    // true as the third sets tjn.
    EXPECT_TRUE(NoteToGrace(&grace, 5, true));
    EXPECT_TRUE(ItemIsGrace(&grace));
    EXPECT_EQ(field::typ.Get(grace.w), 5u);
    // Both fields are unsigned, so a sum of 0 means that each of them is 0. A grace note keeps
    // neither dots nor tie.
    EXPECT_EQ(field::dot.Get(grace.w) + field::tie.Get(grace.w), 0u);
    EXPECT_EQ(field::tjn.Get(grace.w), 1u);
    EXPECT_EQ(field::hid.Get(grace.w), 1u) << "fields not named are kept";
    NOTE lyric(kNewLyricWord);
    EXPECT_FALSE(NoteToGrace(&lyric, 5, false));

    NOTE rest = Rest(4);
    const NOTE source = With(Note(5, 3, kCrotchet, 2), field::tie, 1);
    // Only the spelling moves across: the rest becomes a note of its own value 4. The source's tie
    // is left behind, since it belongs to that note's place in the music.
    EXPECT_TRUE(ItemTakePitchFrom(&rest, &source));
    EXPECT_EQ(field::typ.Get(rest.w), 4u) << "the rest keeps its own value";
    EXPECT_TRUE(ItemSameSpelling(&rest, &source, true));
    EXPECT_EQ(field::tie.Get(rest.w), 0u);
}

TEST(ItemEditTests, ValueStepsAndMerges)
{
    NOTE semiquaver = Note(1, 4, 5, 0, 2);
    // Direction 0 goes to the next shorter value, which has the higher code: 5 becomes 6. Two dots
    // on 2 64ths would need half a 64th, so they are dropped.
    EXPECT_TRUE(ItemStepValue(&semiquaver, 0));
    EXPECT_EQ(field::typ.Get(semiquaver.w), 6u);
    EXPECT_EQ(field::dot.Get(semiquaver.w), 0u) << "a demisemiquaver carries no two dots";
    NOTE breve = Note(1, 4, 0);
    // Direction 1 goes to the longer value, and code 0, the breve, has nothing above it.
    EXPECT_FALSE(ItemStepValue(&breve, 1));

    const NOTE crotchet = Note(1, 4);
    const NOTE quaver = Note(2, 4, kQuaver);
    const NOTE merged = ItemMergeDurations(&crotchet, &quaver);
    // 16 + 8 = 24 64ths, which one dotted crotchet can hold.
    EXPECT_EQ(ItemDuration(&merged), 24);
    const NOTE minim = Note(1, 4, 2);
    const NOTE semi = Note(1, 4, 5);
    // 32 + 4 = 36, while a minim lasts 48 with one dot and 56 with two. The merge then returns the
    // null item, so the result must be tested before it is written to a cell.
    EXPECT_EQ(ItemMergeDurations(&minim, &semi).w, kNullItem) << "36 64ths has no note form";
    const NOTE bar = Bar(0);
    EXPECT_EQ(ItemMergeDurations(&crotchet, &bar).w, kNullItem);

    int parts = 0, value = 0;
    TIMESIG sixEight;
    TimeSigInit(sixEight, 6, 8);
    const NOTE dottedQuaver = Note(1, 4, kQuaver, 0, 1);
    // The value splits into equal notes as long as its last dot: a dotted quaver, 12 64ths, is 3
    // semiquavers (code 5) of 4 each.
    ItemSplitValue(&dottedQuaver, 0, sixEight, &parts, &value);
    EXPECT_EQ(parts, 3);
    EXPECT_EQ(value, 5);
    const NOTE doubleDotted = Note(1, 4, 2, 0, 2);
    ItemSplitValue(&doubleDotted, 0, sixEight, &parts, &value);
    // 32 + 16 + 8 = 56 64ths, which is 7 quavers (code 4) of 8 each.
    EXPECT_EQ(parts, 7);
    EXPECT_EQ(value, 4);
}

TEST(ItemEditTests, Respelling)
{
    struct Case {
        NOTE in;
        bool ok;
        NOTE out;
    };
    // Accidental code 1 is a sharp and 2 a flat. The octave number changes between te and do, so
    // do 4 becomes te sharp of octave 3. The twin of te sharp in octave 7 would be a do in octave
    // 8, and that is refused.
    const Case cases[] = {
        { Note(7, 7, kCrotchet, 1), false, Note(7, 7, kCrotchet, 1) }, // te# in octave 7
        { Note(2, 4, kCrotchet, 2), true, Note(1, 4, kCrotchet, 1) }, // re flat -> do sharp
        { Note(1, 4), true, Note(7, 3, kCrotchet, 1) }, // do -> te sharp below
        { Note(5, 4), false, Note(5, 4) }, // so has no twin in the scale
    };
    for (const Case& c : cases) {
        // Work on a copy, since the case is const. In the refused rows the expected word equals
        // the input, which checks that a refusal writes nothing.
        NOTE w = c.in;
        EXPECT_EQ(ItemRespell(&w), c.ok);
        EXPECT_EQ(w, c.out);
    }
    NOTE doSharp = Note(1, 4, kCrotchet, 1);
    // Mode 8 settles on one spelling for each of these pitches instead of toggling: do sharp is
    // already right and is refused, la flat turns into so sharp, and la sharp into te flat.
    EXPECT_FALSE(ItemRespellByMode(&doSharp, 8));
    NOTE laFlat = Note(6, 4, kCrotchet, 2);
    EXPECT_TRUE(ItemRespellByMode(&laFlat, 8));
    EXPECT_EQ(laFlat, Note(5, 4, kCrotchet, 1));
    NOTE laSharp = Note(6, 4, kCrotchet, 1);
    EXPECT_TRUE(ItemRespellByMode(&laSharp, 8));
    EXPECT_EQ(laSharp, Note(7, 4, kCrotchet, 2));
    NOTE naturalDo = Note(1, 4);
    // In modes 0x101 and 0x102 the last digit matches the accidental code of the result: 1 gives
    // te sharp for do, 2 gives do flat for te. Both cross the octave boundary, down to 3 and up to
    // 5.
    EXPECT_TRUE(ItemRespellByMode(&naturalDo, 0x101));
    EXPECT_EQ(naturalDo, Note(7, 3, kCrotchet, 1));
    NOTE naturalTe = Note(7, 4);
    EXPECT_TRUE(ItemRespellByMode(&naturalTe, 0x102));
    EXPECT_EQ(naturalTe, Note(1, 5, kCrotchet, 2));

    NOTE sevenSharps(kKeyChangeZero + 7);
    EXPECT_TRUE(KeyChangeEnharmonic(&sevenSharps));
    // Enharmonic key changes lie 12 apart: 7 - 12 = -5, and a second call adds the 12 back.
    EXPECT_EQ(ItemKeyChangeAmount(&sevenSharps), -5);
    EXPECT_TRUE(KeyChangeEnharmonic(&sevenSharps));
    EXPECT_EQ(ItemKeyChangeAmount(&sevenSharps), 7);
    NOTE note = Note(1, 4);
    EXPECT_FALSE(KeyChangeEnharmonic(&note));
}

TEST(ItemEditTests, HideLevels)
{
    const NOTE fz(kDynamicFz);
    const NOTE f(0xF00015F6u);
    EXPECT_EQ(ItemAutoHideLevel(&fz), 0);
    EXPECT_EQ(ItemAutoHideLevel(&f), 4);
    NOTE note = With(Note(1, 4), field::hid, 5);
    // This call takes the level from 5 down to 0 and returns true. The next one, with 0, finds the
    // level at 0 already and returns false.
    EXPECT_TRUE(ItemSetHide(&note, 0x2000));
    EXPECT_EQ(field::hid.Get(note.w), 0u);
    EXPECT_FALSE(ItemSetHide(&note, 0));
    NOTE rest = Rest();
    EXPECT_TRUE(RestHideIfVisible(&rest));
    // The second call finds the rest hidden already, so the result tells whether anything changed.
    EXPECT_FALSE(RestHideIfVisible(&rest));
}

TEST(ItemEditTests, BarlineEdits)
{
    // The two lowest bits hold the bar-line style: 0 standard, 1 double, 3 final.
    constexpr std::uint32_t rpb = 1u << 2, rpe = 1u << 3;
    NOTE endOnly = Bar(rpe);
    // 256 selects the repeat end and 512 the repeat start; -1 removes the dots and 1 adds them.
    BarlineSetRepeat(&endOnly, 256, -1);
    EXPECT_EQ(endOnly.w, Bar(1).w) << "the last dots gone: a double bar line";
    NOTE both = Bar(rpb | rpe | 3);
    BarlineSetRepeat(&both, 256, -1);
    EXPECT_EQ(both.w, Bar(rpb | 3).w) << "the repeat start and the style stay";
    NOTE plain = Bar(1);
    BarlineSetRepeat(&plain, 512, 1);
    // Adding dots replaces the double style 1 with 0, the reverse of the first case, where losing
    // the last dots gave 1.
    EXPECT_EQ(plain.w, Bar(rpb).w);

    NOTE final = Bar(3);
    // Switching off a final bar line leaves a double one (3 becomes 1), not a standard one.
    BarlineToggleFinal(&final);
    EXPECT_EQ(final.w, Bar(1).w);
    NOTE repeatFinal = Bar(3 | rpe);
    BarlineToggleFinal(&repeatFinal);
    // With repeat dots present the toggle only removes them and keeps style 3. It would take a
    // second call to reach the double bar line.
    EXPECT_EQ(repeatFinal.w, Bar(3).w) << "a final bar line loses its repeat dots";

    const auto drn = [](int n) { return static_cast<std::uint32_t>(n) << 8; };
    NOTE dsAlCodaWithCoda = Bar(drn(11));
    // One code can stand for two marks, so removing one means choosing the code of what remains,
    // not clearing a bit: from 11, mask 0x08 leaves 1 and mask 0x10 leaves 6.
    EXPECT_TRUE(BarlineRemoveMarks(&dsAlCodaWithCoda, 0x08));
    EXPECT_EQ(field::drn.Get(dsAlCodaWithCoda.w), 1u);
    // A fresh word is needed because the first call has already changed the other to 1.
    NOTE again = Bar(drn(11));
    EXPECT_TRUE(BarlineRemoveMarks(&again, 0x10));
    EXPECT_EQ(field::drn.Get(again.w), 6u);
    NOTE fine = Bar(drn(3));
    // Code 3 holds no mark of the 0x08 group, so there is nothing to remove.
    EXPECT_FALSE(BarlineRemoveMarks(&fine, 0x08));

    // A break with a repeat start splits into the line end and an extra bar line.
    constexpr std::uint32_t lineFeed = 1u << 4;
    const NOTE split = Bar(lineFeed | rpb | rpe);
    NOTE first(kNullItem), second(kNullItem);
    EXPECT_TRUE(BarlineSplitAtBreak(&split, &first, &second));
    EXPECT_EQ(first.w, Bar(lineFeed | rpe).w);
    // Both halves keep the line feed. The repeat start moves to the second, which bit 7 marks as
    // an extra bar line.
    EXPECT_EQ(second.w, Bar(lineFeed | rpb | (1u << 7)).w);
    const NOTE breakOnly = Bar(lineFeed);
    // Without a repeat start there is nothing to move over. The first output still receives the
    // input word, and the second is reset to the null item although it held a bar line from the
    // call above.
    EXPECT_FALSE(BarlineSplitAtBreak(&breakOnly, &first, &second));
    EXPECT_EQ(first.w, breakOnly.w);
    EXPECT_EQ(second.w, kNullItem);
}

TEST(ItemClassTests, ClassCodes)
{
    // The same chord symbol with and without hide level 3; hiding alone moves it from draw
    // category 6 to 2.
    const NOTE hiddenChord(0x40000263u | kHidden);
    const NOTE chord(0x40000263u);
    const NOTE repeatBar(0x01000021u | (4u << 16));
    const NOTE mute(kMuteStrand);
    EXPECT_EQ(ItemDrawCategory(&hiddenChord), 2);
    EXPECT_EQ(ItemDrawCategory(&chord), 6);
    EXPECT_EQ(ItemDrawCategory(&repeatBar), 3);
    EXPECT_EQ(ItemDrawCategory(&mute), 6);

    // Both items have the same word and differ in bit 28 of the info word. The class functions
    // take the word's address but depend on that bit, so a loose NOTE can't stand in for an item
    // here.
    const ITM appoggiatura = Item(NOTE(0x20000024u), kDefaultInfoWord1 | (1u << 28));
    const ITM grace = Item(NOTE(0x20000024u));
    EXPECT_EQ(ItemSelectionClass(&appoggiatura.word), 0xFFFF);
    EXPECT_EQ(ItemSelectionClass(&grace.word), 8);

    struct ValueCase {
        NOTE word;
        int flag;
        int expected;
    };
    // A class code means little without its flag: 6 is a semiquaver rest with flag 0 but a
    // crotchet rest with flag 1. Notes and rests of one value also differ, as code 5 gives 7 for
    // the note and 6 for the rest.
    const ValueCase values[] = {
        { Note(1, 4, kQuaver), 0, 5 },
        { Note(1, 4, 5), 0, 7 },
        { Rest(5), 0, 6 },
        { Rest(5), 1, 4 },
        { Rest(kCrotchet), 1, 6 },
    };
    for (const ValueCase& v : values)
        EXPECT_EQ(ItemValueClass(&v.word, v.flag), v.expected) << std::hex << v.word.w;

    const NOTE do4 = Note(1, 4);
    const NOTE re4 = Note(2, 4);
    EXPECT_EQ(ItemPitchCompare(&do4, &re4), 2);
    // A chord symbol has no pitch to compare, and the result is then 0.
    EXPECT_EQ(ItemPitchCompare(&do4, &chord), 0);

    // 1 is stem up and 0 stem down. With a first argument of 0 the sign can't decide: rule 4 gives
    // down, and adding 0x80 turns that to up. Under rule 2, 3 gives down and -3 gives up.
    EXPECT_EQ(StemRuleDirection(0, 0x84), 1);
    EXPECT_EQ(StemRuleDirection(0, 4), 0);
    EXPECT_EQ(StemRuleDirection(3, 2), 0);
    EXPECT_EQ(StemRuleDirection(-3, 2), 1);
    // A stem pointing towards the middle grows to reach it, so 9 above with a down stem needs 9
    // and 10 below with an up stem needs 10. Pointing away, as with 9 and an up stem, it gets the
    // usual 7.
    EXPECT_EQ(StemLengthToMiddle(9, 0), 9);
    EXPECT_EQ(StemLengthToMiddle(9, 1), 7);
    EXPECT_EQ(StemLengthToMiddle(-10, 1), 10);

    const NOTE joined = With(Note(1, 4, kQuaver), field::tjn, 1);
    const NOTE plain = Note(1, 4, kQuaver);
    const NOTE bar = Bar(0);
    // The result depends on the second argument as much as on the item: a joined quaver gives 1
    // after 0 but stays 3 after 3, and a bar line gives 3 after 1 but 0 after 2.
    EXPECT_EQ(TailJoinCode(&joined, 0), 1);
    EXPECT_EQ(TailJoinCode(&joined, 3), 3);
    EXPECT_EQ(TailJoinCode(&plain, 1), 2);
    EXPECT_EQ(TailJoinCode(&bar, 1), 3);
    EXPECT_EQ(TailJoinCode(&bar, 2), 0);
}
