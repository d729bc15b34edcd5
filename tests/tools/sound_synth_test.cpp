/*
 * Checks the synthesised sounds in three ways: against a table of lengths with bounds on loudness
 * and on the end samples, against a second synthesis in the same process, and against the WAV
 * files kept under the assets folder. Each test synthesises its own clips and changes nothing
 * another one reads, so they can run in any order. Rms and Peak reduce a clip to single numbers
 * for the loudness bounds.
 */
#include "sound_synth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/wav_codec.hpp"

namespace {

// Root mean square as a fraction of full scale: a clip held at 16384 gives 0.5. An empty clip
// gives 0 instead of dividing by zero.
double Rms(const engine::AudioClip& clip) {
    double sum = 0;
    for (std::int16_t s : clip.samples)
        sum += static_cast<double>(s) * s;
    return clip.samples.empty() ? 0.0 : std::sqrt(sum / clip.samples.size()) / 32768.0;
}

// Stays in sample units and works in int, because the magnitude of -32768 does not fit in 16 bits.
int Peak(const engine::AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

struct Expected {
    double seconds;
};

// Lengths the game's timing is built around (a click must be short, the music a whole loop).
const std::map<std::string, Expected> kExpected = {
    {"aim_stretch", {0.45}}, {"flick", {0.3}},         {"landing", {0.22}},
    {"crash", {0.7}},        {"checkpoint", {0.45}},   {"finish", {1.3}},
    {"click", {0.06}},       {"skin_unlocked", {1.0}}, {"music", {8.0}},
};

TEST(SoundSynthTest, MakesEverySoundAtItsLengthAndAudible) {
    const std::vector<sound_synth::Sound> sounds = sound_synth::SynthesiseAll();
    // Together with the name lookup below, this means a sound added to the synthesiser needs a row
    // in kExpected.
    ASSERT_EQ(sounds.size(), kExpected.size());
    for (const sound_synth::Sound& s : sounds) {
        SCOPED_TRACE(s.name);
        auto it = kExpected.find(s.name);
        ASSERT_NE(it, kExpected.end());
        EXPECT_EQ(s.clip.sampleRate, sound_synth::kSampleRate);
        // One sample period of slack, as a clip holds a whole number of samples.
        EXPECT_NEAR(s.clip.seconds(), it->second.seconds, 1.0 / sound_synth::kSampleRate);
        // About 655 in sample units.
        EXPECT_GT(Rms(s.clip), 0.02);
        // Loud, but never flattened against the 16-bit limit.
        EXPECT_GT(Peak(s.clip), 3000);
        EXPECT_LT(Peak(s.clip), 32767);
        // Starts and ends at rest, so nothing clicks when it starts or stops.
        EXPECT_EQ(s.clip.samples.front(), 0);
        EXPECT_EQ(s.clip.samples.back(), 0);
    }
}

TEST(SoundSynthTest, EveryRunGivesTheSameSamples) {
    const auto a = sound_synth::SynthesiseAll();
    const auto b = sound_synth::SynthesiseAll();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].clip, b[i].clip) << a[i].name;
}

TEST(SoundSynthTest, TheCommittedFilesAreTheToolsOutput) {
    const std::filesystem::path dir = std::filesystem::path(SPRINGSHOT_ASSETS) / "sounds";
    for (const sound_synth::Sound& s : sound_synth::SynthesiseAll()) {
        SCOPED_TRACE(s.name);
        std::ifstream in(dir / (s.name + ".wav"), std::ios::binary);
        ASSERT_TRUE(in) << "missing; run build/tools/sound_synth/sound_synth assets/sounds";
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        const std::optional<engine::AudioClip> stored = engine::DecodeWav(bytes.str(), error);
        ASSERT_TRUE(stored) << error;
        // Must stop here on a mismatch: the loop below indexes both clips by one length.
        ASSERT_EQ(stored->samples.size(), s.clip.samples.size());
        // A rounding step apart at most, should another machine's maths differ in the last bit.
        int worst = 0;
        // Keeps the largest gap, so a stale file fails once and not once per sample.
        for (std::size_t i = 0; i < s.clip.samples.size(); ++i)
            worst = std::max(worst, std::abs(stored->samples[i] - s.clip.samples[i]));
        EXPECT_LE(worst, 2) << "stale; run build/tools/sound_synth/sound_synth assets/sounds";
    }
}

}  // namespace
