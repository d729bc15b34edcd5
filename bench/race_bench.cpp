// A headless race as every check of the game runs it thousands of times: the heaviest level
// with the autopilot driving, the cost of each more car, and a long run of levels for memory.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "bench_support.hpp"
#include "engine/core/json.hpp"
#include "race_harness.hpp"

namespace {

// The thread's own CPU time: a busy machine's other work does not count against the frame.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec));
    }
};

// Level 5 (brick walls and bumpers, four bots) from its first frame, seeded: the frames up to
// the player's win, and the whole minute (the completed screen after the win included, watched, not
// left).
void BM_RaceFrame(benchmark::State& state) {
    constexpr int kFrames = 3600;
    for (auto _ : state) {
        bench::HeadlessRace race("scenes/levels/level_05.json", 1, 0.5f, true);
        if (!race.ok()) {
            state.SkipWithError("level 5 does not load");
            return;
        }
        int raceFrames = 0;
        double raceSeconds = 0.0, allSeconds = 0.0;
        for (int i = 0; i < kFrames; ++i) {
            const bool racing = !race.won();
            const auto t0 = Clock::now();
            race.Frame();
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            allSeconds += s;
            if (racing) {
                raceSeconds += s;
                ++raceFrames;
            }
        }
        if (!race.won()) {
            state.SkipWithError("the autopilot did not win level 5");
            return;
        }
        state.SetIterationTime(allSeconds);
        state.counters["race_frames"] = raceFrames;
        state.counters["race_frame_us"] = 1e6 * raceSeconds / raceFrames;
        state.counters["frame_us"] = 1e6 * allSeconds / kFrames;
    }
}
BENCHMARK(BM_RaceFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Level 5 with its bots' spawn points repeated to `bots` (rows of four, two units apart, each
// on the path of the spawn point it copies): ten seconds of racing from the start.
void BM_RaceFrameBots(benchmark::State& state) {
    const auto bots = static_cast<int>(state.range(0));
    bench::TempAssets folder;
    engine::Json scene = engine::ParseJson(engine::ReadBoundedFile(
        std::filesystem::path(SPRINGSHOT_ASSETS) / "scenes/levels/level_05.json", 1 << 24));
    for (engine::Json& object : scene["objects"]) {
        if (object["name"] != "Spawns") continue;
        engine::Json player, botSpawns = engine::Json::array();
        for (engine::Json& spawn : object["children"]) {
            if (spawn["components"][0]["AISpawn"].get<bool>())
                botSpawns.push_back(spawn);
            else
                player = spawn;
        }
        engine::Json children = engine::Json::array({player});
        for (int i = 0; i < bots; ++i) {
            engine::Json spawn = botSpawns[static_cast<size_t>(i) % botSpawns.size()];
            const float ahead = 2.0f * static_cast<float>(i / static_cast<int>(botSpawns.size()));
            spawn["name"] = "Bot " + std::to_string(i + 1) + " Spawn";
            spawn["transform"]["position"][2] =
                spawn["transform"]["position"][2].get<float>() + ahead;
            spawn["components"][0]["LocalPosition"][2] =
                spawn["components"][0]["LocalPosition"][2].get<float>() + ahead;
            children.push_back(spawn);
        }
        object["children"] = children;
    }
    if (!folder.Write("level.json", scene.dump())) {
        state.SkipWithError("cannot write the level");
        return;
    }
    constexpr int kFrames = 600;
    for (auto _ : state) {
        bench::HeadlessRace race((folder.root() / "level.json").string(), 1, 0.5f, true);
        if (!race.ok()) {
            state.SkipWithError("the level does not load");
            return;
        }
        race.Frame();  // the cars are made on the first frame
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i)
            race.Frame();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        state.counters["frame_us"] = 1e6 * s / kFrames;
    }
    state.counters["bots"] = bots;
}
BENCHMARK(BM_RaceFrameBots)
    ->ArgName("bots")
    ->Arg(1)
    ->Arg(20)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// `levels` levels won in a row by the autopilot from the main menu: the resident memory after
// the first ten and at the end, and its growth a level in between.
void BM_LevelsSoak(benchmark::State& state) {
    const auto levels = static_cast<int>(state.range(0));
    constexpr int kSettle = 10;
    for (auto _ : state) {
        bench::HeadlessRace race("", 1, 1.0f, false);
        if (!race.ok()) {
            state.SkipWithError("the first scene does not load");
            return;
        }
        int won = 0;
        bool wasWon = false;
        std::int64_t settled = 0, heapSettled = 0;
        const auto t0 = Clock::now();
        for (long frame = 0; won < levels; ++frame) {
            race.Frame();
            const GameController* level = race.world().FindObjectOfType<GameController>();
            const bool isWon = level && level->gameCompleted;
            if (isWon && !wasWon && ++won == kSettle) {
                settled = bench::ResidentBytes();
                heapSettled = bench::HeapBytes();
            }
            wasWon = isWon;
            if (frame > 7200L * levels) {
                state.SkipWithError("the autopilot got stuck");
                return;
            }
        }
        const std::int64_t end = bench::ResidentBytes();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["rss_settled_mb"] = static_cast<double>(settled) / (1 << 20);
        state.counters["rss_end_mb"] = static_cast<double>(end) / (1 << 20);
        state.counters["growth_kib_per_level"] =
            static_cast<double>(end - settled) / 1024.0 / (levels - kSettle);
        state.counters["heap_growth_kib_per_level"] =
            static_cast<double>(bench::HeapBytes() - heapSettled) / 1024.0 / (levels - kSettle);
    }
}
BENCHMARK(BM_LevelsSoak)
    ->ArgName("levels")
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
