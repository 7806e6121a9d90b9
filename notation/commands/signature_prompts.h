// SignaturePrompts: the dialogs the clef, key, time-signature and tempo
// commands ask their values with. The score view of the shell implements it
// with its modal dialogs; the tests answer with fixed values. Each Ask* call
// returns false on Cancel and then leaves its value alone.
// User-interface thread only.
#pragma once

#include "notation/document/channel_claims.h"
#include "notation/score/instrument_record.h"
#include "notation/score/percussion_map.h"
#include "notation/score/score_structure.h"
#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"

#include <array>
#include <cstdint>
#include <string>

// What the stave type dialog is handed and gives back: the stave's kind
// ('5', '1'-'4', 'P', 'C'), chord rhythm and percussion map, the caret's
// part's instrument and MIDI channel (with every channel's patch), whether
// the stave holds music; instrumentChosen when its Instrumentation button
// chose an instrument for a standard stave.
struct StaveTypeRequest {
    std::string title;
    char kind = '5';
    bool rhythm = false;
    InstrumentRecord instrument;
    PercussionMap map;
    int channel = 0;
    std::array<std::uint8_t, 16> patches {};
    ChannelClaims claims; // the channels the other staves' parts play on
    bool holdsMusic = false;
    bool instrumentChosen = false;
};

class SignaturePrompts {
public:
    virtual ~SignaturePrompts() = default;
    // The "Clef" dialog with the title; the chosen clef.
    virtual bool AskClef(CLEF& clef, const std::string& title) = 0;
    // The "Key selector" with the title: the key and the direction (1 up,
    // 0 down, 2 nearest).
    virtual bool AskKey(KeyChoice& request, const std::string& title) = 0;
    // The time-signature dialog; over music the one that only offers a new
    // upper or lower digit or both in proportion.
    virtual bool AskTimeSignature(TIMESIG& time, bool overMusic) = 0;
    // The "Tempo selector" in its mode (1 start tempo, 3 change of tempo),
    // with the "show tempo marking" check box.
    virtual bool AskTempo(TEMPO& tempo, int mode, bool& showMarking) = 0;
    // The clef symbol style: "Show '8' by clef where appropriate".
    virtual bool AskClefStyle(bool& showEight) = 0;
    // The Instrument dialog for a part: its instrument record and MIDI
    // channel (16 or more: none chosen), with the patch of every channel and
    // the channels the other staves' parts play on.
    virtual bool AskInstrument(InstrumentRecord& /*instrument*/, int& /*channel*/,
        const std::array<std::uint8_t, 16>& /*patches*/, const ChannelClaims& /*claims*/)
    {
        return false;
    }
    // The "Stave type" dialog.
    virtual bool AskStaveType(StaveTypeRequest& /*request*/) { return false; }
    // The percussion assignment of a stave of `lines` lines.
    virtual bool AskPercussionMap(PercussionMap& /*map*/, int /*lines*/) { return false; }
    // The "Score properties" sheet on a working copy of the structure: true
    // for OK with the user's edits in it; Cancel leaves it alone.
    virtual bool AskScoreLayout(ScoreStructure& /*working*/) { return false; }
    // The "Time signature properties" dialog on the signature and its "Draw
    // as" symbol choice.
    virtual bool AskTimeSignatureProperties(const TIMESIG& /*time*/, bool& /*drawAsSymbol*/) { return false; }
};
