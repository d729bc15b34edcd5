// The game's sound service over the real sound files, with no audio device: the switches of the
// player record decide what plays, and an absent device is never an error.

#include "game/audio/game_sounds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "game/audio/register_audio_types.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/register_progress_types.hpp"
#include "game/progress/user_preferences.hpp"
#include "support/scratch_folder.hpp"

namespace {

// Runs the sound service in a world with the real assets and judges it by the mixer: how many
// voices it holds, and in the last test the samples it writes. Tests set the player record's
// switches first, then call GameSounds::instance(), which brings the service into being; the one
// test that leaves that call out shows that events alone play nothing. Music is brought in line
// with its switch when a frame runs, so a change of switch is followed by Frame or Step before it
// is checked.
class GameSoundsTest : public ::testing::Test {
protected:
    // The types are registered before the world is made from the registry, and the progress
    // settings are filled in before a test first asks for UserPreferences, which works from them.
    GameSoundsTest() {
        engine::RegisterCoreTypes(registry);
        RegisterProgressTypes(registry);
        RegisterAudioTypes(registry);
        world = std::make_unique<engine::World>(
            registry, engine::Project{}, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        ProgressSettings& settings = ProgressSettings::Of(*world);
        settings.persistentDataPath = data.path();
        settings.encryptedFileKey = "Pq4tWz8e";
        settings.userPreferencesKey = "Hv7nRx2c";
    }
    ~GameSoundsTest() override { world.reset(); }

    // Writes straight into the live record, with no notice to the service, which has to read the
    // switches for itself.
    void SetSwitches(bool sound, bool music) {
        PlayerData& record = UserPreferences::instance()->playerData;
        record.sound = sound;
        record.music = music;
    }
    engine::Mixer& mixer() { return engine::Audio::Of(*world).mixer(); }

    engine::Registry registry;
    // Declared ahead of the world, so the folder is still there while the world is torn down.
    testsupport::ScratchFolder data{"sounds"};
    std::unique_ptr<engine::World> world;
};

// Music is off, so the eight effects account for all eight voices; a running loop would make nine.
TEST_F(GameSoundsTest, EveryEffectOfTheSettingsLoadsAndPlays) {
    SetSwitches(true, false);
    GameSounds* sounds = GameSounds::instance();
    ASSERT_TRUE(sounds);
    EXPECT_FALSE(engine::Audio::Of(*world).hasDevice());
    for (const char* name : {"aim_stretch", "flick", "landing", "crash", "checkpoint", "finish",
                             "click", "skin_unlocked"})
        EXPECT_TRUE(sounds->PlayEffect(name)) << name;
    EXPECT_EQ(mixer().voiceCount(), 8u);
    EXPECT_FALSE(sounds->PlayEffect("no_such_effect"));
}

struct SwitchCase {
    bool sound, music;
    // Voices added by the two events together, leaving the music out.
    std::size_t effectVoices;
};

// Adds the parameter to the ordinary fixture, so each case gets a fresh world and player record.
class GameSoundsSwitchTest : public GameSoundsTest,
                             public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(GameSoundsSwitchTest, TheRecordsSwitchesDecideWhatPlays) {
    const SwitchCase& c = GetParam();
    SetSwitches(c.sound, c.music);
    GameSounds* sounds = GameSounds::instance();
    ASSERT_TRUE(sounds);
    world->Frame();
    EXPECT_EQ(sounds->musicPlaying(), c.music);
    // Taken after the frame that starts the music, so the loop is already counted. With both
    // switches on, the count goes from 1 to 3, and the difference is the 2 effects.
    const std::size_t before = mixer().voiceCount();
    // Events that need no car: a skin earned, a button clicked.
    GameActions::OnSkinUnlocked.Raise(engine::AssetRef<SkinData>{});
    engine::ui::ButtonClicks::Of(*world).onClick.Raise(
        *world->CreateGameObject("button")->AddComponent<engine::ui::Button>());
    EXPECT_EQ(mixer().voiceCount() - before, c.effectVoices);
}

// All four pairs of switches: the effects follow sound alone, whatever music says.
INSTANTIATE_TEST_SUITE_P(Cases, GameSoundsSwitchTest,
                         ::testing::Values(SwitchCase{true, true, 2}, SwitchCase{true, false, 2},
                                           SwitchCase{false, true, 0},
                                           SwitchCase{false, false, 0}));

TEST_F(GameSoundsTest, TheMusicFollowsItsSwitchWhileRunning) {
    SetSwitches(true, true);
    GameSounds* sounds = GameSounds::instance();
    world->Frame();
    ASSERT_TRUE(sounds->musicPlaying());
    SetSwitches(true, false);
    world->Frame();
    EXPECT_FALSE(sounds->musicPlaying());
    // Switching off takes the voice out of the mixer; it isn't merely muted.
    EXPECT_EQ(mixer().voiceCount(), 0u);
    SetSwitches(true, true);
    world->Frame();
    EXPECT_TRUE(sounds->musicPlaying());
    // One loop, however many frames pass.
    world->Frame();
    EXPECT_EQ(mixer().voiceCount(), 1u);
}

// Both switches are on, so the silence can come only from the service not having been asked for.
TEST_F(GameSoundsTest, AWorldWithoutTheServiceLeavesTheEventsSilent) {
    SetSwitches(true, true);
    GameActions::OnSkinUnlocked.Raise(engine::AssetRef<SkinData>{});
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

}  // namespace

// The app off the screen (the background, a full-screen advert over it) is quiet: the mixer
// writes silence and keeps every sound where it was until the app is back.
TEST_F(GameSoundsTest, ThePausedAppIsQuietAndItsSoundsGoOnWhereTheyWere) {
    SetSwitches(true, true);
    ASSERT_TRUE(GameSounds::instance());
    world->Step(1.0 / 60.0);
    ASSERT_TRUE(GameSounds::instance()->musicPlaying());
    std::vector<std::int16_t> buffer(512);
    // Each call mixes the next 512 samples and so moves the music on, unless the app is paused.
    // Widening to int before abs matters for -32768, whose absolute value doesn't fit in 16 bits.
    auto loudest = [&] {
        mixer().Mix(buffer.data(), buffer.size());
        int peak = 0;
        for (std::int16_t v : buffer)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        return peak;
    };
    int heard = 0;
    // Stops at the first block that isn't silent, after at most 40 blocks, or 20480 samples.
    for (int i = 0; i < 40 && heard == 0; ++i)
        heard = loudest();  // past a quiet opening
    ASSERT_GT(heard, 0) << "the music is heard";
    world->SetApplicationPaused(true);
    EXPECT_EQ(loudest(), 0);
    EXPECT_TRUE(GameSounds::instance()->musicPlaying()) << "held, not stopped";
    world->SetApplicationPaused(false);
    // The very first block after the pause must be heard, with no search as above: music begun
    // again from a quiet opening could fail here.
    EXPECT_GT(loudest(), 0);
}
