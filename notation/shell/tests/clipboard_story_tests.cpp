// Moving music about on the real main window, as a musician does it on
// scores of one, two and four staves: bars selected with the mouse, copied,
// cut and pasted within a stave, between staves and between scores, undone,
// saved and reopened; whole bars inserted and deleted in every stave.
#include "notation/commands/clipboard_commands.h"
#include "notation/cursor/state.h"
#include "notation/document/clipboard_port.h"
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/dialogs/spin_button.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/document/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A strand's music bar by bar: "|" closes a bar, a note is its scale step,
// octave and value ("3.4/3"), a rest "r/7", a hidden (ghost) rest "-".
std::string StaveBars(const Score& score, int strand)
{
    std::ostringstream out;
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasStartOfPart(&cell) || CellHasEndOfPart(&cell))
            continue;
        if (CellHasMainBarline(&cell)) {
            out << "|";
            continue;
        }
        if (!CellHasNoteOrRest(&cell))
            continue;
        const NOTE w = CellMainItemWord(&cell);
        if (CellHasGhostRest(&cell))
            out << "-";
        else if (ItemIsRest(&w))
            out << " r/" << ItemValue(&w);
        else
            out << " " << ItemScaleStep(&w) << "." << ItemOctave(&w) << "/" << ItemValue(&w);
    }
    return out.str();
}

class ClipboardStoryTests : public StoryFixture {
protected:
    ClipboardStoryTests()
        : StoryFixture("clipboard_story")
    {
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr && acceptNewScore)
            return AcceptNewScore(dialog, QString::number(staves));
        if (auto* insert = dynamic_cast<CInsertBarsDlg*>(&dialog); insert != nullptr && insertCount > 0) {
            if (auto* edit = FindControlAs<QLineEdit>(insert, CInsertBarsDlg::kEdit))
                edit->setText(QString::number(insertCount));
            insert->accept();
            return insert->result();
        }
        if (ChooseSavePath(dialog))
            return static_cast<int>(QDialog::Accepted);
        if (answer) {
            const std::function<int(QDialog&)> once = std::move(answer);
            answer = {};
            return once(dialog);
        }
        return StoryFixture::AnswerDialog(dialog);
    }
    int AnswerMessage(MessageBoxRequest& request) override
    {
        const int answer = StoryFixture::AnswerMessage(request);
        return answerYes ? AnswerYesOrOk(request) : answer;
    }

    // File > New with `n` staves.
    CSxwView* NewScore(int n)
    {
        staves = n;
        acceptNewScore = true;
        Trigger(cmd::FileNew);
        acceptNewScore = false;
        view = ActiveView();
        if (view != nullptr) {
            view->parentWidget()->resize(1000, 600);
            view->setFocus();
            PumpPosted();
        }
        return view;
    }
    // The device point of a cell of `strand` (its stave's middle line).
    QPoint Point(int strand, int cell, int into = 0)
    {
        STATE at(view->GetScore(), strand);
        at.MoveToCell(cell, 0);
        CPoint p = view->Drawer().PositionToPoint(strand, at.TimePosition() + into, 0);
        POINT device { p.x, p.y };
        view->Drawer().LogicalToDevice(&device, 1);
        return QPoint(device.x, device.y);
    }
    // The cell of the k-th note or rest (ghost rests included) of a strand.
    int Timed(int strand, int k) const
    {
        const Strand& s = view->GetScore()->StrandAt(strand);
        for (int i = 0; i < s.Count(); ++i)
            if (CellHasNoteOrRest(&s.CellAt(i)) && k-- == 0)
                return i;
        return -1;
    }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view->viewport()->mapToGlobal(to)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        PumpPosted();
    }
    void Click(QPoint at)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        PumpPosted();
    }
    // Crotchets typed from the caret: `n` of them, each on the step the arrow
    // keys reach from the last (`steps` up, negative down).
    void Crotchets(int n, int steps = 0)
    {
        Key(Qt::Key_3);
        for (int k = 0; k < n; ++k) {
            for (int s = 0; s < std::abs(steps); ++s)
                Key(steps > 0 ? Qt::Key_Up : Qt::Key_Down);
            Key(Qt::Key_Space);
        }
    }

    // The bars of a strand as StaveBars shows them, one string a bar.
    std::vector<std::string> BarList(int strand) const
    {
        std::vector<std::string> bars;
        std::string bar;
        for (char c : StaveBars(*view->GetScore(), strand) + "|") {
            if (c == '|') {
                bars.push_back(bar);
                bar.clear();
            } else {
                bar += c;
            }
        }
        if (!bars.empty() && bars.back().empty())
            bars.pop_back();
        return bars;
    }
    // The first cell of bar `bar` (from 0) of a strand that holds a note or
    // rest, or -1.
    int BarCell(int strand, int bar) const
    {
        const Strand& s = view->GetScore()->StrandAt(strand);
        int seen = 0;
        for (int i = 0; i < s.Count(); ++i) {
            if (CellHasMainBarline(&s.CellAt(i)))
                ++seen;
            else if (seen == bar && CellHasNoteOrRest(&s.CellAt(i)))
                return i;
        }
        return -1;
    }
    // Eight crotchets typed into every stave of a new score of `n` staves
    // (a stave's first hidden rest clicked first), then `empty` empty bars
    // put at the end with Insert bars.
    void TwoBarsInEveryStave(int n, int empty)
    {
        ASSERT_NE(NewScore(n), nullptr);
        Crotchets(8, 1);
        for (int s = 1; s < n; ++s) {
            Click(Point(s, BarCell(s, 0)));
            ASSERT_EQ(view->Caret().CurrentStrand(), s);
            Crotchets(8, -1);
        }
        if (empty > 0) {
            Key(Qt::Key_End, Qt::ControlModifier);
            insertCount = empty;
            Trigger(cmd::EditBarsInsert);
        }
        for (int s = 0; s < n; ++s)
            ASSERT_EQ(BarList(s).size(), 2u + static_cast<std::size_t>(empty)) << "stave " << s;
    }
    // A block dragged from the start of bar `from` to the end of bar `to`
    // (notes `firstNote`.. of bar `from` when given) in stave `strand`, on
    // every stave or on that stave only (F9 switches).
    void SelectBars(int strand, int from, int to, bool allStaves, int firstNote = 0)
    {
        int start = BarCell(strand, from);
        for (int k = 0; k < firstNote; ++k)
            ++start;
        int end = BarCell(strand, to + 1);
        if (end < 0)
            end = view->GetScore()->StrandAt(strand).Count() - 1;
        Drag(Point(strand, start), Point(strand, end - 1, 2));
        ASSERT_TRUE(view->IsBlockSelected());
        const bool all = (view->Selection().Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave)) == 0;
        if (all != allStaves)
            Key(Qt::Key_F9);
        ASSERT_EQ((view->Selection().Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave)) == 0, allStaves);
    }

    int staves = 1;
    int insertCount = 0;
    std::function<int(QDialog&)> answer; // the next other dialog's answer (once)
    bool answerYes = false;
};


// The bars a case expects: `bars` with bar `at` on replaced by `pasted`.
std::vector<std::string> Pasted(std::vector<std::string> bars, std::size_t at, const std::vector<std::string>& pasted)
{
    for (std::size_t k = 0; k < pasted.size(); ++k) {
        if (at + k < bars.size())
            bars[at + k] = pasted[k];
        else
            bars.push_back(pasted[k]);
    }
    return bars;
}

TEST_F(ClipboardStoryTests, BarsCopiedWithTheMouseArePastedIntoEmptyBarsAndUndone)
{
    const struct Case {
        const char* name;
        int staves;
        int fromStave;
        int fromBar;
        int toBar;
        bool allStaves;
        int firstNote; // a block from inside the bar: part of a stave
        int targetStave;
        int targetBar;
    } cases[] = {
        { "one bar within a stave", 1, 0, 0, 0, false, 0, 0, 3 },
        { "two bars within a stave", 1, 0, 0, 1, false, 0, 0, 3 },
        { "part of a bar", 1, 0, 0, 0, false, 1, 0, 2 },
        { "two bars of the upper stave into the lower", 2, 0, 0, 1, false, 0, 1, 2 },
        { "one bar of the lower stave into the upper", 2, 1, 1, 1, false, 0, 0, 4 },
        { "a whole system of two staves", 2, 0, 0, 1, true, 0, 0, 2 },
        { "a whole system of four staves", 4, 0, 1, 1, true, 0, 0, 3 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBarsInEveryStave(c.staves, 3);
        std::vector<std::vector<std::string>> before;
        for (int s = 0; s < c.staves; ++s)
            before.push_back(BarList(s));
        SelectBars(c.fromStave, c.fromBar, c.toBar, c.allStaves, c.firstNote);
        Key(Qt::Key_C, Qt::ControlModifier);
        Click(Point(c.targetStave, BarCell(c.targetStave, c.targetBar), 5));
        ASSERT_FALSE(view->IsBlockSelected());
        ASSERT_EQ(view->Caret().CurrentStrand(), c.targetStave);
        messages.clear();
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(UndoText(view), "&Undo paste\tCtrl+Z");

        std::vector<std::vector<std::string>> after = before;
        for (int s = 0; s < c.staves; ++s) {
            if (c.allStaves) {
                const auto& src = before[static_cast<std::size_t>(s)];
                after[static_cast<std::size_t>(s)] = Pasted(src, static_cast<std::size_t>(c.targetBar),
                    std::vector<std::string>(src.begin() + c.fromBar, src.begin() + c.toBar + 1));
            }
        }
        if (!c.allStaves) {
            const auto& src = before[static_cast<std::size_t>(c.fromStave)];
            std::vector<std::string> bars(src.begin() + c.fromBar, src.begin() + c.toBar + 1);
            auto& target = after[static_cast<std::size_t>(c.targetStave)];
            target = Pasted(target, static_cast<std::size_t>(c.targetBar), bars);
        }
        for (int s = 0; s < c.staves; ++s)
            EXPECT_EQ(BarList(s), after[static_cast<std::size_t>(s)]) << "stave " << s;

        Key(Qt::Key_Z, Qt::ControlModifier);
        for (int s = 0; s < c.staves; ++s)
            EXPECT_EQ(BarList(s), before[static_cast<std::size_t>(s)]) << "undone, stave " << s;
        Key(Qt::Key_Y, Qt::ControlModifier);
        view = SaveAndReopen(view, "paste" + std::to_string(n++) + ".sx");
        ASSERT_NE(view, nullptr);
        for (int s = 0; s < c.staves; ++s)
            EXPECT_EQ(BarList(s), after[static_cast<std::size_t>(s)]) << "reopened, stave " << s;
        view->parentWidget()->close();
        PumpPosted();
    }
}

TEST_F(ClipboardStoryTests, APasteGoesIntoAnotherScoreAndOneWithoutRoomSaysWhy)
{
    TwoBarsInEveryStave(2, 0);
    CSxwView* source = view;
    const std::vector<std::string> upper = BarList(0);
    const std::vector<std::string> lower = BarList(1);
    SelectBars(0, 0, 1, true);
    Key(Qt::Key_C, Qt::ControlModifier);

    // Over music: refused with the reason, nothing changes, no undo step.
    Click(Point(0, BarCell(0, 1), 5));
    const std::string undo = UndoText(view);
    messages.clear();
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "There is insufficient room to paste 2 bars (from the clipboard containing 2 parts).");
    EXPECT_EQ(BarList(0), upper);
    EXPECT_EQ(BarList(1), lower);
    EXPECT_EQ(UndoText(view), undo);

    // Into a new score of two staves: the bars are appended in both.
    ASSERT_NE(NewScore(2), nullptr);
    ASSERT_NE(view, source);
    messages.clear();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(BarList(0), upper);
    EXPECT_EQ(BarList(1), lower);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(StaveBars(*view->GetScore(), 0).find('/') == std::string::npos) << "undone";
    Key(Qt::Key_Y, Qt::ControlModifier);
    view = SaveAndReopen(view, "other.sx");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(BarList(0), upper);
    EXPECT_EQ(BarList(1), lower);
}

TEST_F(ClipboardStoryTests, InsertAndDeleteBarsActOnEveryStave)
{
    for (int n : { 2, 4 }) {
        SCOPED_TRACE(n);
        TwoBarsInEveryStave(n, 0);
        std::vector<std::vector<std::string>> before;
        for (int s = 0; s < n; ++s)
            before.push_back(BarList(s));

        // The caret on the first note of bar 2 of the lowest stave: two
        // empty bars before that bar in every stave.
        Click(Point(n - 1, BarCell(n - 1, 1)));
        insertCount = 2;
        Trigger(cmd::EditBarsInsert);
        EXPECT_EQ(UndoText(view), "&Undo insert\tCtrl+Z");
        for (int s = 0; s < n; ++s) {
            const auto& b = before[static_cast<std::size_t>(s)];
            EXPECT_EQ(BarList(s), (std::vector<std::string> { b[0], "-", "-", b[1] })) << "stave " << s;
        }

        // Delete bars on a block over the two new bars of every stave.
        SelectBars(0, 1, 2, true);
        answerYes = true;
        Trigger(32855);
        answerYes = false;
        for (int s = 0; s < n; ++s)
            EXPECT_EQ(BarList(s), before[static_cast<std::size_t>(s)]) << "stave " << s;
        Key(Qt::Key_Z, Qt::ControlModifier);
        for (int s = 0; s < n; ++s)
            EXPECT_EQ(BarList(s).size(), 4u) << "undone, stave " << s;
        view->parentWidget()->close();
        PumpPosted();
    }
}

// The sounding pitches of a strand's notes, bar by bar (the key read from
// the start and from each key change on).
std::vector<std::vector<int>> SoundingBars(const Score& score, int strand)
{
    std::vector<std::vector<int>> bars(1);
    KEY key = score.TuneSettings().Key();
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasEndOfPart(&cell))
            break;
        if (const ITM* change = CellKeyChangeItem(&cell))
            key = static_cast<KEY>(key + ItemKeyChangeAmount(&change->word));
        if (CellHasMainBarline(&cell))
            bars.emplace_back();
        else if (CellHasNote(&cell))
            bars.back().push_back(ItemMidiKeyInKey(&cell.item.word, key));
    }
    if (bars.back().empty())
        bars.pop_back();
    return bars;
}

TEST_F(ClipboardStoryTests, AKeyChangeAtABarLineChangesAndTransposesEveryStave)
{
    TwoBarsInEveryStave(2, 0);
    const std::vector<std::vector<int>> upper = SoundingBars(*view->GetScore(), 0);
    const std::vector<std::vector<int>> lower = SoundingBars(*view->GetScore(), 1);
    ASSERT_EQ(upper.size(), 2u);
    const Strand& strand = view->GetScore()->StrandAt(0);
    int bar = 0;
    while (!CellHasMainBarline(&strand.CellAt(bar)))
        ++bar;
    CaretAt(bar);
    answer = [](QDialog& d) {
        EXPECT_NE(dynamic_cast<CKeySelectorDlg*>(&d), nullptr);
        dynamic_cast<SpinButton*>(FindControl(&d, CKeySelectorDlg::kSpin))->Step(1);
        d.accept();
        return d.result();
    };
    answerYes = true; // more room around the staves for the moved notes
    Trigger(cmd::ScoreKeySignature);
    answerYes = false;
    EXPECT_EQ(UndoText(view), "&Undo key signature\tCtrl+Z");
    for (CSxwView* v : { view, static_cast<CSxwView*>(nullptr) }) {
        if (v == nullptr) {
            view = SaveAndReopen(view, "key.sx");
            ASSERT_NE(view, nullptr);
        }
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(s);
            const Strand& t = view->GetScore()->StrandAt(s);
            int changes = 0;
            for (int i = 0; i < t.Count(); ++i)
                if (CellHasKeyChange(&t.CellAt(i))) {
                    ++changes;
                    EXPECT_TRUE(CellHasMainBarline(&t.CellAt(i))) << "at the bar line";
                }
            EXPECT_EQ(changes, 1);
            // C to G by the nearest way: down a fourth from the bar line on.
            const auto& typed = s == 0 ? upper : lower;
            std::vector<int> down = typed[1];
            for (int& k : down)
                k -= 5;
            const std::vector<std::vector<int>> now = SoundingBars(*view->GetScore(), s);
            ASSERT_EQ(now.size(), 2u);
            EXPECT_EQ(now[0], typed[0]) << "the bar before the change keeps its pitches";
            EXPECT_EQ(now[1], down);
        }
    }
}

} // namespace
