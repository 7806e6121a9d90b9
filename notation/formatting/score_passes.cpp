/*
 * Stores a score's numbering settings and two of its flag bits, and runs the spacing and
 * accidental passes over ranges covering the whole score. Manual numbering and a positive
 * bar-number interval exclude each other, and their two setters keep it so by undoing each other's
 * setting. DeriveBarNumberInterval ends in the same interval setter, so a distance it finds also
 * turns manual numbering off.
 */
#include "notation/formatting/score_passes.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/score/score.h"
#include "notation/formatting/formatting_services.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

namespace {

constexpr std::uint16_t kManualNumbering = 0x0002;
constexpr std::uint16_t kClefStyle = 0x0004;

void SetTuneBit(Score& score, std::uint16_t bit, bool on)
{
    // The whole word is read and written back, so the other flags keep their values.
    const std::uint16_t word = score.TuneFlags();
    score.SetTuneFlags(on ? static_cast<std::uint16_t>(word | bit) : static_cast<std::uint16_t>(word & ~bit));
}

// A range over the whole score: from the start of strand 0 to the end of
// every strand, acting on all strands.
BLOC WholeScore(Score& score)
{
    BLOC range { STATE(&score, 0) };
    range.SpanWholePart(0);
    range.ScopeAllStrands();
    return range;
}

} // namespace

bool ManualBarNumbering(const Score& score)
{
    return (score.TuneFlags() & kManualNumbering) != 0;
}

void SetManualBarNumbering(Score& score, bool on)
{
    SetTuneBit(score, kManualNumbering, on);
    // Turning the flag off does not bring an earlier interval back.
    if (on)
        score.SetNumberingValue(Score::kBarNumberInterval, 0);
}

void SetBarNumberInterval(Score& score, int interval)
{
    score.SetNumberingValue(Score::kBarNumberInterval, interval > 0 ? interval : 0);
    // An interval of 0 leaves the manual flag as it is, since manual numbering itself stores 0.
    if (interval > 0)
        SetTuneBit(score, kManualNumbering, false);
}

int FirstBarNumber(const Score& score)
{
    return score.NumberingValue(Score::kFirstBarNumber);
}

void SetFirstBarNumber(Score& score, int number)
{
    score.SetNumberingValue(Score::kFirstBarNumber, number);
}

int FirstRehearsalMark(const Score& score)
{
    return score.NumberingValue(Score::kRehearsalStart);
}

void SetFirstRehearsalMark(Score& score, int mark)
{
    score.SetNumberingValue(Score::kRehearsalStart, mark);
}

int PageNumberOffset(const Score& score)
{
    return score.NumberingValue(Score::kFirstPageNumber);
}

void SetPageNumberOffset(Score& score, int offset)
{
    score.SetNumberingValue(Score::kFirstPageNumber, offset);
}

bool ClefStyleFlag(const Score& score)
{
    return (score.TuneFlags() & kClefStyle) != 0;
}

void SetClefStyleFlag(Score& score, bool on)
{
    SetTuneBit(score, kClefStyle, on);
}

int SpaceAll(Score& score)
{
    BLOC range = WholeScore(score);
    const int first = SpacingPass1(range, true);
    // Pass 1 has changed stored times by now, so pass 2 starts from a newly built range. With 120
    // of overlap removed and 50 of gaps closed the result is 70.
    BLOC again = WholeScore(score);
    return first - SpacingPass2(again, true);
}

bool AccidentalsAndSpaceAll(Score& score)
{
    BLOC range = WholeScore(score);
    const bool result = ActiveFormattingServices().FormatAccidentals(
        range, kAccidentalsEveryDegree, kAccidentalsEveryOctave, kAccidentalsKeepOptional, true);
    BLOC spacing = WholeScore(score);
    SpacingPass1(spacing, true);
    return result;
}

int DeriveBarNumberInterval(Score& score)
{
    int interval = 0;
    if (score.PartCount() > 0) {
        const Strand& strand = score.StrandAt(0);
        int bar = 0;
        int firstNumbered = -1;
        for (int i = 0; i < strand.Count(); ++i) {
            const LNK* cell = &strand.CellAt(i);
            const ITM* barline = CellFindItem(cell, ItemIsMainBarline);
            if (barline == nullptr)
                continue;
            // Bar lines without a number count too, so the interval is a distance in bars: numbers
            // on bars 3 and 7 give 4, and later ones are not looked at.
            ++bar;
            if (!BarInfoNumbered(&barline->info))
                continue;
            if (firstNumbered < 0) {
                firstNumbered = bar;
            } else {
                interval = bar - firstNumbered;
                break;
            }
        }
    }
    SetBarNumberInterval(score, interval);
    return interval;
}

void TextPlacement::Set(int offset, int lowByte, int length, int highByte)
{
    // Each value is cut to 16 bits: offset 0x12 with length 5 gives 0x00050012, and an offset of
    // -1 reads back as 65535.
    first = (static_cast<std::uint32_t>(offset) & 0xFFFFu) | ((static_cast<std::uint32_t>(length) & 0xFFFFu) << 16);
    second = (second & 0xFFFF0000u) | (static_cast<std::uint32_t>(lowByte) & 0xFFu)
        | ((static_cast<std::uint32_t>(highByte) & 0xFFu) << 8);
}
