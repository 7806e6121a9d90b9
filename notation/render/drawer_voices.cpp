// CScoreDrawer: two or more strands (voices) on one stave. A rest of one
// voice stands clear of the other voices' notes, as engraved music sets it:
// the first strand's rests move up, the others' down, by whole spaces, until
// they clear the notes (heads and stems) that sound with them; two rests at
// one time stand apart. The other voices' music of a line is gathered once
// per line, before its strands are drawn.
#include "notation/render/score_drawer.h"

#include "notation/render/drawer_shared.h"

#include "notation/cursor/item_handle.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <algorithm>
#include <climits>

namespace {

// Cells of a strand on one line, bounded (a line holds far fewer).
constexpr int kLineCellBound = 1 << 16;

} // namespace

void CScoreDrawer::GatherVoiceSpans(int line)
{
    voiceSpans_.clear();
    voiceSpansLine_ = line;
    ::Score* score = DrawnScore();
    const ScoreLayout* layout = metrics_.Score();
    if (score == nullptr || layout == nullptr)
        return;
    const int n = score->PartCount();
    voiceSpans_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int stave = StaveOfStrand(i);
        if (stave < 0 || layout->Structure().StaveStrandCount(stave) < 2)
            continue;
        STATE c = LineStartWalk(i, line);
        std::vector<VoiceSpan>& spans = voiceSpans_[static_cast<std::size_t>(i)];
        const int first = c.CellIndex();
        for (int guard = 0; guard < kLineCellBound; ++guard) {
            const LNK* cell = c.Cell();
            if (cell == nullptr)
                break;
            const bool bar = CellHasBarline(cell);
            VoiceSpan span;
            span.start = c.TimePosition();
            ItemHandle handle = c.MakeState();
            for (CPT* node = c.Cell(); node != nullptr; node = node->next) {
                const NOTE* w = &node->item.word;
                const bool note = ItemIsNote(w);
                if (!note && !ItemIsVisibleRest(w))
                    continue;
                handle.ref = ItemRef(node);
                const auto [hi, lo] = drawer::ItemStepReach(handle, node, note, false);
                span.top = std::max(span.top, hi);
                span.bottom = std::min(span.bottom, lo);
                (note ? span.notes : span.rests) = true;
                if (note) {
                    const int head = handle.StaveStep();
                    span.headTop = std::max(span.headTop, head);
                    span.headBottom = std::min(span.headBottom, head);
                    span.accidentalColumns
                        = std::max(span.accidentalColumns, static_cast<int>(ItemInfoDrAc(&node->item.info)));
                    if (infofield::flip.Get(node->item.info.w1) != 0)
                        (handle.ref.StemUp() == 1 ? span.headRightOfUpStem : span.headLeftOfDownStem) = true;
                }
            }
            if ((bar || span.notes || span.rests) && !spans.empty() && spans.back().end == INT_MAX)
                spans.back().end = span.start;
            if (span.notes || span.rests)
                spans.push_back(span);
            if (c.AtEndOfPart() || (c.CellIndex() != first && c.AtLineBreak()) || !drawer::StepOn(c))
                break;
        }
    }
}

template<class Visit> bool CScoreDrawer::ForEachMeetingVoice(const ItemHandle& item, Visit visit) const
{
    const NOTE* w = item.ref.Word();
    const ScoreLayout* layout = metrics_.Score();
    const int strand = item.context.strand;
    const int stave = item.context.stave;
    if (w == nullptr || !ItemIsNote(w) || layout == nullptr || line_.line != voiceSpansLine_ || strand < 0
        || strand >= static_cast<int>(voiceSpans_.size()) || stave < 0
        || layout->Structure().StaveStrandCount(stave) < 2 || layout->Structure().FirstPartOfStave(stave) == strand)
        return false;
    const int time = item.context.timePosition;
    const auto at = [time](const std::vector<VoiceSpan>& spans) -> const VoiceSpan* {
        const auto found = std::lower_bound(
            spans.begin(), spans.end(), time, [](const VoiceSpan& s, int t) { return s.start < t; });
        for (auto it = found; it != spans.end() && it->start == time; ++it)
            if (it->notes)
                return &*it;
        return nullptr;
    };
    const VoiceSpan* own = at(voiceSpans_[static_cast<std::size_t>(strand)]);
    if (own == nullptr)
        return false;
    // Heads that meet: a unison, a second, or this voice's heads at or
    // above the earlier voice's lowest (the voices cross).
    bool met = false;
    for (int i = 0; i < strand; ++i) {
        if (StaveOfStrand(i) != stave)
            continue;
        const VoiceSpan* other = at(voiceSpans_[static_cast<std::size_t>(i)]);
        if (other == nullptr || own->headTop < other->headBottom - 1)
            continue;
        visit(*own, *other);
        met = true;
    }
    return met;
}

int CScoreDrawer::VoiceHeadShift(const ItemHandle& item) const
{
    int heads = 0;
    bool leftOfStem = false;
    ForEachMeetingVoice(item, [&](const VoiceSpan& own, const VoiceSpan& other) {
        heads = std::max(heads, other.headRightOfUpStem ? 2 : 1);
        leftOfStem = own.headLeftOfDownStem;
    });
    // A head of this voice set left of its down stem would land on the
    // earlier voice's column: one head further.
    if (heads > 0 && leftOfStem)
        ++heads;
    return heads * SymbolWidth(4, 0);
}

int CScoreDrawer::VoiceAccidentalLead(const ItemHandle& item) const
{
    int columns = 0;
    ForEachMeetingVoice(
        item, [&](const VoiceSpan&, const VoiceSpan& other) { columns = std::max(columns, other.accidentalColumns); });
    // The earlier voice's signs reach this far left of the heads; a sharp
    // is the widest sign a column holds.
    return columns > 0 ? AccidentalColumnsWidth(columns, 1, 0, 0) : 0;
}

int CScoreDrawer::VoiceRestShift(const STATE& cursor, const ItemHandle& item, int step)
{
    const NOTE* w = item.ref.Word();
    const ScoreLayout* layout = metrics_.Score();
    const int stave = item.context.stave;
    const int strand = item.context.strand;
    if (w == nullptr || layout == nullptr || stave < 0 || layout->Structure().StaveStrandCount(stave) < 2)
        return 0;
    // An item drawn by itself (outside a line's drawing) gathers its line.
    if (line_.line != voiceSpansLine_)
        GatherVoiceSpans(line_.line);
    const bool upper = layout->Structure().FirstPartOfStave(stave) == strand;
    // The time the rest lasts on the position axis: to the next note, rest
    // or bar line of its strand.
    const int start = cursor.TimePosition();
    STATE next(cursor);
    next.Seek(CellHasBarlineOrNoteOrRest, MoveCurrentStrandOnly | MoveForward | MoveStepFirst);
    const int end = next.TimePosition() > start ? next.TimePosition() : start + 1;
    // What the other voices hold in that time.
    constexpr int kNone = INT_MAX / 2;
    int top = -kNone;
    int bottom = kNone;
    bool rests = false;
    for (int i = 0; i < static_cast<int>(voiceSpans_.size()); ++i) {
        if (i == strand || StaveOfStrand(i) != stave)
            continue;
        for (const VoiceSpan& s : voiceSpans_[static_cast<std::size_t>(i)]) {
            if (s.start >= end || s.end <= start)
                continue;
            if (s.notes) {
                top = std::max(top, s.top);
                bottom = std::min(bottom, s.bottom);
            } else {
                rests = true;
            }
        }
    }
    // The rest sign's reach around its anchor, in steps.
    const int u = metrics_.UnitY();
    const bool wholeBar = field::wbr.Get(w->w) != 0;
    const unsigned code = 17u + (wholeBar ? 1u : static_cast<unsigned>(field::typ.Get(w->w)));
    const POINT origin { 0, 0 };
    const CRect box = SymbolRectAt(code, 0, origin);
    const int reachUp = u > 0 && !box.IsRectEmpty() ? std::max(0, (-box.top + u - 1) / u) : 2;
    const int reachDown = u > 0 && !box.IsRectEmpty() ? std::max(0, (box.bottom + u - 1) / u) : 2;
    // Whole spaces (two steps) at a time until a step of room is left.
    int shift = 0;
    if (upper) {
        if (top > -kNone)
            while (step + shift - reachDown <= top)
                shift += 2;
        if (rests)
            shift = std::max(shift, 4);
    } else {
        if (bottom < kNone)
            while (step + shift + reachUp >= bottom)
                shift -= 2;
        if (rests)
            shift = std::min(shift, -4);
    }
    return shift;
}
