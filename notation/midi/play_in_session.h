// PlayInSession: the logic of the play-in wizard, without its pages: the
// key, time signature and tempo being edited, the metronome summary and
// instruction texts, the effective clicks of the compound and subdivide
// variants, the wizard buttons of each page, and Play / Stop through the MIDI
// input and output object. The wizard's property pages show what it says.
//
// The values start from process-wide ones (no sharps or flats, 4/4,
// crotchet = 120 when the program starts) and are written back on Finish, so
// the next wizard starts where the last one ended. User-interface thread only.
#pragma once

#include "notation/midi/metronome.h"
#include "notation/model/edit_result.h"
#include "notation/model/key.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"

#include <functional>
#include <string>
#include <utility>

class CMidiInOut;

struct PlayInValues {
    KEY key = 0;
    TIMESIG time;
    TEMPO tempo = TempoFromBeat(4, 120);
};

// The values the next wizard starts from.
PlayInValues& PlayInStartValues();

class PlayInSession {
public:
    // Wizard buttons.
    static constexpr int kBack = 0x1;
    static constexpr int kNext = 0x2;
    static constexpr int kFinish = 0x4;
    static constexpr int kDisabledFinish = 0x8;

    // newPiece: "&Play in new piece"; otherwise the re-import (opened on the metronome page).
    PlayInSession(CMidiInOut& io, bool newPiece);

    PlayInValues& Values() { return values_; }
    bool Recording() const { return recording_; }

    // The metronome page's summary: key, time, tempo (effective clicks per
    // minute) and clicks per bar.
    std::string KeyText() const;
    std::string TimeText() const;
    std::string TempoText(bool compound, bool subdivide) const;
    std::string BeatsText(bool compound, bool subdivide) const;
    // (clicks per bar, clicks per minute) for the variant.
    std::pair<int, int> EffectiveClicks(bool compound, bool subdivide) const;
    // "&Compound beat" is offered unless the numerator is odd and not divisible by 3.
    bool CompoundOffered() const;
    // The two instruction texts (1407, 1422): on activation or after a recording stopped.
    std::pair<std::string, std::string> InstructionTexts(bool afterStop) const;
    // The wizard buttons of page 0..5.
    int Buttons(int page) const;
    // Page 3's tempo check when it is left.
    static bool TempoAccepted(int beatsPerMinute) { return beatsPerMinute >= 20 && beatsPerMinute <= 600; }
    // Page 5's text.
    std::string ImportPageText() const;

    // Play: asks first (optional warning 15037, through `ask`, Yes = true) when
    // not in new-piece mode and music was captured before; then starts the
    // capture with the metronome on `pendulum`. A refused question gives a
    // plain success without starting.
    EditResult Play(TargetHandle pendulum, bool compound, bool subdivide, const MetronomePreferences& preferences,
        const std::function<bool()>& ask);
    // Stop (also Cancel while recording): back to step entry; the session
    // leaves new-piece mode.
    EditResult Stop();
    // Finish: the values become the next wizard's start values.
    void Finish();

private:
    CMidiInOut& io_;
    PlayInValues values_;
    bool newPiece_;
    bool reimport_;
    bool recording_ = false;
    bool playedIn_ = false;
};
