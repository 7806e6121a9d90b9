/*
 * Turns the state of a document or the recording settings into display text, changing neither.
 * Positions are byte offsets in the file: the offset of the first frame is taken off, and the rest
 * becomes a time through the average bit rate, so with a variable bit rate the times are
 * estimates. Format does the printing for all lines but the title.
 */
#include "mpegedit/app/status_texts.h"

#include "mpegedit/audio_document.h"
#include "mpegedit/vantrim_settings.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace vantrim {

// Prints twice: once without a buffer to learn the length, then into a buffer of that size. An
// empty result or a printing error gives an empty string.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and `args` stays fresh for
    // the second pass.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return text;
}

// 2996000 bytes at 128000 bit/s are 187.25 s: 3 minutes and 7.25 s, printed as "3' 7.25" and then
// padded to "3'07.25".
std::string TimeText(double bytes, double bitrate, bool milliseconds)
{
    const double seconds = bitrate > 0 ? bytes * 8.0 / bitrate : 0.0;
    const int minutes = static_cast<int>(seconds) / 60;
    std::string text = milliseconds ? Format("%d'%6.3f", minutes, seconds - 60.0 * minutes)
                                    : Format("%d'%5.2f", minutes, seconds - 60.0 * minutes);
    for (size_t i = 2; i < text.size(); ++i)
        if (text[i] == ' ')
            text[i] = '0';
    return text;
}

std::string TitleText(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of("/\\");
    return (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) + " - Vantrim";
}

namespace {

std::string Time(const mpegedit::AudioDocument& document, int64_t bytes, bool ms)
{
    return TimeText(static_cast<double>(bytes), document.AverageBitrate(), ms);
}

// Takes the mode constants of the stream header; ChannelModeName below takes LAME's numbers.
// Values not listed read as "Mono".
const char* StreamModeName(uint8_t channelMode)
{
    switch (channelMode) {
    case mpegedit::kModeStereo:
        return "Stereo";
    case mpegedit::kModeJointStereo:
        return "Joint stereo";
    case mpegedit::kModeDualChannel:
        return "Dual channel";
    default:
        return "Mono";
    }
}

} // namespace

// A selection takes precedence over the active region. The index of the active region is checked
// against the count before use, and one out of range gives the blank line.
std::string RangeLine(const mpegedit::AudioDocument& document, bool ms)
{
    const auto& edits = document.Edits();
    const int32_t first = document.FirstFrame();
    if (edits.HasSelection()) {
        const auto& s = edits.Selection();
        return Format(" Selection: %s - %s (%s)", Time(document, s.start - first, ms).c_str(),
            Time(document, s.end - first, ms).c_str(), Time(document, s.end - s.start, ms).c_str());
    }
    const int active = edits.Active();
    if (active >= 0 && active < edits.Count()) {
        const auto& r = edits.Region(active);
        return Format(" Cut (%d/%d): %s - %s (%s)", active + 1, edits.Count(),
            Time(document, r.start - first, ms).c_str(), Time(document, r.end - first, ms).c_str(),
            Time(document, r.end - r.start, ms).c_str());
    }
    return " ";
}

std::string StatusLine(const mpegedit::AudioDocument& document)
{
    const mpegedit::FrameHeader& h = document.Header();
    if (!h.IsValid())
        return " Sync lost";
    std::string text;
    // The header's bit rate is already in kbps, while AverageBitrate is in bit/s and is divided
    // here. The two escaped bytes are "ø" in UTF-8.
    if (document.IsVbr())
        text = Format(" MPEG%d Layer %d, %d kbps VBR (\xC3\xB8 %3.0f kbps), %d kHz, %s", h.version, h.layer,
            h.bitrate, document.AverageBitrate() / 1000.0, h.sampleRate / 1000,
            StreamModeName(h.channelMode));
    else
        text = Format(" MPEG%d Layer %d, %d kbps, %d kHz, %s", h.version, h.layer, h.bitrate,
            h.sampleRate / 1000, StreamModeName(h.channelMode));
    if (h.crc != 0)
        text += ", CRC";
    if (h.copyright != 0)
        text += ", \xC2\xA9";
    return text;
}

std::string TimeLine(const mpegedit::AudioDocument& document, int32_t position, bool ms)
{
    const int32_t end = document.AudioEnd();
    // The product needs 64 bits: in 32 bits it would overflow for positions above 21474836, about
    // 21 MB. The percentage counts from the start of the file, whereas the times below count from
    // the first frame.
    const int percent = end > 0 ? static_cast<int>(int64_t { position } * 100 / end) : 0;
    if (!document.Header().IsValid())
        return Format(" (%d%%) ", percent);
    const int32_t first = document.FirstFrame();
    return Format(" Total: %s    Now: %s    (%d%%) ", Time(document, end - first, ms).c_str(),
        Time(document, position - first, ms).c_str(), percent);
}

// `index` is 0-based and not checked here, so the caller must pass an existing region.
std::string RegionMenuText(int index, const mpegedit::AudioDocument& document, bool ms)
{
    const mpegedit::EditRegion& r = document.Edits().Region(index);
    const char* kind = r.IsCue() ? "Cue" : r.IsGain() ? "Gain" : "Cut";
    return Format("%d %s ", index + 1, kind) + Time(document, r.start - document.FirstFrame(), ms);
}

int RecordingBitrate(const mpegedit::VantrimSettings& settings)
{
    return settings.rec_encoder == 1 ? settings.enc1_bitrate : settings.enc0_bitrate;
}

const char* ChannelModeName(int mode)
{
    switch (mode) {
    case 0:
        return "Stereo";
    case 1:
        return "Joint stereo";
    case 2:
        return "Dual channel";
    default:
        return "Mono";
    }
}

// The ACM branch cannot use ChannelModeName: enc0_mode 1 means mono, but that function would call
// it "Joint stereo". Any rec_encoder other than 1 counts as ACM, as in RecordingBitrate.
std::string RecordingEncoderLine(const mpegedit::VantrimSettings& settings)
{
    if (settings.rec_encoder == 1)
        return Format(" Encoder: %s - %d kHz, %d kbps, %s", "lame_enc.dll", settings.enc1_samplerate / 1000,
            settings.enc1_bitrate / 1000, ChannelModeName(settings.enc1_mode));
    return Format(" Encoder: %s - %d kHz, %d kbps, %s", "ACM", settings.enc0_samplerate / 1000,
        settings.enc0_bitrate / 1000, settings.enc0_mode == 1 ? "Mono" : "Stereo");
}

} // namespace vantrim
