// Cell spacing needs and gaps, and the score cursor's room measures built on them.
#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/state.h"
#include "notation/model/pitch.h"
#include "notation/model/value_pair.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

ITM N(int scl, int typ = kCrotchet, int dots = 0, std::uint32_t info1 = kDefaultInfoWord1)
{
    return ITM { NOTE(NoteWord(scl, typ).w | (static_cast<std::uint32_t>(dots) << 3)),
        ItemInfo { info1, 0 } };
}

// A lyric on line 0 with the given offset and length (tenths) and a text object.
ITM Lyric(int offset, int length)
{
    return ITM { NOTE(kNewLyricWord),
        ItemInfo {
            (static_cast<std::uint32_t>(length) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu),
            1 } };
}

LNK MakeCell(std::initializer_list<ITM> items)
{
    LNK cell;
    bool first = true;
    for (const ITM& item : items) {
        if (first)
            cell.item = item;
        else
            cell.AppendItem(item);
        first = false;
    }
    return cell;
}

const TextContext kFiveLines { nullptr, 0, '5' };

} // namespace

TEST(CellSpacingTests, GapsBetweenNeighbours)
{
    struct Case {
        LNK left, right;
        int gap;
        const char* what;
    };
    const ITM timeChange { NOTE(kTimeNumeratorZero + 1), ItemInfo { 10, 0 } }; // one note width right
    const Case cases[] = {
        { MakeCell({ N(1) }), MakeCell({ N(2) }), 2, "crotchet, crotchet" },
        { MakeCell({ N(1, kCrotchet, 1) }), MakeCell({ N(2) }), 2, "dotted crotchet, crotchet" },
        { MakeCell({ N(1), Lyric(0, 30) }), MakeCell({ N(2), Lyric(0, 10) }), 3, "a lyric line needs 3" },
        { MakeCell({ N(1), Lyric(0, 30) }), MakeCell({ N(2), Lyric(-10, 10) }), 5, "3 + 1 + 1" },
        { MakeCell({ Lyric(0, 30) }), MakeCell({ ITM { NOTE(kEndOfPart), ItemInfo {} } }), 0, "lyric only" },
        { MakeCell({ timeChange }), MakeCell({ ITM { NOTE(kNewBarlineWord), ItemInfo {} } }), 2,
            "time change" },
        { MakeCell({ N(1) }), MakeCell({ ITM { NOTE(kEndOfPart), ItemInfo {} } }), 1, "note before the end" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellGap(&c.left, &c.right, kFiveLines), c.gap) << c.what;

    // An accidental in column 1 on a five-line stave needs one more on the left.
    const LNK sharp = MakeCell({ N(1, kCrotchet, 0, kDefaultInfoWord1 | (1u << 24)) });
    const LNK plain = MakeCell({ N(2) });
    EXPECT_EQ(CellLeftNeed(&sharp, kFiveLines).Main(), 1);
    EXPECT_EQ(CellGap(&plain, &sharp, kFiveLines), 2);
    EXPECT_EQ(CellGapBeforeItem(&plain, N(3), kFiveLines), 2);
    EXPECT_EQ(CellGapAfterItem(N(3, kCrotchet, 1), &plain, kFiveLines), 2);
}

// A key or time change after a bar line within a line keeps the room the
// signature layout gave it (its clearance, alike in every strand) and a
// note width more before the bar's first note, whichever key the strand
// measures under, so the signature never touches the note and the staves
// keep one x for it.
TEST(CellSpacingTests, ASignatureChangeWithinALineKeepsItsRoomBeforeTheNote)
{
    const ITM bar { NOTE(kNewBarlineWord), ItemInfo {} };
    const ITM keyUp { NOTE(kKeyChangeZero + 1), ItemInfo { 10, 0 } }; // one sharp more, a note width right
    const ITM timeChange { NOTE(kTimeNumeratorZero + 1), ItemInfo { 14, 0 } };
    const LNK plainBar = MakeCell({ bar });
    LNK keyBar = MakeCell({ bar, keyUp });
    CellSetGaps(&keyBar, 4, 2);
    LNK timeBar = MakeCell({ bar, timeChange });
    CellSetGaps(&timeBar, 4, 0);
    const LNK note = MakeCell({ N(2) });
    for (const KEY key : { KEY(1), KEY(2) }) {
        SCOPED_TRACE(key);
        const TextContext context { nullptr, key, '5' };
        EXPECT_EQ(CellGap(&plainBar, &note, context), 2) << "a plain bar line";
        EXPECT_EQ(CellGap(&keyBar, &note, context), 5) << "two sharps after the bar line";
        EXPECT_EQ(CellGap(&timeBar, &note, context), 5) << "a new time signature";
    }
}

TEST(CellSpacingTests, CombiningNeeds)
{
    SpacingNeed a;
    SpacingNeed b;
    a.RaiseMain(3);
    a.RaiseLine(2, 4);
    b.RaiseLine(2, 1);
    b.RaiseLine(9, 7); // beyond line 7: ignored
    a.Combine(b);
    EXPECT_EQ(a.Main(), 0) << "one side without a main need";
    EXPECT_EQ(a.Line(2), 6);
    EXPECT_EQ(a.Line(0), 0);
    EXPECT_EQ(a.Max(), 6);
}

TEST(CellSpacingTests, RoomAroundTheScoreCursor)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble);
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Bar(treble, 0, Time(4, 4)).End(treble);
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0); // the second crotchet

    // Cell needs count in note widths (a head and a gap: 2), positions in
    // tenths of a note width; a crotchet adds 16 tenths after it.
    EXPECT_EQ(s.StrandRoomNeeded(MoveBackward, 0), 36);
    EXPECT_EQ(s.StrandRoomNeeded(MoveBackward, kAllStrands), -1);
    EXPECT_EQ(s.SpareRoom(MoveBackward, 0), -20) << "16 of the crotchet's step less the gap of 36";
    EXPECT_EQ(s.SpareRoom(MoveBackward, kAllStrands), -20);
    EXPECT_EQ(s.SpareRoom(MoveForward, 0), 0) << "the cell ahead is music";
    EXPECT_EQ(s.NearestDistance(MoveBackward, 0), -20) << "an overlap of 20";

    ItemCursor c = s.CurrentItemCursor();
    EXPECT_EQ(c.RoomNeeded(MoveBackward, s.GetTextContext()), 36);
    EXPECT_EQ(c.RoomNeeded(MoveForward, s.GetTextContext()), 26) << "before the bar line";
    EXPECT_EQ(ItemCursor::CellsSpacingNeed(c, c, s.GetTextContext()), 36);
}

// A tempo change between a note and the next one takes no room of its own:
// the next note's accidental still keeps clear of the note before the
// change, less the step the change already stands after the note.
TEST(CellSpacingTests, AnAccidentalKeepsClearOfTheNoteBeforeACellWithoutWidth)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    ITM sharp = StrandBuilder::Item(NoteWord(2, 5));
    sharp.info.w1 = infofield::drAc.Set(sharp.info.w1, 1u);
    StrandBuilder b(treble);
    b.Clef(kClefTreble).Note(1, 5).Special(kTempoChange).Cell({ sharp }).Bar(treble, 0, Time(4, 4)).End(treble);
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(4, 0); // the sharp after the tempo change
    const TextContext context = s.GetTextContext();
    const ItemCursor here = s.CurrentItemCursor();
    ASSERT_NE(CellAccidentalReachTenths(here.Cell(), context), 0);
    ItemCursor change = here;
    ASSERT_TRUE(change.Prev());
    ItemCursor note = change;
    ASSERT_TRUE(note.Prev());
    ASSERT_TRUE(CellHasNote(note.Cell()));
    EXPECT_EQ(ItemCursor::CellsSpacingNeed(change, here, context), 0) << "the change takes no room";
    const int step = ItemCursor::TimeBetween(note, change);
    EXPECT_EQ(here.RoomNeeded(MoveBackward, context), ItemCursor::CellsSpacingNeed(note, here, context) - step);
    EXPECT_GE(here.RoomNeeded(MoveBackward, context) + step,
        NoteWidthTenths + CellAccidentalReachTenths(here.Cell(), context) + kAccidentalClearTenths);
}

// Longer notes get more room, growing with the logarithm of the length: a
// doubling of the length adds the same room, and the room a note needs in
// front of the next one never shrinks as the note gets longer.
TEST(CellSpacingTests, RoomGrowsWithTheLogarithmOfTheLength)
{
    EXPECT_EQ(DurationRoomTenths(2), 0) << "a demisemiquaver: the bare gap";
    EXPECT_EQ(DurationRoomTenths(4), 0);
    EXPECT_EQ(DurationRoomTenths(8), 8);
    EXPECT_EQ(DurationRoomTenths(16), 16);
    EXPECT_EQ(DurationRoomTenths(24), 21) << "a dotted crotchet between crotchet and minim";
    EXPECT_EQ(DurationRoomTenths(32), 24);
    EXPECT_EQ(DurationRoomTenths(64), 32);
    EXPECT_EQ(DurationRoomTenths(0), 0);

    const LNK next = MakeCell({ N(2) });
    int previous = 0;
    for (int typ = 6; typ >= 1; --typ) { // demisemiquaver to semibreve
        const LNK note = MakeCell({ N(1, typ) });
        const int gap = CellGapPositions(&note, &next, kFiveLines);
        EXPECT_EQ(gap, 2 * NoteWidthTenths + DurationRoomTenths(128 >> typ)) << "value " << typ;
        EXPECT_GE(gap, previous) << "value " << typ;
        previous = gap;
    }
    const LNK quaver = MakeCell({ N(1, kQuaver) });
    const LNK crotchet = MakeCell({ N(1, kCrotchet) });
    const double ratio = static_cast<double>(CellGapPositions(&crotchet, &next, kFiveLines))
        / CellGapPositions(&quaver, &next, kFiveLines);
    EXPECT_GE(ratio, 1.25) << "a crotchet takes clearly more room than a quaver";
    EXPECT_LE(ratio, 1.7);
}

// An accidental keeps clear of the ledger lines of the note before it where
// they stand beside the sign (they reach out beyond the head), above and
// below the stave; a note within the stave, a sign far from the ledger
// lines, or a context without a clef leaves the gap as it was.
TEST(CellSpacingTests, AnAccidentalKeepsClearOfTheLedgerLinesBeforeIt)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const auto note = [&](int step, bool sign) {
        NOTE word = NoteWord(1, 5); // a semiquaver: no room for its length
        ItemSetStaveStep(&word, step, treble, ValuePair {});
        EXPECT_EQ(ItemStaveStep(&word, treble, ValuePair {}), step);
        return MakeCell({ ITM { word, ItemInfo { kDefaultInfoWord1 | (sign ? 1u << 24 : 0u), 0 } } });
    };
    TextContext withClef = kFiveLines;
    withClef.clef = treble;
    // Right need of a head, the sign's reach and its clearance.
    const LNK middle = note(0, true);
    const int reach = CellAccidentalReachTenths(&middle, withClef);
    ASSERT_GT(reach, 0);
    const int plain = NoteWidthTenths + reach + kAccidentalClearTenths;
    struct Case {
        int leftStep, rightStep;
        bool clefKnown;
        int positions;
        const char* what;
    };
    const Case cases[] = {
        { 8, 7, true, plain + kLedgerOverhangTenths, "two ledger lines above, a sign a step lower" },
        { 6, 2, true, plain + kLedgerOverhangTenths, "one ledger line, a sign reaching up to it" },
        { -8, -7, true, plain + kLedgerOverhangTenths, "ledger lines below the stave" },
        { 8, -6, true, plain, "ledger lines above, the sign below the stave" },
        { 3, 4, true, plain, "a note within the stave" },
        { 8, 7, false, plain, "no clef known" },
    };
    for (const Case& c : cases) {
        const LNK left = note(c.leftStep, false);
        const LNK right = note(c.rightStep, true);
        EXPECT_EQ(CellGapPositions(&left, &right, c.clefKnown ? withClef : kFiveLines), c.positions) << c.what;
    }
    // A quaver with its stem up and joined to no beam shows a flag, which
    // reaches further right than a ledger line beside the signs at its
    // height; beamed (not alone), stemmed down or with the sign well below
    // the flag the gap stays.
    const auto quaver = [&](int step, bool stemDown) {
        NOTE word = NoteWord(1, kQuaver);
        ItemSetStaveStep(&word, step, treble, ValuePair {});
        const std::uint32_t info = stemDown ? kDefaultInfoWord1 : infofield::tDrn.Set(kDefaultInfoWord1, 0u);
        return MakeCell({ ITM { word, ItemInfo { info, 0 } } });
    };
    const LNK up = quaver(-2, false);
    ASSERT_TRUE(CellMayShowFlag(&up));
    const LNK down = quaver(-2, true);
    ASSERT_FALSE(CellMayShowFlag(&down));
    const LNK plainNote = note(4, false);
    const int quaverRoom = CellGapPositions(&up, &plainNote, withClef) - 2 * NoteWidthTenths;
    ASSERT_GT(quaverRoom, 0);
    struct FlagCase {
        bool stemDown;
        bool alone;
        int rightStep;
        int extra;
        const char* what;
    };
    const FlagCase flags[] = {
        { false, true, -1, kFlagReachTenths, "a sign a step above the flagged note" },
        { false, true, 6, kFlagReachTenths, "a sign at the flag's end" },
        { false, false, -1, 0, "a beamed note" },
        { true, true, -1, 0, "a stem down" },
        { false, true, -8, 0, "a sign well below the flag" },
    };
    for (const FlagCase& c : flags) {
        const LNK left = quaver(-2, c.stemDown);
        const LNK right = note(c.rightStep, true);
        const int want = std::max(2 * NoteWidthTenths + quaverRoom, NoteWidthTenths + c.extra + reach + kAccidentalClearTenths);
        EXPECT_EQ(CellGapPositions(&left, &right, withClef, c.alone), want) << c.what;
    }

    // A breve's sign stands half a note width further from its head.
    LNK breve = note(0, true);
    breve.item.word.w = (breve.item.word.w & ~0x7u);
    EXPECT_EQ(CellAccidentalReachTenths(&breve, withClef), reach + HalfNoteWidthTenths);
}

TEST(CellSpacingTests, PitchedCellSearchOfTheScoreCursor)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble);
    b.Clef(kClefTreble).Rest(kCrotchet).Note(1, kCrotchet).Bar(treble, 0, Time(4, 4)).End(treble);
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    NoteGroupStart report;
    EXPECT_EQ(s.MoveToPitchedCell(&report, 0), -16);
    EXPECT_EQ(s.CellIndex(), 3);
    EXPECT_EQ(report.graces, 0);
    const ITM* none = s.FindLyric(0);
    EXPECT_EQ(none, nullptr);
}

TEST(PositionKindTests, KindsOfCellsAndTheirNames)
{
    const struct {
        LNK cell;
        int kind;
        const char* name;
        int result;
    } cases[] = {
        { MakeCell({ N(1) }), PositionKind::kTimed, "RNGC", 1 },
        { MakeCell({ ITM { BarWord(), ItemInfo {} } }), PositionKind::kBarline, "ABar", 1 },
        { MakeCell({ ITM { NOTE(kClefChangeBass), ItemInfo {} } }), PositionKind::kStaveItem, "STV", 1 },
        { MakeCell({ ITM { NOTE(kShiftSettingFirst), ItemInfo {} } }), PositionKind::kStaveItem, "STV", 1 },
        { MakeCell({ ITM { NOTE(kEndOfPart), ItemInfo {} } }), PositionKind::kEndOfPart, "End", 1 },
        { MakeCell({ ITM { NOTE(kTextFirst), ItemInfo {} } }), PositionKind::kNone, "???", 0 },
    };
    for (const auto& c : cases) {
        const PositionKind kind = CellPositionKind(&c.cell);
        EXPECT_EQ(kind.kind, c.kind);
        EXPECT_EQ(CellHasPositionKind(&c.cell), c.kind != 0 ? 1 : 0);
        char buffer[8] = "xxxxxxx";
        EXPECT_EQ(kind.Name(buffer, sizeof buffer), c.result);
        EXPECT_STREQ(buffer, c.name);
    }
    PositionKind seven { 7, 0 };
    char small[2] = { 'x', 'y' };
    EXPECT_EQ(seven.Name(small, 2), 0);
    EXPECT_EQ(small[0], '?') << "at most size characters";
    EXPECT_EQ(seven.Name(nullptr, 4), 0);
    EXPECT_EQ(seven.Name(small, 0), 0);
    EXPECT_EQ((PositionKind { 3, 2 }).Key(), 0x00030002u);
    EXPECT_EQ((PositionKind { 3, 2 }).Value(), 0x00020003u);
}

TEST(PositionKindTests, AnExtraBarlineCountsTheBarlinesBehindIt)
{
    StrandBuilder b;
    b.Note(1, kCrotchet).Bar(CLEF {}, 0, Time(4, 4)).Cell({ ITM { BarWord(0x80), ItemInfo {} } });
    b.Cell({ ITM { BarWord(0x80), ItemInfo {} } }).End();
    Strand s = b.Build();

    EXPECT_EQ(ItemCursor(&s, 4).PositionKind(), (PositionKind { PositionKind::kBarline, 2 }))
        << "the extra bar line before it and the main bar line";
    EXPECT_EQ(ItemCursor(&s, 2).PositionKind(), (PositionKind { PositionKind::kBarline, 0 }))
        << "a main bar line";
}

TEST(NaturalWidthTests, WidthsOfItemsByThemselves)
{
    const struct {
        ITM item;
        int width;
    } cases[] = {
        { N(1), 2 },
        { N(1, kCrotchet, 1), 3 },
        { ITM { BarWord(), ItemInfo {} }, 2 },
        { ITM { BarWord(0x4), ItemInfo {} }, 3 },
        { ITM { NOTE(kClefChangeBass), ItemInfo {} }, 3 },
        { ITM { NOTE(kTimeSignatureItem), ItemInfo {} }, 3 },
        { ITM { NOTE(kTimeNumeratorZero - 1), ItemInfo {} }, 0 },
        { ITM { NOTE(kTimeDenominatorZero + 1), ItemInfo {} }, 3 },
        { ITM { NOTE(kMultipletEnd), ItemInfo {} }, 2 },
        { ITM { NOTE(kTextFirst), ItemInfo {} }, 0 },
        { ITM { NOTE(kEndOfPart), ItemInfo {} }, 0 },
        { ITM { NOTE(kKeyChangeZero + 2), ItemInfo {} }, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemNaturalWidth(&c.item), c.width) << std::hex << c.item.word.w;
}

TEST(NeedTenthsTests, TheRenderersNeedsInTenths)
{
    // An accidental in column 1 and a flipped head on a down stem.
    const ITM note = N(1, kCrotchet, 0, (1u << 24) | (1u << 23) | (1u << 22) | 0xFFF6u);
    EXPECT_EQ(ItemLeftNeedTenths(&note), 10 + 10 + 10) << "offset -10, accidental, flipped head";
    EXPECT_EQ(ItemRightNeedTenths(&note, 0), -10 + 10);
    const ITM repeatEnd { BarWord(0x8), ItemInfo { 0, 0 } };
    const ITM repeatStart { BarWord(0x4), ItemInfo { 0, 0 } };
    EXPECT_EQ(ItemLeftNeedTenths(&repeatEnd), 10);
    EXPECT_EQ(ItemLeftNeedTenths(&repeatStart), 0) << "only a repeat end adds on the left";
    EXPECT_EQ(ItemRightNeedTenths(&repeatStart, 0), 30);
    const ITM keyChange { NOTE(kKeyChangeZero + 2), ItemInfo { 0, 0 } };
    EXPECT_EQ(ItemRightNeedTenths(&keyChange, 2), KeyChangeSymbolCount(2, 0) * 10 + 10);
    const ITM marker { NOTE(kMultipletStart), ItemInfo { 0, 0 } };
    EXPECT_EQ(ItemRightNeedTenths(&marker, 0), -1);
}
