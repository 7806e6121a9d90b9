#include "notation/commands/text_item_commands.h"

#include "notation/score/score.h"
#include "notation/model/app_settings.h"
#include "notation/model/tests/recording_app_services.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TextItemTestServices : public RecordingAppServices {
public:
    AppSettings* Settings() override { return &settings; }
    AppSettings settings;
};

LOGFONT TextItemTestFont(const char* face, LONG height)
{
    LOGFONT f {};
    std::strncpy(f.lfFaceName, face, sizeof f.lfFaceName - 1);
    f.lfHeight = height;
    return f;
}

std::string TextItemTestFace(const Score& score, const TextRef& ref)
{
    LOGFONT f {};
    return score.FontTableLookup(static_cast<int>(ref.fontId & 0xFFFFu), f) ? f.lfFaceName : "";
}

TEST(TextItemCommands, HeightsGiveClampedCodes)
{
    struct Row {
        int height;
        std::uint32_t code;
    };
    for (const Row& r : { Row { 0, 0xF0007F6Fu }, Row { 10, 0xF0007F65u }, Row { -16, 0xF0007F7Fu },
             Row { 111, 0xF0007F00u }, Row { 200, 0xF0007F00u }, Row { -112, 0xF0007FDFu },
             Row { -300, 0xF0007FDFu } })
        EXPECT_EQ(TextItemCodeForHeight(r.height), r.code) << r.height;
}

TEST(TextItemCommands, CaretNearTheStaveGivesAPlacedHeightFurtherOutItsOwn)
{
    // Five lines, margin 4: near the stave (within 6 steps of the middle
    // line) above the stave, or below it with the caret under the middle line.
    struct Row {
        int step;
        int height;
    };
    for (const Row& r : { Row { 0, 10 }, Row { 6, 10 }, Row { -1, -16 }, Row { -6, -16 }, Row { 7, 14 },
             Row { -9, -18 }, Row { 60, 120 } })
        EXPECT_EQ(TextItemHeightAtCaret(r.step, 5, 4), r.height) << r.step;
    // A far height still gives a code in range.
    EXPECT_EQ(TextItemCodeForHeight(TextItemHeightAtCaret(60, 5, 4)), 0xF0007F00u);
}

TEST(TextItemCommands, FontsFollowTheDefaultUnlessChosenAndAChosenFontBecomesTheDefault)
{
    TextItemTestServices app;
    app.settings.SetTextFont(kTextKindTextItem, TextItemTestFont("Serif Default", 24));
    Score score;

    // A new text without a chosen font: the kind's default.
    TextRef ref;
    ref.fontId = 0;
    TextEditRecord record = MakeTextEditRecord(score, ref, kTextKindTextItem);
    EXPECT_EQ(record.text, "");
    EXPECT_STREQ(record.font.lfFaceName, "Serif Default");
    record.text = "Adagio";
    ASSERT_TRUE(StoreEditedText(score, record, ref, kTextKindTextItem, 0));
    EXPECT_EQ(score.Texts().Pool().StringAt(static_cast<int>(ref.stringId)), std::string("Adagio"));
    EXPECT_EQ(TextItemTestFace(score, ref), "Serif Default");

    // Edited with a font chosen: stored, and the default for later texts.
    record = MakeTextEditRecord(score, ref, kTextKindTextItem);
    EXPECT_EQ(record.text, "Adagio");
    record.text = "Lento";
    record.font = TextItemTestFont("Sans Chosen", 30);
    record.fontChanged = true;
    ASSERT_TRUE(StoreEditedText(score, record, ref, kTextKindTextItem, ref.stringId));
    EXPECT_EQ(TextItemTestFace(score, ref), "Sans Chosen");
    EXPECT_STREQ(app.settings.TextFont(kTextKindTextItem).lfFaceName, "Sans Chosen");

    // Edited again without touching the font, after the default changed
    // elsewhere: the item keeps its own font.
    app.settings.SetTextFont(kTextKindTextItem, TextItemTestFont("Other Default", 20));
    record = MakeTextEditRecord(score, ref, kTextKindTextItem);
    EXPECT_STREQ(record.font.lfFaceName, "Sans Chosen") << "the editor starts from the item's font";
    record.text = "Grave";
    ASSERT_TRUE(StoreEditedText(score, record, ref, kTextKindTextItem, ref.stringId));
    EXPECT_EQ(TextItemTestFace(score, ref), "Sans Chosen");
    EXPECT_EQ(score.Texts().Pool().StringAt(static_cast<int>(ref.stringId)), std::string("Grave"));

    // A blank text releases text and font.
    record.text = " \r\n ";
    EXPECT_FALSE(StoreEditedText(score, record, ref, kTextKindTextItem, ref.stringId));
    EXPECT_EQ(ref.stringId, 0u);
    EXPECT_EQ(ref.fontId, 0u);
}

} // namespace
