/*
 * Checks the two calendar page layouts first as bare rectangles and then as they come out in a
 * PDF. The printing test fills a page content, writes it with WriteCalendarPdf and reads the file
 * back with poppler: pdftotext gives the words and their boxes, pdftoppm gives an image for the
 * picture. Both results are brought to the page pixels that PageLayout uses, so they can be
 * compared with its rectangles directly. A last test writes the same kind of page through a
 * symbolic link and to a named pipe. Each PDF test works in its own temporary folder and calls
 * TestApp first, because the Qt drawing needs an application object.
 */
#include "calendar/calendar_grid.h"
#include "calendar/calendar_painter.h"
#include "calendar/page_layout.h"
#include "qt_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumidia;

TEST(PageLayoutTests, ItemsLieAtTheirPagePlaces)
{
    struct Case {
        CalendarReport report;
        CRect picture, title, weekday6, cell37, number37, annotations;
        size_t rules;
        int firstRuleTop, lastRuleTop;
    };
    // Cell 37 is the Monday of row six. Its number box ends 7 pixels before the cell's right edge
    // in both layouts (241 - 234 and 249 - 242). The rules lie 24 pixels apart on average: (1048 -
    // 832) / 9 gaps in the first layout, (1048 - 1000) / 2 gaps in the second.
    const Case cases[] = {
        { CalendarReport::TCal, CRect(64, 48, 214, 198), CRect(248, 96, 717, 133), CRect(640, 205, 721, 228),
            CRect(160, 692, 241, 781), CRect(161, 694, 234, 718), CRect(56, 800, 736, 824), 10, 832, 1048 },
        { CalendarReport::TCa, CRect(72, 48, 729, 628), CRect(72, 640, 729, 677), CRect(648, 709, 729, 732),
            CRect(168, 916, 249, 945), CRect(169, 918, 242, 942), CRect(56, 968, 736, 992), 3, 1000, 1048 },
    };
    for (const Case& c : cases) {
        const PageLayout& layout = LayoutOf(c.report);
        EXPECT_EQ(layout.picture, c.picture);
        EXPECT_EQ(layout.title, c.title);
        EXPECT_EQ(layout.weekdays[6], c.weekday6);
        EXPECT_EQ(layout.cells[36], c.cell37);
        EXPECT_EQ(layout.dayNumbers[36], c.number37);
        EXPECT_EQ(layout.annotations, c.annotations);
        // This must stop the test on a mismatch, since front() and back() on an empty list are
        // undefined.
        ASSERT_EQ(layout.ruledLines.size(), c.rules);
        EXPECT_EQ(layout.ruledLines.front().top, c.firstRuleTop);
        EXPECT_EQ(layout.ruledLines.back().top, c.lastRuleTop);
        EXPECT_LE(layout.cells[41].bottom, layout.annotations.top) << "the grid ends above the notes";
    }
}

namespace {

struct Word {
    QString text;
    QRectF box; // page pixels
};

// Runs a poppler tool; fails the test when it cannot run.
bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait is limited to 60 seconds and also returns false when the program could not be
    // started, so a machine without the poppler tools fails here instead of skipping the check.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // The ASSERT macros return without a value and cannot be used in a function returning
        // bool, so the failure is recorded here and the caller decides whether to go on.
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// The words of the PDF's first page with their boxes, in page pixels.
std::vector<Word> WordsOf(const QString& pdf, const QString& folder)
{
    const QString html = QDir(folder).filePath("words.html");
    std::vector<Word> words;
    if (!RunTool("pdftotext", { "-bbox", "-f", "1", "-l", "1", pdf, html }))
        return words;
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return words;
    const QString text = QString::fromUtf8(file.readAll());
    // The custom raw string delimiter is needed because the pattern itself contains a closing
    // parenthesis followed by a quote. One alternative matches the page element and fills groups 1
    // and 2, the other matches a word and fills groups 3 to 7, so an empty group 1 means a word.
    static const QRegularExpression pattern(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    double scale = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            // The boxes are in PDF points and the page width gives the factor to page pixels, used
            // for both axes. At 96 pixels to 72 points, for instance, it is 4/3. The page element
            // precedes its words; without it the factor would stay 0 and every box would collapse
            // to the origin.
            scale = kPageWidth / m.captured(1).toDouble();
            continue;
        }
        const QPointF topLeft(m.captured(3).toDouble() * scale, m.captured(4).toDouble() * scale);
        const QPointF bottomRight(m.captured(5).toDouble() * scale, m.captured(6).toDouble() * scale);
        words.push_back({ m.captured(7), QRectF(topLeft, bottomRight) });
    }
    return words;
}

// A word lies in an item's rectangle: horizontally inside it (one pixel of
// rounding allowed) and with its vertical centre inside it. (The word's
// height is the font's whole ascent and descent, which may exceed the item.)
bool Holds(const CRect& r, const QRectF& box)
{
    return box.left() >= r.left - 1 && box.right() <= r.right + 1 && box.center().y() >= r.top
        && box.center().y() <= r.bottom;
}

// Compares whole words, so "1" does not match "31" or "Janeiro/2000". The first match wins, and
// the pointer leads into the given vector, which must outlive it unchanged.
const Word* Find(const std::vector<Word>& words, const QString& text)
{
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

// Lays both page layouts out into a PDF and finds the picture, the title and
// the day numbers at their places in the printed page.
TEST(CalendarPdfTests, BothLayoutsPrintTheirItemsAtTheirPlaces)
{
    TestApp();
    struct Case {
        CalendarReport report;
        int year, month;
        const char* title;
        int firstLabel, lastLabel; // labels holding day 1 and the last day
        const char* lastDay;
    };
    // The labels follow from weekday plus day: January 2000 starts on weekday 6, giving 6 + 1 = 7
    // and 6 + 31 = 37, while February 2015 starts on weekday 0, giving 1 and 28.
    const Case cases[] = {
        { CalendarReport::TCal, 2000, 1, "Janeiro/2000", 7, 37, "31" },
        { CalendarReport::TCa, 2015, 2, "Fevereiro/2015", 1, 28, "28" },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CalendarPageContent content;
        content.report = c.report;
        content.year = c.year;
        content.month = c.month;
        content.monthTitle = QString::fromUtf8(c.title);
        content.reportTitle = QString::fromStdString(ReportTitle(c.month, c.year));
        const auto days = DayLabelTexts(c.year, c.month);
        for (size_t n = 0; n < days.size(); ++n)
            content.days[n] = QString::fromStdString(days[n]);
        // The image is twice as wide as high, but the picture boxes measure 150 x 150 and 657 x
        // 580. Green near two opposite corners therefore shows that it is stretched to the box,
        // not fitted in its own shape.
        content.picture = QImage(20, 10, QImage::Format_RGB32);
        content.picture.fill(QColor(0, 200, 0));

        const QString pdf = dir.filePath(QString("page%1.pdf").arg(static_cast<int>(c.report)));
        QString error;
        ASSERT_TRUE(WriteCalendarPdf(content, pdf, error)) << error.toStdString();

        const PageLayout& layout = LayoutOf(c.report);
        const std::vector<Word> words = WordsOf(pdf, dir.path());
        ASSERT_FALSE(words.empty());

        const Word* title = Find(words, content.monthTitle);
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(Holds(layout.title, title->box));
        // Holds accepts a word anywhere between the item's sides, so the alignment needs its own
        // check.
        EXPECT_NEAR(title->box.center().x(), layout.title.CenterPoint().x, 3) << "centred";

        const Word* first = Find(words, "1");
        const Word* last = Find(words, c.lastDay);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        const CRect firstBox = layout.dayNumbers[static_cast<size_t>(c.firstLabel - 1)];
        const CRect lastBox = layout.dayNumbers[static_cast<size_t>(c.lastLabel - 1)];
        EXPECT_TRUE(Holds(firstBox, first->box));
        EXPECT_TRUE(Holds(lastBox, last->box));
        EXPECT_NEAR(last->box.right(), lastBox.right, 3) << "right-aligned";

        const Word* sunday = Find(words, "Domingo");
        ASSERT_NE(sunday, nullptr);
        EXPECT_TRUE(Holds(layout.weekdays[0], sunday->box));
        const Word* notes = Find(words, QString::fromUtf8("Anotações"));
        ASSERT_NE(notes, nullptr);
        EXPECT_TRUE(Holds(layout.annotations, notes->box));

        // The picture: rasterise at 96 dpi and look at its pixels.
        const QString stem = dir.filePath(QString("page%1").arg(static_cast<int>(c.report)));
        // At 96 dpi one image pixel is one page pixel, so layout coordinates address the image
        // without scaling. With -singlefile the output is named stem.png, with no page number
        // added.
        ASSERT_TRUE(RunTool("pdftoppm", { "-r", "96", "-png", "-singlefile", pdf, stem }));
        const QImage page(stem + ".png");
        ASSERT_FALSE(page.isNull());
        EXPECT_NEAR(page.width(), kPageWidth, 1);
        EXPECT_NEAR(page.height(), kPageHeight, 1);
        const CRect& p = layout.picture;
        // The points keep 2 or 3 pixels away from the edges, where rounding or smoothing could
        // blend the colours. The flag tells whether green is expected.
        const std::map<std::string, std::pair<QPoint, bool>> probes = {
            { "centre", { QPoint(p.CenterPoint().x, p.CenterPoint().y), true } },
            { "inside top left", { QPoint(p.left + 2, p.top + 2), true } },
            { "inside bottom right", { QPoint(p.right - 3, p.bottom - 3), true } },
            { "left of it", { QPoint(p.left - 3, p.top + 20), false } },
            { "below it", { QPoint(p.left + 20, p.bottom + 3), false } },
        };
        for (const auto& [where, probe] : probes) {
            const QColor colour = page.pixelColor(probe.first);
            // The limits leave room around the fill of (0, 200, 0), while white paper fails on red
            // and blue.
            const bool green = colour.green() > 150 && colour.red() < 60 && colour.blue() < 60;
            EXPECT_EQ(green, probe.second) << where << " " << colour.name().toStdString();
        }
    }
}

// The calendar is written through the suite's safe writer: a link keeps
// pointing at the page it leads to, and a pipe is refused with its cause.
TEST(CalendarPdfTests, ALinkIsFollowedAndAPipeRefusedNamingIt)
{
    TestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CalendarPageContent content;
    content.report = CalendarReport::TCal;
    content.year = 2000;
    content.month = 1;
    content.monthTitle = QStringLiteral("Janeiro/2000");
    const QString real = dir.filePath("real.pdf");
    const QString link = dir.filePath("link.pdf");
    const QString pipe = dir.filePath("pipe.pdf");
    {
        QFile old(real);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // A second hard link to the same file. Replacing real.pdf by renaming a new file over it would
    // leave this name with the old content.
    ASSERT_EQ(::link(real.toLocal8Bit().constData(), dir.filePath("second.pdf").toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QFile::link(real, link));
    // Nothing reads from this pipe, so an ordinary blocking open for writing would wait forever.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0644), 0);

    QString error;
    EXPECT_TRUE(WriteCalendarPdf(content, link, error)) << error.toStdString();
    EXPECT_FALSE(WriteCalendarPdf(content, pipe, error));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile written(real);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file held "old" before, so this start shows that the write through the link reached its
    // target.
    EXPECT_TRUE(written.read(5) == "%PDF-");
    QFile second(dir.filePath("second.pdf"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(second.read(5) == "%PDF-") << "the file's other name sees the calendar";
    EXPECT_TRUE(error.contains(pipe) && error.contains("named pipe")) << error.toStdString();
    // The four entries are real.pdf, second.pdf, link.pdf and pipe.pdf. System is needed to list
    // the pipe, and Hidden would reveal a leftover whose name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).size(), 4)
        << "no temporary file";
}
