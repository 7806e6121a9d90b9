/*
 * Converts a tempo between three forms: a beat word with a count per minute, the packed bits of an
 * information record, and microseconds. Both directions of the record conversion use the same
 * infofield accessors, so a tempo written by TempoChangeInfoMake is read back by TempoFromInfo and
 * the TempoInfo functions.
 */
#include "notation/model/tempo.h"

#include "notation/model/item_glyphs.h"
#include "notation/model/item_words.h"
#include "notation/model/timesig.h"

namespace {
NOTE CrotchetWith(unsigned typ, unsigned dot)
{
    NOTE w(0, 0);
    w.w = field::typ.Set(w.w, typ);
    w.w = field::dot.Set(w.w, dot);
    return w;
}
} // namespace

TEMPO TempoInit(NOTE beat, std::uint32_t perMinute)
{
    return TEMPO { beat, perMinute };
}

TEMPO TempoFromBeat(int unit, std::uint32_t perMinute)
{
    return TEMPO { CrotchetWith(static_cast<unsigned>(NoteValueIndex(unit)), 0), perMinute };
}

TEMPO TempoFromInfo(const ItemInfo* info)
{
    return TEMPO { CrotchetWith(infofield::tempoTyp.Get(info->w2), infofield::tempoDot.Get(info->w2)),
        infofield::permin.Get(info->w2) };
}

int TempoBeatLength(const TEMPO& tempo)
{
    return ItemDuration(&tempo.beat);
}

std::uint32_t TempoMicrosecondsPerBeat(const TEMPO& tempo)
{
    return tempo.perMinute == 0 ? 0 : 60000000u / tempo.perMinute;
}

// 960000000 is 60000000 times 16, the 64ths in a crotchet. A dotted crotchet beat of 24 at 80 per
// minute gives 960000000 / 1920 = 500000. The product is made in 64 bits so that a large count
// cannot overflow.
std::uint32_t TempoMicrosecondsPerCrotchet(const TEMPO& tempo)
{
    const std::uint64_t divisor = static_cast<std::uint64_t>(tempo.perMinute) * TempoBeatLength(tempo);
    return divisor == 0 ? 0 : static_cast<std::uint32_t>(960000000ull / divisor);
}

ItemInfo* TempoChangeInfoMake(ItemInfo* info, int offset, int height, const TEMPO& tempo)
{
    // The mask keeps the sign bits of a negative offset out of the height: offset -1 with height
    // 12 gives 0x000CFFFF.
    info->w1 = (static_cast<std::uint32_t>(offset) & 0xFFFFu) | (static_cast<std::uint32_t>(height) << 16);
    std::uint32_t w2 = 0;
    w2 = infofield::tempoTyp.Set(w2, field::typ.Get(tempo.beat.w));
    w2 = infofield::tempoDot.Set(w2, field::dot.Get(tempo.beat.w));
    // Only the low 11 bits are stored, so counts up to 2047 come back unchanged.
    w2 = infofield::permin.Set(w2, tempo.perMinute & 0x7FFu);
    info->w2 = w2;
    return info;
}

ITM TempoMarkItem(std::uint32_t code, const TEMPO& tempo, bool show, int height)
{
    ITM item {};
    item.word = NOTE(code);
    item.word.w = field::hid.Set(item.word.w, show ? kTempoHidShown : kTempoHidHidden);
    TempoChangeInfoMake(&item.info, 0, height, tempo);
    return item;
}

int TempoInfoDots(const ItemInfo* info)
{
    return static_cast<int>(infofield::tempoDot.Get(info->w2));
}
int TempoInfoPerMinute(const ItemInfo* info)
{
    return static_cast<int>(infofield::permin.Get(info->w2));
}

int TempoInfoBeatLength(const ItemInfo* info)
{
    const NOTE w = CrotchetWith(infofield::tempoTyp.Get(info->w2), infofield::tempoDot.Get(info->w2));
    return ItemDuration(&w);
}

TempoMarkDrawing TempoMarkSymbols(const TEMPO& tempo, int size)
{
    TempoMarkDrawing drawing;
    drawing.note = NoteGlyphSet(&tempo.beat, 1, size, 0);
    drawing.perMinute = tempo.perMinute;
    return drawing;
}
