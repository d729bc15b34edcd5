// The shipped screens in the states a player meets them: the back key on the result screens and
// in the garage, and every screen drawn offscreen at the phone shapes from 9:16 to 9:21 with
// nothing leaving the screen, no two buttons on top of each other, and the house advert's slot
// over no button. Set SPRINGSHOT_KEEP_SCREENSHOTS to a folder to keep the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/blob_shadows.hpp"
#include "app_world.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/i_car_input.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/skins_library.hpp"
#include "game/progress/user_preferences.hpp"
#include "game/race/game_controller.hpp"
#include "game/ui/back_action_listener.hpp"
#include "game/ui/ui_level_completed.hpp"
#include "game/ui/ui_level_failed.hpp"
#include "game/ui/ui_tutorial.hpp"
#include "support/scratch_folder.hpp"
#include "support/taps.hpp"

namespace {

namespace fs = std::filesystem;
using engine::ui::Rect;

constexpr const char* kFirstLevel = "scenes/levels/level_01.json";
constexpr const char* kSecondLevel = "scenes/levels/level_02.json";

// One run of the game in a test at a phone's screen size, with the race and the screens in the
// states a player meets them.
class GameWorld : public apptest::AppWorld {
public:
    GameWorld(int width, int height) : apptest::AppWorld("screens") {
        engine::Screen::Of(*world_).SetSize(width, height);
        library_ = world_->assets().Load<SkinsLibrary>("skins/skins_library.json");
    }

    // Draws from the next frame on, last as in the game; the frames before cost no drawing.
    engine::RenderSystem& Draw(engine::Window& window) {
        if (!renderer_)
            renderer_ = world_->AddSystem(std::make_unique<engine::RenderSystem>(
                &window, engine::DrawListOptions{.shadowProbe = app::PhysicsShadowProbe()}));
        return *renderer_;
    }
    std::string Scene() const { return world_->scenes().front()->path(); }

    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    void Load(const std::string& scene) { ASSERT_TRUE(world_->LoadScene(scene).ok()) << scene; }

    // The defaults, lime and sunset owned, lime equipped: tiles of all three looks.
    void OwnSomeSkins() {
        library_->UnlockDefault();
        PlayerData::SkinsSaver& skins = UserPreferences::instance()->playerData.skinsManager;
        for (const char* id : {"lime", "sunset"})
            skins.Unlock(*library_->Find(id));
        skins.Equip(*library_->Find("lime"));
        UserPreferences::instance()->Save();
    }

    void Tap(engine::Vector2 at) {
        testsupport::Tap(*input_, at, [this] { Frames(1); });
    }
    void PressBack() {
        testsupport::PressKey(*input_, engine::KeyCode::Escape, [this] { Frames(1); });
    }

    // The first level under way: the tutorial showing, then dismissed by a tap in the sky.
    void StartLevel() {
        Load(kFirstLevel);
        Seconds(1.0);
    }
    void DismissTutorial() {
        const engine::Screen& screen = engine::Screen::Of(*world_);
        Tap({screen.width() * 0.5f, screen.height() * 0.9f});
        Seconds(1.0);
    }
    // A back-key listener below every screen, as the one underneath a panel would be; counts
    // the presses that reach it.
    void ListenBelow(int& presses) {
        engine::GameObject* under = world_->CreateGameObject("Underneath");
        under->AddComponent<BackActionListener>()->onBackAction.AddListener(
            [&presses] { ++presses; });
    }
    CarController* Car(bool bot) {
        for (CarController* car : world_->FindObjectsOfType<CarController>()) {
            const ICarInput* input = car->input.get();
            if (input && input->BotInput() == bot) return car;
        }
        return nullptr;
    }
    // The win as the finish reports it, `place - 1` bots across first; the bar moves from 0.4
    // to 0.6 of the next skin.
    void Win(int place) {
        GameController* controller = world_->FindObjectOfType<GameController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(controller->skinsUnlocker);
        controller->skinsUnlocker->IncrementProgress(2);
        for (int i = 1; i < place; ++i) {
            CarController* bot = Car(true);
            ASSERT_NE(bot, nullptr);
            GameActions::OnFinishEnter.Raise(*bot);
        }
        CarController* player = Car(false);
        ASSERT_NE(player, nullptr);
        GameActions::OnFinishEnter.Raise(*player);
    }
    void LoseTheCar() {
        CarController* player = Car(false);
        ASSERT_NE(player, nullptr);
        GameActions::OnCarDestroyed.Raise(*player);
    }

private:
    engine::World* world_ = &world();
    engine::Input* input_ = &input();
    engine::RenderSystem* renderer_ = nullptr;
    std::shared_ptr<SkinsLibrary> library_;
};

// The back key, through the real back-key stack, on each screen that has one.
struct BackCase {
    const char* what;
    std::function<void(GameWorld&)> open;
    const char* sceneAfter;
    // Whether a listener already on the stack below the screen is left alone.
    bool swallowed;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.what;
}

class ScreensBackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(ScreensBackKey, DoesWhatAPlayerExpects) {
    const BackCase& c = GetParam();
    GameWorld game(1080, 2400);
    game.StartLevel();
    game.DismissTutorial();
    int below = 0;
    game.ListenBelow(below);
    c.open(game);
    game.Seconds(0.2);
    game.PressBack();
    game.Seconds(1.5);  // the fade out and in
    EXPECT_EQ(game.Scene(), c.sceneAfter);
    if (c.swallowed) {
        EXPECT_EQ(below, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreensBackKey,
    ::testing::Values(
        BackCase{"level completed: the next level", [](GameWorld& g) { g.Win(2); }, kSecondLevel,
                 true},
        BackCase{"failed panel: nothing", [](GameWorld& g) { g.LoseTheCar(); }, kFirstLevel, true},
        BackCase{"garage: the menu", [](GameWorld& g) { g.Load("scenes/Garage.json"); },
                 "scenes/MainMenu.json", false}));

// The failed panel takes the back key only while it plays: once it has removed itself the key
// reaches what lies below it again.
TEST(ScreensBackKeyAfter, TheFailedPanelGivesTheKeyBackWhenItIsGone) {
    GameWorld game(1080, 2400);
    game.StartLevel();
    game.DismissTutorial();
    int below = 0;
    game.ListenBelow(below);
    game.LoseTheCar();
    game.Seconds(0.5);
    ASSERT_NE(game.world().FindObjectOfType<UI_LevelFailed>(), nullptr);
    game.PressBack();
    EXPECT_EQ(below, 0);
    game.Seconds(3.0);
    ASSERT_EQ(game.world().FindObjectOfType<UI_LevelFailed>(), nullptr) << "it removes itself";
    game.PressBack();
    EXPECT_EQ(below, 1);
}

// --- Offscreen pictures ---

struct Shape {
    int width, height;
};

enum class ScreenState { MainMenu, Garage, Tutorial, LevelCompleted, LevelFailed };

struct ShotCase {
    const char* name;
    ScreenState state;
    Shape shape;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name << " " << c.shape.width << "x" << c.shape.height;
}

// Half a pixel's rounding is forgiven.
constexpr float kRounding = 0.5f;

bool Inside(const Rect& r, const Shape& s) {
    constexpr float e = 0.5f;
    return r.x >= -e && r.y >= -e && r.x + r.width <= s.width + e && r.y + r.height <= s.height + e;
}

class ScreensOnScreen : public ::testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        std::string error;
        const Shape& s = GetParam().shape;
        window_ =
            engine::Window::Open({.width = s.width, .height = s.height, .offscreen = true}, error);
        if (!window_) GTEST_SKIP() << "no offscreen GL here: " << error;
        const glm::ivec2 drawn = window_->drawableSize();
        ASSERT_EQ(drawn.x, s.width);
        ASSERT_EQ(drawn.y, s.height);
    }
    void TearDown() override {
        game_.reset();
        window_.reset();
    }

    // Brings the game to the case's screen and draws it.
    GameWorld& Show() {
        const ShotCase& c = GetParam();
        game_ = std::make_unique<GameWorld>(c.shape.width, c.shape.height);
        GameWorld& g = *game_;
        g.OwnSomeSkins();
        switch (c.state) {
            case ScreenState::MainMenu:
                g.Load("scenes/MainMenu.json");
                g.Seconds(1.0);
                break;
            case ScreenState::Garage:
                g.Load("scenes/Garage.json");
                g.Seconds(1.0);
                break;
            case ScreenState::Tutorial:
                g.StartLevel();
                break;
            case ScreenState::LevelCompleted:
                g.StartLevel();
                g.DismissTutorial();
                g.Win(2);
                // The panel is in; the bar is on its way from 0.4 to 0.6 (0.6 s wait, 0.9 s).
                g.Seconds(1.0);
                break;
            case ScreenState::LevelFailed:
                g.StartLevel();
                g.DismissTutorial();
                g.LoseTheCar();
                g.Seconds(0.5);  // the panel at its fullest
                break;
        }
        return g;
    }

    engine::Image Picture(GameWorld& g) {
        const ShotCase& c = GetParam();
        const std::string name = std::string(c.name) + "_" + std::to_string(c.shape.width) + "x" +
                                 std::to_string(c.shape.height) + ".png";
        const fs::path file = shots_.path() / name;
        engine::RenderSystem& renderer = g.Draw(*window_);
        g.Frames(1);
        EXPECT_TRUE(renderer.SaveFrame(file));
        if (const char* keep = std::getenv("SPRINGSHOT_KEEP_SCREENSHOTS")) {
            fs::create_directories(keep);
            fs::copy_file(file, fs::path(keep) / name, fs::copy_options::overwrite_existing);
        }
        std::string error;
        engine::Image img = engine::Image::Load(file, error);
        EXPECT_FALSE(img.empty()) << error;
        return img;
    }

    // What the player sees: the buttons and the texts with words of every active canvas.
    struct Element {
        std::string name;
        Rect rect;
    };
    static std::string PathOf(const engine::GameObject& go) {
        std::string path = go.name();
        for (const engine::Transform* p = go.transform().parent(); p; p = p->parent())
            path = p->gameObject().name() + "/" + path;
        return path;
    }
    // The house advert's slot of the scene, if it has one, as large as a filled one.
    static std::optional<Rect> FilledSlot(engine::World& w) {
        for (engine::GameObject* root : w.scenes().front()->GetRootGameObjects()) {
            for (auto* rt : root->GetComponentsInChildren<engine::ui::RectTransform>(true)) {
                if (rt->gameObject().name() != "UI_BannerAd") continue;
                rt->sizeDelta.y = 460.0f;
                return rt->GetScreenRect();
            }
        }
        return std::nullopt;
    }
    std::vector<Element> Buttons(engine::World& w) {
        std::vector<Element> out;
        for (engine::ui::Button* b : w.FindObjectsOfType<engine::ui::Button>())
            out.push_back({PathOf(b->gameObject()),
                           b->GetComponent<engine::ui::RectTransform>()->GetScreenRect()});
        return out;
    }
    std::vector<Element> Texts(engine::World& w) {
        std::vector<Element> out;
        for (engine::ui::Text* t : w.FindObjectsOfType<engine::ui::Text>()) {
            if (t->text.empty()) continue;
            out.push_back({PathOf(t->gameObject()),
                           t->GetComponent<engine::ui::RectTransform>()->GetScreenRect()});
        }
        return out;
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<GameWorld> game_;
    testsupport::ScratchFolder shots_{"shots"};
};

TEST_P(ScreensOnScreen, NothingLeavesTheScreenOrSitsOnAnotherButton) {
    GameWorld& g = Show();
    const Shape& s = GetParam().shape;
    const engine::Image img = Picture(g);
    ASSERT_EQ(img.width, s.width);
    ASSERT_EQ(img.height, s.height);
    // A drawn screen, not a cleared one.
    std::set<std::uint32_t> colours;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 101)
        colours.insert(img.rgba[i] | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16);
    EXPECT_GT(colours.size(), 20u);

    const std::vector<Element> buttons = Buttons(g.world());
    const std::vector<Element> texts = Texts(g.world());
    EXPECT_FALSE(buttons.empty() && GetParam().state != ScreenState::LevelFailed &&
                 GetParam().state != ScreenState::Tutorial)
        << "a screen to press on";
    EXPECT_FALSE(texts.empty());
    for (const Element& e : buttons)
        EXPECT_TRUE(Inside(e.rect, s)) << e.name;
    for (const Element& e : texts)
        EXPECT_TRUE(Inside(e.rect, s)) << e.name;
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(apptest::Overlap(buttons[i].rect, buttons[j].rect, kRounding))
                << buttons[i].name << " and " << buttons[j].name;
    // Menus and levels alike keep a slot for house adverts that, once filled, covers no button
    // and lies under no text.
    const std::optional<Rect> slot = FilledSlot(g.world());
    EXPECT_TRUE(slot.has_value()) << "a slot for house adverts";
    if (slot) {
        EXPECT_TRUE(Inside(*slot, s));
        for (const Element& e : buttons)
            EXPECT_FALSE(apptest::Overlap(*slot, e.rect, kRounding))
                << "the slot covers " << e.name;
        // The completed screen dims the whole race, the slot with it, under its own panel.
        if (GetParam().state != ScreenState::LevelCompleted) {
            for (const Element& e : texts)
                EXPECT_FALSE(apptest::Overlap(*slot, e.rect, kRounding))
                    << "the slot lies under " << e.name;
        }
    }
}

const Shape kShapes[] = {{540, 960}, {1080, 2400}, {1080, 2520}};

std::vector<ShotCase> AllShots() {
    std::vector<ShotCase> out;
    const std::pair<const char*, ScreenState> states[] = {
        {"main_menu", ScreenState::MainMenu},
        {"garage", ScreenState::Garage},
        {"tutorial", ScreenState::Tutorial},
        {"level_completed", ScreenState::LevelCompleted},
        {"level_failed", ScreenState::LevelFailed},
    };
    for (const auto& [name, state] : states)
        for (const Shape& shape : kShapes)
            out.push_back({name, state, shape});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shots, ScreensOnScreen, ::testing::ValuesIn(AllShots()),
                         [](const ::testing::TestParamInfo<ShotCase>& info) {
                             return std::string(info.param.name) + "_" +
                                    std::to_string(info.param.shape.width) + "x" +
                                    std::to_string(info.param.shape.height);
                         });

}  // namespace
