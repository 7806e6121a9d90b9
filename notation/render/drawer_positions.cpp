// Item positions of the score drawer: points of lines and staves, moves of a
// DrawPosition by steps and columns, the position of a cursor's cell and of
// an item in it, and the accessors of the score the drawing routines read.
#include "notation/render/score_drawer.h"

#include "notation/render/drawer_shared.h"

#include "fontlib/msfont.h"
#include "notation/cursor/item_handle.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_glyphs.h"
#include "notation/model/item_tests.h"
#include "notation/model/tempo.h"
#include "fontlib/sxw_font_api.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <string>
#include <vector>


::Score* CScoreDrawer::DrawnScore() const
{
    const ScoreLayout* layout = metrics_.Score();
    return layout != nullptr ? layout->AsScore() : nullptr;
}

int CScoreDrawer::StaveOfStrand(int strand) const
{
    const ScoreLayout* score = metrics_.Score();
    return score != nullptr ? score->Structure().StaveOfPart(strand) : -1;
}

CPoint CScoreDrawer::StaveCentrePoint(int line, int stave) const
{
    return CPoint(
        metrics_.KeptWidth() + metrics_.LineLeft(line), metrics_.StaveCentreY(line, stave, area_.page));
}

CPoint CScoreDrawer::LineStartPoint(int line) const
{
    return CPoint(metrics_.KeptWidth() + metrics_.LineLeft(line), metrics_.LineY(line, area_.page));
}

CPoint CScoreDrawer::StepUp(int n, int x, int y) const
{
    return CPoint(x, y - n * metrics_.UnitY());
}

DrawPosition CScoreDrawer::RaisePosition(DrawPosition p, int n) const
{
    p.y -= metrics_.UnitY() * n;
    return p;
}

DrawPosition CScoreDrawer::MoveRight(DrawPosition p, int n) const
{
    p.x += metrics_.UnitX() * n;
    return p;
}

DrawPosition CScoreDrawer::MovePositions(DrawPosition p, int positions) const
{
    p.x += metrics_.PositionsToX(positions);
    return p;
}

int CScoreDrawer::PositionXInLine(int line, int position) const
{
    return metrics_.LineLeft(line) + metrics_.LineMarginWidth(line)
        + metrics_.PositionsToX(position - metrics_.FirstPositionOfLine(line));
}

DrawPosition CScoreDrawer::CursorItemPosition(const STATE& cursor, DrawPosition p)
{
    const int line = cursor.LineIndex(MoveForward);
    SetLineContextAt(line, cursor.StaveIndex(), p.y);
    p.x = PositionXInLine(line, cursor.TimePosition());
    return p;
}

int CScoreDrawer::OffsetToDevice(int tenths) const
{
    return TenthsToUnits(tenths * metrics_.UnitX(), 1);
}

DrawPosition CScoreDrawer::ItemVerticalPosition(const ItemHandle& item, DrawPosition p) const
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return p;
    const int u = metrics_.UnitY();
    if (ItemIsNoteOrRest(w) || ItemIsGrace(w))
        p.y -= item.StaveStep() * u;
    else if (ItemIsText(w))
        p.y -= (111 - static_cast<int>(ItemCode(w) - kTextFirst)) * u / 2;
    else if (ItemHasYpitch(w))
        p.y -= InfoHighHalf(ItemInfoOf(w)) * u / 2;
    return p;
}

DrawPosition CScoreDrawer::ItemPosition(const ItemHandle& item, DrawPosition p) const
{
    p.y = line_.staveCentreY;
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return p;
    if (ItemIsBarline(w))
        p.y -= metrics_.StaveDepth(item.context.stave) / 2;
    else
        p = ItemVerticalPosition(item, p);
    return p;
}

DrawPosition CScoreDrawer::RhythmStavePosition(const ItemHandle& item, DrawPosition p) const
{
    const NOTE* w = item.ref.Word();
    if (!drawer::IsRhythmChordStave(item) || w == nullptr)
        return p;
    const int u = metrics_.UnitY();
    p.y -= 4 * u;
    const bool pitched = ItemIsNote(w) || (ItemIsChordWord(w) && ItemScaleStep(w) != 0);
    p.y += pitched ? 8 * u : 6 * u;
    return p;
}

DrawPosition CScoreDrawer::CellItemPosition(const ItemHandle& item, DrawPosition p) const
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return p;
    if (drawer::IsRhythmChordStave(item) && ItemHasDuration(w))
        p = RhythmStavePosition(item, p);
    else if (ItemIsNote(w) || ItemIsVisibleRest(w) || ItemIsGrace(w) || ItemIsText(w) || ItemHasYpitch(w))
        p = ItemVerticalPosition(item, p);
    else if (ItemIsBarline(w))
        p.y -= (metrics_.Score() != nullptr
                       ? metrics_.Score()->Structure().StaveLineCount(item.context.stave) - 1
                       : 0)
            * metrics_.UnitY();
    p.offset += OffsetToDevice(ItemInfoOffset(ItemInfoOf(w))) + VoiceHeadShift(item);
    return p;
}

DrawPosition CScoreDrawer::StaveCentrePosition(DrawPosition p) const
{
    p.y = line_.staveCentreY;
    return p;
}

std::string CScoreDrawer::PoolString(int id) const
{
    const ScoreLayout* score = metrics_.Score();
    const char* text = (score != nullptr && id != 0) ? score->PoolTextPointer(id) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

bool CScoreDrawer::ScoreFont(int id, LOGFONT& out) const
{
    const ScoreLayout* score = metrics_.Score();
    return score != nullptr && score->FontTableLookup(id, out);
}

std::uint32_t CScoreDrawer::ChordStyle() const
{
    const ScoreLayout* score = metrics_.Score();
    return score != nullptr ? score->Texts().ChordStyle() : 0;
}

bool CScoreDrawer::PartLabel(int part, std::string& out) const
{
    out.clear();
    const ScoreLayout* score = metrics_.Score();
    if (score == nullptr || part < 0 || part >= score->PartCount())
        return false;
    out = score->Parts().At(part).name;
    return true;
}

std::uint32_t CScoreDrawer::StrandDisplayWord(int strand) const
{
    const ScoreLayout* score = metrics_.Score();
    return score != nullptr ? score->Structure().PartStaveFlags(strand) : 0;
}

void CScoreDrawer::LineCellsToX(int* xs, int count, int line) const
{
    for (int i = 0; i < count; ++i)
        xs[i] = PositionXInLine(line, xs[i]);
}

CRect CScoreDrawer::SymbolRectAt(unsigned code, unsigned set, POINT at) const
{
    if (musicFont_ == nullptr)
        return CRect(0, 0, 0, 0);
    return musicFont_->mfSymbolRect(code, set, at, metrics_.UnitX(), metrics_.UnitY());
}

std::pair<int, int> CScoreDrawer::NoteStepExtent(const STATE& from, int endTime) const
{
    constexpr int kNone = 1 << 20;
    int top = -kNone;
    int bottom = kNone;
    STATE c(from);
    const int startTime = from.TimePosition();
    // Bounded: a mark spans a line at most, and a line holds far fewer cells.
    for (int guard = 0; guard < 1024 && c.TimePosition() <= endTime; ++guard) {
        ItemHandle handle = c.MakeState();
        bool timed = false;
        for (CPT* node = c.Cell(); node != nullptr; node = node->next) {
            const NOTE* w = &node->item.word;
            const bool note = ItemIsNote(w) || ItemIsGrace(w);
            if (!note && !ItemIsVisibleRest(w))
                continue;
            timed = true;
            handle.ref = ItemRef(node);
            const auto [hi, lo] = drawer::ItemStepReach(handle, node, note, true);
            top = std::max(top, hi);
            bottom = std::min(bottom, lo);
        }
        // A mark of one time covers the cells up to its first note or rest.
        if (timed && endTime == startTime)
            break;
        if (c.AtEndOfPart() || !drawer::StepOn(c))
            break;
    }
    if (top == -kNone)
        return { 1, -1 };
    return { top, bottom };
}

STATE CScoreDrawer::StrandWalkAtTime(int strand, int line, int time) const
{
    STATE c = LineStartWalk(strand, line);
    const int first = c.CellIndex();
    // Bounded: a line holds far fewer cells.
    for (int guard = 0; guard < 1024 && c.TimePosition() < time; ++guard) {
        if (c.AtEndOfPart() || !drawer::StepOn(c) || (c.CellIndex() != first && c.AtLineBreak()))
            break;
    }
    return c;
}

int CScoreDrawer::ClearMarkStep(
    const STATE& from, int endTime, int stored, int reachUp, int reachDown, bool above, int* floor) const
{
    if (floor != nullptr)
        *floor = -(1 << 20);
    const ItemHandle context = from.MakeState();
    const int lines = StaveLineCountOf(context.context.staveType);
    const int half = lines > 0 ? lines - 1 : 1;
    above = MarkAbove(stored, reachUp, reachDown, half, above);
    const std::pair<int, int> notes = NoteStepExtent(from, endTime);
    constexpr int kGap = 2; // a space between the mark and the stave or notes
    if (above) {
        const int limit = std::max(half, notes.first) + kGap;
        return std::max(stored, limit + reachDown);
    }
    // Under the stave a mark stands a space clear of the bottom line and
    // half a space clear of the heads and stems that reach lower (their reach
    // counts a step beyond a stem's tip already), so that it stays near its
    // own stave rather than the next one.
    constexpr int kNoteGap = 1;
    const int music = std::min(-half, notes.second);
    const int limit = std::min(-half - kGap, notes.second - kNoteGap);
    const int below = std::min(stored, limit - reachUp);
    // Between two staves of a system the mark keeps clear of the music of
    // the stave below as well: where both cannot be a space away it stands
    // half way between the two. While the page is measured it stands where
    // its own stave and the line of its stave's marks want it, and the page
    // moves the two staves apart for it where it has room.
    const ScoreLayout* score = metrics_.Score();
    const int stave = context.context.stave;
    const int u = metrics_.UnitY();
    if (score == nullptr || stave < 0 || stave + 1 >= metrics_.StaveCount() || u <= 0)
        return below;
    const int next = score->Structure().FirstPartOfStave(stave + 1);
    if (next < 0 || DrawnScore() == nullptr || next >= DrawnScore()->PartCount())
        return below;
    if (measuringReach_)
        return below;
    const int line = line_.line >= 0 ? line_.line : from.LineIndex(MoveForward);
    // The stave below at the mark's time, from its own walk: the walk that
    // reached the mark left that strand's place at its start.
    const STATE other = StrandWalkAtTime(next, line, from.TimePosition());
    const int distance = (metrics_.StaveOffset(line, stave + 1) + metrics_.StaveDepth(stave + 1) / 2
                             - metrics_.StaveOffset(line, stave) - metrics_.StaveDepth(stave) / 2)
        / u;
    const ItemHandle nextContext = other.MakeState();
    const int nextLines = StaveLineCountOf(nextContext.context.staveType);
    const int nextHalf = nextLines > 0 ? nextLines - 1 : 1;
    const int nextTop = std::max(nextHalf, NoteStepExtent(other, endTime).first) - distance;
    if (floor != nullptr)
        *floor = nextTop + 1 + reachDown;
    if (metrics_.StaveShift(line, stave + 1) > metrics_.StaveShift(line, stave)) {
        // The staves stand apart for the mark's place: a mark that the line
        // of its stave's marks would take lower stands midway between the
        // two staves' music, as far as it stays clear of both.
        if (floor != nullptr)
            *floor = std::min(limit - reachUp, std::max(*floor, (music - reachUp + nextTop + reachDown) / 2));
        return below;
    }
    if (below - reachDown > nextTop + 1)
        return below;
    return std::max(below, (music - reachUp + nextTop + reachDown) / 2);
}

DrawPosition CScoreDrawer::ClearOfNotes(const STATE& cursor, const ItemHandle& item, DrawPosition p) const
{
    const NOTE* w = item.ref.Word();
    const int u = metrics_.UnitY();
    if (w == nullptr || u <= 0)
        return p;
    if (ItemIsTempo(w)) {
        p.y = line_.staveCentreY - TempoMarkStep(cursor, item) * u;
        return p;
    }
    MarkFamily family = MarkFamily::kDynamics;
    int up = 0;
    int down = 0;
    bool above = false;
    if (!MarkShape(item, &family, &up, &down, &above))
        return p;
    const int stored = (line_.staveCentreY - p.y) / u;
    above = MarkAbove(stored, up, down, StaveHalf(item.context.staveType), above);
    // The mark's own place, and the line its stave's marks of the family
    // share on this system (which that place is part of).
    // A mark under the stave goes down to the shared line only as far as the
    // music of the stave below lets it.
    int floor = 0;
    const int own = ClearMarkStep(cursor, cursor.TimePosition(), stored, up, down, above, &floor);
    const int lift = family == MarkFamily::kDynamics ? 1 : 0;
    const int line = line_.line >= 0 ? line_.line : cursor.LineIndex(MoveForward);
    const int shared = SharedMarkStep(line, item.context.stave, family, above, own + lift) - lift;
    const int step = above ? shared : std::max(shared, std::min(own, floor));
    p.y = line_.staveCentreY - step * u;
    return p;
}

TEMPO CScoreDrawer::ShownTempo(const STATE& at, const ItemHandle& item)
{
    const ItemInfo* info = item.ref.Info();
    if (info == nullptr || item.ref.Node() == nullptr || ItemIsTempoMarking(&item.ref.Node()->item.word))
        return at.TempoAt(MoveForward);
    return TempoFromInfo(info);
}

int CScoreDrawer::TempoMarkWidth(const ItemHandle& item, const TEMPO& tempo) const
{
    const int u = metrics_.UnitX();
    int text = 4 * u; // " = 120" without a device to measure on
    if (dc_ != nullptr && item.ref.Info() != nullptr) {
        // The figures in the tempo font, as the music font draws them
        // after the beat note.
        LOGFONT lf = LogFontDefaultTempoFont();
        lf.lfHeight = metrics_.UnitY() * lf.lfHeight / 2;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc_->SelectObject(&font);
        const std::string figures = " = " + std::to_string(tempo.perMinute);
        text = dc_->GetTextExtent(figures).cx;
        if (old != nullptr)
            dc_->SelectObject(old);
    }
    return u + text;
}

namespace {
// The tempo item of the cursor's cell (null when none).
CPT* TempoNodeOf(const STATE& at)
{
    for (CPT* node = at.Cell(); node != nullptr; node = node->next)
        if (ItemIsTempo(&node->item.word))
            return node;
    return nullptr;
}
} // namespace

int CScoreDrawer::TempoMarkStep(const STATE& cursor, const ItemHandle& item) const
{
    // Every tempo mark of the strand's line from its start up to this one is
    // placed in turn, left to right: each at its stored height, raised over
    // the notes, stems, beams and accidentals under its whole width, and
    // over an earlier mark it would meet. The marks before it are found
    // again on every call, so a mark stands where it stands whatever part of
    // the line is drawn.
    constexpr int kReachUp = 8; // the beat note's stem and the figures over the anchor
    // The beat note's head hangs two steps under the anchor: so the mark's
    // lowest point stands a space over the music under it.
    constexpr int kReachDown = 2;
    constexpr int kGap = 1; // a step between two stacked marks
    const int line = cursor.LineIndex(MoveForward);
    std::vector<STATE> marks { cursor };
    STATE back(cursor);
    for (int guard = 0; guard < 4096; ++guard) {
        const int index = back.CellIndex();
        back.StepBack(MoveCurrentStrandOnly);
        if (back.CellIndex() == index || back.LineIndex(MoveForward) != line)
            break;
        if (TempoNodeOf(back) != nullptr)
            marks.push_back(back);
    }
    std::reverse(marks.begin(), marks.end());
    struct Placed {
        int left, right, low, high; // natural x, steps
    };
    std::vector<Placed> placed;
    int step = 0;
    for (const STATE& at : marks) {
        const bool own = &at == &marks.back();
        CPT* node = own ? item.ref.Node() : TempoNodeOf(at);
        if (node == nullptr)
            continue;
        const ITM* mark = &node->item;
        ItemHandle handle = at.MakeState();
        handle.ref = ItemRef(node);
        const ItemHandle& h = own ? item : handle;
        if (h.IsHidden())
            continue;
        const int width = TempoMarkWidth(h, ShownTempo(at, h));
        const int left = PositionXInLine(line, at.TimePosition()) + OffsetToDevice(ItemInfoOffset(&mark->info));
        // The music under the mark: the cells up to its right end, and the
        // accidental of a note just after it.
        const int endTime
            = at.TimePosition() + metrics_.XToPositions(width + 2 * metrics_.UnitX());
        step = ClearMarkStep(at, endTime, InfoHighHalf(&mark->info) / 2, kReachUp, kReachDown, true);
        for (bool moved = true; moved;) {
            moved = false;
            for (const Placed& other : placed) {
                if (left >= other.right || left + width <= other.left)
                    continue;
                if (step - kReachDown > other.high || step + kReachUp < other.low)
                    continue;
                step = other.high + kGap + kReachDown;
                moved = true;
            }
        }
        placed.push_back({ left, left + width, step - kReachDown, step + kReachUp });
    }
    return step;
}
