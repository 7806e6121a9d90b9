// The MIDI event generator: turns a whole score into MIDI events on a MIDI
// stream of the MIDI library, either a standard MIDI file (the Save MIDI
// commands) or a playback buffer (a view's play commands).
//
// The stream gets a conductor track (tempo, time and key of strand 0, the
// title, credit, copyright and the program's version text), one track per
// part and a title track. Each strand is walked bar by bar following repeats,
// first- and second-time brackets, D.C., D.S., Fine and Coda marks and
// repeat-bar signs; dynamics and hairpins become velocities, ties, grace
// notes, mordents, turns, trills, tremolos and arpeggios are described in the
// note groups that the library turns into events, and swing offsets are added
// to note lengths. For playback the generator records the playing schedule.
//
// User-interface thread only (one generation at a time per thread: the
// multiplet context is thread-local).
#pragma once

#include "notation/model/edit_result.h"

#include <array>
#include <cstdint>
#include <string>

class BLOC;
class CMidiBuffer;
class CMidiStream;
class PlayingSchedule;
class Score;

// What the generator needs from the application. Built-in answers until the
// application installs its object.
class MidiGeneratorServices {
public:
    virtual ~MidiGeneratorServices() = default;
    // The preference "&Mark MIDI files". Built in: false.
    virtual bool MarkMidiFiles() const { return false; }
    // The program's product version, most significant part first. Built in:
    // the build's project version.
    virtual std::array<std::uint16_t, 4> ProductVersion() const;
    // Pane 0 of the status bar. Built in: the score services' status text.
    virtual void ShowStatus(const std::string& text) const;
};

// Installs the application's services (null: built-in); returns the previous.
MidiGeneratorServices* InstallMidiGeneratorServices(MidiGeneratorServices* services);
const MidiGeneratorServices& CurrentMidiGeneratorServices();

// The proprietary version text written into every conductor track:
// "QKSXVRSN a.b.c.d".
std::string MidiVersionText(const std::array<std::uint16_t, 4>& version);

// Writes the whole score to `stream`. title names the tracks on the status bar
// ("MIDI" when null or empty); onlyPart is a part to write alone or -1;
// a non-null schedule is cleared and filled (playback). No stream: a silent
// failure. A track that ends on a start-of-repeat inside a bracket gives
// message 15038 (the other tracks are still written).
EditResult GenerateMidi(Score& score, CMidiStream* stream, const char* title, int onlyPart,
    PlayingSchedule* schedule);

// The Save MIDI body: shows "Saving MIDI File <name>", writes the score's
// MIDI file name (through a temporary file) and shows "Saved <name>" on
// success. The generator's result; a file that cannot be created or written
// gives message 12014 with the name.
EditResult ExportMidiFile(Score& score);

// Generates into `buffer` for playback and starts it from the first entry of
// fromPosition (when > 0; the next entry when a bar line has none) to the last
// entry of toPosition (when > 0; the entry before it likewise). A
// device error gives message 12009 with the device's text.
EditResult GenerateForPlayback(Score& score, CMidiBuffer* buffer, int onlyPart, int fromPosition,
    int toPosition, PlayingSchedule& schedule);

// The part and positions of a view's range (null: the whole score), then
// GenerateForPlayback; on failure the schedule is cleared.
EditResult PlayRangeFromSelection(
    Score& score, CMidiBuffer* buffer, const BLOC* range, PlayingSchedule& schedule);
