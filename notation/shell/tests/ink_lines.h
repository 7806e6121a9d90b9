// Reading printed and drawn pages from their pixels: the long dark rows
// (stave lines) of an image.
#pragma once

#include <QImage>

#include <vector>

// A dark horizontal line: its middle row and the extent of its longest run.
struct InkLine {
    int y = 0;
    int left = 0;
    int right = 0;
};

// Whether the pixel is ink (darker than mid grey); false outside the image.
bool IsInk(const QImage& image, int x, int y);

// Rows holding a dark run at least `minRun` long, merged into lines (their
// middle rows), with the widest extent of their runs.
std::vector<InkLine> LongHorizontalLines(const QImage& image, int minRun);
