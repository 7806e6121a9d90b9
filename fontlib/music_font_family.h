// MusicFontFamily: the three faces of a TrueType music font object (normal,
// cue size and bold) with the cue ratio.
#pragma once

#include "fontlib/font_sx.h"
#include "fontlib/music_font_records.h"

class MusicFontFamily {
public:
    // Normal face (id, size, 400, width scale), cue face (id, size * cue
    // numerator / cue denominator, 400, width scale) and bold face (id, size,
    // 800, width scale). A cue denominator of 0 counts as 1. Use on the
    // user-interface thread.
    explicit MusicFontFamily(const MUSICFONTFAMILYSPEC& spec);

    // The face a symbol set selects: bit value 2 the cue face, otherwise bit
    // value 1 the bold face, otherwise the normal face.
    CFontSx& Face(unsigned set);
    const CFontSx& Face(unsigned set) const;
    // The family's cell: the normal face's cell.
    CSize Cell() const { return normal_.Cell(); }
    int CueNum() const { return cueNum_; }
    int CueDen() const { return cueDen_; }

private:
    int cueNum_;
    int cueDen_;
    CFontSx normal_;
    CFontSx cue_;
    CFontSx bold_;
};
