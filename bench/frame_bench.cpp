// One frame over many components that take part in the frame and do nothing: the fixed cost the
// engine adds for every behaviour in a level.

#include "bench_support.hpp"

namespace {

void BM_IdleFrame(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    const auto perObject = static_cast<int>(state.range(1));
    engine::Registry registry;
    bench::RegisterBenchTypes(registry);
    engine::World world(registry, engine::Project{}, engine::WorldOptions{});
    for (int i = 0; i < objects; ++i) {
        engine::GameObject* o = world.CreateGameObject("Idle");
        for (int k = 0; k < perObject; ++k)
            o->AddComponent<bench::IdleBehaviour>();
    }
    // Not counted among the idle components; it checks the updates really run.
    bench::FrameProbe* probe = world.CreateGameObject("Probe")->AddComponent<bench::FrameProbe>();
    world.Step(1.0 / 60.0);  // every Start runs here, outside the measure

    for (auto _ : state)
        world.Step(1.0 / 60.0);

    if (probe->updates != static_cast<long>(state.iterations()) + 1) {
        state.SkipWithError("the frame did not update every behaviour");
        return;
    }
    state.counters["components"] = objects * perObject;
    bench::ReportPerItem(state, static_cast<double>(objects) * perObject, "per_component");
}
BENCHMARK(BM_IdleFrame)
    ->ArgNames({"objects", "per_object"})
    ->Args({10000, 1})
    ->Args({2500, 4})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
