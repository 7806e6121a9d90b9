#include "notation/commands/editing_passes.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/bar_operations.h"
#include "notation/commands/signature_layout.h"

bool EditingPasses::FormatKeyAndTimeSignatures(BLOC& range) { return ::FormatKeyAndTimeSignatures(range); }

bool EditingPasses::FormatAccidentals(BLOC& range, int a, int b, int c, int d)
{
    return ::FormatAccidentals(range, a, b, c, d != 0);
}

bool EditingPasses::CompleteLastBar(BLOC& range, int flags) { return CloseMusic(range, flags) != 0; }
