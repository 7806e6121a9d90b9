/*
 * Cuts a length into note codes piece by piece, looking one piece ahead. The constructor settles
 * the metre and chooses the first piece; Next takes the piece held ready, moves on, and may join
 * the following piece to it. The choice rests on position, remaining length and level, so
 * Recompute has to follow every change of the first two.
 */
#include "midiimport/quant_grid.h"

#include "midiimport/rhythm.h"

#include <algorithm>

namespace midiimport {

namespace {
bool IsPlain(int code)
{
    return code < 8;
}
bool IsDotted(int code)
{
    return code < 128 && (code & 24) != 0;
}
} // namespace

CQuantGrid::CQuantGrid(std::int64_t position, std::int64_t length, int tuplet, int numerator, int power)
    : pos_(position)
    , remaining_(length)
    , tuplet_(tuplet)
    , numerator_(numerator)
    , power_(std::clamp(power, 0, 6))
{
    beatCode_ = power_ + 1;
    beatLen_ = Units(beatCode_);
    // The test for 4 or more keeps 3/8 out: its bar is cut by the plain levels.
    compound_ = beatCode_ >= 4 && numerator_ >= 4 && numerator_ % 3 == 0;
    odd_ = (numerator_ % 2) != 0 && power_ < 3;
    Recompute();
}

void CQuantGrid::Recompute()
{
    level_ = Level(pos_);
    nextCode_ = Choose();
}

int CQuantGrid::Choose() const
{
    const std::int64_t p = pos_;
    const std::int64_t r = remaining_;
    if (r < 1) {
        return 128;
    }
    if (compound_) {
        const std::int64_t b3 = 3 * beatLen_;
        for (int k = 2; k >= 1; --k) {
            // In 6/8 (a beat of 8 units) position 0 with 48 units left gives code 10; with 24
            // left, code 11.
            if (numerator_ % (3 * k) == 0 && r >= k * b3 && p % (k * b3) == 0) {
                return (beatCode_ - k) | 8;
            }
        }
        if (r >= 2 * beatLen_ && (p + 2 * beatLen_) % b3 == 0) {
            return beatCode_ - 1;
        }
        // 1.5 beats, in half units so that a one-unit beat stays exact.
        if (2 * r >= 3 * beatLen_ && (2 * p + 3 * beatLen_) % (2 * b3) == 0) {
            return beatCode_ | 8;
        }
        if (r >= beatLen_ && (p + beatLen_) % b3 == 0) {
            return beatCode_;
        }
    }
    // The level caps the value: at unit 8 nothing longer than a quaver, however much is left.
    std::int64_t m = std::min<std::int64_t>(Units(level_), r);
    for (int code = 0; code <= 7; ++code) {
        if (Units(code) <= m) {
            return code;
        }
    }
    return 128;
}

bool CQuantGrid::Next(std::uint8_t& out)
{
    if (remaining_ < 1 || nextCode_ == 128) {
        return false;
    }
    int code = nextCode_;
    std::int64_t len = Units(code);
    pos_ += len;
    remaining_ -= len;
    Recompute();
    while (remaining_ > 0) {
        if (IsDotted(code)) {
            break;
        }
        if (compound_ && (Units(code) < beatLen_ || pos_ % (3 * beatLen_) == 0)) {
            break;
        }
        const int nc = nextCode_;
        if (nc == 128) {
            break;
        }
        const std::int64_t nlen = Units(nc);
        const bool beatNote = compound_ && Units(code) == beatLen_;
        bool absorbed = false;
        if (IsPlain(nc) && nc == code + 1 && nlen == remaining_) {
            // level_ is now that of the join. 24 units from 0 come as 16 + 8; unit 16 has level 3,
            // so code 3 becomes 11.
            if (beatNote || tuplet_ != 0 || code <= level_) {
                code |= 8;
                absorbed = true;
            }
        } else if (IsPlain(code) && code != 0 && IsPlain(nc) && nc == code - 1 && pieces_ == 0) {
            // Short before long: 24 units from 8 come as 8 + 16 and also become code 11.
            if (tuplet_ != 0 || code <= level_ + 1) {
                code = (code - 1) | 8;
                absorbed = true;
            }
        } else if (nc == code && code != 0 && pieces_ == 0 && nlen == remaining_) {
            // Without odd_, 8 units from 4 join into a quaver (unit 8: level 4, limit 5), but from
            // 12 they stay two semiquavers (unit 16: level 3, limit 4).
            int limit = odd_ ? level_ + 2 : level_ + 1;
            if (beatNote || tuplet_ != 0 || code <= limit) {
                code = code - 1;
                absorbed = true;
            }
        }
        if (!absorbed) {
            break;
        }
        pos_ += nlen;
        remaining_ -= nlen;
        Recompute();
    }
    out = static_cast<std::uint8_t>(code);
    ++pieces_;
    return true;
}

} // namespace midiimport
