// Multiplets made from a note, notes split into shorter ones, and ranges
// widened over multiplets.
#include "notation/formatting/multiplets.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/tests/test_clefs.h"
#include "notation/model/timesig.h"

#include <gtest/gtest.h>

#include <string>

using namespace testmusic;

namespace {


// Sets the dot field in a copy of the word, so the caller's note is unchanged. The length follows
// from these bits: a crotchet of 16 units becomes 24 with one dot and 28 with two.
NOTE Dotted(NOTE w, int dots)
{
    w.w = field::dot.Set(w.w, static_cast<std::uint32_t>(dots));
    return w;
}

// A 4/4 bar: the given note at cell 2 (with a lyric when asked and its
// accidental shown), then minims filling the bar as needed, a bar line and
// the end.
std::unique_ptr<Score> NoteThenRest(NOTE note, int rest, TIMESIG ts = Time(4, 4))
{
    // The strand has an opening cell at index 0 and the clef at index 1, which is why the note
    // lands on cell 2. The caller must pass as rest the bar length less the note's own length, or
    // the bar will not add up: 4/4 is 64 units, so a crotchet of 16 goes with a rest of 48.
    StrandBuilder b(kTreble, 0, ts);
    b.Clef(kClefTreble);
    ITM lyric { NOTE(0x50000004u), ItemInfo {} };
    ITM main { note, ItemInfo {} };
    // The flag is set so that the triplet test can check that it survives on the first of the new
    // notes and is not copied to the others.
    main.info.w1 = infofield::drAc.Set(main.info.w1, 1);
    b.Cell({ main, lyric });
    // Rests of the bar splitter's pieces fill the bar after the note.
    std::vector<NOTE> rests;
    // The rests start where the note stops: 64 - 48 = 16 for a crotchet in 4/4.
    const int from = ts.barLength - rest;
    // SplitterNext is given no position, so it depends on what SplitterStart left behind; a walk
    // has to reach its closing 0 before another one begins. A rest of 0 skips the walk, as when a
    // dotted minim fills all 48 units of a 6/8 bar.
    for (int piece = rest > 0 ? SplitterStart(ts, from, ts.barLength, false) : 0; piece != 0;
         piece = SplitterNext(ts, false, true)) {
        // The crotchet value is a placeholder that ItemSetDuration replaces with the length of the
        // piece.
        NOTE r = RestWord(kCrotchet);
        ItemSetDuration(&r, piece);
        rests.push_back(r);
    }
    for (const NOTE& r : rests)
        b.Cell({ StrandBuilder::Item(r) });
    b.Bar(kTreble, 0, ts).End(kTreble, 0, ts);
    auto score = MakeScore({ b.Build() }, { 0 });
    // MakeScore is not told the time signature, so the score's own setting is brought into line
    // with the bar line built above. This matters for the cases in 6/8 and 3/4.
    score->TuneSettings().SetTimeSig(ts);
    return score;
}

// Builds the range from a single cursor, so it begins as one cell. Tests that need a longer range
// move End() themselves or let the function under test widen it.
BLOC OnCell(Score& score, int cell)
{
    STATE cursor(&score, 0);
    cursor.MoveToCell(cell, 0);
    return BLOC(cursor);
}

// Cells without a note or rest, such as multiplet markers and bar lines, are skipped, so the
// result can be compared with a plain list of lengths.
std::vector<int> Durations(const Strand& s)
{
    std::vector<int> out;
    for (const LNK& c : s) {
        if (CellHasNoteOrRest(&c))
            out.push_back(CellDuration(&c));
    }
    return out;
}

// The durations of the rests filling the bar from a time on.
std::vector<int> RestPieces(int from, TIMESIG ts = Time(4, 4))
{
    // Walks the splitter with the same arguments as NoteThenRest, so the expected rests agree with
    // the ones in the score whatever division the splitter chooses. A start at the bar's end gives
    // an empty list.
    std::vector<int> out;
    for (int piece = from < ts.barLength ? SplitterStart(ts, from, ts.barLength, false) : 0; piece != 0;
         piece = SplitterNext(ts, false, true))
        out.push_back(piece);
    return out;
}

} // namespace

// The fragment holds the start marker at index 0, the three quavers at 1 to 3 and the end marker
// at 4, followed by the remainder of the bar. That is why at least six cells are required before
// any are read.
TEST(MultipletsTests, TripletFromACrotchetIsBeamedAndMarked)
{
    auto score = NoteThenRest(NoteWord(3, kCrotchet), 48);
    BLOC range = OnCell(*score, 2);

    std::unique_ptr<Strand> f = MakeMultiplet(range, MpltInfoMake(3, 2, kQuaver));

    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->Count(), 6);
    EXPECT_TRUE(CellHasMultipletStart(&f->CellAt(0)));
    EXPECT_TRUE(CellHasMultipletEnd(&f->CellAt(4)));
    for (int i = 1; i <= 3; ++i) {
        const LNK& cell = f->CellAt(i);
        EXPECT_EQ(CellNoteValue(&cell), kQuaver) << i;
        // The join flag ties a note's beam to the following note, so the first two quavers carry
        // it and the third, which closes the beam, does not.
        EXPECT_EQ(CellTjn(&cell), i < 3 ? 1 : 0) << "beamed together: " << i;
        EXPECT_EQ(CellLyric(&cell, 1) != nullptr, i == 1) << "the lyric stays on the first note";
        EXPECT_EQ(infofield::drAc.Get(cell.item.info.w1), i == 1 ? 1u : 0u);
    }
    // Three quavers written as 8 units each would last 24; at three in the time of two they last
    // 24 * 2 / 3 = 16, the length of the crotchet they replace. The 48 units of rest then bring
    // the bar back to 64.
    EXPECT_EQ(StrandDurationBetween(*f, 0, 4), 16) << "three quavers in the time of a crotchet";
    EXPECT_EQ(StrandDurationBetween(*f, 0, -1), 64) << "the bar still adds up";
}

// Two in the time of two needs no scaling, so the crotchet simply becomes 8 + 8 with no marker in
// front. A null result is how MakeMultiplet reports values it cannot use.
TEST(MultipletsTests, EqualNumbersMakeNoMarkersAndBadValuesNothing)
{
    auto score = NoteThenRest(NoteWord(3, kCrotchet), 48);
    BLOC range = OnCell(*score, 2);

    std::unique_ptr<Strand> f = MakeMultiplet(range, MpltInfoMake(2, 2, kQuaver));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(CellHasMultipletStart(&f->CellAt(0)));
    std::vector<int> expected { 8, 8 };
    for (int piece : RestPieces(16))
        expected.push_back(piece);
    EXPECT_EQ(Durations(*f), expected) << "two plain quavers";

    EXPECT_EQ(MakeMultiplet(range, MpltInfoMake(3, 2, 0)), nullptr) << "value code 0";
    // Value code 7 lasts a single unit, so 63 units of rest complete the bar.
    auto tiny = NoteThenRest(NoteWord(3, 7), 63);
    BLOC onTiny = OnCell(*tiny, 2);
    EXPECT_EQ(MakeMultiplet(onTiny, MpltInfoMake(3, 2, 7)), nullptr) << "a hemidemisemiquaver";
}

// Mode 0 asks for equal pieces, 1 for the short piece first and 2 for the long piece first. An
// undotted crotchet halves even in mode 2. A double-dotted minim is 32 + 16 + 8 = 56 units, hence
// seven quavers, and a double-dotted crotchet of 28 splits short-long into 12 + 16. A dotted minim
// of 48 follows the beat of the time signature: 24 + 24 in 6/8, but 16 + 16 + 16 in 3/4.
TEST(MultipletsTests, SplittingGivesTheStandardPieces)
{
    struct Case {
        const char* what;
        NOTE note;
        int mode;
        std::vector<int> pieces;
        TIMESIG ts = Time(4, 4);
    };
    const NOTE dottedCrotchet = Dotted(NoteWord(3, kCrotchet), 1);
    const NOTE dottedMinim = Dotted(NoteWord(3, kMinim), 1);
    const std::vector<Case> cases {
        { "dotted crotchet evenly", dottedCrotchet, 0, { 8, 8, 8 } },
        { "dotted crotchet short-long", dottedCrotchet, 1, { 8, 16 } },
        { "dotted crotchet long-short", dottedCrotchet, 2, { 16, 8 } },
        { "crotchet, any mode", NoteWord(3, kCrotchet), 2, { 8, 8 } },
        { "double-dotted minim evenly", Dotted(NoteWord(3, kMinim), 2), 0, { 8, 8, 8, 8, 8, 8, 8 } },
        { "double-dotted crotchet short-long", Dotted(NoteWord(3, kCrotchet), 2), 1, { 12, 16 } },
        { "dotted minim evenly in 6/8: two dotted crotchets", dottedMinim, 0, { 24, 24 }, Time(6, 8) },
        { "dotted minim evenly in 3/4: three crotchets", dottedMinim, 0, { 16, 16, 16 }, Time(3, 4) },
    };
    for (const Case& c : cases) {
        // The length is taken from the note itself, dots included, so that the rest passed on the
        // next line completes the bar in each time signature.
        const int length = ItemDuration(&c.note);
        auto score = NoteThenRest(c.note, c.ts.barLength - length, c.ts);
        BLOC range = OnCell(*score, 2);

        std::unique_ptr<Strand> f = SplitNote(range, c.mode);

        ASSERT_NE(f, nullptr) << c.what;
        // The fragment runs on past the split note, so the untouched rests of the bar have to
        // follow the pieces in the expected list.
        std::vector<int> expected = c.pieces;
        for (int piece : RestPieces(length, c.ts))
            expected.push_back(piece);
        EXPECT_EQ(Durations(*f), expected) << c.what;
        EXPECT_EQ(StrandDurationBetween(*f, 0, -1), c.ts.barLength) << c.what;
        // A split adds no marker cell, so index 0 is the first piece and index 1 the second, which
        // must have no lyric.
        EXPECT_EQ(CellLyric(&f->CellAt(1), 1), nullptr) << c.what << ": lyrics stay on the first piece";
    }
}

// A phrase mark that starts on the replaced note starts on the first piece
// (keeping its side), one that ends there ends on the last piece, so the
// mark still spans all of the note's time; a middle point is dropped.
TEST(MultipletsTests, APhraseMarkOnTheReplacedNoteSpansAllItsPieces)
{
    // Role 1 starts a phrase, 2 ends it and 3 is a point in the middle. The side is set to above
    // for the start alone, as that is the one case where it has to be carried over.
    struct Case {
        const char* what;
        int role;
        int above;
    };
    const Case cases[] = { { "phrase starts here", 1, 1 }, { "phrase ends here", 2, 0 },
        { "middle of a phrase", 3, 0 } };
    const auto build = [](bool multiplet, Score& score) {
        BLOC range = OnCell(score, 2);
        return multiplet ? MakeMultiplet(range, MpltInfoMake(3, 2, kQuaver)) : SplitNote(range, 0);
    };
    for (const bool multiplet : { true, false }) {
        for (const Case& c : cases) {
            const std::string what = std::string(multiplet ? "triplet, " : "split, ") + c.what;
            // Both bars add up to 64: a crotchet with 48 units of rest for the triplet, a minim
            // with 32 for the split into two.
            auto score = NoteThenRest(NoteWord(3, multiplet ? kCrotchet : kMinim), multiplet ? 48 : 32);
            LNK& source = score->StrandAt(0).CellAt(2);
            // Setting the role is asserted because without it the checks below would compare
            // pieces of a note that had no phrase mark to begin with.
            ASSERT_TRUE(CellSetPhraseRole(&source, c.role));
            CellSetPhraseAbove(&source, c.above);

            std::unique_ptr<Strand> f = build(multiplet, *score);

            ASSERT_NE(f, nullptr) << what;
            std::vector<int> pieces;
            // Looks for note cells instead of using fixed indexes, because a triplet starts with a
            // marker and a split does not. The search stops once the expected number of pieces is
            // found.
            for (int i = 0; i < f->Count() && pieces.size() < static_cast<std::size_t>(multiplet ? 3 : 2); ++i)
                if (CellHasNote(&f->CellAt(i)))
                    pieces.push_back(i);
            ASSERT_EQ(pieces.size(), multiplet ? 3u : 2u) << what;
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                const LNK& cell = f->CellAt(pieces[k]);
                // For a triplet, role 1 is expected on piece 0 and role 2 on piece 2, with 0
                // elsewhere. Role 3 matches neither condition, so each piece expects 0.
                const int expected = (c.role == 1 && k == 0) || (c.role == 2 && k + 1 == pieces.size()) ? c.role : 0;
                EXPECT_EQ(CellPhraseRole(&cell), expected) << what << ", piece " << k;
                EXPECT_EQ(CellPhraseAbove(&cell), expected == 1 ? c.above : 0) << what << ", piece " << k;
            }
        }
    }
}

TEST(MultipletsTests, UnsplittableItemsGiveNothing)
{
    // A note of one unit cannot be halved in whole units, so there are no pieces to return.
    auto tiny = NoteThenRest(NoteWord(3, 7), 63);
    BLOC onTiny = OnCell(*tiny, 2);
    EXPECT_EQ(SplitNote(onTiny, 0), nullptr);

    auto score = NoteThenRest(NoteWord(3, kCrotchet), 48);
    BLOC onBarline = OnCell(*score, 4);
    EXPECT_EQ(SplitNote(onBarline, 0), nullptr);
}

// The cells are the opening at 0, clef at 1, start marker at 2, quavers at 3 to 5, end marker at
// 6, crotchet at 7 and minim at 8. A caret on the middle quaver must therefore grow to 2..6,
// markers included.
TEST(MultipletsTests, RangeInsideAMultipletWidensToIt)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // The marker takes no time, so the first quaver has step 0. A triplet quaver lasts 16/3 units,
    // which whole numbers cannot hold, so the steps are 5, 5 and 6 and still total 16.
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5).Note(7, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(1, kCrotchet).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    BLOC range = OnCell(*score, 4);
    range.ScopeCurrentStrandOnly();

    EXPECT_GT(ExtendToMultiplets(range), 0);

    EXPECT_EQ(range.Start().CellIndex(), 2);
    EXPECT_EQ(range.End().CellIndex(), 6);
    // The return value tells whether the range grew, so a second call on the widened range gives
    // 0.
    EXPECT_EQ(ExtendToMultiplets(range), 0) << "already whole";

    // Cell 7 directly follows the end marker, which makes it the nearest position that must not be
    // drawn into the triplet.
    BLOC outside = OnCell(*score, 7);
    EXPECT_EQ(ExtendToMultiplets(outside), 0) << "a range outside multiplets stays";
    EXPECT_EQ(outside.Start().CellIndex(), 7);
}

TEST(MultipletsTests, PlacementFlagsToggleOverTheRange)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5).Note(7, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(1, kCrotchet).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    // Reads bit 3 of the marker's second info word straight from the score on each call, so values
    // taken before and after a toggle can be compared.
    const auto side = [&](int cell) { return (score->StrandAt(0).CellAt(cell).item.info.w2 >> 3) & 1u; };
    const unsigned before = side(2);
    BLOC range = OnCell(*score, 4);
    range.ScopeCurrentStrandOnly();

    // With false the call reports whether there is something to toggle and leaves the score as it
    // was; with true it makes the change. The caret is on a note inside the triplet, yet it is the
    // markers at cells 2 and 6 that change.
    EXPECT_TRUE(ToggleMultipletFlags(range, false));
    EXPECT_EQ(side(2), before) << "a test changes nothing";
    EXPECT_TRUE(ToggleMultipletFlags(range, true));
    EXPECT_NE(side(2), before);
    EXPECT_EQ(side(6), side(2)) << "both markers carry the same side";

    // The crotchet after the end marker has no multiplet around it, so the test call finds nothing
    // to toggle.
    BLOC after = OnCell(*score, 7);
    after.ScopeCurrentStrandOnly();
    EXPECT_FALSE(ToggleMultipletFlags(after, false));
    EXPECT_EQ(FormatMultiplets(range), 1);
}

namespace {

// The flag belongs on the later of two tied notes and points back to the one before it, as the
// strands below show: the first note of each pair is plain.
NOTE Tied(NOTE w)
{
    w.w = field::tie.Set(w.w, 1);
    return w;
}

} // namespace

TEST(MultipletsTests, TieChainsAreRewrittenInTheStandardDivision)
{
    // Bar 1: C crotchet tied to C crotchet on beat 2, a minim. Bar 2: a
    // crotchet, C crotchet tied over beat 3 to a C crotchet, a crotchet.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // Cells 2 and 3 are the tied pair of bar 1 and cell 4 is the minim. After the bar line at 5,
    // bar 2 has its tied pair at 7 and 8.
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(Tied(NoteWord(1, kCrotchet))) });
    b.Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).Note(5, kCrotchet, 0).Note(1, kCrotchet);
    b.Cell({ StrandBuilder::Item(Tied(NoteWord(1, kCrotchet))) }).Note(6, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });

    BLOC first = OnCell(*score, 2);
    // SpanTieChain returns the number of notes in the chain and moves the end of the range to the
    // last of them. RegroupTieChain then works on that range, so the span has to come first.
    ASSERT_EQ(SpanTieChain(first), 2);
    EXPECT_EQ(first.End().CellIndex(), 3);
    std::unique_ptr<Strand> minim = RegroupTieChain(first);
    ASSERT_NE(minim, nullptr);
    ASSERT_EQ(minim->Count(), 1);
    EXPECT_EQ(CellDuration(&minim->CellAt(0)), 32) << "two tied crotchets on beats 1-2 are a minim";
    EXPECT_EQ(field::scl.Get(minim->CellAt(0).item.word.w), 1u);

    BLOC across = OnCell(*score, 7); // beat 2 of bar 2
    ASSERT_EQ(SpanTieChain(across), 2);
    std::unique_ptr<Strand> same = RegroupTieChain(across);
    ASSERT_NE(same, nullptr);
    std::vector<int> standard;
    // The chain starts at 16 and lasts 16 + 16, so it ends at 48. The flag is true for this walk
    // over notes, where the walks over rests pass false.
    for (int piece = SplitterStart(Time(4, 4), 16, 48, true); piece != 0; piece = SplitterNext(Time(4, 4), true, true))
        standard.push_back(piece);
    EXPECT_EQ(Durations(*same), standard) << "beats 2-3 in the bar splitter's division";
    // Starts at the second piece, because the first has no earlier piece to be tied to.
    for (int i = 1; i < same->Count(); ++i)
        EXPECT_TRUE(CellHasTiedNote(&same->CellAt(i))) << "later pieces are tied on";

    BLOC untied = OnCell(*score, 4);
    EXPECT_EQ(SpanTieChain(untied), 1) << "the minim is tied to nothing";
}

TEST(MultipletsTests, RegroupingAStandardBarChangesNothing)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(Tied(NoteWord(1, kCrotchet))) });
    b.Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    BLOC bar = OnCell(*score, 2);
    // The range covers cells 2 to 4, the tied pair and the minim, so the result holds the whole
    // bar: 16 + 16 merge into 32, followed by the minim's own 32.
    bar.End().MoveToCell(4, 0);

    std::unique_ptr<Strand> regrouped = RegroupTiedNotes(bar);

    ASSERT_NE(regrouped, nullptr);
    EXPECT_EQ(Durations(*regrouped), (std::vector<int> { 32, 32 })) << "the tied crotchets become a minim";

    StrandBuilder plain(kTreble, 0, Time(4, 4));
    plain.Clef(kClefTreble).Note(1, kMinim).Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto standard = MakeScore({ plain.Build() }, { 0 });
    BLOC whole = OnCell(*standard, 2);
    whole.End().MoveToCell(3, 0);
    // Null means that there is nothing to replace, which a caller must tell apart from a fragment
    // to put in.
    EXPECT_EQ(RegroupTiedNotes(whole), nullptr) << "already in the standard division";
}
