// The faded scene loader: its timeline, the first request winning, real-time fades, loads
// without a controller, a second controller, and unloading.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "game/ui/loading_canvas_controller.hpp"
#include "game/ui/register_ui_types.hpp"
#include "screens_test_support.hpp"
#include "support/scratch_folder.hpp"

namespace {

using screens_test::kFrame;

// The loading canvas of the first scene: half a second each way.
const char* kBootScene = R"({"objects": [
  {"name": "LoadingCanvas", "components": [
    {"type": "Canvas", "sortingOrder": 100},
    {"@id": "raycaster", "type": "GraphicRaycaster"},
    {"type": "LoadingCanvasController", "raycaster": "@raycaster", "fadingTime": 0.5,
     "easingFunctionIn": "QuadraticEaseIn", "easingFunctionOut": "Linear",
     "fadingImage": "@overlay"}],
   "children": [
    {"@id": "overlay", "name": "Overlay", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 1]}]}]}]})";

// Runs the loader in a real world over a scratch folder. The handler on the scene change notes the
// path and how opaque the overlay was at that moment, so a test can tell whether the switch
// happened under cover.
class LoadingCanvasControllerTest : public ::testing::Test {
protected:
    LoadingCanvasControllerTest() {
        dir_ = scratch_.path();
        Write("scenes/boot.json", kBootScene);
        Write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
        Write("scenes/b.json", R"({"objects": [{"name": "B"}]})");
        // The registry gets its types before the world is built on it and before a scene names
        // them. It is declared ahead of world_, so it also outlives it.
        engine::RegisterCoreTypes(registry_);
        engine::ui::RegisterUiTypes(registry_);
        RegisterUiTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = dir_});
        LoadingCanvasController::OnSceneChange.Register(this, this, [this](const std::string& s) {
            changes_.push_back(s);
            alphaAtChange_ = Alpha();
        });
    }
    // The handler captures this, so it goes first. The world is then torn down here in the body,
    // while the fixture's other members still exist; changes_ is declared after world_ and would
    // otherwise be destroyed before it.
    ~LoadingCanvasControllerTest() override {
        LoadingCanvasController::OnSceneChange.Unregister(this, this);
        world_.reset();
    }
    void Write(const std::string& path, const std::string& text) { scratch_.Write(path, text); }
    // Gives the controller that made itself the instance, or null when none did.
    LoadingCanvasController* Boot() {
        EXPECT_TRUE(world_->LoadScene("scenes/boot.json").ok());
        return LoadingCanvasController::instance();
    }
    // -1 lies outside the range of a real alpha, so a missing controller or overlay fails a
    // comparison instead of passing for a clear one.
    float Alpha() const {
        auto* c = LoadingCanvasController::instance();
        return c && c->fadingImage ? c->fadingImage->color.a : -1.0f;
    }
    // Needs a controller, so boot first.
    bool RaycasterOn() const { return LoadingCanvasController::instance()->raycaster->enabled(); }
    // Frames until the fade is over (at most `limit`), with the overlay's alpha after each.
    std::vector<float> RunFade(int limit = 300) {
        // The entry at index k - 1 is the alpha after frame k. The list is empty when no fade was
        // running, and the limit of 300 frames, five seconds, ends a fade that never would. Needs
        // a controller to ask.
        std::vector<float> alphas;
        while (LoadingCanvasController::instance()->fading() && limit-- > 0) {
            world_->Step(kFrame);
            alphas.push_back(Alpha());
        }
        return alphas;
    }

    testsupport::ScratchFolder scratch_{"loader"};
    std::filesystem::path dir_;
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    std::vector<std::string> changes_;
    // Stays at -1 until a change has been raised.
    float alphaAtChange_ = -1.0f;
};

// The scene file gives the overlay an alpha of 1, so the clear overlay before the first frame is
// the controller's work. It also lives in the scene that is kept across loads, which is why it can
// cover the switch from one scene to the next.
TEST_F(LoadingCanvasControllerTest, TheControllerStartsClearSurvivesLoadsAndIsTheInstance) {
    LoadingCanvasController* c = Boot();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(RaycasterOn());
    EXPECT_FALSE(c->fading());
    EXPECT_EQ(c->gameObject().scene(), &world_->dontDestroyOnLoadScene());
}

TEST_F(LoadingCanvasControllerTest, AFadedLoadFadesInLoadsRaisesTheChangeAndFadesOut) {
    Boot();
    LoadingCanvasController::LoadSceneAsync("scenes/a.json", engine::LoadSceneMode::Single);
    // Input is blocked by the call itself, before a frame has run, so no touch slips in between
    // the request and the fade.
    EXPECT_TRUE(RaycasterOn());
    const std::vector<float> alphas = RunFade();
    ASSERT_FALSE(alphas.empty());
    ASSERT_EQ(changes_, std::vector<std::string>{"scenes/a.json"});
    EXPECT_FLOAT_EQ(alphaAtChange_, 1.0f);  // raised before the overlay starts to clear
    // Up to opaque, held while loading, then down to clear; never outside 0..1.
    const auto peak = std::find(alphas.begin(), alphas.end(), 1.0f);
    // An exact match on 1.0f: the fade-in has to land on full opacity and not just near it. The
    // two checks below need this point to split the list.
    ASSERT_NE(peak, alphas.end());
    EXPECT_TRUE(std::is_sorted(alphas.begin(), peak));
    // Equal neighbours count as sorted, so the opaque frames held during the load fit in the
    // falling half.
    EXPECT_TRUE(std::is_sorted(peak, alphas.end(), std::greater<float>()));
    // Half a second each way at 60 frames a second, plus the frames the load takes.
    const auto opaque = std::count(alphas.begin(), alphas.end(), 1.0f);
    // The opaque frames are taken out because their number depends on the load. What is left is
    // about 30 frames for each fade.
    EXPECT_NEAR(static_cast<double>(alphas.size() - opaque), 60.0, 2.0);
    // The authored ease-in curve over real time: after k frames, (k / 60 / 0.5) squared.
    for (int k = 1; k < 25; ++k) {
        // k / 60 / 0.5 is k / 30, so frame 15 gives 0.5 and an alpha of 0.25. The loop ends before
        // frame 30, where the curve reaches 1.
        const float p = static_cast<float>(k) / 30.0f;
        EXPECT_NEAR(alphas[static_cast<size_t>(k - 1)], p * p, 1e-4f) << "frame " << k;
    }
    EXPECT_FLOAT_EQ(alphas.back(), 0.0f);
    EXPECT_FALSE(RaycasterOn());
    EXPECT_NE(world_->Find("A"), nullptr);
    EXPECT_NE(LoadingCanvasController::instance(), nullptr);  // survived the single load
}

// A request made while another is under way is dropped, not queued: B is still missing when the
// fade has ended. It loads only when asked for again with the loader idle.
TEST_F(LoadingCanvasControllerTest, TwoRequestsInOneFrameLoadOnlyTheFirst) {
    Boot();
    LoadingCanvasController::LoadSceneAsync("scenes/a.json");
    LoadingCanvasController::LoadSceneAsync("scenes/b.json");
    world_->Step(kFrame);
    LoadingCanvasController::LoadSceneAsync("scenes/b.json");  // also during the fade
    RunFade();
    EXPECT_NE(world_->Find("A"), nullptr);
    EXPECT_EQ(world_->Find("B"), nullptr);
    EXPECT_EQ(changes_, std::vector<std::string>{"scenes/a.json"});
    // Once idle, the next request is taken.
    LoadingCanvasController::LoadSceneAsync("scenes/b.json");
    RunFade();
    EXPECT_NE(world_->Find("B"), nullptr);
    EXPECT_EQ(changes_.size(), 2u);
}

// A scene that cannot be loaded changes nothing: no change is raised, the one error names the
// file, the overlay clears over the old scene and the next request is taken.
TEST_F(LoadingCanvasControllerTest, AFailedLoadRaisesNoChangeAndFadesBackOverTheOldScene) {
    // Readable JSON with a component type that nobody registered, so this load fails later than
    // that of a missing file.
    Write("scenes/broken.json",
          R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    Boot();
    // Loaded without a fade, and without a change being raised: changes_ is expected to be empty
    // below.
    LoadingCanvasController::LoadScene("scenes/a.json");
    world_->Step(kFrame);
    // The second file is requested on the same controller, so it also shows that the first failure
    // left the loader idle again.
    for (const char* bad : {"scenes/missing.json", "scenes/broken.json"}) {
        SCOPED_TRACE(bad);
        // A new capture for each file, so that the error of one is not counted for the other.
        engine::log::Capture capture;
        LoadingCanvasController::LoadSceneAsync(bad);
        const std::vector<float> alphas = RunFade();
        ASSERT_FALSE(alphas.empty());
        EXPECT_FALSE(LoadingCanvasController::instance()->fading());
        EXPECT_TRUE(changes_.empty());
        // One error in all and one that names the file: together they mean it is the same error,
        // with no second one beside it.
        EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
        EXPECT_EQ(capture.Count(engine::log::Level::Error, bad), 1u);
        EXPECT_FLOAT_EQ(alphas.back(), 0.0f);
        EXPECT_TRUE(std::is_sorted(std::find(alphas.begin(), alphas.end(), 1.0f), alphas.end(),
                                   std::greater<float>()));
        EXPECT_FALSE(RaycasterOn());
        EXPECT_NE(world_->Find("A"), nullptr);  // the old scene stays
    }
    LoadingCanvasController::LoadSceneAsync("scenes/b.json");
    RunFade();
    EXPECT_EQ(changes_, std::vector<std::string>{"scenes/b.json"});
    EXPECT_NE(world_->Find("B"), nullptr);
}

// The first fade, at normal speed, gives the number of frames to compare with. At time scale 0 a
// fade on game time would never move and RunFade would stop at its limit, so the equal count shows
// that the fade follows real time.
TEST_F(LoadingCanvasControllerTest, TheGamesTimeScaleDoesNotSlowOrStopTheFade) {
    Boot();
    LoadingCanvasController::LoadSceneAsync("scenes/a.json");
    const size_t normal = RunFade().size();
    world_->time().timeScale = 0.0f;
    LoadingCanvasController::LoadSceneAsync("scenes/b.json");
    const std::vector<float> paused = RunFade();
    EXPECT_EQ(paused.size(), normal);
    EXPECT_FLOAT_EQ(paused.back(), 0.0f);
    EXPECT_NE(world_->Find("B"), nullptr);
}

// The time is changed after booting, so it has to be read when the request comes. With nothing to
// fade, the overlay turns opaque in the call and clears in the last frame.
TEST_F(LoadingCanvasControllerTest, WithNoFadingTimeTheOverlayOnlyCoversTheLoad) {
    LoadingCanvasController* c = Boot();
    c->fadingTime = 0.0f;
    LoadingCanvasController::LoadSceneAsync("scenes/a.json");
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);  // opaque at once
    const std::vector<float> alphas = RunFade();
    EXPECT_FLOAT_EQ(alphaAtChange_, 1.0f);
    EXPECT_FLOAT_EQ(alphas.back(), 0.0f);
    // Every frame but the last is spent loading.
    EXPECT_EQ(std::count(alphas.begin(), alphas.end(), 1.0f), static_cast<long>(alphas.size()) - 1);
    // The load is short, so the overlay may cover at most four frames before the one that clears
    // it.
    EXPECT_LE(alphas.size(), 5u);
    EXPECT_NE(world_->Find("A"), nullptr);
}

// Play and the overlay are both stretched over their whole canvas, so one point is enough to see
// which is on top. The loading canvas has sorting order 100, which puts it over the menu whenever
// it takes touches.
TEST_F(LoadingCanvasControllerTest, TheOverlaySwallowsTouchesOnlyWhileFading) {
    Boot();
    Write("scenes/menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}],
      "children": [{"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image"}]}]}]})");
    LoadingCanvasController::LoadScene("scenes/menu.json");
    world_->Step(kFrame);
    const engine::Vector2 centre(270, 480);
    // Gives a name even when nothing is hit, so the three answers compare as plain text.
    auto hitName = [&] {
        engine::ui::Graphic* g = engine::ui::EventSystem::Raycast(*world_, centre);
        return g ? g->gameObject().name() : std::string("nothing");
    };
    // The loading canvas is there already, but its raycaster is off, so the touch goes through to
    // the menu.
    EXPECT_EQ(hitName(), "Play");
    LoadingCanvasController::LoadSceneAsync("scenes/a.json");
    world_->Step(kFrame);
    EXPECT_EQ(hitName(), "Overlay");
    RunFade();
    EXPECT_EQ(hitName(), "nothing");  // the menu is gone; the clear overlay takes nothing
}

// The scene with the controller is not booted. The ASSERT also makes sure that the instance of an
// earlier test went away with its world. Both calls then act as plain loads, and Additive keeps A
// next to B.
TEST_F(LoadingCanvasControllerTest, WithoutAControllerScenesLoadAtOnceAndNoChangeIsRaised) {
    ASSERT_EQ(LoadingCanvasController::instance(), nullptr);
    LoadingCanvasController::LoadSceneAsync("scenes/a.json");
    EXPECT_NE(world_->Find("A"), nullptr);  // outside a frame: at once
    EXPECT_TRUE(changes_.empty());
    LoadingCanvasController::LoadScene("scenes/b.json", engine::LoadSceneMode::Additive);
    EXPECT_NE(world_->Find("A"), nullptr);
    EXPECT_NE(world_->Find("B"), nullptr);
}

// The boot scene is loaded twice, the second time next to the first. The newcomer has to warn and
// withdraw, and must not take over the instance that running code may hold.
TEST_F(LoadingCanvasControllerTest, ASecondControllerRemovesItselfAndTheFirstKeepsWorking) {
    LoadingCanvasController* first = Boot();
    engine::log::Capture capture;
    ASSERT_TRUE(world_->LoadScene("scenes/boot.json", engine::LoadSceneMode::Additive).ok());
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1u);
    // The total and this count are both 1, so this is the only warning. The text has to stay in
    // step with the one the controller logs.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning,
                            "Trying to instantiate new Loading Canvas Controller, this shouldn't "
                            "happend!"),
              1u);
    // The second controller is gone only after a frame, so the objects are counted after this
    // step.
    world_->Step(kFrame);
    EXPECT_EQ(LoadingCanvasController::instance(), first);
    EXPECT_EQ(world_->FindObjectsOfType<LoadingCanvasController>().size(), 1u);
    LoadingCanvasController::LoadSceneAsync("scenes/a.json");
    RunFade();
    EXPECT_NE(world_->Find("A"), nullptr);
}

// There are two ways to get null: a scene that is not loaded, and the only loaded one. The scene
// kept across loads does not count as another, so A can go only once B has been added.
TEST_F(LoadingCanvasControllerTest, UnloadingNamesALoadedSceneOrGivesNothing) {
    Boot();
    EXPECT_EQ(LoadingCanvasController::UnloadSceneAsync("scenes/nowhere.json"), nullptr);
    LoadingCanvasController::LoadScene("scenes/a.json");
    EXPECT_EQ(LoadingCanvasController::UnloadSceneAsync("scenes/a.json"), nullptr);  // the only one
    LoadingCanvasController::LoadScene("scenes/b.json", engine::LoadSceneMode::Additive);
    auto op = LoadingCanvasController::UnloadSceneAsync("scenes/a.json");
    ASSERT_NE(op, nullptr);
    // Unloading takes effect in the next frame. Until then the operation reports that it is still
    // pending.
    EXPECT_FALSE(op->isDone());
    world_->Step(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(world_->Find("A"), nullptr);
    EXPECT_NE(world_->Find("B"), nullptr);
    EXPECT_EQ(world_->FindScene("scenes/a.json"), nullptr);
}

// A disabled controller still exists as the instance but could not run a fade. The request then
// loads at once, as it does with no controller, and raises no change.
TEST_F(LoadingCanvasControllerTest, ASwitchedOffControllerStillLoadsWithoutAFade) {
    LoadingCanvasController* c = Boot();
    c->SetEnabled(false);
    LoadingCanvasController::LoadSceneAsync("scenes/a.json");
    EXPECT_FALSE(c->fading());
    EXPECT_NE(world_->Find("A"), nullptr);
    EXPECT_TRUE(changes_.empty());
}

}  // namespace
