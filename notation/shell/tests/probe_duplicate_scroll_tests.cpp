// On the real main window (offscreen): the item inspector from its key on
// the caret's item, File > Duplicate into a new score window, and scrolling
// by keys and scroll bars that moves the view's pixels and keeps the caret
// in view.
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/item_probe_dialog.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/stave_part_tree.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItem>

#include <QTimerEvent>
#include <QCursor>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the real main window with keys, menu actions, scroll bars and hand-made events, then
// reads back the score, the view's origin, its picture and its paint counters. A test stores the
// stave count and a callback in the fixture before it causes a dialog, because AnswerDialog hands
// over whatever both hold at that moment. Music is compared as plain lists of item words, taken
// before and after an action or from source and copy. Scrolling is checked by comparing the
// picture left by moving pixels with one painted afresh.
class InspectDuplicateScrollTests : public StoryFixture {
protected:
    InspectDuplicateScrollTests()
        : StoryFixture("inspect_duplicate_scroll")
    {
    }
    // Both members are read anew at each dialog, so a test can swap the callback between two
    // commands.
    int AnswerDialog(QDialog& dialog) override
    {
        return AnswerShownDialogs(dialog, QString::fromStdString(staves), answer);
    }

    CSxwView* NewScore() { return SizedNewScore(900, 600, true); }
    // A new score of twelve staves, deeper than the window, shown from its
    // top left corner.
    CSxwView* DeepScoreAtItsTop()
    {
        // Has to come before NewScore, since the stave count is read while the dialog is being
        // answered.
        staves = "12";
        CSxwView* view = NewScore();
        if (view != nullptr) {
            // Gives the scrolling tests a known start at 0,0, wherever opening the score left the
            // origin. A null view is passed on for the caller's own ASSERT to report.
            view->SetOriginX(0);
            view->SetOriginY(0);
            view->Refresh();
        }
        return view;
    }
    // Callers compare two counts rather than rely on a fixed one, so documents open beforehand do
    // not matter. A template of another type counts as 0.
    std::size_t DocumentCount() const
    {
        auto* docs = dynamic_cast<SxwDocTemplate*>(app->DocTemplate());
        return docs != nullptr ? docs->Documents().size() : 0;
    }

    std::string staves;
    std::function<void(QDialog&)> answer;
};

// A flat copy of the part's item words: for each cell the head item, then the items chained behind
// it through next. It is a snapshot by value, so it can be held against the live score after a
// command has run.
std::vector<std::uint32_t> StrandWords(const Score& score, int part)
{
    std::vector<std::uint32_t> words;
    const Strand& strand = score.StrandAt(part);
    for (int i = 0; i < strand.Count(); ++i)
        for (const CPT* node = &strand.CellAt(i); node != nullptr; node = node->next)
            words.push_back(node->item.word.w);
    return words;
}

// Takes just the head word of cells that hold a note or rest. Other cells, such as the multi-bar
// rest markers, are skipped, so a duplicate that gained markers still compares equal to its
// source.
std::vector<std::uint32_t> NoteWords(const Score& score, int part)
{
    std::vector<std::uint32_t> words;
    const Strand& strand = score.StrandAt(part);
    for (int i = 0; i < strand.Count(); ++i)
        if (CellHasNoteOrRest(&strand.CellAt(i)))
            words.push_back(strand.CellAt(i).item.word.w);
    return words;
}

// A missing label gives a visible marker instead of an empty string, so a failed comparison shows
// which of the two it was.
QString LabelText(QWidget* dialog, int id)
{
    auto* label = FindControlAs<QLabel>(dialog, id);
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

// A missing list and an empty one both give no lines; callers check the size or use value(0),
// which yields an empty string when there is no first line.
QStringList ListLines(QWidget* dialog, int id)
{
    QStringList lines;
    if (auto* list = FindControlAs<QListWidget>(dialog, id))
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
    return lines;
}

// The caret's point goes through the drawer's JustifyPoint before it is held against the visible
// rectangle. One point is tested, not the caret's whole height.
bool CaretInView(CSxwView* view)
{
    CScoreDrawer& d = view->Drawer();
    const CPoint p = view->Caret().CaretPoint();
    return d.VisibleRect().PtInRect(d.JustifyPoint(p.x, p.y));
}

} // namespace

// The dialog is read inside the callback while it is up; the score, caret and modified flag are
// compared with snapshots taken before the key.
TEST_F(InspectDuplicateScrollTests, TheInspectorKeyShowsTheCaretsItemWalksCellsAndChangesNothing)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 3; ++i)
        Key(view, Qt::Key_Space);
    // Entering leaves the caret past the new music, so it is moved back onto it; the ASSERT below
    // confirms that it stands on a note or rest.
    Key(view, Qt::Key_Left);
    Key(view, Qt::Key_Left);
    const Score& score = *view->GetScore();
    // The score is a live reference, so its words must be copied before the inspector opens.
    const std::vector<std::uint32_t> before = StrandWords(score, 0);
    const CursorPosition caretBefore = view->Caret().Position();
    const bool modifiedBefore = view->Document().IsModified();
    ASSERT_TRUE(CellHasNoteOrRest(view->Caret().Cell())) << "the caret stands on an entered note";

    // Holds copies of the texts, because the dialog's controls are not to be read once the key
    // call has returned. upEnabled starts as true so that a callback that never ran fails the
    // check for a disabled button.
    struct Seen {
        QString title, cell, nextCell, bar, part, firstWordLine, itemDescription;
        QStringList cellLines, accidentals;
        bool upEnabled = true;
        int wordLines = 0;
    } seen;
    answer = [&seen](QDialog& dialog) {
        seen.title = dialog.windowTitle();
        seen.cell = LabelText(&dialog, CItemInspectorDlg::kCellIndex);
        seen.bar = LabelText(&dialog, CItemInspectorDlg::kBar);
        seen.part = LabelText(&dialog, CItemInspectorDlg::kPart);
        seen.itemDescription = LabelText(&dialog, CItemInspectorDlg::kDescription);
        const QStringList words = ListLines(&dialog, CItemInspectorDlg::kWordList);
        seen.wordLines = static_cast<int>(words.size());
        seen.firstWordLine = words.value(0);
        seen.cellLines = ListLines(&dialog, CItemInspectorDlg::kCellList);
        seen.accidentals = ListLines(&dialog, CItemInspectorDlg::kAccidentalList);
        seen.upEnabled = FindControlAs<QPushButton>(&dialog, CItemInspectorDlg::kUp)->isEnabled();
        // Pressed after the first readings, since it moves the dialog's cursor and the labels
        // would then describe the next cell.
        FindControlAs<QPushButton>(&dialog, CItemInspectorDlg::kNextCell)->click();
        seen.nextCell = LabelText(&dialog, CItemInspectorDlg::kCellIndex);
        FindControlAs<QPushButton>(&dialog, 2)->click();
    };
    // Compared as a difference, so dialogs shown while the score was made do not count.
    const int dialogsBefore = modalDialogs;
    Key(view, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(modalDialogs, dialogsBefore + 1) << "Ctrl+Alt+Shift+L opens the inspector";

    EXPECT_EQ(seen.title, QStringLiteral("Item"));
    EXPECT_EQ(seen.cell.toInt(), caretBefore.cellIndex);
    EXPECT_EQ(seen.part, QStringLiteral("0"));
    // The dialog counts bars from one and the caret from zero: a BarCounter of 0 must show as 1.
    // The part, by contrast, is shown as its zero-based index.
    EXPECT_EQ(seen.bar.toInt(), view->Caret().BarCounter() + 1);
    EXPECT_EQ(seen.firstWordLine, QStringLiteral("Note"));
    EXPECT_EQ(seen.wordLines, 13) << "the class line and twelve note fields";
    EXPECT_FALSE(seen.itemDescription.isEmpty());
    // An ASSERT rather than an EXPECT, because the next line indexes the list.
    ASSERT_EQ(seen.cellLines.size(), 3);
    EXPECT_TRUE(seen.cellLines[0].startsWith(QStringLiteral("nSpce \t= ")));
    EXPECT_EQ(seen.accidentals.size(), 7);
    EXPECT_FALSE(seen.upEnabled) << "the cell's head has nothing above it";
    EXPECT_GT(seen.nextCell.toInt(), seen.cell.toInt()) << ">>> steps the dialog's cursor to the next cell";

    // Nothing changed: the music, the caret, the modified flag.
    EXPECT_EQ(StrandWords(score, 0), before);
    EXPECT_EQ(view->Caret().Position().cellIndex, caretBefore.cellIndex);
    EXPECT_EQ(view->Document().IsModified(), modifiedBefore);
}

// Runs the command twice on the same source, first cancelled and then accepted with one part
// chosen, and tells the outcomes apart by the document count and the active view.
TEST_F(InspectDuplicateScrollTests, DuplicateOpensTheChosenPartsInANewWindowAndCancelOpensNothing)
{
    staves = "2";
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetScore()->PartCount(), 2);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    // The second part gets different music: the caret goes down a stave.
    Key(view, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    const Score& source = *view->GetScore();
    // Copied before duplicating, so the later comparison is with the music as it was then.
    const std::vector<std::uint32_t> firstPart = NoteWords(source, 0);
    ASSERT_FALSE(firstPart.empty());
    QAction* duplicate = FindMenuAction(frame->menuBar()->actions(), cmd::FileDuplicate);
    ASSERT_NE(duplicate, nullptr);

    // Cancel: no new document.
    const std::size_t documents = DocumentCount();
    answer = [](QDialog& dialog) {
        ASSERT_NE(dynamic_cast<CExtractPartsDlg*>(&dialog), nullptr);
        dialog.reject();
    };
    view->setFocus();
    duplicate->trigger();
    // Posted work is delivered before counting; otherwise an unchanged count might just mean that
    // it was read too early.
    PumpPosted();
    EXPECT_EQ(DocumentCount(), documents);
    EXPECT_EQ(frame->ActiveScoreView(), view);

    // The first part alone.
    bool asked = false;
    answer = [&asked](QDialog& dialog) {
        auto* extract = dynamic_cast<CExtractPartsDlg*>(&dialog);
        ASSERT_NE(extract, nullptr);
        asked = true;
        // Whatever the dialog had selected at first is dropped, so that the one row picked next
        // decides the copy's single part.
        extract->List()->clearSelection();
        extract->List()->topLevelItem(0)->setSelected(true);
        extract->accept();
    };
    view->setFocus();
    duplicate->trigger();
    PumpPosted();
    // An ASSERT inside the callback leaves the callback alone, not the test. This flag, set after
    // the cast has succeeded, proves that the parts dialog really came up.
    ASSERT_TRUE(asked);
    ASSERT_EQ(DocumentCount(), documents + 1);
    auto* copy = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    ASSERT_NE(copy, nullptr);
    // Without this check the comparisons below could be reading the source view itself.
    ASSERT_NE(copy, view);
    EXPECT_EQ(copy->GetScore()->PartCount(), 1);
    EXPECT_EQ(NoteWords(*copy->GetScore(), 0), firstPart) << "the new window holds the chosen part's music";
    EXPECT_EQ(view->GetScore()->PartCount(), 2) << "the source keeps its parts";
}

// For each way of scrolling, the origin must move, the scroll bar must agree with it, and strips
// alone may be painted. The resulting picture must equal a full paint pixel for pixel.
TEST_F(InspectDuplicateScrollTests, ScrollingMovesThePixelsPaintsOnlyTheStripsAndMatchesAFullPaint)
{
    CSxwView* view = DeepScoreAtItsTop();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->ScoreExtent().cy, view->viewport()->height()) << "the page is deeper than the window";
    QScrollBar* vertical = view->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    EXPECT_TRUE(vertical->isVisible());

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The order matters: the view starts at its top, so the two downward steps come first and give
    // the line up somewhere to go, just as PageDown does for PageUp.
    const std::vector<Step> steps {
        { "wheel-sized step down", [&] { view->ScrollByLogical(0, 37); } },
        { "thumb dragged", [&] { vertical->setValue(vertical->value() + 101); } },
        { "scroll bar line up", [&] { vertical->triggerAction(QAbstractSlider::SliderSingleStepSub); } },
        { "PageDown", [&] { Key(view, Qt::Key_PageDown); } },
        { "PageUp", [&] { Key(view, Qt::Key_PageUp); } },
    };
    for (const Step& step : steps) {
        // Finishes a full picture before the counters are read, so that painting left over from
        // earlier is not charged to this step.
        view->PaintNow();
        const int full = view->FullPaintCount();
        const int strips = view->StripPaintCount();
        const int yBefore = view->Origin().y;
        step.act();
        PumpPosted();
        QApplication::processEvents();
        EXPECT_NE(view->Origin().y, yBefore) << step.what;
        EXPECT_EQ(vertical->value(), view->Origin().y) << step.what << ": the bar shows the origin";
        EXPECT_EQ(view->FullPaintCount(), full) << step.what << ": no picture painted whole";
        EXPECT_GT(view->StripPaintCount(), strips) << step.what;
        // A deep copy, since the PaintNow below redraws the surface. That call also has to follow
        // the counter checks, because it paints the picture whole.
        const QImage moved = view->Surface().copy();
        view->PaintNow();
        EXPECT_TRUE(moved == view->Surface()) << step.what << ": the moved pixels match a full paint";
        // Written on a mismatch when the variable is set. The file names are fixed, so after
        // several failures the pictures are those of the last failing step.
        if (!(moved == view->Surface()) && qEnvironmentVariableIsSet("SX_DUMP_SCROLL")) {
            moved.save(QStringLiteral("/tmp/scroll_moved.png"));
            view->Surface().save(QStringLiteral("/tmp/scroll_full.png"));

        }
    }

    // PageUp at the top moves nothing and beeps.
    view->SetOriginY(0);
    view->Refresh();
    const int beepsBefore = beeps;
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(view->Origin().y, 0);
    EXPECT_EQ(beeps, beepsBefore + 1);
}

// A drag that leaves the window runs the auto-scroll timer (500 ms); each
// tick scrolls by the cursor's distance beyond the edge and extends the drag;
// back inside, the timer stops.
TEST_F(InspectDuplicateScrollTests, ADragBeyondTheWindowScrollsOnEveryAutoScrollTick)
{
    CSxwView* view = DeepScoreAtItsTop();
    ASSERT_NE(view, nullptr);
    QWidget* port = view->viewport();
    // The event names no changed button but lists the left one as held, which is what makes the
    // move part of a drag.
    const auto move = [port](QPoint to) {
        QMouseEvent event(QEvent::MouseMove, QPointF(to), QPointF(port->mapToGlobal(to)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };
    const QPoint inside(port->width() / 2, port->height() / 2);
    // Same x as the inside point, so the pointer leaves the window through the bottom edge alone.
    const QPoint below(inside.x(), port->height() + 30);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, inside);
    move(below);
    EXPECT_EQ(view->AutoScrollPeriod(), 500u);
    ASSERT_NE(view->AutoScrollTimerId(), 0);

    // A timer event carries no position and the hand-made moves do not shift the real cursor, so
    // it is placed here. The ASSERT makes sure that the platform did so.
    QCursor::setPos(port->mapToGlobal(below));
    ASSERT_EQ(port->mapFromGlobal(QCursor::pos()), below);
    const int before = view->Origin().y;
    // Sent by hand with the view's own timer id, so the test need not wait out the 500 ms.
    QTimerEvent tick(view->AutoScrollTimerId());
    QApplication::sendEvent(view, &tick);
    // For a window of height h the last row inside is h - 1 and the cursor is at h + 30, which
    // makes 31.
    EXPECT_EQ(view->Origin().y, before + 31) << "the cursor's distance below the window";

    move(inside);
    EXPECT_EQ(view->AutoScrollPeriod(), 0u);
    EXPECT_EQ(view->AutoScrollTimerId(), 0);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, inside);
    PumpPosted();
    view->Document().SetModifiedFlag(false);
}

TEST_F(InspectDuplicateScrollTests, TheCaretStaysInViewWhenItMovesBeyondTheWindow)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    // A narrow window: the line of music runs past its right edge.
    view->parentWidget()->resize(420, 300);
    PumpPosted();
    for (int i = 0; i < 30; ++i)
        Key(view, Qt::Key_Space);
    EXPECT_TRUE(CaretInView(view)) << "entering music follows the caret to the right";
    const int right = view->Origin().x;
    // Shows that the view had to scroll; in a window wide enough for all the music the caret check
    // above would prove nothing.
    EXPECT_GT(right, 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), right);
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(CaretInView(view)) << "back at the start";
    EXPECT_LT(view->Origin().x, right);
    EXPECT_EQ(view->horizontalScrollBar()->value(), view->Origin().x);
}

// Works out from the page metrics which stave is next below the window, then checks that one arrow
// step brings it in and that the opposite arrow goes back.
TEST_F(InspectDuplicateScrollTests, TheScrollBarArrowsStepByStaves)
{
    staves = "12";
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    view->SetOriginY(0);
    view->Refresh();
    const PageMetrics& m = view->Drawer().Metrics();
    const int height = view->viewport()->height();
    // The first stave whose top lies below the window (the line's staves in
    // order; a new score has one line).
    int next = -1;
    // Stops at the first top on or below the window's lower edge. With a height of 500 and tops at
    // 40, 240, 440 and 640, next becomes 3. If all staves fit it stays -1, which the ASSERT below
    // rejects along with 0.
    for (int s = 0; s < m.StaveCount() && next < 0; ++s)
        if (m.LineY(0, 0) + m.StaveOffset(0, s) >= height)
            next = s;
    ASSERT_GE(next, 1) << "the window shows some staves, not all";

    QScrollBar* vertical = view->verticalScrollBar();
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    PumpPosted();
    const int down = view->Origin().y;
    EXPECT_GT(down, 4 * m.UnitY()) << "more than the basic step: a whole stave comes in";
    // Together with the next check this brackets the step. If the next stave ran from 640 to 700
    // in a window 500 high, the new origin would have to be above 140 and at most 202.
    EXPECT_LT(m.LineY(0, 0) + m.StaveOffset(0, next), down + height) << "the next stave shows";
    EXPECT_GE(m.LineY(0, 0) + m.StaveBottom(0, next), down + height - 2) << "no further than its bottom";
    EXPECT_EQ(vertical->value(), down);

    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    PumpPosted();
    EXPECT_LT(view->Origin().y, down);
    EXPECT_LE(view->Origin().y, m.LineY(0, 0) + m.StaveOffset(0, 0) + 1) << "back up to the first stave's top (within a pixel)";
}

TEST_F(InspectDuplicateScrollTests, ADuplicatedPartOfRestsShowsItsEmptyBarsAsOneMultiBarRest)
{
    // Three bars of notes in the first part leave three bars of rests in the
    // second; its duplicate alone shows them as one multi-bar rest.
    staves = "2";
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 12; ++i)
        Key(view, Qt::Key_Space);
    const std::vector<std::uint32_t> rests = NoteWords(*view->GetScore(), 1);
    // Twelve entries fill three bars, four to a bar, and the untouched second part holds one rest
    // for each.
    ASSERT_EQ(rests.size(), 12u);
    answer = [](QDialog& dialog) {
        auto* extract = dynamic_cast<CExtractPartsDlg*>(&dialog);
        ASSERT_NE(extract, nullptr);
        extract->List()->clearSelection();
        extract->List()->topLevelItem(1)->setSelected(true);
        extract->accept();
    };
    QAction* duplicate = FindMenuAction(frame->menuBar()->actions(), cmd::FileDuplicate);
    ASSERT_NE(duplicate, nullptr);
    view->setFocus();
    duplicate->trigger();
    PumpPosted();
    auto* copy = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, view);
    ASSERT_EQ(copy->GetScore()->PartCount(), 1);
    const Strand& strand = copy->GetScore()->StrandAt(0);
    std::vector<int> starts;
    std::vector<int> ends;
    // Collects the positions of both marker codes. A single pair means that the three bars were
    // joined; a rest made per bar would give three pairs.
    for (int c = 0; c < strand.Count(); ++c) {
        if (ItemHasCode(&strand.CellAt(c).item.word, kBarsRestStart))
            starts.push_back(c);
        if (ItemHasCode(&strand.CellAt(c).item.word, kBarsRestEnd))
            ends.push_back(c);
    }
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    // The markers sit directly outside the rests, so the neighbour after the start and the one
    // before the end must each be a rest.
    EXPECT_TRUE(CellHasRest(&strand.CellAt(starts[0] + 1))) << "before the first rest";
    EXPECT_TRUE(CellHasRest(&strand.CellAt(ends[0] - 1))) << "after the last rest";
    EXPECT_EQ(NoteWords(*copy->GetScore(), 0), rests) << "the bars and their rests stay";
    const Strand& source = view->GetScore()->StrandAt(1);
    for (int c = 0; c < source.Count(); ++c)
        EXPECT_FALSE(CellHasBarsRestMarker(&source.CellAt(c))) << "the source is only read";

    // A caret inside the multi-bar rest, whose bars are not drawn, is marked
    // above the stave; on the rest's own first cell the marker is the rest's.
    copy->PaintNow();
    // Copied before the marker is drawn, so that the pixels that differ later are the marker's
    // own.
    const QImage before = copy->Surface().copy();
    // A cursor of the test's own on the copy's score, so the view's caret is left where it is.
    STATE inside(copy->GetScore(), 0);
    // The start marker is at starts[0] and the first rest at +1, so +2 lies past that first cell.
    // The two ASSERTs confirm the position before anything is drawn.
    inside.MoveToCell(starts[0] + 2, 0);
    ASSERT_TRUE(inside.InMultiBarRest());
    ASSERT_FALSE(inside.AtBarsRestMarker());
    EXPECT_EQ(copy->Drawer().DrawCaretMarker(inside, -1), 1);
    CScoreDrawer& d = copy->Drawer();
    const int centre
        = d.LogicalPointToDevice(POINT { 0, d.Metrics().StaveCentreY(inside.LineCounter(), 0, d.Area().page) }).y;
    const int above = centre - 4 * d.Metrics().UnitY(); // the top stave line
    int changed = 0;
    int changedBelow = 0;
    // Compares the whole picture, so a stray pixel anywhere is found. Rows grow downwards: were
    // the top line at row 80, a change in row 79 would count as above and one in row 80 as below.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != copy->Surface().pixel(x, y))
                ++(y < above ? changed : changedBelow);
    EXPECT_GT(changed, 0) << "the mark stands above the stave";
    EXPECT_EQ(changedBelow, 0);
}
