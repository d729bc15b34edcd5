// Frames of the house-adverts menu while the two advert requests and the three picture downloads
// run against a local server that answers after 2 s, against the same frames with no server: the
// transfers move on once a frame and must never make one long.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/type_registry.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "engine/net/web_client.hpp"
#include "engine/tween/tween_system.hpp"
#include "game/houseads/house_ads_settings.hpp"
#include "game/progress/progress_settings.hpp"
#include "test_picture.hpp"

namespace {

// Runs the menu in real time for three seconds and records how long each frame's work takes. The
// server answers on its own threads while the main thread steps the world, so a frame grows long
// only through work done in the frame itself. The three seconds outlast the two-second answer,
// which leaves time for the picture downloads to fall inside the measured frames. The server is
// set up once, while each iteration builds a new world.
void HouseAdsFrames(benchmark::State& state) {
    const bool withServer = state.range(0) != 0;
    httplib::Server server;
    // One request per connection, so no server thread is held waiting on an idle one.
    server.set_keep_alive_max_count(1);
    // Binding comes before listening because the port is needed now: the advert answer below
    // carries full picture URLs built from it.
    const int port = server.bind_to_any_port("127.0.0.1");
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Encoded before any frame runs. The handlers capture these strings by reference, so they have
    // to live until the serving thread is joined.
    const std::string picture = test_pictures::FlatPng(900, 1400, 180),
                      button = test_pictures::FlatPng(120, 120, 180);
    server.Post("/AdsData/GetAdData.php", [&](const httplib::Request&, httplib::Response& res) {
        // Blocks a server thread, not the one running frames.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        res.set_content(R"({"AdName": "a", "ShowType": 1, "AdImagePath": ")" + base +
                            R"(/a.png", "ButtonPressed": ")" + base +
                            R"(/p.png", "ButtonReleased": ")" + base + R"(/r.png"})",
                        "application/json");
    });
    server.Get(R"(/(a|p|r)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.path == "/a.png" ? picture : button, "image/png");
    });
    std::thread serving;
    if (withServer) {
        serving = std::thread([&] { server.listen_after_bind(); });
        // Waits until the server accepts requests, so those of the first frames are not refused.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    for (auto _ : state) {
        engine::Registry registry;
        app::RegisterAllTypes(registry);
        // The real clock is used because the server's delay passes in real time, not in simulated
        // steps.
        engine::World world(
            registry, engine::Project{},
            engine::WorldOptions{.simulatedClock = false, .assetsRoot = SPRINGSHOT_ASSETS});
        engine::Screen::Of(world).SetSize(540, 960);
        const auto storage = std::filesystem::temp_directory_path() / "springshot-houseads-bench";
        std::filesystem::create_directories(storage);
        engine::Device::Of(world).SetPersistentDataPath(storage);
        ProgressSettings::Of(world).persistentDataPath = storage;
        world.AddSystem(std::make_unique<engine::net::WebClient>());
        world.AddSystem(std::make_unique<engine::tween::TweenSystem>());
        world.AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
        // No server: the port of one that has stopped listening refuses at once.
        HouseAdsSettings::Of(world).server = withServer ? base : "http://127.0.0.1:9";
        if (!world
                 .LoadScene(std::string(SPRINGSHOT_SOURCE) + "/tests/scenes/houseads/MainMenu.json")
                 .ok())
            state.SkipWithError("the menu did not load");
        std::vector<double> frames;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
        while (std::chrono::steady_clock::now() < end) {
            const auto t0 = std::chrono::steady_clock::now();
            world.Frame();
            const auto t1 = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            // Paces frame starts at about 60 a second, roughly 180 in all. The sleep lies outside
            // the sample, and a frame longer than 16.667 ms is followed by the next at once.
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
        }
        std::sort(frames.begin(), frames.end());
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["median_ms"] = frames[frames.size() / 2];
        // Integer division keeps the index below the size: 180 frames give 180 * 99 / 100 = 178,
        // the last being 179.
        state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
        state.counters["max_ms"] = frames.back();
    }
    server.stop();
    // stop() makes the listening call return, so the join can finish. A thread still joinable at
    // its destruction would end the program; without a server there is none to join.
    if (serving.joinable()) serving.join();
}
BENCHMARK(HouseAdsFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
