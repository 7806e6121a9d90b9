// Beat insertion and multiplet making on one long strand of plain 4/4 bars.
// Insert beat puts a quaver rest into the first bar and the music of the
// whole strand moves on a quaver, re-notated at every bar line (pieces tied
// over); Delete beat then takes it out again. A triplet is made of a crotchet
// in the middle of the strand and removed again. The strand is walked a
// fixed number of times per command, so the time must grow linearly with its
// length: compare 250, 500 and 1,000 bars (the complexity fit is O(N)).
#include "notation/commands/beat_commands.h"
#include "notation/commands/multiplet_commands.h"
#include "notation/commands/rhythm_commands.h"
#include "notation/commands/tests/fake_edit_view.h"
#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"

#include "bench_strands.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A view over a one-stave score of `bars` bars of crotchets.
std::unique_ptr<FakeEditView> RhythmBenchView(int bars)
{
    auto view = std::make_unique<FakeEditView>();
    Score* score = view->doc.GetScore();
    score->Structure() = ScoreStructure(1, 0, 0);
    PartTable& parts = score->Parts();
    parts.SetCount(0);
    parts.AddPartForStave(score->Structure().StaveId(0));
    FillBenchStrandOfCrotchets(score->StrandAt(0), bars, 0, 3);
    score->TuneSettings().SetTimeSig(TIMESIG {});
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    view->parts = 1;
    view->writtenPitch = false;
    return view;
}

// The caret on a cell of the strand (offset 0), the selection with it.
void RhythmBenchCaret(FakeEditView& view, int cell)
{
    view.CaretCursor() = STATE(view.doc.GetScore(), 0);
    view.CaretCursor().MoveToCell(cell, 0);
    view.Selection().SetAllCursors(view.CaretCursor());
    view.events.clear();
}

void BM_InsertAndDeleteBeat(benchmark::State& state)
{
    const int bars = static_cast<int>(state.range(0));
    const auto view = RhythmBenchView(bars);
    const Strand original = view->doc.GetScore()->StrandAt(0);
    const NOTE quaver(1, 4);
    for (auto _ : state) {
        state.PauseTiming();
        view->doc.GetScore()->StrandAt(0) = original;
        view->doc.GetScore()->RebuildBarIndex(0);
        view->doc.GetScore()->RebuildLineTable();
        RhythmBenchCaret(*view, 3); // the second crotchet of the first bar
        state.ResumeTiming();
        if (!InsertBeatWithScope(*view, 0x2000, kBeatExtentToEnd, quaver).IsOk()) {
            state.SkipWithError("the beat did not go in");
            break;
        }
        RhythmBenchCaret(*view, 3); // the inserted rest
        if (!DeleteBeatWithScope(*view, 0x2000, kBeatExtentToEnd).IsOk()) {
            state.SkipWithError("the beat did not come out");
            break;
        }
    }
    SetPerBarCounters(state, bars);
}

void BM_MakeAndRemoveTriplet(benchmark::State& state)
{
    const int bars = static_cast<int>(state.range(0));
    const auto view = RhythmBenchView(bars);
    const int middle = 2 + 5 * (bars / 2) + 1; // a crotchet in the middle bar
    const int cells = view->doc.GetScore()->StrandAt(0).Count();
    for (auto _ : state) {
        RhythmBenchCaret(*view, middle);
        if (!SplitIntoMultiplet(*view, kMultipletTriplet, {}).IsOk()) {
            state.SkipWithError("no triplet");
            break;
        }
        RhythmBenchCaret(*view, middle + 1);
        if (!RemoveMultipletCommand(*view).IsOk() || view->doc.GetScore()->StrandAt(0).Count() != cells) {
            state.SkipWithError("the triplet did not go again");
            break;
        }
    }
    SetPerBarCounters(state, bars);
}

} // namespace

BENCHMARK(BM_InsertAndDeleteBeat)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_MakeAndRemoveTriplet)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
