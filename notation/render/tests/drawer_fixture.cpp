/*
 * Turns the text of recorded drawing calls back into coordinates by sscanf; strings that don't
 * match are skipped, and results keep call order.
 */
#include "drawer_fixture.h"

#include <cstdio>

namespace rendertest {

std::vector<BlitAt> Blits(const std::vector<std::string>& calls)
{
    std::vector<BlitAt> out;
    for (const std::string& c : calls) {
        BlitAt b;
        const auto open = c.find('(');
        // Parsing starts at the parenthesis, so the call's name doesn't matter, only its first two
        // integers.
        if (open != std::string::npos && std::sscanf(c.c_str() + open, "(%d,%d,", &b.x, &b.y) == 2)
            out.push_back(b);
    }
    return out;
}

// A fill counts only when taller than wide: corners (10,0) and (12,40) give columns 10 and 11, the
// right edge excluded.
std::vector<Segment> Segments(const std::vector<std::string>& calls)
{
    std::vector<Segment> out;
    // The pen position carries over, so consecutive LineTo calls chain end to start.
    int x = 0;
    int y = 0;
    for (const std::string& c : calls) {
        int a = 0;
        int b = 0;
        if (std::sscanf(c.c_str(), "MoveTo(%d,%d)", &a, &b) == 2) {
            x = a;
            y = b;
        } else if (std::sscanf(c.c_str(), "LineTo(%d,%d)", &a, &b) == 2) {
            out.push_back(Segment { x, y, a, b });
            x = a;
            y = b;
        } else if (int r = 0, d = 0; std::sscanf(c.c_str(), "FillSolidRect(%d,%d,%d,%d", &a, &b, &r, &d) == 4
                   && d - b > r - a) {
            // A vertical band covers the columns one-pixel lines would.
            for (int column = a; column < r; ++column)
                out.push_back(Segment { column, b, column, d });
        }
    }
    return out;
}

} // namespace rendertest
