// Spawning and removing prefab instances, as a level does with pickups and effects: clone,
// wake, one frame alive, destroy and free.

#include <vector>

#include "bench_support.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefab.hpp"

namespace {

// A small car-like prefab: a body with two wheels, one carrying a light, and references between
// them that every copy has to point into itself.
constexpr const char* kPrefab = R"({
  "@id": "body",
  "name": "BenchCar",
  "transform": {"position": [0, 0.5, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
  "components": [
    {"type": "Bench.Spinner", "speed": 45, "axis": [0, 1, 0], "label": "body",
     "target": "@body/WheelFront"},
    {"type": "Bench.Marker", "id": 1, "tint": "#ff8800", "visible": true}
  ],
  "children": [
    {"name": "WheelFront", "transform": {"position": [0, 0, 1.2]},
     "components": [{"type": "Bench.Spinner", "speed": 720, "axis": [1, 0, 0], "label": "front",
                     "target": "@body"}],
     "children": [
       {"name": "Light", "transform": {"position": [0, 0.2, 0.3]},
        "components": [{"type": "Bench.Marker", "id": 3, "tint": [1, 1, 0.8]}]}
     ]},
    {"name": "WheelBack", "transform": {"position": [0, 0, -1.2]},
     "components": [{"type": "Bench.Spinner", "speed": 720, "axis": [1, 0, 0], "label": "back"}]}
  ]
})";

void BM_PrefabInstantiateDestroy(benchmark::State& state) {
    const auto instances = static_cast<int>(state.range(0));
    bench::TempAssets assets;
    if (!assets.Write("prefabs/bench_car.json", kPrefab)) {
        state.SkipWithError("could not write the prefab file");
        return;
    }
    engine::Registry registry;
    bench::RegisterBenchTypes(registry);
    engine::World world(registry, engine::Project{},
                        engine::WorldOptions{.assetsRoot = assets.root()});
    std::shared_ptr<engine::Prefab> prefab;
    try {
        prefab = world.assets().Load<engine::Prefab>("prefabs/bench_car.json");
    } catch (const engine::LoadError& e) {
        engine::log::Error("{}", e.what());
        state.SkipWithError("the prefab did not load");
        return;
    }
    std::vector<engine::GameObject*> spawned;
    spawned.reserve(static_cast<size_t>(instances));
    const engine::Quaternion facing = engine::EulerToQuaternion({0.0f, 30.0f, 0.0f});

    for (auto _ : state) {
        for (int i = 0; i < instances; ++i) {
            const engine::Vector3 at{static_cast<float>(i % 40) * 3.0f, 0.0f,
                                     static_cast<float>(i / 40) * 3.0f};
            spawned.push_back(world.Instantiate(*prefab, at, facing));
        }
        for (engine::GameObject* o : spawned)
            world.Destroy(o);
        spawned.clear();
        world.Step(1.0 / 60.0);  // Start and one Update, then the destructions free them
    }

    if (world.activeScene().rootCount() != 0) {
        state.SkipWithError("destroyed instances were not freed");
        return;
    }
    bench::ReportPerItem(state, instances, "per_instance");
}
// The larger batch shows whether the cost per instance stays flat as more die in one frame.
BENCHMARK(BM_PrefabInstantiateDestroy)
    ->ArgName("instances")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
