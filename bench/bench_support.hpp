#pragma once
// Components and a throw-away assets folder shared by the engine benchmarks.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"

namespace bench {

// Does nothing each frame: what the frame costs for a component that only takes part.
class IdleBehaviour : public engine::Behaviour {
public:
    void Update() override {}
};

// Counts its frames, so a benchmark can check that the world really ran its updates.
class FrameProbe : public engine::Behaviour {
public:
    long updates = 0;
    void Update() override { ++updates; }
};

// A typical game behaviour's serialised shape: numbers, a vector, text and a reference.
class Spinner : public engine::Behaviour {
public:
    float speed = 90.0f;
    engine::Vector3 axis{0.0f, 1.0f, 0.0f};
    std::string label;
    engine::Ref<engine::GameObject> target;

    void Update() override {}

    template <class V>
    void Reflect(V& v) {
        v.Field("speed", speed);
        v.Field("axis", axis);
        v.Field("label", label);
        v.Field("target", target);
    }
};

// Plain data on an object, without per-frame hooks.
class Marker : public engine::Component {
public:
    int id = 0;
    engine::Color tint;
    bool visible = true;

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("tint", tint);
        v.Field("visible", visible);
    }
};

inline void RegisterBenchTypes(engine::Registry& registry) {
    engine::RegisterCoreTypes(registry);
    registry.Register<IdleBehaviour>("Bench.IdleBehaviour");
    registry.Register<FrameProbe>("Bench.FrameProbe");
    registry.Register<Spinner>("Bench.Spinner");
    registry.Register<Marker>("Bench.Marker");
}

// A fresh folder under the system's temp folder, removed again when this goes away.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes `text` to `relative` under the folder; false (and logged) when it can't.
    bool Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path root_;
};

// Reports `perIteration` items a pass and the time each one took, as "per_item" seconds.
void ReportPerItem(benchmark::State& state, double perIteration, const char* name);

}  // namespace bench
