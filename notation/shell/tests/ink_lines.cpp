/*
 * Finds long dark lines by taking the longest ink run of each row and merging adjacent rows that
 * reach the minimum.
 */
#include "ink_lines.h"

#include <algorithm>

bool IsInk(const QImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

std::vector<InkLine> LongHorizontalLines(const QImage& image, int minRun)
{
    std::vector<InkLine> lines;
    int firstRow = -1;
    InkLine pending;
    // Goes one row past the bottom, where the run stays 0, so a line touching the last row is
    // still stored; this relies on minRun being at least 1.
    for (int y = 0; y <= image.height(); ++y) {
        int bestLeft = 0;
        int bestRight = -1;
        if (y < image.height()) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                run = IsInk(image, x, y) ? run + 1 : 0;
                if (run > bestRight - bestLeft + 1) {
                    bestRight = x;
                    bestLeft = x - run + 1;
                }
            }
        }
        const bool isLine = bestRight - bestLeft + 1 >= minRun;
        if (isLine && firstRow < 0) {
            firstRow = y;
            pending = { y, bestLeft, bestRight };
        } else if (isLine) {
            pending.left = std::min(pending.left, bestLeft);
            pending.right = std::max(pending.right, bestRight);
        } else if (firstRow >= 0) {
            // Here y is the row after the line: rows 10 to 12 give (10 + 13 - 1) / 2 = 11.
            pending.y = (firstRow + y - 1) / 2;
            lines.push_back(pending);
            firstRow = -1;
        }
    }
    return lines;
}
