// BeamLine: the straight beam between the two end notes of a tail-joined
// group: its span in positions (corrected for down stems), the two end
// items and their offsets, the slope between their stave steps, the two
// stem lengths and the rise of the beam. Built from two score-cursor
// positions or two item handles; the beam fitting of the score cursor
// (STATE::FitBeam) and the drawing of beams read it.
//
// Horizontal distances along the beam are in tenths of a note width (a
// position difference t counts 10 x t plus the difference of the items'
// offsets); heights in stave steps. A record with span 0 could not be built.
// Plain value; not thread-safe beyond the score it was measured on.
#pragma once

#include "notation/model/itm.h"

#include <cstdint>

class ItemHandle;
class STATE;

// The stem context of a note that meets a beam line: how long its stem is
// (in the scale's units), the scale itself, which way it points, and the
// head the stem stands on.
struct BeamStemContext {
    std::int32_t length = 0; // magnitude of the distance to the line
    std::int32_t reserved = 0;
    std::int32_t scale = 1; // units per stave step (1: stave steps)
    std::int32_t up = 1; // 1 when the line lies at or above the head
    std::int32_t headShape = 0;
    std::int32_t small = 0; // small (grace-size) head
    std::int32_t noteFlag = 0; // small symbol set: sty1, or a chord-symbol line
};

class BeamLine {
public:
    // An empty record: span 0, both end items the null item.
    BeamLine() = default;
    // The record over the tail-joined group around the cursor: copies of the
    // cursor walk to the group's start and end and Build runs on them.
    BeamLine(const STATE& cursor, bool tipMode);
    // Build on two given positions.
    BeamLine(const STATE& start, const STATE& end, bool tipMode);
    // Fill from two item handles.
    BeamLine(const ItemHandle& start, const ItemHandle& end, bool tipMode);

    // Fill with the item handles of the two positions; on success the start
    // time is the start's time position and the start step its stem-end note
    // step (tip mode) or main note step; otherwise span = 0. Whether it
    // succeeded.
    bool Build(const STATE& start, const STATE& end, bool tipMode);
    // Fills the record from two handles: false, every member but the grace
    // and chord flags left as it was, when the end does not lie after the
    // start or the ends are of different timed classes (grace notes must
    // both be plain). True when filled.
    bool Fill(const ItemHandle& start, const ItemHandle& end, bool tipMode);
    // Changes the rise to r by lengthening one stem (never shortening one):
    // the start stem when the start's stem is up and r is below the rise, or
    // down and r is above it; else the end stem. The lengths are read back
    // from the two positions and the rise recomputed.
    void SetRise(int r, STATE& start, STATE& end);
    // 10 x span + end offset - start offset.
    int Width() const { return 10 * span + endOffset - startOffset; }
    // How far the beam passes above (below, negative, for a down stem) a note
    // dt positions after the start, stepDistance stave steps above the start
    // item, at offset noteOffset: 0 when span or width is not above 0; else
    // (rise x (10 dt + noteOffset - startOffset) + (startLength - stepDistance)
    // x width) x factor (when not 0) / width, truncated toward zero.
    int Distance(int dt, int stepDistance, int noteOffset, int factor) const;
    // The stem context of a stem at dt positions after the start, y stave
    // steps above the start item, extra tenths of offset: its length is
    // |Distance|, its direction up when the distance is 0 or more; scale 0 or
    // less is stored as 1.
    BeamStemContext ContextAt(int dt, int y, int extra, int scale, int headShape) const;
    // The stem context of a note of the group at a time position and stave
    // step: the step is taken relative to the start step, the extra offset is
    // the note's info offset; the small head is the grace-group flag and the
    // note flag the note's sty1. A chord-symbol line takes step 0, head shape
    // 0 and note flag 1.
    BeamStemContext NoteContext(const ITM& note, int timePosition, int step, int scale) const;
    // Distance (timePosition - startTime, -startStep, 0, scale).
    int StemStart(int timePosition, int scale) const;
    // Resets both end items to the null item, then builds from the two
    // positions.
    bool Init(const STATE& start, const STATE& end, bool tipMode);

    // Whether the start (end) item is small: true for a chord beam, false
    // for a grace beam, else its `sty1`.
    bool StartIsSmall() const;
    bool EndIsSmall() const;
    // slope + end length - start length.
    void RecomputeRise() { rise = slope + endLength - startLength; }

    std::int32_t span = 0;
    std::int32_t startOffset = 0;
    std::int32_t endOffset = 0;
    std::int32_t slope = 0;
    std::int32_t startStemUp = 1;
    std::int32_t startLength = 0;
    std::int32_t endLength = 0;
    std::int32_t rise = 0;
    ITM startItem;
    ITM endItem;
    std::int32_t startCell = 0;
    std::int32_t endCell = 0;
    std::int32_t startTime = 0;
    std::int32_t startStep = 0;
    std::int32_t tipMode = 0;
    std::int32_t graceBeam = 0;
    std::int32_t chordBeam = 0;
};
