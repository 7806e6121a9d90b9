// Whole-strand operations of the builders: the start of a new part, lyric
// texts registered with the strand's store, tidying, clef changes moved
// onto bar lines and the negative-step clean-up.
#include "notation/formatting/strand_wholes.h"

#include "notation/cursor/tests/strand_builder.h"
#include "notation/score/lyric_line_map.h"
#include "notation/score/text_store.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/item_edits.h"
#include "notation/model/lnk.h"
#include "notation/model/tempo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testmusic;

namespace {

// Gives the stored steps in cell order, so index k in an expected list is the step of cell k, the
// start cell included.
std::vector<int> WholesSteps(const Strand& s)
{
    std::vector<int> out;
    for (const LNK& cell : s)
        out.push_back(CellStoredDuration(&cell));
    return out;
}

// The sum is the time of the last cell. Comparing it before and after an edit shows whether a
// removed cell passed its step on.
int WholesTotalTime(const Strand& s)
{
    int t = 0;
    for (const LNK& cell : s)
        t += CellStoredDuration(&cell);
    return t;
}

ByteBuffer WholesText(const std::string& text)
{
    ByteBuffer b;
    b.Append(text.data(), static_cast<std::uint32_t>(text.size()));
    return b;
}

// An empty buffer is answered before its data pointer is used. The length bounds the copy, so the
// bytes need no closing zero.
std::string WholesString(const ByteBuffer& b)
{
    return b.IsEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(b.Data()), b.Length());
}

// The second info word holds the id of the text object, which the tests read back as info.w2. An
// id of 0 marks a lyric without text.
ITM WholesLyric(std::uint32_t object)
{
    NOTE w(kNewLyricWord);
    return ITM { w, ItemInfo { 0, object } };
}

} // namespace

// Runs through the four pairs of the common-time setting and the tempo request, because the first
// changes the style of the time signature and the second decides whether a tempo marking stands in
// the start cell.
TEST(StrandWholesTests, BuildStartMakesTheStartAndEndOfAPart)
{
    class WholesSettings : public AppServices {
    public:
        AppSettings* Settings() override { return &settings; }
        AppSettings settings;
    } services;
    // Puts the earlier services back when the test ends, also when an ASSERT returns early. It is
    // declared after the services object and so is destroyed before it, which means the installed
    // pointer does not outlive its object.
    struct Restore {
        AppServices* previous;
        ~Restore() { InstallAppServices(previous); }
    } restore { InstallAppServices(&services) };
    AppSettings* settings = &services.settings;
    const CLEF bass = ClefFromCode(kClefBass);
    for (const bool common : { false, true }) {
        for (const bool tempo : { false, true }) {
            settings->SetShowOption(AppSettings::kShowCommonTime, common);
            Strand s;
            // The strand is not empty when the start is built. The count of 2 below shows that
            // this cell is dropped and not kept beside the new start and end.
            s.AppendCell(LNK(NOTE(kNullItem)));
            ASSERT_TRUE(StrandBuildStart(s, StrandStartContext { bass, -2, Time(3, 4), tempo }));
            ASSERT_EQ(s.Count(), 2);
            const LNK& start = s.CellAt(0);
            EXPECT_TRUE(CellHasStartOfPart(&start));
            EXPECT_TRUE(CellHasEndOfPart(&s.CellAt(1)));
            EXPECT_EQ(CellStoredDuration(&start), 0);
            EXPECT_EQ(StrandStartClef(s).code, bass.code);
            // The setting changes the style and not the item: a time signature is expected in both
            // runs, with style 1 when common time is shown and 0 otherwise.
            const ITM* time = CellFindItem(&start, ItemIsTimeSignature);
            ASSERT_NE(time, nullptr);
            EXPECT_EQ(ItemInfoSty1(&time->info), common ? 1 : 0);
            // With an offset of 14 the lower bound for the end's step is worked out in whole
            // numbers: (14 + 5) / 10 gives 1 width, so 10 + 30 = 40 positions.
            EXPECT_EQ(ItemInfoOffset(&time->info), 14);
            // The end stands clear of the time signature (its offset in
            // whole note widths and three more, ten positions each), so an
            // empty part's stave is as long as its start.
            EXPECT_GE(CellStoredDuration(&s.CellAt(1)), (ItemInfoOffset(&time->info) + 5) / 10 * 10 + 3 * 10);
            // The marking must be present exactly when the context asks for it, so the null case
            // is a valid result here and the checks on its fields are guarded.
            const ITM* mark = CellFindItem(&start, ItemIsTempoMarking);
            EXPECT_EQ(mark != nullptr, tempo);
            if (mark != nullptr) {
                EXPECT_EQ(field::hid.Get(mark->word.w), 6u);
                EXPECT_EQ(ItemInfoOffset(&mark->info), 0);
            }
        }
    }
}

// Relinking copies the text behind a lyric's id from the given store into the strand's own store
// and writes the new id into the lyric. Ids have a meaning only within one store, so cells brought
// over from another strand need this step.
TEST(StrandWholesTests, RelinkedLyricsGetTheirOwnTextObjects)
{
    TextStore source;
    const std::uint32_t la = source.Objects().Add(WholesText("la"));
    const std::uint32_t lo = source.Objects().Add(WholesText("lo"));
    TextStore target;
    // The target store holds an object of its own beforehand, so the new texts have to be added
    // beside existing content.
    target.Objects().Add(WholesText("taken"));
    Strand s(&target, 16);
    // Here the lyric is the second item, behind a bar line word, while in the next cell it is the
    // first. Relinking has to walk the whole item chain of a cell to find both.
    LNK first { NOTE(kNewBarlineWord) };
    first.AppendItem(WholesLyric(la));
    s.AppendCell(first);
    LNK second(WholesLyric(lo));
    second.AppendItem(WholesLyric(0)); // an extender without text
    s.AppendCell(second);
    s.AppendCell(LNK(WholesLyric(la)));

    // Cells 0..1 only: the third keeps its id.
    EXPECT_EQ(StrandRelinkLyrics(s, source.Objects(), 0, 1), 3);
    // Both ids are read back from the strand, as the call returns a count and not the new ids. The
    // count of 3 takes in the lyric without text.
    const std::uint32_t newLa = s.CellAt(0).next->item.info.w2;
    const std::uint32_t newLo = s.CellAt(1).item.info.w2;
    EXPECT_EQ(WholesString(target.Objects().Get(newLa)), "la");
    EXPECT_EQ(WholesString(target.Objects().Get(newLo)), "lo");
    EXPECT_NE(newLa, newLo);
    // A lyric with id 0 has nothing to copy: it is counted, but its id stays 0 and no object is
    // made for it.
    EXPECT_EQ(s.CellAt(1).next->item.info.w2, 0u);
    EXPECT_EQ(s.CellAt(2).item.info.w2, la);

    // Relinking from the strand's own store gives a copy a fresh object.
    EXPECT_EQ(StrandRelinkLyrics(s, target.Objects(), 1, 1), 2);
    // The lyric now has a second object with the same text, so editing one copy's text leaves the
    // other's alone.
    EXPECT_NE(s.CellAt(1).item.info.w2, newLo);
    EXPECT_EQ(WholesString(target.Objects().Get(s.CellAt(1).item.info.w2)), "lo");
    // Relinking adds objects and releases none. The old one has to stay because the cell that was
    // copied may still refer to it.
    EXPECT_TRUE(target.Objects().Contains(newLo));

    // This strand has no text store to register with. The call then reports 0 and leaves the old
    // id in place.
    Strand unlinked;
    unlinked.AppendCell(LNK(WholesLyric(la)));
    EXPECT_EQ(StrandRelinkLyrics(unlinked, source.Objects(), 0, -1), 0);
    EXPECT_EQ(unlinked.CellAt(0).item.info.w2, la);
}

TEST(StrandWholesTests, TidyDropsEmptyPlacesAndKeepsTheTimes)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Note(1, kCrotchet, 0).Special(kNullItem).Note(2, kCrotchet, 16);
    // An empty item can also sit behind a note in the same cell. Tidying takes out that item
    // alone, so the cell must end with one item and keep its note.
    b.Cell({ StrandBuilder::Item(NoteWord(3, kMinim)), StrandBuilder::Item(NOTE(kNullItem)) }, 16);
    b.Rest(kCrotchet).Bar(treble, 0, Time(4, 4));
    b.Special(kNullItem);
    Strand s = b.Build();
    s.CellAt(2).SetDuration(16); // the empty cell lies a crotchet after the first note
    s.CellAt(3).SetDuration(0);
    // Cell 1 is a note and cell 5 the rest. After the empty cell 2 has gone, the rest is found at
    // index 4.
    CellSetPhraseRole(&s.CellAt(1), 1);
    CellSetPhraseRole(&s.CellAt(5), 2);
    // Makes sure the mark was really stored; otherwise the later check for 0 would pass without
    // anything having been cleared.
    ASSERT_EQ(CellPhraseRole(&s.CellAt(1)), 1);
    const int total = WholesTotalTime(s);

    EXPECT_TRUE(StrandTidy(s, nullptr));
    // The empty cell went, its step passed on; the last cell stays.
    ASSERT_EQ(s.Count(), 7);
    EXPECT_EQ(WholesTotalTime(s), total);
    // The second note moves up from index 3 to 2 and takes the removed cell's step: 16 + 0 = 16.
    // Without that, everything after it would sound a crotchet early.
    EXPECT_TRUE(CellHasNote(&s.CellAt(2)));
    EXPECT_EQ(CellStoredDuration(&s.CellAt(2)), 16);
    EXPECT_EQ(CellItemCount(&s.CellAt(3)), 1);
    EXPECT_EQ(CellPhraseRole(&s.CellAt(1)), 0) << "a note's mark is cleared";
    EXPECT_EQ(CellPhraseRole(&s.CellAt(4)), 2) << "a rest keeps its mark";
    EXPECT_EQ(s.CellAt(6).item.word.w, kNullItem);
    // The empty last cell is still there, so this also shows that a cell kept on purpose does not
    // count as a change.
    EXPECT_FALSE(StrandTidy(s, nullptr));

    Strand empty;
    EXPECT_FALSE(StrandTidy(empty, nullptr));
}

TEST(StrandWholesTests, RemovingDeadCellsCarriesTheirSteps)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Note(1, kCrotchet, 0).Special(kZombie).Special(kZombie).Note(2, kCrotchet).End();
    Strand s = b.Build();
    // The crotchet between the two notes is split over the dead cells, 5 + 11, and the second note
    // has 0. Once both are gone the note must hold 5 + 11 + 0 = 16. The sum has to build up over
    // neighbouring dead cells, not just pass on the last one's step.
    s.CellAt(2).SetDuration(5);
    s.CellAt(3).SetDuration(11);
    s.CellAt(4).SetDuration(0);
    EXPECT_TRUE(StrandRemoveDeadCells(s));
    EXPECT_EQ(WholesSteps(s), (std::vector<int> { 0, 0, 16, 16 }));
    EXPECT_FALSE(StrandRemoveDeadCells(s));
}

TEST(StrandWholesTests, ClefsBeforeASignatureChangeMoveToTheBarLine)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    // This cell holds a signature change and a clef change just like the one after the bar line,
    // but the start of the part is no bar line, so the clef has nowhere to go. The clef words
    // differ by their added number so that the checks can tell which one moved.
    b.Cell({ StrandBuilder::Item(NOTE(kKeyChangeFirst + 1)), StrandBuilder::Item(NOTE(kClefChangeTreble + 1)) });
    b.Note(1, 1).Bar(treble, 0, Time(4, 4));
    b.Cell({ StrandBuilder::Item(NOTE(kTimeNumeratorFirst)), StrandBuilder::Item(NOTE(kClefChangeTreble + 2)) });
    b.Cell({ StrandBuilder::Item(NOTE(kClefChangeTreble + 3)) }); // no signature change: stays
    b.Note(2, 1).End();
    Strand s = b.Build();

    EXPECT_TRUE(StrandMoveClefsToBarlines(s));
    // The change before any bar line stays where it is.
    EXPECT_NE(CellFindFirst(&s.CellAt(1), ItemIsClefChange), 0);
    EXPECT_EQ(CellFindFirst(&s.CellAt(4), ItemIsClefChange), 0);
    EXPECT_NE(CellFindFirst(&s.CellAt(4), ItemIsTimeChangeAny), 0);
    // Cell 3 is the bar line and cell 4 the time change behind it. The clef is taken out of cell 4
    // and joins the bar line's items, while the time change stays in its own cell.
    const ITM* moved = CellFindItem(&s.CellAt(3), ItemIsClefChange);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->word.w, kClefChangeTreble + 2);
    EXPECT_NE(CellFindFirst(&s.CellAt(5), ItemIsClefChange), 0);
    EXPECT_FALSE(StrandMoveClefsToBarlines(s));
}

// A negative step is moved to another cell, not cut to 0. In these cases the steps add up to the
// same total before and after, so the end of the strand keeps its time.
TEST(StrandWholesTests, NegativeStepsEndOnMarkingsNotOnMusic)
{
    struct Case {
        const char* name;
        std::vector<int> steps; // cells 1..4: text, text, note, end
        // The stretch to work on. The cell at the first index is not given a new step: what comes
        // back stops at the cell after it. A last index of -1 sets no upper limit.
        int first;
        int last;
        std::vector<int> expected;
        bool changed;
    };
    // First case: -3 passes over the second text to the note, 10 - 3 = 7. Second: the note has 2,
    // so 2 - 3 leaves -1, which goes back to cell 1, and the note ends at 0. Third: the note's -2
    // goes back to cell 1, 4 - 2 = 2. Fourth: the stretch starts at cell 1, so the -2 stops at
    // cell 2 and cell 1 keeps its 4.
    const std::vector<Case> cases {
        { "a marking's deficit goes forward onto a note with room", { 0, -3, 0, 10, 0 }, 0, -1, { 0, 0, 0, 7, 0 }, true },
        { "a deficit a note cannot take comes back over the markings before", { 0, -3, 0, 2, 0 }, 0, -1,
            { 0, -1, 0, 0, 0 }, true },
        { "a note's own negative step is taken by the markings before", { 0, 4, 0, -2, 0 }, 0, -1,
            { 0, 2, 0, 0, 0 }, true },
        { "the cell after the first takes what comes back", { 0, 4, 0, -2, 0 }, 1, -1, { 0, 4, -2, 0, 0 }, true },
        { "outside the stretch nothing changes", { 0, -3, 0, 2, 0 }, 2, 3, { 0, -3, 0, 2, 0 }, false },
        { "nothing negative", { 0, 4, 4, 8, 0 }, 0, -1, { 0, 4, 4, 8, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CLEF treble = ClefFromCode(kClefTreble);
        StrandBuilder b(treble, 0, Time(4, 4));
        b.Special(kTextFirst).Special(kTextFirst).Note(1, kCrotchet).End();
        Strand s = b.Build();
        // Overwrites the builder's steps from the start cell on. The index is not checked, so a
        // case needs as many steps as the strand has cells: five here, the start and the four
        // built ones.
        for (int k = 0; k < s.Count(); ++k)
            s.CellAt(k).SetDuration(c.steps[static_cast<std::size_t>(k)]);
        EXPECT_EQ(StrandFixNegativeDurations(s, c.first, c.last), c.changed);
        EXPECT_EQ(WholesSteps(s), c.expected);
    }

    Strand one;
    one.AppendCell(LNK(NOTE(kTextFirst)));
    // A single cell has no neighbour that could take the deficit, so the negative step stays and
    // no change is reported.
    one.CellAt(0).SetDuration(-4);
    EXPECT_FALSE(StrandFixNegativeDurations(one, 0, -1));
    EXPECT_EQ(CellStoredDuration(&one.CellAt(0)), -4);
}

TEST(StrandWholesTests, NegativeStepsStopAtMultipletBoundaries)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.MultipletStart(3, 2, 8).Note(1, kQuaver).End();
    Strand s = b.Build();
    // The cell before the note starts a multiplet. Were it a plain marking it would take the
    // note's -2, but a deficit is not carried onto a multiplet boundary, so the step stays
    // negative and the result is false.
    s.CellAt(1).SetDuration(0);
    s.CellAt(2).SetDuration(-2);
    EXPECT_FALSE(StrandFixNegativeDurations(s, 0, -1));
    EXPECT_EQ(CellStoredDuration(&s.CellAt(2)), -2);
}

TEST(StrandWholesTests, MarkingTheFirstOrLastNoteClearsTheOthers)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Rest(kCrotchet).Note(1, kCrotchet).Note(2, kMinim).Bar(treble, 0, Time(4, 4)).End();
    Strand s = b.Build();
    // A mark left from earlier on a note in the middle: marking the last note must clear it, or
    // two cells would hold role 2.
    CellSetPhraseRole(&s.CellAt(2), 2);

    EXPECT_TRUE(StrandMarkFirstOrLastNote(s, 2));
    EXPECT_EQ(CellPhraseRole(&s.CellAt(1)), 0);
    EXPECT_EQ(CellPhraseRole(&s.CellAt(2)), 0);
    EXPECT_EQ(CellPhraseRole(&s.CellAt(3)), 2);
    // Marking the first note takes away the mark just set on the last one, though its role is
    // another. After a call one cell of the strand is marked, so the two roles cannot be set by
    // calling twice.
    EXPECT_TRUE(StrandMarkFirstOrLastNote(s, 1));
    EXPECT_EQ(CellPhraseRole(&s.CellAt(1)), 1) << "a rest counts";
    EXPECT_EQ(CellPhraseRole(&s.CellAt(3)), 0);

    // With neither a note nor a rest between start and end there is no cell to mark, in either
    // direction.
    StrandBuilder silent(treble, 0, Time(4, 4));
    silent.Bar(treble, 0, Time(4, 4)).End();
    Strand none = silent.Build();
    EXPECT_FALSE(StrandMarkFirstOrLastNote(none, 1));
    EXPECT_FALSE(StrandMarkFirstOrLastNote(none, 2));
}

TEST(StrandWholesTests, ItemsJoinTheLastNoteTiedWhenItIsTied)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    for (const bool tied : { false, true }) {
        SCOPED_TRACE(tied ? "tied" : "untied");
        StrandBuilder b(treble, 0, Time(4, 4));
        NOTE last = NoteWord(2, kMinim);
        // The tie is set on the note already in the strand and not on the one to be added. In the
        // tied run the copy's tie must therefore come from the note it joins.
        ItemSetTie(&last, tied ? 1 : 0);
        b.Note(1, kMinim).Cell({ StrandBuilder::Item(last) }).Rest(kMinim).Bar(treble, 0, Time(4, 4)).End();
        Strand s = b.Build();
        LNK added { NoteWord(5, kMinim) };
        added.AppendItem(StrandBuilder::Item(NOTE(kTextFirst)));

        EXPECT_EQ(StrandAppendToLastNote(s, added), 2);
        const LNK& cell = s.CellAt(2);
        // One item was there and two are added, in their own order: the old note, the new note,
        // then the text.
        ASSERT_EQ(CellItemCount(&cell), 3);
        const NOTE& copied = cell.next->item.word;
        EXPECT_EQ(field::scl.Get(copied.w), 5u);
        EXPECT_EQ(NoteIsTied(&copied) != 0, tied);
        EXPECT_EQ(cell.next->next->item.word.w, kTextFirst);
        EXPECT_EQ(CellItemCount(&s.CellAt(3)), 1) << "the rest after it is left alone";
    }
    // A rest cannot take the items even when it is the last thing that sounds or rests in the
    // strand; the result is then 0.
    StrandBuilder rests(treble, 0, Time(4, 4));
    rests.Rest(1).End();
    Strand s = rests.Build();
    EXPECT_EQ(StrandAppendToLastNote(s, LNK { NoteWord(5, kMinim) }), 0);
}

TEST(StrandWholesTests, ATempoChangeGoesToTheLastBarLineOnce)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Rest(1).Bar(treble, 0, Time(4, 4)).Rest(1).Bar(treble, 0, Time(4, 4)).Rest(kMinim).End();
    Strand s = b.Build();
    const TEMPO fast = TempoFromBeat(4, 140);
    const TEMPO slow = TempoFromBeat(4, 60);
    // Both calls succeed, and the second finds the first one's item at the same bar line. The cell
    // must end with two items, the bar line and one tempo change of 60.
    ASSERT_TRUE(StrandAddTempoChangeAtLastBar(s, fast));
    ASSERT_TRUE(StrandAddTempoChangeAtLastBar(s, slow));
    EXPECT_EQ(CellFindItem(&s.CellAt(2), ItemIsTempoChange), nullptr);
    const ITM* change = CellFindItem(&s.CellAt(4), ItemIsTempoChange);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(TempoFromInfo(&change->info).perMinute, 60u);
    EXPECT_EQ(CellItemCount(&s.CellAt(4)), 2) << "replaced, not added twice";

    // The start and the end of the part do not serve as bar lines, so without a main bar line
    // there is no place for the change.
    Strand noBars = StrandBuilder(treble, 0, Time(4, 4)).Rest(1).End().Build();
    EXPECT_FALSE(StrandAddTempoChangeAtLastBar(noBars, fast));
}

TEST(StrandWholesTests, ClearingAndSwappingKeepTheLinksAndReleaseTexts)
{
    TextStore store;
    const std::uint32_t id = store.Objects().Add(WholesText("ah"));
    TextStore other;
    Strand a(&store, 16);
    a.AppendCell(LNK(WholesLyric(id)));
    a.AppendCell(LNK(NOTE(kTextFirst)));
    Strand b(&other, 6);
    b.AppendCell(LNK(NOTE(kTextFirst)));

    // The cells and the growth step change places, 16 against 6, but the store links stay with
    // their strands. A lyric's id is not translated, so b now holds an id that belongs to the
    // store linked to a.
    StrandSwapCells(a, b);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(b.Count(), 2);
    EXPECT_EQ(a.TextStoreLink(), &store);
    EXPECT_EQ(b.TextStoreLink(), &other);
    EXPECT_EQ(a.GrowBy(), 6);
    EXPECT_EQ(b.GrowBy(), 16);

    StrandClear(b, nullptr);
    EXPECT_EQ(b.Count(), 0);
    EXPECT_TRUE(store.Objects().Contains(id)) << "without a store the texts stay";
    // The text object outlived the clearing of b, so its id can be used again. Clearing with the
    // store given then removes the object together with the cell.
    a.AppendCell(LNK(WholesLyric(id)));
    StrandClear(a, &store.Objects());
    EXPECT_EQ(a.Count(), 0);
    EXPECT_FALSE(store.Objects().Contains(id));
}

TEST(StrandWholesTests, LyricsOfLinesTheMapLacksAreDeleted)
{
    TextStore store;
    const std::uint32_t kept = store.Objects().Add(WholesText("kept"));
    const std::uint32_t lost = store.Objects().Add(WholesText("lost"));
    LyricLineMap map;
    const std::int16_t line = map.Add(1, 0);
    ITM onLine = WholesLyric(kept);
    LyricSetLine(&onLine.word, line);
    ITM offLine = WholesLyric(lost);
    // The map was given one line, so the number after it is not in the map.
    LyricSetLine(&offLine.word, line + 1);
    Strand s(&store, 16);
    LNK cell { NoteWord(1, kCrotchet) };
    // The lyric to be deleted stands between the note and the lyric that stays. Taking it out must
    // join the chain again, which is why the kept lyric is then found right behind the note.
    cell.AppendItem(offLine);
    cell.AppendItem(onLine);
    s.AppendCell(cell);

    EXPECT_EQ(StrandDeleteLyricsNotIn(s, map, &store.Objects()), 1);
    ASSERT_EQ(CellItemCount(&s.CellAt(0)), 2);
    EXPECT_EQ(s.CellAt(0).next->item.info.w2, kept);
    // The text goes with its lyric; otherwise an object would stay in the store with no item
    // referring to it.
    EXPECT_FALSE(store.Objects().Contains(lost));
    EXPECT_TRUE(store.Objects().Contains(kept));
    EXPECT_EQ(StrandDeleteLyricsNotIn(s, map, &store.Objects()), 0);
}

TEST(StrandWholesTests, TheStartContextKeepsAClefStandingAtTheStart)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    struct Case {
        const char* name;
        bool clefBeforeBar; // the bass clef item stands before the first bar line
        int expectedClef;
    };
    for (const Case& c : { Case { "a clef at the start wins", true, kClefBass },
             Case { "a clef after the first bar line does not", false, kClefTreble } }) {
        SCOPED_TRACE(c.name);
        StrandBuilder b(treble, 0, Time(4, 4));
        if (c.clefBeforeBar)
            b.Clef(kClefBass);
        b.Rest(1).Bar(treble, 0, Time(4, 4));
        if (!c.clefBeforeBar)
            b.Clef(kClefBass);
        b.End();
        Strand s = b.Build();
        // Key and time differ from the builder's 0 and 4/4, so both cases have something to change
        // whichever clef is kept.
        const StrandStartContext context { treble, 3, Time(3, 4), false };
        EXPECT_TRUE(StrandSetStartContext(s, context));
        CLEF clef;
        KEY key = 0;
        TIMESIG time;
        // The context is read from the start item itself, where clef, key and time are stored in
        // the same form as in a bar line.
        BarInfoGetContext(&s.CellAt(0).item.info, &clef, &key, &time);
        EXPECT_EQ(clef.code, ClefFromCode(c.expectedClef).code);
        EXPECT_EQ(key, 3);
        EXPECT_EQ(time.numerator, 3);
        // In the first case the stored clef is bass while the context asks for treble. The second
        // call still reports no change, so the comparison is made with the clef that is kept and
        // not with the one asked for.
        EXPECT_FALSE(StrandSetStartContext(s, context));
    }
    Strand empty;
    EXPECT_FALSE(StrandSetStartContext(empty, StrandStartContext { treble, 0, Time(4, 4), false }));
}
