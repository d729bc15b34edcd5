/*
 * Pins down how playing voices turn into 16-bit output samples: summing, clamping, looping,
 * resampling, and which voice gives way when all slots are taken. The tests start clips with Play
 * and pull output through MixFrames, so time passes by the number of frames asked for and no
 * device or waiting is involved. The ids returned by Play are then used to ask which voices are
 * left.
 */
#include "engine/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

std::shared_ptr<const AudioClip> Constant(std::int16_t value, std::size_t length,
                                          int rate = 22050) {
    return std::make_shared<const AudioClip>(
        AudioClip{rate, std::vector<std::int16_t>(length, value)});
}

std::vector<std::int16_t> MixFrames(Mixer& mixer, std::size_t frames) {
    // Filled with a non-zero value so that frames Mix leaves unwritten show up instead of passing
    // for silence.
    std::vector<std::int16_t> out(frames, 1234);
    mixer.Mix(out.data(), out.size());
    return out;
}

TEST(MixerTest, NothingPlayingWritesSilence) {
    Mixer mixer;
    for (std::int16_t s : MixFrames(mixer, 256))
        EXPECT_EQ(s, 0);
}

struct SumCase {
    std::int16_t a, b;
    float gainA, gainB;
    std::int16_t expected;
};

class MixerSumTest : public testing::TestWithParam<SumCase> {};

TEST_P(MixerSumTest, AddsVoicesAndClipsToSixteenBits) {
    const SumCase& c = GetParam();
    Mixer mixer;
    mixer.Play(Constant(c.a, 100), c.gainA);
    mixer.Play(Constant(c.b, 100), c.gainB);
    const std::vector<std::int16_t> out = MixFrames(mixer, 64);
    for (std::int16_t s : out)
        ASSERT_EQ(s, c.expected);
}

// Gains apply before the sum, and the sum is clamped instead of wrapping: 10000 * 0.5 + 10000 *
// 0.25 = 7500, while 30000 + 30000 = 60000 becomes 32767.
INSTANTIATE_TEST_SUITE_P(Cases, MixerSumTest,
                         testing::Values(SumCase{1000, 2000, 1.0f, 1.0f, 3000},
                                         SumCase{1000, -3000, 1.0f, 1.0f, -2000},
                                         SumCase{10000, 10000, 0.5f, 0.25f, 7500},
                                         SumCase{30000, 30000, 1.0f, 1.0f, 32767},
                                         SumCase{-30000, -30000, 1.0f, 1.0f, -32768},
                                         SumCase{32767, 32767, 2.0f, 2.0f, 32767}));

TEST(MixerTest, AVoiceEndsWithItsClipAndLeaves) {
    Mixer mixer;
    const Mixer::VoiceId id = mixer.Play(Constant(5000, 10));
    ASSERT_NE(id, 0u);
    // Twice the clip's length, so the end falls inside a single Mix call and the remainder must be
    // filled with silence.
    const std::vector<std::int16_t> out = MixFrames(mixer, 20);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], 5000) << i;
    for (std::size_t i = 10; i < 20; ++i)
        EXPECT_EQ(out[i], 0) << i;
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(MixerTest, ALoopWrapsAroundUntilStopped) {
    Mixer mixer;
    auto clip = std::make_shared<const AudioClip>(AudioClip{22050, {100, 200, 300}});
    const Mixer::VoiceId id = mixer.Play(clip, 1.0f, true);
    // Seven frames over three samples make two full passes and the start of a third, so the loop
    // has to wrap twice within one call.
    const std::vector<std::int16_t> out = MixFrames(mixer, 7);
    EXPECT_EQ(out, (std::vector<std::int16_t>{100, 200, 300, 100, 200, 300, 100}));
    EXPECT_TRUE(mixer.IsPlaying(id));
    mixer.Stop(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(MixFrames(mixer, 3), (std::vector<std::int16_t>{0, 0, 0}));
}

TEST(MixerTest, AHalfRateClipIsStretchedBetweenItsSamples) {
    Mixer mixer(22050);
    auto clip = std::make_shared<const AudioClip>(AudioClip{11025, {0, 1000, 2000, 3000}});
    mixer.Play(clip);
    // The clip advances 11025 / 22050 = 0.5 samples per frame. Frame 3 sits at position 1.5,
    // halfway between 1000 and 2000, giving 1500.
    const std::vector<std::int16_t> mixed = MixFrames(mixer, 6);
    EXPECT_EQ(mixed, (std::vector<std::int16_t>{0, 500, 1000, 1500, 2000, 2500}));
}

TEST(MixerTest, EmptyOrSilentPlaysGiveNoVoice) {
    Mixer mixer;
    EXPECT_EQ(mixer.Play(nullptr), 0u);
    EXPECT_EQ(mixer.Play(std::make_shared<const AudioClip>()), 0u);
    EXPECT_EQ(mixer.Play(Constant(100, 10), 0.0f), 0u);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(MixerTest, TooManyVoicesDropTheOldestShortOneButKeepLoops) {
    Mixer mixer;
    const Mixer::VoiceId loop = mixer.Play(Constant(1, 100), 1.0f, true);
    const Mixer::VoiceId first = mixer.Play(Constant(1, 100));
    // Starts at 2 because the loop and the first short voice already hold two slots. Nothing is
    // mixed in this test, so no voice ends by itself.
    for (std::size_t i = 2; i < Mixer::kMaxVoices; ++i)
        mixer.Play(Constant(1, 100));
    EXPECT_EQ(mixer.voiceCount(), Mixer::kMaxVoices);
    // The loop is older than the first short voice, so choosing by age alone would drop the wrong
    // one.
    const Mixer::VoiceId extra = mixer.Play(Constant(1, 100));
    EXPECT_EQ(mixer.voiceCount(), Mixer::kMaxVoices);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(extra));
}

TEST(MixerTest, IdsAreNotReusedAfterVoicesLeave) {
    Mixer mixer;
    const Mixer::VoiceId a = mixer.Play(Constant(1, 1));
    // Four frames outlast the one-sample clip, so the first voice is gone before the second
    // starts.
    MixFrames(mixer, 4);
    const Mixer::VoiceId b = mixer.Play(Constant(1, 1));
    EXPECT_NE(a, b);
    mixer.Stop(a);  // finished long ago: must not touch b
    EXPECT_TRUE(mixer.IsPlaying(b));
}

}  // namespace
}  // namespace engine
