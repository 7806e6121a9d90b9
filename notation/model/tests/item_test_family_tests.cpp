// The item test family and the field accessors.
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_like.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/itm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The default first info word, 0x00400000, is the one a freshly built ITM holds, so a test that
// passes no info gets an ordinary record. Bar line cases pass 0 explicitly.
ITM Item(std::uint32_t word, std::uint32_t info1 = 0x00400000u, std::uint32_t info2 = 0)
{
    return ITM { NOTE(word), ItemInfo { info1, info2 } };
}

// Value in bits 0-2, dots in bits 3-4, scale degree from bit 5, octave from bit 8, kind in the top
// four bits. So 0x423 is value 3 (crotchet), no dots, degree 1, octave 4.
constexpr std::uint32_t kCrotchetDo4 = 0x00000423u; // do 4 crotchet
constexpr std::uint32_t kCrotchetRest = 0x00000003u;
// The crotchet rest plus the bits 0x0E000000, the same bits that turn an 0xF0... special word into
// a hidden 0xFE... one.
constexpr std::uint32_t kGhostRest = 0x0E000003u;
constexpr std::uint32_t kGrace = 0x20000425u; // grace, one beam
// Differs from kGrace just in the value bits: 0 here, 5 there. That alone moves it from
// ItemIsPlainGrace to ItemIsNoteOrAcciaccatura.
constexpr std::uint32_t kAcciaccatura = 0x20000420u;
constexpr std::uint32_t kChordSymbol = 0x40000023u; // degree 1 crotchet
// Both dot bits are set (0x18). A dot count of 3 is no real duration; it separates a chord name
// from a timed chord symbol of the same kind 4.
constexpr std::uint32_t kChordName = 0x40000238u; // the default chord word
constexpr std::uint32_t kLyric = 0x5000000Cu; // line 3
constexpr std::uint32_t kTrill = 0xD0000000u;
constexpr std::uint32_t kBarline = 0xE0000000u;
constexpr std::uint32_t kExtraBarline = 0xE0000080u;

struct Sample {
    const char* name;
    ITM item;
};

// The order matters: Passing joins names in this order and the expected strings are compared
// whole. A sample added here has to be added, in its place, to the list of every test it passes.
std::vector<Sample> Samples()
{
    return {
        { "note", Item(kCrotchetDo4) },
        { "rest", Item(kCrotchetRest) },
        { "ghost rest", Item(kGhostRest) },
        { "grace", Item(kGrace) },
        { "acciaccatura", Item(kAcciaccatura) },
        { "chord symbol", Item(kChordSymbol) },
        { "chord name", Item(kChordName) },
        { "lyric", Item(kLyric) },
        { "trill", Item(kTrill) },
        { "bar line", Item(kBarline) },
        { "extra bar line", Item(kExtraBarline) },
        { "hidden dynamic p", Item(0xFE0015F2u) },
        { "hairpin", Item(0xF0002100u) },
        { "text", Item(0xF0007F10u) },
        { "key change", Item(0xF0001510u) },
        { "end of part", Item(kEndOfPart) },
        { "zombie", Item(kZombie) },
        { "null item", Item(kNullItem) },
    };
}

// Names of the samples that pass a test.
std::string Passing(ItemTest test)
{
    std::string names;
    for (const Sample& s : Samples()) {
        // The word is passed from inside its ITM because some tests also read the info record next
        // to it; ItemIsPlainGrace, for one, answers differently for the same word when the info
        // changes.
        if (test(&s.item.word)) {
            if (!names.empty())
                names += ", ";
            names += s.name;
        }
    }
    return names;
}
} // namespace

TEST(ItemTestFamilyTests, ClassesOverSamples)
{
    struct Case {
        const char* test;
        ItemTest fn;
        const char* passing;
    };
    // The lists cross-check one another. ItemIsOrdinary and ItemIsBarLevel share no sample and
    // together hold all but the null item, which passes no test here. The chord symbol counts as
    // pitched and as having a duration, while the chord name, of the same kind, is neither. The
    // trill has a Y pitch but is not an annotation.
    const Case cases[] = {
        { "ItemIsNoteOrRest", ItemIsNoteOrRest, "note, rest, ghost rest" },
        { "ItemIsNote", ItemIsNote, "note" },
        { "ItemIsGhost", ItemIsGhost, "ghost rest" },
        { "ItemIsVisibleRest", ItemIsVisibleRest, "rest" },
        { "ItemIsPitched", ItemIsPitched, "note, grace, acciaccatura, chord symbol" },
        { "ItemHasDuration", ItemHasDuration, "note, rest, ghost rest, chord symbol" },
        { "ItemIsTimedOrGrace", ItemIsTimedOrGrace,
            "note, rest, ghost rest, grace, acciaccatura, chord symbol" },
        { "ItemIsNoteOrAcciaccatura", ItemIsNoteOrAcciaccatura, "note, acciaccatura" },
        { "ItemIsPlainGrace", ItemIsPlainGrace, "grace" },
        { "ItemIsChordName", ItemIsChordName, "chord name" },
        { "ItemIsDynamic", ItemIsDynamic, "hidden dynamic p" },
        { "ItemIsMainBarline", ItemIsMainBarline, "bar line" },
        { "ItemIsPlacedSymbol", ItemIsPlacedSymbol, "chord name, hidden dynamic p, hairpin" },
        { "ItemHasYpitch", ItemHasYpitch, "chord symbol, chord name, trill, hidden dynamic p, hairpin" },
        { "ItemIsAnnotation", ItemIsAnnotation,
            "chord name, lyric, hidden dynamic p, hairpin, text, end of part, zombie" },
        { "ItemIsBarLevel", ItemIsBarLevel, "bar line, extra bar line, key change, end of part" },
        { "ItemIsOrdinary", ItemIsOrdinary,
            "note, rest, ghost rest, grace, acciaccatura, chord symbol, chord name, lyric, trill, hidden "
            "dynamic p, "
            "hairpin, text, zombie" },
        { "ItemIsNonTimedSymbol", ItemIsNonTimedSymbol,
            "chord name, lyric, bar line, extra bar line, hidden dynamic p, hairpin, text, key change, end "
            "of part, "
            "zombie" },
        { "ItemIsSpanMarker", ItemIsSpanMarker, "end of part" },
        { "ItemNever", ItemNever, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Passing(c.fn), c.passing) << c.test;
}

TEST(ItemTestFamilyTests, SpecialCodesAndTheirEdges)
{
    // Kind 0 with value 4 is a plain quaver rest. Its low bits must not be read as a special code,
    // so a code test has to look at the kind as well.
    const NOTE kindZeroWithSpanCode(0x00000004u);
    EXPECT_FALSE(ItemIsSpanMarker(&kindZeroWithSpanCode));
    const NOTE hiddenRehearsal(0xFE000020u);
    // The stored word is hidden and the argument is not, yet they match: hiding an item does not
    // change its code.
    EXPECT_TRUE(ItemHasCode(&hiddenRehearsal, 0xF0000020u));
    EXPECT_TRUE(ItemHasCode(&hiddenRehearsal, 0xFE000020u)); // hid bits of the argument masked too
    // The code argument has to carry its 0xF kind. Given a bare 0x1234 the answer is false for a
    // note, a lyric and even the special word whose low bits are exactly 0x1234.
    for (std::uint32_t w : { 0x00001234u, 0xF0001234u, 0x50001234u })
        EXPECT_FALSE(ItemHasCode(reinterpret_cast<const NOTE*>(&w), 0x1234u)) << std::hex << w;

    // ItemModelStore keeps a word that ItemHasCodeOfModel later compares with, so the store must
    // come first. The visible model matches the hidden item; replacing the model with the null
    // item makes the same query fail.
    ItemModelStore(NOTE(0xF0001401u));
    const NOTE hiddenEnd(0xFE001401u);
    EXPECT_TRUE(ItemHasCodeOfModel(&hiddenEnd));
    ItemModelStore(NOTE(kNullItem));
    EXPECT_FALSE(ItemHasCodeOfModel(&hiddenEnd));

    // The shift is signed: this word reads as -2, not as a count.
    const NOTE shift(0xF0000091u);
    EXPECT_EQ(ItemShiftValue(&shift), -2);
    // One word answers both queries: it is the end of a hairpin and has shape 3, so an edit to one
    // part of the word must leave the other alone.
    const NOTE hairpinEnd(0xF0002700u);
    EXPECT_EQ(HairpinIsEnd(&hairpinEnd), 1);
    EXPECT_EQ(ItemShapeBits(&hairpinEnd), 3);
}

TEST(ItemTestFamilyTests, TiesGracesAndChordWords)
{
    // 0x2000 is the tie bit. ItemIsTied refuses it on a grace but accepts it on a note and a chord
    // symbol, while NoteIsTied reports the bit on the grace too. The two are not interchangeable.
    const NOTE tiedGrace(kGrace | 0x2000u);
    const NOTE tiedChord(kChordSymbol | 0x2000u);
    const NOTE tiedNote(kCrotchetDo4 | 0x2000u);
    EXPECT_FALSE(ItemIsTied(&tiedGrace));
    EXPECT_TRUE(ItemIsTied(&tiedChord));
    EXPECT_TRUE(ItemIsTied(&tiedNote));
    EXPECT_EQ(NoteIsTied(&tiedGrace), 1);

    // The word is still kGrace; what makes it an appoggiatura is bit 28 of the first info word,
    // added to the default 0x00400000. A word copied without its record would lose this.
    const ITM appoggiatura = Item(kGrace, 0x10400000u);
    EXPECT_TRUE(ItemIsAppoggiatura(&appoggiatura.word));
    EXPECT_FALSE(ItemIsPlainGrace(&appoggiatura.word));
    // Bit 31 of the first info word moves the grace before the beat, and the on-beat test must
    // then fail.
    const ITM before = Item(kGrace, 0x80400000u);
    EXPECT_TRUE(ItemIsGraceBeforeBeat(&before.word));
    EXPECT_FALSE(ItemIsGraceOnBeat(&before.word));

    // The chord style sits in the second info word, here 0x30000. With it set, the chord symbol no
    // longer counts as a plain chord word.
    const ITM boldChord = Item(kChordSymbol, 0, 0x30000u);
    EXPECT_TRUE(ItemIsChordSymbolStyle2(&boldChord.word));
    EXPECT_FALSE(ItemIsChordWordPlain(&boldChord.word));
}

TEST(ItemTestFamilyTests, BarlinesAndDirectionMarks)
{
    // The first eight result columns are yes/no answers. The last two, jump and sign, hold
    // direction codes, with 0 for none.
    struct Case {
        int drn;
        int coda, toCoda, fine, alFine, ds, dc, alCoda, segno, jump, sign;
    };
    // Odd codes 7 to 13 are the even code below plus a coda sign: 11 is a D.S. al coda (jump 10)
    // together with a coda (sign 1). Codes 3 and 5 are odd too but are jumps of their own, so
    // clearing the low bit would be wrong for them. Code 14 is a sign without a jump, and 15 means
    // nothing.
    const Case cases[] = {
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1 },
        { 2, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0 },
        { 3, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0 },
        { 4, 0, 0, 0, 1, 1, 0, 0, 0, 4, 0 },
        { 5, 0, 0, 0, 1, 0, 1, 0, 0, 5, 0 },
        { 6, 0, 0, 0, 0, 1, 0, 0, 0, 6, 0 },
        { 7, 1, 0, 0, 0, 1, 0, 0, 0, 6, 1 },
        { 8, 0, 0, 0, 0, 0, 1, 0, 0, 8, 0 },
        { 9, 1, 0, 0, 0, 0, 1, 0, 0, 8, 1 },
        { 10, 0, 0, 0, 0, 1, 0, 1, 0, 10, 0 },
        { 11, 1, 0, 0, 0, 1, 0, 1, 0, 10, 1 },
        { 12, 0, 0, 0, 0, 0, 1, 1, 0, 12, 0 },
        { 13, 1, 0, 0, 0, 0, 1, 1, 0, 12, 1 },
        { 14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 14 },
        { 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        // The double negation lets a predicate return any nonzero value for yes. Jump and sign
        // below are compared exactly, since their values are codes.
        EXPECT_EQ(!!DrnHasCoda(c.drn), !!c.coda) << c.drn;
        EXPECT_EQ(!!DrnIsToCoda(c.drn), !!c.toCoda) << c.drn;
        EXPECT_EQ(!!DrnIsFine(c.drn), !!c.fine) << c.drn;
        EXPECT_EQ(!!DrnIsAlFine(c.drn), !!c.alFine) << c.drn;
        EXPECT_EQ(!!DrnIsDS(c.drn), !!c.ds) << c.drn;
        EXPECT_EQ(!!DrnIsDC(c.drn), !!c.dc) << c.drn;
        EXPECT_EQ(!!DrnIsAlCoda(c.drn), !!c.alCoda) << c.drn;
        EXPECT_EQ(!!DrnIsSegno(c.drn), !!c.segno) << c.drn;
        EXPECT_EQ(DrnJump(c.drn), c.jump) << c.drn;
        EXPECT_EQ(DrnSign(c.drn), c.sign) << c.drn;
        // The direction sits in bits 8-11 of a bar line. In a note the octave starts at bit 8, so
        // the sign query has to check the kind first; otherwise octaves would read as codas and
        // segnos.
        const NOTE bar(kBarline | (static_cast<std::uint32_t>(c.drn) << 8));
        EXPECT_EQ(ItemBarlineJump(&bar), c.jump);
        const NOTE note(kCrotchetDo4 | (static_cast<std::uint32_t>(c.drn) << 8));
        EXPECT_EQ(ItemBarlineSign(&note), 0) << "not a bar line";
    }

    struct Repeat {
        std::uint32_t word;
        int cls;
    };
    // Bits 0x4 and 0x8 together give class 3, either one alone gives 2. Without them the low two
    // bits decide: 0 gives 1, 1 and 3 give 2, and 2 gives 0, the same answer as for a word that is
    // not a bar line.
    const Repeat repeats[] = {
        { 0xE000000Cu, 3 },
        { 0xE0000004u, 2 },
        { 0xE0000008u, 2 },
        { 0xE0000000u, 1 },
        { 0xE0000001u, 2 },
        { 0xE0000003u, 2 },
        { 0xE0000002u, 0 },
        { kCrotchetDo4, 0 },
    };
    for (const Repeat& r : repeats) {
        const NOTE w(r.word);
        EXPECT_EQ(BarlineRepeatClass(&w), r.cls) << std::hex << r.word;
    }

    // The info is zero instead of the helper's default, so the one bit that each of the next two
    // bar lines adds is its sole difference. Bit 0x10000 in the first info word or 0x2 in the
    // second is enough to stop a bar line being plain.
    const ITM plain = Item(kBarline, 0);
    EXPECT_TRUE(ItemIsRestOrPlainBarline(&plain.word));
    const ITM numbered = Item(kBarline, 0x10000u);
    EXPECT_FALSE(ItemIsRestOrPlainBarline(&numbered.word));
    const ITM bracketed = Item(kBarline, 0, 0x2u);
    EXPECT_FALSE(ItemIsRestOrPlainBarline(&bracketed.word));
    EXPECT_TRUE(ItemIsBracketStartOnlyBarline(&bracketed.word));
    // Bits 0x30 on a main bar line make it a hard break; the info record plays no part, so a bare
    // NOTE will do.
    const NOTE pageFeed(kBarline | 0x30u);
    EXPECT_TRUE(ItemIsHardBreakBarline(&pageFeed));
    EXPECT_TRUE(ItemIsBarlineOfKinds(&pageFeed, 0x10));
    EXPECT_FALSE(ItemIsBarlineOfKinds(&pageFeed, 8));
}

TEST(ItemTestFamilyTests, BeamsFlagsAndValues)
{
    // Beams and flags count values beyond the crotchet: value 7 gives 7 - 3 = 4 beams. The
    // semiquaver rest has no beams but still has 5 - 3 = 2 flags. Head value stops at 3, since
    // shorter notes share the crotchet head.
    const NOTE crotchet(kCrotchetDo4);
    const NOTE hemi(0x00000427u);
    const NOTE semiRest(0x00000005u);
    EXPECT_EQ(ItemBeamCount(&crotchet), 0);
    EXPECT_EQ(ItemBeamCount(&hemi), 4);
    EXPECT_EQ(ItemBeamCount(&semiRest), 0);
    EXPECT_EQ(RestFlagCount(&semiRest), 2);
    EXPECT_EQ(ItemFlagCount(&semiRest), 2);
    EXPECT_EQ(ItemHeadValue(&hemi), 3);
    const NOTE dottedMinim(0x00000422u | (1u << 3));
    EXPECT_EQ(ItemValueWithDots(&dottedMinim), 3);
}

TEST(ItemTestFamilyTests, RestVerticalPositions)
{
    struct Case {
        int steps;
        unsigned raw;
        int reads;
    };
    // The field holds signed half steps in five bits, halves rounded away from zero. So 5 becomes
    // 3 and reads 6; -3 becomes -2, stored as 30, and reads -4. Input beyond the range is limited:
    // 40 stores 15 and reads 30, -40 stores 16 and reads -32.
    const Case cases[]
        = { { -3, 30, -4 }, { 40, 15, 30 }, { -40, 16, -32 }, { 0, 0, 0 }, { 5, 3, 6 }, { -1, 31, -2 } };
    for (const Case& c : cases) {
        NOTE rest(kCrotchetRest);
        RestSetVertical(&rest, c.steps);
        EXPECT_EQ(field::vrt.Get(rest.w), c.raw) << c.steps;
        EXPECT_EQ(RestVertical(&rest), c.reads) << c.steps;
    }
    NOTE rest(kCrotchetRest);
    // The result tells whether the rest changed, and it is already at 0. RestMoveVertical with
    // false as its last argument reports that the move is possible but leaves the rest as it was;
    // true carries it out.
    EXPECT_FALSE(RestSetVertical(&rest, 0));
    EXPECT_TRUE(RestMoveVertical(&rest, 4, false));
    EXPECT_EQ(rest.w, kCrotchetRest) << "a copy moved";
    EXPECT_TRUE(RestMoveVertical(&rest, 4, true));
    EXPECT_EQ(RestVertical(&rest), 4);
    // 30 is raw 15, the highest position the field can hold.
    RestSetVertical(&rest, 30);
    EXPECT_TRUE(ItemIsRestAtLimit(&rest));
}

TEST(ItemTestFamilyTests, PlacedHeights)
{
    // A text item keeps its height upside down in its low byte, as 111 minus the height: 0x10
    // reads as 95. Setting 200 would need -89 and stops at 0; setting -200 would need 311 and
    // stops at 0xDF (223), which reads as -112.
    ITM text = Item(0xF0007F10u);
    EXPECT_EQ(ItemPlacedHeight(&text.word), 111 - 0x10);
    ItmSetHeight(&text, 200);
    EXPECT_EQ(text.word.w, 0xF0007F00u);
    ItmSetHeight(&text, -200);
    EXPECT_EQ(text.word.w, 0xF0007FDFu);
    EXPECT_EQ(ItemPlacedHeight(&text.word), -112);
    // 111 - 5 is 106, or 0x6A. Just the low byte changes.
    ITM hiddenText = Item(0xFE007F10u);
    ItmSetHeight(&hiddenText, 5);
    EXPECT_EQ(hiddenText.word.w, 0xFE007F6Au) << "hide bits kept";

    // A dynamic's low byte is part of its code (0xF2 is level 2), so it cannot hold a height as a
    // text item's does. The value comes back through ItemPlacedHeight, sign included.
    ITM dynamic = Item(0xF00015F2u, 0);
    ItmSetHeight(&dynamic, -7);
    EXPECT_EQ(ItemPlacedHeight(&dynamic.word), -7);
    ITM note = Item(kCrotchetDo4);
    ItmSetHeight(&note, 9);
    EXPECT_EQ(note.info.w1, 0x00400000u) << "notes have no placed height";
}

TEST(ItemTestFamilyTests, InformationRecordAccessors)
{
    ItemInfo info;
    // The length has six bits. The setter refuses 64 and leaves the field alone, unlike
    // ItemInfoInit, which cuts a long stem down to 63.
    EXPECT_FALSE(ItemInfoSetTLen(&info, 64));
    EXPECT_EQ(ItemInfoTLen(&info), 0);
    EXPECT_TRUE(ItemInfoSetTLen(&info, 63));
    EXPECT_EQ(ItemInfoTLen(&info), 63);
    ItemInfoSetTDrnInverse(&info, 1);
    EXPECT_EQ(ItemInfoTDrnClear(&info), 1) << "stem up is tDrn 0";
    // The column is not the raw field: drAc 3 is column 4.
    ItemInfoSetDrAc(&info, 3);
    EXPECT_EQ(ItemInfoDrAcColumn(&info), 4);
    // Offsets are tenths. -15 is -1.5 units: -2 rounded, -1 truncated, -2 rounded outwards.
    // ItemInfoMoveOffset adds to the stored value, so 20 more gives 5.
    ItemInfoSetOffset(&info, -15);
    EXPECT_EQ(ItemInfoOffsetRounded(&info), -2);
    EXPECT_EQ(ItemInfoOffsetTruncated(&info), -1);
    EXPECT_EQ(ItemInfoOffsetRoundedOut(&info), -2);
    ItemInfoMoveOffset(&info, 20);
    EXPECT_EQ(ItemInfoOffset(&info), 5);

    // Nearly all low bits start set, so a field that is not cleared shows up. With 0 as the first
    // value, the other arguments are ignored though they are nonzero, and the bracket fields read
    // 0.
    ItemInfo bar { 0, 0x0000FFFEu };
    BarInfoSetBracketEnd(&bar, 0, 1, 5, 9, 1);
    EXPECT_EQ(BarInfoBRpt(&bar), 0);
    EXPECT_EQ(BarInfoBDep(&bar), 0);
    EXPECT_EQ(infofield::bLoc.Get(bar.w2), 0u);
    EXPECT_EQ(BarInfoBrktE(&bar), 0);
    BarInfoSetBracketEnd(&bar, 1, 1, 13, 6, 1);
    EXPECT_EQ(BarInfoBRpt(&bar), 5);
    EXPECT_EQ(BarInfoBrktEAndBvE(&bar), 1);

    TIMESIG sixEight;
    TimeSigInit(sixEight, 6, 8);
    ItemInfo context {};
    // True means the record changed; storing the same clef, key and time again gives false. The
    // key of -3 must survive the trip with its sign.
    EXPECT_TRUE(BarInfoSetContext(&context, ClefFromCode(kClefBass), -3, sixEight));
    EXPECT_FALSE(BarInfoSetContext(&context, ClefFromCode(kClefBass), -3, sixEight));
    CLEF clef;
    KEY key = 0;
    TIMESIG ts;
    BarInfoGetContext(&context, &clef, &key, &ts);
    EXPECT_EQ(clef.code, kClefBass);
    EXPECT_EQ(key, -3);
    EXPECT_EQ(ts, sixEight);
}

TEST(ItemTestFamilyTests, NoteHeadShapes)
{
    struct Case {
        unsigned sty2;
        std::uint32_t word;
        int shape;
    };
    // Style 3 is the one that looks at the value in these cases: a minim gets shape 2, a crotchet
    // shape 1. Styles 1 and 2 give their own number.
    const Case cases[] = {
        { 3, 0x00000422u, 2 },
        { 3, 0x00000423u, 1 },
        { 1, 0x00000422u, 1 },
        { 1, 0x00000423u, 1 },
        { 2, 0x00000423u, 2 },
        { 0, 0x00000421u, 0 },
    };
    for (const Case& c : cases) {
        // The style goes in bits 29-30 of the first info word, with the default bit kept.
        const ITM item = Item(c.word, 0x00400000u | (c.sty2 << 29));
        EXPECT_EQ(ItmNoteHeadShape(&item), c.shape) << c.sty2 << " " << std::hex << c.word;
    }
}

TEST(ItemTestFamilyTests, TenthsToUnits)
{
    struct Case {
        int value;
        int mode;
        int units;
    };
    // The modes differ in where a fraction goes. At 1.5 and -1.5 mode 5 goes down (1, -2) and mode
    // 4 up (2, -1). Mode 2 drops the fraction, mode 3 moves away from zero (11 gives 2, -11 gives
    // -2, but 20 stays 2), and mode 1 takes the nearest unit, with -15 going to -2.
    const Case cases[] = { { -15, 1, -2 }, { -15, 2, -1 }, { 15, 5, 1 }, { -15, 5, -2 }, { 15, 4, 2 },
        { -15, 4, -1 }, { 14, 1, 1 }, { 11, 3, 2 }, { -11, 3, -2 }, { 20, 3, 2 } };
    for (const Case& c : cases)
        EXPECT_EQ(TenthsToUnits(c.value, c.mode), c.units) << c.value << " mode " << c.mode;
}

TEST(ItemTestFamilyTests, LikeSearchNamesTheClass)
{
    struct Case {
        std::uint32_t word;
        ItemTest test;
        int flag;
    };
    // A clef and a clef change land in different classes, as do a main and an extra bar line with
    // the same 0x10 bit. The flag is part of the answer and has to be passed on with the test.
    const Case cases[] = {
        { kCrotchetDo4, ItemIsNoteOrRest, 0 },
        { kExtraBarline | 0x10u, ItemIsExtraBarline, 1 },
        { kBarline | 0x10u, ItemIsMainBarlinePred, 1 },
        { 0xF00015AEu, ItemIsClefChange, 0 },
        { 0xF0000012u, ItemIsClef, 1 },
        { 0xF0001500u, ItemIsKeyChange, 1 },
        { 0xF0001401u, ItemIsMarker, 0 },
        { 0xF0000019u, ItemIsRestartTimeSignature, 1 },
    };
    for (const Case& c : cases) {
        const NOTE w(c.word);
        CellTest cellTest = nullptr;
        ItemTest itemTest = nullptr;
        // Starts at a value no case expects, so a flag left unwritten would be noticed.
        int flag = -1;
        EXPECT_TRUE(ItemLikeSearch(&w, &cellTest, &itemTest, &flag)) << std::hex << c.word;
        EXPECT_EQ(itemTest, c.test) << std::hex << c.word;
        EXPECT_NE(cellTest, nullptr);
        EXPECT_EQ(flag, c.flag) << std::hex << c.word;
    }
    const NOTE dynamic(0xF00015F2u);
    int flag = -1;
    // A dynamic belongs to no class. The search then returns false but still sets the flag to 0,
    // and it accepts null for outputs the caller does not want. The two wrappers report the same
    // outcome as a null test.
    EXPECT_FALSE(ItemLikeSearch(&dynamic, nullptr, nullptr, &flag));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(ItemLikePredicate(&dynamic, nullptr), nullptr);
    EXPECT_EQ(ItemFindLikePair(&dynamic, nullptr).test, nullptr);
}

TEST(ItemTestFamilyTests, AutoHideLevels)
{
    struct Case {
        std::uint32_t word;
        int level;
    };
    // The level depends on the exact code, not on the kind alone: the two dynamics 0xF00015F6 and
    // 0xF00015F8 get 4 and 0, and a ghost rest gets 7 where a visible rest gets 0.
    const Case cases[] = {
        { kGhostRest, 7 },
        { kCrotchetDo4, 0 },
        { kCrotchetRest, 0 },
        { kMuteStrand, 7 },
        { kEndOfPart, 7 },
        { kBarline, 4 },
        { 0xF00015F6u, 4 },
        { 0xF00015F8u, 0 },
        { 0xF0002000u, 4 },
        { 0xF0001510u, 4 },
        { kTempoChange, 6 },
        { kTempoMarking, 6 },
        { 0xF0007F00u, 4 },
        { kZombie, 7 },
        { kNullItem, 7 },
        { kRehearsalMark, 6 },
        { kLyric, 0 },
    };
    for (const Case& c : cases) {
        NOTE w(c.word);
        EXPECT_EQ(ItemAutoHideLevel(&w), c.level) << std::hex << c.word;
        // This edits the word, so the level is checked first. Afterwards ItemHasAutoHideLevel has
        // to hold for every word in the table, those with level 0 included.
        ItemSetHide(&w, 0x2000);
        EXPECT_TRUE(ItemHasAutoHideLevel(&w)) << std::hex << c.word;
    }
}
