// CQuantTable: per-tick moves onto the quantisation grid, and the overlap
// tolerances of the first quantisation.
//
// Table A holds, for each tick of a crotchet, the move to the metrically
// stronger neighbouring duple grid point (or to a strictly nearer triplet or
// quintuplet point) and which grid it is; table B the move to the stronger
// duple point alone.
#pragma once

#include "midiimport/import_settings.h"

#include <cstdint>
#include <vector>

namespace midiimport {

enum : std::uint16_t { kGridDuple = 0, kGridTriplet = 1, kGridQuintuplet = 2 };

class CQuantTable {
public:
    // Builds the tables. `flags`: 16 triplets wanted, 32 quintuplets wanted.
    // `settings` supplies the overlap percentages (may be null: defaults).
    void Build(int ticksPerQuarter, int beatCode, int mode, unsigned flags,
        const ImportSettings* settings = nullptr);
    bool IsBuilt() const { return division_ >= 1 && tableA_.size() == static_cast<std::size_t>(division_); }

    int Division() const { return division_; }
    int Mode() const { return mode_; }
    int BeatCode() const { return beatCode_; }
    std::int64_t GridStep() const { return grid_; }
    std::uint8_t SwingOffset() const { return swingOffset_; }
    void SetSwingOffset(std::uint8_t s) { swingOffset_ = s; }
    int TripletStep() const { return g3_; }

    std::int32_t GridMove(std::int64_t t) const;
    int Kind(std::int64_t t) const;
    std::int32_t StrongMove(std::int64_t t) const;
    // StrongMove, then minus the grid step while above 0 (never forward).
    std::int64_t BackMove(std::int64_t t) const;

    bool OverlapAcceptable(
        std::int64_t noteStart, std::int64_t noteEnd, std::int64_t nextStart, std::int64_t nextEnd) const;
    bool BarOverlapAcceptable(std::int64_t noteStart, std::int64_t noteEnd, std::int64_t barTime) const;
    // The longest overlap, in ticks, that can ever be acceptable: an
    // overlap of this many ticks or more never is (8 grid steps).
    std::int64_t OverlapReach() const { return 8 * grid_; }
    // The shortest note length m for which an overlap of d ticks is
    // acceptable (the tests only get easier as m grows): 0 when any length
    // will do, INT64_MAX when none will.
    std::int64_t LengthNeeded(std::int64_t d) const;

private:
    struct Entry {
        std::int16_t move = 0;
        std::uint16_t kind = 0;
    };
    const Entry* EntryAt(const std::vector<Entry>& table, std::int64_t t) const;
    bool Tolerable(std::int64_t d, std::int64_t m) const;

    int division_ = 0;
    int mode_ = 0;
    std::uint8_t swingOffset_ = 0;
    int beatCode_ = 128;
    std::int64_t grid_ = 0;
    int g3_ = 0;
    std::int32_t p2_ = 40;
    std::int32_t p4_ = 40;
    std::int32_t p8_ = 30;
    std::vector<Entry> tableA_;
    std::vector<Entry> tableB_;
};

} // namespace midiimport
