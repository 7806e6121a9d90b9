// The signature commands on a view double: key changes and the whole-piece
// transposition (a table over every key, both directions, with the round
// trip), clefs at the start and clef changes, tempo, and time signatures
// with re-barring checked against the MIDI events the score generates.
#include "notation/commands/instrument_commands.h"
#include "notation/commands/score_layout_command.h"
#include "notation/model/tests/recording_app_services.h"
#include "notation/commands/signature_commands.h"
#include "notation/commands/signature_deletion.h"
#include "notation/commands/stave_type_commands.h"
#include "notation/commands/strand_staves_commands.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/commands/signature_prompts.h"
#include "notation/commands/time_signature_commands.h"

#include "fake_edit_view.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/midi/midi_generator.h"
#include "notation/midi/tests/midi_file_reader.h"
#include "notation/model/app_services.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"
#include "notation/model/tests/test_clefs.h"
#include "midilib/midi_output.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <tuple>
#include <unistd.h>

using namespace testmusic;

namespace {

// Fixed answers for the dialogs.
class FixedPrompts : public SignaturePrompts {
public:
    bool AskClef(CLEF& c, const std::string& title) override
    {
        titles.push_back(title);
        if (!answer)
            return false;
        c = clef;
        return true;
    }
    bool AskKey(KeyChoice& r, const std::string& title) override
    {
        titles.push_back(title);
        if (!answer)
            return false;
        r = key;
        return true;
    }
    bool AskTimeSignature(TIMESIG& t, bool) override
    {
        if (!answer)
            return false;
        t = time;
        return true;
    }
    bool AskTempo(TEMPO& t, int mode, bool& show) override
    {
        modes.push_back(mode);
        if (!answer)
            return false;
        t = tempo;
        show = showTempo;
        return true;
    }
    bool AskClefStyle(bool& eight) override
    {
        eight = showEight;
        return answer;
    }
    // The Score properties sheet: each showing runs the next edit of
    // `layoutEdits` on the working copy, which answers OK (true) or Cancel;
    // none left is Cancel.
    bool AskScoreLayout(ScoreStructure& working) override
    {
        if (layoutShown >= layoutEdits.size())
            return false;
        return layoutEdits[layoutShown++](working);
    }

    bool answer = true;
    CLEF clef = ClefFromCode(kClefBass);
    KeyChoice key;
    TIMESIG time;
    TEMPO tempo;
    bool showTempo = true;
    bool showEight = true;
    std::vector<std::string> titles;
    std::vector<int> modes;
    std::vector<std::function<bool(ScoreStructure&)>> layoutEdits;
    std::size_t layoutShown = 0;
};

class SignatureView : public FakeEditView {
public:
    CaretPosition CaretSavedPosition() const override
    {
        const STATE& c = *caret;
        return CaretPosition { c.CurrentStrand(), c.CellIndex(), c.CellOffset(), step };
    }
    void CaretGoTo(const CaretPosition& p) override
    {
        caret->MoveToStart(p.strand);
        caret->GoTo(CursorPosition { p.strand, p.cell, p.offset });
    }
    SignaturePrompts* Prompts() override { return &prompts; }
    bool AskYesNoText(int messageId, const std::string& insert) override
    {
        questions.push_back(std::to_string(messageId) + " " + insert);
        return yes;
    }
    bool AskYesNo(int messageId) override { return AskYesNoText(messageId, ""); }

    // A new score; the caret and selection at the start of strand 0.
    void Use(std::unique_ptr<Score> score)
    {
        doc.SetScore(std::move(score));
        parts = doc.GetScore()->PartCount();
        caret = std::make_unique<STATE>(doc.GetScore(), 0);
        selection = std::make_unique<BLOC>(*caret);
    }
    // The caret on a cell of strand 0.
    void CaretAt(int cell)
    {
        caret->MoveToStart(0);
        caret->MoveToCell(cell, 0);
        *selection = BLOC(*caret);
    }
    Score& S() { return *doc.GetScore(); }

    FixedPrompts prompts;
    bool yes = true; // the answer to yes/no questions
    std::vector<std::string> questions;
    int step = 0; // the caret's vertical step from the stave's middle line
};

// Answers every question with yes and counts them.
class YesServices : public AppServices {
public:
    int MessageBox(const std::string& text, unsigned, int) override
    {
        asked.push_back(text);
        return 6;
    }
    void ShowOptionalQuestion(int* result, std::uint32_t, const char*) override { *result = 6; }
    void Beep() override { }
    std::vector<std::string> asked;
};

class SignatureCommands : public ::testing::Test {
protected:
    void SetUp() override { previous_ = InstallAppServices(&services); }
    void TearDown() override { InstallAppServices(previous_); }
    YesServices services;

private:
    AppServices* previous_ = nullptr;
};

NOTE Sharpened(NOTE w)
{
    w.w = field::acc.Set(w.w, 1);
    return w;
}

// Parts of two bars in the key: C D E F# | G A B C (degrees of the key).
std::unique_ptr<Score> KeyMusic(KEY key, int parts = 1, bool oneStave = false)
{
    std::vector<Strand> strands;
    std::vector<int> staves;
    for (int p = 0; p < parts; ++p) {
        StrandBuilder b(kTreble, key, Time(4, 4));
        b.Clef(kClefTreble);
        b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet);
        b.Cell({ StrandBuilder::Item(Sharpened(NoteWord(4, kCrotchet))) });
        b.Bar(kTreble, key, Time(4, 4));
        b.Note(5, kCrotchet).Note(6, kCrotchet).Note(7, kCrotchet).Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet, 5)) });
        b.Bar(kTreble, key, Time(4, 4)).End(kTreble, key, Time(4, 4));
        strands.push_back(b.Build());
        staves.push_back(oneStave ? 0 : p);
    }
    auto score = MakeScore(strands, staves);
    score->TuneSettings().SetKey(key);
    score->TuneSettings().SetTimeSig(Time(4, 4));
    return score;
}

std::vector<NOTE> NotesOf(const Strand& strand)
{
    std::vector<NOTE> out;
    for (const LNK& cell : strand)
        if (CellHasNote(&cell))
            out.push_back(NOTE(cell.item.word.w & 0xFFFFu)); // pitch, value and accidental fields
    return out;
}

// MIDI keys of the notes of strand 0 under the key in force (one key for
// the whole strand here).
std::vector<int> KeysOf(const Strand& strand, KEY key)
{
    std::vector<int> out;
    for (const LNK& cell : strand)
        if (CellHasNote(&cell))
            out.push_back(ItemMidiKey(&cell.item.word, ClefFromCode(kClefTreble), key));
    return out;
}

// ---- keys ---------------------------------------------------------------------------------

TEST_F(SignatureCommands, TransposingThePieceMovesEveryNoteByTheIntervalAndBackRestoresTheSpelling)
{
    for (int from = -7; from <= 7; ++from) {
        for (int to = -7; to <= 7; ++to) {
            if (from == to)
                continue;
            for (int direction : { 0, 1 }) {
                SCOPED_TRACE(::testing::Message() << "from " << from << " to " << to << " dir " << direction);
                SignatureView view;
                view.Use(KeyMusic(static_cast<KEY>(from)));
                const std::vector<NOTE> original = NotesOf(view.S().StrandAt(0));
                const std::vector<int> keys = KeysOf(view.S().StrandAt(0), static_cast<KEY>(from));

                ASSERT_TRUE(
                    SetKeySignature(view, view.Selection(), true, KeyChoiceInit(static_cast<KEY>(to), direction)).IsOk());
                EXPECT_EQ(view.S().TuneSettings().Key(), to);
                int mode = direction;
                int semitones = 0;
                ASSERT_TRUE(KeyTransposition(static_cast<KEY>(to), static_cast<KEY>(from), mode, nullptr, &semitones, nullptr));
                const std::vector<int> moved = KeysOf(view.S().StrandAt(0), static_cast<KEY>(to));
                ASSERT_EQ(moved.size(), keys.size());
                for (std::size_t i = 0; i < keys.size(); ++i)
                    EXPECT_EQ(moved[i] - keys[i], semitones) << "note " << i;
                // No key-change item at the start of the part.
                for (const LNK& cell : view.S().StrandAt(0))
                    EXPECT_FALSE(CellHasKeyChange(&cell));

                view.CaretAt(0);
                ASSERT_TRUE(
                    SetKeySignature(view, view.Selection(), true, KeyChoiceInit(static_cast<KEY>(from), 1 - direction))
                        .IsOk());
                EXPECT_EQ(view.S().TuneSettings().Key(), from);
                EXPECT_EQ(NotesOf(view.S().StrandAt(0)), original);
                EXPECT_EQ(KeysOf(view.S().StrandAt(0), static_cast<KEY>(from)), keys);
            }
        }
    }
}

TEST_F(SignatureCommands, AKeyChangeAtABarLineGoesIntoEveryStrandAndMovesOnlyTheMusicAfterIt)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    // The first bar line of strand 0.
    int bar = 0;
    const Strand& s0 = view.S().StrandAt(0);
    while (!CellHasMainBarline(&s0.CellAt(bar)))
        ++bar;
    const std::vector<int> before = KeysOf(view.S().StrandAt(1), 0);
    view.CaretAt(bar);
    ASSERT_TRUE(SetKeySignature(view, view.Selection(), true, KeyChoiceInit(2, 2)).IsOk());
    EXPECT_EQ(view.S().TuneSettings().Key(), 0);
    for (int s = 0; s < 2; ++s) {
        const ITM* change = CellFindItem(&view.S().StrandAt(s).CellAt(bar), ItemIsKeyChange);
        ASSERT_NE(change, nullptr) << "strand " << s;
        EXPECT_EQ(change->word.w, 0xF0001510u);
    }
    // Bar 1 keeps its pitches; bar 2 (read in D) is a tone higher.
    std::vector<int> after;
    const Strand& s1 = view.S().StrandAt(1);
    bool second = false;
    for (const LNK& cell : s1) {
        if (CellHasMainBarline(&cell))
            second = true;
        if (CellHasNote(&cell))
            after.push_back(ItemMidiKey(&cell.item.word, ClefFromCode(kClefTreble), second ? 2 : 0));
    }
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], before[i]);
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_EQ(after[i], before[i] + 2);
}

TEST_F(SignatureCommands, ALaterKeyPastSevenSharpsIsAskedOnceAndWrittenEnharmonically)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    int bar = 0;
    while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
        ++bar;
    // A change to six sharps at the first bar line of both strands.
    for (int s = 0; s < 2; ++s) {
        ITM change {};
        change.word = ItemMakeKeyChange(6, 0);
        CellAddItem(&view.S().StrandAt(s).CellAt(bar), change);
    }
    view.S().RebuildBarIndex(0);
    STATE(&view.S(), 0).StampKeys(); // the bar lines record the key in force
    const std::size_t asked = services.asked.size();
    view.CaretAt(0);
    ASSERT_TRUE(SetKeySignature(view, view.Selection(), true, KeyChoiceInit(2, 2)).IsOk());
    EXPECT_EQ(services.asked.size(), asked + 1) << "10016, once";
    EXPECT_EQ(view.S().TuneSettings().Key(), 2);
    for (int s = 0; s < 2; ++s) {
        const ITM* later = CellFindItem(&view.S().StrandAt(s).CellAt(bar), ItemIsKeyChange);
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(later->word.w, ItemMakeKeyChange(-4, 2).w) << "eight sharps written as four flats, strand " << s;
    }
}

TEST_F(SignatureCommands, TheKeyCommandAsksTitledByPlaceAndRefusesTheMiddleOfABar)
{
    SignatureView view;
    view.Use(KeyMusic(0));
    view.prompts.key = KeyChoiceInit(0, 2);
    EXPECT_TRUE(EditKeySignature(view).IsOk());
    EXPECT_EQ(view.prompts.titles.back(), "Transpose piece");

    view.CaretAt(3); // the second note of bar 1: notes on both sides
    const EditResult r = EditKeySignature(view);
    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(r.MessageId(), 15000);

    // Cancel: success, nothing changes.
    view.CaretAt(0);
    view.prompts.answer = false;
    const std::vector<NOTE> notes = NotesOf(view.S().StrandAt(0));
    EXPECT_TRUE(EditKeySignature(view).IsOk());
    EXPECT_EQ(NotesOf(view.S().StrandAt(0)), notes);
}

// ---- clefs --------------------------------------------------------------------------------

TEST_F(SignatureCommands, TheStartClefChangesOverItsStretchAndLeavesNoPlaceHolder)
{
    SignatureView view;
    view.Use(KeyMusic(0));
    view.prompts.clef = ClefFromCode(kClefBass);
    EXPECT_TRUE(EditClef(view, view.Selection(), true).IsOk());
    EXPECT_EQ(view.prompts.titles.back(), kClefTitleStart);
    const Strand& s = view.S().StrandAt(0);
    bool sawClef = false;
    for (const LNK& cell : s) {
        if (const ITM* clef = CellFindItem(&cell, ItemIsClef)) {
            EXPECT_EQ(ItemClef(&clef->word), kClefBass);
            sawClef = true;
        }
        EXPECT_EQ(CellFindItem(&cell, [](const NOTE* w) { return int(w->w == 0xF00015B2u); }), nullptr);
    }
    EXPECT_TRUE(sawClef);
    // Written pitch shown: the clef also becomes the part's.
    EXPECT_EQ(view.S().Parts().At(0).clef.code, kClefBass);
}

TEST_F(SignatureCommands, TheClefCommandRefusesStavesOtherThanFiveLines)
{
    for (char kind : { 'P', '1', 'C' }) {
        SignatureView view;
        view.Use(KeyMusic(0));
        view.S().Structure().SetStaveKindCode(0, kind);
        *view.caret = STATE(&view.S(), 0);
        *view.selection = BLOC(*view.caret);
        const EditResult r = EditClef(view, view.Selection(), true);
        EXPECT_FALSE(r.IsOk()) << kind;
        EXPECT_EQ(r.MessageId(), 15003) << kind;
        EXPECT_TRUE(view.prompts.titles.empty()) << "no dialog";
    }
}

TEST_F(SignatureCommands, AClefChangeGoesInMidPieceAndTheSameClefChangesNothing)
{
    SignatureView view;
    view.Use(KeyMusic(0));
    // The first note of bar 2.
    int bar = 0;
    while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
        ++bar;
    view.CaretAt(bar + 1);
    view.prompts.clef = ClefFromCode(kClefAlto);
    EXPECT_TRUE(EditClef(view, view.Selection(), true).IsOk());
    EXPECT_EQ(view.prompts.titles.back(), kClefTitleInsert);
    int changes = 0;
    for (const LNK& cell : view.S().StrandAt(0))
        if (const ITM* c = CellFindItem(&cell, ItemIsClefChange)) {
            ++changes;
            EXPECT_EQ(ItemClef(&c->word), kClefAlto);
            EXPECT_NE(ItemInfoSty1(&c->info), 0) << "an entered clef change is marked as such";
        }
    EXPECT_EQ(changes, 1);

    // Treble again at the start: nothing to do, still one change.
    view.CaretAt(0);
    view.prompts.clef = ClefFromCode(kClefTreble);
    EXPECT_TRUE(EditClef(view, view.Selection(), true).IsOk());
    changes = 0;
    for (const LNK& cell : view.S().StrandAt(0))
        changes += CellFindItem(&cell, ItemIsClefChange) != nullptr ? 1 : 0;
    EXPECT_EQ(changes, 1);
}

// Two parts on one stave: a clef change where the other part's minim sounds
// across the caret's time cannot stand at one point in both strands; the
// command says so and changes nothing. Between the minims it goes into both.
TEST_F(SignatureCommands, AClefChangeMustFitBetweenTheNotesOfEveryStrandOfItsStave)
{
    const auto twoParts = [] {
        StrandBuilder upper(kTreble, 0, Time(4, 4));
        upper.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
        upper.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        StrandBuilder lower(kTreble, 0, Time(4, 4));
        lower.Clef(kClefTreble).Note(5, kMinim).Note(3, kMinim);
        lower.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        auto score = MakeScore({ upper.Build(), lower.Build() }, { 0, 0 });
        score->TuneSettings().SetTimeSig(Time(4, 4));
        return score;
    };
    const auto clefChanges = [](const Score& score, int strand) {
        int n = 0;
        for (const LNK& cell : score.StrandAt(strand))
            n += CellFindItem(&cell, ItemIsClefChange) != nullptr ? 1 : 0;
        return n;
    };
    const auto firstNote = [](const Score& score) {
        int cell = 0;
        while (!CellHasNote(&score.StrandAt(0).CellAt(cell)))
            ++cell;
        return cell;
    };
    struct Case {
        int crotchet; // the caret's note in the upper part
        bool fits;
    };
    for (const Case c : { Case { 1, false }, Case { 2, true } }) {
        SignatureView view;
        view.Use(twoParts());
        view.CaretAt(firstNote(view.S()) + c.crotchet);
        view.prompts.clef = ClefFromCode(kClefBass);
        const EditResult r = EditClef(view, view.Selection(), true);
        if (c.fits) {
            EXPECT_TRUE(r.IsOk()) << c.crotchet << " message " << r.MessageId();
            EXPECT_EQ(clefChanges(view.S(), 0), 1);
            EXPECT_EQ(clefChanges(view.S(), 1), 1);
        } else {
            EXPECT_FALSE(r.IsOk());
            EXPECT_EQ(r.MessageId(), 10015);
            EXPECT_EQ(clefChanges(view.S(), 0), 0);
            EXPECT_EQ(clefChanges(view.S(), 1), 0);
        }
    }
}
// ---- tempo --------------------------------------------------------------------------------

TEST_F(SignatureCommands, TheStartTempoAndATempoChangeAreWrittenInEveryStrand)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    view.prompts.tempo = TempoFromBeat(4, 90);
    ASSERT_TRUE(EditTempo(view).IsOk());
    EXPECT_EQ(view.prompts.modes.back(), 1);
    EXPECT_EQ(view.S().TuneSettings().Tempo().perMinute, 90u);
    for (int s = 0; s < 2; ++s)
        EXPECT_NE(CellFindItem(&view.S().StrandAt(s).CellAt(0), ItemIsTempoMarking), nullptr);

    // At the second bar line: a change to 120 in both strands.
    int bar = 0;
    while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
        ++bar;
    view.CaretAt(bar);
    view.prompts.tempo = TempoFromBeat(4, 120);
    ASSERT_TRUE(EditTempo(view).IsOk());
    EXPECT_EQ(view.prompts.modes.back(), 3);
    for (int s = 0; s < 2; ++s) {
        const ITM* change = CellFindItem(&view.S().StrandAt(s).CellAt(bar), ItemIsTempoChange);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(TempoInfoPerMinute(&change->info), 120);
    }
    // The tempo in force before it again: the change goes.
    view.CaretAt(bar);
    view.prompts.tempo = TempoFromBeat(4, 90);
    ASSERT_TRUE(EditTempo(view).IsOk());
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(CellFindItem(&view.S().StrandAt(s).CellAt(bar), ItemIsTempoChange), nullptr);

    // Without the marking at the start, the marking goes.
    view.CaretAt(0);
    view.prompts.showTempo = false;
    ASSERT_TRUE(EditTempo(view).IsOk());
    EXPECT_EQ(CellFindItem(&view.S().StrandAt(0).CellAt(0), ItemIsTempoMarking), nullptr);
}

// A tempo item keeps its distance from the top of its own stave: place 12
// on five lines, 4 on a one-line (percussion) stave and on a chord-symbol
// stave (no lines).
TEST_F(SignatureCommands, TempoItemsArePlacedForEachStavesLines)
{
    struct Case {
        char kind;
        int place;
    };
    const Case cases[] = { { '5', 12 }, { '1', 4 }, { 'C', 4 } };
    SignatureView view;
    view.Use(KeyMusic(0, 3));
    for (int s = 0; s < 3; ++s)
        ASSERT_TRUE(view.S().Structure().SetStaveKindCode(s, cases[s].kind)) << cases[s].kind;
    int bar = 0;
    while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
        ++bar;
    view.CaretAt(bar);
    view.prompts.tempo = TempoFromBeat(4, 132);
    ASSERT_TRUE(EditTempo(view).IsOk());
    for (int s = 0; s < 3; ++s) {
        STATE at(&view.S(), s);
        ASSERT_EQ(at.StaveLineCountOf(at.StaveOfStrand(s)) == 5, cases[s].kind == '5') << cases[s].kind;
        const Strand& strand = view.S().StrandAt(s);
        const ITM* change = nullptr;
        for (const LNK& cell : strand)
            if (const ITM* found = CellFindItem(&cell, ItemIsTempoChange))
                change = found;
        ASSERT_NE(change, nullptr) << cases[s].kind;
        EXPECT_EQ(InfoHighHalf(&change->info), cases[s].place) << cases[s].kind;
    }
}

// A tempo marking or change goes to its usual place above the stave while
// the caret is on or near the stave, else to the height the caret was moved
// to, above or below.
TEST_F(SignatureCommands, TempoItemsGoWhereTheCaretWasMovedBeyondTheStave)
{
    struct Case {
        int step;
        int place;
    };
    for (const Case c : { Case { 0, 12 }, Case { 6, 12 }, Case { -6, 12 }, Case { 9, 18 }, Case { -8, -16 } }) {
        SignatureView view;
        view.Use(KeyMusic(0));
        int bar = 0;
        while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
            ++bar;
        view.CaretAt(bar);
        view.step = c.step;
        view.prompts.tempo = TempoFromBeat(4, 132);
        ASSERT_TRUE(EditTempo(view).IsOk()) << c.step;
        const ITM* change = CellFindItem(&view.S().StrandAt(0).CellAt(bar), ItemIsTempoChange);
        ASSERT_NE(change, nullptr) << c.step;
        EXPECT_EQ(InfoHighHalf(&change->info), c.place) << c.step;

        view.CaretAt(bar + 1);
        ASSERT_TRUE(InsertTempoMarking(view).IsOk()) << c.step;
        const ITM* marking = CellFindItem(&view.S().StrandAt(0).CellAt(bar + 1), ItemIsTempoMarking);
        ASSERT_NE(marking, nullptr) << c.step;
        EXPECT_EQ(InfoHighHalf(&marking->info), c.place) << c.step;
    }
}

// A tempo change with the caret inside a note of its own stave (in the space
// after the note's start) stands at that note's time point in the bar, at one
// point in every strand: no question where every strand has a boundary
// there; where the other stave's minim sounds across it the user is asked
// first (16010), Yes splitting the minim into tied pieces and No changing
// nothing; where the other stave's bar lines do not meet the caret's bar the
// change cannot stand at one point (10003), nothing asked or changed.
TEST_F(SignatureCommands, ATempoChangeWithTheCaretInsideItsNoteStandsAtOnePointInEveryStrand)
{
    enum class Lower { kSame, kMinimAcross, kBarsApart };
    struct Case {
        const char* name;
        Lower lower;
        bool yes;
        int message;
        std::vector<std::string> questions;
        int lowerCellsAdded; // -1: the command fails
    };
    const Case cases[] = {
        { "boundaries", Lower::kSame, true, 0, {}, 0 },
        { "minim, yes", Lower::kMinimAcross, true, 0, { "16010 notes" }, 1 },
        { "minim, no", Lower::kMinimAcross, false, 0, { "16010 notes" }, -1 },
        { "bars apart", Lower::kBarsApart, true, 10003, {}, -1 },
    };
    for (const Case& c : cases) {
        SignatureView view;
        std::unique_ptr<Score> score = KeyMusic(0, 2);
        if (c.lower != Lower::kSame) {
            StrandBuilder b(kTreble, 0, Time(4, 4));
            b.Clef(kClefTreble);
            if (c.lower == Lower::kBarsApart) {
                // The first bar line one crotchet early.
                b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet);
                b.Bar(kTreble, 0, Time(4, 4));
                b.Note(5, kCrotchet).Note(6, kCrotchet).Note(7, kCrotchet).Note(1, kCrotchet).Note(2, kCrotchet);
            } else {
                b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
                b.Bar(kTreble, 0, Time(4, 4));
                b.Note(5, kCrotchet).Note(6, kMinim).Note(7, kCrotchet); // the minim over beats 2-3
            }
            b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
            score = MakeScore({ KeyMusic(0, 1)->StrandAt(0), b.Build() }, { 0, 1 });
        }
        view.Use(std::move(score));
        view.yes = c.yes;
        view.prompts.tempo = TempoFromBeat(4, 140);
        const Strand& upper = view.S().StrandAt(0);
        int bar = 0;
        while (!CellHasMainBarline(&upper.CellAt(bar)))
            ++bar;
        const int note = bar + 2; // the second crotchet of the second bar
        ASSERT_TRUE(CellHasNote(&upper.CellAt(note))) << c.name;
        const int half = CellStoredDuration(&upper.CellAt(note)) / 2;
        ASSERT_GT(half, 0);
        const int counts[2] = { view.S().StrandAt(0).Count(), view.S().StrandAt(1).Count() };
        view.CaretGoTo(CaretPosition { 0, note, half, 0 });
        *view.selection = BLOC(*view.caret);
        ASSERT_EQ(view.caret->CellOffset(), half) << c.name;

        const EditResult result = ApplyTempo(view, view.prompts.tempo, true);
        EXPECT_EQ(result.IsOk(), c.lowerCellsAdded >= 0) << c.name;
        EXPECT_EQ(result.MessageId(), c.message) << c.name;
        EXPECT_EQ(view.questions, c.questions) << c.name;
        std::vector<int> changes; // the time of each strand's tempo change
        std::vector<int> changeCells;
        for (int s = 0; s < 2; ++s) {
            const Strand& strand = view.S().StrandAt(s);
            for (int k = 0; k < strand.Count(); ++k)
                if (CellFindItem(&strand.CellAt(k), ItemIsTempoChange) != nullptr) {
                    STATE at(&view.S(), s);
                    at.MoveToCell(k, 0);
                    changes.push_back(at.TimePosition());
                    changeCells.push_back(k);
                }
        }
        EXPECT_EQ(view.S().StrandAt(0).Count(), counts[0]) << c.name << ": the caret's note is not cut";
        if (c.lowerCellsAdded < 0) {
            EXPECT_TRUE(changes.empty()) << c.name;
            EXPECT_EQ(view.S().StrandAt(1).Count(), counts[1]) << c.name;
            continue;
        }
        EXPECT_EQ(view.S().StrandAt(1).Count(), counts[1] + c.lowerCellsAdded) << c.name;
        ASSERT_EQ(changes.size(), 2u) << c.name;
        EXPECT_EQ(changes[0], changes[1]) << c.name << ": at one point";
        EXPECT_EQ(changeCells[0], note + 1) << c.name << ": where the caret's note ends";
        if (c.lower == Lower::kMinimAcross) {
            const Strand& lower = view.S().StrandAt(1);
            const LNK& before = lower.CellAt(changeCells[1] - 1);
            ASSERT_TRUE(CellHasNote(&before)) << c.name;
            EXPECT_EQ(field::tie.Get(before.item.word.w), 0u) << c.name;
            int after = changeCells[1]; // the later piece, with the change or after it
            while (after < lower.Count() && !CellHasNote(&lower.CellAt(after)))
                ++after;
            ASSERT_LT(after, lower.Count()) << c.name;
            EXPECT_EQ(field::tie.Get(lower.CellAt(after).item.word.w), 1u) << c.name << ": the minim's later piece is tied";
        }
    }
}

TEST_F(SignatureCommands, ATempoOverABlockRestoresTheTempoAfterItAndClearsChangesInside)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    view.S().TuneSettings().SetTempo(TempoFromBeat(4, 120));
    std::vector<int> bars;
    const Strand& s0 = view.S().StrandAt(0);
    for (int i = 0; i < s0.Count(); ++i)
        if (CellHasMainBarline(&s0.CellAt(i)))
            bars.push_back(i);
    ASSERT_EQ(bars.size(), 2u);
    // A tempo change inside the block first (at the third note; cell 2 is
    // the first note, at the very start of the music).
    view.CaretAt(4);
    ASSERT_TRUE(SetTempo(view, view.Selection(), true, TempoFromBeat(4, 100), true).IsOk());
    ASSERT_NE(CellFindItem(&view.S().StrandAt(0).CellAt(4), ItemIsTempoChange), nullptr);

    // The block: from the second note to the first bar line.
    STATE start(&view.S(), 0);
    start.MoveToCell(3, 0);
    STATE end(&view.S(), 0);
    end.MoveToCell(bars[0], 0);
    BLOC block(start);
    block.End() = end;
    // Without the marking shown: both changes are hidden (hid 7).
    ASSERT_TRUE(SetTempo(view, block, true, TempoFromBeat(4, 90), false).IsOk());
    for (int s = 0; s < 2; ++s) {
        const Strand& strand = view.S().StrandAt(s);
        const ITM* first = CellFindItem(&strand.CellAt(3), ItemIsTempoChange);
        ASSERT_NE(first, nullptr) << "strand " << s;
        EXPECT_EQ(TempoInfoPerMinute(&first->info), 90);
        EXPECT_EQ(field::hid.Get(first->word.w), 7u);
        EXPECT_EQ(CellFindItem(&strand.CellAt(4), ItemIsTempoChange), nullptr) << "inside the block";
        const ITM* back = CellFindItem(&strand.CellAt(bars[0]), ItemIsTempoChange);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(TempoInfoPerMinute(&back->info), 100) << "the tempo in force after the block";
        EXPECT_EQ(field::hid.Get(back->word.w), 7u) << "hidden like the change it restores";
    }
}

// ---- time signatures ----------------------------------------------------------------------

// The note events of the score's part tracks as (tick, on/off, key).
std::vector<std::tuple<std::uint32_t, bool, int>> NoteEvents(Score& score)
{
    const std::string path = (std::filesystem::temp_directory_path()
        / ("sx_sigcmd_" + std::to_string(::getpid()) + ".mid"))
                                 .string();
    CMidiFile* file = MidiOutputFileCreate(path.c_str());
    EXPECT_NE(file, nullptr);
    EXPECT_TRUE(GenerateMidi(score, file, "Test", -1, nullptr).IsOk());
    MidiOutputFileDelete(file);
    const midireader::File f = midireader::Read(path);
    std::filesystem::remove(path);
    std::vector<std::tuple<std::uint32_t, bool, int>> out;
    for (std::size_t t = 1; t < f.tracks.size(); ++t)
        for (const midireader::Event& e : f.tracks[t])
            if (e.IsNoteOn() || e.IsNoteOff())
                out.emplace_back(e.tick, e.IsNoteOn(), e.data[0]);
    std::sort(out.begin(), out.end());
    return out;
}

NOTE Tied(NOTE w)
{
    w.w = field::tie.Set(w.w, 1);
    return w;
}

// Three bars of 4/4 in two parts with notes tied across the bar lines.
std::unique_ptr<Score> TiedMusic()
{
    std::vector<Strand> strands;
    for (int p = 0; p < 2; ++p) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble);
        b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet);
        b.Cell({ StrandBuilder::Item(Tied(NoteWord(4 + p, kCrotchet))) });
        b.Bar(kTreble, 0, Time(4, 4));
        b.Note(4 + p, kMinim).Cell({ StrandBuilder::Item(Tied(NoteWord(5, kMinim))) });
        b.Bar(kTreble, 0, Time(4, 4));
        b.Note(5, kCrotchet).Rest(kCrotchet).Note(6, kMinim);
        b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        strands.push_back(b.Build());
    }
    auto score = MakeScore(strands, { 0, 1 });
    score->TuneSettings().SetTimeSig(Time(4, 4));
    score->TuneSettings().SetTempo(TempoFromBeat(4, 120));
    return score;
}

int MainBars(const Strand& s)
{
    int n = 0;
    for (const LNK& cell : s)
        n += CellHasMainBarline(&cell) ? 1 : 0;
    return n;
}

TEST_F(SignatureCommands, RebarringFourFourToThreeFourAndBackKeepsEverySoundingNote)
{
    SignatureView view;
    view.Use(TiedMusic());
    const auto before = NoteEvents(view.S());
    ASSERT_FALSE(before.empty());

    view.prompts.time = Time(3, 4);
    ASSERT_TRUE(EditTimeSignature(view).IsOk());
    EXPECT_EQ(TimeSigNumerator(view.S().TuneSettings().TimeSig()), 3);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(MainBars(view.S().StrandAt(s)), 4) << "strand " << s;
        for (const LNK& cell : view.S().StrandAt(s))
            EXPECT_FALSE(CellHasTimeChange(&cell));
    }
    EXPECT_EQ(NoteEvents(view.S()), before);

    view.CaretAt(0);
    view.prompts.time = Time(4, 4);
    const EditResult back = EditTimeSignature(view);
    ASSERT_TRUE(back.IsOk()) << back.MessageId();
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(MainBars(view.S().StrandAt(s)), 3);
    EXPECT_EQ(NoteEvents(view.S()), before);
}

// One part of three 4/4 bars: a crotchet, a quaver triplet on beat 2 and a
// crotchet triplet over beats 3 and 4; then two minims; then a crotchet, a
// minim and a crotchet. With steppedOut the crotchet triplet is written as
// its first note, two crotchets tied.
std::unique_ptr<Score> TripletMusic(bool steppedOut)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet);
    b.MultipletStart(3, 2, kQuaver).Note(2, kQuaver, 0).Note(3, kQuaver, 5).Note(4, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6);
    if (steppedOut)
        b.Note(5, kCrotchet).Cell({ StrandBuilder::Item(Tied(NoteWord(5, kCrotchet))) });
    else
        b.MultipletStart(3, 2, kCrotchet).Note(5, kCrotchet, 0).Note(6, kCrotchet, 10).Note(7, kCrotchet, 11)
            .MultipletEnd(3, 2, kCrotchet, 11);
    b.Bar(kTreble, 0, Time(4, 4)).Note(1, kMinim).Note(2, kMinim);
    b.Bar(kTreble, 0, Time(4, 4)).Note(3, kCrotchet).Note(4, kMinim).Note(5, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    std::vector<Strand> strands;
    strands.push_back(b.Build());
    auto score = MakeScore(strands, { 0 });
    score->TuneSettings().SetTimeSig(Time(4, 4));
    score->TuneSettings().SetTempo(TempoFromBeat(4, 120));
    return score;
}

int MultipletsOf(const Strand& s)
{
    int n = 0;
    for (const LNK& cell : s)
        n += CellHasMultipletStart(&cell) ? 1 : 0;
    return n;
}

TEST_F(SignatureCommands, RebarringStepsOutOfAMultipletANewBarLineCutsAndKeepsTheOthers)
{
    // 4/4 to 3/4: the new bar line at beat 4 falls inside the crotchet
    // triplet, which becomes one minim of its first note, cut there into
    // tied crotchets; the quaver triplet stays as it was. Back to 4/4
    // nothing more changes. The new signature asks nothing: the user chose
    // it, and undo brings the triplet back.
    SignatureView view;
    view.Use(TripletMusic(false));
    const auto expected = NoteEvents(*TripletMusic(true));
    ASSERT_NE(NoteEvents(view.S()), expected);

    view.yes = false; // a question would be answered No
    view.prompts.time = Time(3, 4);
    view.CaretAt(0);
    const EditResult r = EditTimeSignature(view);
    ASSERT_TRUE(r.IsOk()) << r.MessageId();
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(MainBars(view.S().StrandAt(0)), 4);
    EXPECT_EQ(MultipletsOf(view.S().StrandAt(0)), 1);
    EXPECT_EQ(NoteEvents(view.S()), expected);

    view.CaretAt(0);
    view.questions.clear();
    view.prompts.time = Time(4, 4);
    ASSERT_TRUE(EditTimeSignature(view).IsOk());
    EXPECT_EQ(MainBars(view.S().StrandAt(0)), 3);
    EXPECT_EQ(MultipletsOf(view.S().StrandAt(0)), 1);
    EXPECT_EQ(NoteEvents(view.S()), expected);
    EXPECT_TRUE(view.questions.empty()) << "no multiplet is cut on the way back";
}

TEST_F(SignatureCommands, AChangeFromTheSecondBarWritesChangeItemsThereAndKeepsTheMusic)
{
    SignatureView view;
    view.Use(TiedMusic());
    const auto before = NoteEvents(view.S());
    int bar = 0;
    while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
        ++bar;
    view.CaretAt(bar + 1); // a note of bar 2: the range starts at its bar line
    view.prompts.time = Time(2, 4);
    ASSERT_TRUE(EditTimeSignature(view).IsOk());
    EXPECT_EQ(TimeSigNumerator(view.S().TuneSettings().TimeSig()), 4) << "the start keeps 4/4";
    for (int s = 0; s < 2; ++s) {
        const LNK& cell = view.S().StrandAt(s).CellAt(bar);
        ASSERT_TRUE(CellHasMainBarline(&cell));
        EXPECT_NE(CellFindItem(&cell, ItemIsTimeNumeratorChange), nullptr) << "strand " << s;
        EXPECT_EQ(MainBars(view.S().StrandAt(s)), 5) << "one 4/4 bar, four 2/4 bars";
    }
    EXPECT_EQ(NoteEvents(view.S()), before);

    // The same signature again where the change stands: nothing to do; the
    // signature before it: the change goes and the bars are 4/4 again.
    view.CaretAt(bar);
    view.prompts.time = Time(4, 4);
    ASSERT_TRUE(EditTimeSignature(view).IsOk());
    for (int s = 0; s < 2; ++s) {
        for (const LNK& cell : view.S().StrandAt(s))
            EXPECT_FALSE(CellHasTimeChange(&cell));
        EXPECT_EQ(MainBars(view.S().StrandAt(s)), 3);
    }
    EXPECT_EQ(NoteEvents(view.S()), before);
}

TEST_F(SignatureCommands, ABlockOfOneBarIsReBarredAndTheMusicAfterItKeepsItsSignature)
{
    SignatureView view;
    view.Use(TiedMusic());
    const auto before = NoteEvents(view.S());
    int bar = 0;
    while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
        ++bar;
    STATE start(&view.S(), 0);
    start.MoveToCell(2, 0);
    STATE end(&view.S(), 0);
    end.MoveToCell(bar, 0);
    BLOC block(start);
    block.End() = end;
    ASSERT_TRUE(RangeForTimeSignature(block, true));
    ASSERT_TRUE(ApplyTimeSignature(view, block, true, Time(2, 4)).IsOk());
    EXPECT_EQ(TimeSigNumerator(view.S().TuneSettings().TimeSig()), 2);
    for (int s = 0; s < 2; ++s) {
        const Strand& strand = view.S().StrandAt(s);
        EXPECT_EQ(MainBars(strand), 4) << "two 2/4 bars, then the two 4/4 bars";
        int changes = 0;
        for (const LNK& cell : strand)
            if (const ITM* n = CellFindItem(&cell, ItemIsTimeNumeratorChange)) {
                ++changes;
                EXPECT_EQ(n->word.w, ItemMakeTimeNumeratorChange(Time(4, 4), Time(2, 4)).w) << "back to 4/4";
            }
        EXPECT_EQ(changes, 1) << "strand " << s;
    }
    EXPECT_EQ(NoteEvents(view.S()), before);
}

TEST_F(SignatureCommands, AKeyChangeSetBackToTheKeyBeforeItGoes)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    const std::vector<int> keys = KeysOf(view.S().StrandAt(0), 0);
    int bar = 0;
    while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
        ++bar;
    view.CaretAt(bar);
    ASSERT_TRUE(SetKeySignature(view, view.Selection(), true, KeyChoiceInit(-3, 2)).IsOk());
    view.CaretAt(bar);
    ASSERT_TRUE(SetKeySignature(view, view.Selection(), true, KeyChoiceInit(0, 2)).IsOk());
    for (int s = 0; s < 2; ++s)
        for (const LNK& cell : view.S().StrandAt(s))
            EXPECT_FALSE(CellHasKeyChange(&cell));
    EXPECT_EQ(KeysOf(view.S().StrandAt(0), 0), keys);
}

TEST_F(SignatureCommands, TimeSignatureRefusalsLeaveTheScoreAlone)
{
    SignatureView view;
    view.Use(TiedMusic());
    const auto before = NoteEvents(view.S());
    struct Case {
        TIMESIG time;
        int message;
    };
    // 12 beats do not divide by 5; 3/4 to 2/2 is neither one digit nor in proportion.
    for (const Case& c : { Case { Time(5, 4), kMsgTimeBeatsNotDivisible }, Case { Time(3, 2), kMsgTimeChangeNotAllowed } }) {
        view.CaretAt(0);
        view.prompts.time = c.time;
        const EditResult r = EditTimeSignature(view);
        EXPECT_FALSE(r.IsOk());
        EXPECT_EQ(r.MessageId(), c.message);
        EXPECT_EQ(NoteEvents(view.S()), before);
        EXPECT_EQ(TimeSigNumerator(view.S().TuneSettings().TimeSig()), 4);
    }
}

TEST_F(SignatureCommands, ADenominatorChangeRescalesAndAProportionalOneOnlyRelabels)
{
    SignatureView view;
    view.Use(TiedMusic());
    std::vector<int> values;
    for (const LNK& cell : view.S().StrandAt(0))
        if (CellHasNoteOrRest(&cell))
            values.push_back(ItemValue(&cell.item.word));
    view.prompts.time = Time(4, 8);
    ASSERT_TRUE(EditTimeSignature(view).IsOk());
    EXPECT_EQ(TimeSigDenominator(view.S().TuneSettings().TimeSig()), 8);
    // Every value is one shorter (crotchets become quavers); the bar lines stay.
    std::vector<int> halved;
    for (const LNK& cell : view.S().StrandAt(0))
        if (CellHasNoteOrRest(&cell))
            halved.push_back(ItemValue(&cell.item.word) - 1);
    EXPECT_EQ(halved, values);
    EXPECT_EQ(MainBars(view.S().StrandAt(0)), 3);

    const auto events = NoteEvents(view.S());
    view.CaretAt(0);
    view.prompts.time = Time(8, 16);
    ASSERT_TRUE(EditTimeSignature(view).IsOk());
    EXPECT_EQ(TimeSigNumerator(view.S().TuneSettings().TimeSig()), 8);
    EXPECT_EQ(MainBars(view.S().StrandAt(0)), 3);
    EXPECT_EQ(NoteEvents(view.S()), events);
}

// 2/4 to 2/8 over a triplet: the notes and the triplet's unit get one value
// shorter, and every note sounds at half its time and for half as long.
TEST_F(SignatureCommands, ADenominatorChangeRescalesMultipletsWithTheirUnit)
{
    SignatureView view;
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble);
    b.MultipletStart(3, 2, kQuaver).Note(1, kQuaver, 0).Note(2, kQuaver, 5).Note(3, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(4, kCrotchet);
    b.Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
    std::vector<Strand> strands { b.Build() };
    auto score = MakeScore(strands, { 0 });
    score->TuneSettings().SetTimeSig(Time(2, 4));
    view.Use(std::move(score));
    const auto before = NoteEvents(view.S());
    ASSERT_EQ(before.size(), 8u);
    view.prompts.time = Time(2, 8);
    ASSERT_TRUE(EditTimeSignature(view).IsOk());
    std::vector<int> values;
    std::vector<int> units;
    for (const LNK& cell : view.S().StrandAt(0)) {
        if (CellHasNoteOrRest(&cell))
            values.push_back(ItemValue(&cell.item.word));
        if (const ITM* start = CellMultipletStartItem(&cell))
            units.push_back(MpltUnit(&start->info));
        if (const ITM* end = CellMultipletEndItem(&cell))
            units.push_back(MpltUnit(&end->info));
    }
    EXPECT_EQ(values, (std::vector<int> { kQuaver + 1, kQuaver + 1, kQuaver + 1, kCrotchet + 1 }));
    EXPECT_EQ(units, (std::vector<int> { kQuaver + 1, kQuaver + 1 }));
    const auto after = NoteEvents(view.S());
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(std::get<0>(after[i])), std::get<0>(before[i]) / 2.0, 1.0) << i;
        EXPECT_EQ(std::get<2>(after[i]), std::get<2>(before[i]));
    }
}

// ---- instruments and the pitch display ------------------------------------------------

TEST_F(SignatureCommands, AnInstrumentGoesToEveryPartOfTheStaveAndItsClefShowsAtWrittenPitch)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    const std::vector<NOTE> notes = NotesOf(view.S().StrandAt(0));
    const InstrumentRecord horn("Horn in F", ValuePair { -1, 0 }, ClefFromCode(kClefBass));
    ASSERT_TRUE(view.S().ShowsWrittenPitch());
    ASSERT_TRUE(SetPartInstrument(view, 0, horn, 5).IsOk());
    const PartTable& parts = view.S().Parts();
    EXPECT_EQ(parts.Name(0), "Horn in F");
    EXPECT_EQ(parts.TranspositionKey(0), -1);
    EXPECT_EQ(parts.Clef(0).code, kClefBass);
    EXPECT_EQ(parts.MidiChannel(0), 5);
    EXPECT_NE(parts.Name(1), "Horn in F") << "another stave";
    int bassClefs = 0;
    for (const LNK& cell : view.S().StrandAt(0))
        if (const ITM* c = CellFindItem(&cell, ItemIsClef))
            bassClefs += ItemClef(&c->word) == kClefBass ? 1 : 0;
    EXPECT_EQ(bassClefs, 1);
    EXPECT_EQ(NotesOf(view.S().StrandAt(0)), notes) << "the note items never change";

    // Concert pitch: the octave commands work there only; back at written
    // pitch the instrument's clef is in force again.
    EXPECT_FALSE(ConcertOctaveCallback(view, 1).IsOk());
    ASSERT_TRUE(WrittenPitchToggle(view).IsOk());
    EXPECT_FALSE(view.S().ShowsWrittenPitch());
    ASSERT_TRUE(ConcertOctaveCallback(view, 1).IsOk());
    EXPECT_EQ(view.S().Parts().Part2Value(0), 1);
    ASSERT_TRUE(WrittenPitchToggle(view).IsOk());
    EXPECT_TRUE(view.S().ShowsWrittenPitch());
    EXPECT_EQ(NotesOf(view.S().StrandAt(0)), notes);
}

// Two parts on one stave: the instrument's name and transposition go to
// both, the chosen channel to the given part alone; "no instrument" clears
// the stave's names and transpositions and leaves the channels (none chosen).
TEST_F(SignatureCommands, AnInstrumentsChannelGoesToItsPartAloneAndNoInstrumentClearsTheStave)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2, true));
    const PartTable& parts = view.S().Parts();
    const int firstChannel = parts.MidiChannel(0);
    ASSERT_NE(firstChannel, 7);
    const InstrumentRecord clarinet("Clarinet in Bb", ValuePair { -2, 0 }, ClefFromCode(kClefTreble));
    ASSERT_TRUE(SetPartInstrument(view, 1, clarinet, 7).IsOk());
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(parts.Name(p), "Clarinet in Bb") << p;
        EXPECT_EQ(parts.TranspositionKey(p), -2) << p;
    }
    EXPECT_EQ(parts.MidiChannel(1), 7);
    EXPECT_EQ(parts.MidiChannel(0), firstChannel) << "the other part of the stave keeps its channel";

    const InstrumentRecord none(std::string(), ValuePair {}, ClefFromCode(kClefUnset));
    ASSERT_TRUE(SetPartInstrument(view, 1, none, 16).IsOk());
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(parts.Name(p), "") << p;
        EXPECT_EQ(parts.TranspositionKey(p), 0) << p;
        EXPECT_EQ(parts.TranspositionWord(p), 0) << p;
        EXPECT_EQ(parts.Clef(p).code, kClefUnset) << p;
    }
    EXPECT_EQ(parts.MidiChannel(1), 7) << "no channel chosen: the channel stays";
    EXPECT_EQ(parts.MidiChannel(0), firstChannel);
}

// Concert octave moves the caret's stave alone, or every stave under a
// block over all staves.
TEST_F(SignatureCommands, ConcertOctaveMovesTheCaretsStaveOrEveryStaveUnderABlock)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    view.S().EditModeToggle(Score::kEditWrittenPitch);
    ASSERT_TRUE(ConcertOctaveCallback(view, 1).IsOk());
    EXPECT_EQ(view.S().Parts().Part2Value(0), 1);
    EXPECT_EQ(view.S().Parts().Part2Value(1), 0);
    view.block = true;
    ASSERT_TRUE(view.Selection().MovesAllStrands());
    ASSERT_TRUE(ConcertOctaveCallback(view, -1).IsOk());
    EXPECT_EQ(view.S().Parts().Part2Value(0), 0);
    EXPECT_EQ(view.S().Parts().Part2Value(1), -1);
    view.block = false;
}

// ---- the Score layout command ----------------------------------------------------------

// A part moved onto a stave whose lyric lines it would push past seven on
// one side: the stave left empty is asked about (12004), the overflow is
// reported with the stave's number (15049), and the sheet comes back with
// the user's edit kept; Cancel then leaves the score as it was.
TEST_F(SignatureCommands, ScoreLayoutRefusesTooManyLyricLinesAndShowsTheSheetAgain)
{
    RecordingAppServices services;
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    ScoreStructure& structure = view.S().Structure();
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(structure.AddLyricLine(p, 1), ScoreStructure::kNoLyricLine) << p << " " << i;
    const std::int32_t firstStave = structure.StaveId(0);
    std::int32_t shownAgainOn = -1;
    view.prompts.layoutEdits = {
        [firstStave](ScoreStructure& working) {
            working.Parts().SetStaveId(1, firstStave);
            return true;
        },
        [&shownAgainOn](ScoreStructure& working) {
            shownAgainOn = working.Parts().StaveId(1);
            return false;
        },
    };
    EXPECT_FALSE(ScoreLayoutCallback(view).IsOk()); // 12004 answered No
    EXPECT_EQ(view.prompts.layoutShown, 2u) << "the sheet is shown again, then cancelled";
    EXPECT_EQ(shownAgainOn, firstStave) << "with the user's edit kept";
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_NE(services.boxes[0].text.find("too many lyric lines"), std::string::npos) << services.boxes[0].text;
    EXPECT_NE(services.boxes[0].text.find("stave 1."), std::string::npos) << services.boxes[0].text;
    EXPECT_EQ(view.S().Structure().StaveCount(), 2) << "nothing changed";
    EXPECT_EQ(view.S().Structure().StaveOfPart(1), 1);
}

// A page layout that measures how large the music may be for one system
// of a structure to fit the page.
class FittingLayout : public ScorePageLayout {
public:
    std::unique_ptr<ScorePageLayout> CloneFor(ScoreLayout&) const override
    {
        return std::make_unique<FittingLayout>(*this);
    }
    int LargestFittingMusicSize() const override { return fitting; }
    int fitting = 0;
};

// The page check before a new structure: a page that holds one system at
// the current size asks nothing; a smaller fitting size asks 16002 (No
// changes nothing); a page too small for one system even at the smallest
// size is asked about as well, and then gives the smallest size, or 15033
// when the music is already that small. A layout that cannot measure asks
// nothing.
TEST_F(SignatureCommands, ScoreLayoutPageCheckAsksBeforeTheMusicShrinks)
{
    const struct {
        const char* name;
        int fitting;
        int start;
        bool yes;
        bool ok;
        int size;
        int message;
        bool asked;
    } kCases[] = {
        { "fits", 9, 9, true, true, 9, 0, false },
        { "smaller, yes", 6, 9, true, true, 6, 0, true },
        { "smaller, no", 6, 9, false, false, 9, 0, true },
        { "nothing fits, yes", 0, 9, true, true, 2, 0, true },
        { "nothing fits, no", 0, 9, false, false, 9, 0, true },
        { "nothing fits at the smallest", 0, 2, true, false, 2, kMsgTooDeepForPage, true },
        { "not measured", -1, 9, true, true, 9, 0, false },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        SignatureView view;
        view.Use(KeyMusic(0, 2));
        auto layout = std::make_unique<FittingLayout>();
        layout->fitting = c.fitting;
        view.S().SetPageLayout(std::move(layout));
        view.yes = c.yes;
        int size = c.start;
        const EditResult r = ShrinkMusicFontToFit(view, view.S(), view.S().Structure(), size, true);
        EXPECT_EQ(r.IsOk(), c.ok);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(r.MessageId(), c.message);
        EXPECT_EQ(view.questions, c.asked ? std::vector<std::string> { "16002 " } : std::vector<std::string> {});
    }
}

// ---- deleting signature changes ----------------------------------------------------------

// A selection naming the first item of the cell that passes the test.
RangeHolder NameItem(Score& score, int cell, ItemTest test)
{
    STATE at(&score, 0);
    at.MoveToCell(cell, 0);
    RangeHolder holder(at);
    const LNK& c = score.StrandAt(0).CellAt(cell);
    for (int i = 0; i < CellItemCount(&c); ++i)
        if (test(&CellItemAt(&c, i)->word))
            holder.SetItemIndex(i);
    return holder;
}

TEST_F(SignatureCommands, DeletingAKeyOrClefChangeRestoresWhatWasInForceBeforeIt)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    const std::vector<int> keys = KeysOf(view.S().StrandAt(0), 0);
    int bar = 0;
    while (!CellHasMainBarline(&view.S().StrandAt(0).CellAt(bar)))
        ++bar;
    view.CaretAt(bar);
    ASSERT_TRUE(SetKeySignature(view, view.Selection(), true, KeyChoiceInit(2, 2)).IsOk());
    RangeHolder key = NameItem(view.S(), bar, ItemIsKeyChange);
    ASSERT_TRUE(IsDeletableSignatureItem(key));
    const std::size_t asked = services.asked.size();
    ASSERT_TRUE(DeleteSignatureItem(view, key, true).IsOk());
    EXPECT_EQ(services.asked.size(), asked + 1) << "notes follow: the user is asked";
    for (int s = 0; s < 2; ++s)
        for (const LNK& cell : view.S().StrandAt(s))
            EXPECT_FALSE(CellHasKeyChange(&cell));
    EXPECT_EQ(KeysOf(view.S().StrandAt(0), 0), keys);

    // A clef change inserted in bar 2, then deleted: no clef change is left.
    view.CaretAt(bar + 1);
    view.prompts.clef = ClefFromCode(kClefAlto);
    ASSERT_TRUE(EditClef(view, view.Selection(), true).IsOk());
    int changeCell = -1;
    for (int i = 0; i < view.S().StrandAt(0).Count(); ++i)
        if (CellFindItem(&view.S().StrandAt(0).CellAt(i), ItemIsClefChange) != nullptr)
            changeCell = i;
    ASSERT_GE(changeCell, 0);
    RangeHolder clef = NameItem(view.S(), changeCell, ItemIsClefChange);
    ASSERT_TRUE(DeleteSignatureItem(view, clef, true).IsOk());
    for (const LNK& cell : view.S().StrandAt(0))
        EXPECT_EQ(CellFindItem(&cell, ItemIsClefChange), nullptr);

    // A selection that names no item beeps.
    RangeHolder none = NameItem(view.S(), 0, [](const NOTE*) { return 0; });
    const EditResult r = DeleteSignatureItem(view, none, true);
    EXPECT_FALSE(r.IsOk());
    EXPECT_TRUE(r.Beeps());
}

// ---- separate and combine strands ----------------------------------------------------------

TEST_F(SignatureCommands, CombiningPutsTwoStavesPartsOnOneAndSeparatingSplitsThemAgain)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    const std::vector<NOTE> music = NotesOf(view.S().StrandAt(1));
    ASSERT_EQ(view.S().Structure().StaveCount(), 2);
    EXPECT_FALSE(SeparateStrandsEnabled(view));
    EXPECT_FALSE(SeparateStrandsCallback(view).IsOk()) << "one part on the stave";

    ASSERT_TRUE(CombineStrandsCallback(view).IsOk());
    const ScoreStructure& s = view.S().Structure();
    EXPECT_EQ(s.StaveCount(), 1);
    EXPECT_EQ(s.StaveStrandCount(0), 2);
    EXPECT_EQ(NotesOf(view.S().StrandAt(1)), music) << "the music is untouched";
    EXPECT_FALSE(CombineStrandsCallback(view).IsOk()) << "no stave below";

    view.CaretAt(0);
    EXPECT_TRUE(SeparateStrandsEnabled(view));
    ASSERT_TRUE(SeparateStrandsCallback(view).IsOk());
    EXPECT_EQ(view.S().Structure().StaveCount(), 2);
    EXPECT_EQ(view.S().Structure().StaveStrandCount(0), 1);
    EXPECT_EQ(view.S().Structure().StaveStrandCount(1), 1);
}

TEST_F(SignatureCommands, CombiningRefusesStavesOfDifferentKinds)
{
    SignatureView view;
    view.Use(KeyMusic(0, 2));
    view.S().Structure().SetStaveKindCode(1, 'C');
    const EditResult r = CombineStrandsCallback(view);
    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(r.MessageId(), kMsgStavesCannotCombine);
    EXPECT_EQ(view.S().Structure().StaveCount(), 2);
}

// A chord-symbol stave turned into a percussion stave keeps its rhythm: each
// timed chord symbol becomes a note of its value on the percussion line.
TEST_F(SignatureCommands, AChordStaveTurnedPercussionPlaysItsChordSymbolsAsNotes)
{
    SignatureView view;
    view.Use(KeyMusic(0));
    ASSERT_TRUE(view.S().Structure().SetStaveKindCode(0, 'C'));
    std::vector<int> cells;
    Strand& strand = view.S().StrandAt(0);
    for (int i = 0; i < strand.Count(); ++i) {
        LNK& cell = strand.CellAt(i);
        if (!CellHasNote(&cell))
            continue;
        NOTE chord(kDefaultChordWord);
        chord.w = field::dot.Set(field::typ.Set(chord.w, field::typ.Get(cell.item.word.w)), 0);
        ASSERT_TRUE(ItemIsChordSymbol(&chord));
        cell.item.word = chord;
        cells.push_back(i);
    }
    ASSERT_FALSE(cells.empty());

    ASSERT_TRUE(ChangeStaveType(view, 0, '1', false, nullptr).IsOk());
    EXPECT_EQ(view.S().Structure().StaveKind(0), '1');
    for (const LNK& cell : view.S().StrandAt(0))
        EXPECT_EQ(CellFindFirst(&cell, ItemIsChordSymbol), 0) << "no chord symbol is left";
    int notes = 0;
    for (const LNK& cell : view.S().StrandAt(0))
        if (const ITM* note = CellFindItem(&cell, ItemIsNote)) {
            EXPECT_EQ(field::typ.Get(note->word.w), static_cast<std::uint32_t>(kCrotchet));
            ++notes;
        }
    EXPECT_EQ(notes, static_cast<int>(cells.size()));
}

} // namespace
