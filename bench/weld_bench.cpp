// Welding a track's merged collision mesh: tiles of their own four corners each, so that nearly
// every corner has copies at the seams, a little apart. The grid weld and the plain loop side by
// side at 20,000 vertices, and the grid weld alone at 200,000.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "game/hazards/vertex_weld.hpp"
#include "game/hazards/weld_reference.hpp"

namespace {

struct Tiles {
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
};

Tiles MakeTiles(int vertexCount) {
    Tiles t;
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> seam(-0.02f, 0.02f);
    const int tiles = vertexCount / 4;
    const int across = 50;
    for (int n = 0; n < tiles; ++n) {
        const float x = static_cast<float>(n % across);
        const float z = static_cast<float>(n / across);
        const int base = static_cast<int>(t.vertices.size());
        for (const auto& [dx, dz] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 0}}) {
            t.vertices.emplace_back(x + static_cast<float>(dx) + seam(rng), seam(rng),
                                    z + static_cast<float>(dz) + seam(rng));
        }
        t.triangles.insert(t.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return t;
}

constexpr float kTolerance = 0.1f;

void BM_Weld(benchmark::State& state) {
    const Tiles t = MakeTiles(static_cast<int>(state.range(0)));
    size_t unique = 0;
    for (auto _ : state) {
        WeldedVertices w = WeldVertices(t.vertices, t.triangles, kTolerance);
        unique = w.vertices.size();
        benchmark::DoNotOptimize(w.triangles.data());
    }
    state.counters["unique"] = static_cast<double>(unique);
}
BENCHMARK(BM_Weld)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_WeldReference(benchmark::State& state) {
    const Tiles t = MakeTiles(static_cast<int>(state.range(0)));
    size_t unique = 0;
    for (auto _ : state) {
        WeldedVertices w = WeldReference(t.vertices, t.triangles, kTolerance);
        unique = w.vertices.size();
        benchmark::DoNotOptimize(w.triangles.data());
    }
    state.counters["unique"] = static_cast<double>(unique);
}
BENCHMARK(BM_WeldReference)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
