#include "data/demo/demo_score.h"

#include "notation/document/score.h"
#include "notation/document/stave_entry.h"
#include "notation/midi/import_score_builder.h"
#include "notation/midi/import_worker.h"
#include "notation/model/clef.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/model/pitch.h"
#include "notation/model/strand.h"
#include "notation/model/timesig.h"

#include <initializer_list>
#include <vector>

namespace {

// Note values (the item's typ field) and their lengths in sixty-fourths.
constexpr int kMinimValue = 2;
constexpr int kCrotchetValue = 3;
constexpr int kQuaverValue = 4;
constexpr int kSemiquaverValue = 5;

int LengthOf(int value, int dots)
{
    int length = 128 >> value;
    int add = length / 2;
    for (int i = 0; i < dots; ++i, add /= 2)
        length += add;
    return length;
}

struct DemoNote {
    std::vector<int> pitches; // semitones from middle C; empty: a rest
    int value = kCrotchetValue;
    int dots = 0;
    bool tiedFromPrevious = false;
    int dynamic = -1; // 0..8 ppp..fz, -1 none
};

// Writes a strand as the import writes one: start of part with its context,
// the clef, the time signature, then timed cells (each cell's step is the
// length of the timed cell before it), bar lines, key and time changes.
class DemoStrand {
public:
    DemoStrand(CLEF clef, KEY key, TIMESIG time)
        : clef_(clef)
        , key_(key)
        , time_(time)
    {
        Append(ITM { NOTE(kStartOfPart), Context() }, 0);
        NOTE clefWord;
        ItemSetClef(&clefWord, clef_);
        Append(ITM { clefWord, ItemInfo {} });
        Append(ITM { NOTE(kTimeSignatureItem), Context() });
    }

    DemoStrand& Note(std::initializer_list<int> pitches, int value, int dots = 0, bool tied = false, int dynamic = -1)
    {
        DemoNote n;
        n.pitches = pitches;
        n.value = value;
        n.dots = dots;
        n.tiedFromPrevious = tied;
        n.dynamic = dynamic;
        return Add(n);
    }
    DemoStrand& Rest(int value) { return Add(DemoNote { {}, value, 0, false, -1 }); }
    DemoStrand& Bar()
    {
        Append(ITM { ItemMakeBarline(true), Context() });
        return *this;
    }
    // Key and time changes join the bar line's cell, where the signature
    // layout places them.
    DemoStrand& Key(KEY key)
    {
        strand_.CellAt(strand_.Count() - 1).AppendItem(ITM { ItemMakeKeyChange(key, key_), ItemInfo {} });
        key_ = key;
        return *this;
    }
    DemoStrand& Time(int numerator, int denominator)
    {
        TIMESIG ts;
        TimeSigInit(ts, numerator, denominator);
        LNK& bar = strand_.CellAt(strand_.Count() - 1);
        bar.AppendItem(ITM { ItemMakeTimeNumeratorChange(ts, time_), ItemInfo {} });
        if (ts.denominator != time_.denominator)
            bar.AppendItem(ITM { ItemMakeTimeDenominatorChange(ts, time_), ItemInfo {} });
        time_ = ts;
        return *this;
    }
    Strand End()
    {
        Append(ITM { NOTE(kEndOfPart), Context() });
        return strand_;
    }

private:
    ItemInfo Context() const
    {
        ItemInfo info;
        BarInfoInit(&info, 0, 0);
        BarInfoSetContext(&info, clef_, key_, time_);
        return info;
    }
    void Append(const ITM& item, int step = -1)
    {
        LNK cell(item);
        cell.SetDuration(step >= 0 ? step : pending_);
        pending_ = 0;
        strand_.AppendCell(std::move(cell));
    }
    DemoStrand& Add(const DemoNote& n)
    {
        const std::uint32_t typ = static_cast<std::uint32_t>(n.value) | (static_cast<std::uint32_t>(n.dots) << 3);
        LNK cell;
        bool first = true;
        const auto put = [&](const ITM& item) {
            if (first)
                cell.item = item;
            else
                cell.AppendItem(item);
            first = false;
        };
        if (n.pitches.empty()) {
            put(ITM { NOTE(typ), ItemInfo {} });
        } else {
            for (int p : n.pitches) {
                NOTE w(0u);
                MiddleCInKey(&w, key_);
                ItemSetMidiPitch(&w, p, key_);
                w.w = (w.w & ~0x1Fu) | typ;
                if (n.tiedFromPrevious)
                    w.w = field::tie.Set(w.w, 1);
                ItemInfo info;
                ItemInfoInit(&info, 0, 1, 7, 0);
                put(ITM { w, info });
            }
        }
        if (n.dynamic >= 0) {
            NOTE d(0u);
            DynamicFromLevel(&d, n.dynamic);
            put(ITM { d, ItemInfo {} });
        }
        cell.SetDuration(pending_);
        pending_ = LengthOf(n.value, n.dots);
        strand_.AppendCell(std::move(cell));
        return *this;
    }

    Strand strand_;
    CLEF clef_;
    KEY key_;
    TIMESIG time_;
    int pending_ = 0;
};

// Semitones from middle C.
enum : int {
    C3 = -12, D3 = -10, E3 = -8, F3 = -7, G3 = -5, A3 = -3, B3 = -1,
    C4 = 0, D4 = 2, E4 = 4, F4 = 5, Fs4 = 6, G4 = 7, A4 = 9, Bb4 = 10, B4 = 11,
    C5 = 12, D5 = 14, E5 = 16, F5 = 17, Fs5 = 18, G5 = 19,
    C2 = -24, G2 = -17, D2 = -22, A2 = -15, B2 = -13, E2 = -20, F2 = -19, Fs3 = -6
};

Strand Treble(TIMESIG time)
{
    DemoStrand s(ClefFromCode(kClefTreble), 0, time);
    // 1: crotchets (dynamics are left out until their symbols are drawn right)
    s.Note({ C4 }, kCrotchetValue).Note({ D4 }, kCrotchetValue).Note({ E4 }, kCrotchetValue)
        .Note({ F4 }, kCrotchetValue).Bar();
    // 2: quavers in two beamed groups
    s.Note({ G4 }, kQuaverValue).Note({ A4 }, kQuaverValue).Note({ B4 }, kQuaverValue).Note({ C5 }, kQuaverValue)
        .Note({ D5 }, kQuaverValue).Note({ C5 }, kQuaverValue).Note({ B4 }, kQuaverValue).Note({ A4 }, kQuaverValue)
        .Bar();
    // 3: chords, one with a second; a flat
    s.Note({ E4, G4, C5 }, kMinimValue).Note({ F4, G4, B4 }, kCrotchetValue).Note({ Bb4 }, kCrotchetValue).Bar();
    // 4: an accidental again in the next bar, a tie across the bar line
    s.Note({ A4 }, kCrotchetValue).Note({ Bb4 }, kCrotchetValue).Note({ G4 }, kMinimValue).Bar();
    s.Note({ G4 }, kCrotchetValue, 0, true).Note({ E4 }, kCrotchetValue).Note({ D4 }, kMinimValue).Bar();
    // 6: G major, 3/4, semiquavers
    s.Key(1).Time(3, 4);
    s.Note({ B4 }, kSemiquaverValue).Note({ C5 }, kSemiquaverValue).Note({ D5 }, kSemiquaverValue)
        .Note({ E5 }, kSemiquaverValue).Note({ D5 }, kCrotchetValue).Note({ Fs5 }, kCrotchetValue).Bar();
    s.Note({ G5 }, kCrotchetValue).Note({ D5 }, kQuaverValue, 1).Note({ B4 }, kSemiquaverValue)
        .Note({ A4 }, kCrotchetValue).Bar();
    s.Note({ G4, B4, D5 }, kMinimValue, 1).Bar();
    return s.End();
}

Strand Bass(TIMESIG time)
{
    DemoStrand s(ClefFromCode(kClefBass), 0, time);
    s.Note({ C3, E3, G3 }, kMinimValue).Note({ G2 }, kMinimValue).Bar();
    s.Note({ E3 }, kCrotchetValue).Note({ F3 }, kCrotchetValue).Note({ G3 }, kCrotchetValue).Note({ F3 }, kCrotchetValue)
        .Bar();
    s.Note({ C3 }, kMinimValue).Note({ D3 }, kMinimValue).Bar();
    s.Note({ F2 }, kCrotchetValue).Note({ D3 }, kCrotchetValue).Note({ C3 }, kQuaverValue).Note({ B2 }, kQuaverValue)
        .Note({ A2 }, kQuaverValue).Note({ B2 }, kQuaverValue).Bar();
    s.Note({ C3 }, kMinimValue).Note({ G2 }, kMinimValue).Bar();
    s.Key(1).Time(3, 4);
    s.Note({ G2 }, kCrotchetValue).Note({ B2, D3 }, kMinimValue).Bar();
    s.Note({ E3 }, kCrotchetValue).Note({ D3 }, kCrotchetValue).Note({ Fs3 }, kCrotchetValue).Bar();
    s.Note({ G2, D3 }, kMinimValue, 1).Bar();
    return s.End();
}

} // namespace

std::unique_ptr<Score> BuildDemoScore()
{
    TIMESIG time;
    TimeSigInit(time, 4, 4);
    ImportedMusic music;
    music.tune = TuneSettings(0, 4, 4, kCrotchetValue, 96);
    music.strands.push_back(Treble(time));
    music.strands.push_back(Bass(time));
    music.partChannels = { 0, 0 };
    music.staveNames = { "", "" };
    music.title = "Demo";
    // A grand stave: one brace over both staves, bar lines through both.
    music.staveFlags = { kStaveJoinsNext | kStaveBrace | kStaveGroupContinues, kStaveBrace };
    ImportScoreBuilder builder;
    std::unique_ptr<Score> score = builder.BuildScore(music, 0, 2, nullptr);
    if (score == nullptr || (score->Status() & (ScoreLayout::kStatusUnusable | ScoreLayout::kStatusCancelled)) != 0)
        return nullptr;
    return score;
}

bool WriteDemoScore(const std::string& path)
{
    const std::unique_ptr<Score> score = BuildDemoScore();
    return score != nullptr && score->SaveToFile(path);
}
