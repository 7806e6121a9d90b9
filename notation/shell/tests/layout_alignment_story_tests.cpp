// Every stave of a system lines up: on the real main window, music typed
// into one stave of a new score and then into another, bars inserted and
// deleted, undone; after each step the layout self-check reads the printed
// layout (bar lines at one x in every stave, staves ending together, nothing
// past a stave's end) and the printed page's pixels show the bar lines of
// every stave at one x.
#include "ink_lines.h"
#include "notation/cursor/state.h"
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"
#include "notation/render/device_caps.h"
#include "notation/render/device_metrics.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/sxw_view.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The faults this test owns: the alignment of a system's staves and what
// runs past their ends (overlaps of symbols are checked elsewhere).
std::vector<LayoutFault> AlignmentFaults(Score& score)
{
    LayoutCheckOptions options;
    options.overlaps = false;
    return CheckScoreLayout(score, options);
}

// The x of the full-height dark columns of each stave of a printed page: the
// bar lines as drawn (columns dark from the top stave line to the bottom
// one; the strokes of a double or final bar line make one).
std::vector<std::vector<int>> BarlineColumns(const QImage& image)
{
    // Staves: five evenly spaced lines of one extent (a beam or a stroke of
    // text is none); an empty score's staves are short.
    const std::vector<InkLine> lines = LongHorizontalLines(image, image.width() / 20);
    const auto isStave = [&lines](std::size_t i) {
        const int gap = lines[i + 1].y - lines[i].y;
        for (std::size_t k = i; k < i + 5; ++k) {
            if (std::abs(lines[k].left - lines[i].left) > 2 || std::abs(lines[k].right - lines[i].right) > 2)
                return false;
            if (k > i && std::abs(lines[k].y - lines[k - 1].y - gap) > 1)
                return false;
        }
        return gap > 2;
    };
    std::vector<std::vector<int>> staves;
    for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
        if (!isStave(i))
            continue;
        const InkLine& top = lines[i];
        const InkLine& bottom = lines[i + 4];
        i += 4;
        std::vector<int> xs;
        for (int x = std::max(top.left, bottom.left) + 1; x <= std::min(top.right, bottom.right); ++x) {
            bool full = true;
            for (int y = top.y; y <= bottom.y && full; ++y)
                full = IsInk(image, x, y);
            if (!full)
                continue;
            if (!xs.empty() && x - xs.back() <= 8) // a thick or double stroke is one bar line
                xs.back() = x;
            else
                xs.push_back(x);
        }
        staves.push_back(xs);
    }
    return staves;
}

class LayoutAlignmentStoryTests : public StoryFixture {
protected:
    LayoutAlignmentStoryTests()
        : StoryFixture("layout-align")
    {
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr && acceptNewScore)
            return AcceptNewScore(dialog, QString::number(newStaves));
        if (auto* insert = dynamic_cast<CInsertBarsDlg*>(&dialog)) {
            ++insertDialogs;
            return AnswerInsertBars(*insert, InsertBarsAnswer { 1, 0, 0, std::nullopt });
        }
        return StoryFixture::AnswerDialog(dialog);
    }

    // Keys typed at the caret: a digit picks a duration, space enters a note.
    void Type(const std::string& keys)
    {
        for (const char k : keys) {
            if (k == ' ')
                Key(Qt::Key_Space);
            else if (k == '\'')
                Char(view, '\''); // a dot on the note before the caret
            else if (k >= '0' && k <= '9')
                Key(static_cast<Qt::Key>(Qt::Key_0 + (k - '0')));
        }
    }

    // The check reads nothing at fault in the printed layout, and the
    // printed page's bar lines stand at one x in every stave.
    void ExpectAligned(const std::string& step)
    {
        SCOPED_TRACE(step);
        const auto faults = AlignmentFaults(*view->GetScore());
        EXPECT_TRUE(faults.empty()) << DescribeFaults(faults) << Positions();
        const QImage printed = PrintedFirstPage();
        const std::vector<std::vector<int>> bars = BarlineColumns(printed);
        ASSERT_GE(bars.size(), static_cast<std::size_t>(newStaves)) << "the staves of the first system";
        ASSERT_FALSE(bars[0].empty()) << "the top stave's bar lines";
        for (int s = 1; s < newStaves; ++s)
            EXPECT_EQ(bars[static_cast<std::size_t>(s)], bars[0]) << "stave " << s + 1 << " against stave 1";
    }

    // The first printed page, drawn by the score's layout drawer on a 300 dpi
    // A4 raster page (laid out for that device, as printing does).
    QImage PrintedFirstPage(LayoutProbe* probe = nullptr) { return PrintScorePage(view, 300, 0, probe); }

    // Where the bar lines and the end of every strand stand (for messages).
    std::string Positions() const
    {
        std::ostringstream out;
        Score* score = view->GetScore();
        const int strands = STATE(score, 0).StrandCount();
        for (int s = 0; s < strands; ++s) {
            out << "strand " << s << ":";
            const Strand& strand = score->StrandAt(s);
            for (int k = 0; k < strand.Count(); ++k) {
                STATE at(score, s);
                at.MoveToCell(k, 0);
                const LNK* cell = &strand.CellAt(k);
                out << " "
                    << (CellHasBarline(cell)             ? "|"
                               : CellHasEndOfPart(cell)  ? "E"
                               : CellHasNoteOrRest(cell) ? "n"
                                                         : ".")
                    << at.TimePosition();
            }
            out << "\n";
        }
        out << "lines:";
        for (int i = 0; i < score->Lines().Count(); ++i)
            out << " " << score->Lines().StartTime(i);
        out << "\n";
        return out.str();
    }

    // Every time in a bar at which notes of more than one stave begin: their
    // heads drawn at one x (the left edge of each note as printed at 300 dpi,
    // within one pixel), and the bar lines as ExpectAligned reads them. The
    // number of such shared times.
    int ExpectOnsetsAligned(const std::string& step)
    {
        ExpectAligned(step);
        SCOPED_TRACE(step);
        LayoutProbe probe;
        PrintedFirstPage(&probe);
        Score* score = view->GetScore();
        // The notes drawn, by time (line, bar, time in bar) and stave; only
        // the first cell of a stave at a time counts (the notes of a
        // multiplet after its first share its bar time).
        struct Head {
            int cell;
            int left;
        };
        std::map<std::tuple<int, int, int>, std::map<int, std::vector<Head>>> heads;
        for (const DrawnMark& mark : probe.Marks()) {
            if (mark.kind != DrawnKind::kNote || mark.strand < 0 || mark.cell < 0 || mark.page != 0)
                continue;
            STATE at(score, mark.strand);
            at.MoveToCell(mark.cell, 0);
            heads[{ mark.line, at.BarCounter(), at.TimeInBar() }][mark.stave].push_back({ mark.cell, mark.box.left });
        }
        std::map<std::tuple<int, int, int>, std::map<int, std::pair<int, int>>> onsets; // x range
        for (const auto& [time, byStave] : heads)
            for (const auto& [stave, list] : byStave) {
                int first = INT_MAX;
                for (const Head& h : list)
                    first = std::min(first, h.cell);
                std::pair<int, int> range { INT_MAX, INT_MIN };
                for (const Head& h : list)
                    if (h.cell == first)
                        range = { std::min(range.first, h.left), std::max(range.second, h.left) };
                onsets[time][stave] = range;
            }
        int shared = 0;
        for (const auto& [time, staves] : onsets) {
            if (staves.size() < 2)
                continue;
            ++shared;
            int low = INT_MAX;
            int high = INT_MIN;
            std::ostringstream xs;
            for (const auto& [stave, range] : staves) {
                low = std::min(low, range.first);
                high = std::max(high, range.second);
                xs << " stave " << stave + 1 << " at " << range.first;
            }
            EXPECT_LE(high - low, 1) << "line " << std::get<0>(time) + 1 << ", bar " << std::get<1>(time)
                                     << ", time " << std::get<2>(time) << ":" << xs.str() << "\n"
                                     << Positions();
        }
        return shared;
    }

    int insertDialogs = 0;
};

} // namespace

TEST_F(LayoutAlignmentStoryTests, TwoBarsTypedIntoTheTopStaveThenChordsIntoTheLowerLineUp)
{
    for (const int staves : { 2, 4 }) {
        SCOPED_TRACE(std::to_string(staves) + " staves");
        NewScore(staves);
        Type("3        "); // two bars of crotchets and one more
        ExpectAligned("two bars typed into the top stave");
        Key(Qt::Key_Down, Qt::ControlModifier);
        Type("2  3  ");
        ExpectAligned("a minim and crotchets typed into the second stave");
        if (staves == 4) {
            Key(Qt::Key_Down, Qt::ControlModifier);
            Key(Qt::Key_Down, Qt::ControlModifier);
            Type("4        ");
            ExpectAligned("quavers typed into the fourth stave");
        }
        // A bar inserted before the caret's bar (in every stave), then
        // undone.
        const int dialogs = insertDialogs;
        Trigger(cmd::EditBarsInsert);
        EXPECT_EQ(insertDialogs, dialogs + 1);
        ExpectAligned("a bar inserted");
        Undo();
        ExpectAligned("the inserted bar undone");
        // The typing is one undo step: the score is empty again, its staves
        // as long as their clef and signatures.
        Undo();
        ExpectAligned("the typing undone");
    }
}

namespace {

// The stored positions of the main bar lines of a strand.
std::vector<long long> BarlinePositions(const Strand& strand)
{
    std::vector<long long> at;
    long long position = 0;
    for (int k = 1; k < strand.Count(); ++k) {
        position += CellStoredDuration(&strand.CellAt(k));
        if (LNK::FindMainBarline(&strand.CellAt(k)) != 0)
            at.push_back(position);
    }
    return at;
}

} // namespace

// A file whose strands disagree (written before the strands were kept
// aligned, or by another writer): the lower stave's first bar line placed
// right of the upper one's and its later cells closer. Opened in the window, its
// bar lines stand at one x in every stave, on screen and in print, and the
// document is not marked changed.
TEST_F(LayoutAlignmentStoryTests, AFileWithItsStrandsApartOpensAligned)
{
    NewScore(2);
    Type("3   "); // three crotchets
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().SavedPosition().strand, 1);
    Type("4                "); // quavers: two bars
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier);
    Type("3     "); // crotchets after the lower stave's two bars
    ExpectAligned("typed");
    Score apart(*view->GetScore());
    view->Document().SetModifiedFlag(false);
    view->parentWidget()->close();
    PumpPosted();
    view = nullptr;

    Strand& lower = apart.StrandAt(1);
    bool firstBar = true;
    for (int k = 1; k < lower.Count(); ++k) {
        LNK& cell = lower.CellAt(k);
        const int step = CellStoredDuration(&cell);
        const bool barline = LNK::FindMainBarline(&cell) != 0;
        if (firstBar && barline)
            cell.SetDuration(step + 12);
        else if (!firstBar)
            cell.SetDuration(std::max(1, step / 2));
        if (barline)
            firstBar = false;
    }
    apart.RebuildBarIndex(0);
    const std::vector<long long> upperBars = BarlinePositions(apart.StrandAt(0));
    const std::vector<long long> lowerBars = BarlinePositions(lower);
    ASSERT_GE(upperBars.size(), 2U);
    ASSERT_EQ(lowerBars.size(), upperBars.size());
    ASSERT_GT(lowerBars[0], upperBars[0]) << "the file's lower first bar line stands right of the upper one";
    ASSERT_LT(lowerBars[1], upperBars[1]) << "the file's lower second bar line stands left of the upper one";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(apart.WriteScoreFile(bytes));
    const std::string path = (root / "apart.sx").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    OpenScoreFile(path, 1000, 600, true);
    EXPECT_FALSE(view->Document().IsModified()) << "reading the file changes nothing the user made";
    EXPECT_EQ(BarlinePositions(view->GetScore()->StrandAt(1)), BarlinePositions(view->GetScore()->StrandAt(0)));
    ExpectAligned("the file opened");
    // On screen too: the bar lines of the two staves at one x.
    // The view draws its stave and bar lines grey on a white page beside a
    // grey backdrop: the page alone, every mark on it made dark.
    QImage screen = Drawn().convertToFormat(QImage::Format_RGB32);
    int pageRight = 0;
    while (pageRight < screen.width()) {
        bool white = false;
        for (int y = 0; y < screen.height() && !white; ++y)
            white = qGray(screen.pixel(pageRight, y)) > 250;
        if (!white)
            break;
        ++pageRight;
    }
    screen = screen.copy(0, 0, pageRight, screen.height());
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (qGray(screen.pixel(x, y)) < 200)
                screen.setPixel(x, y, qRgb(0, 0, 0));
    const std::vector<std::vector<int>> drawn = BarlineColumns(screen);
    ASSERT_GE(drawn.size(), 2U);
    ASSERT_FALSE(drawn[0].empty());
    ASSERT_EQ(drawn[1].size(), drawn[0].size()) << "the lower stave's bar lines on screen";

    for (std::size_t i = 0; i < drawn[0].size(); ++i)
        EXPECT_NEAR(drawn[1][i], drawn[0][i], 1) << "bar line " << i + 1 << " on screen";
}

// Notes that sound together stand at one x in every stave: a melody of
// crotchets (a chord among them) in the top stave and quavers, a dotted
// crotchet, a minim and a triplet in the next (and quavers in the fourth),
// typed one stave after the other; then a bar inserted and undone. After
// each step the heads of every shared time (at least three) and the bar
// lines of every stave meet on the printed page.
TEST_F(LayoutAlignmentStoryTests, NotesThatSoundTogetherStandAtOneXInEveryStave)
{
    for (const int staves : { 2, 4 }) {
        SCOPED_TRACE(std::to_string(staves) + " staves");
        NewScore(staves);
        Type("3   "); // three crotchets, the bar left open
        Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().SavedPosition().strand, 1);
        Type("4  3 '4 3 "); // quavers, a dotted crotchet and a quaver, a crotchet
        Type("2 3 "); // a minim and a crotchet
        Key(Qt::Key_Left); // the gap after the crotchet
        Key(Qt::Key_Left); // on it
        Key(Qt::Key_3, Qt::ControlModifier); // the crotchet made a triplet of quavers
        if (staves == 4) {
            Key(Qt::Key_Down, Qt::ControlModifier);
            Key(Qt::Key_Down, Qt::ControlModifier);
            ASSERT_EQ(view->Caret().SavedPosition().strand, 3);
            Type("4        ");
        }
        Key(Qt::Key_Up, Qt::ControlModifier);
        while (view->Caret().SavedPosition().strand > 0)
            Key(Qt::Key_Up, Qt::ControlModifier);
        // At the end of the top stave's music (its fourth beat, not past the
        // other staves' music): a crotchet chord of a third, then crotchets
        // from the next bar on.
        Key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(view->Caret().BarCounter(), 0);
        EXPECT_EQ(view->Caret().TimeInBar(), 48);
        Key(Qt::Key_3);
        Key(Qt::Key_Space, Qt::ControlModifier);
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        Key(Qt::Key_Space);
        Key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(view->Caret().BarCounter(), 1);
        EXPECT_EQ(view->Caret().TimeInBar(), 0);
        Type("3   ");
        EXPECT_EQ(beeps, 0) << Positions();
        EXPECT_GE(ExpectOnsetsAligned("typed into one stave, then another"), 3);

        const int dialogs = insertDialogs;
        Trigger(cmd::EditBarsInsert);
        EXPECT_EQ(insertDialogs, dialogs + 1);
        EXPECT_GE(ExpectOnsetsAligned("a bar inserted"), 3);
        Undo();
        EXPECT_GE(ExpectOnsetsAligned("the inserted bar undone"), 3);
        view->Document().SetModifiedFlag(false);
    }
}
