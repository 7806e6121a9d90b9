// Small scores and a recording progress window for the formatting pass
// tests (built on the cursor tests' strand builder).
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/app_services.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_fields.h"
#include "notation/model/progress_report.h"
#include "notation/model/tests/test_clefs.h"
#include "platform/core/message_target.h"
#include "platform/core/queue_message_dispatcher.h"

#include <functional>
#include <string>
#include <vector>

namespace passes {

using namespace testmusic;

inline NOTE Joined(NOTE w, bool join)
{
    w.w = field::tjn.Set(w.w, join ? 1u : 0u);
    return w;
}
inline NOTE Tied(NOTE w)
{
    w.w = field::tie.Set(w.w, 1u);
    return w;
}

// Bars of single-item cells: each inner list is one bar, closed by a main
// bar line; the strand opens with a clef and ends with the end of the part.
inline Strand Bars(const std::vector<std::vector<NOTE>>& bars, TIMESIG time = Time(4, 4))
{
    StrandBuilder b(kTreble, 0, time);
    b.Clef(kClefTreble);
    for (const auto& bar : bars) {
        for (NOTE w : bar)
            b.Cell({ StrandBuilder::Item(w) });
        b.Bar(kTreble, 0, time);
    }
    b.End(kTreble, 0, time);
    return b.Build();
}

// The tail-join flags of cells first..last of a strand.
inline std::vector<int> TailJoins(const Score& score, int strand, int first, int last)
{
    std::vector<int> bits;
    for (int k = first; k <= last; ++k)
        bits.push_back(CellTjn(&score.StrandAt(strand).CellAt(k)));
    return bits;
}

// A range over the whole score for strand 0 (all strands in scope).
inline BLOC WholeScore(Score& score)
{
    BLOC range { STATE(&score, 0) };
    range.SpanWholePart(0);
    return range;
}

// A range on strand s from cell `from` to cell `to`.
inline BLOC Cells(Score& score, int s, int from, int to)
{
    BLOC range { STATE(&score, s) };
    range.Start().MoveToCell(from, 0);
    range.Working() = range.Start();
    range.End().MoveToCell(to, 0);
    return range;
}

// Records every progress report; the answer function decides the reply.
class RecordingProgress : public MessageTarget {
public:
    struct Report {
        int checkItem;
        int checkState;
        int level;
        int percent;
        std::string text;
        bool hasText;
    };
    RecordingProgress() { SetProgressWindow(this); }
    ~RecordingProgress() override { SetProgressWindow(nullptr); }
    LRESULT HandleMessage(UINT, WPARAM, LPARAM lp) override
    {
        const auto* r = reinterpret_cast<const ProgressRecord*>(lp);
        reports.push_back({ r->checkItem, r->checkState, r->level, r->percent, r->text ? r->text : "",
            r->text != nullptr });
        return answer ? answer(reports.back()) : 0;
    }
    // The check-list marks in order, as {item, state}.
    std::vector<std::pair<int, int>> Marks() const
    {
        std::vector<std::pair<int, int>> marks;
        for (const Report& r : reports)
            if (r.checkItem >= 0)
                marks.push_back({ r.checkItem, r.checkState });
        return marks;
    }
    bool Sent(const std::string& text) const
    {
        for (const Report& r : reports)
            if (r.text == text)
                return true;
        return false;
    }

    QueueMessageDispatcher dispatcher;
    std::vector<Report> reports;
    std::function<long(const Report&)> answer;
};

} // namespace passes
