/*
 * Holds the wizard's state and derives its texts and buttons from it. The constructor copies the
 * shared start values, the pages edit that copy, and only Finish writes it back, so an abandoned
 * wizard changes nothing for the next one. Play and Stop drive the MIDI object, whose capture
 * buffer decides whether there is music to import.
 */
#include "notation/midi/play_in_session.h"

#include "notation/midi/midi_in_out.h"

#include <cstdio>
#include <cstdlib>

PlayInValues& PlayInStartValues()
{
    static PlayInValues values;
    return values;
}

PlayInSession::PlayInSession(CMidiInOut& io, bool newPiece)
    : io_(io)
    , values_(PlayInStartValues())
    , newPiece_(newPiece)
    , reimport_(!newPiece)
{
}

std::string PlayInSession::KeyText() const
{
    // The sign gives the kind and the size gives the count: -3 reads as 3 flats.
    const int n = std::abs(values_.key);
    if (n == 0)
        return "Key:   no sharps or flats";
    char text[48];
    if (n == 1)
        std::snprintf(text, sizeof text, "Key:   1 %s", values_.key > 0 ? "sharp" : "flat");
    else
        std::snprintf(text, sizeof text, "Key:   %d %s", n, values_.key > 0 ? "sharps" : "flats");
    return text;
}

std::string PlayInSession::TimeText() const
{
    char text[48];
    std::snprintf(text, sizeof text, "Time:  %d/%d", values_.time.numerator, values_.time.denominator);
    return text;
}

std::pair<int, int> PlayInSession::EffectiveClicks(bool compound, bool subdivide) const
{
    const int n = values_.time.numerator;
    const int beat = std::max(1, TimeSigBeatLength(values_.time));
    // Converts the tempo to beats of the time signature: if that beat is half the tempo's beat,
    // 120 becomes 240. Integer division drops fractions.
    const int b = static_cast<int>(values_.tempo.perMinute) * TempoBeatLength(values_.tempo) / beat;
    // Compound wins when both flags are set. With 6 beats at 240 the result is 2 clicks at 80; 4
    // beats at 120 give 2 at 60, and 5 beats stay as they are.
    if (compound) {
        if (n % 3 == 0)
            return { n / 3, b / 3 };
        if (n % 2 != 0)
            return { n, b };
        return { n / 2, b / 2 };
    }
    if (subdivide)
        return { 2 * n, 2 * b };
    return { n, b };
}

std::string PlayInSession::TempoText(bool compound, bool subdivide) const
{
    char text[64];
    std::snprintf(text, sizeof text, "Tempo: %d beats per minute", EffectiveClicks(compound, subdivide).second);
    return text;
}

std::string PlayInSession::BeatsText(bool compound, bool subdivide) const
{
    const int n = EffectiveClicks(compound, subdivide).first;
    char text[48];
    std::snprintf(text, sizeof text, n == 1 ? "%d beat per bar" : "%d beats per bar", n);
    return text;
}

bool PlayInSession::CompoundOffered() const
{
    const int n = values_.time.numerator;
    // False for numerators such as 1, 5 and 7, which EffectiveClicks would leave unchanged under
    // compound.
    return !(n % 2 != 0 && n % 3 != 0);
}

std::pair<std::string, std::string> PlayInSession::InstructionTexts(bool afterStop) const
{
    // The order matters: recording hides everything else, and without captured music there is no
    // mention of 'Next', even after a stop.
    if (recording_)
        return { "Play in the music and press 'stop' when you have finished.", "" };
    if (!io_.CaptureExists())
        return { "Press 'Play' and play in the music.", " " };
    if (afterStop)
        return { " ", "Press 'Next' to format the music..." };
    return { "Press 'Play' and play in new music...",
        playedIn_ ? "...or press 'Next' to format the music you have just played in..."
                  : "...or press 'Next' and (re)format music you played in earlier." };
}

int PlayInSession::Buttons(int page) const
{
    if (page == 0)
        return kNext;
    if (page >= 1 && page <= 4)
        return kBack | kNext;
    const int finish = io_.CaptureExists() ? kFinish : kDisabledFinish;
    // A re-import has no Back on this last page, and Finish stays disabled until music has been
    // captured.
    return reimport_ ? finish : (kBack | finish);
}

std::string PlayInSession::ImportPageText() const
{
    return io_.CaptureExists() ? "Press 'Finish' to import the music which has been played in."
                               : "There is currently no music to import.";
}

EditResult PlayInSession::Play(TargetHandle pendulum, bool compound, bool subdivide,
    const MetronomePreferences& preferences, const std::function<bool()>& ask)
{
    if (recording_)
        return EditResult();
    // Asks before existing music is replaced. After the first Stop newPiece_ is false, so a second
    // Play in a new piece asks as well.
    if (!newPiece_ && io_.CaptureExists() && ask && !ask())
        return EditResult();
    // Stays set even if starting fails, so that Stop still halts the metronome and returns to step
    // entry.
    recording_ = true;
    const int variant = compound ? 2 : (subdivide ? 1 : 0);
    EditResult result
        = io_.StartPlayIn(std::move(pendulum), values_.key, values_.time, values_.tempo, variant, 6, preferences);
    return result;
}

EditResult PlayInSession::Stop()
{
    if (!recording_)
        return EditResult();
    playedIn_ = true;
    EditResult result = io_.StopPlayIn();
    recording_ = false;
    newPiece_ = false;
    return result;
}

void PlayInSession::Finish()
{
    PlayInStartValues() = values_;
}
