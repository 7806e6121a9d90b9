/*
 * Fills the bitmap slots in order and gives each new entry a borrowed pointer to its slot's
 * bitmap.
 */
#include "notation/render/bitmap_menu.h"

#include "notation/render/render_services.h"

bool BitmapMenu::AppendBitmap(unsigned flags, unsigned commandId, int bitmapId)
{
    for (auto& slot : bitmaps_) {
        if (slot != nullptr)
            continue;
        auto bitmap = std::make_unique<CBitmap>();
        RenderServices* services = InstalledRenderServices();
        if (services == nullptr || !services->LoadMappedBitmap(bitmapId, *bitmap))
            return false;
        // Stored only after loading succeeded, so a failure changes neither the slots nor the
        // entries.
        slot = std::move(bitmap);
        entries_.push_back({ flags | kMfBitmap, commandId, slot.get() });
        return true;
    }
    return false;
}

int BitmapMenu::BitmapCount() const
{
    int n = 0;
    for (const auto& slot : bitmaps_)
        n += slot != nullptr ? 1 : 0;
    return n;
}
