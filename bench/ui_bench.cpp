// The canvas UI's CPU cost per frame: building the screen batch of a menu-sized canvas (what every
// rendered frame pays before the GPU sees it) and one pointer raycast through it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/screen_space.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "engine/ui/text.hpp"

namespace {

// A canvas of `rows` buttons, each an image with a label, over a full-screen background.
struct Menu {
    // Declared before the world, so that it is built first and destroyed after the world that was
    // given it.
    engine::Registry registry;
    std::unique_ptr<engine::World> world;

    explicit Menu(int rows) {
        engine::RegisterCoreTypes(registry);
        engine::ui::RegisterUiTypes(registry);
        world = std::make_unique<engine::World>(
            registry, engine::Project{}, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        // Half the scaler's reference resolution in both directions, so the shape is the same.
        // BM_CanvasBatch collects at this size too; change them together.
        engine::Screen::Of(*world).SetSize(540, 960);
        engine::GameObject* canvas = world->CreateGameObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasScaler>()->referenceResolution = {1080, 1920};
        // Parents the new object first, then places it by anchors, given as fractions of the
        // parent, with no extra size. Returning the object lets callers chain the component they
        // need.
        auto add = [&](engine::GameObject& parent, const std::string& name, engine::Vector2 min,
                       engine::Vector2 max) -> engine::GameObject& {
            engine::GameObject* go = world->CreateGameObject(name);
            go->transform().SetParent(&parent.transform(), false);
            auto* rt = go->AddComponent<engine::ui::RectTransform>();
            rt->anchorMin = min;
            rt->anchorMax = max;
            rt->sizeDelta = engine::Vector2(0.0f);
            return *go;
        };
        add(*canvas, "Background", {0, 0}, {1, 1}).AddComponent<engine::ui::Image>();
        for (int i = 0; i < rows; ++i) {
            // Each row takes an equal slot and its button fills the first 80% of it. With 12 rows,
            // button 0 runs from 0 to 0.067 and button 11 from 0.917 to 0.983.
            const float y0 = static_cast<float>(i) / static_cast<float>(rows);
            const float y1 = (static_cast<float>(i) + 0.8f) / static_cast<float>(rows);
            engine::GameObject& button = add(*canvas, "Button", {0.1f, y0}, {0.9f, y1});
            button.AddComponent<engine::ui::Image>()->color = {0.9f, 0.2f, 0.2f, 1.0f};
            button.AddComponent<engine::ui::Button>();
            auto* label = add(button, "Label", {0, 0}, {1, 1}).AddComponent<engine::ui::Text>();
            label->text = "Level " + std::to_string(i + 1) + " \xD0\x9F\xD1\x83\xD1\x81\xD0\xBA";
            label->fontSize = 48;
            label->alignment = engine::ui::TextAnchor::MiddleCenter;
        }
    }
};

void BM_CanvasBatch(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    engine::ScreenSpace& screen = engine::ScreenSpace::Of(*menu.world);
    size_t vertices = 0;
    for (auto _ : state) {
        // The batch is collected anew on each pass, while the menu is built once outside the
        // timing. Only the vertex count is kept, for the counter after the loop.
        const engine::ScreenBatch& batch = screen.Collect(540, 960);
        vertices = batch.vertices.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
// With the canvas, the background and two objects per row, 12 rows make 26 objects and 48 make 98.
BENCHMARK(BM_CanvasBatch)->Arg(12)->Arg(48);

void BM_CanvasRaycast(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The point must lie on a button to be a useful hit: x 270 is the middle of the buttons'
        // span, 54 to 486. With 12 rows a slot is 80 pixels high and its button 64, so y 100 falls
        // 20 pixels into the second.
        benchmark::DoNotOptimize(engine::ui::EventSystem::Raycast(*menu.world, {270, 100}));
    }
}
BENCHMARK(BM_CanvasRaycast)->Arg(12)->Arg(48);

}  // namespace
