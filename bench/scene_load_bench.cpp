// Loading a level-sized scene file: read, parse, build 2,000 objects with their components,
// resolve references, then wake the scene, replacing the one loaded before.

#include <string>

#include "bench_support.hpp"
#include "engine/core/json.hpp"

namespace {

constexpr int kRoots = 500;  // each with two children, the first with one more: 2,000 objects

// Placement follows from the object's number alone, so every run writes the same scene. The turn
// about y steps by 37 degrees and wraps below 360: object 10 gets 370 % 360 = 10.
engine::Json Transform(int i) {
    const float f = static_cast<float>(i);
    return {{"position", {f * 0.5f, 0.0f, f * 2.0f}},
            {"rotation", {0.0f, static_cast<float>((i * 37) % 360), 0.0f}},
            {"scale", {1.0f, 1.0f, 1.0f}}};
}

engine::Json SpinnerOf(int i, const std::string& target) {
    engine::Json c = {{"type", "Bench.Spinner"},
                      {"speed", 10.0f + static_cast<float>(i % 50)},
                      {"axis", {0, 1, 0}},
                      {"label", "spinner " + std::to_string(i)}};
    // An empty target leaves the key out altogether, rather than writing a reference to nothing.
    if (!target.empty()) c["target"] = target;
    return c;
}

engine::Json MarkerOf(int i) {
    return {{"type", "Bench.Marker"}, {"id", i}, {"tint", "#33aaff"}, {"visible", i % 3 != 0}};
}

// Numbers objects from the leaves up, four to a root, and hands the total back through
// objectCount. Root 0 makes Tip 0, Arm 1, Base 2 and Prop0 3, so root r itself is number 4r + 3
// and 500 roots end at 2,000. Each child is finished before the JSON of its parent, which takes it
// in by value.
std::string MakeScene(int indent, int& objectCount) {
    engine::Json objects = engine::Json::array();
    int n = 0;
    for (int r = 0; r < kRoots; ++r) {
        const std::string id = "root" + std::to_string(r);
        engine::Json grandchild = {
            {"name", "Tip"}, {"transform", Transform(n)}, {"components", {MarkerOf(n)}}};
        ++n;
        engine::Json first = {{"name", "Arm"},
                              {"transform", Transform(n)},
                              {"components", {SpinnerOf(n, "@" + id)}},
                              {"children", {grandchild}}};
        ++n;
        engine::Json second = {{"name", "Base"},
                               {"layer", 0},
                               {"transform", Transform(n)},
                               {"components", {MarkerOf(n)}}};
        ++n;
        // References run both ways: Arm points up at its root by "@id", and the root points down
        // by a path from that id, such as "@root0/Arm/Tip". The ids differ per root, so each
        // reference has one possible object.
        engine::Json root = {{"@id", id},
                             {"name", "Prop" + std::to_string(r)},
                             {"transform", Transform(n)},
                             {"components", {SpinnerOf(n, "@" + id + "/Arm/Tip"), MarkerOf(n)}},
                             {"children", {first, second}}};
        ++n;
        objects.push_back(std::move(root));
    }
    objectCount = n;
    return engine::Json{{"objects", objects}}.dump(indent);
}

// Counts the object itself and everything below it, so a leaf gives 1 and one whole Prop gives 4.
size_t CountObjects(const engine::GameObject& o) {
    size_t n = 1;
    for (size_t i = 0; i < o.childCount(); ++i)
        n += CountObjects(*o.child(i));
    return n;
}

void BM_LoadScene(benchmark::State& state) {
    bench::TempAssets assets;
    int objectCount = 0;
    const std::string scene = MakeScene(static_cast<int>(state.range(0)), objectCount);
    if (!assets.Write("scenes/bench_props.json", scene)) {
        state.SkipWithError("could not write the scene file");
        return;
    }
    engine::Registry registry;
    bench::RegisterBenchTypes(registry);
    engine::World world(registry, engine::Project{},
                        engine::WorldOptions{.assetsRoot = assets.root()});

    // Single mode replaces the scene of the previous pass, so from the second pass on the time
    // also covers taking 2,000 objects down.
    for (auto _ : state) {
        if (!world.LoadScene("scenes/bench_props.json", engine::LoadSceneMode::Single).ok()) {
            state.SkipWithError("the scene did not load");
            return;
        }
    }

    // Checked once after the timed loop, on the scene the last pass left, so the check costs the
    // measurement nothing. One root whose spinner or target is missing, or whose target is not a
    // Tip, keeps linked false for good.
    size_t loaded = 0;
    bool linked = true;
    for (engine::GameObject* root : world.activeScene().GetRootGameObjects()) {
        loaded += CountObjects(*root);
        const auto* spinner = root->GetComponent<bench::Spinner>();
        linked = linked && spinner && spinner->target && spinner->target->name() == "Tip";
    }
    if (loaded != static_cast<size_t>(objectCount) || !linked) {
        state.SkipWithError("the scene did not hold every object and reference");
        return;
    }
    state.counters["objects"] = objectCount;
    state.counters["file_kib"] = static_cast<double>(scene.size()) / 1024.0;
    bench::ReportPerItem(state, objectCount, "per_object");
}
// indent -1: the whole file on one line; 2: laid out as an editor writes it.
BENCHMARK(BM_LoadScene)->ArgName("indent")->Arg(-1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
