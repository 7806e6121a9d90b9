/*
 * Writes a score as a MIDI stream and saves it to a file or plays it. GenerateMidi is the core: it
 * lays down a conductor track, a track for each chosen part and a closing title track, with a
 * StrandWalker writing the contents of the strands and an optional PlayingSchedule filled on the
 * way. ExportMidiFile wraps it in creating and closing the file. PlayRangeFromSelection reduces a
 * selection to a part and two positions, which GenerateForPlayback converts to milliseconds
 * through the finished schedule.
 */
#include "notation/midi/midi_generator.h"

#include "notation/cursor/bloc.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/midi/internal/strand_walker.h"
#include "notation/midi/playing_schedule.h"
#include "notation/midi/swing_pass.h"
#include "midilib/midi_output.h"
#include "midilib/midi_playback.h"
#include "notation/res/notation_strings.h"
#include "platform/core/safe_file.h"
#include "sxw32s/sxw32s.h"

#include <atomic>
#include <cstdio>

#ifndef SX_PROJECT_VERSION_MAJOR
// Only the major number is tested, so a build that defines it has to define the other two as well.
#define SX_PROJECT_VERSION_MAJOR 1
#define SX_PROJECT_VERSION_MINOR 0
#define SX_PROJECT_VERSION_PATCH 0
#endif

namespace {

// Null selects the built-in services. The pointer is not owned, so an installed object must live
// until it is replaced and no generation still uses it.
std::atomic<MidiGeneratorServices*> g_services { nullptr };

// Ticks per quarter note, as given in the header chunk.
constexpr int kDivision = 96;
constexpr std::int32_t kMessageOpenFailed = 12014;
constexpr std::int32_t kMessageWriteFailed = 15104; // "Failure to write file: ..."

// Swaps each CR or LF for one space, so the length stays the same and a CR LF pair becomes two
// spaces.
std::string Blanked(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// Opens the conductor track and leaves it open: GenerateMidi adds the conductor walk and then ends
// the track.
void WriteConductorHead(Score& score, CMidiStream* stream)
{
    MidiOutputToChannel(stream, 0);
    MidiOutputTrackStart(stream);
    const std::string copyright = NotationStrings().Text(17000);
    if (!copyright.empty())
        MidiOutputCopyright(stream, copyright.c_str());
    const std::string title = score.TextBlockText(1, 0);
    if (!title.empty())
        MidiOutputText(stream, title.c_str());
    const std::string credit = score.TextBlockText(2, 0);
    if (!credit.empty())
        MidiOutputText(stream, credit.c_str());
    MidiOutputProprietaryText(
        stream, MidiVersionText(CurrentMidiGeneratorServices().ProductVersion()).c_str());
    const TuneSettings& tune = score.TuneSettings();
    // MIDI gives the denominator as a power of two, so 4 and 2 stand for 4/4.
    int numerator = 4;
    int power = 2;
    TimeSigForMidi(tune.TimeSig(), &numerator, &power);
    const int beat = TempoBeatLength(tune.Tempo());
    MidiOutputTimeSig(stream, numerator, power, beat);
    MidiOutputSxwTempo(stream, beat, static_cast<int>(tune.Tempo().perMinute), 1);
    MidiOutputKeySig(stream, tune.Key(), 0);
}

void WriteTitleTrack(Score& score, CMidiStream* stream)
{
    std::string text = score.TextBlockText(1, 0);
    const std::string credit = score.TextBlockText(2, 0);
    // The line break is put in only between two non-empty texts, and Blanked then makes it a
    // space: "A" and "B" give "A B".
    if (!text.empty() && !credit.empty())
        text += "\n";
    text += credit;
    text = Blanked(text);
    if (text.empty())
        text = "<No Title>";
    MidiOutputTrackStart(stream);
    MidiOutputTrackName(stream, text.c_str());
    MidiOutputTrackEnd(stream);
}

} // namespace

std::array<std::uint16_t, 4> MidiGeneratorServices::ProductVersion() const
{
    return { SX_PROJECT_VERSION_MAJOR, SX_PROJECT_VERSION_MINOR, SX_PROJECT_VERSION_PATCH, 0 };
}

void MidiGeneratorServices::ShowStatus(const std::string& text) const
{
    CurrentScoreServices().ShowStatusText(text.c_str());
}

MidiGeneratorServices* InstallMidiGeneratorServices(MidiGeneratorServices* services)
{
    // Hands back the previous pointer, so a caller can put it back later.
    return g_services.exchange(services);
}

const MidiGeneratorServices& CurrentMidiGeneratorServices()
{
    static const MidiGeneratorServices builtIn;
    const MidiGeneratorServices* s = g_services.load();
    return s != nullptr ? *s : builtIn;
}

std::string MidiVersionText(const std::array<std::uint16_t, 4>& v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%s %d.%d.%d.%d", "QKSX", "VRSN", v[0], v[1], v[2], v[3]);
    return buffer;
}

// The title argument appears only in the status texts; the titles in the stream come from the
// score's text blocks.
EditResult GenerateMidi(
    Score& score, CMidiStream* stream, const char* title, int onlyPart, PlayingSchedule* schedule)
{
    if (stream == nullptr)
        return EditResult(false);
    const MidiGeneratorServices& services = CurrentMidiGeneratorServices();
    const std::string name = (title != nullptr && *title != '\0') ? title : "MIDI";
    const int parts = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    // An onlyPart outside the range, such as -1, selects all parts.
    const bool single = onlyPart >= 0 && onlyPart < parts;
    // Must match the tracks written below: conductor and title, plus one part or all of them. Four
    // parts give 6 tracks.
    const int tracks = single ? 3 : parts + 2;
    if (schedule != nullptr)
        schedule->Clear();

    // Checked before anything is written, so an unusable walker leaves no header in the stream.
    StrandWalker walker(score, stream, schedule);
    if (!walker.Usable()) {
        Warning0(5);
        return EditResult(false);
    }
    // Has to come before the walks; the tables are freed once the last track is written.
    if (score.SwingIsOn()) {
        services.ShowStatus("Computing swing rhythms...");
        SwingPass(score);
    }
    MidiOutputHeaderChunk(stream, 1, tracks, kDivision);
    services.ShowStatus(" ");

    EditResult result;
    services.ShowStatus(name + " track zero");
    WriteConductorHead(score, stream);
    // A result that is not OK does not stop the run: the remaining tracks are still written, so
    // the track count in the header holds, and the last such result is returned.
    if (EditResult r = walker.WalkStrand(0, true, services.MarkMidiFiles()); !r.IsOk())
        result = r;
    MidiOutputTrackEnd(stream);

    for (int i = 0; i < parts; ++i) {
        if (single && i != onlyPart)
            continue;
        services.ShowStatus(name + " track " + std::to_string(i + 1));
        const int channel = score.Parts().MidiChannel(i);
        MidiOutputToChannel(stream, channel);
        MidiOutputTrackStart(stream);
        const TuneSettings& tune = score.TuneSettings();
        MidiOutputSxwTempo(
            stream, TempoBeatLength(tune.Tempo()), static_cast<int>(tune.Tempo().perMinute), 0);
        if (EditResult r = walker.WalkStrand(i, false, false); !r.IsOk())
            result = r;
        MidiOutputTrackEnd(stream);
    }
    WriteTitleTrack(score, stream);

    SwingTablesFree(score);
    services.ShowStatus(" ");
    // Closes the schedule after all walks; GenerateForPlayback converts positions only after this.
    if (schedule != nullptr)
        schedule->Finish();
    return result;
}

EditResult ExportMidiFile(Score& score)
{
    const std::string name = score.MidiFileName();
    const MidiGeneratorServices& services = CurrentMidiGeneratorServices();
    services.ShowStatus("Saving MIDI File " + name);
    CMidiFile* file = MidiOutputFileCreate(name.c_str());
    if (file == nullptr)
        return EditResult().SetMessage(kMessageOpenFailed, WithReason(name, MidiOutputFileLastError()).c_str());
    std::string title = name;
    // "/music/song.v2.mid" becomes "song.v2". A name that starts with its only dot, such as
    // ".mid", is kept whole.
    if (const auto slash = title.find_last_of('/'); slash != std::string::npos)
        title.erase(0, slash + 1);
    if (const auto dot = title.find_last_of('.'); dot != std::string::npos && dot > 0)
        title.erase(dot);
    EditResult result = GenerateMidi(score, file, title.c_str(), -1, nullptr);
    // Runs whatever GenerateMidi returned, so the file is released on each path. Zero reports a
    // write failure, which takes the place of the generation result.
    if (MidiOutputFileDelete(file) == 0)
        return EditResult().SetMessage(kMessageWriteFailed, WithReason(name, MidiOutputFileLastError()).c_str());
    if (result.IsOk())
        services.ShowStatus("Saved " + name);
    return result;
}

EditResult GenerateForPlayback(Score& score, CMidiBuffer* buffer, int onlyPart, int fromPosition,
    int toPosition, PlayingSchedule& schedule)
{
    EditResult result = GenerateMidi(score, buffer, nullptr, onlyPart, &schedule);
    if (!result.IsOk())
        return result;
    // The whole score is generated even for a range; the bounds only go to the player. A position
    // of 0 or below is passed on as -1 without conversion.
    const int fromMs = fromPosition > 0 ? schedule.MsFromPosition(fromPosition) : -1;
    const int toMs = toPosition > 0 ? schedule.MsToPosition(toPosition) : -1;
    const int error = MidiBufferPlay(buffer, fromMs, toMs, 1);
    if (error != 0)
        return EditResult().FromMidiOutError(static_cast<std::uint32_t>(error));
    return result;
}

EditResult PlayRangeFromSelection(
    Score& score, CMidiBuffer* buffer, const BLOC* range, PlayingSchedule& schedule)
{
    // -1 in all three means every part from start to end, which is also what a null range gives.
    int onlyPart = -1;
    int from = -1;
    int to = -1;
    if (range != nullptr) {
        if (range->IsOneStrandMove())
            onlyPart = range->CurrentStrand();
        if (!range->Start().AtStartOfPart())
            from = range->Start().TimePosition();
        // A copy, so that seeking does not move the end of the caller's selection.
        STATE end = range->End();
        end.Seek(nullptr, 0x202);
        if (!end.AtEndOfPart())
            to = end.TimePosition();
    }
    EditResult result = GenerateForPlayback(score, buffer, onlyPart, from, to, schedule);
    // Generation may have filled the schedule before playback failed, so it is emptied rather than
    // left describing music that is not playing.
    if (!result.IsOk())
        schedule.Clear();
    return result;
}
