/*
 * Checks colour references, the two colour tables with the pens and brushes built from them, and
 * the one-bit bitmap image. The colour tests run against fake render services whose desktop
 * colours, profile texts and dialogs are plain members: a test changes one and then looks at what
 * the next call returns. Drawing is checked through the call texts a recording device context
 * logs. The colour tables outlive a single test, so the scheme fixture resets them before and
 * after each one.
 */
#include "notation/render/colour_ref.h"
#include "notation/render/colour_scheme.h"
#include "notation/render/colour_tables.h"
#include "notation/render/mono_dib_section.h"
#include "notation/render/system_colours.h"
#include "platform/gdi/cdc.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace {
using namespace rendertest;

class ColourRefTests : public ::testing::Test {
protected:
    // Constructing this member is all a test does to put the fake services in place; a change to
    // its colours takes effect at the next colour lookup.
    FakeRenderServices services;
};

TEST_F(ColourRefTests, KindsResolveAtEveryUse)
{
    const struct {
        int kind;
        COLORREF expected;
    } cases[] = {
        { ColourRef::kValue, 0x123456 }, { ColourRef::kWhite, 0xFFFFFF },
        { ColourRef::kWindowText, kWindowText }, { ColourRef::kWindow, kWindow },
        { ColourRef::kButtonFace, kButtonFace }, { 9, 0x123456 }, // an unknown kind reads as the value
    };
    for (const auto& c : cases) {
        ColourRef ref;
        // Parse returns how many fields it read, so 2 means value and kind; the unknown kind 9 is
        // still read as a field.
        ASSERT_EQ(ref.Parse("123456 " + std::to_string(c.kind)), 2);
        EXPECT_EQ(ref.Colour(), c.expected) << c.kind;
    }

    // A system colour change shows at the next use.
    ColourRef automatic = ColourRef::Automatic();
    services.colours[COLOR_WINDOWTEXT] = 0x00FF00;
    EXPECT_EQ(automatic.Colour(), 0x00FF00u);
    // Colour() asks the services again for an automatic entry, while Value() is the number stored
    // when the entry was made. The two part as soon as the desktop colour changes.
    EXPECT_EQ(automatic.Value(), kWindowText) << "the value keeps the colour of its making";
}

TEST_F(ColourRefTests, TextFormRoundTripsAndKeepsWhatDoesNotParse)
{
    // An automatic entry writes the window text colour of its making and kind 2.
    const ColourRef automatic(0, ColourRef::kWindowText);
    EXPECT_EQ(automatic.Format(), "102030 2");
    ColourRef read;
    EXPECT_EQ(read.Parse(automatic.Format()), 2);
    EXPECT_EQ(read, automatic);
    EXPECT_EQ(read.Kind(), ColourRef::kWindowText) << "stays automatic";

    ColourRef partial(0xABCDEF, 0);
    // The fields are read in order: "zz" is no hex number, so reading stops there and the 3 behind
    // it never reaches the kind.
    partial.Parse("zz 3");
    EXPECT_EQ(partial, ColourRef(0xABCDEF)) << "nothing parsed, nothing changed";
    partial.Parse("ff");
    EXPECT_EQ(partial.Value(), 0xFFu);
    EXPECT_EQ(partial.Kind(), 0) << "a missing kind keeps the kind";
}

TEST_F(ColourRefTests, ChooseRunsTheColourDialogOnlyForOther)
{
    services.colourDialog = [](COLORREF& c) {
        c = 0x00AA00;
        return true;
    };
    // The fake dialog would answer 0x00AA00, so getting the plain colour back shows that its
    // result was not used.
    EXPECT_EQ(ColourRef(0x0000FF).Choose(), ColourRef(0x0000FF));
    EXPECT_EQ(ColourRef::Other().Choose(), ColourRef(0x00AA00));

    services.colourDialog = [](COLORREF&) { return false; };
    const ColourRef other = ColourRef::Other();
    EXPECT_EQ(other.Choose(), other) << "Cancel keeps the other entry";
}

TEST_F(ColourRefTests, SwatchesDecorateAutomaticAndOther)
{
    // given
    RecordingDC rec = CreateRecordingDC();
    // A pen colour that no swatch uses, so that the final check can tell this pen from one left
    // selected by the drawing.
    CPen original(PS_SOLID, 0, 0x445566);
    rec.dc->SelectObject(&original);

    // do
    ColourRef::Other().DrawSwatch(*rec.dc, CRect(0, 0, 14, 10), false, false);
    ColourRef::Automatic().DrawSwatch(*rec.dc, CRect(20, 0, 40, 10), false, true);
    ColourRef(0x0000FF).DrawSwatch(*rec.dc, CRect(50, 0, 60, 10), true, false);

    // check: 12 pixels of stripes inside the frame, 2 at a time, from red
    const auto fills = rec.log->CallsStartingWith("FillRect(");
    // Six stripes come from the "other" swatch (x 1 to 13, 2 pixels each) and one fill from the
    // automatic swatch. The plain colour adds none: its frame rectangle is filled through the
    // brush.
    ASSERT_EQ(fills.size(), 7u);
    EXPECT_EQ(fills[0], "FillRect(1,1,3,9) [brush=solid,#FF0000]");
    EXPECT_EQ(fills[1], "FillRect(3,1,5,9) [brush=solid,#FFFF00]");
    EXPECT_EQ(fills[5], "FillRect(11,1,13,9) [brush=solid,#FF00FF]");
    // A COLORREF keeps red in its low byte and the log writes red first, so window text 0x102030
    // appears as #302010.
    EXPECT_EQ(fills[6], "FillRect(23,3,37,7) [brush=solid,#302010]") << "automatic: window text inset by 3";
    const auto frames = rec.log->CallsStartingWith("Rectangle(");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], "Rectangle(20,0,40,10) [pen=solid,1,#000000 brush=solid,#D0E0F0]");
    EXPECT_EQ(frames[2], "Rectangle(50,0,60,10) [pen=solid,1,#000000 brush=solid,#FF0000]");
    EXPECT_EQ(rec.dc->GetCurrentPen(), &original) << "the pen is restored";
}

class ColourSchemeTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both tables are reset here as well as in TearDown, so a test starts from the defaults
        // whatever ran before it.
        ResetColourTable(0);
        ResetColourTable(1);
        SetColourEntryNames();
    }
    void TearDown() override
    {
        ResetColourTable(0);
        ResetColourTable(1);
    }
    // As a member it exists before SetUp and until after TearDown, so the resets run with the fake
    // services too.
    FakeRenderServices services;
};

TEST_F(ColourSchemeTests, FreshTablesHoldTheDefaults)
{
    LoadColourScheme(0); // an empty profile keeps every entry
    EXPECT_EQ(SchemeColour(kColourMusicTop, 0), kWindowText);
    EXPECT_EQ(SchemeColour(kColourBackground, 0), kWindow);
    EXPECT_EQ(SchemeColour(kColourMusic, 0), 0x7F7F00u);
    EXPECT_EQ(SchemeColour(kColourHighlightHidden, 0), 0xFF00FFu);
    services.colours[COLOR_WINDOW] = 0x111111;
    EXPECT_EQ(SchemeColour(kColourBackground, 0), 0x111111u) << "follows the desktop";

    for (int entry : { kColourStave, kColourMusic, kColourMusicTop })
        EXPECT_EQ(SchemeColour(entry, 1), 0x000000u) << "the printer draws black on white";
    EXPECT_EQ(SchemeColour(kColourBackground, 1), 0xFFFFFFu);
    EXPECT_EQ(SchemeColour(kColourHighlightHidden, 1), 0xFF0000u);
    EXPECT_EQ(SchemeColour(kColourStave, 7), SchemeColour(kColourStave, 1))
        << "any other table is the printer's";

    // Unlike SchemeColour, which reads any other table number as the printer's, DefaultColourTable
    // gives plain default entries for an unknown table.
    const ColourTable none = DefaultColourTable(5);
    EXPECT_EQ(none[4], ColourRef());
    EXPECT_EQ(ColourEntryName(4), "Music: current part");
    // Entries run from 0 to 12, so 13 is the first index out of range: it has an empty name and
    // the colour 0.
    EXPECT_EQ(ColourEntryName(13), "");
    EXPECT_EQ(SchemeColour(13, 0), 0u);
}

TEST_F(ColourSchemeTests, ScreenSchemeRoundTripsThroughTheProfile)
{
    // given: two changed entries, one of them automatic
    SetSchemeColourRef(kColourStave, 0, ColourRef(0x123456));
    SetSchemeColourRef(kColourGhost, 0, ColourRef::Automatic());

    // do
    EXPECT_EQ(SaveColourScheme(0), 1);
    // Without this reset the load could pass by leaving the table as it was; now the changed
    // entries can only come from the profile.
    ResetColourTable(0);
    EXPECT_EQ(LoadColourScheme(0), 1);

    // check
    EXPECT_EQ(services.writes.size(), 11u);
    EXPECT_EQ(services.writes.front(), "Stave");
    EXPECT_EQ(services.writes.back(), "WindowBackground");
    EXPECT_EQ(services.profile["ScreenColourScheme/Stave"], "123456 0");
    EXPECT_EQ(services.profile.count("ScreenColourScheme/Background"), 0u)
        << "entries 0 and 1 are never stored";
    EXPECT_EQ(SchemeColourRef(kColourStave, 0), ColourRef(0x123456));
    EXPECT_EQ(SchemeColourRef(kColourGhost, 0).Kind(), ColourRef::kWindowText);
    services.colours[COLOR_WINDOWTEXT] = 0x0000AA;
    EXPECT_EQ(SchemeColour(kColourGhost, 0), 0x0000AAu) << "still automatic after the reload";

    // An empty value keeps the entry; a bad one keeps what does not parse.
    services.profile["ScreenColourScheme/Stave"] = "";
    services.profile["ScreenColourScheme/Music"] = "nonsense";
    LoadColourScheme(0);
    EXPECT_EQ(SchemeColourRef(kColourStave, 0), ColourRef(0x123456));
    EXPECT_EQ(SchemeColour(kColourMusic, 0), 0x7F7F00u);

    services.failWrites = true;
    EXPECT_EQ(SaveColourScheme(0), 0) << "a failed write is reported";
}

TEST_F(ColourSchemeTests, EditingStoresTheDialogsChoicesOnOkOnly)
{
    // The dialog's lists leave out entries 0 and 1 as well, so index 0 is the stave and index 1
    // the music entry.
    services.schemeDialog = [](ColourSchemeDialogData& data) {
        EXPECT_EQ(data.names.size(), 11u);
        EXPECT_EQ(data.names[0], "Stave");
        EXPECT_EQ(data.palette.size(), 16u);
        EXPECT_EQ(data.palette[0].Kind(), ColourRef::kWindowText);
        EXPECT_EQ(data.palette[15].Kind(), ColourRef::kButtonFace);
        (*data.colours)[1] = ColourRef::Automatic(); // "Music"
        return true;
    };
    EXPECT_TRUE(EditColourScheme(nullptr));
    EXPECT_EQ(SchemeColourRef(kColourMusic, 0).Kind(), ColourRef::kWindowText);
    EXPECT_EQ(services.profile["ScreenColourScheme/Music"], "102030 2");

    services.schemeDialog = [](ColourSchemeDialogData& data) {
        (*data.colours)[0] = ColourRef(0x000001);
        return false;
    };
    // The dialog changed its first colour before returning false, so the edits must go to a
    // working copy that reaches the table only on OK.
    EXPECT_FALSE(EditColourScheme(nullptr));
    EXPECT_EQ(SchemeColour(kColourStave, 0), 0x7F7F7Fu) << "Cancel changes nothing";
}

TEST_F(ColourSchemeTests, SchemeBuildsCopiesAndReleasesItsObjects)
{
    ColourScheme scheme;
    EXPECT_EQ(scheme.Pen(2), nullptr);
    scheme.Build(1);
    ASSERT_NE(scheme.Pen(kColourStave), nullptr);
    EXPECT_EQ(scheme.Pen(kColourStave)->Value().lopnColor, 0x000000u);
    EXPECT_EQ(scheme.Brush(kColourBackground)->Value().lbColor, 0xFFFFFFu);
    EXPECT_EQ(scheme.Pen(13), nullptr);

    scheme.SetDrawMask(1, 2);
    scheme.SetErase();
    ColourScheme copy;
    copy = scheme;
    EXPECT_NE(copy.Pen(kColourStave), scheme.Pen(kColourStave)) << "a copy owns its own pens";
    EXPECT_EQ(copy.Pen(kColourStave)->Value().lopnColor, 0x000000u);
    EXPECT_EQ(copy.DrawMask(1), 2u);
    EXPECT_FALSE(copy.IsColoured());

    // Releasing the source must leave the copy's brushes alive; sharing the objects would leave
    // the copy with deleted ones.
    scheme.Release();
    EXPECT_EQ(scheme.Brush(kColourBackground), nullptr);
    EXPECT_NE(copy.Brush(kColourBackground), nullptr);
}

TEST(MonoDibSectionTests, HeaderAndPackedImage)
{
    // given
    RecordingDC rec = CreateRecordingDC();
    const MonoDibSection dib(*rec.dc, 100, 3);
    const auto& h = dib.Header();

    // check: the header's fields, little-endian
    EXPECT_EQ(h[0], 40);
    // Rows of a bitmap fill whole 32-bit units, so 100 pixels become 128, which is 16 bytes a row.
    EXPECT_EQ(h[4] | (h[5] << 8), 128) << "width rounded up to 32";
    EXPECT_EQ(h[8], 3);
    EXPECT_EQ(h[12], 1);
    EXPECT_EQ(h[14], 1);
    EXPECT_EQ(h[32], 2);
    EXPECT_EQ(h[36], 2);
    EXPECT_EQ(h[40] | h[41] | h[42], 0) << "colour 0 black";
    EXPECT_EQ(h[44] & h[45] & h[46], 255) << "colour 1 white";
    const std::vector<std::uint8_t> packed = dib.PackForClipboard();
    // The packed image is the 40-byte header, two colours of 4 bytes and three rows of 16 bytes:
    // 40 + 8 + 48 = 96.
    EXPECT_EQ(packed.size(), 48u + 16u * 3u);

    // Built without a device context, or with a width of 0, the object has no bitmap; packing then
    // gives an empty vector, which callers can test for.
    EXPECT_TRUE(MonoDibSection(100, 3).PackForClipboard().empty()) << "no bitmap, nothing to pack";
    EXPECT_TRUE(MonoDibSection(*rec.dc, 0, 3).PackForClipboard().empty());
}
} // namespace
