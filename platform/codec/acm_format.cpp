/*
 * Builds PCM and Layer III format records and decides which sample rates and bit rates Layer III
 * takes. The bit-rate tables serve both the check in IsLayer3Bitrate and the list of
 * Mp3EncoderFormats, so a change to a table shows in both. The sample rates stand twice, in
 * kSampleRates and in the two rate tests, and have to change together. Tables and checks count in
 * kbit/s, Mp3FormatRecord in bit/s.
 */
#include "platform/codec/acm_format.h"

#include <array>

namespace sx::codec {

namespace {

constexpr std::array<int, 14> kMpeg1Rates { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
constexpr std::array<int, 14> kMpeg2Rates { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
constexpr std::array<int, 6> kSampleRates { 16000, 22050, 24000, 32000, 44100, 48000 };

bool IsMpeg1Rate(int sampleRate)
{
    return sampleRate == 32000 || sampleRate == 44100 || sampleRate == 48000;
}

bool IsMpeg2Rate(int sampleRate)
{
    return sampleRate == 16000 || sampleRate == 22050 || sampleRate == 24000;
}

} // namespace

AcmFormat PcmFormatRecord(int channels, int sampleRate)
{
    AcmFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = static_cast<uint16_t>(channels);
    f.samplesPerSec = static_cast<uint32_t>(sampleRate);
    f.bitsPerSample = 16;
    f.blockAlign = static_cast<uint16_t>(channels * 2);
    // 44100 Hz stereo gives blockAlign 4 and 176400 bytes per second.
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

AcmFormat Mp3FormatRecord(int channels, int sampleRate, int bitrate)
{
    AcmFormat f;
    f.formatTag = kWaveFormatMpegLayer3;
    f.channels = static_cast<uint16_t>(channels);
    f.samplesPerSec = static_cast<uint32_t>(sampleRate);
    f.avgBytesPerSec = static_cast<uint32_t>(bitrate / 8);
    f.blockAlign = 1;
    f.extraSize = 12;
    f.id = 1;
    // The factor is samples per frame divided by 8: 1152 / 8 = 144, 576 / 8 = 72. For 128000 bit/s
    // at 44100 Hz the block size is 144 * 128000 / 44100 = 417, rounded down.
    const int perFrame = IsMpeg2Rate(sampleRate) ? 72 : 144;
    f.blockSize = sampleRate > 0 ? static_cast<uint16_t>(perFrame * bitrate / sampleRate) : 0;
    f.framesPerBlock = 1;
    f.codecDelay = 1393;
    return f;
}

bool IsLayer3SampleRate(int sampleRate)
{
    return IsMpeg1Rate(sampleRate) || IsMpeg2Rate(sampleRate);
}

bool IsLayer3Bitrate(int sampleRate, int kbps)
{
    if (IsMpeg1Rate(sampleRate)) {
        for (int r : kMpeg1Rates)
            if (r == kbps)
                return true;
    } else if (IsMpeg2Rate(sampleRate)) {
        for (int r : kMpeg2Rates)
            if (r == kbps)
                return true;
    }
    return false;
}

std::vector<AcmFormat> Mp3EncoderFormats()
{
    std::vector<AcmFormat> formats;
    // 6 rates, 2 channel counts and 14 bit rates make 168 records. Both bit-rate tables need the
    // same length, because the conditional picks between two arrays of one type.
    for (int rate : kSampleRates)
        for (int channels = 1; channels <= 2; ++channels)
            for (int kbps : IsMpeg1Rate(rate) ? kMpeg1Rates : kMpeg2Rates)
                formats.push_back(Mp3FormatRecord(channels, rate, kbps * 1000));
    return formats;
}

std::string FormatDescription(const AcmFormat& format)
{
    std::string text;
    if (format.formatTag == kWaveFormatMpegLayer3)
        text = std::to_string(format.avgBytesPerSec * 8 / 1000) + " kBit/s, ";
    text += std::to_string(format.samplesPerSec) + " Hz, " + (format.channels == 1 ? "Mono" : "Stereo");
    return text;
}

} // namespace sx::codec
