// The main menu: play opens the level reached, garage the garage, a double press loads once,
// and HideMenu fades the menu out and removes it.

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/ui/loading_canvas_controller.hpp"
#include "game/ui/ui_main_menu.hpp"
#include "screens_test_support.hpp"
#include "support/taps.hpp"

namespace {

using screens_test::kFrame;
using screens_test::ScreensTest;

// The menu fills the screen with its play button over the lower half and the garage button
// over the upper half.
const char* kMenu = R"({"objects": [
  {"name": "Menu", "components": [
    {"type": "Canvas"},
    {"@id": "menu", "type": "UI_MainMenu", "garageScene": "scenes/garage.json",
     "levels": "levels/list.json"}],
   "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "@menu", "method": "OnGameStart"}]}]},
    {"name": "Garage", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "@menu", "method": "OpenGarage"}]}]}]}]})";

// The overlay starts fully transparent and covers the whole screen. With a fadingTime of 0.2, a
// scene change through this canvas spreads over several frames, which is the gap the double press
// test needs. The other tests never load this scene.
const char* kLoader = R"({"objects": [
  {"name": "LoadingCanvas", "components": [
    {"type": "Canvas", "sortingOrder": 100},
    {"@id": "raycaster", "type": "GraphicRaycaster"},
    {"type": "LoadingCanvasController", "raycaster": "@raycaster", "fadingTime": 0.2,
     "fadingImage": "@overlay"}],
   "children": [
    {"@id": "overlay", "name": "Overlay", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0]}]}]}]})";

class MainMenuTest : public ScreensTest {
protected:
    // The base constructor has already made the world and the assets path, so files can be written
    // here at once. Each level scene holds one root named after its number, so a root's name tells
    // which level was opened.
    MainMenuTest() {
        Write("scenes/menu.json", kMenu);
        Write("scenes/loader.json", kLoader);
        Write("scenes/garage.json", R"({"objects": [{"name": "GarageRoot"}]})");
        std::string list = R"({"type": "LevelsList", "Levels": [)";
        for (int i = 1; i <= 5; ++i) {
            const std::string scene = "scenes/level" + std::to_string(i) + ".json";
            Write(scene, R"({"objects": [{"name": "Level)" + std::to_string(i) + R"("}]})");
            // The comma goes before every entry but the first, so the list stays valid JSON.
            list += std::string(i == 1 ? "" : ", ") + R"({"LevelScene": ")" + scene + "\"}";
        }
        Write("levels/list.json", list + "]}");
        input_ = world->AddSystem(std::make_unique<engine::Input>());
        world->AddSystem(std::make_unique<engine::ui::EventSystem>());
    }
    // Puts the level in the record on disk, then builds a new world over the same folders, so that
    // play starts from a saved record.
    void SaveLevelAndRestart(int levelId) {
        UserPreferences::instance()->playerData.levelId = levelId;
        ASSERT_TRUE(UserPreferences::instance()->Save());
        StartApp();
        // StartApp destroyed the old world and its systems with it, so input_ must point at the
        // new world's Input before the next Tap.
        input_ = world->AddSystem(std::make_unique<engine::Input>());
        world->AddSystem(std::make_unique<engine::ui::EventSystem>());
    }
    void Tap(engine::Vector2 at) {
        // The helper gets a callback that steps one frame, so it can advance the world itself
        // during the tap.
        testsupport::Tap(*input_, at, [this] { Frames(1); });
    }
    // Root objects of every loaded scene, by name.
    std::vector<std::string> Roots() const {
        // The tests compare the whole list, so a scene that wrongly stays loaded fails them just
        // as a missing one does.
        std::vector<std::string> names;
        for (const auto& scene : world->scenes())
            for (engine::GameObject* root : scene->GetRootGameObjects())
                names.push_back(root->name());
        return names;
    }

    // Owned by the world, and valid only until the next StartApp.
    engine::Input* input_ = nullptr;
};

// Play from a record whose levelId is `levelId`, in a list of five levels.
struct PlayCase {
    // Counts from zero: 2 stands for the third level, Level3.
    int levelId;
    const char* level;
};

// GoogleTest finds this by argument-dependent lookup and prints the levelId instead of the raw
// bytes of the struct.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << "levelId " << c.levelId;
}

class MainMenuPlayTest : public MainMenuTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(MainMenuPlayTest, PlayOpensTheLevelReached) {
    SaveLevelAndRestart(GetParam().levelId);
    ASSERT_TRUE(world->LoadScene("scenes/menu.json").ok());
    Frames(1);
    // The screen is 540 by 960, so the play button spans y from 0 to 480 and this point lies
    // inside it.
    Tap({270, 200});  // the play button
    Frames(2);
    EXPECT_EQ(Roots(), (std::vector<std::string>{GetParam().level}));
}

// An id past the end wraps round the five levels: 7 leaves 2, which is Level3. A negative id opens
// the first level.
INSTANTIATE_TEST_SUITE_P(Records, MainMenuPlayTest,
                         ::testing::Values(PlayCase{0, "Level1"}, PlayCase{2, "Level3"},
                                           PlayCase{7, "Level3"}, PlayCase{-4, "Level1"}));

TEST_F(MainMenuTest, GarageOpensTheGarage) {
    ASSERT_TRUE(world->LoadScene("scenes/menu.json").ok());
    Frames(1);
    // y 800 is in the upper half, 480 to 960, where the garage button lies.
    Tap({270, 800});
    Frames(2);
    EXPECT_EQ(Roots(), (std::vector<std::string>{"GarageRoot"}));
}

TEST_F(MainMenuTest, PlayPressedTwiceDuringTheFadeLoadsOnce) {
    ASSERT_TRUE(world->LoadScene("scenes/loader.json").ok());
    // Additive keeps the loader's scene beside the menu; a plain load would replace it.
    ASSERT_TRUE(world->LoadScene("scenes/menu.json", engine::LoadSceneMode::Additive).ok());
    int changes = 0;
    // The callback holds `changes` by reference, so it must be unregistered with the same pair
    // before the test returns.
    LoadingCanvasController::OnSceneChange.Register(this, this,
                                                    [&](const std::string&) { ++changes; });
    Frames(1);
    auto* menu = world->FindObjectOfType<UI_MainMenu>();
    menu->OnGameStart();
    // Two frames are about 0.03 s, well inside the 0.2 s fade.
    Frames(2);
    // The methods are called directly and not by taps, so a raycaster that blocks input cannot be
    // what stops the second press.
    menu->OnGameStart();
    menu->OpenGarage();
    // One second, ample time for the fade and for a wrong second load to show.
    Frames(60);
    LoadingCanvasController::OnSceneChange.Unregister(this, this);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Roots(), (std::vector<std::string>{"Level1"}));
}

TEST_F(MainMenuTest, HideMenuFadesTheMenuOutAndRemovesIt) {
    ASSERT_TRUE(world->LoadScene("scenes/menu.json").ok());
    Frames(1);
    auto* group = world->Find("Menu")->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr) << "the menu adds its own canvas group";
    GameActions::UI::HideMenu.Raise();
    Frames(12);  // 0.2 s of the 0.4 s fade
    // The bounds are wide, so the test asks only that the fade is under way and not for one exact
    // curve.
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 0.9f);
    EXPECT_NE(world->Find("Menu"), nullptr);
    // 26 frames in all, about 0.43 s, just past the end of the fade. The group went with the menu,
    // so it is not read again.
    Frames(14);
    EXPECT_EQ(world->Find("Menu"), nullptr);
    // The event outlives the menu, so a handler left behind would still be called after the object
    // is gone.
    EXPECT_EQ(GameActions::UI::HideMenu.count(), 0u);
}

// The component is given neither a list nor a garage scene, and the bare scene must still be the
// only one loaded after both calls.
TEST_F(MainMenuTest, WithoutAListOrAGarageThePressesDoNothing) {
    Write("scenes/bare.json", R"({"objects": [{"name": "Bare", "components": [
        {"type": "UI_MainMenu"}]}]})");
    ASSERT_TRUE(world->LoadScene("scenes/bare.json").ok());
    Frames(1);
    auto* menu = world->FindObjectOfType<UI_MainMenu>();
    menu->OnGameStart();
    menu->OpenGarage();
    Frames(3);
    EXPECT_EQ(Roots(), (std::vector<std::string>{"Bare"}));
}

}  // namespace
