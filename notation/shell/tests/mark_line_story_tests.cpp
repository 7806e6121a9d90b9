// The marks a musician puts around the notes, on the real main window and
// on the printed page: the dynamics and hairpins of a stave stand on one
// line under it in each system, chord names over a melody on one line, a
// dynamic under its own stave; and the tenor of the SATB choir template is
// written an octave up under a treble clef with its 8.
#include "notation/cursor/item_handle.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/model/cell_tests.h"
#include "notation/model/clef.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/render/layout_check.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

// What the printed layout draws on one stave of one system.
struct StaveMarks {
    CRect stave;
    CRect signatures; // the line's start signatures
    std::vector<CRect> dynamics;
    std::vector<CRect> chordNames;
    std::vector<CRect> hairpins;
};

class MarkLineStoryTests : public StoryFixture {
protected:
    MarkLineStoryTests()
        : StoryFixture("mark-lines")
    {
    }

    // The index of the k-th cell of a strand holding a note, or -1.
    int NoteCellOf(int strand, int k) const { return NthCell(view, strand, k); }

    void ClickNote(int strand, int k)
    {
        Click(DrawnPoint(view, strand, NoteCellOf(strand, k)));
        ASSERT_EQ(view->Caret().CellIndex(), NoteCellOf(strand, k));
    }

    // A block over notes `first` to `last` of a strand, dragged with the mouse.
    void SelectNotes(int strand, int first, int last)
    {
        Drag(DrawnPoint(view, strand, NoteCellOf(strand, first)) - QPoint(2, 6),
            DrawnPoint(view, strand, NoteCellOf(strand, last)) + QPoint(4, 6));
        ASSERT_TRUE(view->IsBlockSelected());
    }

    // The marks of the printed layout by {page, line, stave}.
    std::map<std::array<int, 3>, StaveMarks> PrintedMarks() const
    {
        std::map<std::array<int, 3>, StaveMarks> out;
        Score& score = *view->GetScore();
        PrinterPageLayout* layout = PrinterLayoutOf(&score);
        if (layout == nullptr) {
            ADD_FAILURE() << "no printer layout";
            return out;
        }
        const LayoutProbe probe = ProbeLayout(layout->Drawer(), layout->PageCount(), 300);
        for (const DrawnMark& m : probe.Marks()) {
            StaveMarks& at = out[{ m.page, m.line, m.stave }];
            if (m.kind == DrawnKind::kStave)
                at.stave = m.box;
            else if (m.kind == DrawnKind::kSignature && at.signatures.IsRectEmpty())
                at.signatures = m.box;
            else if (m.kind == DrawnKind::kSignature)
                at.signatures.UnionRect(at.signatures, m.box);
            else if (m.kind == DrawnKind::kHairpin)
                at.hairpins.push_back(m.box);
            else if (m.kind == DrawnKind::kSymbol && m.strand >= 0 && m.cell >= 0) {
                const LNK* cell = &score.StrandAt(m.strand).CellAt(m.cell);
                if (CellFindItem(cell, ItemIsDynamic) != nullptr)
                    at.dynamics.push_back(m.box);
                else if (CellFindItem(cell, ItemIsChordWord) != nullptr)
                    at.chordNames.push_back(m.box);
            }
        }
        return out;
    }
};

// A melody in the right hand of a piano score, high in its first bars and
// low (on ledger lines) later: p at the start, a crescendo over the low
// notes, mf and a diminuendo further on. In every system the hairpins stand
// on the line of the dynamics, under the stave, clear of the notes.
TEST_F(MarkLineStoryTests, DynamicsAndHairpinsOfAStaveStandOnOneLineInEachSystem)
{
    ASSERT_NE(NewFromTemplate("Piano"), nullptr);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End);
    // Steps from the treble stave's middle line (B): G5 F5 E5 D5 | C4 D4 C4 B3 |
    // F5 E5 D5 C5 | A3 B3 C4 D4, then the same again.
    for (int round = 0; round < 2; ++round)
        Notes(Qt::Key_3, { 5, 4, 3, 2, -6, -5, -6, -7, 4, 3, 2, 1, -8, -7, -6, -5 });
    ASSERT_TRUE(messages.empty()) << messages.front();
    // p on the first note, a crescendo over bar 2, mf on bar 3, a
    // diminuendo over bar 4; the same in bars 5-8.
    triggerCheck = TriggerCheck::kRouterEnabled;
    for (const int bar : { 0, 4 }) {
        ClickNote(0, 4 * bar);
        Key(Qt::Key_P);
        SelectNotes(0, 4 * bar + 4, 4 * bar + 7);
        Trigger(cmd::HairpinCrescendo);
        Key(Qt::Key_Escape);
        ClickNote(0, 4 * bar + 8);
        Trigger(cmd::DynamicMf);
        SelectNotes(0, 4 * bar + 12, 4 * bar + 15);
        Trigger(cmd::HairpinDiminuendo);
        Key(Qt::Key_Escape);
    }
    triggerCheck = TriggerCheck::kNone;
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    const PrintedPages printed = PrintAndMeasure("dynamics");
    EXPECT_EQ(printed.Report(), "");
    int systems = 0;
    for (const auto& [where, marks] : PrintedMarks()) {
        if (where[2] != 0 || (marks.dynamics.empty() && marks.hairpins.empty()))
            continue;
        ++systems;
        SCOPED_TRACE("page " + std::to_string(where[0]) + " line " + std::to_string(where[1]));
        ASSERT_FALSE(marks.dynamics.empty());
        ASSERT_FALSE(marks.hairpins.empty());
        for (const CRect& d : marks.dynamics)
            EXPECT_GT(d.top, marks.stave.bottom) << "a dynamic under the stave";
        // Every hairpin's middle level with every dynamic's letters, and
        // all hairpins of the system at one height.
        for (const CRect& h : marks.hairpins) {
            const int middle = (h.top + h.bottom) / 2;
            EXPECT_EQ(middle, (marks.hairpins[0].top + marks.hairpins[0].bottom) / 2);
            for (const CRect& d : marks.dynamics) {
                EXPECT_GE(middle, d.top) << "a hairpin below its dynamic";
                EXPECT_LE(middle, d.bottom) << "a hairpin above its dynamic";
            }
        }
    }
    EXPECT_GE(systems, 1);
    view->Document().SetModifiedFlag(false);
}

// Chord names over a melody that climbs high and falls low: the names of
// one system stand on one line over the stave.
TEST_F(MarkLineStoryTests, ChordNamesOverAMelodyShareOneLineInEachSystem)
{
    NewScore(1);
    ASSERT_NE(view, nullptr);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End);
    // C5 G5 A5 C6 | B4 G4 E4 C4 | D5 F5 A5 D6 | G4 B4 D5 G5.
    Notes(Qt::Key_3, { 1, 4, 5, 7, 0, -2, -4, -6, 2, 3, 5, 8, -2, 0, 2, 4 });
    ASSERT_TRUE(messages.empty()) << messages.front();
    // A chord name (the chord bar's current chord, Item > Symbol > Chord
    // symbol) on the first and third note of every bar.
    int names = 0;
    for (int note = 0; note < 16; note += 2) {
        CaretOn(NoteCellOf(0, note));
        Trigger(cmd::ChordSymbolCurrent);
        ++names;
    }
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    int drawn = 0;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        drawn += CellFindItem(&cell, ItemIsChordWord) != nullptr ? 1 : 0;
    ASSERT_EQ(drawn, names);

    const PrintedPages printed = PrintAndMeasure("chord-names");
    EXPECT_EQ(printed.Report(), "");
    int counted = 0;
    for (const auto& [where, marks] : PrintedMarks()) {
        if (marks.chordNames.empty())
            continue;
        SCOPED_TRACE("page " + std::to_string(where[0]) + " line " + std::to_string(where[1]));
        for (const CRect& c : marks.chordNames) {
            ++counted;
            EXPECT_EQ(c.bottom, marks.chordNames[0].bottom) << "one line of names";
            EXPECT_LT(c.bottom, marks.stave.top) << "over the stave";
        }
    }
    EXPECT_EQ(counted, names);
    view->Document().SetModifiedFlag(false);
}

// File > New with the SATB choir: the tenor's treble clef carries its 8 and
// its music sounds an octave under the written notes; a dynamic under the
// alto stands nearer the alto than the tenor, though the tenor's stems reach
// up towards it.
TEST_F(MarkLineStoryTests, TheChoirTemplatesTenorSoundsAnOctaveUnderItsTreble8Clef)
{
    ASSERT_NE(NewFromTemplate("SATB choir"), nullptr);
    Score& score = *view->GetScore();
    ASSERT_EQ(score.Structure().StaveCount(), 4);
    {
        STATE tenor(&score, 2);
        EXPECT_EQ(ClefCode(tenor.ClefAt(MoveForward)), kClefTreble);
        EXPECT_EQ(tenor.WrittenOctaveShift(2), -1) << "an octave under the written notes";
        EXPECT_EQ(tenor.WrittenOctaveShift(1), 0) << "the alto as written";
    }
    // Alto: C5 C5 B4 A4 (stems down); tenor: G4 A4 B4 C5 written.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { 1, 1, 0, -1 });
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Home);
    Notes(Qt::Key_3, { -2, -1, 0, 1 });
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(view->Caret().StaveIndex(), 2);
    {
        // The written B on the tenor's middle line sounds the B below middle C.
        STATE at(&score, 2);
        at.MoveToCell(NoteCellOf(2, 2), MoveCurrentStrandOnly);
        ItemHandle note = at.MakeState();
        ASSERT_TRUE(note.ref.StepTo(ItemIsNote));
        EXPECT_EQ(note.StaveStep(), 0);
        EXPECT_EQ(note.MidiKey(), 59);
    }
    ClickNote(1, 0);
    Key(Qt::Key_P);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    const PrintedPages printed = PrintAndMeasure("choir");
    EXPECT_EQ(printed.Report(), "");
    const auto marks = PrintedMarks();
    const auto firstSystem = [&marks](int stave) {
        for (auto it = marks.begin(); it != marks.end(); ++it)
            if (it->first[1] == 0 && it->first[2] == stave)
                return it;
        return marks.end();
    };
    const auto alto = firstSystem(1);
    const auto tenor = firstSystem(2);
    ASSERT_NE(alto, marks.end());
    ASSERT_NE(tenor, marks.end());
    // The 8 hangs under the tenor's clef: its signatures reach lower under
    // its stave than the alto's under the alto's.
    EXPECT_GT(tenor->second.signatures.bottom - tenor->second.stave.bottom,
        alto->second.signatures.bottom - alto->second.stave.bottom);
    ASSERT_EQ(alto->second.dynamics.size(), 1u);
    const CRect& p = alto->second.dynamics[0];
    EXPECT_GT(p.top, alto->second.stave.bottom);
    EXPECT_LT(p.top - alto->second.stave.bottom, tenor->second.stave.top - p.bottom)
        << "the alto's dynamic nearer the alto";
    view->Document().SetModifiedFlag(false);
}

} // namespace
