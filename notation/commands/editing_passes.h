// EditingPasses: the formatting services that the editing commands own (the
// key and time-signature layout, the enharmonic optimisation, the accidental
// pass and closing the music), ready for the application to install with
// InstallFormattingServices. The passes not yet
// provided here keep the built-in answers of FormattingServices. Stateless,
// so one object serves every thread that formats scores.
#pragma once

#include "notation/formatting/formatting_services.h"

class EditingPasses : public FormattingServices {
public:
    bool FormatKeyAndTimeSignatures(BLOC& range) override;
    // a: degree filter, b: octave filter, c: flag word, d: apply.
    bool FormatAccidentals(BLOC& range, int degree, int octave, int flags, bool apply) override;
    // CloseMusic: flags 0 pads with ghost rests, 1 with ordinary rests.
    bool CompleteLastBar(BLOC& range, int flags) override;
    // The last bar line of every strand becomes a final bar line.
    bool MakeFinalBarline(BLOC& range) override;
    // The preferred spelling of every note of the range (flags bit 0: apply).
    bool OptimiseEnharmonics(BLOC& range, std::string& message, int flags) override;
};
