// The layout self-check: the probe's marks, the measuring device the pages
// are drawn on, and the reading of the marks for faults.
#include "notation/render/layout_check.h"

#include "notation/render/probe_device.h"
#include "notation/render/score_drawer.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/dc_backend.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <tuple>

// ---- The probe ------------------------------------------------------------------

const char* DrawnKindName(DrawnKind kind)
{
    switch (kind) {
    case DrawnKind::kStave:
        return "stave";
    case DrawnKind::kStaveName:
        return "stave name";
    case DrawnKind::kBarline:
        return "bar line";
    case DrawnKind::kNote:
        return "note";
    case DrawnKind::kAccidental:
        return "accidental";
    case DrawnKind::kStem:
        return "stem";
    case DrawnKind::kLedger:
        return "ledger line";
    case DrawnKind::kRest:
        return "rest";
    case DrawnKind::kSignature:
        return "signature";
    case DrawnKind::kTie:
        return "tie";
    case DrawnKind::kBeam:
        return "beam";
    case DrawnKind::kCurve:
        return "phrase mark";
    case DrawnKind::kHairpin:
        return "hairpin";
    case DrawnKind::kSymbol:
        return "symbol";
    case DrawnKind::kText:
        return "text";
    case DrawnKind::kLyric:
        return "lyric";
    case DrawnKind::kLyricLine:
        return "lyric hyphen or extender";
    case DrawnKind::kPageText:
        return "page text";
    case DrawnKind::kOther:
        break;
    }
    return "drawing";
}

void LayoutProbe::Open(DrawnKind kind, int stave, int strand, int cell)
{
    DrawnMark mark;
    mark.kind = kind;
    mark.page = page_;
    mark.line = kind == DrawnKind::kPageText ? -1 : line_;
    mark.stave = stave;
    mark.strand = strand;
    mark.cell = cell;
    open_.push_back(mark);
}

void LayoutProbe::OpenWithin(DrawnKind kind)
{
    if (open_.empty()) {
        Open(kind, -1);
        return;
    }
    const DrawnMark outer = open_.back();
    Open(kind, outer.stave, outer.strand, outer.cell);
}

void LayoutProbe::Close()
{
    if (open_.empty())
        return;
    const DrawnMark mark = open_.back();
    open_.pop_back();
    if (!mark.box.IsRectEmpty())
        marks_.push_back(mark);
}

void LayoutProbe::Add(const RECT& box)
{
    CRect r(box);
    r.NormalizeRect();
    if (r.IsRectEmpty() || held_ > 0)
        return;
    if (open_.empty()) {
        DrawnMark loose;
        loose.page = page_;
        loose.line = line_;
        loose.box = r;
        marks_.push_back(loose);
        return;
    }
    CRect& b = open_.back().box;
    if (b.IsRectEmpty()) {
        b = r;
    } else {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
}

void LayoutProbe::ShapeAsFlat(int stems)
{
    if (open_.empty() || stems < 1)
        return;
    DrawnMark& m = open_.back();
    const CRect& b = m.box;
    if (b.IsRectEmpty())
        return;
    // A flat's stem takes less than a third of the glyph's width (a double
    // flat's two stems less than two thirds); its bowl, less than the lower
    // half of its height.
    const int stemsRight = b.left + (stems == 1 ? b.Width() * 3 / 10 : b.Width() * 13 / 20);
    const int bowlTop = b.bottom - b.Height() * 11 / 20;
    m.ink[0] = CRect(b.left, b.top, std::max(stemsRight, b.left + 1), b.bottom);
    m.ink[1] = CRect(b.left, bowlTop, b.right, b.bottom);
    m.inkParts = 2;
}

int InkBoxes(const DrawnMark& mark, CRect out[2])
{
    if (mark.inkParts <= 0) {
        out[0] = mark.box;
        return 1;
    }
    const int n = std::min(mark.inkParts, 2);
    for (int i = 0; i < n; ++i)
        out[i] = mark.ink[i];
    return n;
}

void LayoutProbe::AddBarStroke(int stave, int x, int width)
{
    strokes_.push_back(BarStroke { page_, line_, stave, x, std::max(width, 1) });
}

void LayoutProbe::Clear()
{
    open_.clear();
    marks_.clear();
    strokes_.clear();
    page_ = 0;
    line_ = -1;
    held_ = 0;
}

namespace {

// ---- Reading the marks ---------------------------------------------------------------

std::string Where(int page, int line, int stave)
{
    std::ostringstream s;
    s << "page " << page + 1 << ", system " << line + 1;
    if (stave >= 0)
        s << ", stave " << stave + 1;
    return s.str();
}

std::string BoxText(const CRect& r)
{
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
}

// What a note draws besides its accidental: head and dots, stem and flags,
// ledger lines.
bool IsNotePart(DrawnKind k)
{
    return k == DrawnKind::kNote || k == DrawnKind::kStem || k == DrawnKind::kLedger;
}

// What a note, rest or signature may not be covered by.
bool IsProtected(DrawnKind k)
{
    return IsNotePart(k) || k == DrawnKind::kRest || k == DrawnKind::kSignature
        || k == DrawnKind::kAccidental;
}

// What an accidental may not even touch: another accidental, a bar line, a
// note or rest of another cell (and it may not overlap its own chord).
bool AccidentalKeepsClearOf(DrawnKind k)
{
    return k == DrawnKind::kAccidental || k == DrawnKind::kBarline || IsNotePart(k) || k == DrawnKind::kRest;
}

// What is checked against the protected items: everything that stands on
// its own. Ties, beams and phrase marks meet notes by design; bar lines and
// stave lines run through the stave.
bool IsCandidate(DrawnKind k)
{
    switch (k) {
    case DrawnKind::kStave:
    case DrawnKind::kBarline:
    case DrawnKind::kTie:
    case DrawnKind::kBeam:
    case DrawnKind::kCurve:
    case DrawnKind::kOther:
        return false;
    default:
        return true;
    }
}

// A box less the tolerance on every side, but never thinner than a pixel (a
// thin stroke keeps its core).
void DeflateKeepingCore(CRect& box, int tol)
{
    const int dx = std::min(tol, (box.Width() - 1) / 2);
    const int dy = std::min(tol, (box.Height() - 1) / 2);
    box.DeflateRect(std::max(dx, 0), std::max(dy, 0));
}

// Whether the items are parts of one chord or one cell of a strand (the
// notes of a chord touch; so do a note and its own dots and stem).
bool SameCell(const DrawnMark& a, const DrawnMark& b)
{
    return a.strand >= 0 && a.strand == b.strand && a.cell == b.cell && a.cell >= 0;
}

// Whether two items belong to the same music (signature of one line start:
// clef and key drawn as one mark per strand, so two strands of a stave draw
// the same signature at the same place).
bool SameSignature(const DrawnMark& a, const DrawnMark& b)
{
    return a.kind == DrawnKind::kSignature && b.kind == DrawnKind::kSignature && a.stave == b.stave
        && a.box == b.box;
}

struct StaveOfLine {
    CRect box; // the stave lines
    std::vector<BarStroke> strokes;
};
} // namespace

namespace {

using LineKey = std::pair<int, int>; // page, line
using StavesOfLine = std::map<int, StaveOfLine>;
using LineMarks = std::vector<const DrawnMark*>;

// The checks over one probe, each adding the faults it finds.
class LayoutChecker {
public:
    LayoutChecker(const LayoutProbe& probe, const LayoutCheckOptions& options)
        : probe_(probe)
        , options_(options)
        , tol_(options.tolerance > 0 ? options.tolerance : std::max(1, (options.dpi + 299) / 300))
    {
    }

    std::vector<LayoutFault> Run();

private:
    CRect Inside(const DrawnMark& m) const;
    void Add(LayoutFault::Kind kind, int page, int line, int stave, DrawnKind what, DrawnKind other,
        std::string text);
    void CollectLines();
    void CheckBarAlignment(int page, int line, StavesOfLine& lineStaves);
    void CheckStaveEnds(int page, int line, const StavesOfLine& lineStaves, const LineMarks& marks);
    void CheckPastStaveEnd(int page, int line, const StavesOfLine& lineStaves, const LineMarks& marks);
    void CheckOverlaps(int page, int line, const LineMarks& marks);
    void CheckBarlinesThroughNotes(
        int page, int line, const StavesOfLine& lineStaves, const LineMarks& marks);
    void CheckLyrics(int page, int line, const LineMarks& marks);
    void CheckAccidentals(int page, int line, const LineMarks& marks);
    void CheckPageTexts();
    void CheckInsidePage();

    const LayoutProbe& probe_;
    const LayoutCheckOptions& options_;
    const int tol_;
    std::vector<LayoutFault> faults_;
    std::map<LineKey, StavesOfLine> staves_;
    std::map<LineKey, LineMarks> marksOfLine_;
    int lastLine_ = -1; // the last line drawn ends the music (the pages are read whole)
};

// A mark's box less the tolerance (a bar line keeps its width: its strokes
// are thinner than two tolerances); a stem or a ledger line keeps a pixel of
// its thickness.
CRect LayoutChecker::Inside(const DrawnMark& m) const
{
    CRect box = m.box;
    if (m.kind == DrawnKind::kStem || m.kind == DrawnKind::kLedger)
        DeflateKeepingCore(box, tol_);
    else
        box.DeflateRect(m.kind == DrawnKind::kBarline ? 0 : tol_, tol_);
    return box;
}

void LayoutChecker::Add(
    LayoutFault::Kind kind, int page, int line, int stave, DrawnKind what, DrawnKind other, std::string text)
{
    LayoutFault f;
    f.kind = kind;
    f.page = page;
    f.line = line;
    f.stave = stave;
    f.what = what;
    f.other = other;
    f.description = Where(page, line, stave) + ": " + text;
    faults_.push_back(std::move(f));
}

// The staves (with their bar strokes) and the marks of every line.
void LayoutChecker::CollectLines()
{
    for (const DrawnMark& m : probe_.Marks()) {
        if (m.line < 0)
            continue;
        if (m.kind == DrawnKind::kStave && m.stave >= 0) {
            StaveOfLine& s = staves_[{ m.page, m.line }][m.stave];
            s.box = m.box;
        }
        marksOfLine_[{ m.page, m.line }].push_back(&m);
    }
    for (const BarStroke& b : probe_.BarStrokes()) {
        const auto found = staves_.find({ b.page, b.line });
        if (found == staves_.end())
            continue;
        const auto s = found->second.find(b.stave);
        if (s != found->second.end())
            s->second.strokes.push_back(b);
    }
    for (const auto& [key, lineStaves] : staves_)
        lastLine_ = std::max(lastLine_, key.second);
}

std::vector<LayoutFault> LayoutChecker::Run()
{
    CollectLines();
    for (auto& [key, lineStaves] : staves_) {
        const auto [page, line] = key;
        if (options_.alignment && lineStaves.size() > 1)
            CheckBarAlignment(page, line, lineStaves);
        const LineMarks& marks = marksOfLine_[key];
        if (options_.alignment)
            CheckStaveEnds(page, line, lineStaves, marks);
        if (options_.pastStaveEnd)
            CheckPastStaveEnd(page, line, lineStaves, marks);
        if (options_.overlaps) {
            CheckOverlaps(page, line, marks);
            CheckBarlinesThroughNotes(page, line, lineStaves, marks);
        }
        if (options_.lyrics)
            CheckLyrics(page, line, marks);
        if (options_.overlaps)
            CheckAccidentals(page, line, marks);
    }
    if (options_.insidePage)
        CheckPageTexts();
    if (options_.insidePage && probe_.PageWidth() > 0 && probe_.PageHeight() > 0)
        CheckInsidePage();
    std::stable_sort(faults_.begin(), faults_.end(), [](const LayoutFault& a, const LayoutFault& b) {
        return std::tie(a.page, a.line) < std::tie(b.page, b.line);
    });
    return std::move(faults_);
}

void LayoutChecker::CheckBarAlignment(int page, int line, StavesOfLine& lineStaves)
{
    // The x of every bar line (a double bar line's strokes are one
    // bar line: strokes closer than three stroke widths merge).
    std::map<int, std::vector<int>> bars;
    for (auto& [stave, s] : lineStaves) {
        std::sort(s.strokes.begin(), s.strokes.end(),
            [](const BarStroke& a, const BarStroke& b) { return a.x < b.x; });
        std::vector<int>& xs = bars[stave];
        int lastRight = -1000000;
        for (const BarStroke& b : s.strokes) {
            if (b.x - lastRight > 3 * std::max(b.width, tol_) || xs.empty())
                xs.push_back(b.x + b.width);
            else
                xs.back() = b.x + b.width;
            lastRight = b.x + b.width;
        }
    }
    // The stave with the most bar lines is the reference.
    int reference = lineStaves.begin()->first;
    for (const auto& [stave, xs] : bars)
        if (xs.size() > bars[reference].size())
            reference = stave;
    const std::vector<int>& ref = bars[reference];
    for (const auto& [stave, xs] : bars) {
        if (stave == reference)
            continue;
        if (xs.empty() && !ref.empty()) {
            Add(LayoutFault::Kind::kMissingBarlines, page, line, stave, DrawnKind::kBarline,
                DrawnKind::kBarline,
                "no bar lines, stave " + std::to_string(reference + 1) + " has "
                    + std::to_string(ref.size()));
            continue;
        }
        // Every bar line of this stave at a bar line of the reference
        // (and as many of them).
        std::string apart;
        for (const int x : xs) {
            const auto near = std::min_element(
                ref.begin(), ref.end(), [x](int a, int b) { return std::abs(a - x) < std::abs(b - x); });
            if (near == ref.end() || std::abs(*near - x) > tol_)
                apart += " " + std::to_string(x)
                    + (near == ref.end() ? "" : " (nearest " + std::to_string(*near) + ")");
        }
        if (!apart.empty() || xs.size() != ref.size()) {
            std::ostringstream text;
            text << xs.size() << " bar lines, stave " << reference + 1 << " has " << ref.size();
            if (!apart.empty())
                text << "; bar lines at x" << apart << " stand apart from stave " << reference + 1 << "'s";
            Add(LayoutFault::Kind::kBarlinesApart, page, line, stave, DrawnKind::kBarline,
                DrawnKind::kBarline, text.str());
        }
    }
    // Every stave of the system ends at one x.
    int right = lineStaves.begin()->second.box.right;
    for (const auto& [stave, s] : lineStaves)
        right = std::max(right, s.box.right);
    for (const auto& [stave, s] : lineStaves)
        if (right - s.box.right > tol_)
            Add(LayoutFault::Kind::kStaveEndsApart, page, line, stave, DrawnKind::kStave, DrawnKind::kStave,
                "stave ends at x " + std::to_string(s.box.right) + ", the system at "
                    + std::to_string(right));
}

void LayoutChecker::CheckStaveEnds(int page, int line, const StavesOfLine& lineStaves, const LineMarks& marks)
{
    // Stave lines stop at the bar line that closes the system (a
    // stave whose last bar line stands near its end).
    for (const auto& [stave, s] : lineStaves) {
        if (s.strokes.empty())
            continue;
        int last = 0;
        for (const BarStroke& b : s.strokes)
            last = std::max(last, b.x + b.width);
        const int over = s.box.right - last;
        // A cautionary signature after the closing bar line keeps
        // the stave lines under it, as engraved music does; after
        // the bar line that ends the music a signature announces
        // nothing and is a fault of its own.
        const bool endOfMusic = line == lastLine_;
        bool cautionary = false;
        for (const DrawnMark* m : marks) {
            if (m->kind != DrawnKind::kSignature || m->stave != stave || m->box.left < last - tol_)
                continue;
            cautionary = true;
            if (endOfMusic)
                Add(LayoutFault::Kind::kStavePastFinalBar, page, line, stave, DrawnKind::kSignature,
                    DrawnKind::kBarline,
                    "signature " + BoxText(m->box) + " after the final bar line at x "
                        + std::to_string(last));
        }
        if (over > tol_ && over < s.box.Width() / 20 && !cautionary)
            Add(LayoutFault::Kind::kStavePastFinalBar, page, line, stave, DrawnKind::kStave,
                DrawnKind::kBarline,
                "stave lines run " + std::to_string(over) + " px past the closing bar line at x "
                    + std::to_string(last));
    }
}

void LayoutChecker::CheckPastStaveEnd(
    int page, int line, const StavesOfLine& lineStaves, const LineMarks& marks)
{
    for (const DrawnMark* m : marks) {
        if (m->kind == DrawnKind::kStave || m->kind == DrawnKind::kStaveName || m->stave < 0)
            continue;
        const auto s = lineStaves.find(m->stave);
        if (s == lineStaves.end())
            continue;
        const int end = s->second.box.right;
        if (m->box.right - end > tol_)
            Add(LayoutFault::Kind::kPastStaveEnd, page, line, m->stave, m->kind, DrawnKind::kStave,
                std::string(DrawnKindName(m->kind)) + " " + BoxText(m->box) + " reaches "
                    + std::to_string(m->box.right - end) + " px past the stave's end at x "
                    + std::to_string(end));
    }
}

void LayoutChecker::CheckOverlaps(int page, int line, const LineMarks& marks)
{
    // Left to right over the line's items: each candidate against
    // the protected items whose boxes it meets (touching by a
    // pixel is not an overlap).
    std::vector<const DrawnMark*> sorted(marks.begin(), marks.end());
    std::sort(sorted.begin(), sorted.end(),
        [](const DrawnMark* a, const DrawnMark* b) { return a->box.left < b->box.left; });
    std::set<std::tuple<const DrawnMark*, const DrawnMark*>> seen;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const DrawnMark* a = sorted[i];
        CRect ab = Inside(*a);
        if (ab.IsRectEmpty())
            continue;
        for (std::size_t j = i + 1; j < sorted.size() && sorted[j]->box.left < ab.right; ++j) {
            const DrawnMark* b = sorted[j];
            // A bar line joined down to the next stave must not cross
            // the words sung under a stave.
            const bool aOverB = (IsCandidate(a->kind) && IsProtected(b->kind))
                || (a->kind == DrawnKind::kBarline && b->kind == DrawnKind::kLyric);
            const bool bOverA = (IsCandidate(b->kind) && IsProtected(a->kind))
                || (b->kind == DrawnKind::kBarline && a->kind == DrawnKind::kLyric);
            if (!aOverB && !bOverA)
                continue;
            if ((a->kind == DrawnKind::kAccidental && AccidentalKeepsClearOf(b->kind))
                || (b->kind == DrawnKind::kAccidental && AccidentalKeepsClearOf(a->kind)))
                continue; // the accidentals' own pass below
            if (SameCell(*a, *b) && IsProtected(a->kind) && IsProtected(b->kind))
                continue;
            if (SameSignature(*a, *b))
                continue;
            const CRect bb = Inside(*b);
            CRect cut;
            if (!cut.IntersectRect(ab, bb))
                continue;
            // The protected one is named second.
            const DrawnMark* item = aOverB ? a : b;
            const DrawnMark* under = aOverB ? b : a;
            if (!seen.insert({ item, under }).second)
                continue;
            Add(LayoutFault::Kind::kOverlap, page, line, item->stave, item->kind, under->kind,
                std::string(DrawnKindName(item->kind)) + " " + BoxText(item->box) + " over "
                    + DrawnKindName(under->kind) + " " + BoxText(under->box)
                    + (under->stave != item->stave ? " of stave " + std::to_string(under->stave + 1) : ""));
        }
    }
}

void LayoutChecker::CheckBarlinesThroughNotes(
    int page, int line, const StavesOfLine& lineStaves, const LineMarks& marks)
{
    // No bar-line stroke runs through a note head (or its dots) of
    // its stave: a note set on the bar line instead of in its bar.
    for (const auto& [stave, s] : lineStaves) {
        for (const BarStroke& b : s.strokes) {
            for (const DrawnMark* m : marks) {
                if (m->kind != DrawnKind::kNote || m->stave != stave)
                    continue;
                const CRect head = Inside(*m);
                if (head.left >= b.x || head.right <= b.x - b.width || head.bottom <= s.box.top
                    || head.top >= s.box.bottom)
                    continue;
                Add(LayoutFault::Kind::kOverlap, page, line, stave, DrawnKind::kBarline, DrawnKind::kNote,
                    "bar line at x " + std::to_string(b.x) + " through note " + BoxText(m->box));
            }
        }
    }
}

void LayoutChecker::CheckLyrics(int page, int line, const LineMarks& marks)
{
    // The syllables of one lyric line (one stave, one baseline) stand
    // apart, left to right, by at least the tolerance.
    std::map<std::pair<int, int>, std::vector<const DrawnMark*>> rows; // stave, top
    for (const DrawnMark* m : marks)
        if (m->kind == DrawnKind::kLyric)
            rows[{ m->stave, m->box.top }].push_back(m);
    for (auto& [row, syllables] : rows) {
        std::sort(syllables.begin(), syllables.end(),
            [](const DrawnMark* a, const DrawnMark* b) { return a->box.left < b->box.left; });
        for (std::size_t i = 1; i < syllables.size(); ++i) {
            const DrawnMark* a = syllables[i - 1];
            const DrawnMark* b = syllables[i];
            if (b->box.left - a->box.right >= tol_)
                continue;
            Add(LayoutFault::Kind::kLyricsTouch, page, line, b->stave, DrawnKind::kLyric, DrawnKind::kLyric,
                "syllable " + BoxText(b->box) + (b->box.left < a->box.right ? " overlaps" : " touches")
                    + " syllable " + BoxText(a->box));
        }
    }
}

void LayoutChecker::CheckAccidentals(int page, int line, const LineMarks& marks)
{
    // Accidentals stand apart: from each other (in a chord too), from
    // bar lines and from the notes and rests of other cells by at
    // least the tolerance; over the notes of their own chord not at all.
    for (const DrawnMark* a : marks) {
        if (a->kind != DrawnKind::kAccidental)
            continue;
        for (const DrawnMark* b : marks) {
            if (b == a || !AccidentalKeepsClearOf(b->kind) || b->stave != a->stave)
                continue;
            if (b->kind == DrawnKind::kAccidental && b < a)
                continue; // each pair once
            const bool ownChord = SameCell(*a, *b) && IsNotePart(b->kind);
            // Ink against ink: a flat's box holds no ink above its
            // bowl right of its stem.
            CRect aInk[2];
            CRect bInk[2];
            const int an = InkBoxes(*a, aInk);
            const int bn = InkBoxes(*b, bInk);
            bool meets = false;
            for (int i = 0; i < an && !meets; ++i) {
                for (int j = 0; j < bn && !meets; ++j) {
                    CRect ab = aInk[i];
                    CRect bb = bInk[j];
                    if (ownChord) {
                        // Over its own chord's ink, not beside it (a
                        // stem and a ledger line keep their thickness).
                        ab.DeflateRect(tol_, tol_);
                        DeflateKeepingCore(bb, tol_);
                    } else {
                        ab.InflateRect(tol_, 0);
                    }
                    CRect cut;
                    meets = !ab.IsRectEmpty() && !bb.IsRectEmpty() && cut.IntersectRect(ab, bb);
                }
            }
            if (!meets)
                continue;
            Add(LayoutFault::Kind::kAccidentalTouches, page, line, a->stave, a->kind, b->kind,
                std::string("accidental ") + BoxText(a->box) + (ownChord ? " over " : " touches ")
                    + DrawnKindName(b->kind) + " " + BoxText(b->box));
        }
    }
}

void LayoutChecker::CheckPageTexts()
{
    // The music keeps clear of the page's texts: the last system's low
    // notes off the page number, the first one's marks off the title.
    std::map<int, std::vector<CRect>> pageTexts;
    for (const DrawnMark& m : probe_.Marks()) {
        if (m.kind == DrawnKind::kPageText && !Inside(m).IsRectEmpty())
            pageTexts[m.page].push_back(Inside(m));
    }
    for (const DrawnMark& m : probe_.Marks()) {
        const auto texts = pageTexts.find(m.page);
        if (m.line < 0 || m.kind == DrawnKind::kPageText || texts == pageTexts.end())
            continue;
        const CRect b = Inside(m);
        for (const CRect& text : texts->second) {
            CRect cut;
            if (b.IsRectEmpty() || !cut.IntersectRect(b, text))
                continue;
            Add(LayoutFault::Kind::kOverPageText, m.page, m.line, m.stave, m.kind, DrawnKind::kPageText,
                std::string(DrawnKindName(m.kind)) + " " + BoxText(m.box) + " over the page text "
                    + BoxText(text));
            break;
        }
    }
}

void LayoutChecker::CheckInsidePage()
{
    // Everything within the page (a name or title above its top edge is
    // cut off in print).
    for (const DrawnMark& m : probe_.Marks()) {
        const CRect& b = m.box;
        if (b.left >= -tol_ && b.top >= -tol_ && b.right <= probe_.PageWidth() + tol_
            && b.bottom <= probe_.PageHeight() + tol_)
            continue;
        Add(LayoutFault::Kind::kOutsidePage, m.page, m.line, m.stave, m.kind, DrawnKind::kOther,
            std::string(DrawnKindName(m.kind)) + " " + BoxText(b) + " outside the page (0,0)-("
                + std::to_string(probe_.PageWidth()) + "," + std::to_string(probe_.PageHeight()) + ")");
    }
}

} // namespace

std::vector<LayoutFault> FindLayoutFaults(const LayoutProbe& probe, const LayoutCheckOptions& options)
{
    return LayoutChecker(probe, options).Run();
}

LayoutProbe ProbeLayout(CScoreDrawer& layoutDrawer, int pageCount, int dpi,
    const std::function<bool(const LOGFONT&, std::string_view, SIZE*)>& measureText)
{
    LayoutProbe probe;
    const PageMetrics& metrics = layoutDrawer.Metrics();
    const int width = std::max(metrics.PageWidth(), 1);
    const int height = std::max(metrics.PageDepth(), 1);
    probe.SetPageSize(width, height);
    CDC dc(MakeProbeBackend(probe, width, height, std::max(dpi, 1), measureText));
    const DrawArea area = layoutDrawer.Area();
    layoutDrawer.SetLayoutProbe(&probe);
    layoutDrawer.BeginPrint(nullptr, &dc);
    for (int page = 0; page < pageCount; ++page) {
        probe.SetPage(page);
        probe.SetLine(-1);
        dc.StartPage();
        layoutDrawer.SetPage(page);
        layoutDrawer.DrawPage(page);
        dc.EndPage();
    }
    layoutDrawer.EndPrint();
    layoutDrawer.SetLayoutProbe(nullptr);
    layoutDrawer.Area() = area;
    return probe;
}

std::vector<LayoutFault> CheckLayout(
    CScoreDrawer& layoutDrawer, int pageCount, const LayoutCheckOptions& options)
{
    return FindLayoutFaults(ProbeLayout(layoutDrawer, pageCount, options.dpi, options.measureText), options);
}

std::vector<LayoutFault> FaultsOfKind(
    const std::vector<LayoutFault>& faults, std::initializer_list<LayoutFault::Kind> kinds)
{
    std::vector<LayoutFault> out;
    for (const LayoutFault& f : faults)
        if (std::find(kinds.begin(), kinds.end(), f.kind) != kinds.end())
            out.push_back(f);
    return out;
}

std::string DescribeFaults(const std::vector<LayoutFault>& faults)
{
    std::string text;
    for (const LayoutFault& f : faults) {
        text += f.description;
        text += '\n';
    }
    return text;
}
