// LineSpace: the room a page plan leaves for music on one score line, as the
// line filling of the score cursor (STATE::FillLine) asks for it. The
// renderer's page metrics implement it; tests give fixed numbers.
#pragma once

class LineSpace {
public:
    virtual ~LineSpace() = default;
    // The line length minus the width of start-of-line signatures that are
    // `signatureWidth` symbols wide, in position units of the strands.
    virtual int LineTimeCapacity(int signatureWidth) const = 0;
};
