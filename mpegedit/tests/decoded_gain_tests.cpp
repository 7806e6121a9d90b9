// Gain changes checked on the decoded sound: a file saved with a flat gain
// region over all of it is decoded with mpg123 and measured with sox.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_fixtures.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/frame_saver.h"

namespace mpegedit {
namespace {

using testaudio::Audio;

// The defaults double as the failure result: a sourceSamples of 0 fails the caller's check that it
// is greater than 0.
struct Measured {
    double dbChange = 0;
    int64_t sourceSamples = 0;
    int64_t savedSamples = 0;
};

// Decodes both the source and the saved file with the same tool, so the decoder's own effect on
// the level and length is the same on both sides of the comparison.
Measured SaveWithFlatGain(Audio kind, int steps)
{
    Measured measured;
    const std::string source = testaudio::AudioFixture(kind);
    if (source.empty())
        return measured;
    AudioDocument doc;
    EXPECT_TRUE(doc.AudioFileOpen(source));
    // Equal gains at both ends make the region flat, and it spans all the audio, so the RMS of the
    // whole file shows the change directly.
    doc.Edits().Selection() = EditRegion { kRegionGain, doc.FirstFrame(), doc.AudioEnd(), steps, steps };
    EXPECT_TRUE(doc.Edits().RegionAdd());
    const std::string out = testaudio::ScratchPath("gain" + std::to_string(steps) + ".mp3");
    FrameSaver saver(doc);
    EXPECT_EQ(saver.Begin(out, false), SaveResult::Running);
    EXPECT_EQ(saver.Finish(), SaveResult::Ok);

    const std::string sourceWav = testaudio::DecodeToWav(source);
    const std::string savedWav = testaudio::DecodeToWav(out);
    if (sourceWav.empty() || savedWav.empty())
        return measured;
    const testaudio::WavStats before = testaudio::MeasureWav(sourceWav);
    const testaudio::WavStats after = testaudio::MeasureWav(savedWav);
    // Both levels must be above 0, since the ratio and its logarithm are not usable otherwise.
    // Half the RMS gives 20 * log10(0.5), about -6.02 dB.
    if (before.rms > 0 && after.rms > 0)
        measured.dbChange = 20.0 * std::log10(after.rms / before.rms);
    measured.sourceSamples = before.samples;
    measured.savedSamples = after.samples;
    return measured;
}

TEST(DecodedGainTests, GainStepsAreOneAndAHalfDecibels)
{
    struct Case {
        Audio kind;
        int steps;
        double db;
    };
    // One step is a factor of 2^(1/4) in amplitude, about 1.505 dB. Four steps double it (6.02 dB)
    // and minus eight bring it down to a quarter (-12.04 dB).
    const Case cases[] = {
        { Audio::Stereo128, -8, -12.04 },
        { Audio::Stereo128, 4, 6.02 },
        { Audio::Mono64, -8, -12.04 },
        { Audio::Crc128, 4, 6.02 },
        { Audio::Mpeg2Stereo, -8, -12.04 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << "fixture " << static_cast<int>(c.kind) << ", " << c.steps << " steps");
        const Measured m = SaveWithFlatGain(c.kind, c.steps);
        EXPECT_NEAR(m.dbChange, c.db, 0.1);
        EXPECT_GT(m.sourceSamples, 0);
        EXPECT_EQ(m.savedSamples, m.sourceSamples); // the decoded length is unchanged
    }
}

} // namespace
} // namespace mpegedit
