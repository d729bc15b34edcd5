#include "engine/audio/audio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/wav_codec.hpp"

namespace engine {
namespace {

TEST(AudioTest, NoDeviceMeansSilenceNotAnError) {
    // A driver that does not exist: opening fails quietly and playing still works.
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Audio audio;
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.hasDevice());
    auto clip = std::make_shared<const AudioClip>(AudioClip{22050, {100, 200}});
    EXPECT_NE(audio.Play(clip), 0u);
    audio.CloseDevice();
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioTest, ClipsAreLoadedOnceAndBadFilesGiveNull) {
    const std::filesystem::path dir = testing::TempDir();
    const std::filesystem::path good = dir / "audio_test_good.wav";
    const std::filesystem::path bad = dir / "audio_test_bad.wav";
    std::ofstream(good, std::ios::binary) << EncodeWav(AudioClip{22050, {1, 2, 3}});
    std::ofstream(bad, std::ios::binary) << "not a sound";
    Audio audio;
    const auto first = audio.Clip(good);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->samples.size(), 3u);
    EXPECT_EQ(audio.Clip(good), first);
    EXPECT_FALSE(audio.Clip(bad));
    EXPECT_FALSE(audio.Clip(dir / "audio_test_missing.wav"));
}

}  // namespace
}  // namespace engine
