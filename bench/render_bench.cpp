// Drawing the sandbox: the CPU cost of one frame's draw list (no GL: what every rendered frame
// pays before the GPU sees anything), and whole offscreen frames at the phone's 540 x 960.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "app/blob_shadows.hpp"
#include "app/type_registry.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/overlay.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen_space.hpp"
#include "engine/render/window.hpp"
#include "game/progress/progress_settings.hpp"
#include "race_harness.hpp"

namespace {

struct Sandbox {
    engine::Registry registry;
    std::unique_ptr<engine::World> world;

    bool Load(const char* scene = "scenes/sandbox.json") {
        app::RegisterAllTypes(registry);
        engine::Project project;
        try {
            project =
                engine::Project::Load(std::filesystem::path(SPRINGSHOT_ASSETS) / "project.json");
        } catch (const engine::LoadError&) {
            return false;
        }
        world = std::make_unique<engine::World>(
            registry, project, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        engine::Screen::Of(*world).SetSize(540, 960);
        ProgressSettings::Configure(
            *world, std::filesystem::temp_directory_path() / "springshot_bench_saves");
        world->AddSystem(std::make_unique<engine::PhysicsWorld>(*world));
        return world->LoadScene(scene).ok();
    }
};

void BM_SandboxDrawList(benchmark::State& state) {
    Sandbox s;
    if (!s.Load()) {
        state.SkipWithError("the sandbox scene does not load");
        return;
    }
    // Two seconds in: four cars are racing, with dust, skid trails and the drag surface.
    for (int i = 0; i < 120; ++i)
        s.world->Step(1.0 / 60.0);
    engine::DrawListBuilder builder;
    engine::DrawList list;
    const engine::DrawListOptions options{.shadowProbe = app::PhysicsShadowProbe()};
    for (auto _ : state) {
        builder.Build(*s.world, list, options);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    if (list.opaque.empty() || list.transparent.empty()) {
        state.SkipWithError("the sandbox drew nothing");
        return;
    }
    state.counters["opaque"] = static_cast<double>(list.opaque.size());
    state.counters["blended"] = static_cast<double>(list.transparent.size());
    state.counters["shadows"] = static_cast<double>(list.shadows.size());
    state.counters["dyn_vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_SandboxDrawList)->Unit(benchmark::kMicrosecond);

// Whole frames of one scene as a phone would draw them, after 30 frames to settle: simulate,
// draw, present (presenting waits for the software rasteriser), with the median and the
// slowest hundredth of frames and what the last one drew.
void TimeOffscreenFrames(benchmark::State& state, const std::string& scene) {
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open({.offscreen = true}, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    Sandbox s;
    if (!s.Load(scene.c_str())) {
        state.SkipWithError((scene + " does not load").c_str());
        return;
    }
    auto* renderer = s.world->AddSystem(std::make_unique<engine::RenderSystem>(
        window.get(), engine::DrawListOptions{.shadowProbe = app::PhysicsShadowProbe()}));
    for (int i = 0; i < 30; ++i) {
        s.world->Step(1.0 / 60.0);
        window->Present();
    }
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.world->Step(1.0 / 60.0);
        window->Present();
        glFinish();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters["p99_ms"] = ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    state.counters["shadow_draw_calls"] = renderer->stats().shadowDrawCalls;
    state.counters["shadow_map"] = renderer->stats().shadowMapSize;
    state.counters["opaque"] = static_cast<double>(renderer->drawList().opaque.size());
    state.counters["triangles"] = renderer->stats().triangles;
    state.counters["shadow_triangles"] = renderer->stats().shadowTriangles;
    state.counters["width"] = window->drawableSize().x;
    state.counters["height"] = window->drawableSize().y;
}

void BM_SandboxOffscreenFrame(benchmark::State& state) {
    TimeOffscreenFrames(state, "scenes/sandbox.json");
}
BENCHMARK(BM_SandboxOffscreenFrame)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// The heaviest level (the most things drawn: six cars, every kind of hazard, a long track),
// 600 frames from the countdown into the race.
void BM_HeaviestLevelOffscreenFrame(benchmark::State& state) {
    TimeOffscreenFrames(state, "scenes/levels/level_20.json");
}
BENCHMARK(BM_HeaviestLevelOffscreenFrame)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// What one level asks of the GL over a whole race with the autopilot driving: every 30th frame is
// drawn offscreen as the game would draw it (the race display and labels too), and the most
// draw calls any of them took is the figure. Simulating between them is headless, so a level
// costs seconds.
void BM_LevelDrawCalls(benchmark::State& state) {
    const auto level = static_cast<int>(state.range(0));
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open({.offscreen = true}, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    char scene[64];
    std::snprintf(scene, sizeof(scene), "scenes/levels/level_%02d.json", level);
    for (auto _ : state) {
        bench::HeadlessRace race(scene, 1, 0.5f, true);
        if (!race.ok()) {
            state.SkipWithError("the level does not load");
            return;
        }
        engine::World& world = race.world();
        engine::Screen::Of(world).SetSize(540, 960);
        engine::GlRenderer gl(SPRINGSHOT_ASSETS);
        engine::DrawListBuilder builder;
        engine::DrawList list;
        engine::Font font;
        font.LoadDefault(SPRINGSHOT_ASSETS, error);
        const engine::DrawListOptions options{.shadowProbe = app::PhysicsShadowProbe()};
        int most = 0, mostShadow = 0, frames = 0, drawn = 0;
        double drawCalls = 0.0;
        for (; frames < 7200 && !race.won(); ++frames) {
            race.Frame();
            if (frames % 30 != 0) continue;
            builder.Build(world, list, options);
            engine::ScreenSpace& screen = engine::ScreenSpace::Of(world);
            const engine::ScreenBatch* batch =
                screen.empty() ? nullptr : &screen.Collect(list.width, list.height);
            gl.Draw(list, engine::Overlay::Of(world).Collect(), font.loaded() ? &font : nullptr,
                    batch);
            window->Present();
            const engine::RenderStats& stats = gl.stats();
            most = std::max(most, stats.drawCalls);
            mostShadow = std::max(mostShadow, stats.shadowDrawCalls);
            drawCalls += stats.drawCalls;
            ++drawn;
        }
        state.counters["max_draw_calls"] = most;
        state.counters["max_shadow_draw_calls"] = mostShadow;
        state.counters["mean_draw_calls"] = drawn ? drawCalls / drawn : 0.0;
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_LevelDrawCalls)
    ->DenseRange(1, 20)
    ->ArgName("level")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
