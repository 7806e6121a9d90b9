// A small builder of hand-made strands for the cursor tests. Each added cell
// gets as its stored step the duration of the timed cell before it (the
// position axis of plain music), unless a step is given explicitly.
#pragma once

#include "notation/cursor/mplt_info.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/strand.h"

#include <initializer_list>

namespace testmusic {

// Note values.
inline constexpr int kMinim = 2;
inline constexpr int kCrotchet = 3;
inline constexpr int kQuaver = 4;

inline NOTE NoteWord(int scl, int typ, int oct = 4)
{
    return NOTE(static_cast<std::uint32_t>(typ) | (static_cast<std::uint32_t>(scl) << 5)
        | (static_cast<std::uint32_t>(oct) << 8));
}
inline NOTE RestWord(int typ)
{
    return NOTE(static_cast<std::uint32_t>(typ));
}
inline NOTE BarWord(std::uint32_t extraBits = 0)
{
    return NOTE(kNewBarlineWord | extraBits);
}

class StrandBuilder {
public:
    // A strand opened by the start-of-part item storing the start context.
    explicit StrandBuilder(CLEF startClef = CLEF {}, KEY startKey = 0, TIMESIG startTime = TIMESIG {})
    {
        Add(ITM { NOTE(kStartOfPart), StoredContext(startClef, startKey, startTime) }, 0);
    }

    // A cell of items; its step is the pending duration unless step >= 0.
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
            if (duration == 0)
                duration = ItemDuration(&item.word);
        }
        cell.SetDuration(step >= 0 ? step : pending_);
        pending_ = inMultiplet_ ? 0 : duration;
        strand_.AppendCell(std::move(cell));
        return *this;
    }
    StrandBuilder& Note(int scl, int typ, int step = -1) { return Cell({ Item(NoteWord(scl, typ)) }, step); }
    StrandBuilder& Rest(int typ, int step = -1) { return Cell({ Item(RestWord(typ)) }, step); }
    // A main bar line storing the context in force at it.
    StrandBuilder& Bar(CLEF clef, KEY key, TIMESIG ts, std::uint32_t extraBits = 0)
    {
        return Cell({ ITM { BarWord(extraBits), StoredContext(clef, key, ts) } });
    }
    StrandBuilder& Special(std::uint32_t code) { return Cell({ Item(NOTE(code)) }); }
    StrandBuilder& Clef(int code)
    {
        NOTE w;
        ItemSetClef(&w, ClefFromCode(code));
        return Cell({ Item(w) });
    }
    // Opens a multiplet of n notes of `unit` in the time of m.
    StrandBuilder& MultipletStart(int n, int m, int unit)
    {
        Cell({ ITM { NOTE(kMultipletStart), MpltInfoMake(n, m, unit) } });
        inMultiplet_ = true;
        return *this;
    }
    // Notes inside a multiplet take explicit steps; the end cell closes it.
    StrandBuilder& MultipletEnd(int n, int m, int unit, int step)
    {
        inMultiplet_ = false;
        Cell({ ITM { NOTE(kMultipletEnd), MpltInfoMake(n, m, unit) } }, step);
        pending_ = 0;
        return *this;
    }
    // The end-of-part item storing the context in force at it.
    StrandBuilder& End(CLEF clef = CLEF {}, KEY key = 0, TIMESIG ts = TIMESIG {})
    {
        return Cell({ ITM { NOTE(kEndOfPart), StoredContext(clef, key, ts) } });
    }
    // The strand built so far.
    Strand Build() const { return strand_; }
    Strand& Ref() { return strand_; }

    static ITM Item(NOTE w) { return ITM { w, ItemInfo {} }; }
    static ItemInfo StoredContext(CLEF clef, KEY key, TIMESIG ts)
    {
        ItemInfo info;
        BarInfoInit(&info, 0, 0);
        BarInfoSetContext(&info, clef, key, ts);
        return info;
    }

private:
    void Add(const ITM& item, int step)
    {
        LNK cell(item);
        cell.SetDuration(step);
        strand_.AppendCell(std::move(cell));
    }

    Strand strand_;
    int pending_ = 0;
    bool inMultiplet_ = false;
};

inline TIMESIG Time(int n, int d)
{
    TIMESIG ts;
    TimeSigInit(ts, n, d);
    return ts;
}

} // namespace testmusic
