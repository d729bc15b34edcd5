// One audio callback's work: a 512-sample buffer mixed from the music loop and a handful of
// effects, as in a busy moment of a race.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/mixer.hpp"

namespace {

void BM_MixerCallback(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    auto clip = std::make_shared<const engine::AudioClip>(
        engine::AudioClip{22050, std::vector<std::int16_t>(22050 * 8, 1000)});
    engine::Mixer mixer(22050);
    for (int i = 0; i < voices; ++i)
        mixer.Play(clip, 0.5f, /*loop=*/true);
    std::vector<std::int16_t> buffer(512);
    for (auto _ : state) {
        mixer.Mix(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MixerCallback)->Arg(1)->Arg(8)->Arg(24);

}  // namespace
