// FormattingServices: the passes of the formatting pipeline that belong to
// the editing commands (key and time signatures, enharmonic spelling,
// accidentals, completing the last bar, the final bar line) and the line
// and page layout of the score. The application installs an object that
// runs the real commands; with nothing installed the built-in answers
// below apply: the command passes change nothing, and the layout runs the
// score document's line formatting.
//
// The installed pointer is process-wide and atomic; an installed object
// must be callable from every thread that formats scores (the user-interface
// thread and import workers). Each method is called on the thread that owns
// the score.
#pragma once

#include <string>

class BLOC;
class Score;

// Flag word of FormatAccidentals: what happens to an accidental the rules do
// not require (an optional one).
inline constexpr int kAccidentalsKeepOptional = 0; // left as it is
inline constexpr int kAccidentalsDropOptional = 2; // a drawn one is removed
inline constexpr int kAccidentalsShowOptional = 4; // every note gets one
inline constexpr int kAccidentalsOctaveRule = 8; // other octaves count too
// Its filters: every degree, every octave.
inline constexpr int kAccidentalsEveryDegree = 0;
inline constexpr int kAccidentalsEveryOctave = -1;

class FormattingServices {
public:
    virtual ~FormattingServices() = default;

    // Places the key and time signatures over the range. Built in: false.
    virtual bool FormatKeyAndTimeSignatures(BLOC& range);
    // Respells the pitches of the range; message receives a report text.
    // Built in: false, message untouched.
    virtual bool OptimiseEnharmonics(BLOC& range, std::string& message, int flags);
    // Sets the accidentals of the range. Built in: false.
    virtual bool FormatAccidentals(BLOC& range, int degree, int octave, int flags, bool apply);
    // Completes the strands whose last bar is short to a full bar. Built in:
    // false.
    virtual bool CompleteLastBar(BLOC& range, int flags);
    // Makes the last bar line of the music a final bar line. Built in: false.
    virtual bool MakeFinalBarline(BLOC& range);
    // Lays the score out into lines and pages (flag 1: with progress).
    // Built in: FormatLines from the start, with progress when flag is 1.
    virtual bool LayoutScoreLines(Score& score, int flag);
};

// Installs the services (null restores the built-in ones); the previous
// installed object. The caller keeps ownership and keeps the object alive
// while it is installed. Thread-safe.
FormattingServices* InstallFormattingServices(FormattingServices* services);
// The installed services, or the built-in ones. Thread-safe.
FormattingServices& ActiveFormattingServices();
