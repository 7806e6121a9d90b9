// The item inspector's field lists: the class line and field order of each
// item class, the information record's fields, the cell word and the
// chain consistency check.
#include "notation/cursor/item_probe.h"

#include "notation/model/item_info.h"
#include "notation/model/note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using InspectLines = std::vector<std::string>;

// ItmInit fills the fresh item from the raw item word and the two information words. Both default
// to zero, so a test that looks only at the item word can leave them out.
ITM InspectItem(std::uint32_t word, std::uint32_t w1 = 0, std::uint32_t w2 = 0)
{
    ITM item;
    ItmInit(&item, word, w1, w2);
    return item;
}

// The field names of a list (the text before the first blank or tab).
InspectLines FieldNames(const InspectLines& lines)
{
    InspectLines names;
    for (std::size_t i = 1; i < lines.size(); ++i)
        names.push_back(lines[i].substr(0, lines[i].find_first_of(" \t")));
    return names;
}

} // namespace

// Each row is a packed item word with the class line and the whole field list expected for it. The
// lists are compared in full and in order, so adding, dropping or moving a field in the inspector
// means changing the rows here.
TEST(ItemInspectionTests, EachItemClassListsItsFieldsUnderItsClassName)
{
    struct Case {
        const char* what;
        std::uint32_t word;
        std::string className;
        InspectLines fields;
    };
    const InspectLines noteFields { "typ", "dot", "scl", "oct", "acc", "tie", "tjn", "tdr", "res", "wbr", "hid", "ctg" };
    const InspectLines restFields { "typ", "dot", "scl", "vrt", "tie", "tjn", "tdr", "res", "wbr", "hid", "ctg" };
    // The class follows from the bits of the word. Scale step 0 makes 0x00000002 a rest where step
    // 1 makes a note, and both dot bits set (0x18, dot 3) turn a chord symbol into a chord name.
    const std::vector<Case> cases {
        // Crotchet C (scl 1, octave 4).
        { "note", 0x00000422u | (1u << 5), "Note", noteFields },
        { "rest", 0x00000002u, "Rest", restFields },
        { "ghost rest", 0x0E000002u, "Ghost rest", restFields },
        { "whole bar rest", 0x01000000u, "Whole bar item",
            { "typ", "dot", "scl", "vrt", "bts", "wbr", "hid", "ctg" } },
        { "grace note", 0x20000003u | (2u << 5), "Grace note",
            { "typ", "dot", "scl", "oct", "acc", "tie", "tjn", "tdr", "vlu", "res", "wbr", "hid", "ctg" } },
        { "lyric", 0x50000000u | (3u << 2), "Lyric",
            { "lyl", "lsy", "hld", "edt", "bld", "ita", "res1", "res2", "wbr", "hid", "ctg" } },
        { "mordent", 0xD0000002u, "Mordent",
            { "orn", "acc1", "acv1", "acc2", "acv2", "res1", "res2", "xxx", "wbr", "hid", "ctg" } },
        { "chord symbol", 0x40000002u | (1u << 5), "Chord symbol",
            { "typ", "dot", "scl", "acc", "tie", "tjn", "n3", "n5", "n67", "n9", "n11", "n13", "sus", "wbr", "hid",
                "ctg" } },
        { "chord name (dot 3)", 0x40000018u | (1u << 5), "Chord name",
            { "typ", "dot", "scl", "acc", "tie", "tjn", "n3", "n5", "n67", "n9", "n11", "n13", "sus", "wbr", "hid",
                "ctg" } },
        { "bar line", 0xE0000000u, "Bar line", { "sty", "rpb", "rpe", "lnf", "rst", "xtr", "drn", "wbr", "hid", "ctg" } },
        { "tempo change", kTempoChange, "Tempo change", { "hid", "ctg" } },
        { "dynamic", kDynamicFirst, "Dynamic", { "hid", "ctg" } },
        { "diacritical", kDiacritical, "Diacritical", { "hid", "ctg" } },
        { "other", kBreakSymbol, "Other", { "hid", "ctg" } },
    };
    for (const Case& c : cases) {
        const InspectLines lines = InspectItemWord(InspectItem(c.word));
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines[0], c.className) << c.what;
        EXPECT_EQ(FieldNames(lines), c.fields) << c.what;
    }
}

TEST(ItemInspectionTests, ValuesAreDecimalAndLyricFieldsHaveNoBlankBeforeTheTab)
{
    // Dotted quaver E in octave 5, sharpened, tied.
    const std::uint32_t note = 3u | (1u << 3) | (3u << 5) | (5u << 8) | (1u << 11) | (1u << 13);
    // typ starts at bit 0, dot at 3, scl at 5, oct at 8, acc at 11 and tie at 13. So 3u << 5 must
    // be shown as scl 3 and 5u << 8 as oct 5; index 0 holds the class name.
    const InspectLines lines = InspectItemWord(InspectItem(note));
    EXPECT_EQ(lines[1], "typ \t= 3");
    EXPECT_EQ(lines[2], "dot \t= 1");
    EXPECT_EQ(lines[3], "scl \t= 3");
    EXPECT_EQ(lines[4], "oct \t= 5");
    EXPECT_EQ(lines[5], "acc \t= 1");
    EXPECT_EQ(lines[6], "tie \t= 1");

    // lyl starts at bit 2 and bld is bit 14. ctg comes from the top four bits, which is why
    // 0x50000000 ends the list with 5.
    const InspectLines lyric = InspectItemWord(InspectItem(0x50000000u | (5u << 2) | (1u << 14)));
    EXPECT_EQ(lyric[1], "lyl\t= 5");
    EXPECT_EQ(lyric[5], "bld\t= 1");
    EXPECT_EQ(lyric[7], "res1 \t= 0");
    EXPECT_EQ(lyric.back(), "ctg \t= 5");
}

TEST(ItemInspectionTests, AnAcciaccaturaShowsItsTypAsText)
{
    // typ 0 is what makes this an acciaccatura: the grace note row above has typ 3 under the same
    // top bits and gets the other class name.
    const InspectLines lines = InspectItemWord(InspectItem(0x20000000u | (2u << 5)));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Acciaccatura");
    EXPECT_EQ(lines[1], "typ \t= acciaccatura");
}

TEST(ItemInspectionTests, InfoFieldsFollowTheItemClass)
{
    // A note: offset -3 (signed), tLen 9, stem down, sty4 2.
    const std::uint32_t noteW1 = 0xFFFDu | (9u << 16) | (1u << 22);
    // The offset is the low 16 bits read as a signed number, 0xFFFD being 65533 - 65536 = -3. sty4
    // comes from the second information word, the other values set here from the first.
    EXPECT_EQ(InspectItemInfo(InspectItem(0x00000422u, noteW1, 2u)),
        (InspectLines { "nOffset \t= -3", "tLen \t= 9", "tDrn\t= 1", "flip\t= 0", "drAc\t= 0", "sty1\t= 0", "sty2\t= 0",
            "sty3\t= 0", "sty4\t= 2" }));
    // A dynamic: two lines, the height signed.
    EXPECT_EQ(InspectItemInfo(InspectItem(kDynamicFirst, 4u | (0xFFF0u << 16))),
        (InspectLines { "nOffset \t= 4", "Ypitch \t= -16" }));
    // A lyric: offset, length, object.
    EXPECT_EQ(InspectItemInfo(InspectItem(0x50000000u, 2u | (30u << 16), 77u)),
        (InspectLines { "Offset \t= 2", "Length \t= 30", "Object\t= 77" }));
    // A diacritical: the accent code sign-extended, in hex.
    const InspectLines diacritical = InspectItemInfo(InspectItem(kDiacritical, 0, 0x8001u));
    ASSERT_EQ(diacritical.size(), 2u);
    // The accent code has 16 bits: 0x8001 has its top bit set, so widening to 32 bits fills the
    // upper half with ones.
    EXPECT_EQ(diacritical[1], "nAccent \t= 0xffff8001");
    // A bar line: its context fields.
    const InspectLines barline = InspectItemInfo(InspectItem(0xE0000000u, (1u << 16) | (2u << 17) | (9u << 20), 1u << 12));
    // The context is packed from bit 16 of the first information word, with nNo at 16, clef at 17
    // and key at 20; bLoc is bit 12 of the second.
    EXPECT_EQ(barline[1], "nNo \t= 1");
    EXPECT_EQ(barline[2], "clef \t= 2");
    EXPECT_EQ(barline[3], "key \t= 9");
    EXPECT_EQ(barline.back(), "bLoc \t= 1");
    // Anything else: the offset unsigned.
    EXPECT_EQ(InspectItemInfo(InspectItem(kBreakSymbol, 0xFFFFu)), (InspectLines { "nOffset \t= 65535" }));
}

TEST(ItemInspectionTests, BarLineCellsShowGapsOtherCellsThePhraseRole)
{
    LNK noteCell(NOTE(0x00000422u));
    noteCell.word = 0xFFF8u | (1u << 16) | (3u << 17); // -8, above, middle of a phrase
    EXPECT_EQ(InspectCellWord(&noteCell), (InspectLines { "nSpce \t= -8", "mPhrd \t= up", "mPhr \t= mid" }));

    // A repeat-start bar line with a key change: both marks.
    LNK barCell(NOTE(0xE0000000u | (1u << 2)));
    barCell.AppendItem(ItmFromWord(NOTE(kKeyChangeZero + 2)));
    barCell.word = 4u | (3u << 19) | (6u << 24);
    EXPECT_EQ(InspectCellWord(&barCell), (InspectLines { "nSpce \t= 4", "mPhrd \t= dn", "Cgap \t= 6*c", "Lgap \t= 3" }));

    // A plain bar line: blanks in place of the marks.
    LNK plainBar(NOTE(0xE0000000u));
    plainBar.word = 2u << 24;
    EXPECT_EQ(InspectCellWord(&plainBar)[2], "Cgap \t= 2  ");
    EXPECT_TRUE(InspectCellWord(nullptr).empty());
}

TEST(ItemInspectionTests, AccidentalsAreListedFromSevenDownAndBrokenChainsAreFound)
{
    ScaleState state;
    ScaleStateSet(state, 7, kScaleFlattened);
    ScaleStateSet(state, 4, kScaleSharpened);
    const InspectLines lines = InspectScaleState(state);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "7 flattened");
    EXPECT_EQ(lines[3], "4 sharpened");
    EXPECT_EQ(lines[6], "1 diatonic");

    LNK cell(NOTE(0x00000422u));
    CPT* second = cell.AppendItem(ItmFromWord(NOTE(0x00000442u)));
    CPT* third = cell.AppendItem(ItmFromWord(NOTE(0x00000462u)));
    EXPECT_TRUE(ChainIsConsistent(&cell));
    third->prev = &cell; // the third node no longer points back at the second
    EXPECT_FALSE(ChainIsConsistent(&cell));
    // The right link is put back before the cell goes out of scope, so that its clean-up meets a
    // whole chain.
    third->prev = second;
}
