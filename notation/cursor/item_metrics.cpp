/*
 * Takes stem and height measures from a handle's chord and ties them to the scale in base, so that
 * they can be rescaled and the stem drawn. Length and height mean nothing apart from base, and
 * every conversion starts from it.
 */
#include "notation/cursor/item_metrics.h"

#include "notation/cursor/item_handle.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <cstdint>

void ItemMetrics::Set(int newLength, int newHeight, int newBase, int newStemUp, int newHeadShape)
{
    length = newLength;
    height = newHeight;
    base = newBase > 0 ? newBase : 1;
    stemUp = newStemUp;
    headShape = newHeadShape;
    plainGrace = 0;
    small = 0;
}

ItemMetrics ItemMetrics::FromChord(const ItemHandle& handle, int scale)
{
    const int s = std::max(scale, 1);
    ItemMetrics m;
    m.Set(0, handle.ref.IsValid() ? handle.ref.ChordSpan() : 0, s, 1, 0);
    const ITM* item = handle.ref.Item();
    if (item == nullptr)
        return m;
    const NOTE* w = &item->word;
    m.plainGrace = ItemIsPlainGrace(w) ? 1 : 0;
    m.small = (ItemIsNoteWithSty1(w) || ItemIsChordSymbol(w)) ? 1 : 0;
    if (ItemHasStem(w)) {
        m.length = s * handle.ref.StemLength();
        m.headShape = ItmNoteHeadShape(item);
        m.stemUp = handle.StemUp();
    }
    return m;
}

int ItemMetrics::Scaled(int value, int s) const
{
    s = std::max(s, 1);
    if (s == base || value == 0)
        return value;
    const std::int64_t product = std::int64_t { s } * value;
    const std::int64_t b = std::max(base, 1);
    // Rounded up (towards +infinity).
    std::int64_t q = product / b;
    // Division cuts towards zero, so only positive results need raising: 7 from base 2 to scale 3
    // is 21 / 2, 10 raised to 11, while -7 gives -10 as it stands.
    if (product % b != 0 && product > 0)
        ++q;
    return static_cast<int>(q);
}

bool ItemMetrics::Rescale(int s)
{
    if (s < 0)
        return false;
    if (s == 0)
        s = 1;
    if (s != base) {
        // Both conversions read the old base, so base must change last. Rounding adds up: 1 at
        // base 2 stays 1 at scale 1 and returns as 2.
        length = ScaledLength(s);
        height = ScaledHeight(s);
        base = s;
    }
    return true;
}

bool ItemMetrics::DrawStem(StemLineDrawer& drawer, int x, int y, int penWidth, COLORREF colour) const
{
    const int o = headShape == 1 ? base : 0;
    if (stemUp == 1)
        drawer.DrawLineWithWidth(x, y - o, x, y - length, penWidth, colour);
    else if (stemUp == 0)
        drawer.DrawLineWithWidth(x, y + o, x, y + length, penWidth, colour);
    else
        return false;
    return true;
}
