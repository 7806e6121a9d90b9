// The font table, the score's text blocks, lyric font and text copies.
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
LOGFONT Font(int height, const char* face = "serif")
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = 400;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// A text item whose TEXTINFO names a string and a font of a score.
ITM TextItem(int stringId, int fontId)
{
    // The ids go in unchanged, so they mean something only together with the score whose pool and
    // font table issued them. An item placed in another score needs new ids.
    ITM item { NOTE(0xF0007F10u), ItemInfo {} };
    TextRef ref;
    ref.stringId = static_cast<std::uint32_t>(stringId);
    ref.fontId = static_cast<std::uint32_t>(fontId);
    TextInfo::SetFromTextRef(item.info, ref);
    return item;
}
} // namespace

TEST(TextStoreTests, EqualFontsShareAnEntryUntilReleased)
{
    FontTable table;
    // The first argument is the lowest id allowed. An equal font gets the existing id and one more
    // reference, not a second entry.
    EXPECT_EQ(table.Add(0, Font(12)), 0);
    EXPECT_EQ(table.Add(0, Font(12)), 0);
    EXPECT_EQ(table.ReferenceCount(0), 2);
    // Release returns true only when the last reference goes and the entry with it, so it answers
    // false both while a holder remains and when there is no entry.
    EXPECT_FALSE(table.Release(0)) << "one holder remains";
    EXPECT_TRUE(table.Release(0));
    EXPECT_FALSE(table.Release(0)) << "no entry any more";
    LOGFONT out;
    EXPECT_FALSE(table.Lookup(0, out));
    EXPECT_FALSE(table.Lookup(0xFFFF, out));
    EXPECT_NE(table.Add(0, Font(12, "Serif")), -1) << "face names compare case-sensitively";
    EXPECT_EQ(table.Size(), 1);
}

TEST(TextStoreTests, NewFontsFillTheLowestGapAtOrAboveTheMinimum)
{
    FontTable table;
    // The ids 0, 1 and 3 leave a gap at 2, which the next font fills.
    table.Add(0, Font(10));
    table.Add(1, Font(11));
    table.Add(3, Font(13));

    EXPECT_EQ(table.Add(0, Font(14)), 2);
    // At takes an index, not an id. The entries stay sorted by id, so the new font moves id 3 from
    // index 2 to index 3.
    EXPECT_EQ(table.At(2).id, 2) << "stored between 1 and 3";
    EXPECT_EQ(table.At(3).id, 3);
    // The equal font has id 0, below the minimum of 2, so a new entry is made. Ids 2 and 3 are
    // taken, which leaves 4.
    EXPECT_EQ(table.Add(2, Font(10)), 4) << "an equal font below the minimum is not shared";
    EXPECT_EQ(table.Add(0, Font(10)), 0);
    LOGFONT out;
    ASSERT_TRUE(table.Lookup(2, out));
    EXPECT_EQ(out.lfHeight, 14);
    // 0xFFFF cannot be given out as an id, since blocks use it to say that they have no font.
    EXPECT_EQ(table.Add(0xFFFF, Font(9)), -1);
}

TEST(TextStoreTests, TextBlocksAreFoundByKindAndPage)
{
    ScoreMusic score;
    // For kind 4 the first page has a block of its own and the later pages share another.
    EXPECT_EQ(&score.TextBlockAt(4, 1), &score.TextBlockAt(4, 2));
    EXPECT_NE(&score.TextBlockAt(4, 0), &score.TextBlockAt(4, 1));
    EXPECT_NE(&score.TextBlockAt(5, 0), &score.TextBlockAt(4, 0));
    EXPECT_EQ(&score.TextBlockAt(6, 0), &score.TextBlockAt(1, 0)) << "unknown kinds give the title";
    // The two accessors part ways on an unknown kind: TextBlockAt falls back to the title, while
    // TextBlockOrNull reports it with a null pointer.
    EXPECT_EQ(score.TextBlockOrNull(6, 0), nullptr);
    // Kind 8 has one block for every page asked for here: page 3 gives that of page 0.
    EXPECT_EQ(score.TextBlockOrNull(8, 3), &score.TextBlockAt(8, 0));
}

TEST(TextStoreTests, SettingAndRemovingBlocksKeepsCountsRight)
{
    ScoreMusic score;
    const LOGFONT font = Font(22, "sans");
    score.SetTextBlock("Symphony", &font, 1, 0);
    score.SetTextBlockInUse(1, 0);
    score.SetTextBlock("Symphony", nullptr, 8, 0);

    EXPECT_EQ(score.TextBlockText(1, 0), "Symphony");
    EXPECT_EQ(score.CopyrightText(0), "Symphony");
    EXPECT_FALSE(score.CopyrightText(1).empty()) << "the program's own notice";
    LOGFONT out;
    EXPECT_TRUE(score.TextBlockFont(out, 1, 0));
    EXPECT_EQ(out.lfHeight, 22);
    // A false result does not mean an empty record: the function still fills it with the default
    // font for the block's kind.
    score.TextBlockAt(2, 0).ref.fontId = 0xFFFF;
    EXPECT_FALSE(score.TextBlockFont(out, 2, 0)) << "a block without a font";
    EXPECT_EQ(out.lfHeight, CurrentScoreServices().DefaultTextLogFont(2).lfHeight);

    // Adding an equal string returns the id the blocks already share, and the release at once
    // gives back the reference this took. The test thus learns the id without becoming a holder,
    // which would keep the string alive at the end.
    const int id = score.Texts().Pool().AddString("Symphony");
    score.Texts().Pool().Release(id);
    score.RemoveTextBlock(1, 0);
    EXPECT_FALSE(score.TextBlockInUse(1, 0));
    EXPECT_EQ(score.TextBlockText(1, 0), "");
    EXPECT_EQ(score.TextBlockText(8, 0), "Symphony") << "the copyright still holds the text";
    score.RemoveTextBlock(8, 0);
    EXPECT_EQ(score.Texts().Pool().StringAt(id), nullptr) << "the last holder released the text";
}

TEST(TextStoreTests, TextsWithoutAFontTakeTheDefaultRecords)
{
    // A new score's title font (id 1) and the fonts of blocks without one:
    // bold sans-serif by kind; the lyric fallback is the serif face.
    ScoreMusic score;
    LOGFONT out;
    // The title font is a real table entry, unlike the fonts of the blocks below, which come from
    // defaults.
    ASSERT_TRUE(score.FontTableLookup(1, out));
    EXPECT_STREQ(out.lfFaceName, "Arial");
    EXPECT_EQ(out.lfHeight, 17);
    EXPECT_EQ(out.lfWeight, FW_BOLD);
    EXPECT_EQ(out.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);

    const struct {
        int kind;
        // The sign matters in a LOGFONT: a positive height is that of the character cell, a
        // negative one that of the characters without internal leading.
        LONG height;
    } blocks[] = { { 2, 13 }, { 3, 13 }, { 4, -10 }, { 5, -10 } };
    for (const auto& b : blocks) {
        score.TextBlockAt(b.kind, 0).ref.fontId = 0xFFFF;
        ASSERT_FALSE(score.TextBlockFont(out, b.kind, 0)) << b.kind;
        EXPECT_EQ(out.lfHeight, b.height) << b.kind;
        EXPECT_EQ(out.lfWeight, FW_BOLD) << b.kind;
        EXPECT_STREQ(out.lfFaceName, "Arial") << b.kind;
    }

    // No font was stored under id 40, so the lyric font has to come from the fallback.
    score.SetLyricFontId(40);
    score.LyricLogFont(out, false, false);
    EXPECT_STREQ(out.lfFaceName, "Times New Roman");
    EXPECT_EQ(out.lfPitchAndFamily, VARIABLE_PITCH | FF_ROMAN);
}

TEST(TextStoreTests, LyricFontFallsBackToTheDefaultFace)
{
    ScoreMusic score;
    LOGFONT out;
    score.SetLyricFontId(40);
    // The last argument asks for italics and leaves the weight at 400.
    score.LyricLogFont(out, false, true);
    EXPECT_EQ(out.lfHeight, 10);
    EXPECT_EQ(out.lfWeight, 400);
    EXPECT_EQ(out.lfItalic, 1);
    EXPECT_STREQ(out.lfFaceName, CurrentScoreServices().DefaultLogFont(true).lfFaceName);

    EXPECT_TRUE(score.SetLyricFont(Font(14)));
    // The bold variant is derived from the stored font: the height of 14 stays and only the weight
    // rises to 700.
    score.BoldLyricLogFont(out);
    EXPECT_EQ(out.lfHeight, 14);
    EXPECT_EQ(out.lfWeight, 700);
    EXPECT_EQ(out.lfItalic, 0);
    // The size must not change when the lyric font is replaced: one entry is added and the old
    // one, which nobody else holds, is dropped. Without that release the table would grow with
    // each change.
    const int fonts = score.Texts().Fonts().Size();
    score.SetLyricFont(Font(16));
    EXPECT_EQ(score.Texts().Fonts().Size(), fonts) << "the old lyric font was released";
    score.LyricLogFont(out, false, false);
    EXPECT_EQ(out.lfHeight, 16);
}

TEST(TextStoreTests, ImportedTextsGetTheirOwnHandlesAndFonts)
{
    ScoreMusic source;
    const int text = source.Texts().Pool().AddString("Allegro");
    const int font = source.Texts().Fonts().Add(2, Font(30));
    ScoreMusic target;

    int handle = -1;
    int fontId = -1;
    // Both ids are looked up in the source, and the target stores its own copies and returns its
    // own ids through the pointers.
    target.ImportTextRef(&handle, &fontId, source, text, font, false);
    EXPECT_STREQ(target.PoolTextPointer(handle), "Allegro");
    LOGFONT out;
    ASSERT_TRUE(target.FontTableLookup(fontId, out));
    EXPECT_EQ(out.lfHeight, 30);

    // A null handle pointer asks for the font alone. The source has no font 77, so the last
    // argument decides the replacement: false gives the general default font, true the default for
    // text kind 1.
    target.ImportTextRef(nullptr, &fontId, source, text, 77, false);
    ASSERT_TRUE(target.FontTableLookup(fontId, out));
    EXPECT_TRUE(LogFontEquals(out, CurrentScoreServices().DefaultLogFont(false)))
        << "a font the source lacks";
    target.ImportTextRef(nullptr, &fontId, source, text, 77, true);
    ASSERT_TRUE(target.FontTableLookup(fontId, out));
    EXPECT_TRUE(LogFontEquals(out, CurrentScoreServices().DefaultTextLogFont(1)));
}

TEST(TextStoreTests, TextItemsAndLyricObjectsAreCopiedIntoTheScore)
{
    ScoreMusic source;
    const int text = source.Texts().Pool().AddString("dolce");
    const int font = source.Texts().Fonts().Add(2, Font(9));
    ByteBuffer syllable;
    syllable.Allocate(2);
    syllable.Data()[0] = 'l';
    syllable.Data()[1] = 'a';
    const std::uint32_t object = source.Texts().Objects().Add(syllable);

    ScoreMusic target;
    // The text item heads the cell and the lyric item is chained behind it, so the import has to
    // follow the chain to reach both.
    LNK cell(TextItem(text, font));
    ITM lyric { NOTE(0x50000000u), ItemInfo {} };
    // A lyric item refers to its syllable by the object's id in w2. At this point it is still the
    // id from the source.
    lyric.info.w2 = object;
    cell.AppendItem(lyric);
    target.StrandAt(0).AppendCell(cell);

    // Both imports work on items already in the target: they read the old ids against the source,
    // copy what these name and write the new ids back into the items. Each returns the number of
    // items handled.
    EXPECT_EQ(target.ImportTextItems(source), 1);
    EXPECT_EQ(target.ImportLyricObjects(source), 1);

    // The last cell is the one appended above, whatever the strand of a new score held before.
    const LNK& copied = target.StrandAt(0).CellAt(target.StrandAt(0).Count() - 1);
    const TextRef ref = TextRef::FromTextInfo(copied.item.info);
    EXPECT_STREQ(target.PoolTextPointer(static_cast<int>(ref.stringId)), "dolce");
    LOGFONT out;
    ASSERT_TRUE(target.FontTableLookup(static_cast<int>(ref.fontId), out));
    EXPECT_EQ(out.lfHeight, 9);
    const std::uint32_t newObject = copied.next->item.info.w2;
    EXPECT_NE(newObject, 0u);
    // Reading the object back through the target's own store shows that the bytes were copied and
    // not just the id.
    EXPECT_EQ(target.Texts().Objects().Get(newObject).Length(), 2u);
}
