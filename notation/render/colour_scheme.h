// ColourScheme: a drawer's pens and brushes of the 13 colour entries for the
// length of a drawing pass, with the masks that tell a pass what to paint:
// the DrawMask (two words set by the drawing pass, all bits for a full
// repaint), the item filter (two words the item dispatch sets for one item
// and resets after it) and the colour switch (1 normally, 0 in erase mode,
// when the drawing uses the Background entry in place of item colours).
//
// Owns its 13 pens and 13 brushes (null while not built). Not thread-safe:
// a scheme belongs to one drawer.
#pragma once

#include "platform/gdi/gdi_objects.h"

#include <array>
#include <cstdint>
#include <memory>

class ColourScheme {
public:
    static constexpr int kEntries = 13;

    // Word 1, DrawMask and item filter all bits, colour switch 1, no objects.
    ColourScheme();
    // The word, masks and switch; pens and brushes are made anew from the
    // other's values.
    ColourScheme(const ColourScheme& other);
    ColourScheme& operator=(const ColourScheme& other);
    ~ColourScheme() = default;

    // Makes a solid pen of width 0 and a solid brush of every entry's
    // present colour in the table (0 the screen table, any other value the
    // printer table), replacing what was there.
    void Build(int table);
    // Deletes all 26 objects.
    void Release();
    bool IsBuilt() const { return pens_[0] != nullptr; }

    // Pen / brush of entry i; null when not built or outside 0..12.
    CPen* Pen(int i) const;
    CBrush* Brush(int i) const;

    void SetColoured() { colourSwitch_ = 1; }
    void SetErase() { colourSwitch_ = 0; }
    bool IsColoured() const { return colourSwitch_ != 0; }

    void SetDrawMask(std::uint32_t a, std::uint32_t b)
    {
        drawMask_[0] = a;
        drawMask_[1] = b;
    }
    std::uint32_t DrawMask(int i) const { return drawMask_[i == 0 ? 0 : 1]; }
    void SetItemFilter(std::uint32_t a, std::uint32_t b)
    {
        itemFilter_[0] = a;
        itemFilter_[1] = b;
    }
    void ResetItemFilter() { SetItemFilter(0xFFFFFFFFu, 0xFFFFFFFFu); }
    std::uint32_t ItemFilter(int i) const { return itemFilter_[i == 0 ? 0 : 1]; }
    std::uint16_t Word() const { return word_; }

private:
    void CopyObjects(const ColourScheme& other);

    std::uint16_t word_ = 1;
    std::uint32_t drawMask_[2] = { 0xFFFFFFFFu, 0xFFFFFFFFu };
    std::uint32_t itemFilter_[2] = { 0xFFFFFFFFu, 0xFFFFFFFFu };
    std::int32_t colourSwitch_ = 1;
    std::array<std::unique_ptr<CPen>, kEntries> pens_;
    std::array<std::unique_ptr<CBrush>, kEntries> brushes_;
};
