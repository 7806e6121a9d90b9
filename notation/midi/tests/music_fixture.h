// Small hand-built scores for the MIDI host tests. Each cell's stored step is
// the duration of the timed cell before it, as in plain music.
#pragma once

#include "notation/cursor/mplt_info.h"
#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace midifixture {

// Value codes as they stand in the low three bits of a note word. A step up by one halves the
// length.
inline constexpr int kSemibreve = 1;
inline constexpr int kMinim = 2;
inline constexpr int kCrotchet = 3;
inline constexpr int kQuaver = 4;
inline constexpr int kSemiquaver = 5;
inline constexpr int kDemisemiquaver = 6;

inline TIMESIG Time(int n, int d)
{
    TIMESIG ts;
    TimeSigInit(ts, n, d);
    return ts;
}

// A note word: value code, scale step, octave, dots.
inline NOTE NoteWord(int typ, int scl = 1, int oct = 4, int dots = 0)
{
    // The value takes bits 0-2, dots bits 3-4, the scale step bits 5-7 and the octave starts at
    // bit 8. A dotted crotchet on step 2, octave 4 is 3 + 8 + 64 + 1024 = 0x44B. Values are not
    // masked, so one too large spills into the next field.
    return NOTE(static_cast<std::uint32_t>(typ) | (static_cast<std::uint32_t>(dots) << 3)
        | (static_cast<std::uint32_t>(scl) << 5) | (static_cast<std::uint32_t>(oct) << 8));
}
inline NOTE RestWord(int typ, int dots = 0)
{
    // Leaves the scale step and octave bits at 0, while NoteWord defaults to step 1 and octave 4.
    return NOTE(static_cast<std::uint32_t>(typ) | (static_cast<std::uint32_t>(dots) << 3));
}

// Builds one strand cell by cell. The length of the last timed cell is carried in pending_ and
// stored as the step of the next cell, so the order of calls fixes the time positions. A finished
// strand needs a call to End before Build.
class StrandBuilder {
public:
    explicit StrandBuilder(TIMESIG ts = Time(4, 4), KEY key = 0)
        : ts_(ts)
        , key_(key)
    {
        Add(ITM { NOTE(kStartOfPart), Context() }, 0);
        NOTE clef;
        ItemSetClef(&clef, ClefFromCode(kClefTreble));
        Cell({ Item(clef) });
    }

    // A step of 0 or more overrides the carried one; -1 means use it. With a semibreve of 64
    // units, a crotchet, a minim and a bar line store steps 0, 16 and 32, and the cell after the
    // bar line stores 0 because a bar line has no length.
    StrandBuilder& Cell(std::initializer_list<ITM> items, int step = -1)
    {
        LNK cell;
        bool first = true;
        int duration = 0;
        for (const ITM& item : items) {
            if (first)
                cell.item = item;
            else
                cell.AppendItem(item);
            first = false;
            // The first timed item with a length sets the length of the whole cell; further notes
            // of a chord add nothing.
            if (duration == 0 && (ItemIsNoteOrRest(&item.word) != 0 || ItemIsChordWord(&item.word) != 0))
                duration = ItemDuration(&item.word);
        }
        cell.SetDuration(step >= 0 ? step : pending_);
        // Inside a multiplet the written length is not the sounding one, so nothing is carried.
        // Cells there store 0 unless the caller passes a step.
        pending_ = inMultiplet_ ? 0 : duration;
        strand_.AppendCell(std::move(cell));
        return *this;
    }
    StrandBuilder& Note(int typ, int scl = 1, int dots = 0) { return Cell({ Item(NoteWord(typ, scl, 4, dots)) }); }
    StrandBuilder& Rest(int typ, int dots = 0) { return Cell({ Item(RestWord(typ, dots)) }); }
    StrandBuilder& Special(std::uint32_t code) { return Cell({ Item(NOTE(code)) }); }
    StrandBuilder& Bar(std::uint32_t extraBits = 0, std::uint32_t info2 = 0)
    {
        ITM bar { NOTE(kNewBarlineWord | extraBits), Context() };
        // The extra bits are added to the context already in the item, which keeps its clef, key
        // and time.
        bar.info.w2 |= info2;
        return Cell({ bar });
    }
    // A time-signature change to n/d (items relative to the time in force).
    StrandBuilder& TimeChange(int n, int d)
    {
        // The change is stored as differences from the time in force. From 4/4 to 6/8 the
        // numerator differs by 2 and one doubling takes 4 to 8, so the shift is 1. From 4/4 to 2/2
        // it is -2 and -1. Denominators must be powers of two.
        const int dn = n - ts_.numerator;
        int shift = 0;
        for (int v = ts_.denominator; v < d; v *= 2)
            ++shift;
        for (int v = ts_.denominator; v > d; v /= 2)
            --shift;
        // A negative difference wraps in the unsigned cast, and the addition wraps back, so the
        // code ends up below the zero code as intended.
        LNK cell(NOTE(kTimeNumeratorZero + static_cast<std::uint32_t>(dn)));
        if (shift != 0)
            cell.AppendItem(Item(NOTE(kTimeDenominatorZero + static_cast<std::uint32_t>(shift))));
        cell.SetDuration(pending_);
        pending_ = 0;
        strand_.AppendCell(std::move(cell));
        // Updated only after the differences are taken; later bar lines and the end cell then
        // carry the new time in their context.
        ts_ = Time(n, d);
        return *this;
    }
    StrandBuilder& MultipletStart(int n, int m, int unit)
    {
        // The start cell goes in before the flag is set, and it still takes the length of the note
        // before the multiplet as its step.
        Cell({ ITM { NOTE(kMultipletStart), MpltInfoMake(n, m, unit) } });
        inMultiplet_ = true;
        return *this;
    }
    // The caller must give the step, since no length was carried while the multiplet was open.
    StrandBuilder& MultipletEnd(int n, int m, int unit, int step)
    {
        inMultiplet_ = false;
        Cell({ ITM { NOTE(kMultipletEnd), MpltInfoMake(n, m, unit) } }, step);
        pending_ = 0;
        return *this;
    }
    StrandBuilder& End() { return Cell({ ITM { NOTE(kEndOfPart), Context() } }); }
    Strand Build() const { return strand_; }

    static ITM Item(NOTE w) { return ITM { w, ItemInfo {} }; }

private:
    ItemInfo Context() const
    {
        ItemInfo info;
        BarInfoInit(&info, 0, 0);
        BarInfoSetContext(&info, ClefFromCode(kClefTreble), key_, ts_);
        return info;
    }
    // Stores a fixed step and leaves pending_ alone, unlike Cell.
    void Add(const ITM& item, int step)
    {
        LNK cell(item);
        cell.SetDuration(step);
        strand_.AppendCell(std::move(cell));
    }

    Strand strand_;
    TIMESIG ts_;
    KEY key_;
    int pending_ = 0;
    bool inMultiplet_ = false;
};

// A score of one stave per strand, one part on each, start time `ts`.
inline std::unique_ptr<Score> MakeScore(const std::vector<Strand>& strands, TIMESIG ts = Time(4, 4))
{
    auto score = std::make_unique<Score>();
    const int count = static_cast<int>(strands.size());
    score->Structure() = ScoreStructure(count, 0, 0);
    PartTable& parts = score->Parts();
    // The table is emptied first so that it ends up with exactly one part per stave.
    parts.SetCount(0);
    for (int s = 0; s < count; ++s)
        parts.AddPartForStave(score->Structure().StaveId(s));
    for (int i = 0; i < count; ++i) {
        Strand& target = score->StrandAt(i);
        target.RemoveAll();
        target.InsertCellsFrom(0, strands[static_cast<std::size_t>(i)], 0, -1);
    }
    score->TuneSettings().SetTimeSig(ts);
    // The bar index and line table are rebuilt last, once the strands hold their final cells.
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    return score;
}

} // namespace midifixture
