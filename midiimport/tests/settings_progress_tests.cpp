// The analysis settings in the profile and the progress notifier.
#include "midiimport/midi_import_app.h"
#include "midiimport/progress_notifier.h"
#include "platform/core/queue_message_dispatcher.h"
#include "platform/profile/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace midiimport {
namespace {

// The file goes in the directory named by SX_TEST_HOME, or in /tmp when that is unset. Each test
// passes its own file name, so stored values do not mix.
std::string TempIni(const char* name)
{
    const char* home = std::getenv("SX_TEST_HOME");
    return std::string(home ? home : "/tmp") + "/" + name;
}

TEST(ImportSettingsTests, StoredValuesAreBoundedOnReading)
{
    // The beat is kept within 3 to 7, and the expected values show that only the low byte counts:
    // 256 has low byte 0 and is raised to 3, where bounding the whole number would give 7; 0x104
    // has low byte 4 and stays 4.
    struct Case {
        int stored;
        int beat;
    } cases[] = { { 2, 3 }, { 9, 7 }, { 256, 3 }, { 5, 5 }, { 0x104, 4 } };
    for (const Case& c : cases) {
        // given
        Profile profile(TempIni("settings-bounds.ini"));
        profile.WriteProfileInt("rhythm resolution", "quantisation beat", c.stored);
        // Any non-zero switch is expected back as 1, so -1 must not survive as it is.
        profile.WriteProfileInt("rhythm resolution", "swing", -1);
        // Zero differs from the default of 1, which proves that the stored value was read.
        profile.WriteProfileInt("rhythm resolution", "triplets", 0);
        CMidiImportApp app;
        // do
        app.LoadSettings(&profile);
        // check
        EXPECT_EQ(app.SettingsFor(0).quantisationBeat, c.beat) << c.stored;
        EXPECT_EQ(app.SettingsFor(0).swing, 1);
        EXPECT_EQ(app.SettingsFor(0).triplets, 0);
    }
}

TEST(ImportSettingsTests, DefaultsAndSavingBothRecords)
{
    // given: an empty profile
    Profile profile(TempIni("settings-save.ini"));
    CMidiImportApp app;
    // do
    app.LoadSettings(&profile);
    // check
    EXPECT_EQ(app.SettingsFor(0).swing, 1);
    EXPECT_EQ(app.SettingsFor(0).triplets, 1);
    EXPECT_EQ(app.SettingsFor(0).quantisationBeat, 7);
    EXPECT_EQ(app.SettingsFor(1).swing, 0);
    EXPECT_EQ(app.SettingsFor(1).triplets, 0);
    EXPECT_EQ(app.SettingsFor(1).quantisationBeat, 5);
    EXPECT_EQ(app.SettingsFor(7).quantisationBeat, 7); // any other mode: files
    // The same bit that the strand pass tests give to CQuantTable::Build for triplets.
    EXPECT_EQ(app.SettingsFor(0).TupletMask(), 0x10u);
    // do: change and save, read back in a new object
    app.SettingsFor(1).triplets = 1;
    app.SettingsFor(1).quantisationBeat = 6;
    ASSERT_TRUE(app.SaveSettings(&profile));
    // A fresh object holds none of the edits, so what it returns must have come through the
    // profile.
    CMidiImportApp other;
    other.LoadSettings(&profile);
    // check
    EXPECT_EQ(other.SettingsFor(1).triplets, 1);
    EXPECT_EQ(other.SettingsFor(1).quantisationBeat, 6);
    // Record 1 is kept under "input resolution" and record 0 under "rhythm resolution". The
    // fallback of 0 makes a key that was not written fail here.
    EXPECT_EQ(profile.GetProfileInt("input resolution", "quantisation beat", 0), 6);
    EXPECT_EQ(profile.GetProfileInt("rhythm resolution", "swing", 0), 1);
}

class ProgressRecorder : public MessageTarget {
public:
    struct Record {
        int level;
        int percent;
        std::string text; // "(null)" when no text
    };
    // The text is copied while the message is handled, so the records do not depend on the
    // sender's pointer afterwards.
    LRESULT HandleMessage(UINT msg, WPARAM, LPARAM lp) override
    {
        EXPECT_EQ(msg, 0x8001u);
        const auto* p = reinterpret_cast<const IMPORTPROGRESS*>(lp);
        EXPECT_EQ(p->checkItem, -1);
        EXPECT_EQ(p->checkState, 0);
        records.push_back({ p->level, p->percent, p->text ? p->text : "(null)" });
        return 0;
    }
    std::vector<Record> records;
};

// The tests read the records straight after each call without pumping the dispatcher, so they rely
// on messages being handled before the call returns. Members are destroyed in reverse order, so
// the recorder outlives the notifier that points to it.
class ProgressNotifierTests : public ::testing::Test {
protected:
    void SetUp() override { progress.SetTarget(&recorder, 0x8001); }
    QueueMessageDispatcher dispatcher;
    ProgressRecorder recorder;
    CProgressNotifier progress;
};

TEST_F(ProgressNotifierTests, StepsOfFourTracks)
{
    // do
    progress.BeginPass("Locating bar-lines...", 4, "Track");
    for (int i = 0; i < 4; ++i) {
        progress.Step(i);
    }
    // check
    ASSERT_EQ(recorder.records.size(), 10u);
    EXPECT_EQ(recorder.records[0].text, "Locating bar-lines...");
    EXPECT_EQ(recorder.records[1].text, "Track 1 of 4");
    std::vector<int> percents;
    // BeginPass sends two records, the title and the first count, and each step sends a percentage
    // and then a text: 2 + 4 * 2 = 10. The percentages are therefore at 2, 4, 6 and 8.
    for (std::size_t i = 2; i < 10; i += 2) {
        EXPECT_EQ(recorder.records[i].level, 1);
        EXPECT_EQ(recorder.records[i].text, "(null)");
        percents.push_back(recorder.records[i].percent);
    }
    EXPECT_EQ(percents, (std::vector<int> { 25, 50, 75, 100 }));
    EXPECT_EQ(recorder.records[9].text, "Track 4 of 4");
}

TEST_F(ProgressNotifierTests, CountsOfOneAndZero)
{
    progress.BeginPass("Pass", 1, "Strand");
    progress.Step(0);
    // The only step of a pass of one reports 0, not 100.
    EXPECT_EQ(recorder.records[2].percent, 0);
    EXPECT_EQ(recorder.records[3].text, "Strand 1 of 1");
    recorder.records.clear();
    // An empty pass still sends both records, but the second has no count text.
    progress.BeginPass("Pass", 0, "Strand");
    ASSERT_EQ(recorder.records.size(), 2u);
    EXPECT_EQ(recorder.records[1].text, "");
}

TEST_F(ProgressNotifierTests, DetailTextsAndUnchangedPercentages)
{
    progress.BeginPass("Pass", 2, "Track");
    progress.Step(1);
    progress.AppendLine2(" - MIDI channel 3 ");
    EXPECT_EQ(recorder.records.back().text, "Track 2 of 2 - MIDI channel 3 ");
    progress.SetLine2Count(1000);
    // Taken after SetLine2Count so that only records from the loop are counted.
    const std::size_t before = recorder.records.size();
    for (int i = 0; i < 1000; ++i) {
        progress.SetLine2Position(i);
    }
    // Only changes of the shown percentage are sent: 1 .. 100.
    EXPECT_EQ(recorder.records.size() - before, 100u);
    EXPECT_EQ(recorder.records.back().percent, 100);
}

TEST(ProgressNotifierNoTargetTests, NothingIsSentAndNothingCancelled)
{
    CProgressNotifier progress;
    // Zero means carry on: the passes stop when a progress call returns non-zero.
    EXPECT_EQ(progress.BeginPass("Pass", 3, "Track"), 0);
    EXPECT_FALSE(progress.Cancelled());
}

} // namespace
} // namespace midiimport
