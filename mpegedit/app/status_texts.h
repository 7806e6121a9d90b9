// The texts of the main window: times, the title, the three status lines,
// the recording display and the region menu entries. Plain functions of the
// document's state; the window only shows them. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace mpegedit {
class AudioDocument;
struct EditRegion;
struct VantrimSettings;
} // namespace mpegedit

namespace vantrim {

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The time `bytes` take at `bitrate` bit/s: "%d'%5.2f" of whole minutes and
// the rest in seconds ("%d'%6.3f" with milliseconds), every blank from the
// third character on made '0' ("3'07.25"). A bit rate of 0 gives 0 seconds.
std::string TimeText(double bytes, double bitrate, bool milliseconds);

// "%s - Vantrim" with the part of `fileName` after its last '/' (or '\').
std::string TitleText(const std::string& fileName);

// Line 135: " Selection: %s - %s (%s)", or " Cut (%d/%d): %s - %s (%s)" for
// the active region, or " ". Times count from the first frame.
std::string RangeLine(const mpegedit::AudioDocument& document, bool milliseconds);

// Line 137: " MPEG%d Layer %d, %d kbps, %d kHz, %s" (with " VBR (ø %3.0f
// kbps)" for a variable bit rate), then ", CRC" and ", ©" for those header
// flags; " Sync lost" without a valid header.
std::string StatusLine(const mpegedit::AudioDocument& document);

// Line 136: " Total: %s    Now: %s    (%d%%) ", or " (%d%%) " without a
// valid header; `position` is the current (or played) position.
std::string TimeLine(const mpegedit::AudioDocument& document, int32_t position, bool milliseconds);

// A region entry of the Edit menu: "%d Cue ", "%d Gain " or "%d Cut " with the
// 1-based number, then the time of its start.
std::string RegionMenuText(int index, const mpegedit::AudioDocument& document, bool milliseconds);

// The recording display before writing (line 137):
// " Encoder: %s - %d kHz, %d kbps, %s".
std::string RecordingEncoderLine(const mpegedit::VantrimSettings& settings);
// The bit rate of the chosen recording encoder, bit/s.
int RecordingBitrate(const mpegedit::VantrimSettings& settings);

// The name of a LAME channel mode 0..3 ("Stereo", "Joint stereo", "Dual
// channel", "Mono").
const char* ChannelModeName(int mode);

} // namespace vantrim
