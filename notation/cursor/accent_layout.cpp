/*
 * Works out how far above or below a note, rest or chord symbol each accent mark of its cell
 * stands, and how far the item reaches with them. The factories copy the metrics, then take the
 * remaining members from the handle; the offsets are later computed from those stored values and a
 * scale, without going back to the handle. Rests have their own, simpler rule.
 */
#include "notation/cursor/accent_layout.h"

#include "notation/cursor/item_handle.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int kTop = 12;
constexpr int kBottom = 13;

} // namespace

AccentLayout AccentLayout::FromItem(const ItemHandle& handle, int scale)
{
    return FromMetrics(handle, ItemMetrics::FromChord(handle, scale));
}

AccentLayout AccentLayout::FromMetrics(const ItemHandle& handle, const ItemMetrics& metrics)
{
    AccentLayout layout;
    static_cast<ItemMetrics&>(layout) = metrics;
    layout.TakeMembers(handle);
    return layout;
}

// The members return to their defaults first, so a handle without a word gives a layout with no
// marks. `base` must already hold its value from the metrics, as it multiplies the chord extent.
void AccentLayout::TakeMembers(const ItemHandle& handle)
{
    onLine = 1;
    accentBits = 0;
    chordExtent = 0;
    noteValue = 0;
    isRest = 0;
    const NOTE* w = handle.ref.Word();
    if (w == nullptr)
        return;
    if (ItemIsNoteOrRest(w)) {
        // A copy moves to the stem base, so the note value and rest test below still come from the
        // handle's own item.
        ItemHandle stemBase = handle;
        stemBase.ref.ToStemBase();
        accentBits = handle.CellMarks(false) & 0xFFFF;
        onLine = stemBase.IsOnLine() ? 1 : 0;
        chordExtent = std::abs(ItemStepDistance(w, stemBase.ref.Word())) * (base > 1 ? base : 1);
        noteValue = static_cast<int>(field::typ.Get(w->w));
        isRest = ItemIsRest(w) ? 1 : 0;
    } else if (ItemIsChordSymbol(w)) {
        onLine = 0;
        accentBits = handle.CellMarks(false) & 0xFFFF;
        noteValue = static_cast<int>(field::typ.Get(w->w));
    }
}

bool AccentLayout::ComputeOffsets(int scale, Offsets& out) const
{
    return isRest ? RestOffsets(scale, out) : NoteOffsets(scale, out);
}

bool AccentLayout::NoteOffsets(int scale, Offsets& out) const
{
    const int a = std::max(scale, 1);
    out.fill(0);
    const bool sm = small != 0;
    const int g = sm ? a : 2 * a;
    const int o = sm ? a + a / 2 : 3 * a;
    const int half = a / 2;
    const auto size = [&](int bit) {
        switch (bit) {
        case 10:
        case 11:
        case 4:
        case 5:
        case 8:
        case 9:
            return sm ? 2 * a : 4 * a;
        case 6:
        case 7:
            return sm ? a + a / 2 : 3 * a;
        default:
            return sm ? a : 2 * a;
        }
    };
    // Stacks the set bits from position p outward (sign -1 upward, +1
    // downward); bits 0-3 first snap p to the stave. The position reached.
    const auto stack = [&](int p, int sign, std::initializer_list<int> bits) {
        // The order of `bits` runs outward from the note: a set bit takes the current position and
        // pushes the next one out by its size, while a clear bit keeps offset 0 and takes no room.
        for (const int bit : bits) {
            if ((accentBits & (1 << bit)) == 0)
                continue;
            if (bit <= 3) {
                const int q = onLine ? p : p - a;
                if (((q % a) + a) % a < half)
                    p += half;
            }
            out[static_cast<std::size_t>(bit)] = sign * p;
            p += size(bit);
        }
        return p;
    };
    const int c = ScaledLength(a) + g;
    const int d = ScaledExtent(a) + o;
    // Bits 1 and 3 follow the stem's side and bits 0 and 2 the opposite one; the others keep their
    // side. At scale 8, stem up, not small, with only bit 4 set, the mark stands at -(ScaledLength
    // + 16) and the top extent is -(ScaledLength + 56).
    if (stemUp == 1) {
        out[kTop] = -a - stack(c, -1, { 10, 11, 1, 3, 6, 4, 8 });
        out[kBottom] = a + stack(d, 1, { 0, 2, 7, 5, 9 });
    } else {
        out[kTop] = -a - stack(d, -1, { 10, 11, 0, 2, 6, 4, 8 });
        out[kBottom] = a + stack(c, 1, { 1, 3, 7, 5, 9 });
    }
    return true;
}

bool AccentLayout::RestOffsets(int scale, Offsets& out) const
{
    const int a = std::max(scale, 1);
    out.fill(0);
    // The values stay 0 here, so Extent gives 0 for a rest without marks.
    if ((accentBits & 0xFFFF) == 0)
        return false;
    // At scale 8 and note value 4, b is 40 and c is 56: bit 8 stands at -40 and moves the top
    // extent from -40 to -56.
    const int b
        = (noteValue >= 3 && noteValue <= 5) ? 5 * a : (noteValue >= 6 && noteValue <= 7 ? 6 * a : 4 * a);
    const int c = b + 2 * a;
    if (accentBits & (1 << 8)) {
        out[8] = -b;
        out[kTop] = -c;
    } else {
        out[kTop] = -b;
    }
    if (accentBits & (1 << 9)) {
        out[9] = b;
        out[kBottom] = c;
    } else {
        out[kBottom] = b;
    }
    return true;
}

int AccentLayout::Extent(int which, int scale) const
{
    Offsets offsets {};
    ComputeOffsets(scale, offsets);
    return which == 1 ? offsets[kTop] : offsets[kBottom];
}
