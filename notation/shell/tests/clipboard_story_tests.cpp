// Moving music about on the real main window, as a musician does it on
// scores of one, two and four staves: bars selected with the mouse, copied,
// and pasted within a stave, between staves and between scores, undone,
// saved and reopened; whole bars inserted and deleted in every stave; a key
// change in both staves. Then pieces written start to finish with the
// keys and the mouse, saved, reopened, printed and measured: a string
// quartet passage, a song with a piano introduction, and a trio for flute,
// clarinet and cello whose MIDI file is read back.
#include "notation/cursor/state.h"
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/instrument_dialog.h"
#include "notation/midi/tests/midi_file_reader.h"
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/dialogs/spin_button.h"
#include "notation/dialogs/spin_displays.h"
#include "notation/dialogs/spin_encodings.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"
#include "notation/render/layout_check.h"
#include "notation/render/layout_probe.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <filesystem>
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

// What the printer draws of `view`'s score, mark by mark, in the printer's
// device units, texts measured in the program's fonts.
LayoutProbe PrintedMarks(CSxwView* view)
{
    PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    if (layout == nullptr)
        return LayoutProbe();
    constexpr int kDpi = 600;
    QImage scratch(8, 8, QImage::Format_RGB32);
    const std::unique_ptr<CDC> dc = CreateRasterDC(&scratch, kDpi);
    const auto measure = [&dc](const LOGFONT& lf, std::string_view text, SIZE* size) {
        CFont font;
        if (dc == nullptr || !font.CreateFontIndirect(&lf))
            return false;
        CFont* old = dc->SelectObject(&font);
        *size = dc->GetTextExtent(std::string(text));
        dc->SelectObject(old);
        return true;
    };
    return ProbeLayout(layout->Drawer(), layout->PageCount(), kDpi, measure);
}

// The first page of a score of several staves printed as published music
// is: every stave named left of where it starts, the full names in the
// first system each on one line, short names in the later ones; on every
// stave of the first system the first note clear of the time signature by
// at least half a stave space, all first notes in one column; every bar
// line of the page drawn at one weight.
void ExpectPrintedAsPublished(const LayoutProbe& probe, int staves)
{
    const auto marks = [&probe](DrawnKind kind, int line, int stave) {
        std::vector<CRect> out;
        for (const DrawnMark& m : probe.Marks())
            if (m.kind == kind && m.page == 0 && m.line == line && m.stave == stave && !CRect(m.box).IsRectEmpty())
                out.push_back(m.box);
        return out;
    };
    int lines = 0;
    for (const DrawnMark& m : probe.Marks())
        if (m.page == 0)
            lines = std::max(lines, m.line + 1);
    ASSERT_GE(lines, 1);
    std::vector<int> firstNotes;
    for (int line = 0; line < lines; ++line) {
        std::vector<int> nameHeights;
        for (int s = 0; s < staves; ++s) {
            SCOPED_TRACE("system " + std::to_string(line + 1) + ", stave " + std::to_string(s + 1));
            const std::vector<CRect> stave = marks(DrawnKind::kStave, line, s);
            ASSERT_EQ(stave.size(), 1u);
            const int space = stave[0].Height() / 4;
            const std::vector<CRect> names = marks(DrawnKind::kStaveName, line, s);
            ASSERT_EQ(names.size(), 1u) << "the stave is named";
            EXPECT_LT(names[0].right, stave[0].left) << "left of the stave";
            EXPECT_GE(names[0].left, 0) << "on the page";
            nameHeights.push_back(names[0].Height());
            if (line > 0)
                continue;
            int noteStart = INT_MAX;
            for (const CRect& r : marks(DrawnKind::kNote, line, s))
                noteStart = std::min(noteStart, static_cast<int>(r.left));
            int signatureEnd = INT_MIN; // of the clef, key and time that open the line
            for (const CRect& r : marks(DrawnKind::kSignature, line, s))
                if (r.left < noteStart)
                    signatureEnd = std::max(signatureEnd, static_cast<int>(r.right));
            ASSERT_NE(signatureEnd, INT_MIN);
            ASSERT_NE(noteStart, INT_MAX);
            EXPECT_GE(noteStart - signatureEnd, space / 2) << "the first note stands clear of the time signature";
            firstNotes.push_back(noteStart);
            if (s > 0)
                EXPECT_NEAR(noteStart, firstNotes.front(), space) << "in the column of the first stave's";
        }
        for (const int h : nameHeights)
            EXPECT_EQ(h, nameHeights.front()) << "system " << line + 1 << ": every name on one line of text";
    }
    std::vector<int> weights;
    for (const BarStroke& b : probe.BarStrokes())
        if (b.page == 0 && std::find(weights.begin(), weights.end(), b.width) == weights.end())
            weights.push_back(b.width);
    EXPECT_EQ(weights.size(), 1u) << "bar lines of one weight";
}

// Every bar-line stroke of `probe` (drawn on the page of `pdf` by the
// printer whose resolution is `deviceDpi`) measured across in a space of
// its stave in the page rasterised at `dpi`: the ink widths found, one per
// stroke. Empty, with a note in the log, where pdftoppm is missing.
std::vector<int> BarInkWidths(const LayoutProbe& probe, const std::filesystem::path& pdf, int deviceDpi, int dpi)
{
    std::vector<int> out;
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty() || deviceDpi <= 0) {
        std::cerr << "[ note ] the bar lines were not measured: no pdftoppm on this machine\n";
        return out;
    }
    const std::filesystem::path stem = pdf.parent_path() / (pdf.stem().string() + "-" + std::to_string(dpi));
    QProcess raster;
    raster.start(pdftoppm, { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-f"),
                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                               QString::fromStdString(pdf.string()), QString::fromStdString(stem.string()) });
    EXPECT_TRUE(raster.waitForFinished(120000) && raster.exitCode() == 0) << raster.readAllStandardError().toStdString();
    // A whole page at 600 dpi is more than Qt reads by default.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(512);
    const QImage page(QString::fromStdString(stem.string() + ".png"));
    QImageReader::setAllocationLimit(limit);
    EXPECT_FALSE(page.isNull());
    if (page.isNull())
        return out;
    const auto atDpi = [deviceDpi, dpi](int v) { return static_cast<int>(std::lround(v * static_cast<double>(dpi) / deviceDpi)); };
    for (const BarStroke& b : probe.BarStrokes()) {
        if (b.page != 0)
            continue;
        int middle = -1;
        for (const DrawnMark& m : probe.Marks())
            if (m.kind == DrawnKind::kStave && m.page == 0 && m.line == b.line && m.stave == b.stave)
                middle = atDpi(m.box.top + (m.box.bottom - m.box.top) * 3 / 8); // between two lines
        if (middle < 0 || middle >= page.height())
            continue;
        // The dark run of the stroke across that row.
        const auto dark = [&page, middle](int x) { return x >= 0 && x < page.width() && qGray(page.pixel(x, middle)) < 128; };
        // The stroke's pixels (the probe's x may stand at either edge).
        int x = atDpi(b.x - b.width);
        while (x <= atDpi(b.x + b.width) && !dark(x))
            ++x;
        if (!dark(x))
            continue;
        int left = x;
        int right = x;
        while (dark(left - 1))
            --left;
        while (dark(right + 1))
            ++right;
        out.push_back(right - left + 1);
    }
    return out;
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
        if (auto* insert = dynamic_cast<CInsertBarsDlg*>(&dialog); insert != nullptr && insertBars.count > 0)
            return AnswerInsertBars(*insert, insertBars);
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
            Click(DrawnPoint(view, s, BarCell(s, 0)));
            ASSERT_EQ(view->Caret().CurrentStrand(), s);
            Crotchets(8, -1);
        }
        if (empty > 0) {
            Key(Qt::Key_End, Qt::ControlModifier);
            insertBars.count = empty;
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
        Drag(DrawnPoint(view, strand, start), DrawnPoint(view, strand, end - 1, 2));
        ASSERT_TRUE(view->IsBlockSelected());
        const bool all = (view->Selection().Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave)) == 0;
        if (all != allStaves)
            Key(Qt::Key_F9);
        ASSERT_EQ((view->Selection().Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave)) == 0, allStaves);
    }

    // Bars `from`..`to` of stave `strand` selected with the mouse, copied
    // (Ctrl+C) and pasted (Ctrl+V) from bar `toBar` of stave `toStrand`,
    // without a message.
    void CopyBars(int strand, int from, int to, int toStrand, int toBar)
    {
        SelectBars(strand, from, to, false);
        Key(Qt::Key_C, Qt::ControlModifier);
        ClickBar(toStrand, toBar);
        messages.clear();
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(messages.empty()) << messages.front();
    }

    // A melody typed from the caret: each note a duration key ('1' semibreve
    // .. '4' quaver, 0 to keep the last) and the steps from the last pitch.
    struct Typed {
        int duration;
        int steps;
    };
    void Melody(const std::vector<Typed>& notes)
    {
        for (const Typed& n : notes) {
            if (n.duration > 0)
                Key(static_cast<Qt::Key>(Qt::Key_0 + n.duration));
            for (int k = 0; k < std::abs(n.steps); ++k)
                Key(n.steps > 0 ? Qt::Key_Up : Qt::Key_Down);
            Key(Qt::Key_Space);
        }
    }
    // The caret on the first note or rest of bar `bar` of a stave, by a click.
    void ClickBar(int strand, int bar)
    {
        Click(DrawnPoint(view, strand, BarCell(strand, bar)));
        ASSERT_EQ(view->Caret().CurrentStrand(), strand);
    }
    // Score > Clef... at the start of a stave: the clef button `button` of the
    // dialog (0 treble, 1 bass, 2 alto).
    void StartClef(int strand, int button)
    {
        ClickBar(strand, 0);
        Key(Qt::Key_Home, Qt::ControlModifier);
        answer = [button](QDialog& d) {
            auto* clef = dynamic_cast<CClefDlg*>(&d);
            EXPECT_NE(clef, nullptr);
            if (clef != nullptr)
                clef->ClefButton(button)->click();
            d.accept();
            return d.result();
        };
        Trigger(cmd::ScoreClef);
    }
    // Saved, reopened (the bars of every stave the same), printed to PDF
    // through File > Print, and the printed pages measured by the layout
    // self-check and the page checker (the findings `allowed` let through).
    void SaveReopenPrint(const std::string& name, const std::vector<AllowedFinding>& allowed = {})
    {
        const int n = view->GetScore()->PartCount();
        std::vector<std::vector<std::string>> bars;
        for (int s = 0; s < n; ++s)
            bars.push_back(BarList(s));
        view = SaveAndReopen(view, name + ".sx");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetScore()->PartCount(), n);
        for (int s = 0; s < n; ++s)
            EXPECT_EQ(BarList(s), bars[static_cast<std::size_t>(s)]) << "reopened, stave " << s;
        const std::filesystem::path pdf = root / (name + ".pdf");
        savePath = pdf.string();
        Trigger(cmd::FilePrint);
        savePath.clear();
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
        const PrintedPages printed = MeasurePrintedPages(*view->GetScore(), pdf);
        EXPECT_EQ(printed.Report(allowed), "");
    }
    // Each (strand, bar) named is a silent bar: printed (page 1, 300 dpi)
    // with a rest sign centred between the bar's two bar lines (or the
    // signatures that open it and its closing bar line) of that strand's
    // stave, within a tenth of the bar's width: the semibreve rest, hanging
    // from the fourth line.
    void ExpectCentredRests(const std::vector<std::pair<int, int>>& silentBars)
    {
        LayoutProbe probe;
        const QImage page = PrintScorePage(view, 300, 0, &probe);
        for (const auto& [strand, bar] : silentBars) {
            SCOPED_TRACE("strand " + std::to_string(strand) + ", bar " + std::to_string(bar + 1));
            const int cell = BarCell(strand, bar);
            ASSERT_GE(cell, 0);
            const DrawnMark* rest = nullptr;
            for (const DrawnMark& m : probe.Marks())
                if (m.kind == DrawnKind::kRest && m.page == 0 && m.strand == strand && m.cell == cell)
                    rest = &m;
            ASSERT_NE(rest, nullptr) << "no rest printed";
            const int centre = (rest->box.left + rest->box.right) / 2;
            int left = INT_MIN;
            int right = INT_MAX;
            for (const BarStroke& b : probe.BarStrokes()) {
                if (b.page != 0 || b.line != rest->line || b.stave != rest->stave)
                    continue;
                if (b.x + b.width <= rest->box.left)
                    left = std::max(left, b.x + b.width);
                else if (b.x >= rest->box.right)
                    right = std::min(right, b.x);
            }
            for (const DrawnMark& m : probe.Marks())
                if (m.kind == DrawnKind::kSignature && m.page == 0 && m.line == rest->line && m.stave == rest->stave
                    && m.box.right <= rest->box.left)
                    left = std::max(left, static_cast<int>(m.box.right));
            ASSERT_NE(left, INT_MIN);
            ASSERT_NE(right, INT_MAX);
            EXPECT_LE(std::abs(2 * centre - left - right) / 2, (right - left) / 10)
                << "rest " << rest->box.left << ".." << rest->box.right << " in the bar " << left << ".." << right;
            // The semibreve rest sign hangs from the stave's fourth line:
            // the stave lines read from the page in a column just before it.
            std::vector<int> lines;
            const int x = rest->box.left - 4;
            for (int y = std::max(0, rest->box.top - 120); y < std::min(page.height(), rest->box.bottom + 120); ++y) {
                const bool dark = qGray(page.pixel(x, y)) < 128;
                const bool above = y > 0 && qGray(page.pixel(x, y - 1)) < 128;
                if (dark && !above)
                    lines.push_back(y);
            }
            ASSERT_GE(lines.size(), 5u);
            std::size_t fourth = 0;
            for (std::size_t k = 0; k < lines.size(); ++k)
                if (std::abs(lines[k] - rest->box.top) < std::abs(lines[fourth] - rest->box.top))
                    fourth = k;
            ASSERT_TRUE(fourth >= 1 && fourth + 3 < lines.size()) << "rest top " << rest->box.top;
            const int space = lines[fourth + 1] - lines[fourth];
            EXPECT_NEAR(lines[fourth] - lines[fourth - 1], space, 2);
            EXPECT_NEAR(lines[fourth + 3] - lines[fourth], 3 * space, 4) << "three lines below it";
            EXPECT_LE(std::abs(rest->box.top - lines[fourth]), 3) << "hanging from the line";
            EXPECT_GT(rest->box.bottom - rest->box.top, space / 3) << "a filled block";
            EXPECT_LT(rest->box.bottom, lines[fourth] + space) << "above the middle line";
            EXPECT_LT(rest->box.right - rest->box.left, 2 * space) << "one semibreve rest, whatever the metre";
        }
    }
    // How many cells of a strand pass the test.
    int CountCells(int strand, int (*test)(const LNK*)) const
    {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(strand))
            n += test(&cell) != 0 ? 1 : 0;
        return n;
    }

    int staves = 1;
    InsertBarsAnswer insertBars { .shownRests = false }; // the Insert bars dialog's answer (none: cancelled)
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
        Click(DrawnPoint(view, c.targetStave, BarCell(c.targetStave, c.targetBar), 5));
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
    Click(DrawnPoint(view, 0, BarCell(0, 1), 5));
    const std::string undo = UndoText(view);
    messages.clear();
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
        "There is insufficient room to paste 2 bars (from the clipboard containing 2 parts).\r\n\r\nPaste fills "
        "empty bars only and never writes over music: there is room for them from bar 3 on.")
        << "the refusal says where the bars can go: after the two bars of music";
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

    // File > Open clipboard makes a document of the copied bars; a clipboard
    // holding only text offers nothing to open.
    CSxwView* reopened = view;
    EXPECT_TRUE(Enabled(cmd::FileOpenClipboard));
    Trigger(cmd::FileOpenClipboard);
    view = ActiveView();
    ASSERT_NE(view, reopened);
    EXPECT_EQ(view->GetScore()->PartCount(), 2);
    EXPECT_EQ(BarList(0), upper);
    EXPECT_EQ(BarList(1), lower);
    QApplication::clipboard()->setText(QStringLiteral("two bars"));
    EXPECT_FALSE(Enabled(cmd::FileOpenClipboard));
}

// The dark pixels of what the view shows.
int InkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

// A grand staff: the bars of both staves pasted from the tool-bar button,
// then one bar of the right hand pasted into the left hand's stave from the
// Edit menu, two octaves lower under the bass clef; each paste shows on the
// screen at once.
TEST_F(ClipboardStoryTests, OnAGrandStaffPasteFromTheButtonAndTheMenuFillsTheBarsAndShows)
{
    TwoBarsInEveryStave(2, 4);
    answerYes = true; // the stave spacing grows for the bass clef
    StartClef(1, 1);
    answerYes = false;
    const std::vector<std::string> upper = BarList(0);
    const std::vector<std::string> lower = BarList(1);

    SelectBars(0, 0, 1, true);
    Key(Qt::Key_C, Qt::ControlModifier);
    ClickBar(0, 2);
    int ink = InkOf(GrabView(view));
    messages.clear();
    Button(0xE800, cmd::EditPaste);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(BarList(0), Pasted(upper, 2, { upper[0], upper[1] }));
    EXPECT_EQ(BarList(1), Pasted(lower, 2, { lower[0], lower[1] }));
    EXPECT_EQ(UndoText(view), "&Undo paste\tCtrl+Z");
    const int afterButton = InkOf(GrabView(view));
    EXPECT_GT(afterButton, ink) << "the pasted notes are drawn";

    // The right hand's first bar (treble) into the left hand's bar 5 (bass):
    // the same notes two octaves down.
    SelectBars(0, 0, 0, false);
    Key(Qt::Key_C, Qt::ControlModifier);
    ClickBar(1, 4);
    Trigger(cmd::EditPaste);
    EXPECT_TRUE(messages.empty()) << messages.front();
    std::string down;
    std::istringstream notes(upper[0]);
    for (std::string note; notes >> note;) {
        const std::size_t dot = note.find('.');
        const std::size_t slash = note.find('/');
        const int octave = std::stoi(note.substr(dot + 1, slash - dot - 1));
        down += " " + note.substr(0, dot + 1) + std::to_string(octave - 2) + note.substr(slash);
    }
    std::vector<std::string> expected = Pasted(lower, 2, { lower[0], lower[1] });
    expected[4] = down;
    EXPECT_EQ(BarList(1), expected);
    EXPECT_EQ(BarList(0), Pasted(upper, 2, { upper[0], upper[1] })) << "the right hand is untouched";
    EXPECT_GT(InkOf(GrabView(view)), afterButton) << "the pasted notes are drawn";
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
        Click(DrawnPoint(view, n - 1, BarCell(n - 1, 1)));
        insertBars.count = 2;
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

// A string quartet passage: the theme of the slow movement of Haydn's
// "Emperor" quartet (Op. 76 No. 3, in C here) in the first violin, echoed
// by the second violin with copy and paste, viola (alto clef) and cello
// (bass clef) holding the harmony, and a closing bar in 3/4.
TEST_F(ClipboardStoryTests, AStringQuartetPassageWithATimeChangeAndBarsPastedBetweenStaves)
{
    ASSERT_NE(NewScore(4), nullptr);
    // Violin I from the middle line (B): C D E D | F E D B | C A G F | E D E C
    Melody({ { 3, 1 }, { 0, 1 }, { 0, 1 }, { 0, -1 }, { 0, 2 }, { 0, -1 }, { 0, -1 }, { 0, -2 }, { 0, 1 },
        { 0, 5 }, { 0, -1 }, { 0, -1 }, { 0, -1 }, { 0, -1 }, { 0, 1 }, { 0, -2 } });
    ASSERT_EQ(BarList(0).size(), 4u);
    StartClef(2, 2);
    StartClef(3, 1);
    // Violin II: E and D held in bars 1 and 2.
    ClickBar(1, 0);
    Melody({ { 1, -4 }, { 0, -1 } });
    // Viola: G A G G; cello: C F C G.
    ClickBar(2, 0);
    Melody({ { 1, -3 }, { 0, 1 }, { 0, -1 }, { 0, 0 } });
    ClickBar(3, 0);
    Melody({ { 1, -1 }, { 0, -4 }, { 0, 4 }, { 0, 4 } });
    for (int s = 0; s < 4; ++s)
        ASSERT_EQ(BarList(s).size(), 4u) << "stave " << s;
    EXPECT_EQ(CountCells(2, CellHasClef), 1);

    // The second violin echoes the first two bars of the first in bars 3-4.
    CopyBars(0, 0, 1, 1, 2);
    const std::vector<std::string> first = BarList(0);
    std::vector<std::string> second = BarList(1);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[2], first[0]);
    EXPECT_EQ(second[3], first[1]);

    // A closing bar in 3/4 at the end: the change to 3/4 before it stands in
    // every stave, and no change back after it (the music ends there: a
    // signature after the final bar line would announce nothing).
    Key(Qt::Key_End, Qt::ControlModifier);
    insertBars.count = 1;
    insertBars.beats = 3;
    Trigger(cmd::EditBarsInsert);
    insertBars.beats = 0;
    for (int s = 0; s < 4; ++s) {
        ASSERT_EQ(BarList(s).size(), 5u) << "stave " << s;
        EXPECT_EQ(CountCells(s, CellHasTimeNumeratorChange), 1) << "stave " << s;
    }
    // Violin I ends on a dotted minim... as three crotchets: D B C.
    ClickBar(0, 4);
    Melody({ { 3, 0 }, { 0, -2 }, { 0, 1 } });
    const std::string closing = BarList(0)[4];
    EXPECT_EQ(std::count(closing.begin(), closing.end(), '/'), 3) << closing;
    // The page checker reads the alto clef's two thick strokes at the start
    // of the viola stave (stave 3 of each system on the page) as a bar line
    // that the other three staves lack: let exactly that through, on the
    // other staves and only within the clef's width at the system start.
    std::vector<AllowedFinding> allowed;
    for (const int stave : { 1, 2, 4, 5, 6, 8 })
        allowed.push_back({ 1, "misaligned", stave, "the alto clef read as a bar line", 120, 160 });
    SaveReopenPrint("quartet", allowed);
}

// A song with a piano introduction: the folk tune "Ah vous dirai-je, maman"
// in the voice after two bars of piano alone; a bar is added to the
// introduction in every stave and taken out again; the voice's silent bars
// cannot be joined into a multi-bar rest on a score of several staves.
TEST_F(ClipboardStoryTests, ASongWithAnIntroductionGetsAndLosesABarInEveryStave)
{
    ASSERT_NE(NewScore(3), nullptr);
    // The voice rests through the introduction, then sings bar 3 and 4:
    // C C G G | A A G(minim).
    Key(Qt::Key_1);
    Key(Qt::Key_Space, Qt::ShiftModifier);
    Key(Qt::Key_Space, Qt::ShiftModifier);
    Melody({ { 3, 1 }, { 0, 0 }, { 0, 4 }, { 0, 0 }, { 0, 1 }, { 0, 0 }, { 2, -1 } });
    // The piano's right hand (stave 2) plays the introduction and goes on:
    // C E G E | F D B G | C E G E | F A G E.
    ClickBar(1, 0);
    Melody({ { 3, -6 }, { 0, 2 }, { 0, 2 }, { 0, -2 }, { 0, 1 }, { 0, -2 }, { 0, -2 }, { 0, -2 }, { 0, 3 }, { 0, 2 },
        { 0, 2 }, { 0, -2 }, { 0, 1 }, { 0, 2 }, { 0, -1 }, { 0, -2 } });
    ASSERT_EQ(BarList(1).size(), 4u) << StaveBars(*view->GetScore(), 1);
    StartClef(2, 1);
    ClickBar(2, 0);
    Melody({ { 1, -1 }, { 0, -3 }, { 0, 3 }, { 0, -3 } });
    std::vector<std::vector<std::string>> song;
    for (int s = 0; s < 3; ++s) {
        song.push_back(BarList(s));
        ASSERT_EQ(song.back().size(), 4u) << "stave " << s;
    }
    EXPECT_EQ(song[0][0], " r/1");
    EXPECT_EQ(song[0][1], " r/1");

    // One more bar of introduction, before the voice's entry, in every stave.
    ClickBar(0, 2);
    insertBars.count = 1;
    Trigger(cmd::EditBarsInsert);
    for (int s = 0; s < 3; ++s) {
        std::vector<std::string> longer = song[static_cast<std::size_t>(s)];
        longer.insert(longer.begin() + 2, "-");
        EXPECT_EQ(BarList(s), longer) << "stave " << s;
    }
    // The piano plays it: the right hand repeats bar 2.
    ClickBar(1, 2);
    Melody({ { 3, -3 }, { 0, -2 }, { 0, -2 }, { 0, -2 } });
    ASSERT_EQ(BarList(1)[2], BarList(1)[1]);
    // The voice's silent bars of the introduction print their typed
    // semibreve rests in the middle of the bar.
    ExpectCentredRests({ { 0, 0 }, { 0, 1 } });
    // A click on the voice's rest in the new bar, from the piano, puts the
    // caret on that rest (not in the bar line's room before it), and
    // Shift+Right starts the block there.
    ClickBar(0, 2);
    EXPECT_EQ(view->Caret().BarCounter(), 2);
    EXPECT_EQ(view->Caret().CellIndex(), BarCell(0, 2));
    EXPECT_EQ(view->Caret().CellOffset(), 0);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    EXPECT_EQ(view->Selection().Start().BarCounter(), 2);
    ClickBar(1, 2);
    // And it goes again: Delete bars on that bar over every stave.
    // The block from the keyboard: the caret walked onto the new bar's rest
    // (Ctrl+Home, Right), then Shift+Right, over every stave.
    CaretOn(BarCell(0, 2));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    if ((view->Selection().Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave)) != 0)
        Key(Qt::Key_F9);
    ASSERT_EQ(view->Selection().Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave), 0u);
    answerYes = true;
    messages.clear();
    Trigger(cmd::EditBarsDelete);
    answerYes = false;
    EXPECT_EQ(messages.size(), 1u) << "the question";
    EXPECT_EQ(UndoText(view), "&Undo delete\tCtrl+Z");
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(BarList(s), song[static_cast<std::size_t>(s)]) << "stave " << s;

    // The voice's two silent bars: n bars rest joins bars of a single-part
    // score only; here it beeps and changes nothing.
    SelectBars(0, 0, 1, false);
    const int beepsBefore = beeps;
    Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_EQ(CountCells(0, CellHasBarsRestMarker), 0);
    view->Caret().EndBlock();
    SaveReopenPrint("song");
}

// The rhythm of bar `bar` of a strand: each note "n" and each shown rest
// "r" with its value digit (1 semibreve .. 5 semiquaver) and "." for a
// dot, a hidden rest "-" with its value, a whole-bar rest "R" (hidden "-R").
std::string BarRhythm(const Score& score, int strand, int bar)
{
    std::string out;
    int seen = 0;
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasMainBarline(&cell))
            ++seen;
        if (seen != bar || !CellHasNoteOrRest(&cell))
            continue;
        const NOTE w = CellMainItemWord(&cell);
        if (!out.empty())
            out += " ";
        if (ItemIsWholeBar(&w)) {
            out += CellHasGhostRest(&cell) ? "-R" : "R";
            continue;
        }
        out += CellHasGhostRest(&cell) ? "-" : ItemIsRest(&w) ? "r" : "n";
        out += std::to_string(ItemValue(&w)) + std::string(static_cast<std::size_t>(ItemDots(&w)), '.');
    }
    return out;
}

// The time every bar of a strand holds (its notes' and rests' durations).
std::vector<int> BarTimes(const Score& score, int strand)
{
    std::vector<int> bars(1, 0);
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasEndOfPart(&cell))
            break;
        if (CellHasMainBarline(&cell))
            bars.push_back(0);
        else if (CellHasNoteOrRest(&cell))
            bars.back() += CellDuration(&cell);
    }
    if (bars.back() == 0)
        bars.pop_back();
    return bars;
}

// Bars inserted with "...rests." hold a shown whole-bar rest in every stave;
// notes typed into one (the caret put there with the mouse in the top stave
// and with the arrow keys in the lowest) take its place from the start of
// the bar and the rest of the bar is written with rests cut at the beats.
// A bar inserted with "...hidden rests." takes the same notes over its
// hidden rest. Every bar stays whole; the score is saved, reopened,
// printed and measured, the rests left standing centred in their bars.
TEST_F(ClipboardStoryTests, NotesTypedIntoInsertedBarsReplaceTheirWholeBarRestsInEveryMetre)
{
    const struct Case {
        const char* metre;
        int staves;
        int beats;
        int beatValue;
        std::vector<Typed> clicked; // typed in bar 3 of the top stave
        const char* clickedBar;
        std::vector<Typed> walked; // typed in bar 4 of the lowest stave
        const char* walkedBar;
        const char* hiddenNotes; // the notes `clicked` leaves in a hidden bar
    } cases[] = {
        { "4/4", 2, 4, 4, { { 3, 0 }, { 0, 1 } }, "n3 n3 r2", { { 2, 0 } }, "n2 r2", "n3 n3" },
        { "3/4", 4, 3, 4, { { 3, 0 } }, "n3 r3 r3", { { 2, 0 } }, "n2 r3", "n3" },
        { "6/8", 2, 6, 8, { { 4, 0 }, { 0, 1 }, { 0, 1 } }, "n4 n4 n4 r3.", { { 3, 0 } }, "n3 r4 r3.",
            "n4 n4 n4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metre);
        TwoBarsInEveryStave(c.staves, 0);
        const int bottom = c.staves - 1;
        // Two bars of the metre at the end, filled with shown rests.
        Key(Qt::Key_End, Qt::ControlModifier);
        insertBars.count = 2;
        insertBars.beats = c.beats;
        insertBars.beatValue = c.beatValue;
        insertBars.shownRests = true;
        Trigger(cmd::EditBarsInsert);
        for (int s = 0; s < c.staves; ++s) {
            ASSERT_EQ(BarRhythm(*view->GetScore(), s, 2), "R") << "stave " << s;
            ASSERT_EQ(BarRhythm(*view->GetScore(), s, 3), "R") << "stave " << s;
        }

        // A click on the top stave's rest in bar 3, then the notes.
        ClickBar(0, 2);
        EXPECT_EQ(view->Caret().CellIndex(), BarCell(0, 2));
        Melody(c.clicked);
        EXPECT_EQ(BarRhythm(*view->GetScore(), 0, 2), c.clickedBar);
        EXPECT_EQ(UndoText(view), "&Undo typing\tCtrl+Z");
        // The lowest stave: a click on its first note, then Right until
        // the caret stands on the rest of bar 4.
        ClickBar(bottom, 0);
        const int target = BarCell(bottom, 3);
        for (int k = 0; k < 40 && !(view->Caret().CellIndex() == target && view->Caret().CellOffset() == 0); ++k)
            Key(Qt::Key_Right);
        ASSERT_EQ(view->Caret().CellIndex(), target);
        ASSERT_EQ(view->Caret().CurrentStrand(), bottom);
        Melody(c.walked);
        EXPECT_EQ(BarRhythm(*view->GetScore(), bottom, 3), c.walkedBar);
        // Undo takes the typing back to the whole-bar rest, redo brings it.
        const std::string typed = BarRhythm(*view->GetScore(), bottom, 3);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(BarRhythm(*view->GetScore(), bottom, 3), "R");
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(BarRhythm(*view->GetScore(), bottom, 3), typed);

        // One bar more with hidden rests: the same notes go over its hidden
        // rest and hidden rests fill the rest of it.
        Key(Qt::Key_End, Qt::ControlModifier);
        insertBars.count = 1;
        insertBars.shownRests = false;
        Trigger(cmd::EditBarsInsert);
        ASSERT_EQ(BarRhythm(*view->GetScore(), 0, 4), "-R");
        ClickBar(0, 4);
        Melody(c.clicked);
        const std::string hidden = BarRhythm(*view->GetScore(), 0, 4);
        ASSERT_EQ(hidden.substr(0, std::string(c.hiddenNotes).size()), c.hiddenNotes) << hidden;
        EXPECT_EQ(hidden.find(" r"), std::string::npos) << hidden;
        EXPECT_NE(hidden.find(" -"), std::string::npos) << hidden;

        // Every bar of every stave whole: two of 4/4, three of the metre.
        const int bar = 64 * c.beats / c.beatValue;
        for (int s = 0; s < c.staves; ++s)
            EXPECT_EQ(BarTimes(*view->GetScore(), s), (std::vector<int> { 64, 64, bar, bar, bar })) << "stave " << s;
        std::vector<std::string> rhythms;
        for (int s = 0; s < c.staves; ++s)
            for (int b = 2; b < 5; ++b)
                rhythms.push_back(BarRhythm(*view->GetScore(), s, b));
        insertBars.beats = 0;
        insertBars.beatValue = 0;
        SaveReopenPrint(std::string("rests") + c.metre[0]);
        for (int s = 0, i = 0; s < c.staves; ++s)
            for (int b = 2; b < 5; ++b, ++i)
                EXPECT_EQ(BarRhythm(*view->GetScore(), s, b), rhythms[static_cast<std::size_t>(i)])
                    << "reopened, stave " << s << ", bar " << b + 1;
        // The whole-bar rests left: centred, hanging from the fourth line.
        ExpectCentredRests({ { 0, 3 }, { bottom, 2 }, { 1, 2 } });
        view->parentWidget()->close();
        PumpPosted();
    }
}

// The voice's part alone (a score of one stave): three bars of shown rests
// inserted into its song are joined into one multi-bar rest (n bars rest),
// which is kept in the file and printed as one rest with its number.
// Typing into it separates its bars again and the note goes into its own
// bar, in one undoable step.
TEST_F(ClipboardStoryTests, InsertedRestBarsOfAVoicePartPrintAsOneMultiBarRestThatTakesTypedNotes)
{
    ASSERT_NE(NewScore(1), nullptr);
    Crotchets(8, 1);
    ClickBar(0, 1);
    insertBars.count = 3;
    insertBars.shownRests = true;
    Trigger(cmd::EditBarsInsert);
    for (int b = 1; b <= 3; ++b)
        ASSERT_EQ(BarRhythm(*view->GetScore(), 0, b), "R") << "bar " << b + 1;
    SelectBars(0, 1, 3, true);
    Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(CountCells(0, CellHasBarsRestMarker), 2);
    view->Caret().EndBlock();
    view = SaveAndReopen(view, "voice.sx");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(CountCells(0, CellHasBarsRestMarker), 2) << "kept in the file";

    // Printed: one rest over the three bars, its number above it.
    const PrintedPages printed = PrintAndMeasure("voice");
    EXPECT_EQ(printed.Report(), "");
    LayoutProbe probe;
    PrintScorePage(view, 300, 0, &probe);
    std::vector<const DrawnMark*> rests;
    for (const DrawnMark& m : probe.Marks())
        if (m.kind == DrawnKind::kRest && m.page == 0)
            rests.push_back(&m);
    ASSERT_EQ(rests.size(), 1u) << "one multi-bar rest, no rest of its own in each bar";
    std::vector<int> bars;
    for (const BarStroke& b : probe.BarStrokes())
        if (b.page == 0 && b.line == rests[0]->line)
            bars.push_back(b.x);
    std::sort(bars.begin(), bars.end());
    ASSERT_GE(bars.size(), 2u);
    EXPECT_GT(rests[0]->box.left, bars[0]) << "after the first bar's closing bar line";
    EXPECT_LT(rests[0]->box.right, bars[1]) << "one rest, no bar lines inside it";
    EXPECT_GT(bars[1] - bars[0], 3 * (rests[0]->box.bottom - rests[0]->box.top) / 2);

    // A crotchet typed into the middle bar of the rest: the rest's bars are
    // separate again, the note and the rests after it fill that bar.
    ClickBar(0, 2);
    Melody({ { 3, 0 } });
    EXPECT_EQ(CountCells(0, CellHasBarsRestMarker), 0);
    EXPECT_EQ(BarRhythm(*view->GetScore(), 0, 1), "R");
    EXPECT_EQ(BarRhythm(*view->GetScore(), 0, 2), "n3 r3 r2");
    EXPECT_EQ(BarRhythm(*view->GetScore(), 0, 3), "R");
    EXPECT_EQ(BarTimes(*view->GetScore(), 0), (std::vector<int> { 64, 64, 64, 64, 64 }));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CountCells(0, CellHasBarsRestMarker), 2) << "undone in one step";
    EXPECT_EQ(BarRhythm(*view->GetScore(), 0, 2), "R");
    Key(Qt::Key_Y, Qt::ControlModifier);
    SaveReopenPrint("voice-typed");
}

} // namespace

// Answers the next file dialog that shows (one the program runs itself, not
// through the modal hook) with `path`, from the dialog's own event loop.
class FileDialogAnswer : public QObject {
public:
    explicit FileDialogAnswer(std::string path)
        : path_(std::move(path))
    {
        qApp->installEventFilter(this);
    }
    ~FileDialogAnswer() override { qApp->removeEventFilter(this); }
    bool answered = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* files = qobject_cast<QFileDialog*>(watched);
        if (files != nullptr && event->type() == QEvent::Show && !answered) {
            answered = true;
            QTimer::singleShot(0, files, [files, path = QString::fromStdString(path_)] {
                files->selectFile(path);
                if (auto* edit = files->findChild<QLineEdit*>("fileNameEdit"))
                    edit->setText(path);
                static_cast<QDialog*>(files)->accept();
            });
        }
        return false;
    }

private:
    std::string path_;
};

// A trio for flute, clarinet in B flat and cello, written as a musician
// writes one: File > New with three staves, each stave's instrument chosen
// from the list with Score > Instrument..., the notes typed as the players
// read them (the score shows written pitch), a bar of the flute copied into
// the clarinet, a bar inserted and deleted again in every stave and a
// closing bar in 3/4. The page prints clean, and the file of File > Save
// MIDI as... plays every part at its sounding pitch (the clarinet a tone
// below its written notes, the bar pasted from the flute as the flute
// sounds it) on a channel of its own after its instrument's program change.
TEST_F(ClipboardStoryTests, ATrioOfFluteClarinetAndCelloSoundsEachInstrumentOnItsOwnChannel)
{
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(SX_BINARY_DIR) / "share" / "scorix32" / "instrument.txt",
        fs::path(app->FolderPath(5)) / "instrument.txt", fs::copy_options::overwrite_existing);
    RecordingMidiPort* midi = app->Midi();
    ASSERT_NE(midi, nullptr);
    midi->output = true; // entered notes are echoed
    ASSERT_NE(NewScore(3), nullptr);
    ASSERT_TRUE(view->GetScore()->ShowsWrittenPitch());

    // Each stave's instrument: its row clicked in the list, OK.
    const char* const instruments[] = { "Flute", "Clarinet in Bb", "Cello" };
    for (int s = 0; s < 3; ++s) {
        ClickBar(s, 0);
        answer = PickInstrument(QString::fromLatin1(instruments[s]));
        Trigger(cmd::ScoreInstrument);
    }
    const Score* score = view->GetScore();
    const int programs[] = { 73, 71, 42 }; // flute, clarinet, cello (General MIDI, from 0)
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(instruments[s]);
        EXPECT_EQ(score->Parts().Name(s), instruments[s]);
        EXPECT_EQ(score->Parts().MidiChannel(s), s) << "a channel of its own";
        EXPECT_EQ(score->TuneSettings().Channels().Patch(s), programs[s]) << "with the instrument's voice";
    }
    EXPECT_EQ(score->Parts().TranspositionKey(1), -2) << "the clarinet is written in B flat";

    // Flute: C D E C | D E F D. Clarinet, the same places on its stave:
    // C# D E C# under its key of two sharps (the concert key C written for
    // an instrument in B flat), then the flute's first bar pasted. Cello
    // (its bass clef came with it): C G | A E in minims.
    ClickBar(0, 0);
    Melody({ { 3, 1 }, { 0, 1 }, { 0, 1 }, { 0, -2 }, { 0, 1 }, { 0, 1 }, { 0, 1 }, { 0, -2 } });
    ClickBar(1, 0);
    ASSERT_FALSE(midi->parts.empty());
    EXPECT_EQ(midi->parts.back(), std::make_pair(2, 71)) << "MIDI thru lowers the clarinet's keys a tone";
    midi->sent.clear();
    Melody({ { 3, 1 }, { 0, 1 }, { 0, 1 }, { 0, -2 } });
    std::vector<int> echoed;
    for (const std::uint32_t m : midi->sent)
        if (((m >> 16) & 0xFF) == 127) {
            EXPECT_EQ(m & 0x0F, 1u) << "on the clarinet's channel";
            EXPECT_EQ(m >> 24, 71u) << "in its voice";
            echoed.push_back(static_cast<int>((m >> 8) & 0x7F));
        }
    EXPECT_EQ(echoed, (std::vector<int> { 71, 72, 74, 71 })) << "the typed notes sound as the clarinet plays them";
    CopyBars(0, 0, 0, 1, 1);
    ClickBar(2, 0);
    Melody({ { 2, -1 }, { 0, -3 }, { 0, 1 }, { 0, -3 } });
    std::vector<std::vector<std::string>> trio;
    for (int s = 0; s < 3; ++s) {
        trio.push_back(BarList(s));
        ASSERT_EQ(trio.back().size(), 2u) << "stave " << s;
    }

    // A bar put in before bar 2 in every stave, and taken out again.
    ClickBar(0, 1);
    insertBars.count = 1;
    Trigger(cmd::EditBarsInsert);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(BarList(s), (std::vector<std::string> { trio[s][0], "-", trio[s][1] })) << "stave " << s;
    SelectBars(0, 1, 1, true);
    answerYes = true;
    Trigger(cmd::EditBarsDelete);
    answerYes = false;
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(BarList(s), trio[static_cast<std::size_t>(s)]) << "stave " << s;

    // A closing bar in 3/4: flute E D C, clarinet D C# B, cello C C C.
    Key(Qt::Key_End, Qt::ControlModifier);
    insertBars.count = 1;
    insertBars.beats = 3;
    Trigger(cmd::EditBarsInsert);
    insertBars.beats = 0;
    ClickBar(0, 2);
    Melody({ { 3, 3 }, { 0, -1 }, { 0, -1 } });
    ClickBar(1, 2);
    Melody({ { 3, 2 }, { 0, -1 }, { 0, -1 } });
    ClickBar(2, 2);
    Melody({ { 3, -1 }, { 0, 0 }, { 0, 0 } });
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(BarList(s).size(), 3u) << "stave " << s;
        EXPECT_EQ(CountCells(s, CellHasTimeNumeratorChange), 1) << "stave " << s;
    }
    // Printed as it stands, and again after a reopen: the same systems.
    const LayoutProbe written = PrintedMarks(view);
    {
        SCOPED_TRACE("printed as written");
        ExpectPrintedAsPublished(written, 3);
    }
    SaveReopenPrint("trio");
    const LayoutProbe reopened = PrintedMarks(view);
    {
        SCOPED_TRACE("printed after a reopen");
        ExpectPrintedAsPublished(reopened, 3);
    }
    const auto systemStarts = [](const LayoutProbe& p) {
        std::vector<std::pair<int, int>> out; // (system, left of its first stave)
        for (const DrawnMark& m : p.Marks())
            if (m.kind == DrawnKind::kStave && m.stave == 0)
                out.emplace_back(m.line, m.box.left);
        return out;
    };
    EXPECT_EQ(systemStarts(written), systemStarts(reopened)) << "a reopened score prints as it did";
    // The printed file draws every bar line at the one weight the printer
    // drew it with, on every stave and system.
    int strokeWidth = 0;
    for (const BarStroke& b : reopened.BarStrokes())
        strokeWidth = b.width;
    const int deviceDpi = PrinterLayoutOf(view->GetScore())->Printer().logPixelsX;
    const std::vector<int> inks = BarInkWidths(reopened, root / "trio.pdf", deviceDpi, 600);
    for (const int w : inks)
        EXPECT_EQ(w, std::lround(strokeWidth * 600.0 / deviceDpi)) << "a bar line printed at 600 dpi";
    // On a coarse raster too every bar line shows one weight (hairlines
    // side by side were rounded one by one: one or two pixels).
    const std::vector<int> coarse = BarInkWidths(reopened, root / "trio.pdf", deviceDpi, 150);
    for (const int w : coarse)
        EXPECT_EQ(w, coarse.front()) << "a bar line printed at 150 dpi";
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        EXPECT_GE(inks.size(), 6u) << "bar lines on every stave of both systems measured";
        EXPECT_EQ(coarse.size(), inks.size());
    }

    // File > Save MIDI as..., the file named in its dialog.
    const fs::path file = root / "trio.mid";
    const FileDialogAnswer name(file.string());
    Trigger(cmd::MidiSaveAs);
    EXPECT_TRUE(name.answered);
    ASSERT_TRUE(fs::exists(file));
    const midireader::File played = midireader::Read(file.string());
    ASSERT_EQ(played.tracks.size(), 5u) << "conductor, three parts, title";
    const std::vector<int> sounding[] = {
        { 72, 74, 76, 72, 74, 76, 77, 74, 76, 74, 72 },
        { 71, 72, 74, 71, 72, 74, 76, 72, 72, 71, 69 },
        { 48, 43, 45, 40, 48, 48, 48 },
    };
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(instruments[s]);
        EXPECT_EQ(played.Keys(s + 1), sounding[s]);
        const auto changes = played.Channel(s + 1, 0xC0);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0]->status, 0xC0 + s);
        EXPECT_EQ(changes[0]->data[0], programs[s]);
        for (const auto* on : played.Channel(s + 1, 0x90))
            EXPECT_EQ(on->status, 0x90 + s);
    }

    // File > Save as template: the next trio starts with the same
    // instruments, each on its channel with its voice.
    const fs::path trioTemplate = fs::path(app->FolderPath(2)) / "Trio.sxt";
    savePath = trioTemplate.string();
    Trigger(cmd::FileSaveTemplate);
    savePath.clear();
    ASSERT_TRUE(fs::exists(trioTemplate));
    OpenScoreFile(trioTemplate.string(), 1000, 600, false);
    const Score* fresh = view->GetScore();
    ASSERT_EQ(fresh->PartCount(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(fresh->Parts().Name(s), instruments[s]);
        EXPECT_EQ(fresh->Parts().MidiChannel(s), s);
        EXPECT_EQ(fresh->TuneSettings().Channels().Patch(s), programs[s]);
    }
    EXPECT_EQ(fresh->Parts().TranspositionKey(1), -2);
}

// Data of the program's clipboard format that is no score (another program
// put it there, or it came cut short): Paste and File > Open clipboard find
// nothing to read and say nothing about files; the score stays as it was.
TEST_F(ClipboardStoryTests, UnreadableMusicOnTheClipboardIsNoFileAndChangesNothing)
{
    ASSERT_NE(NewScore(1), nullptr);
    CSxwView* own = view;
    const std::string bars = StaveBars(*view->GetScore(), 0);
    for (const char* bytes : { "not music at all", "QSKSX: 0 1\r\n" }) {
        SCOPED_TRACE(bytes);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("application/x-sx-scorix32data"), QByteArray(bytes));
        QApplication::clipboard()->setMimeData(data);
        messages.clear();
        Key(Qt::Key_V, Qt::ControlModifier);
        Trigger(cmd::FileOpenClipboard);
        for (const std::string& m : messages)
            ADD_FAILURE() << m;
        EXPECT_EQ(ActiveView(), own) << "no document is opened";
        EXPECT_EQ(StaveBars(*view->GetScore(), 0), bars);
    }
}
