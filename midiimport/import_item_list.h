// CImportItemList: the list of items the cursor functions hand out, with the
// division of the song and the list's current time signature (4/4 until one
// is met), which decides when a gap is exactly one bar.
#pragma once

#include "midiimport/import_item.h"

#include <vector>

namespace midiimport {

class CImportItemList {
public:
    explicit CImportItemList(int ticksPerQuarter = 96)
        : division_(ticksPerQuarter)
    {
    }

    void Append(CImportItem item) { items_.push_back(std::move(item)); }
    void InsertFront(CImportItem item) { items_.insert(items_.begin(), std::move(item)); }
    std::size_t Size() const { return items_.size(); }
    const CImportItem& At(std::size_t i) const { return items_[i]; }
    std::vector<CImportItem>& Items() { return items_; }
    const std::vector<CImportItem>& Items() const { return items_; }

    int Division() const { return division_; }
    int Numerator() const { return numerator_; }
    int Power() const { return power_; }
    void SetTimeSignature(int numerator, int power)
    {
        numerator_ = numerator;
        power_ = power;
    }

private:
    std::vector<CImportItem> items_;
    int division_;
    int numerator_ = 4;
    int power_ = 2;
};

} // namespace midiimport
