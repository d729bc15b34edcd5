// Frames of the sandbox race with the sandbox banner shown and refreshing every second from the
// advert SDK's worker thread, against the same scene without adverts: the banner's loads, its
// hand-off to the main thread and its drawing must not make any frame slower beyond noise.
// Headless frames (no GL) and whole offscreen frames at the phone's 540 x 960.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "app/blob_shadows.hpp"
#include "app/type_registry.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/progress/progress_settings.hpp"
#include "sdk/ads/mediation_sdk.hpp"

namespace {

// Builds one sandbox world, with or without a window and a banner, and times it frame by frame.
// Measure has Load assemble the world, runs some untimed frames, then times Frame once per
// iteration and turns the sorted times into counters. Load has to succeed before Frame is called,
// since Frame uses the world unchecked. When it fails, its error text becomes the reason the
// benchmark is skipped.
struct AdvertScene {
    // The window outlives the world, whose renderer frees its GL objects in the window's context.
    std::unique_ptr<engine::Window> window;
    // Members are destroyed in reverse order, so the registry too outlasts the world built from
    // it.
    engine::Registry registry;
    std::unique_ptr<engine::World> world;

    // Stops at the first failure and returns false with the reason in `error`. Screen size, save
    // folder and systems are set before the scene loads, so its objects start with them in place.
    bool Load(bool rendered, bool adverts, std::string& error) {
        if (rendered) {
            window = engine::Window::Open({.offscreen = true}, error);
            if (!window) return false;
        }
        app::RegisterAllTypes(registry);
        engine::Project project;
        try {
            project =
                engine::Project::Load(std::filesystem::path(SPRINGSHOT_ASSETS) / "project.json");
        } catch (const engine::LoadError& e) {
            error = e.what();
            return false;
        }
        world = std::make_unique<engine::World>(
            registry, project, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        engine::Screen::Of(*world).SetSize(540, 960);
        ProgressSettings::Configure(
            *world, std::filesystem::temp_directory_path() / "springshot_bench_saves");
        world->AddSystem(std::make_unique<engine::PhysicsWorld>(*world));
        if (window) {
            world->AddSystem(std::make_unique<engine::RenderSystem>(
                window.get(), engine::DrawListOptions{.shadowProbe = app::PhysicsShadowProbe()}));
        }
        if (!world->LoadScene("scenes/sandbox.json").ok()) {
            error = "the sandbox scene does not load";
            return false;
        }
        // The SDK gets its settings before the banner is asked for, so the first load already runs
        // without added delay.
        if (adverts) {
            sdk::ads::SandboxNetwork network;
            network.initializationDelay = 0.0;
            network.loadLatency = 0.0;
            network.bannerRefreshPeriod = 1.0;
            sdk::ads::MediationSdk::Of(*world).Configure(network);
            AdsController::instance()->ShowBannerAd();
        }
        return true;
    }
    void Frame() {
        world->Step(1.0 / 60.0);
        if (window) {
            window->Present();
            // Waits for the GPU to finish; otherwise the timer could stop with commands still
            // queued, and their cost would slip into a later frame.
            glFinish();
        }
    }
};

void Measure(benchmark::State& state, bool rendered) {
    const bool adverts = state.range(0) != 0;
    AdvertScene s;
    std::string error;
    if (!s.Load(rendered, adverts, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Half a simulated second (30 / 60) runs untimed, keeping first-frame work out of the samples.
    for (int i = 0; i < 30; ++i)
        s.Frame();
    std::vector<double> ms;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        // Stored after t1, so growing the vector is not part of any sample.
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(ms.begin(), ms.end());
    // Picks the sorted sample at the truncated index: with 400 frames, 0.99 * 399 = 395.01 gives
    // ms[395].
    auto at = [&](double q) {
        return ms.empty() ? 0.0 : ms[static_cast<size_t>(q * (ms.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
    state.counters["seconds"] = seconds;
    if (adverts) {
        const int loads = sdk::ads::MediationSdk::Of(*s.world).banner().loads;
        state.counters["banner_loads"] = loads;
        // The first load by itself counts 1, so a total below 2 means no refresh happened and the
        // comparison would say nothing.
        if (loads < 2) state.SkipWithError("the banner did not refresh while measured");
    }
}

void BM_AdvertsHeadlessFrame(benchmark::State& state) {
    Measure(state, false);
}
// The iteration count is fixed so that both arguments compare percentiles and maxima over equally
// many frames.
BENCHMARK(BM_AdvertsHeadlessFrame)
    ->ArgName("banner")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(100000)
    ->Unit(benchmark::kMillisecond);

void BM_AdvertsOffscreenFrame(benchmark::State& state) {
    Measure(state, true);
}
BENCHMARK(BM_AdvertsOffscreenFrame)
    ->ArgName("banner")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

}  // namespace
