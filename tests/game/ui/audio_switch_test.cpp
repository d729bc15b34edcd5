// The main menu's sound and music buttons: a tap flips the record's switch, saves it at once,
// and dims the button while the switch is off.

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "game/ui/ui_audio_switch.hpp"
#include "screens_test_support.hpp"
#include "support/taps.hpp"

namespace {

using screens_test::ScreensTest;

// Sound over the left half of the screen, music over the right.
const char* kSwitches = R"({"objects": [
  {"name": "Menu", "components": [{"type": "Canvas"}],
   "children": [
    {"name": "Sound", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
      {"type": "Image"},
      {"@id": "sound", "type": "UI_AudioSwitch", "switchName": "sound"},
      {"type": "Button", "onClick": [{"target": "@sound", "method": "Toggle"}]}]},
    {"name": "Music", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"},
      {"@id": "music", "type": "UI_AudioSwitch", "switchName": "music"},
      {"type": "Button", "onClick": [{"target": "@music", "method": "Toggle"}]}]}]}]})";

// Taps go the whole way: input, the event system, the Button's onClick, then Toggle on the switch.
// Results are read in three places: the live record, the record on disk and the image's alpha.
class AudioSwitchTest : public ScreensTest {
protected:
    AudioSwitchTest() {
        Write("scenes/switches.json", kSwitches);
        Start();
    }
    // Called again after StartApp, because the input, the event system and the scene have to be
    // set up anew. It has to be a void method: ASSERT_TRUE returns from the function it stands in,
    // which a constructor does not allow.
    void Start() {
        input_ = world->AddSystem(std::make_unique<engine::Input>());
        world->AddSystem(std::make_unique<engine::ui::EventSystem>());
        ASSERT_TRUE(world->LoadScene("scenes/switches.json").ok());
        Frames(1);
    }
    void Tap(engine::Vector2 at) {
        testsupport::Tap(*input_, at, [this] { Frames(1); });
    }
    // The -1 is below 1 and would satisfy the dimmed checks by itself; the recorded failure is
    // what fails the test when the name is wrong.
    float Alpha(const char* name) {
        for (engine::ui::Image* image : world->FindObjectsOfType<engine::ui::Image>())
            if (image->gameObject().name() == name) return image->color.a;
        ADD_FAILURE() << "no image " << name;
        return -1;
    }
    // The world owns the system; Start replaces this pointer whenever it runs.
    engine::Input* input_ = nullptr;
};

TEST_F(AudioSwitchTest, ATapFlipsItsOwnSwitchAndSavesIt) {
    // A reference to the live record, so the reads below see the changes made by the taps.
    const PlayerData& record = UserPreferences::instance()->playerData;
    ASSERT_TRUE(record.sound);
    ASSERT_TRUE(record.music);
    EXPECT_EQ(Alpha("Sound"), 1.0f);

    Tap({100, 480});
    EXPECT_FALSE(record.sound);
    EXPECT_TRUE(record.music);
    EXPECT_FALSE(RecordOnDisk().sound);
    EXPECT_LT(Alpha("Sound"), 1.0f);
    EXPECT_EQ(Alpha("Music"), 1.0f);

    Tap({400, 480});
    EXPECT_FALSE(RecordOnDisk().music);
    EXPECT_LT(Alpha("Music"), 1.0f);

    Tap({100, 480});
    EXPECT_TRUE(RecordOnDisk().sound);
    EXPECT_EQ(Alpha("Sound"), 1.0f);
}

TEST_F(AudioSwitchTest, ASwitchSavedOffShowsOffAfterARestart) {
    Tap({400, 480});
    // The tap has already saved music as off, so nothing else is written before the restart.
    StartApp();
    Start();
    EXPECT_FALSE(UserPreferences::instance()->playerData.music);
    EXPECT_LT(Alpha("Music"), 1.0f);
    EXPECT_EQ(Alpha("Sound"), 1.0f);
}

}  // namespace
