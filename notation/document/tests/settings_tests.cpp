// Tune and channel settings, the line table and the bar index.
#include "notation/score/bar_index.h"
#include "notation/score/line_table.h"
#include "notation/document/score_services.h"
#include "notation/score/tune_settings.h"
#include "notation/model/item_words.h"
#include "notation/model/strand.h"

#include <gtest/gtest.h>

TEST(SettingsTests, NewTuneSettingsHoldTheDefaults)
{
    const TuneSettings tune(KeySet(-1), 3, 4, 4, 96);
    EXPECT_EQ(tune.Key(), -1);
    // A whole note is 64 units, so 3/4 lasts 3 * 64 / 4 = 48, and the beat of a quarter note is 64
    // / 4 = 16.
    EXPECT_EQ(tune.TimeSig(), (TIMESIG { 3, 4, 48 }));
    EXPECT_EQ(tune.Tempo().perMinute, 96u);
    EXPECT_EQ(TempoBeatLength(tune.Tempo()), 16);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(tune.Channels().Patch(c), 128);
        EXPECT_EQ(tune.Channels().Volume(c), 127);
        EXPECT_EQ(tune.Channels().Pan(c), 64);
        EXPECT_EQ(tune.Channels().Mute(c), 0);
    }
    // The first eight bytes rise and the ninth, 48, does not continue them. The ascending check
    // below still holds because it leaves that byte out.
    const int expected[9] = { 4, 19, 34, 49, 64, 85, 106, 126, 48 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(tune.DynamicsByte(i), expected[i]);
    EXPECT_EQ(tune.Swing(), 0);
    EXPECT_TRUE(tune.DynamicsAscending());

    const TuneSettings badTime(0, 3, 5, 4, 120);
    EXPECT_EQ(badTime.TimeSig(), (TIMESIG { 4, 4, 64 })) << "5 does not divide 64";
}

TEST(SettingsTests, AccentedVelocities)
{
    TuneSettings tune(0, 4, 4, 4, 120);
    EXPECT_EQ(tune.AccentedVelocity(100), 127) << "100 + 47 is capped";
    EXPECT_EQ(tune.AccentedVelocity(64), 111);
    tune.SetDynamicsByte(TuneSettings::kAccentByte, 0);
    EXPECT_EQ(tune.AccentedVelocity(64), 64);
    // The sequence now starts 4, 19, 34, 10, and the drop from 34 to 10 breaks the order.
    tune.SetDynamicsByte(3, 10);
    EXPECT_FALSE(tune.DynamicsAscending());
    tune.SetDynamicsByte(8, 200);
    EXPECT_FALSE(tune.DynamicsAscending()) << "byte 8 takes no part; byte 3 still breaks the order";
}

TEST(SettingsTests, CopiesCarryEverything)
{
    TuneSettings tune(2, 6, 8, 3, 60);
    tune.SetSwing(33);
    tune.Channels().SetPatch(3, 41);
    tune.Channels().SetMute(15, 1);
    tune.SetDynamicsByte(8, 20);

    // The target starts with other values throughout, so each match below must come from CopyFrom.
    TuneSettings copy(0, 4, 4, 4, 120);
    copy.CopyFrom(tune);

    EXPECT_EQ(copy.Swing(), 33);
    EXPECT_EQ(copy.Channels(), tune.Channels());
    EXPECT_EQ(copy.DynamicsTable(), tune.DynamicsTable());
    EXPECT_EQ(copy.TimeSig(), tune.TimeSig());
    EXPECT_EQ(copy.Key(), 2);
}

TEST(SettingsTests, ChannelNumbersAreCheckedAndPatchNamesLookedUp)
{
    class Names : public ScoreServices {
    public:
        std::string MidiPatchName(int patch) const override { return patch == 0 ? "Piano" : "Other"; }
    } names;
    // Installed by hand and restored by hand further down. Only EXPECT checks may stand between
    // the two: a failing ASSERT would return early and leave the destroyed local object installed.
    ScoreServices* previous = InstallScoreServices(&names);

    ChannelSettings channels;
    channels.SetPatch(2, 0);
    // Channels outside 0 to 15 are ignored when set and read as the default, 127 for volume and 64
    // for pan. Channel 0 is checked too, to show that 16 did not wrap round to it.
    channels.SetVolume(16, 5);
    channels.SetPan(-1, 5);
    channels.SetPatch(256 + 4, 7); // taken modulo 256

    EXPECT_EQ(channels.PatchName(2), "Piano");
    EXPECT_EQ(channels.PatchName(3), "") << "patch 128: no program change";
    EXPECT_EQ(channels.PatchName(40), "");
    EXPECT_EQ(channels.Patch(4), 7);
    EXPECT_EQ(channels.Volume(16), 127);
    EXPECT_EQ(channels.Volume(0), 127);
    EXPECT_EQ(channels.Pan(-1), 64);
    channels.SetAllMutes(1);
    EXPECT_EQ(channels.Mute(15), 1);

    InstallScoreServices(previous);
    // The name is looked up on each call and not stored with the patch, so restoring the services
    // changes the answer. The default name counts from 1, hence patch 0 gives 1.
    EXPECT_EQ(channels.PatchName(2), "Program 1");
}

TEST(SettingsTests, LineTableReadsAndEdits)
{
    LineTable table;
    table.SetLine(0, LineEntry { 0, 0, 0, 12, 0 });
    table.SetLine(1, LineEntry { 4, 1, 256, 10, 3 });
    table.SetLine(2, LineEntry { 9, 1, 576, 0, 0 });
    // Setting the index equal to the count appends, but 4 would leave a gap after 3 entries and is
    // refused.
    table.SetLine(4, LineEntry { 99, 0, 999, 0, 0 });

    EXPECT_EQ(table.Count(), 3) << "an index two beyond the end changes nothing";
    EXPECT_EQ(table.LineCount(), 2);
    EXPECT_EQ(table.LastBar(1), 8) << "the end entry's first bar - 1";
    EXPECT_EQ(table.BarCount(0), 4);
    EXPECT_EQ(table.BarCountWithEnd(1), 6);
    EXPECT_EQ(table.TimeSpan(0), 257);
    EXPECT_EQ(table.TimeSpan(2), 0);
    EXPECT_EQ(table.NextChangeRoom(0), 3);
    EXPECT_EQ(table.LineOfTime(-1), -1);
    EXPECT_EQ(table.LineOfTime(255), 0);
    EXPECT_EQ(table.LineOfTime(256), 1);
    EXPECT_EQ(table.LineOfTime(100000), 1) << "beyond the last line's start: the last line";
    EXPECT_EQ(table.Entry(7), LineEntry {});
    EXPECT_EQ(table.DumpText("Lines").substr(0, 40), "Lines: [Ln=0,Bar=0,Cell=0,Key=0,Mgn=12] ");

    table.ShiftTimes(1, 10);
    EXPECT_EQ(table.StartTime(1), 266);
    EXPECT_EQ(table.StartTime(0), 0);
    table.IncrementLastBar();
    EXPECT_EQ(table.FirstBar(2), 10);
    // Returns how many entries went, 3 - 1 = 2. The one left serves as the end entry, so no line
    // remains.
    EXPECT_EQ(table.TruncateTo(1), 2);
    EXPECT_EQ(table.LineCount(), 0);
}

TEST(SettingsTests, BarIndexOperations)
{
    BarIndex bars;
    EXPECT_EQ(bars.EndTime(), 0);
    EXPECT_EQ(bars.Set(1, 64), 0) << "a bar beyond the count is refused";
    EXPECT_EQ(bars.Set(0, 0), 1);
    EXPECT_EQ(bars.Set(1, 64), 1);
    EXPECT_EQ(bars.Set(2, 112), 1);
    // A length is the distance to the next entry, 112 - 64 = 48. The last entry has no successor
    // and gives 0.
    EXPECT_EQ(bars.BarLength(1), 48);
    EXPECT_EQ(bars.BarLength(2), 0);
    EXPECT_EQ(bars.At(-1), 0);
    EXPECT_EQ(bars.LastBarNumber(), 1);
    // Bar 1 and all later times move by 8, so 64 and 112 become 72 and 120 and the length of bar 1
    // stays 48.
    bars.ShiftFrom(1, 8);
    EXPECT_EQ(bars.Times(), (std::vector<std::int32_t> { 0, 72, 120 }));
    EXPECT_EQ(bars.TruncateTo(1), 2);
    EXPECT_EQ(bars.EndTime(), 0);
}

TEST(SettingsTests, BarIndexRebuildsFromStoredSteps)
{
    const TIMESIG time { 4, 4, 64 };
    Strand strand;
    auto add = [&strand](NOTE word, int step) {
        LNK cell(word);
        cell.SetDuration(step);
        strand.AppendCell(std::move(cell));
    };
    add(NOTE(kNullItem), 0);
    add(ItemMakeWholeBarRest(time, true), 0);
    add(ItemMakeBarline(true), 64);
    add(ItemMakeWholeBarRest(time, true), 0);
    add(ItemMakeBarline(false), 64); // an extra bar line starts no bar
    add(ItemMakeWholeBarRest(time, true), 0);
    add(ItemMakeBarline(true), 64);

    BarIndex bars;
    ASSERT_TRUE(bars.RebuildFrom(strand));
    // The steps add up to main bar lines at 64 and 192, with the extra line at 128 left out.
    // Nothing follows the closing line, so it also serves as the end.
    EXPECT_EQ(bars.Times(), (std::vector<std::int32_t> { 0, 64, 192 }))
        << "the closing bar line is listed once";

    // Music now follows the bar line at 192, so that time starts a bar. The rest's step is 0, so
    // the end falls at 192 too and is listed separately.
    add(ItemMakeWholeBarRest(time, true), 0);
    ASSERT_TRUE(bars.RebuildFrom(strand));
    EXPECT_EQ(bars.Times(), (std::vector<std::int32_t> { 0, 64, 192, 192 })) << "the end of the music";

    // An empty strand makes the rebuild fail, and the times from the previous rebuild are cleared,
    // not kept.
    EXPECT_FALSE(bars.RebuildFrom(Strand {}));
    EXPECT_EQ(bars.Count(), 0);
}
