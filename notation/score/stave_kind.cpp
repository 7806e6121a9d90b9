/*
 * Sorts kind characters into line counts and classes; a count of 0 or more is also what makes a
 * character a known kind, so a new kind must get its count here first.
 */
#include "notation/score/stave_kind.h"

int StaveKindLineCount(char kind)
{
    if (kind >= '1' && kind <= '4')
        return kind - '0';
    if (kind == '5' || kind == 'P')
        return 5;
    if (kind == 'C')
        return 0;
    // The letters start at 11 lines, so 'c' gives 2 + 11 = 13.
    if (kind >= 'a' && kind <= 'z')
        return kind - 'a' + 11;
    return -1;
}

bool StaveKindIsPercussion(char kind)
{
    return (kind >= '1' && kind <= '4') || kind == 'P';
}

bool StaveKindIsStandard(char kind)
{
    return kind == '5';
}

bool StaveKindIsChord(char kind)
{
    return kind == 'C';
}

bool StaveKindShowsPitch(char kind)
{
    // Also true for a character that is no kind, as only percussion and chord kinds are ruled out.
    return !StaveKindIsPercussion(kind) && !StaveKindIsChord(kind);
}

bool StaveKindHasLines(char kind)
{
    return StaveKindIsStandard(kind) || StaveKindIsPercussion(kind);
}

bool StaveKindIsDoubleChord(char kind, std::uint32_t staveFlags)
{
    return kind == 'C' && (staveFlags & kStaveFlagDoubleChord) != 0;
}
