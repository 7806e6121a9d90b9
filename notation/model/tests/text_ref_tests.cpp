// Text references, text blocks and the display rules for hidden items.
#include "notation/model/display_rules.h"
#include "notation/model/string_pool.h"
#include "notation/model/text_block.h"
#include "notation/model/text_ref.h"
#include "notation/model/text_resources.h"
#include "notation/model/tests/recording_app_services.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
// A font table stand-in: the fonts are not looked at, only counted.
class FakeTextResources : public TextResources {
public:
    StringPool* Strings() override { return &pool; }
    int FontAdd(int minimumId, const LOGFONT&) override
    {
        const int id = std::max(minimumId, 2);
        ++fonts[id];
        return id;
    }
    bool FontRelease(int id) override
    {
        ++releases[id];
        return fonts.count(id) != 0 && --fonts[id] == 0;
    }
    bool FontLookup(int id, LOGFONT&) const override { return fonts.count(id) != 0; }

    StringPool pool;
    std::map<int, int> fonts;
    std::map<int, int> releases;
};

int CountOf(const StringPool& pool, int id)
{
    for (const StringPoolEntry& e : pool.Index().Entries())
        if (e.id == id)
            return e.count;
    return -1;
}

// The fake never looks at a font, so any storage stands for one.
const LOGFONT& AnyFont()
{
    alignas(8) static const unsigned char storage[64] = {};
    return *reinterpret_cast<const LOGFONT*>(storage);
}
} // namespace

TEST(TextRefTests, StoringTextKeepsCountsRight)
{
    FakeTextResources store;
    TextRef ref;
    EXPECT_EQ(ref.fontId, 0xFFFFu);
    EXPECT_TRUE(TextItemStore(ref, &store, "Allegro", nullptr));
    const std::uint32_t id = ref.stringId;
    EXPECT_EQ(CountOf(store.pool, static_cast<int>(id)), 1);
    EXPECT_TRUE(TextItemStore(ref, &store, "Allegro", nullptr));
    EXPECT_EQ(ref.stringId, id);
    EXPECT_EQ(CountOf(store.pool, static_cast<int>(id)), 1) << "storing the same text again";
    EXPECT_FALSE(TextItemStore(ref, &store, "", nullptr));
    EXPECT_EQ(ref.Text(&store), "Allegro");
    EXPECT_TRUE(TextItemStore(ref, &store, "Adagio", nullptr));
    EXPECT_EQ(store.pool.StringAt(static_cast<int>(id)), nullptr) << "the old text was released";

    EXPECT_TRUE(TextItemStore(ref, &store, nullptr, &AnyFont()));
    EXPECT_EQ(ref.fontId, 2u);
    TextItemRelease(ref, &store);
    EXPECT_EQ(ref.stringId, 0u);
    EXPECT_EQ(ref.fontId, 0u);
    EXPECT_EQ(store.releases[2], 1);
    EXPECT_EQ(store.pool.Size(), 1);

    const std::size_t before = store.pool.Size();
    TextItemRelease(ref, &store);
    EXPECT_EQ(store.pool.Size(), before);
}

TEST(TextRefTests, TextInfoRoundTrip)
{
    ItemInfo info { 0x00070000u, 0x00000503u }; // string 7, style flags 0x05, font 3
    const TextRef ref = TextRef::FromTextInfo(info);
    EXPECT_EQ(ref.stringId, 7u);
    EXPECT_EQ(ref.fontId, 3u);
    EXPECT_EQ(ref.style, 0x205u);
    ItemInfo out { 0x0000FFFFu, 0xABCD0000u };
    TextInfo::SetFromTextRef(out, ref);
    EXPECT_EQ(out.w1, 0x0007FFFFu);
    EXPECT_EQ(out.w2, 0xABCD0503u);
    EXPECT_EQ(TextInfo::StyleFlags(out), 0x05);

    FakeTextResources store;
    const int id = store.pool.AddString("Fine");
    ItemInfo stored { static_cast<std::uint32_t>(id) << 16, 0 };
    TextInfo::ReleaseText(stored, &store);
    EXPECT_EQ(stored.w1 >> 16, 0u);
    EXPECT_EQ(store.pool.StringAt(id), nullptr);
}

TEST(TextRefTests, TextBlockDefaults)
{
    struct Case {
        int kind;
        std::uint32_t font, style;
        std::uint16_t layout1, layout2;
        std::int32_t value2;
    };
    const Case cases[]
        = { { 1, 1, 0x201, 9, 0x202, 0 }, { 2, 0, 0x202, 10, 0x204, 0 }, { 3, 0, 0x200, 8, 0x201, 0 },
              { 4, 0, 0x200, 0, 0x001, 0 }, { 5, 0, 0x200, 9, 0x602, -1 }, { 8, 0, 0x200, 9, 0x602, 0 } };
    for (const Case& c : cases) {
        const TextBlock block(c.kind);
        EXPECT_EQ(block.ref.fontId, c.font) << c.kind;
        EXPECT_EQ(block.ref.style, c.style) << c.kind;
        EXPECT_EQ(block.layout1, c.layout1) << c.kind;
        EXPECT_EQ(block.layout2, c.layout2) << c.kind;
        EXPECT_EQ(block.value2, c.value2) << c.kind;
        EXPECT_EQ(block.inUse, 0);
    }
    TextBlock block(1);
    const TextBlock before = block;
    EXPECT_FALSE(block.SetKindDefaults(6));
    EXPECT_EQ(block, before);
}

TEST(TextRefTests, DisplayRules)
{
    struct Case {
        std::uint32_t display;
        int hid;
        int step;
        bool hidden;
    };
    const Case cases[] = {
        { 0xFFF, 0, 3, false },
        { 0, 7, 0, true },
        { 0, 3, 0, true },
        { 0, 1, 0, true },
        { 0x004, 1, 2, false },
        { 0x004, 1, -2, true },
        { 0x008, 1, -2, false },
        { 0x001, 2, 2, false },
        { 0x011, 6, 2, true },
        { 0x001, 6, 2, false },
        { 0x010, 4, 0, true },
        { 0, 4, 0, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayHidesItem(c.display, c.hid, c.step), c.hidden)
            << std::hex << c.display << " hid " << c.hid << " step " << c.step;
    // Display modes: whether a hidden item shows, by the strand's display word, whether the
    // strand is the view's current one and whether it lies on the view's current stave.
    struct ModeCase {
        std::uint32_t display;
        int currentStrand;
        bool currentStave;
        int mode;
        int shown;
    };
    const ModeCase modes[] = {
        { 0, 1, true, 0, 0 }, // 0, 2 and 7 to 254: never
        { 0x30, 1, true, 2, 0 },
        { 0, 1, false, 7, 0 },
        { 0, 1, false, 1, 1 }, // 1: the current strand
        { 0, 0, false, 1, 0 },
        { 0x10, 0, false, 3, 0 }, // 3: the current strand, or another stave without 0x10
        { 0, 0, false, 3, 1 },
        { 0, 0, true, 3, 0 },
        { 0x10, 1, true, 3, 1 },
        { 0x20, 0, true, 4, 1 }, // 4: 0x20 alone decides
        { 0, 1, true, 4, 0 },
        { 0x20, 0, true, 5, 1 }, // 5: the current strand or 0x20
        { 0, 1, true, 5, 1 },
        { 0, 0, false, 5, 0 },
        { 0x100, 0, false, 6, 0 }, // 6: as 3, and not with 0x100 either
        { 0, 0, false, 6, 1 },
        { 0x100, 1, true, 6, 1 },
        { 0, 0, false, 0x1FF, 1 }, // 255 (the low 8 bits): always
    };
    for (const ModeCase& c : modes)
        EXPECT_EQ(DisplayVisibility(c.display, c.currentStrand, c.currentStave, c.mode), c.shown)
            << std::hex << c.display << std::dec << " strand " << c.currentStrand << " stave "
            << c.currentStave << " mode " << c.mode;
}

// Once the score's texts fill the pool's 65,535 bytes a new text cannot be
// stored: the user is told, and a text already held stays as it was.
TEST(TextRefTests, ATextThatNoLongerFitsIsRefusedAloud)
{
    RecordingAppServices services;
    FakeTextResources store;
    for (int i = 0; store.pool.Size() + 1000 <= 65535; ++i) {
        TextRef r;
        ASSERT_TRUE(TextItemStore(r, &store, (std::to_string(100000 + i) + std::string(993, 'x')).c_str(), nullptr));
    }
    EXPECT_TRUE(services.boxes.empty());
    TextRef held;
    ASSERT_TRUE(TextItemStore(held, &store, "Andante", nullptr));
    const std::uint32_t heldId = held.stringId;
    const std::string big(1000, 'y');
    EXPECT_FALSE(TextItemStore(held, &store, big.c_str(), nullptr));
    EXPECT_EQ(held.stringId, heldId);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].text, kTextStoreFullMessage);
    EXPECT_NE(services.boxes[0].text.find("65,535 bytes"), std::string::npos);
    // A text the pool already holds needs no room.
    EXPECT_TRUE(TextItemStore(held, &store, "Andante", nullptr));
    EXPECT_EQ(services.boxes.size(), 1u);
}
