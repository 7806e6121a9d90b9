// CQuantGrid: cuts a length at a position of a bar into note values that
// respect the metre (the splitter of notes and rests into written pieces).
//
// Positions and lengths are in units (1/16 crotchet) from the bar line. Each
// call of Next delivers the code of the next piece; the caller ties the
// pieces of a note together.
#pragma once

#include <cstdint>

namespace midiimport {

class CQuantGrid {
public:
    // `tuplet` is 0, 3 or 5; `numerator` and `power` (log2 of the
    // denominator) give the metre.
    CQuantGrid(std::int64_t position, std::int64_t length, int tuplet, int numerator, int power);

    // The next piece's code; false when nothing is left.
    bool Next(std::uint8_t& code);

    std::int64_t Position() const { return pos_; }
    std::int64_t Remaining() const { return remaining_; }
    int Pieces() const { return pieces_; }

private:
    void Recompute();
    int Choose() const;

    std::int64_t pos_;
    std::int64_t remaining_;
    int pieces_ = 0;
    int tuplet_;
    int numerator_;
    int power_;
    int beatCode_;
    std::int64_t beatLen_;
    bool compound_;
    bool odd_;
    int level_ = 0;
    int nextCode_ = 128;
};

} // namespace midiimport
