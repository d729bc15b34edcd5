/*
 * Checks that playing sound still works when no output device can be opened, and that clips read
 * from disk are shared between callers, with undecodable or missing files giving null.
 */
#include "engine/audio/audio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/wav_codec.hpp"
#include "support/scratch_folder.hpp"

namespace engine {
namespace {

TEST(AudioTest, NoDeviceMeansSilenceNotAnError) {
    // A driver that does not exist: opening fails quietly and playing still works.
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Audio audio;
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.hasDevice());
    auto clip = std::make_shared<const AudioClip>(AudioClip{22050, {100, 200}});
    // Id 0 is what a refused play returns, so the voice has to be accepted even without a device.
    EXPECT_NE(audio.Play(clip), 0u);
    audio.CloseDevice();
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioTest, ClipsAreLoadedOnceAndBadFilesGiveNull) {
    const testsupport::ScratchFolder dir("audio");
    const std::filesystem::path good =
        dir.Write("good.wav", EncodeWav(AudioClip{22050, {1, 2, 3}}));
    const std::filesystem::path bad = dir.Write("bad.wav", "not a sound");
    Audio audio;
    const auto first = audio.Clip(good);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->samples.size(), 3u);
    // Comparing shared pointers compares addresses, so a second decode with equal samples would
    // fail here.
    EXPECT_EQ(audio.Clip(good), first);
    EXPECT_FALSE(audio.Clip(bad));
    EXPECT_FALSE(audio.Clip(dir.path() / "missing.wav"));
}

}  // namespace
}  // namespace engine
