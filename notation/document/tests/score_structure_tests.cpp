// The score structure: stave table edits, labels, kinds, deep copies, the
// part stave flags, and the lyric lines carried along with the parts.
#include "notation/document/score_services.h"
#include "notation/score/score_structure.h"
#include "notation/score/stave_kind.h"

#include <gtest/gtest.h>

namespace {
// Edits score structures directly, without any file, and checks the stave table, the parts and the
// lyric lines after each change. The table has 64 slots and free ones report id -1. Parts name
// their stave by id and not by position, so most edits are checked by comparing the order of ids
// with what the parts hold. Tests that need a default MIDI channel or text sizes install
// ChannelServices for their duration.
std::vector<int> StaveIds(const ScoreStructure& s)
{
    std::vector<int> ids;
    for (int i = 0; i < s.StaveCount(); ++i)
        ids.push_back(s.StaveId(i));
    return ids;
}

// Installs itself as the score services while it lives and puts the previous ones back at the end,
// so such objects must be destroyed in the reverse order of their creation.
class ChannelServices : public ScoreServices {
public:
    ChannelServices() { previous_ = InstallScoreServices(this); }
    ~ChannelServices() override { InstallScoreServices(previous_); }
    int DefaultMidiChannel() const override { return 4; }
    // Gives sizes that can be worked out by hand: ten units of width per character, and a greater
    // height for names of up to three characters. The widest name is then not the tallest.
    CSize MeasureText(const LOGFONT& font, std::string_view text) const override
    {
        lastHeight = font.lfHeight;
        return CSize(static_cast<LONG>(text.size()) * 10, text.size() > 3 ? 13 : 25);
    }
    // Mutable because MeasureText is const but has to record the height it was asked for.
    mutable LONG lastHeight = 0;

private:
    ScoreServices* previous_ = nullptr;
};
} // namespace

TEST(ScoreStructureTests, NewStructureHasNumberedStandardStaves)
{
    const ScoreStructure s(3, KeySet(2), 1);

    EXPECT_EQ(s.StaveCount(), 3);
    EXPECT_EQ(s.ScoreKey(), 2);
    EXPECT_EQ(StaveIds(s), (std::vector<int> { 0, 1, 2 }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.StaveStrandCount(i), 1);
        EXPECT_EQ(s.StaveKind(i), '5');
        EXPECT_FALSE(s.IsJoinedToNext(i));
        EXPECT_EQ(s.StaveDisplayName(i), "(Stave " + std::to_string(i + 1) + ")");
        EXPECT_EQ(s.Parts().StaveId(i), i);
        EXPECT_EQ(s.Parts().MidiChannel(i), 1);
    }
    for (int i = 3; i < 64; ++i)
        EXPECT_EQ(s.StaveId(i), -1);
    // Index 64 is one past the table and must answer like a free slot.
    EXPECT_EQ(s.StaveId(64), -1);
    EXPECT_EQ(s.StaveEntryAt(-1), nullptr);
    EXPECT_TRUE(s.IsValid());
}

TEST(ScoreStructureTests, ZeroStaveCountIsRefused)
{
    // The constructor raises a count of 0 to 1. SetStaveCount accepts 0, and the structure is then
    // no longer valid.
    ScoreStructure s(0, 0, 0);
    EXPECT_EQ(s.StaveCount(), 1) << "a structure always has a stave";
    EXPECT_EQ(s.PartCount(), 1);
    EXPECT_FALSE(s.SetStaveCount(65));
    ASSERT_TRUE(s.SetStaveCount(0)); // as a file may say
    EXPECT_FALSE(s.IsValid());
    // These calls run on an empty table with no usable stave index and must return without
    // touching an entry.
    EXPECT_EQ(s.StaveLineCount(-1), 0);
    s.SetAllBarLineJoins(true);
    s.RemoveStaveStrand(-1);
    EXPECT_EQ(s.RemoveStaveEntry(0), 0);
}

TEST(ScoreStructureTests, InsertingAppendsAndRespectsLimits)
{
    ScoreStructure s(3, 0, 0);
    StaveEntry entry;
    entry.SetStrandCount(2);
    entry.SetName("Piano");

    EXPECT_EQ(s.InsertStave(7, entry), 3) << "a position past the count appends";
    EXPECT_EQ(s.StaveId(3), 3) << "the largest id + 1";
    // The new entry has two strands and each gets a part of its own: 3 + 2 = 5.
    EXPECT_EQ(s.PartCount(), 5);
    EXPECT_EQ(s.Parts().StaveId(3), 3);
    EXPECT_EQ(s.Parts().StaveId(4), 3);
    EXPECT_EQ(s.Parts().Id(4), 4);
    EXPECT_TRUE(s.IsValid());

    // Sixty more strands would make 5 + 60 = 65 parts, one over the limit, so the insertion is
    // refused and the table keeps its four staves.
    entry.SetStrandCount(60);
    EXPECT_EQ(s.InsertStave(0, entry), -1) << "more than 64 parts";
    EXPECT_EQ(s.StaveCount(), 4);

    ScoreStructure full(64, 0, 0);
    EXPECT_EQ(full.InsertStaveEntry(0, StaveEntry {}), -1);
    EXPECT_EQ(full.AddStaveForId(99), -1);
    // Id 5 is already in the table, so no free slot is needed: its stave gets a second strand and
    // its index is returned. Id 99 would need a new stave and fails.
    EXPECT_EQ(full.AddStaveForId(5), 5);
    EXPECT_EQ(full.StaveStrandCount(5), 2);
}

TEST(ScoreStructureTests, RemovingKeepsIdsAndDetachesParts)
{
    ScoreStructure s(3, 0, 0);
    s.SetAllBarLineJoins(true);

    EXPECT_EQ(s.DeleteStave(1), 1);
    EXPECT_EQ(StaveIds(s), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(s.StaveId(2), -1) << "the removed entry lands in the first free slot";
    EXPECT_FALSE(s.IsJoinedToNext(1)) << "the new last stave joins nothing";
    EXPECT_EQ(s.Parts().StaveId(1), -1) << "the part of the removed stave lies on none";
    EXPECT_EQ(s.Parts().StaveId(2), 2) << "parts name staves by id";
    EXPECT_EQ(s.PartStaveFlags(1), 0u);
    // A part lying on no stave makes the structure invalid, so a caller of DeleteStave still has
    // to deal with the part left behind.
    EXPECT_FALSE(s.IsValid());

    ScoreStructure one(1, 0, 0);
    EXPECT_EQ(one.RemoveStaveEntry(0), 0);
    // The last remaining stave can't be removed.
    EXPECT_EQ(one.DeleteStave(0), 0);
    EXPECT_EQ(one.RemoveStaveEntry(5), 0);
    EXPECT_EQ(one.StaveCount(), 1);
}

TEST(ScoreStructureTests, SwappingLeavesSystemBitsWithThePositions)
{
    ScoreStructure s(3, 0, 0);
    // These three flags describe the place in the system, not the stave. After the swap they must
    // still be at position 0, while name, kind, id and lyric word have moved.
    s.AddStaveFlags(0, kStaveBrace | kStaveGroupContinues | kStaveJoinsNext);
    s.SetStaveName(1, "Bass");
    s.SetStaveKindCode(1, 'P');
    s.StaveEntryAt(1)->SetLyricWord(0x0A);

    EXPECT_EQ(s.SwapStaves(0, 1), 1);

    EXPECT_EQ(s.StaveName(0), "Bass");
    EXPECT_EQ(s.StaveKind(0), 'P');
    EXPECT_EQ(s.StaveId(0), 1);
    EXPECT_EQ(s.StaveEntryAt(0)->LyricWord(), 0x0A) << "lyric lines travel with the stave";
    EXPECT_TRUE(s.StaveEntryAt(0)->HasBrace());
    EXPECT_TRUE(s.StaveEntryAt(0)->GroupContinues());
    EXPECT_TRUE(s.IsJoinedToNext(0));
    EXPECT_EQ(s.StaveFlags(1) & kStavePositionBits, 0u);
    EXPECT_EQ(s.Parts().StaveId(1), 1) << "part 1 still names its stave, now shown first";
    EXPECT_EQ(s.SwapStaves(0, 64), 0);
}

TEST(ScoreStructureTests, MovingAndRecountingEntries)
{
    ScoreStructure s(4, 0, 0);
    EXPECT_TRUE(s.MoveStaveEntryToEnd(1));
    EXPECT_EQ(s.StaveId(63), 1);
    // The entries behind the moved one close up, so the ids begin 0, 2, 3 and slot 3 becomes free.
    EXPECT_EQ(s.StaveId(1), 2);
    EXPECT_EQ(s.StaveId(3), -1);
    // The recount goes by the last slot in use and not by the number of used slots, so an entry in
    // slot 63 gives 64 although only four staves exist.
    s.RecountStaves();
    EXPECT_EQ(s.StaveCount(), 64);
    EXPECT_FALSE(s.MoveStaveEntryToEnd(63));
}

TEST(ScoreStructureTests, LyricLinesFollowTheirPartsThroughStaveEdits)
{
    ScoreStructure s(3, 0, 0);
    LyricLineMap& lines = s.Parts().LyricLineMap();
    const std::int16_t above = lines.Add(2, -1);
    const std::int16_t below = lines.Add(2, 1);
    const std::int16_t other = lines.Add(0, 1);
    StaveEntry entry;
    entry.SetStrandCount(1);

    // The ids run 3, 0, 1, 2 after the insertion, 3, 2, 1, 0 after the swap, and 3, 2, 0 once
    // index 2 is deleted. The deleted stave has id 1, whose part carries no lyric line, so all
    // three lines must survive.
    s.InsertStave(0, entry); // new stave shown first, id 3, part 3
    s.SwapStaves(1, 3);
    s.DeleteStave(2);

    EXPECT_EQ(lines.Find(above)->partId, 2);
    EXPECT_EQ(lines.Find(below)->partId, 2);
    EXPECT_EQ(lines.Find(other)->partId, 0);
    const int stave = s.StaveIndexOfId(s.Parts().StaveId(2));
    EXPECT_EQ(s.StaveId(stave), 2) << "part 2 still lies on the stave with id 2";
    EXPECT_EQ(s.Parts().LyricLineMap().ListPart(2).size(), 2u);

    const ScoreStructure copy(s);
    EXPECT_EQ(copy.Parts().LyricLineMap().Find(above)->position, -1);
}

TEST(ScoreStructureTests, LabelsUseTheStaveId)
{
    ScoreStructure s(2, 0, 0);
    s.SetStaveName(0, "  ");
    s.SetStaveName(1, nullptr);
    // After the swap, position 0 holds the stave with id 1, and the label counts from one, hence
    // "(Stave 2)". A name of blanks counts as no name.
    s.SwapStaves(0, 1);
    EXPECT_EQ(s.StaveDisplayName(0), "(Stave 2)");
    EXPECT_EQ(s.StaveDisplayName(-1), "");
    s.SetStaveName(1, " Oboe ");
    std::vector<std::string> list;
    s.FillStaveList(list);
    EXPECT_EQ(list, (std::vector<std::string> { "(Stave 2)", "Oboe" }));

    struct Case {
        const char* text;
        bool isDefault;
    };
    // The test is loose: inner spaces, a label cut short and digits without the word all pass.
    // "Stave 1" without its bracket does not, and neither does blank text.
    const Case cases[] = {
        { "(Stave 1)", true },
        { "(Stave 17)", true },
        { " ( Stave 3 )", true },
        { "12 4", true },
        { "(Sta", true },
        { "(Staff 1)", false },
        { "Stave 1", false },
        { "Violin", false },
        { "  ", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDefaultStaveLabel(c.text), c.isDefault) << '"' << c.text << '"';
}

TEST(ScoreStructureTests, LabelColumnSizeFromMeasuredNames)
{
    ChannelServices services;
    ScoreStructure s(3, 0, 0);
    s.SetStaveName(0, "Flute");
    s.SetStaveName(2, "Ob");

    // The widest name and the tallest name are found separately: "Flute" gives 50 and "Ob" gives
    // 25. The unnamed stave is left out, as its nine-character default label would measure 90.
    EXPECT_EQ(s.StaveLabelSize(), CSize(4, 4)) << "width 50 / 14 rounded up, height 25 / 6";
    EXPECT_EQ(services.lastHeight, -27);
    EXPECT_EQ(s.StaveLabelExtent(nullptr), CSize(0, 0));
}

TEST(ScoreStructureTests, StaveKindChangeUpdatesItsParts)
{
    ChannelServices services;
    ScoreStructure s(2, 0, 0);
    s.Parts().AddPartForStave(1);
    // The strand count is raised along with the added part, so that stave 1 agrees with the two
    // parts, 1 and 2, that now lie on it.
    s.AddStaveStrand(1);

    EXPECT_EQ(s.SetStaveKind(1, 'P', false), 1);
    for (int p : { 1, 2 }) {
        // Channels count from 0, so 9 is the tenth channel, the one General MIDI keeps for
        // percussion.
        EXPECT_EQ(s.Parts().MidiChannel(p), 9);
        EXPECT_EQ(s.Parts().Clef(p).code, kClefPercussion);
        EXPECT_NE(s.Parts().Flags(p) & kPartOnSpecialStave, 0u);
    }
    EXPECT_TRUE(FlagBit8(s.StaveFlags(1)));
    EXPECT_EQ(s.Parts().MidiChannel(0), 0) << "parts on other staves are untouched";

    EXPECT_EQ(s.SetStaveKind(1, '5', false), 1);
    // The channel held before the change is not restored: the part started on 0 and now gets 4
    // from the installed services.
    EXPECT_EQ(s.Parts().MidiChannel(1), 4) << "the application's default channel";
    EXPECT_EQ(s.Parts().Clef(1).code, kClefTreble);
    EXPECT_EQ(s.Parts().Flags(1) & kPartOnSpecialStave, 0u);
    EXPECT_FALSE(FlagBit8(s.StaveFlags(1)));

    EXPECT_EQ(s.SetStaveKind(1, 'C', true), 1);
    EXPECT_TRUE(s.IsDoubleChordStave(1));
    EXPECT_EQ(s.Parts().TranspositionWord(1), -1);
    EXPECT_EQ(s.Parts().Clef(1).code, kClefNone);

    EXPECT_EQ(s.SetStaveKind(1, 'X', false), 0) << "an unknown kind is never stored";
    EXPECT_FALSE(s.SetStaveKindCode(1, '9'));
    EXPECT_EQ(s.StaveKind(1), 'C');
    EXPECT_EQ(s.SetStaveKind(5, 'P', false), 0);
}

TEST(ScoreStructureTests, CopiesOwnTheirPercussionMaps)
{
    ScoreStructure s(3, 0, 0);
    PercussionMap map;
    const int keys[1] = { 38 };
    PercussionEntry snare;
    snare.Set(keys, " ", 1);
    map.SetEntryAt(16, snare);
    s.SetStavePercussionMap(2, &map);

    ScoreStructure copy(s);
    ScoreStructure assigned(1, 0, 0);
    assigned = s;
    // Clears the entry in the copy alone. If the maps were shared, the source would lose its key
    // 38 as well.
    copy.StaveEntryAt(2)->Map()->SetEntryAt(16, PercussionEntry {});

    EXPECT_EQ(s.StavePercussionMap(2)->KeyAt(0, 0), 38);
    EXPECT_EQ(assigned.StavePercussionMap(2)->KeyAt(0, 0), 38);
    // 128 lies just above the MIDI key range of 0 to 127 and is what an entry without keys
    // returns.
    EXPECT_EQ(copy.StavePercussionMap(2)->KeyAt(0, 0), 128);
    EXPECT_NE(copy.StavePercussionMap(2), s.StavePercussionMap(2));

    s.SetStavePercussionMap(5, &map);
    EXPECT_EQ(s.StavePercussionMap(5), nullptr) << "a free stave owns no map";
    EXPECT_EQ(s.StavePercussionMap(70), nullptr);
}

TEST(ScoreStructureTests, PartStaveFlagsFollowJoinsAndChordStaves)
{
    const ScoreStructure single(1, 0, 0);
    EXPECT_EQ(single.PartStaveFlags(0), 0x2Fu);

    ScoreStructure s(3, 0, 0);
    s.SetStaveKind(1, 'C', false);
    // With every join set, the chord stave in the middle has to carry the bar line across, so it
    // takes bar lines too and its part shows 0x200 under the mask.
    s.SetAllBarLineJoins(true);
    EXPECT_TRUE(s.StaveTakesBarLines(1));
    EXPECT_TRUE(s.BarLineJoinsNext(0));
    EXPECT_TRUE(s.BarLineJoinsNext(1));
    EXPECT_EQ(s.PartStaveFlags(1) & 0x300u, 0x200u);

    s.StaveEntryAt(1)->SetJoinsNext(false);
    // Changing the entry directly leaves the part flags as they were, so they must be updated by
    // hand before they are checked.
    s.UpdatePartStaveFlags();
    EXPECT_FALSE(s.StaveTakesBarLines(1));
    EXPECT_FALSE(s.BarLineJoinsNext(0)) << "its bit is set but the chord stave takes no bar lines";
    EXPECT_EQ(s.PartStaveFlags(1) & 0x300u, 0x300u);

    ScoreStructure chords(2, 0, 0);
    chords.SetStaveKind(0, 'C', false);
    chords.SetStaveKind(1, 'C', false);
    EXPECT_EQ(chords.PartStaveFlags(0) & 0x300u, 0x300u);

    ScoreStructure shared(1, 0, 0);
    shared.Parts().AddPartForStave(0);
    shared.AddStaveStrand(0);
    shared.UpdatePartStaveFlags();
    // Under this mask a part alone on its stave has 0x20, as 0x2F above shows. Of two parts
    // sharing a stave, the first has 0x00 and the second 0x10.
    EXPECT_EQ(shared.PartStaveFlags(0) & 0x30u, 0x00u);
    EXPECT_EQ(shared.PartStaveFlags(1) & 0x30u, 0x10u);
}

TEST(ScoreStructureTests, ScopedCopyTakesOtherPartsOffTheirStaves)
{
    ScoreStructure s(2, 0, 0);
    s.Parts().AddPartForStave(0);
    s.AddStaveStrand(0);

    // Part 2 lies on stave 0 beside part 0, and part 1 is alone on stave 1. Parts out of scope get
    // -1 - id in place of their stave id, so 0 becomes -1 and 1 becomes -2, and the stave they
    // came from can still be told.
    const ScoreStructure strand = ScoreStructure::CopyScoped(s, 2, kScopeCurrentStrand);
    EXPECT_EQ(strand.Parts().StaveId(0), -1);
    EXPECT_EQ(strand.Parts().StaveId(1), -2);
    EXPECT_EQ(strand.Parts().StaveId(2), 0);

    const ScoreStructure stave = ScoreStructure::CopyScoped(s, 2, kScopeCurrentStave);
    // The wider scope keeps part 0, because it shares the stave of part 2. Only part 1 is taken
    // off.
    EXPECT_EQ(stave.Parts().StaveId(0), 0);
    EXPECT_EQ(stave.Parts().StaveId(1), -2);

    const ScoreStructure plain = ScoreStructure::CopyScoped(s, 2, 0);
    EXPECT_EQ(plain.Parts().StaveId(1), 1);
    EXPECT_TRUE(s.HasStavesOf(plain));
}
