// The game's sound service over the real sound files, with no audio device: the switches of the
// player record decide what plays, and an absent device is never an error.

#include "game/audio/game_sounds.hpp"

#include <gtest/gtest.h>

#include <memory>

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

// Each test gets its own world and player record. No GameSounds is requested here, so a test can
// set the switches first, or leave the service out altogether.
class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        engine::RegisterCoreTypes(registry);
        RegisterProgressTypes(registry);
        RegisterAudioTypes(registry);
        world = std::make_unique<engine::World>(
            registry, engine::Project{}, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        ProgressSettings& settings = ProgressSettings::Of(*world);
        // Set before any test touches the player record, so that it belongs to the scratch folder
        // and not to a real save.
        settings.persistentDataPath = data.path();
        settings.encryptedFileKey = "Pq4tWz8e";
        settings.userPreferencesKey = "Hv7nRx2c";
    }
    // Ends the world while the scratch folder and the registry still exist.
    ~GameSoundsTest() override { world.reset(); }

    // Changes the record in memory and tells nobody. Music that is already running reacts only at
    // the next frame.
    void SetSwitches(bool sound, bool music) {
        PlayerData& record = UserPreferences::instance()->playerData;
        record.sound = sound;
        record.music = music;
    }
    engine::Mixer& mixer() { return engine::Audio::Of(*world).mixer(); }

    engine::Registry registry;
    testsupport::ScratchFolder data{"sounds"};
    std::unique_ptr<engine::World> world;
};

TEST_F(GameSoundsTest, EveryEffectOfTheSettingsLoadsAndPlays) {
    // Music is off so that the voices counted below are the eight effects alone.
    SetSwitches(true, false);
    GameSounds* sounds = GameSounds::instance();
    ASSERT_TRUE(sounds);
    EXPECT_FALSE(engine::Audio::Of(*world).hasDevice());
    for (const char* name : {"aim_stretch", "flick", "landing", "crash", "checkpoint", "finish",
                             "click", "skin_unlocked"})
        EXPECT_TRUE(sounds->PlayEffect(name)) << name;
    // Voices are counted in the mixer even without a device, and no frame runs between the calls
    // and this count.
    EXPECT_EQ(mixer().voiceCount(), 8u);
    EXPECT_FALSE(sounds->PlayEffect("no_such_effect"));
}

// The last value is how many voices the two raised events add, leaving the music out.
struct SwitchCase {
    bool sound, music;
    std::size_t effectVoices;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which the fixture
// already has.
class GameSoundsSwitchTest : public GameSoundsTest,
                             public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(GameSoundsSwitchTest, TheRecordsSwitchesDecideWhatPlays) {
    const SwitchCase& c = GetParam();
    SetSwitches(c.sound, c.music);
    GameSounds* sounds = GameSounds::instance();
    ASSERT_TRUE(sounds);
    world->Frame();
    EXPECT_EQ(sounds->musicPlaying(), c.music);
    // Taken after the frame that starts the music, so its loop is in both counts and drops out of
    // the difference.
    const std::size_t before = mixer().voiceCount();
    // Events that need no car: a skin earned, a button clicked.
    GameActions::OnSkinUnlocked.Raise(engine::AssetRef<SkinData>{});
    engine::ui::ButtonClicks::Of(*world).onClick.Raise(
        *world->CreateGameObject("button")->AddComponent<engine::ui::Button>());
    EXPECT_EQ(mixer().voiceCount() - before, c.effectVoices);
}

// Each of the two events adds one voice when sound is on and none when it is off; the music switch
// makes no difference.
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
    // The loop's voice is gone from the mixer, not merely turned down.
    EXPECT_EQ(mixer().voiceCount(), 0u);
    SetSwitches(true, true);
    world->Frame();
    EXPECT_TRUE(sounds->musicPlaying());
    // One loop, however many frames pass.
    world->Frame();
    EXPECT_EQ(mixer().voiceCount(), 1u);
}

TEST_F(GameSoundsTest, AWorldWithoutTheServiceLeavesTheEventsSilent) {
    // Both switches are on, so the silence can only come from GameSounds::instance() not having
    // been called.
    SetSwitches(true, true);
    GameActions::OnSkinUnlocked.Raise(engine::AssetRef<SkinData>{});
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

}  // namespace
