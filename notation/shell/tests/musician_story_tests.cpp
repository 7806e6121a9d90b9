// Pieces a musician writes, start to finish on the real main window: a new
// score from a shipped template, notes typed with the keys, lyrics, repeats
// and endings; saved, reopened and printed, and the printed page checked.
#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/state.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/score/stave_entry.h"
#include "notation/model/chord_name.h"
#include "notation/model/clef.h"
#include "notation/render/score_drawer.h"
#include "notation/commands/spacing_commands.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/template_combo_box.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/text_entry.h"
#include "notation/score/caret_position.h"
#include "notation/model/item_fields.h"
#include "notation/dialogs/chord_selector.h"
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/dialogs/instrument_dialog.h"
#include "notation/score/part_table.h"
#include "notation/midi/tests/midi_file_reader.h"
#include "played_notes.h"
#include "notation/model/pitch.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/dialogs/sheets/score_properties.h"
#include "notation/dialogs/spin_button.h"
#include "notation/render/layout_check.h"
#include "notation/render/layout_probe.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include "platform/ui/control_id.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class MusicianStoryTests : public StoryFixture {
protected:
    MusicianStoryTests()
        : StoryFixture("musician")
    {
    }

    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) == nullptr) {
            if (answerDialog)
                return answerDialog(dialog);
            if (dialog.windowTitle() == QStringLiteral("Add lyric line"))
                return Accept(dialog); // the side offered: below the stave
        }
        return StoryFixture::AnswerDialog(dialog);
    }

    // Score > Add lyric line on the caret's stave, then `words` typed into the
    // new line from the first note of stave `stave` (Ctrl+Home, the stave
    // reached with Ctrl+Up/Down, Ctrl+Shift+Down down to the new line) and
    // Return: the new
    // line's number; -1, after a failure, where no line was added or no
    // entry opened on that stave.
    int SingWords(int stave, const QString& words)
    {
        Trigger(cmd::LyricLineAdd);
        const int line = view->CaretEditorLyricLine();
        if (line < 0) {
            ADD_FAILURE() << "no lyric line added";
            return -1;
        }
        view->CloseEditor();
        view->setFocus();
        Key(Qt::Key_Home, Qt::ControlModifier);
        for (int guard = 0; guard < 8 && view->Caret().StaveIndex() < stave; ++guard)
            Key(Qt::Key_Down, Qt::ControlModifier);
        for (int guard = 0; guard < 8 && view->Caret().StaveIndex() > stave; ++guard)
            Key(Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(view->Caret().StaveIndex(), stave);
        // Down the stave's lyric lines to the new one.
        for (int guard = 0; guard < 8 && (guard == 0 || view->CaretEditorLyricLine() != line); ++guard)
            Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        if (!view->IsTextEntryOpen() || QApplication::focusWidget() == nullptr) {
            ADD_FAILURE() << "no syllable entry opened";
            return -1;
        }
        TypeText(QApplication::focusWidget(), words, true);
        Key(QApplication::focusWidget(), Qt::Key_Return);
        return line;
    }

    // The answer to Score > Key...: the key selector one step up (a sharp
    // more), OK.
    static int KeyOneStepUp(QDialog& d)
    {
        EXPECT_NE(dynamic_cast<CKeySelectorDlg*>(&d), nullptr);
        if (auto* spin = dynamic_cast<SpinButton*>(FindControl(&d, CKeySelectorDlg::kSpin)))
            spin->Step(1);
        d.accept();
        return d.result();
    }

    // The note cells of a strand that carry a syllable of the lyric line.
    int SungNotes(int strand, int line) const
    {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(strand))
            n += CellHasNote(&cell) && CellLyric(&cell, line) != nullptr ? 1 : 0;
        return n;
    }


    // The bar of each chord symbol of the chord stave (strand 0), where a
    // chord symbol stands at the time a bar of the melody (strand 1)
    // begins; -1 for one that stands anywhere else (over no bar of the
    // melody, or inside a bar).
    std::vector<int> ChordBars() const
    {
        Score* score = view->GetScore();
        std::vector<int> barStarts { -1 };
        for (STATE melody(score, 1); !melody.AtEndOfPart(); melody.StepForward(MoveCurrentStrandOnly)) {
            if (barStarts.back() < 0 && CellHasNoteOrRest(melody.Cell()))
                barStarts.back() = melody.TimePosition();
            if (CellHasMainBarline(melody.Cell()) != 0)
                barStarts.push_back(-1);
        }
        std::vector<int> bars;
        for (STATE chords(score, 0); !chords.AtEndOfPart(); chords.StepForward(MoveCurrentStrandOnly)) {
            if (!CellHasChordSymbol(chords.Cell()))
                continue;
            const auto at = std::find(barStarts.begin(), barStarts.end(), chords.TimePosition());
            bars.push_back(at == barStarts.end() ? -1 : static_cast<int>(at - barStarts.begin()));
        }
        return bars;
    }

    std::function<int(QDialog&)> answerDialog; // the answer to other dialogs while set
};

// "Old Hundredth" (Genevan Psalter, 1551), its first line in C for four
// voices on four staves, the words under the soprano.
TEST_F(MusicianStoryTests, AnSatbHymnOnFourStavesWithWordsUnderTheSoprano)
{
    ASSERT_NE(NewFromTemplate("SATB choir"), nullptr);
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 4);
    // Soprano C C B A | G C D E; alto G G G F | E G G G; tenor (written an
    // octave up) E E D C | C C B C; bass C A G F | C A G C.
    const std::vector<std::vector<int>> voices {
        { 1, 1, 0, -1, -2, 1, 2, 3 },
        { -2, -2, -2, -3, -4, -2, -2, -2 },
        { 3, 3, 2, 1, 1, 1, 0, 1 },
        { -1, -3, -4, -5, -1, -3, -4, -1 },
    };
    for (std::size_t voice = 0; voice < voices.size(); ++voice) {
        if (voice > 0)
            Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().StaveIndex(), static_cast<int>(voice));
        Key(Qt::Key_End);
        Notes(Qt::Key_3, voices[voice]);
    }
    EXPECT_TRUE(messages.empty());
    for (int voice = 0; voice < 4; ++voice)
        ASSERT_EQ(StrandNotes(voice).size(), 8u) << "voice " << voice;

    // The words under the soprano.
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    const int line = SingWords(0, "All peo-ple that on earth do dwell ");
    ASSERT_GE(line, 0);
    EXPECT_EQ(SungNotes(0, line), 8);

    // Saved, reopened: the same four voices and the words.
    const std::vector<NOTE> soprano = StrandNotes(0);
    const std::vector<NOTE> bass = StrandNotes(3);
    ASSERT_TRUE(ReopenSaved("hymn.sx"));
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 4);
    EXPECT_EQ(StrandNotes(0).size(), soprano.size());
    EXPECT_EQ(StrandNotes(3).size(), bass.size());
    for (std::size_t k = 0; k < soprano.size() && k < StrandNotes(0).size(); ++k)
        EXPECT_EQ(ItemScaleStep(&StrandNotes(0)[k]), ItemScaleStep(&soprano[k]));
    EXPECT_EQ(SungNotes(0, line), 8);

    const PrintedPages printed = PrintAndMeasure("hymn");
    EXPECT_EQ(printed.Report(), "");
    EXPECT_TRUE(messages.empty());
    view->Document().SetModifiedFlag(false);
}

// A song for voice and piano: the melody in the voice, the piano's hands
// below it, and the words typed under the voice. The syllables land on the
// voice's notes only, and the editor stands between the voice and the
// piano where the words are drawn.
TEST_F(MusicianStoryTests, ASongsWordsGoUnderTheVoiceAndAboveThePiano)
{
    ASSERT_NE(NewFromTemplate("Voice and piano"), nullptr);
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 3);
    // Seven crotchets on each stave (steps from its middle line).
    const std::vector<std::vector<int>> staves {
        { -1, -2, -3, -2, -1, -1, -1 },
        { -3, -1, 1, -1, -3, -1, 1 },
        { -1, 3, -1, 3, -1, 3, -1 },
    };
    for (std::size_t stave = 0; stave < staves.size(); ++stave) {
        if (stave > 0)
            Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().StaveIndex(), static_cast<int>(stave));
        Key(Qt::Key_End);
        Notes(Qt::Key_3, staves[stave]);
    }
    for (int strand = 0; strand < 3; ++strand)
        ASSERT_EQ(StrandNotes(strand).size(), 7u) << "strand " << strand;

    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 2; ++i)
        Key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    const int line = SingWords(0, "Ma-ry had a lit-tle lamb ");
    ASSERT_GE(line, 0);
    EXPECT_EQ(SungNotes(0, line), 7);
    for (int strand = 1; strand < 3; ++strand)
        for (const LNK& cell : view->GetScore()->StrandAt(strand))
            EXPECT_EQ(CellLyric(&cell, line), nullptr) << "no words on the piano";
    EXPECT_TRUE(messages.empty());

    // Back on the first syllable: the editor lies below the voice's stave
    // and above the piano's, over "Ma".
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    Key(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Editor().text(), "Ma");
    const auto staveCentreY = [&](int stave) {
        POINT p { 0, view->Drawer().StaveCentrePoint(0, stave).y };
        view->Drawer().LogicalToDevice(&p, 1);
        return p.y;
    };
    const QRect editor = view->Editor().geometry();
    EXPECT_GT(editor.top(), staveCentreY(0));
    EXPECT_LT(editor.bottom(), staveCentreY(1));
    Key(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(view->IsTextEntryOpen());

    const PrintedPages printed = PrintAndMeasure("song");
    EXPECT_EQ(printed.Report(), "");
    view->Document().SetModifiedFlag(false);
}

// The n-th main bar line cell (from 0) of a strand, or -1.
int BarlineCell(const Score& score, int strand, int n)
{
    const Strand& cells = score.StrandAt(strand);
    for (int k = 0; k < cells.Count(); ++k)
        if (CellHasMainBarline(&cells.CellAt(k)) != 0 && n-- == 0)
            return k;
    return -1;
}

// "Ode to Joy" (Beethoven, 1824) as a lead sheet in C: chord symbols over
// the melody, the words under it (Henry van Dyke, 1907), the first line
// repeated with a first and a second ending.
TEST_F(MusicianStoryTests, ALeadSheetWithChordsWordsRepeatsAndEndings)
{
    ASSERT_NE(NewFromTemplate("Lead sheet"), nullptr);
    const Score* score = view->GetScore();
    ASSERT_EQ(score->Structure().StaveCount(), 2);
    ASSERT_EQ(score->Structure().StaveKind(0), 'C');

    // The melody on the lower stave: E E F G | G F E D | C C D E | E. D D |
    // D. C C.
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { 3, 3, 4, 5, 5, 4, 3, 2, 1, 1, 2, 3, 3 });
    Key(Qt::Key_Apostrophe); // the dot
    Notes(Qt::Key_4, { 2 });
    Notes(Qt::Key_2, { 2 });
    Notes(Qt::Key_3, { 2 });
    Key(Qt::Key_Apostrophe); // the dot
    Notes(Qt::Key_4, { 1 });
    Notes(Qt::Key_2, { 1 });
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(StrandNotes(1).size(), 18u);

    // A chord symbol a bar on the chord stave: C G C G C (the chord stave
    // reads its middle line as C).
    Key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    Key(Qt::Key_End); // the end of the chord stave's music: its first empty bar
    Key(Qt::Key_1);
    for (const int step : { 0, 4, 0, 4, 0 })
        NoteAt(step);
    const auto chordNames = [this] {
        std::vector<std::string> names;
        for (const LNK& cell : view->GetScore()->StrandAt(0)) {
            if (const ITM* chord = CellFindItem(&cell, ItemIsChordSymbol))
                names.push_back(ChordNameString(&chord->word, 0, kDefaultChordStyle, false));
        }
        return names;
    };
    EXPECT_EQ(chordNames(), (std::vector<std::string> { "C", "G", "C", "G", "C" }));
    EXPECT_EQ(ChordBars(), (std::vector<int> { 0, 1, 2, 3, 4 })) << "one chord under each bar of the melody";
    EXPECT_TRUE(messages.empty());

    // The words under the melody.
    Key(Qt::Key_Down, Qt::ControlModifier);
    const int line
        = SingWords(1, "Joy-ful, joy-ful, we a-dore thee, God of glo-ry, Lord of love; Hearts un-fold ");
    ASSERT_GE(line, 0);
    EXPECT_EQ(SungNotes(1, line), 18);

    // The repeat at the end of bar 4, the first ending over bar 4, the
    // second over bar 5.
    const auto onBarline = [this](int n) {
        const int cell = BarlineCell(*view->GetScore(), 1, n);
        ASSERT_GE(cell, 0);
        view->CaretGoTo(CaretPosition { 1, cell, 0, 0 });
    };
    onBarline(3);
    Key(Qt::Key_Colon);
    onBarline(2);
    const int beepsBefore = beeps;
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::BarlineFirstTime);
    EXPECT_EQ(UndoLabel(), "&Undo bar brackets\tCtrl+Z") << "the first ending";
    onBarline(4); // the second ending ends here
    Trigger(cmd::BarlineSecondTime);
    EXPECT_EQ(UndoLabel(), "&Undo bar brackets\tCtrl+Z") << "the second ending";
    EXPECT_EQ(beeps, beepsBefore);
    EXPECT_TRUE(messages.empty());
    // The bar-line tests read the bar information stored after the word:
    // they take the item in its cell.
    const auto barlineItem = [this](int n) -> const NOTE* {
        static const ITM none {};
        const int cell = BarlineCell(*view->GetScore(), 1, n);
        const ITM* bar = cell >= 0 ? CellFindItem(&view->GetScore()->StrandAt(1).CellAt(cell), ItemIsBarline) : nullptr;
        return bar != nullptr ? &bar->word : &none.word;
    };
    const auto checkForm = [&](const char* when) {
        SCOPED_TRACE(when);
        const NOTE* end = barlineItem(3);
        EXPECT_NE(ItemIsRepeatEnd(end), 0) << "the repeat";
        EXPECT_NE(ItemIsBracketStartBarline(barlineItem(2)), 0) << "the first ending starts";
        EXPECT_NE(ItemIsBracketEndBarline(end), 0) << "and ends at the repeat";
        EXPECT_NE(ItemIsBracketStartBarline(end), 0) << "the second ending starts";
        EXPECT_NE(ItemIsBracketEndBarline(barlineItem(4)), 0) << "and ends after bar 5";
    };
    checkForm("entered");

    ASSERT_TRUE(ReopenSaved("lead sheet.sx"));
    EXPECT_EQ(StrandNotes(1).size(), 18u);
    EXPECT_EQ(chordNames(), (std::vector<std::string> { "C", "G", "C", "G", "C" }));
    EXPECT_EQ(ChordBars(), (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(SungNotes(1, line), 18);
    checkForm("reopened");

    // The end repeat (with the first ending's bracket and hook over it) ends
    // exactly at the melody stave's end, and the words stand apart: the room
    // each syllable made while it was typed is kept, on a full line too.
    const PrintedPages printed = PrintAndMeasure("lead-sheet");
    EXPECT_EQ(printed.Report(), "");
    EXPECT_TRUE(messages.empty());
    // The endings' brackets stand under the chord names over them, clear
    // of them.
    PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    ASSERT_NE(layout, nullptr);
    const LayoutProbe probe = ProbeLayout(layout->Drawer(), layout->PageCount(), 300);
    std::vector<CRect> names;
    std::vector<CRect> brackets;
    for (const DrawnMark& m : probe.Marks()) {
        if (m.kind == DrawnKind::kSymbol && m.stave == 0)
            names.push_back(m.box);
        else if (m.kind == DrawnKind::kSymbol && m.stave == 1 && m.box.Width() > 300 / 2)
            brackets.push_back(m.box);
    }
    EXPECT_EQ(names.size(), 5u);
    ASSERT_EQ(brackets.size(), 2u) << "the first and the second ending";
    for (const CRect& bracket : brackets) {
        for (const CRect& name : names) {
            CRect meet;
            EXPECT_FALSE(meet.IntersectRect(bracket, name))
                << "a chord name at (" << name.left << "," << name.top << ") on the bracket at (" << bracket.left
                << "," << bracket.top << ")-(" << bracket.right << "," << bracket.bottom << ")";
        }
    }
    view->Document().SetModifiedFlag(false);
}

// The opening of the Major-General's patter song (Gilbert and Sullivan,
// 1879) on the shipped piano score: the tune in quavers in the right hand,
// crotchets in the left, and the words, long syllables on short notes,
// typed under the right hand. Every syllable makes its room as it is typed,
// on a full line too (the line hands bars on to the next), and keeps it when
// the score is laid out again and read back from its file.
TEST_F(MusicianStoryTests, APatterSongsLongWordsOnQuaversKeepTheirRoom)
{
    ASSERT_NE(NewFromTemplate("Piano"), nullptr);
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 2);
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    Key(Qt::Key_End);
    Notes(Qt::Key_4, { -3, -3, -3, -3, -2, -2, -2, -2, -1, -1, -1, -1, 0, 0, 1, -3 });
    // The left hand from a click on the lower stave's first (hidden) rest.
    const int ghost = NthCell(view, 1, 0, CellHasGhostRest);
    ASSERT_GE(ghost, 0);
    Click(DrawnPoint(view, 1, ghost));
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    Notes(Qt::Key_3, { -3, 1, -3, 1, -3, 1, -3, -3 });
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(StrandNotes(0).size(), 16u);
    ASSERT_EQ(StrandNotes(1).size(), 8u);
    // How far the music reaches: the position of the strand's last cell.
    const auto reach = [this] {
        const Score* score = view->GetScore();
        STATE at(const_cast<Score*>(score), 0);
        at.MoveToCell(score->StrandAt(0).Count() - 1, MoveCurrentStrandOnly);
        return at.TimePosition();
    };
    const int reachBefore = reach();

    Key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    const int line = SingWords(0, "I am the ve-ry mo-del of a mod-ern Ma-jor-Gen-er-al, ");
    ASSERT_GE(line, 0);
    EXPECT_FALSE(view->IsTextEntryOpen());
    EXPECT_EQ(SungNotes(0, line), 16);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    // (Whether that takes bars to a new line depends on the page and the
    // text face; the words' room is what must grow.)
    EXPECT_GT(reach(), reachBefore) << "the words' room widened the bars";

    // Every sung note stands from the next at least as far as the two
    // syllables need.
    const auto roomKept = [this, line](const char* when) {
        SCOPED_TRACE(when);
        const Score* score = view->GetScore();
        STATE at(const_cast<Score*>(score), 0);
        const Strand& cells = score->StrandAt(0);
        int previous = -1;
        int previousTime = 0;
        for (int k = 0; k < cells.Count(); ++k) {
            if (CellLyric(&cells.CellAt(k), line) == nullptr || CellHasNote(&cells.CellAt(k)) == 0)
                continue;
            at.MoveToCell(k, MoveCurrentStrandOnly);
            if (previous >= 0) {
                const int need = CellGapPositions(&cells.CellAt(previous), &cells.CellAt(k), at.GetTextContext());
                EXPECT_GE(at.TimePosition() - previousTime, need) << "cells " << previous << " and " << k;
            }
            previous = k;
            previousTime = at.TimePosition();
        }
    };
    roomKept("typed");

    // Layout > Reformat, then saved and reopened: the room stays.
    Trigger(cmd::LayoutReformat);
    roomKept("reformatted");
    ASSERT_TRUE(ReopenSaved("patter song.sx"));
    EXPECT_EQ(SungNotes(0, line), 16);
    roomKept("reopened");
    const PrintedPages printed = PrintAndMeasure("patter-song");
    EXPECT_EQ(printed.Report(), "");
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    view->Document().SetModifiedFlag(false);
}

// The note cells of a strand bar by bar (main bar lines split them): each
// note as its diatonic place (octave * 7 + scale step).
std::vector<std::vector<int>> DiatonicBars(const Score& score, int strand)
{
    std::vector<std::vector<int>> bars(1);
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasMainBarline(&cell) != 0) {
            bars.emplace_back();
            continue;
        }
        if (CellHasNote(&cell) == 0)
            continue;
        const NOTE w = CellMainItemWord(&cell);
        bars.back().push_back(ItemOctave(&w) * 7 + ItemScaleStep(&w));
    }
    while (!bars.empty() && bars.back().empty())
        bars.pop_back();
    return bars;
}

// Two hands reaching towards each other on the shipped piano score: the
// right hand low under the treble stave, the left hand high over the bass
// stave at the same beats, three ledger lines each, and a p between them.
// The bass stave stands lower than the other systems' so that the notes and
// the p keep clear of each other on the printed page and in the window, and
// a click on the moved stave lands on it at the step drawn there.
TEST_F(MusicianStoryTests, HandsReachingTowardsEachOtherMoveTheBassStaveDown)
{
    ASSERT_NE(NewFromTemplate("Piano"), nullptr);
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 2);
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { -10, -9, -10, -9 });
    const auto devicePoint
        = [this](int strand, int cell, int step) { return DrawnPoint(view, strand, cell, 0, step); };
    const int ghost = NthCell(view, 1, 0, CellHasGhostRest);
    ASSERT_GE(ghost, 0);
    Click(devicePoint(1, ghost, 0));
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    Notes(Qt::Key_3, { 10, 9, 10, 9 });
    ASSERT_EQ(StrandNotes(0).size(), 4u);
    ASSERT_EQ(StrandNotes(1).size(), 4u);
    // A p under the right hand's first note, between the hands: it stays
    // under the right hand's notes and the bass stave makes room for it.
    const int first = NthCell(view, 0, 0);
    Click(devicePoint(0, first, -10));
    ASSERT_EQ(view->Caret().CellIndex(), first);
    Key(Qt::Key_P);
    ASSERT_NE(CellFindItem(&view->GetScore()->StrandAt(0).CellAt(first), ItemIsDynamic), nullptr);

    const PrintedPages printed = PrintAndMeasure("hands-apart");
    EXPECT_EQ(printed.Report(), "");

    // The window's page: the bass stave of the first system moved down by
    // what the notes need, the treble stave where it was.
    view->viewport()->repaint();
    PumpPosted();
    const PageMetrics& m = view->Drawer().Metrics();
    const int second = NthCell(view, 1, 1);
    ASSERT_GE(second, 0);
    const QPoint middle = devicePoint(1, second, 0);
    EXPECT_EQ(m.StaveShift(0, 0), 0);
    EXPECT_GT(m.StaveShift(0, 1), 2 * m.UnitY()) << "the bass stave stands lower than the plan has it";
    EXPECT_EQ(m.StaveOffset(0, 1), m.PlanStaveOffset(1) + m.StaveShift(0, 1));
    // Clicks on the moved stave's top line and in the room opened above it
    // land on the bass stave, at the steps drawn there.
    Click(devicePoint(1, second, 4));
    EXPECT_EQ(view->Caret().StaveIndex(), 1);
    EXPECT_EQ(view->Caret().SavedPosition().stepOffset, 4);
    Click(devicePoint(1, second, 6));
    EXPECT_EQ(view->Caret().StaveIndex(), 1);
    EXPECT_EQ(view->Caret().SavedPosition().stepOffset, 6);
    Click(middle);
    EXPECT_EQ(view->Caret().StaveIndex(), 1);
    EXPECT_EQ(view->Caret().SavedPosition().stepOffset, 0);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    view->Document().SetModifiedFlag(false);
}

// The Minuet in G major from the Notebook for Anna Magdalena Bach (1725),
// its first eight bars on the shipped piano score: 3/4 and G major set at
// the start, both hands typed with the keys (a chord, dotted minims, a tie
// over the last bar), slurs, dynamics and hairpins put on with the mouse and
// the menus, then D major from bar 5 with a key change in both hands; saved, reopened and printed, and the page measured.
TEST_F(MusicianStoryTests, APianoMinuetWithChordsTiesSlursDynamicsAndAKeyChange)
{
    ASSERT_NE(NewFromTemplate("Piano"), nullptr);
    const ScoreStructure& structure = view->GetScore()->Structure();
    ASSERT_EQ(structure.StaveCount(), 2);
    EXPECT_NE(structure.StaveFlags(0) & kStaveBrace, 0u) << "a brace over the grand stave";
    {
        STATE lower(view->GetScore(), 1);
        lower.MoveToCell(view->GetScore()->StrandAt(1).Count() - 1, MoveCurrentStrandOnly);
        EXPECT_EQ(ClefCode(lower.ClefAt(MoveBackward)), kClefBass);
    }

    // Score > Key... and Score > Time signature... at the start: one sharp, 3/4.
    Key(Qt::Key_Home, Qt::ControlModifier);
    answerDialog = KeyOneStepUp;
    Trigger(cmd::ScoreKeySignature);
    Key(Qt::Key_Home, Qt::ControlModifier);
    answerDialog = [](QDialog& d) { return AnswerTimeSignature(d, -1); };
    Trigger(cmd::ScoreTimeSignature);
    answerDialog = {};
    EXPECT_EQ(view->GetScore()->TuneSettings().TimeSig().numerator, 3);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    // The right hand (steps from the treble stave's middle line B):
    // D G A B C | D G G | E C D E F# | G G G | C D C B A | B C B A G |
    // F# G A B G | A (a minim tied to a crotchet).
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { 2 });
    Notes(Qt::Key_4, { -2, -1, 0, 1 });
    Notes(Qt::Key_3, { 2, -2, -2, 3 });
    Notes(Qt::Key_4, { 1, 2, 3, 4 });
    Notes(Qt::Key_3, { 5, -2, -2, 1 });
    Notes(Qt::Key_4, { 2, 1, 0, -1 });
    Notes(Qt::Key_3, { 0 });
    Notes(Qt::Key_4, { 1, 0, -1, -2 });
    Notes(Qt::Key_3, { -3 });
    Notes(Qt::Key_4, { -2, -1, 0, -2 });
    Notes(Qt::Key_2, { -1 });
    Notes(Qt::Key_3, { -1 });
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(StrandNotes(0).size(), 33u);

    // The mouse on the notes, where the view draws them.
    const auto noteCell = [this](int strand, int k, int (*test)(const LNK*) = CellHasNote) {
        return NthCell(view, strand, k, test);
    };
    const auto pointOf = [this](int strand, int cell) { return DrawnPoint(view, strand, cell); };
    // The left hand (bass clef, steps from D): a click on the lower stave's
    // first (hidden) rest, then a G major chord and A | B. | C. | B. | A. |
    // G. (dotted minims) | D B G | D D C.
    Click(pointOf(1, noteCell(1, 0, CellHasGhostRest)));
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    ASSERT_TRUE(CellHasGhostRest(view->Caret().Cell()));
    Notes(Qt::Key_2, { 3 });
    Key(Qt::Key_Left); // the gap after the G
    Key(Qt::Key_Left);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell())) << "back on the G";
    ASSERT_EQ(view->Caret().CellOffset(), 0);
    NoteAt(5); // B and D on the G: the chord
    NoteAt(7);
    for (int guard = 0; guard < 8 && CellHasGhostRest(view->Caret().Cell()) == 0; ++guard)
        Key(Qt::Key_Right);
    ASSERT_TRUE(CellHasGhostRest(view->Caret().Cell())) << "on to the rest of the bar";
    Notes(Qt::Key_3, { 4 });
    for (const int step : { 5, 6, 5, 4, 3 }) {
        Notes(Qt::Key_2, { step });
        Key(Qt::Key_Apostrophe); // the dot
    }
    Notes(Qt::Key_3, { 7, 5, 3, 7, 0, 6 });
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(StrandNotes(1).size(), 13u);
    std::vector<std::vector<int>> bars[2] = { DiatonicBars(*view->GetScore(), 0), DiatonicBars(*view->GetScore(), 1) };
    for (int hand = 0; hand < 2; ++hand)
        ASSERT_EQ(bars[hand].size(), 8u) << "hand " << hand;
    int heads = 0;
    for (const LNK& cell : view->GetScore()->StrandAt(1))
        heads = std::max(heads, CellHasNote(&cell) != 0 ? CellPitchedCount(&cell) : 0);
    EXPECT_EQ(heads, 3) << "the chord of bar 1";

    // A block over right-hand notes `first` to `last` (a drag from a step
    // above the first to a step below the last).
    const auto selectNotes = [&](int first, int last) {
        const QPoint a = pointOf(0, noteCell(0, first));
        const QPoint b = pointOf(0, noteCell(0, last));
        Drag(a - QPoint(2, 6), b + QPoint(4, 6));
        ASSERT_TRUE(view->IsBlockSelected());
        ASSERT_NE(view->Selection().Flags() & BLOC::kScopeStrand, 0u) << "a drag on one stave selects that stave";
    };

    // Slurs over the quavers of bars 1 and 3 (L).
    for (const int first : { 1, 9 }) {
        selectNotes(first, first + 3);
        Key(Qt::Key_L);
        EXPECT_EQ(UndoLabel(), "&Undo phrase mark\tCtrl+Z");
        Key(Qt::Key_Escape);
    }
    // p on the first note (its key), mf at bar 5 (Dynamics menu), a
    // crescendo over bar 3 and a diminuendo over bar 7 (Dynamics menu).
    Click(pointOf(0, noteCell(0, 0)));
    ASSERT_EQ(view->Caret().CellIndex(), noteCell(0, 0));
    Key(Qt::Key_P);
    Click(pointOf(0, noteCell(0, 16)));
    ASSERT_EQ(view->Caret().CellIndex(), noteCell(0, 16));
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::DynamicMf);
    selectNotes(8, 12);
    Trigger(cmd::HairpinCrescendo);
    Key(Qt::Key_Escape);
    selectNotes(26, 30);
    Trigger(cmd::HairpinDiminuendo);
    Key(Qt::Key_Escape);
    triggerCheck = TriggerCheck::kNone;

    // The tie in the last bar: a click between the minim A and the crotchet
    // A (inside the minim's time), then T.
    {
        const QPoint a = pointOf(0, noteCell(0, 31));
        const QPoint b = pointOf(0, noteCell(0, 32));
        Click(QPoint((a.x() + b.x()) / 2, a.y()));
    }
    ASSERT_EQ(view->Caret().CellIndex(), noteCell(0, 31));
    ASSERT_GT(view->Caret().CellOffset(), 0);
    Key(Qt::Key_T);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    // From bar 5 in D major: the caret on the bar line before bar 5 (Ctrl+Right
    // four times), Score > Key... one step up. Both hands change and move
    // alike (the notes keep their places in the scale).
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int k = 0; k < 4; ++k)
        Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(CellHasMainBarline(view->Caret().Cell()));
    answerDialog = KeyOneStepUp;
    boxAnswer = kAnswerYes; // room around the staves for the moved notes
    Trigger(cmd::ScoreKeySignature);
    boxAnswer = kAnswerNo;
    answerDialog = {};
    EXPECT_EQ(UndoLabel(), "&Undo key signature\tCtrl+Z");
    const std::vector<std::vector<int>> typed[2] = { bars[0], bars[1] };
    int shift = 0;
    for (int hand = 0; hand < 2; ++hand) {
        SCOPED_TRACE(hand);
        const std::vector<std::vector<int>> now = DiatonicBars(*view->GetScore(), hand);
        ASSERT_EQ(now.size(), 8u);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(now[b], typed[hand][b]) << "bar " << b + 1 << " keeps its notes";
        for (int b = 4; b < 8; ++b) {
            ASSERT_EQ(now[b].size(), typed[hand][b].size());
            for (std::size_t k = 0; k < now[b].size(); ++k) {
                if (shift == 0)
                    shift = now[b][k] - typed[hand][b][k];
                EXPECT_EQ(now[b][k] - typed[hand][b][k], shift) << "bar " << b + 1;
            }
        }
        bars[hand] = now;
    }

    // What the score holds, entered and after reopening.
    const auto checkScore = [&](const char* when) {
        SCOPED_TRACE(when);
        const Score& score = *view->GetScore();
        for (int hand = 0; hand < 2; ++hand) {
            EXPECT_EQ(DiatonicBars(score, hand), bars[hand]) << "hand " << hand;
            int keys = 0;
            for (const LNK& cell : score.StrandAt(hand))
                keys += CellHasKeyChange(&cell) != 0 ? 1 : 0;
            EXPECT_EQ(keys, 1) << "the key change in hand " << hand;
        }
        int slurEnds = 0;
        int tied = 0;
        int dynamics = 0;
        int hairpins = 0;
        for (const LNK& cell : score.StrandAt(0)) {
            slurEnds += CellPhraseRole(&cell) == 2 ? 1 : 0;
            if (CellHasNote(&cell) != 0 && field::tie.Get(cell.item.word.w) != 0)
                ++tied;
            for (const CPT* node = &cell; node != nullptr; node = node->next) {
                dynamics += ItemIsDynamic(&node->item.word) != 0 ? 1 : 0;
                hairpins += ItemIsHairpin(&node->item.word) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(slurEnds, 2) << "two slurs";
        EXPECT_EQ(tied, 1) << "the tie";
        EXPECT_EQ(dynamics, 2) << "p and mf";
        EXPECT_EQ(hairpins, 4) << "two hairpins, start and end each";
        EXPECT_EQ(score.TuneSettings().TimeSig().numerator, 3);
    };
    checkScore("entered");
    ASSERT_TRUE(ReopenSaved("minuet.sx"));
    checkScore("reopened");

    const PrintedPages printed = PrintAndMeasure("minuet");
    EXPECT_EQ(printed.Report(), "");

    // The p of bar 1 between the hands, as printed: a gap over it to the
    // right hand's notes (and stave) and one under it to the bass chord (and
    // stave), the two alike within a step, though the crescendo of bar 3
    // takes the line of the stave's dynamics lower.
    {
        Score& score = *view->GetScore();
        PrinterPageLayout* layout = PrinterLayoutOf(&score);
        ASSERT_NE(layout, nullptr);
        const LayoutProbe probe = ProbeLayout(layout->Drawer(), layout->PageCount(), 300);
        CRect p;
        int step = 0; // half a space: an eighth of the five lines' height
        for (const DrawnMark& m : probe.Marks())
            if (m.page == 0 && m.line == 0 && m.kind == DrawnKind::kStave && m.stave == 0)
                step = m.box.Height() / 8;
            else if (m.page == 0 && m.line == 0 && m.kind == DrawnKind::kSymbol && m.strand == 0 && m.cell >= 0
                && CellFindItem(&score.StrandAt(0).CellAt(m.cell), ItemIsDynamic) != nullptr)
                p = m.box;
        ASSERT_FALSE(p.IsRectEmpty()) << "the p is printed";
        ASSERT_GT(step, 0);
        int over = INT_MIN;
        int under = INT_MAX;
        for (const DrawnMark& m : probe.Marks()) {
            if (m.page != 0 || m.line != 0 || m.box.right <= p.left || m.box.left >= p.right)
                continue;
            const bool music = m.kind == DrawnKind::kStave || m.kind == DrawnKind::kNote || m.kind == DrawnKind::kStem
                || m.kind == DrawnKind::kLedger || m.kind == DrawnKind::kBeam || m.kind == DrawnKind::kAccidental;
            if (music && m.stave == 0)
                over = std::max(over, static_cast<int>(m.box.bottom));
            if (music && m.stave == 1)
                under = std::min(under, static_cast<int>(m.box.top));
        }
        ASSERT_NE(over, INT_MIN);
        ASSERT_NE(under, INT_MAX);
        EXPECT_GT(p.top - over, step / 2) << "clear of the right hand";
        EXPECT_GT(under - p.bottom, step / 2) << "clear of the bass chord";
        EXPECT_LE(std::abs((p.top - over) - (under - p.bottom)), step) << "midway between the hands";
    }
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    view->Document().SetModifiedFlag(false);
}

// The MIDI key of every note of a strand, in order (each head of a chord
// from the top).
std::vector<int> StrandKeys(Score& score, int strand)
{
    std::vector<int> keys;
    for (STATE at(&score, strand); !at.AtEndOfPart(); at.StepForward(MoveCurrentStrandOnly)) {
        if (!CellHasNote(at.Cell()))
            continue;
        const KEY key = at.KeyAt(MoveForward);
        for (const CPT* node = at.Cell(); node != nullptr; node = node->next)
            if (ItemIsNote(&node->item.word))
                keys.push_back(ItemMidiKeyInKey(&node->item.word, key));
    }
    return keys;
}

// A lead sheet in 6/8 from File > New: the shipped lead sheet's time set to
// 6/8, a tune of my own in dotted rhythms under chord symbols chosen on the
// chord stave (the root by the caret's line, a seventh chord through the
// chord selector, each dotted with the apostrophe), two verses, and the
// last bar of the first line a first ending back to the start, a second
// ending after it. Saved, reopened, printed, and the exported MIDI file
// plays the tune with its repeat.
TEST_F(MusicianStoryTests, ALeadSheetInSixEightWithChordsTwoVersesAndEndings)
{
    ASSERT_NE(NewFromTemplate("Lead sheet"), nullptr);
    ASSERT_EQ(view->GetScore()->Structure().StaveKind(0), 'C');
    answerDialog = [](QDialog& d) {
        auto* time = dynamic_cast<CTimeSignatureDlg*>(&d);
        EXPECT_NE(time, nullptr);
        if (time == nullptr)
            return static_cast<int>(QDialog::Rejected);
        dynamic_cast<SpinButton*>(FindControl(&d, CTimeSignatureDlg::kNumeratorSpin))->Step(2);
        dynamic_cast<SpinButton*>(FindControl(&d, CTimeSignatureDlg::kDenominatorSpin))->Step(1);
        d.accept();
        return d.result();
    };
    Trigger(cmd::ScoreTimeSignature);
    answerDialog = {};
    ASSERT_EQ(view->GetScore()->TuneSettings().TimeSig().numerator, 6);
    ASSERT_EQ(view->GetScore()->TuneSettings().TimeSig().denominator, 8);

    // The tune: C4 E8 G4. | A4 G8 F4 E8 | D4 E8 F4 D8 | E4 D8 D4. | C2.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_End);
    const auto crotchetQuaver = [this](int crotchet, int quaver) {
        Notes(Qt::Key_3, { crotchet });
        Notes(Qt::Key_4, { quaver });
    };
    crotchetQuaver(1, 3);
    Notes(Qt::Key_3, { 5 });
    Key(Qt::Key_Apostrophe);
    crotchetQuaver(6, 5);
    crotchetQuaver(4, 3);
    crotchetQuaver(2, 3);
    crotchetQuaver(4, 2);
    crotchetQuaver(3, 2);
    Notes(Qt::Key_3, { 2 });
    Key(Qt::Key_Apostrophe);
    Notes(Qt::Key_2, { 1 });
    Key(Qt::Key_Apostrophe);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    const std::vector<int> steps { 1, 3, 5, 6, 5, 4, 3, 2, 3, 4, 2, 3, 2, 2, 1 };
    std::vector<NOTE> tune = StrandNotes(1);
    ASSERT_EQ(tune.size(), steps.size());
    EXPECT_EQ(ItemDots(&tune[2]), 1);
    EXPECT_EQ(ItemDots(&tune.back()), 1);

    // The chords: C. | F. C. | G7 | G | C, each dotted after it is entered.
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_End);
    Notes(Qt::Key_2, { 0 });
    Key(Qt::Key_Apostrophe);
    Notes(Qt::Key_3, { 3 });
    Key(Qt::Key_Apostrophe);
    NoteAt(0);
    Key(Qt::Key_Apostrophe);
    Key(Qt::Key_2);
    const auto chooseChord = [this](char root, int type) {
        answerDialog = [root, type](QDialog& d) {
            auto* selector = dynamic_cast<CChordSelectorDlg*>(&d);
            EXPECT_NE(selector, nullptr);
            if (selector == nullptr)
                return static_cast<int>(QDialog::Rejected);
            QTest::mouseClick(selector->Button(CChordSelectorDlg::kFirstRoot + (root - 'A')), Qt::LeftButton);
            QTest::mouseClick(selector->Button(type), Qt::LeftButton);
            selector->accept();
            return selector->result();
        };
        Key(Qt::Key_F11);
        answerDialog = {};
    };
    chooseChord('G', 1457); // the seventh chord
    Key(Qt::Key_Apostrophe);
    chooseChord('G', 1456); // the plain triad
    Key(Qt::Key_Apostrophe);
    NoteAt(0);
    Key(Qt::Key_Apostrophe);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    const auto chords = [this] {
        std::vector<std::string> names;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (const ITM* chord = CellFindItem(&cell, ItemIsChordSymbol)) {
                names.push_back(ChordNameString(&chord->word, 0, kDefaultChordStyle, false));
                if (ItemDots(&chord->word) != 1)
                    names.back() += " (not dotted)";
            }
        return names;
    };
    const std::vector<std::string> wanted { "C", "F", "C", "G7", "G", "C" };
    EXPECT_EQ(chords(), wanted);
    EXPECT_EQ(ChordBars(), (std::vector<int> { 0, 1, -1, 2, 3, 4 })) << "C under bar 1, F and C in bar 2...";

    // Two verses: the second skips the first ending (three spaces) and
    // sings the second.
    Key(Qt::Key_Down, Qt::ControlModifier);
    const int verse1 = SingWords(1, "Down by the wa-ter where wil-lows are green, the wind blows soft ");
    ASSERT_GE(verse1, 0);
    EXPECT_EQ(SungNotes(1, verse1), 14);
    const int verse2 = SingWords(1, "Out on the sea the boats sail a-way in the    night ");
    ASSERT_GE(verse2, 0);
    EXPECT_NE(verse2, verse1);
    EXPECT_EQ(SungNotes(1, verse2), 12);

    // The endings: an end repeat after bar 4 (":"), then "[" with the caret
    // on a note (a message says an ending starts at a bar line), "[" on the
    // bar line before bar 4 and "]" on the one after bar 5.
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int k = 0; k < 4; ++k)
        Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().CellIndex(), BarlineCell(*view->GetScore(), 1, 3));
    Key(Qt::Key_Colon);
    Key(Qt::Key_Right);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell())) << "the first note of bar 5";
    Key(Qt::Key_BracketLeft);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("starts at a bar line"), std::string::npos) << messages[0];
    messages.clear();
    Key(Qt::Key_Left, Qt::ControlModifier);
    Key(Qt::Key_Left, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().CellIndex(), BarlineCell(*view->GetScore(), 1, 2));
    Key(Qt::Key_BracketLeft);
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().CellIndex(), BarlineCell(*view->GetScore(), 1, 4));
    Key(Qt::Key_BracketRight);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    const auto barline = [this](int n) -> const NOTE* {
        static const ITM none {};
        const int cell = BarlineCell(*view->GetScore(), 1, n);
        const ITM* bar = cell >= 0 ? CellFindItem(&view->GetScore()->StrandAt(1).CellAt(cell), ItemIsBarline) : nullptr;
        return bar != nullptr ? &bar->word : &none.word;
    };
    const auto checkPiece = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(view->GetScore()->TuneSettings().TimeSig().numerator, 6);
        const std::vector<NOTE> notes = StrandNotes(1);
        ASSERT_EQ(notes.size(), steps.size());
        for (std::size_t k = 0; k < notes.size(); ++k)
            EXPECT_EQ(ItemScaleStep(&notes[k]), ItemScaleStep(&tune[k])) << "note " << k;
        EXPECT_EQ(chords(), wanted);
        EXPECT_EQ(SungNotes(1, verse1), 14);
        EXPECT_EQ(SungNotes(1, verse2), 12);
        EXPECT_NE(ItemIsRepeatEnd(barline(3)), 0) << "the repeat";
        EXPECT_NE(ItemIsBracketStartBarline(barline(2)), 0) << "the first ending starts";
        EXPECT_NE(ItemIsBracketEndBarline(barline(3)), 0) << "and ends at the repeat";
        EXPECT_NE(ItemIsBracketEndBarline(barline(4)), 0) << "the second ending ends after bar 5";
    };
    checkPiece("entered");
    ASSERT_TRUE(ReopenSaved("six-eight.sx"));
    checkPiece("reopened");
    const PrintedPages printed = PrintAndMeasure("six-eight");
    EXPECT_EQ(printed.Report(), "");

    // The MIDI file plays the tune through the first ending, then again
    // with the second: bars 1-4, 1-3 and 5, on the melody's own channel.
    Score& score = *view->GetScore();
    const auto midi = root / "six-eight.mid";
    score.SetMidiFileName(midi.string());
    Trigger(cmd::MidiSave);
    ASSERT_TRUE(std::filesystem::exists(midi));
    const PlayedNotes played = ReadPlayedNotes(midi);
    const std::vector<int> keys = StrandKeys(score, 1);
    ASSERT_EQ(keys.size(), 15u);
    std::vector<int> expected(keys.begin(), keys.begin() + 14);
    expected.insert(expected.end(), keys.begin(), keys.begin() + 11);
    expected.push_back(keys.back());
    const int melodyTrack = played.TrackPlaying(expected);
    EXPECT_GE(melodyTrack, 0) << "a track plays the melody with its repeat";
    EXPECT_EQ(expected.front(), 72) << "C above middle C";
    STATE melody(&score, 1);
    const int channel = melody.StrandMidiChannel(1);
    if (melodyTrack >= 0) {
        EXPECT_EQ(played.ChannelsOfTrack(melodyTrack), (std::set<int> { channel })) << "on the melody part's channel";
    }
    const int patch = melody.ChannelPatch(channel);
    EXPECT_TRUE(patch >= 0 && patch <= 127) << "the lead sheet's melody has a voice: " << patch;
    EXPECT_EQ(played.ProgramOf(channel), patch) << "the channel's voice";
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    view->Document().SetModifiedFlag(false);
}

// A hymn on two staves, two voices on each (soprano and alto over the
// treble clef, tenor and bass over the bass clef) from File > New: a score
// of four staves, the lower two given the bass clef (Score > Clef...), each
// stave the piano's hand that plays it (Score > Instrument...), the four
// voices typed, then the upper and lower pairs combined on one stave
// each, the words under the soprano. Saved, reopened, printed, and the
// exported MIDI file plays every voice.
TEST_F(MusicianStoryTests, AHymnOnTwoStavesWithTwoVoicesEach)
{
    NewScore(4);
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 4);
    boxAnswer = kAnswerYes; // room around the staves, the clef the part's own
    for (int stave = 2; stave < 4; ++stave) {
        while (view->Caret().StaveIndex() < stave)
            Key(Qt::Key_Down, Qt::ControlModifier);
        Key(Qt::Key_Home, Qt::ControlModifier);
        answerDialog = [](QDialog& d) {
            auto* clef = dynamic_cast<CClefDlg*>(&d);
            EXPECT_NE(clef, nullptr);
            if (clef != nullptr)
                clef->ClefButton(1)->click(); // bass
            d.accept();
            return d.result();
        };
        Trigger(cmd::ScoreClef);
        answerDialog = {};
    }
    boxAnswer = kAnswerNo;
    messages.clear();
    for (int stave = 0; stave < 4; ++stave) {
        bool bass = false;
        for (const LNK& cell : view->GetScore()->StrandAt(stave))
            if (const ITM* c = CellFindItem(&cell, ItemIsClef))
                bass = ItemClef(&c->word) == kClefBass;
        ASSERT_EQ(bass, stave >= 2) << "stave " << stave;
    }
    // Played on the piano: the upper voices the right hand's, the lower the
    // left's (Score > Instrument..., the row clicked in the list).
    std::filesystem::copy_file(std::filesystem::path(SX_BINARY_DIR) / "share" / "scorix32" / "instrument.txt",
        std::filesystem::path(app->FolderPath(5)) / "instrument.txt",
        std::filesystem::copy_options::overwrite_existing);
    for (int stave = 3; stave >= 0; --stave) {
        if (stave < 3)
            Key(Qt::Key_Up, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().StaveIndex(), stave);
        const QString name = stave < 2 ? QStringLiteral("Piano (right hand)") : QStringLiteral("Piano (left hand)");
        answerDialog = PickInstrument(name);
        Trigger(cmd::ScoreInstrument);
        answerDialog = {};
        EXPECT_EQ(view->GetScore()->Parts().Name(stave), name.toStdString());
    }
    FocusView(view, view->parentWidget()->width(), view->parentWidget()->height()); // back from the shown dialog
    Key(Qt::Key_Home, Qt::ControlModifier);
    while (view->Caret().StaveIndex() > 0)
        Key(Qt::Key_Up, Qt::ControlModifier);
    // C major, two bars: C C F C | Am G F C.
    const std::vector<std::vector<int>> voices {
        { -2, -2, -1, -2, 1, 0, -1, -2 }, // soprano G G A G | C B A G
        { -4, -4, -3, -4, -4, -2, -3, -4 }, // alto E E F E | E G F E
        { 6, 6, 6, 6, 6, 7, 6, 6 }, // tenor C C C C | C D C C
        { -1, -1, 2, -1, -3, -4, -5, -1 }, // bass C C F C | A G F C
    };
    for (std::size_t voice = 0; voice < voices.size(); ++voice) {
        if (voice > 0)
            Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().StaveIndex(), static_cast<int>(voice));
        Key(Qt::Key_End);
        Notes(Qt::Key_3, voices[voice]);
    }
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    Score* score = view->GetScore();
    std::vector<std::vector<int>> keys;
    for (int part = 0; part < 4; ++part) {
        keys.push_back(StrandKeys(*score, part));
        ASSERT_EQ(keys.back().size(), 8u) << "voice " << part;
    }
    EXPECT_EQ(keys[0].front(), 67) << "the soprano's G";
    EXPECT_EQ(keys[2].front(), 60) << "the tenor's middle C";
    EXPECT_EQ(keys[3].front(), 48) << "the bass's C";

    // Alto onto the soprano's stave, bass onto the tenor's: Combine strands
    // with the caret under the middle of the upper stave of each pair.
    const auto combineDown = [this](int stave) {
        Key(Qt::Key_Home, Qt::ControlModifier);
        for (int guard = 0; guard < 8 && view->Caret().StaveIndex() > stave; ++guard)
            Key(Qt::Key_Up, Qt::ControlModifier);
        for (int guard = 0; guard < 8 && view->Caret().StaveIndex() < stave; ++guard)
            Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().StaveIndex(), stave);
        for (int guard = 0; guard < 20 && view->Caret().SavedPosition().stepOffset >= 0; ++guard)
            Key(Qt::Key_Down);
        triggerCheck = TriggerCheck::kRouterEnabled;
        Trigger(cmd::ScoreCombine);
        triggerCheck = TriggerCheck::kNone;
    };
    combineDown(0);
    ASSERT_EQ(score->Structure().StaveCount(), 3);
    combineDown(1);
    ASSERT_EQ(score->Structure().StaveCount(), 2) << (messages.empty() ? "" : messages.back());
    ASSERT_EQ(score->PartCount(), 4);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    // Score > Score layout... ("}"), Style page: the bar lines no longer
    // drawn through the gap between the staves, where the words go.
    const int savedPage = ScorePropertiesPage();
    ScorePropertiesPage() = CPsScore::kStylePage;
    answerDialog = [](QDialog& d) {
        auto* sheet = dynamic_cast<CPsScore*>(&d);
        EXPECT_NE(sheet, nullptr);
        if (sheet != nullptr) {
            CPpScore1* style = sheet->StylePage();
            style->SelectAll(true);
            auto* join = FindControlAs<QCheckBox>(style, CPpScore1::kJoin);
            EXPECT_NE(join, nullptr);
            if (join != nullptr && join->checkState() != Qt::Unchecked)
                join->click();
            if (join != nullptr && join->checkState() != Qt::Unchecked)
                join->click();
        }
        d.accept();
        return d.result();
    };
    QTest::keyClick(view, '}', Qt::ShiftModifier);
    PumpPosted();
    answerDialog = {};
    ScorePropertiesPage() = savedPage;
    EXPECT_FALSE(view->GetScore()->Structure().IsJoinedToNext(0)) << "no bar lines between the staves";

    // The words under the soprano (1796), on the upper stave's line.
    Key(Qt::Key_Home, Qt::ControlModifier);
    while (view->Caret().CurrentStrand() > 0)
        Key(Qt::Key_Up, Qt::ControlModifier);
    const int line = SingWords(0, "Praise the Lord, ye heav'ns a-dore him ");
    ASSERT_GE(line, 0);
    EXPECT_EQ(SungNotes(0, line), 8);

    const auto checkHymn = [&](const char* when) {
        SCOPED_TRACE(when);
        Score& s = *view->GetScore();
        ASSERT_EQ(s.Structure().StaveCount(), 2);
        ASSERT_EQ(s.PartCount(), 4);
        for (int part = 0; part < 4; ++part)
            EXPECT_EQ(StrandKeys(s, part), keys[static_cast<std::size_t>(part)]) << "voice " << part;
        EXPECT_EQ(s.Structure().StaveStrandCount(0), 2);
        EXPECT_EQ(s.Structure().StaveStrandCount(1), 2);
        EXPECT_EQ(SungNotes(0, line), 8);
    };
    checkHymn("entered");
    ASSERT_TRUE(ReopenSaved("hymn-two-staves.sx"));
    checkHymn("reopened");
    // Known drawing fault, waiting to be mended: a lyric line under a stave
    // of two voices stands at its place in the stave's room, which the lower
    // voice's stems (pointing down) reach into.
    const PrintedPages printed = PrintAndMeasure("hymn-two-staves");
    EXPECT_EQ(printed.Report({ { 1, "layout overlap", 1, "the words under the soprano meet the alto's stems" } }), "");

    // The MIDI file plays each voice's notes, as they sound, on its part's
    // channel with the piano's program.
    Score& s = *view->GetScore();
    const auto midi = root / "hymn.mid";
    s.SetMidiFileName(midi.string());
    Trigger(cmd::MidiSave);
    ASSERT_TRUE(std::filesystem::exists(midi));
    const PlayedNotes played = ReadPlayedNotes(midi);
    STATE parts(&s, 0);
    std::multiset<int> heard;
    std::multiset<int> sounding;
    for (const PlayedNotes::On& on : played.ons)
        heard.insert(on.key);
    for (int part = 0; part < 4; ++part) {
        const int octaves = s.Parts().TranspositionWord(part);
        std::vector<int> voice = keys[static_cast<std::size_t>(part)];
        for (int& key : voice)
            key += 12 * octaves;
        sounding.insert(voice.begin(), voice.end());
        const int channel = parts.StrandMidiChannel(part);
        const int patch = parts.ChannelPatch(channel);
        EXPECT_TRUE(patch >= 0 && patch <= 127) << "voice " << part << " has a program: " << patch;
        EXPECT_EQ(played.ProgramOf(channel), patch) << "voice " << part << ": its channel's voice";
        const std::vector<int> onChannel = played.KeysOn(channel);
        for (const int key : voice)
            EXPECT_NE(std::find(onChannel.begin(), onChannel.end(), key), onChannel.end())
                << "voice " << part << " key " << key << " on channel " << channel;
    }
    EXPECT_EQ(heard, sounding) << "every note of the four voices, each once";
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    view->Document().SetModifiedFlag(false);
}

} // namespace

// A trio written from File > New, each stave given its instrument from
// Score > Instrument... (flute, clarinet in B flat, cello), prints the
// instruments' names: in full beside the first system, short beside the
// later ones.
TEST_F(MusicianStoryTests, ATrioFromFileNewPrintsItsInstrumentNames)
{
    std::filesystem::create_directories(root / "share");
    std::ofstream(root / "share" / "instrument.txt")
        << "Flute, 0, 0, Treble\nClarinet in Bb, -2, 0, Treble\nCello, 0, 0, Bass\n";
    NewScore(3);
    const std::vector<std::string> full { "Flute", "Clarinet in Bb", "Cello" };
    for (int s = 0; s < 3; ++s) {
        Key(Qt::Key_Home, Qt::ControlModifier);
        for (int k = 0; k < s; ++k)
            Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().StaveIndex(), s);
        const QString row = QString::fromStdString(full[static_cast<std::size_t>(s)]);
        answerDialog = [row](QDialog& shownDialog) {
            return AnswerShown(shownDialog, [row](QDialog& d) {
                auto* list = FindControlAs<QTreeWidget>(&d, CInstrumentDlg::kList);
                ASSERT_NE(list, nullptr) << "not the instrument dialog: " << d.windowTitle().toStdString();
                const QList<QTreeWidgetItem*> rows = list->findItems(row, Qt::MatchExactly);
                ASSERT_EQ(rows.size(), 1) << row.toStdString();
                list->scrollToItem(rows.front());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.front()).center());
                d.accept();
            });
        };
        const int shown = modalDialogs;
        Trigger(cmd::ScoreInstrument);
        answerDialog = nullptr;
        EXPECT_EQ(modalDialogs, shown + 1) << "the instrument dialog";
        EXPECT_EQ(view->GetScore()->Structure().PrintedStaveName(s), full[static_cast<std::size_t>(s)]);
    }
    // The flute's tune, crotchets over several lines.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End);
    std::vector<int> steps;
    for (int n = 0; n < 64; ++n)
        steps.push_back(n % 5 - 2);
    Notes(Qt::Key_3, steps);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    Score& score = *view->GetScore();
    ASSERT_GT(score.LineCount(), 1);
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    ASSERT_NE(layout, nullptr);
    const LayoutProbe probe = ProbeLayout(layout->Drawer(), layout->PageCount(), 300);
    std::map<int, std::set<int>> named;
    for (const DrawnMark& m : probe.Marks())
        if (m.kind == DrawnKind::kStaveName && !m.box.IsRectEmpty())
            named[m.line].insert(m.stave);
    EXPECT_EQ(named[0], (std::set<int> { 0, 1, 2 })) << "the first system";
    EXPECT_EQ(named[1], (std::set<int> { 0, 1, 2 })) << "a later system";
    EXPECT_EQ(ShortStaveName(full[1]), "Cl. in Bb");
    const PrintedPages printed = PrintAndMeasure("trio");
    EXPECT_EQ(printed.Report(), "");
    view->Document().SetModifiedFlag(false);
}

// File > New at 72 crotchets a minute with "Show tempo marking" ticked:
// the piece begins with its tempo mark, a crotchet "= 72", on screen and on
// the printed page, and again after saving and reopening.
TEST_F(MusicianStoryTests, TheTempoMarkShowsTheBeatAndTheSpeedChosenForTheNewScore)
{
    newScoreSetup = [](QDialog& d) {
        auto* tempo = FindControlAs<QLineEdit>(&d, CNewScoreDlg::kTempoEdit);
        ASSERT_NE(tempo, nullptr);
        tempo->selectAll();
        QTest::keyClicks(tempo, "72");
        auto* show = FindControlAs<QCheckBox>(&d, CNewScoreDlg::kShowTempoCheck);
        ASSERT_NE(show, nullptr);
        if (!show->isChecked())
            QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(4, show->height() / 2));
        EXPECT_TRUE(show->isChecked());
    };
    NewScore(1);
    newScoreSetup = {};
    EXPECT_EQ(view->GetScore()->TuneSettings().Tempo().perMinute, 72u);
    EXPECT_NE(CellFindItem(&view->GetScore()->StrandAt(0).CellAt(0), ItemIsTempoMarking), nullptr) << "the mark";
    Notes(Qt::Key_3, { 0, 1, 2, 3 });

    // Printed (the screen's drawer draws it alike): " = 72" after the beat note.
    std::string printed = PrintedText("tempo.pdf");
    EXPECT_NE(printed.find("= 72"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("= 0"), std::string::npos) << printed;

    ASSERT_TRUE(ReopenSaved("tempo.sx"));
    EXPECT_EQ(view->GetScore()->TuneSettings().Tempo().perMinute, 72u);
    printed = PrintedText("tempo-reopened.pdf");
    EXPECT_NE(printed.find("= 72"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("= 0"), std::string::npos) << printed;
    view->Document().SetModifiedFlag(false);
}

// A song for voice and piano in F at 72 crotchets a minute, written from
// the shipped template: the voice begins with two quavers before the first
// bar line (closed with |), the piano's hands enter at bar 1, the short last
// bar (a dotted minim) ends the song with a final bar line and a pause over
// the voice's last note, and the words go under the voice. The score, the
// file reopened, the exported MIDI file and the printed page are checked.
TEST_F(MusicianStoryTests, ASongInFWithAnUpbeatWordsATempoMarkAndAPauseAtTheEnd)
{
    newScoreSetup = [](QDialog& d) {
        if (auto* key = dynamic_cast<SpinButton*>(FindControl(&d, CNewScoreDlg::kKeySpin)))
            key->Step(-1);
        if (auto* tempo = FindControlAs<QLineEdit>(&d, CNewScoreDlg::kTempoEdit)) {
            tempo->selectAll();
            QTest::keyClicks(tempo, "72");
        }
        auto* show = FindControlAs<QCheckBox>(&d, CNewScoreDlg::kShowTempoCheck);
        if (show != nullptr && !show->isChecked())
            QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(4, show->height() / 2));
    };
    ASSERT_NE(NewFromTemplate("Voice and piano"), nullptr);
    newScoreSetup = {};
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 3);
    EXPECT_EQ(STATE(view->GetScore(), 0).KeyAt(MoveForward), -1) << "F major";

    // The voice: F G | A A G F | G A B(flat) A | F. (steps from the middle line B).
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End);
    Notes(Qt::Key_4, { -3, -2 });
    QTest::keyClick(view, '|', Qt::ShiftModifier);
    PumpPosted();
    ASSERT_EQ(ScoreUpbeatLength(*view->GetScore()), 16) << "two quavers before the first bar line";
    Notes(Qt::Key_3, { -1, -1, -2, -3, -2, -1, 0, -1 });
    Notes(Qt::Key_2, { -3 });
    Key(Qt::Key_Apostrophe);
    // The piano's hands from bar 1: past the hidden rest of the upbeat.
    const std::vector<std::vector<int>> hands { { -1, 1, -1, 1, 0, 2, 0, 2 }, { 2, -1, 2, -1, 3, 0, 3, 0 } };
    const std::vector<int> handsEnd { -1, 2 };
    for (int hand = 0; hand < 2; ++hand) {
        Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().StaveIndex(), hand + 1);
        Key(Qt::Key_End);
        for (int guard = 0; guard < 6 && view->Caret().BarCounter() == 0; ++guard)
            Key(Qt::Key_Right);
        ASSERT_EQ(view->Caret().BarCounter(), 1) << "hand " << hand;
        Notes(Qt::Key_3, hands[static_cast<std::size_t>(hand)]);
        Notes(Qt::Key_2, { handsEnd[static_cast<std::size_t>(hand)] });
        Key(Qt::Key_Apostrophe);
    }
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    // The end: Final bar line from the end of the voice's music closes the
    // short bar; a pause over the last note (Item > Accents > Pause).
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_End);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::BarlineStyleFinal);
    Key(Qt::Key_End);
    for (int guard = 0; guard < 6 && !(CellHasNote(view->Caret().Cell()) && view->Caret().CellOffset() == 0); ++guard)
        Key(Qt::Key_Left);
    Trigger(cmd::NotePause);
    triggerCheck = TriggerCheck::kNone;
    const int line = SingWords(0, "I will sing of the hills and the green val-leys ");
    ASSERT_GE(line, 0);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    const auto checkSong = [&](const char* when) {
        SCOPED_TRACE(when);
        Score& score = *view->GetScore();
        EXPECT_EQ(score.TuneSettings().Tempo().perMinute, 72u);
        EXPECT_NE(CellFindItem(&score.StrandAt(0).CellAt(0), ItemIsTempoMarking), nullptr) << "the tempo mark";
        EXPECT_EQ(ScoreUpbeatLength(score), 16);
        EXPECT_EQ(StrandNotes(0).size(), 11u);
        EXPECT_EQ(StrandNotes(1).size(), 9u);
        EXPECT_EQ(StrandNotes(2).size(), 9u);
        EXPECT_EQ(SungNotes(0, line), 11);
        for (int strand = 0; strand < 3; ++strand) {
            const Strand& cells = score.StrandAt(strand);
            int last = -1;
            for (int k = 0; k < cells.Count(); ++k)
                if (CellHasMainBarline(&cells.CellAt(k)))
                    last = k;
            ASSERT_GE(last, 0);
            const ITM* bar = CellFindItem(&cells.CellAt(last), ItemIsBarline);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(field::sty.Get(bar->word.w), 3u) << "a final bar line on stave " << strand;
        }
        const int lastNote = NthCell(view, 0, 10);
        ASSERT_GE(lastNote, 0);
        EXPECT_NE(CellFindItem(&score.StrandAt(0).CellAt(lastNote), ItemIsDiacritical), nullptr) << "the pause";
    };
    checkSong("entered");
    ASSERT_TRUE(ReopenSaved("song-in-f.sx"));
    checkSong("reopened");

    // The MIDI file: each stave on its part's channel with its voice, the
    // pitches of F major (B flat).
    Score& score = *view->GetScore();
    const auto midi = root / "song-in-f.mid";
    score.SetMidiFileName(midi.string());
    Trigger(cmd::MidiSave);
    ASSERT_TRUE(std::filesystem::exists(midi));
    const PlayedNotes played = ReadPlayedNotes(midi);
    const std::vector<int> voice = StrandKeys(score, 0);
    EXPECT_EQ(voice, (std::vector<int> { 65, 67, 69, 69, 67, 65, 67, 69, 70, 69, 65 }));
    STATE at(&score, 0);
    for (int strand = 0; strand < 3; ++strand) {
        const int channel = at.StrandMidiChannel(strand);
        std::vector<int> keys;
        for (int other = 0; other < 3; ++other)
            if (at.StrandMidiChannel(other) == channel)
                for (const int k : StrandKeys(score, other))
                    keys.push_back(k);
        std::vector<int> heard = played.KeysOn(channel);
        std::sort(keys.begin(), keys.end());
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, keys) << "the notes on the channel of stave " << strand;
        const int patch = at.ChannelPatch(channel);
        EXPECT_EQ(played.ProgramOf(channel), patch) << "the voice of stave " << strand;
    }
    EXPECT_NE(at.StrandMidiChannel(0), at.StrandMidiChannel(1)) << "the voice and the piano apart";

    std::string text = PrintedText("song-in-f-text.pdf");
    EXPECT_NE(text.find("= 72"), std::string::npos) << text;
    const PrintedPages printed = PrintAndMeasure("song-in-f");
    const std::vector<AllowedFinding> allowed { { 1, "layout overlap", 1,
        "the beat note of the tempo mark at the start sits on the treble clef's top: the mark is raised over notes, "
        "not yet over the line's clef" } };
    EXPECT_EQ(printed.Report(allowed), "");
    view->Document().SetModifiedFlag(false);
}

// A long passage typed in quavers on one stave, bar after bar: wherever
// the music fills its line (the next bar would begin a new one), Score >
// Key..., Score > Clef... and Score > Time signature... in turn put their
// change on the last bar line, at the line's end, and the typing goes on.
// Every note typed is in the score, without a beep or a message.
TEST_F(MusicianStoryTests, EveryNoteTypedAfterSignatureChangesAtLineEndsIsInTheScore)
{
    NewScore(1);
    std::size_t typed = 0;
    const std::vector<int> steps { 0, 1, 2, 3, 2, 1, 0, -1 };
    // One bar of quavers at the end of the music (the time signature's beats).
    std::size_t lastBar = 0;
    const auto typeBar = [&] {
        STATE end(view->GetScore(), 0);
        end.MoveToEnd(0);
        lastBar = static_cast<std::size_t>(end.BarLengthAt(MoveBackward) / 8);
        Key(Qt::Key_4);
        for (std::size_t k = 0; k < lastBar; ++k)
            NoteAt(steps[k % steps.size()]);
        typed += lastBar;
    };
    const std::vector<std::function<int(QDialog&)>> changes {
        [](QDialog& d) { // three flats
            if (auto* spin = dynamic_cast<SpinButton*>(FindControl(&d, CKeySelectorDlg::kSpin)))
                spin->Step(-3);
            d.accept();
            return d.result();
        },
        [](QDialog& d) { // the bass clef
            if (auto* clef = dynamic_cast<CClefDlg*>(&d))
                clef->ClefButton(1)->click();
            d.accept();
            return d.result();
        },
        [](QDialog& d) { // 3/4
            if (auto* spin = dynamic_cast<SpinButton*>(FindControl(&d, CTimeSignatureDlg::kNumeratorSpin)))
                spin->Step(-1);
            d.accept();
            return d.result();
        },
    };
    const UINT commands[] = { cmd::ScoreKeySignature, cmd::ScoreClef, cmd::ScoreTimeSignature };
    boxAnswer = kAnswerYes; // room around the stave for notes the change moves
    for (std::size_t c = 0; c < changes.size(); ++c) {
        SCOPED_TRACE(c);
        // Bars until one begins a new line; that bar's notes taken back
        // with Backspace so the music ends where its line ends.
        const int lines = view->GetScore()->LineCount();
        for (int guard = 0; guard < 12 && view->GetScore()->LineCount() == lines; ++guard)
            typeBar();
        ASSERT_GT(view->GetScore()->LineCount(), lines);
        const std::size_t before = typed - lastBar;
        for (int guard = 0; guard < 16 && StrandNotes(0).size() > before; ++guard)
            Key(Qt::Key_Backspace);
        typed = StrandNotes(0).size();
        ASSERT_EQ(typed, before);
        Key(Qt::Key_End, Qt::ControlModifier);
        ASSERT_TRUE(view->Caret().AtEndOfPart());
        if (commands[c] == cmd::ScoreClef)
            Key(Qt::Key_Left); // the clef change on the last bar line
        answerDialog = changes[c];
        Trigger(commands[c]);
        answerDialog = {};
        Key(Qt::Key_End, Qt::ControlModifier);
        // Two bars and a half after the change.
        typeBar();
        typeBar();
        Key(Qt::Key_4);
        for (const int step : { 0, 1, 2 })
            NoteAt(step);
        typed += 3;
        EXPECT_EQ(StrandNotes(0).size(), typed) << "every note typed went in";
        // The bar completed.
        STATE end(view->GetScore(), 0);
        end.MoveToEnd(0);
        for (int k = end.TimeInBar() / 8; k < end.BarLengthAt(MoveBackward) / 8; ++k) {
            NoteAt(0);
            ++typed;
        }
        ASSERT_EQ(StrandNotes(0).size(), typed);
    }
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    int keys = 0;
    int times = 0;
    for (const LNK& cell : view->GetScore()->StrandAt(0)) {
        keys += CellHasKeyChange(&cell) != 0 ? 1 : 0;
        times += CellFindItem(&cell, ItemIsTimeChange) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(times, 1);
    STATE end(view->GetScore(), 0);
    end.MoveToEnd(0);
    EXPECT_EQ(end.KeyAt(MoveBackward), -3);
    EXPECT_EQ(ClefCode(end.ClefAt(MoveBackward)), kClefBass);
    EXPECT_EQ(end.BarLengthAt(MoveBackward), 48) << "3/4";
    view->Document().SetModifiedFlag(false);
}

// Item > Accents > Accent from the keyboard (Alt+I, A, N): the menu bar takes
// the keys, its menu opens, the accent goes on the note, and the caret is
// shown again on the view, then through keys and clicks.
TEST_F(MusicianStoryTests, TheCaretShowsAgainAfterAMenuCommandPickedWithTheKeys)
{
    NewScore(1);
    Notes(Qt::Key_3, { 0, 1, 2, 3 });
    for (int guard = 0; guard < 6 && !(CellHasNote(view->Caret().Cell()) && view->Caret().CellOffset() == 0); ++guard)
        Key(Qt::Key_Left);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    const int note = view->Caret().CellIndex();
    ASSERT_EQ(view->Caret().ShowCount(), 1) << "shown";
    const auto pick = [this](Qt::Key key) {
        QWidget* target = QApplication::activePopupWidget();
        ASSERT_NE(target, nullptr) << "a menu is open";
        QTest::keyClick(target, key);
        PumpPosted();
    };
    QTest::keyClick(view, Qt::Key_I, Qt::AltModifier);
    PumpPosted();
    pick(Qt::Key_A);
    pick(Qt::Key_N);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menus closed";
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_NE(CellFindItem(&view->GetScore()->StrandAt(0).CellAt(note), ItemIsDiacritical), nullptr) << "the accent";
    EXPECT_EQ(view->Caret().ShowCount(), 1) << "the caret shown after the command";
    Key(Qt::Key_Right);
    EXPECT_EQ(view->Caret().ShowCount(), 1) << "after a key";
    Click(DrawnPoint(view, 0, note));
    EXPECT_EQ(view->Caret().ShowCount(), 1) << "after a click";
    view->Document().SetModifiedFlag(false);
}

// A piano étude in A minor from the shipped template: semiquaver runs in the
// right hand over minims in the left, two grace notes (Ctrl+Alt+A), staccato
// and accents from Item > Accents, and, where the music fills the first
// line, a change to A major (Score > Key...) after which both hands go on.
// Every note typed is in the score, in the file reopened and in the
// exported MIDI file on the piano's channel; the printed pages are checked.
TEST_F(MusicianStoryTests, APianoEtudeInAMinorWithRunsGraceNotesAccentsAndAKeyChangeAtALineEnd)
{
    ASSERT_NE(NewFromTemplate("Piano"), nullptr);
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 2);
    // A bar of the right hand: a run up and down from A (steps from B).
    const std::vector<int> run { -1, 0, 1, 2, 3, 2, 1, 0, -1, 0, 1, 2, 3, 4, 5, 6 };
    std::size_t right = 0;
    int bars = 0;
    const auto rightBar = [&] {
        Key(Qt::Key_5);
        for (const int step : run)
            NoteAt(step);
        right += run.size();
        ++bars;
    };
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End);
    // How many bars of runs fill the first line: tried on a first score, the
    // étude then begun on a second with one bar less than begins the
    // second line.
    for (int guard = 0; guard < 10 && view->GetScore()->LineCount() < 2; ++guard)
        rightBar();
    ASSERT_EQ(view->GetScore()->LineCount(), 2);
    const int fill = bars - 1;
    ASSERT_GE(fill, 1);
    view->Document().SetModifiedFlag(false);
    ASSERT_NE(NewFromTemplate("Piano"), nullptr);
    right = 0;
    bars = 0;
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End);
    for (int b = 0; b < fill; ++b)
        rightBar();
    ASSERT_EQ(view->GetScore()->LineCount(), 1) << "the music fills the first line";
    // The left hand: A and E minims in each of those bars.
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    Key(Qt::Key_End);
    Key(Qt::Key_2);
    for (int b = 0; b < bars; ++b)
        for (const int step : { -3, 1 })
            NoteAt(step);
    EXPECT_EQ(StrandNotes(1).size(), static_cast<std::size_t>(2 * bars));

    // A major from the bar line where the music stops.
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(view->Caret().AtEndOfPart());
    answerDialog = [](QDialog& d) {
        if (auto* spin = dynamic_cast<SpinButton*>(FindControl(&d, CKeySelectorDlg::kSpin)))
            spin->Step(3);
        d.accept();
        return d.result();
    };
    boxAnswer = kAnswerYes;
    Trigger(cmd::ScoreKeySignature);
    boxAnswer = kAnswerNo;
    answerDialog = {};
    // Two more bars in each hand, in A major.
    Key(Qt::Key_End, Qt::ControlModifier);
    rightBar();
    rightBar();
    EXPECT_EQ(StrandNotes(0).size(), right) << "every semiquaver after the key change went in";
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_End);
    Key(Qt::Key_2);
    for (int b = 0; b < 2; ++b)
        for (const int step : { -3, 1 })
            NoteAt(step);
    EXPECT_EQ(StrandNotes(1).size(), static_cast<std::size_t>(2 * bars));
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    // Grace notes before the first notes of bars 1 and 2, staccato on the
    // second note, an accent on the run's top note.
    Key(Qt::Key_Up, Qt::ControlModifier);
    const auto onNote = [this](int k) {
        CaretOn(view, NoteCell(view, k));
        ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    };
    onNote(16);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    onNote(0);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    triggerCheck = TriggerCheck::kRouterEnabled;
    onNote(1);
    Trigger(cmd::NoteStaccato);
    onNote(15);
    Trigger(cmd::NoteAccent);
    triggerCheck = TriggerCheck::kNone;
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    const auto checkEtude = [&](const char* when) {
        SCOPED_TRACE(when);
        Score& score = *view->GetScore();
        EXPECT_EQ(StrandNotes(0).size(), right);
        EXPECT_EQ(StrandNotes(1).size(), static_cast<std::size_t>(2 * bars));
        int graces = 0;
        int marks = 0;
        int keys = 0;
        for (const LNK& cell : score.StrandAt(0)) {
            graces += CellHasGrace(&cell) != 0 ? 1 : 0;
            marks += CellFindItem(&cell, ItemIsDiacritical) != nullptr ? 1 : 0;
            keys += CellHasKeyChange(&cell) != 0 ? 1 : 0;
        }
        EXPECT_EQ(graces, 2);
        EXPECT_EQ(marks, 2) << "the staccato and the accent";
        EXPECT_EQ(keys, 1);
        STATE end(&score, 0);
        end.MoveToEnd(0);
        EXPECT_EQ(end.KeyAt(MoveBackward), 3) << "A major at the end";
    };
    checkEtude("entered");
    ASSERT_TRUE(ReopenSaved("etude.sx"));
    checkEtude("reopened");

    // The MIDI file: both hands on the piano's channel with its voice; the
    // runs in A major have C, F and G sharp.
    Score& score = *view->GetScore();
    const auto midi = root / "etude.mid";
    score.SetMidiFileName(midi.string());
    Trigger(cmd::MidiSave);
    ASSERT_TRUE(std::filesystem::exists(midi));
    const PlayedNotes played = ReadPlayedNotes(midi);
    STATE at(&score, 0);
    const int channel = at.StrandMidiChannel(0);
    EXPECT_EQ(at.StrandMidiChannel(1), channel) << "one piano";
    std::vector<int> keys = StrandKeys(score, 0);
    for (const int k : StrandKeys(score, 1))
        keys.push_back(k);
    EXPECT_EQ(keys.front(), 69) << "the A above middle C";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 73), 6) << "C sharp, three in each bar in A major";
    std::vector<int> heard = played.KeysOn(channel);
    std::sort(keys.begin(), keys.end());
    std::sort(heard.begin(), heard.end());
    // The grace notes sound too: every written note is heard.
    EXPECT_TRUE(std::includes(heard.begin(), heard.end(), keys.begin(), keys.end()));
    EXPECT_EQ(heard.size(), keys.size() + 2) << "and the two grace notes";
    EXPECT_EQ(played.ProgramOf(channel), at.ChannelPatch(channel)) << "the piano's voice";

    const PrintedPages printed = PrintAndMeasure("etude");
    EXPECT_EQ(printed.Report(), "");
    view->Document().SetModifiedFlag(false);
}
