// Score checks: stored-time order, tempo and clef alignment across strands,
// rehearsal-mark numbering and the whole check with its bar list.
#include "notation/formatting/score_checks.h"

#include "notation/formatting/format_pipeline.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_info.h"
#include "notation/model/item_words.h"

#include "notation/document/score_services.h"
#include "notation/model/app_services.h"
#include "notation/model/progress_report.h"
#include "notation/model/tests/test_clefs.h"
#include "platform/core/message_target.h"
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

#include <set>

using namespace testmusic;

namespace {


// Two 4/4 bars of crotchets; the bar line between them gets the extra items.
Strand TwoBars(std::initializer_list<NOTE> atBarline = {})
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int i = 0; i < 4; ++i)
        b.Note(1 + i, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4));
    for (const NOTE& w : atBarline)
        b.Ref().CellAt(b.Ref().Count() - 1).AppendItem(ITM { w, ItemInfo {} });
    for (int i = 0; i < 4; ++i)
        b.Note(1 + i, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    return b.Build();
}

constexpr int kFirstBarline = 6;

bool HasCode(const Score& score, int strand, int cell, CellTest test)
{
    return test(&score.StrandAt(strand).CellAt(cell)) != 0;
}

NOTE ClefChangeTo(int code)
{
    NOTE w;
    ItemMakeClefChange(&w, ClefFromCode(code));
    return w;
}


// Counts the line-start layouts the checks ask of the installed services.
struct LineStartRecorder : ScoreServices {
    mutable int calls = 0;
    ScoreServices* previous = InstallScoreServices(this);
    ~LineStartRecorder() override { InstallScoreServices(previous); }
    void LayoutAllLineStarts(Score& /*score*/) const override { ++calls; }
};

} // namespace

TEST(ScoreChecksTests, NegativeStoredTimesAreRepairedAndCounted)
{
    Strand s = TwoBars();
    s.CellAt(0).SetDuration(5); // not counted
    s.CellAt(3).SetDuration(-4); // a note after a note
    s.CellAt(s.Count() - 1).SetDuration(-2);
    const int nextBefore = CellStoredDuration(&s.CellAt(4));
    auto score = MakeScore({ s }, { 0 });
    const Strand& fixed = score->StrandAt(0);

    EXPECT_EQ(CheckCellOrder(*score), 2);

    EXPECT_EQ(CellStoredDuration(&fixed.CellAt(0)), 0);
    EXPECT_EQ(CellStoredDuration(&fixed.CellAt(3)), 1);
    EXPECT_EQ(CellStoredDuration(&fixed.CellAt(4)), nextBefore - 5) << "the next cell gives up what was added";
    EXPECT_EQ(CellStoredDuration(&fixed.CellAt(fixed.Count() - 1)), 0);
    EXPECT_EQ(CheckCellOrder(*score), 0);
}

TEST(ScoreChecksTests, TempoChangeOfSomePartsIsRemovedEverywhereAndListed)
{
    const NOTE tempo(kTempoChange);
    auto score = MakeScore({ TwoBars({ tempo }), TwoBars({ tempo }), TwoBars() }, { 0, 1, 2 });
    std::string text = "1";

    EXPECT_EQ(CheckTempoChanges(*score, &text, 40), 2) << "one for each part that had it";

    EXPECT_EQ(text, "1,2");
    for (int strand = 0; strand < 3; ++strand)
        EXPECT_FALSE(HasCode(*score, strand, kFirstBarline, CellHasTempoChange)) << strand;

    auto agreed = MakeScore({ TwoBars({ tempo }), TwoBars({ tempo }) }, { 0, 1 });
    EXPECT_EQ(CheckTempoChanges(*agreed, &text, 40), 0);
    EXPECT_TRUE(HasCode(*agreed, 1, kFirstBarline, CellHasTempoChange));

    auto single = MakeScore({ TwoBars({ tempo }) }, { 0 });
    EXPECT_EQ(CheckTempoChanges(*single, &text, 40), 0);
    EXPECT_EQ(CheckClefAlignment(*single, &text, 40), 0);
}

TEST(ScoreChecksTests, TempoListIsKeptOnlyWhenItFits)
{
    const NOTE tempo(kTempoChange);
    auto score = MakeScore({ TwoBars({ tempo }), TwoBars() }, { 0, 1 });
    std::string text = "1,2,3,4,5";

    EXPECT_EQ(CheckTempoChanges(*score, &text, 10), 1);
    EXPECT_EQ(text, "1,2,3,4,5") << "\"1,2,3,4,5,2\" does not fit a room of 10";
}

TEST(ScoreChecksTests, ClefChangeOnOneVoiceOfAStaveIsRemoved)
{
    const NOTE bass = ClefChangeTo(kClefBass);
    // parts 0 and 1 share stave 0; part 2 alone on stave 1 keeps its change
    auto score = MakeScore({ TwoBars({ bass }), TwoBars(), TwoBars({ bass }) }, { 0, 0, 1 });
    std::string text;

    EXPECT_GE(CheckClefAlignment(*score, &text, 40), 1);

    EXPECT_EQ(text, "2");
    EXPECT_FALSE(HasCode(*score, 0, kFirstBarline, CellHasClefChange));
}

TEST(ScoreChecksTests, RehearsalMarksAreNumberedInOrder)
{
    const NOTE mark(kRehearsalMark);
    NOTE hidden(kRehearsalMark);
    ItemSetHide(&hidden, 7);
    Strand s = TwoBars({ hidden });
    s.CellAt(2).AppendItem(ITM { mark, ItemInfo {} });
    auto score = MakeScore({ s }, { 0 });

    EXPECT_EQ(NumberRehearsalMarks(*score), 2);

    const auto number = [&](int cell) {
        return infofield::markNumber.Get(score->StrandAt(0).CellAt(cell).next->item.info.w2);
    };
    EXPECT_EQ(number(2), 0u);
    EXPECT_EQ(number(kFirstBarline), 1u);
}

TEST(ScoreChecksTests, WholeCheckFitsBarsAndListsThem)
{
    Strand s = TwoBars();
    s.CellAt(4).item.word = NoteWord(2, kMinim); // bar 1 now a crotchet too long
    s.CellAt(5).SetDuration(CellStoredDuration(&s.CellAt(5)) + 16);
    auto score = MakeScore({ s, TwoBars() }, { 0, 1 });
    const int cells = score->StrandAt(0).Count();
    std::string text;
    const LineStartRecorder lineStarts;

    EXPECT_TRUE(CheckScore(*score, &text, 40, 0));

    EXPECT_EQ(lineStarts.calls, 1) << "the line starts follow the repaired bar lines";
    EXPECT_EQ(text, "1");
    EXPECT_EQ(score->StrandAt(0).Count(), cells - 1) << "the crotchet of the excess went";
    const int barline = kFirstBarline - 1;
    ASSERT_TRUE(HasCode(*score, 0, barline, CellHasMainBarline));
    EXPECT_EQ(CellPositions(score->StrandAt(0))[barline], CellPositions(score->StrandAt(1))[kFirstBarline])
        << "the bar lines stand together";
}

namespace {

// The notes and rests of every strand, as (duration, is a note) in order.
std::vector<std::vector<std::pair<int, bool>>> Music(const Score& score, int strands)
{
    std::vector<std::vector<std::pair<int, bool>>> music(static_cast<std::size_t>(strands));
    for (int i = 0; i < strands; ++i) {
        const Strand& s = score.StrandAt(i);
        for (int k = 0; k < s.Count(); ++k) {
            if (CellHasNoteOrRest(&s.CellAt(k)))
                music[static_cast<std::size_t>(i)].emplace_back(
                    CellDuration(&s.CellAt(k)), CellHasNote(&s.CellAt(k)) != 0);
        }
    }
    return music;
}

} // namespace

// Formatting widens the stored steps with spacing room; the bar check must
// still see full bars (musical time), not bars too long to keep.
TEST(ScoreChecksTests, CheckAfterFormattingKeepsTheMusic)
{
    struct Case {
        const char* name;
        std::vector<Strand> strands;
        std::vector<int> staves;
        std::string corrected;
    };
    // In the three-part music the 3/4 change stands in a cell after bar 2's
    // opening bar line, so that bar is fitted to 4/4 with empty time (no
    // note or rest goes); the multiplet bar 3 is full as written.
    const std::vector<Case> cases {
        { "two parts of crotchets", { TwoBars(), TwoBars() }, { 0, 1 }, "" },
        { "time change, multiplet, rests", ThreePartMusic(), { 0, 1, 0 }, "2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = MakeScore(c.strands, c.staves);
        const int n = static_cast<int>(c.strands.size());
        FormatScore(*score);
        const auto before = Music(*score, n);
        ASSERT_FALSE(before[0].empty());
        std::string text;

        CheckScore(*score, &text, 40, 0);

        EXPECT_EQ(Music(*score, n), before);
        EXPECT_EQ(text, c.corrected) << "full bars are not corrected";
    }
}

TEST(ScoreChecksTests, LyricAnchorsAreMadeAgainFromTheLineMap)
{
    auto score = MakeScore({ TwoBars(), TwoBars() }, { 0, 1 });
    LyricLineMap& map = score->Structure().LyricMap();
    const std::int16_t line0 = map.Add(static_cast<std::int16_t>(score->Parts().Id(0)), 1);
    const std::int16_t line1 = map.Add(static_cast<std::int16_t>(score->Parts().Id(1)), 1);
    // Strand 0 anchors part 1's line; strand 1 has none.
    NOTE wrong(0x50000000u);
    LyricSetLine(&wrong, line1);
    score->StrandAt(0).CellAt(0).AppendItem(ITM { wrong, ItemInfo {} });

    EXPECT_TRUE(CheckLyricAnchors(*score));

    EXPECT_NE(CellLyric(&score->StrandAt(0).CellAt(0), line0), nullptr);
    EXPECT_EQ(CellLyric(&score->StrandAt(0).CellAt(0), line1), nullptr);
    EXPECT_NE(CellLyric(&score->StrandAt(1).CellAt(0), line1), nullptr);
    EXPECT_FALSE(CheckLyricAnchors(*score)) << "consistent now";
}

namespace {

// A progress window that records the step titles and cancels the named ones.
class CancellingWindow : public MessageTarget {
public:
    LRESULT HandleMessage(UINT, WPARAM, LPARAM lp) override
    {
        const auto* r = reinterpret_cast<const ProgressRecord*>(lp);
        const std::string title = r->text ? r->text : "";
        titles.push_back(title);
        return cancelled.count(title) ? 1 : 0;
    }
    std::vector<std::string> titles;
    std::set<std::string> cancelled;
};

} // namespace

TEST(ScoreChecksTests, CancelledStepsAreSkippedAndTheOthersRun)
{
    QueueMessageDispatcher dispatcher;
    CancellingWindow window;
    window.cancelled = { "Checking tempo changes...", "Indexing time and key signatures...", "Aligning notes..." };
    SetProgressWindow(&window);
    const NOTE tempo(kTempoChange);
    const NOTE mark(kRehearsalMark);
    Strand first = TwoBars({ tempo, mark });
    first.CellAt(2).AppendItem(ITM { mark, ItemInfo {} });
    first.CellAt(kFirstBarline).next->next->item.info.w2 = 0;
    first.CellAt(2).next->item.info.w2 = 5; // out of order: only the skipped step would renumber it
    auto score = MakeScore({ first, TwoBars() }, { 0, 1 });
    std::string text;
    const LineStartRecorder lineStarts;

    CheckScore(*score, &text, 40, 1);
    SetProgressWindow(nullptr);

    EXPECT_EQ(lineStarts.calls, 0) << "no line starts after a cancelled alignment";
    EXPECT_EQ(window.titles.size(), 9u) << "every step title is sent";
    EXPECT_TRUE(HasCode(*score, 0, kFirstBarline, CellHasTempoChange)) << "both steps that remove it were cancelled";
    EXPECT_EQ(infofield::markNumber.Get(score->StrandAt(0).CellAt(2).next->item.info.w2), 5u)
        << "no renumbering after a cancelled alignment";
    EXPECT_EQ(text, "") << "the clef and beats checks ran and found nothing";
}

namespace {

// A one-part 4/4 score whose bars hold notes of the given values (4 a
// crotchet, 2 a minim, 1 a semibreve), each bar closed by a main bar line.
std::unique_ptr<Score> RepairScore(const std::vector<std::string>& bars)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (const std::string& bar : bars) {
        int pitch = 1;
        for (char value : bar)
            b.Note(pitch++, value == '1' ? 1 : value == '2' ? kMinim : kCrotchet);
        b.Bar(kTreble, 0, Time(4, 4));
    }
    b.End(kTreble, 0, Time(4, 4));
    return MakeScore({ b.Build() }, { 0 });
}

// The bars of the first strand as written: a digit per note (its value), a
// dot per empty cell, a bar line as "|".
std::string RepairShape(const Score& score)
{
    std::string shape;
    for (const LNK& cell : score.StrandAt(0)) {
        if (CellHasMainBarline(&cell))
            shape += '|';
        else if (CellHasNote(&cell))
            shape += std::to_string(64 / std::max(1, CellDuration(&cell)));
        else if (cell.next == nullptr && ItemIsNullItem(&cell.item.word))
            shape += '.';
    }
    return shape;
}

// Every cell's stored step and item words, to see that nothing moved.
std::vector<std::vector<std::uint32_t>> RepairCells(const Score& score)
{
    std::vector<std::vector<std::uint32_t>> cells;
    for (const LNK& cell : score.StrandAt(0)) {
        std::vector<std::uint32_t> words { static_cast<std::uint32_t>(CellStoredDuration(&cell)) };
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            words.push_back(node->item.word.w);
        cells.push_back(std::move(words));
    }
    return cells;
}

} // namespace

// The repair is run, the score laid out (as the reformat command does) and
// the repair run again: the second run finds a sound score, changes nothing
// and lists nothing, and no run drops a note the fitting does not drop.
TEST(ScoreChecksTests, RepairingTwiceChangesNothingMore)
{
    struct Case {
        const char* name;
        std::vector<std::string> bars;
        std::string corrected;
        std::string shape; // after the first repair
    };
    const std::vector<Case> cases {
        { "short bar in the middle", { "44444", "444", "22" }, "1, 2", "4444|444.|22|" },
        { "overlong bar is emptied", { "444444", "4444" }, "1", ".|4444|" },
        { "overlong and short bars", { "444444", "444", "22" }, "1, 2", ".|444.|22|" },
        { "correct score", { "4444", "22", "1" }, "", "4444|22|1|" },
        { "last bar short", { "4444", "22", "44" }, "3", "4444|22|44.|" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = RepairScore(c.bars);
        std::string first;
        CheckScore(*score, &first, 40, 0);
        EXPECT_EQ(first, c.corrected);
        EXPECT_EQ(RepairShape(*score), c.shape);
        FormatScore(*score);

        for (int run = 2; run <= 3; ++run) {
            SCOPED_TRACE(run);
            const auto cells = RepairCells(*score);
            std::string again;
            CheckScore(*score, &again, 40, 0);
            EXPECT_EQ(again, "") << "a repaired score has nothing to correct";
            EXPECT_EQ(RepairCells(*score), cells) << "and nothing changes";
            EXPECT_EQ(RepairShape(*score), c.shape);
            FormatScore(*score);
        }
    }
}

namespace {

// A strand written as text after its start and treble clef: 4 a crotchet, 2 a
// minim, | a main bar line, t a cell of its own holding a tempo change (at the
// time of what follows), c one holding a change to the bass clef, T and C the
// same items added to the cell written before them.
Strand Written(const std::string& text)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    const auto append = [&b](NOTE w) { b.Ref().CellAt(b.Ref().Count() - 1).AppendItem(ITM { w, ItemInfo {} }); };
    for (char ch : text) {
        switch (ch) {
        case '4':
            b.Note(1, kCrotchet);
            break;
        case '2':
            b.Note(1, kMinim);
            break;
        case '|':
            b.Bar(kTreble, 0, Time(4, 4));
            break;
        case 't':
            b.Cell({ StrandBuilder::Item(NOTE(kTempoChange)) });
            break;
        case 'c':
            b.Cell({ StrandBuilder::Item(ClefChangeTo(kClefBass)) });
            break;
        case 'T':
            append(NOTE(kTempoChange));
            break;
        case 'C':
            append(ClefChangeTo(kClefBass));
            break;
        default:
            ADD_FAILURE() << "unknown mark " << ch;
        }
    }
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// The strand written back the same way; a cell whose change went shows as ".".
std::string WrittenBack(const Strand& s)
{
    std::string text;
    for (int i = 2; i + 1 < s.Count(); ++i) {
        const LNK* cell = &s.CellAt(i);
        std::string main;
        if (CellHasNote(cell))
            main = std::to_string(64 / std::max(1, CellDuration(cell)));
        else if (CellHasMainBarline(cell))
            main = "|";
        std::string changes;
        if (CellHasTempoChange(cell))
            changes += main.empty() ? "t" : "T";
        if (CellHasClefChange(cell))
            changes += main.empty() ? "c" : "C";
        text += main.empty() && changes.empty() ? "." : main + changes;
    }
    return text;
}

} // namespace

// The tempo check and then the clef check, as the whole check runs them, on
// scores of several strands with changes at the same and at different times:
// what each counts, the bar list (in the order the strands are gone through)
// and the changes left in every strand.
TEST(ScoreChecksTests, TempoAndClefChecksOverSeveralStrands)
{
    struct Case {
        const char* name;
        std::vector<std::string> strands;
        std::vector<int> staves;
        int tempo;
        int clef;
        std::string list;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases {
        { "changes agreed at a bar line and inside a bar",
            { "4444|T4444|44t44|", "4444|T4444|44t44|", "4444|T4444|44t44|" }, { 0, 1, 2 }, 0, 0, "",
            { "4444|T4444|44t44|", "4444|T4444|44t44|", "4444|T4444|44t44|" } },
        { "one strand of three lacks the tempo change", { "4444|T4444|", "4444|4444|", "4444|T4444|" },
            { 0, 1, 2 }, 2, 0, "2", { "4444|4444|", "4444|4444|", "4444|4444|" } },
        { "tempo changes at different times of one bar", { "44t44|4444|", "444t4|4444|" }, { 0, 1 }, 2, 0,
            "1,1", { "44.44|4444|", "444.4|4444|" } },
        { "the list follows the strands, not the time", { "4444|4444|4t444|", "4444|4t444|4444|" }, { 0, 1 }, 2,
            0, "3,2", { "4444|4444|4.444|", "4444|4.444|4444|" } },
        { "a change in the middle of the other strand's minim", { "4t444|", "244|" }, { 0, 1 }, 1, 0, "1",
            { "4.444|", "244|" } },
        // The shorter strand has no cell at the later change: each change is
        // judged at its own time.
        { "a strand that ended earlier", { "4444|4444|4t444|", "4444|4444|t" }, { 0, 1 }, 2, 0, "3,3",
            { "4444|4444|4.444|", "4444|4444|." } },
        // An inconsistent change goes from every strand at that time, on any stave.
        { "a clef change on one stave's strands, not the other's",
            { "4444|C4444|", "4444|C4444|", "4444|C4444|", "4444|4444|" }, { 0, 0, 1, 1 }, 0, 1, "2",
            { "4444|4444|", "4444|4444|", "4444|4444|", "4444|4444|" } },
        { "tempo agreed, clefs of a shared stave apart",
            { "4444|T4444|4c444|", "4444|T4444|44c44|", "4444|T4444|4c444|", "4444|TC4444|4444|",
                "4444|TC4444|4444|" },
            { 0, 0, 1, 2, 2 }, 0, 2, "3,3",
            { "4444|T4444|4.444|", "4444|T4444|44.44|", "4444|T4444|4.444|", "4444|TC4444|4444|",
                "4444|TC4444|4444|" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Strand> strands;
        for (const std::string& text : c.strands)
            strands.push_back(Written(text));
        auto score = MakeScore(strands, c.staves);
        std::string text;

        const int tempo = CheckTempoChanges(*score, &text, 80);
        const int clef = CheckClefAlignment(*score, &text, 80);

        EXPECT_EQ(tempo, c.tempo);
        EXPECT_EQ(clef, c.clef);
        EXPECT_EQ(text, c.list);
        std::vector<std::string> after;
        for (int i = 0; i < static_cast<int>(c.strands.size()); ++i)
            after.push_back(WrittenBack(score->StrandAt(i)));
        EXPECT_EQ(after, c.after);
    }
}
