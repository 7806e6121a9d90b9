#include "data/demo/demo_score.h"

#include "notation/document/score.h"
#include "notation/model/clef.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"

#include <array>

namespace {
constexpr int kCrotchet = 16;
constexpr int kBars = 8;
constexpr int kBarsPerLine = 4;

// Scale steps (1 = C) of the tune and of the bass, one crotchet each.
constexpr std::array<int, kBars* 4> kTune
    = { 1, 2, 3, 1, 1, 2, 3, 1, 3, 4, 5, 5, 3, 4, 5, 5, 5, 6, 5, 4, 3, 2, 1, 1, 2, 5, 1, 1, 2, 5, 1, 1 };
constexpr std::array<int, kBars* 4> kBass
    = { 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 3, 5, 1, 5, 3, 5, 3, 4, 3, 2, 1, 5, 1, 5, 5, 5, 1, 1, 5, 5, 1, 1 };

// Replaces the music of a strand after its start cell (clef, key and time)
// with the notes, a bar line after every four and a line break after every
// fourth bar.
bool FillStrand(Strand& strand, const std::array<int, kBars * 4>& steps, int octave)
{
    if (strand.Count() < 2)
        return false;
    const LNK start = strand.CellAt(0);
    const LNK end = strand.CellAt(strand.Count() - 1);
    const ItemInfo context = start.item.info;
    strand.RemoveAll();
    strand.AppendCell(start);
    for (int i = 0; i < kBars * 4; ++i) {
        LNK note(ITM { NOTE(steps[static_cast<std::size_t>(i)], octave), ItemInfo {} });
        note.SetDuration(i % 4 == 0 ? 0 : kCrotchet);
        strand.AppendCell(std::move(note));
        if (i % 4 == 3) {
            NOTE word = ItemMakeBarline(true);
            const int bar = i / 4 + 1;
            if (bar % kBarsPerLine == 0 && bar < kBars)
                BarlineSetBreakKind(&word, 1);
            LNK barline(ITM { word, context });
            barline.SetDuration(kCrotchet);
            strand.AppendCell(std::move(barline));
        }
    }
    LNK last = end;
    last.SetDuration(0);
    strand.AppendCell(std::move(last));
    return true;
}
} // namespace

std::unique_ptr<Score> BuildDemoScore()
{
    auto score = std::make_unique<Score>();
    TIMESIG time;
    TimeSigInit(time, 4, 4);
    const TEMPO tempo = TempoInit(NOTE(0, 0), 96);
    if (!score->BuildFromNewSettings(2, 0, time, tempo, false))
        return nullptr;
    if (score->PartCount() < 2)
        return nullptr;
    score->Parts().SetClef(1, ClefFromCode(kClefBass));
    Strand& bass = score->StrandAt(1);
    if (bass.Count() > 0) {
        LNK& start = bass.CellAt(0);
        BarInfoSetContext(&start.item.info, ClefFromCode(kClefBass), 0, time);
        for (CPT* p = start.next; p != nullptr; p = p->next)
            if (ItemIsClef(&p->item.word))
                ItemSetClef(&p->item.word, ClefFromCode(kClefBass));
    }
    if (!FillStrand(score->StrandAt(0), kTune, 4) || !FillStrand(bass, kBass, 2))
        return nullptr;
    score->RebuildBarIndex();
    score->RebuildLineTable();
    score->UpdateLineCount();
    score->UpdatePageCount();
    score->SetTextBlock("Demo", nullptr, 1, 0);
    score->SetTextBlockInUse(1, 0);
    return score;
}

bool WriteDemoScore(const std::string& path)
{
    const std::unique_ptr<Score> score = BuildDemoScore();
    return score != nullptr && score->SaveToFile(path);
}
