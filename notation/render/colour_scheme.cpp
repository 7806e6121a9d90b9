/*
 * Owns one pen and one brush per colour entry and hands out borrowed pointers to them. Build
 * resolves the colours at that moment, so a later change to a table or a system colour shows only
 * after another Build. Pointers from Pen and Brush end with the next Build, Release or assignment.
 */
#include "notation/render/colour_scheme.h"

#include "notation/render/colour_tables.h"

ColourScheme::ColourScheme() = default;

ColourScheme::ColourScheme(const ColourScheme& other)
    : word_(other.word_)
    , colourSwitch_(other.colourSwitch_)
{
    SetDrawMask(other.drawMask_[0], other.drawMask_[1]);
    SetItemFilter(other.itemFilter_[0], other.itemFilter_[1]);
    CopyObjects(other);
}

ColourScheme& ColourScheme::operator=(const ColourScheme& other)
{
    // Needed because CopyObjects deletes this scheme's objects before reading the other's, so
    // self-assignment would lose them all.
    if (this == &other)
        return *this;
    word_ = other.word_;
    SetDrawMask(other.drawMask_[0], other.drawMask_[1]);
    SetItemFilter(other.itemFilter_[0], other.itemFilter_[1]);
    colourSwitch_ = other.colourSwitch_;
    CopyObjects(other);
    return *this;
}

void ColourScheme::CopyObjects(const ColourScheme& other)
{
    for (int i = 0; i < kEntries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        pens_[at].reset();
        brushes_[at].reset();
        LOGPEN pen;
        // The GDI objects have a single owner, so a new one is made from the other's description.
        // An entry missing there, or one that cannot be created, stays null here.
        if (other.pens_[at] != nullptr && other.pens_[at]->GetLogPen(&pen)) {
            pens_[at] = std::make_unique<CPen>();
            if (!pens_[at]->CreatePenIndirect(&pen))
                pens_[at].reset();
        }
        LOGBRUSH brush;
        if (other.brushes_[at] != nullptr && other.brushes_[at]->GetLogBrush(&brush)) {
            brushes_[at] = std::make_unique<CBrush>();
            if (!brushes_[at]->CreateBrushIndirect(&brush))
                brushes_[at].reset();
        }
    }
}

void ColourScheme::Build(int table)
{
    for (int i = 0; i < kEntries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const COLORREF colour = SchemeColour(i, table == 0 ? 0 : 1);
        pens_[at] = std::make_unique<CPen>();
        // A failed creation leaves null, so Pen never returns an object without a GDI pen behind
        // it.
        if (!pens_[at]->CreatePen(PS_SOLID, 0, colour))
            pens_[at].reset();
        brushes_[at] = std::make_unique<CBrush>();
        if (!brushes_[at]->CreateSolidBrush(colour))
            brushes_[at].reset();
    }
}

void ColourScheme::Release()
{
    for (auto& pen : pens_)
        pen.reset();
    for (auto& brush : brushes_)
        brush.reset();
}

CPen* ColourScheme::Pen(int i) const
{
    return (i >= 0 && i < kEntries) ? pens_[static_cast<std::size_t>(i)].get() : nullptr;
}

CBrush* ColourScheme::Brush(int i) const
{
    return (i >= 0 && i < kEntries) ? brushes_[static_cast<std::size_t>(i)].get() : nullptr;
}
