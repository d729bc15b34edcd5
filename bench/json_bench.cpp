// Reading JSON objects of many keys, as a large save or scene holds: the time should grow with
// the number of keys, not with its square.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "engine/core/json.hpp"

namespace {

// Every member is written at the same length whatever the size ("key100042":100042), so that
// the sizes compare like for like: counting from 0, the members of 100,000 keys would be a
// third longer than those of 1,000 and the text read per key a third more.
std::string ObjectOfKeys(long keys) {
    std::string text = "{";
    for (long i = 0; i < keys; ++i) {
        if (i) text += ',';
        const std::string n = std::to_string(100000 + i);
        text += "\"key" + n + "\":" + n;
    }
    return text + "}";
}

void BM_JsonReadObject(benchmark::State& state) {
    const long keys = state.range(0);
    const std::string text = ObjectOfKeys(keys);
    engine::JsonLimits limits;
    limits.maxBytes = text.size();
    limits.maxKeys = static_cast<std::size_t>(keys);
    for (auto _ : state) {
        engine::Json j = engine::ParseJson(text, limits);
        benchmark::DoNotOptimize(j);
        // Reading is timed; handing the document back to the allocator is not.
        state.PauseTiming();
        engine::Json().swap(j);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * keys);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_JsonReadObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same, as one figure: the time of a read of N keys over that of a read of 1,000, linear
// growth being N / 1,000. Each round reads the two in turn, as many small reads as make up
// one large, so that both sizes are timed in the same moment of a busy machine: timed minutes
// apart, as the benchmark above times them, a shared machine's speed changes by more than
// the difference being looked for. The median of the rounds' ratios is reported.
void BM_JsonReadObjectGrowth(benchmark::State& state) {
    const long keys = state.range(0);
    const long smallKeys = 1000;
    const std::string large = ObjectOfKeys(keys), small = ObjectOfKeys(smallKeys);
    engine::JsonLimits limits;
    limits.maxBytes = large.size();
    limits.maxKeys = static_cast<std::size_t>(keys);
    using Clock = std::chrono::steady_clock;
    auto timedRead = [&](const std::string& text) {
        const auto t0 = Clock::now();
        engine::Json j = engine::ParseJson(text, limits);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(j);
        return std::chrono::duration<double>(t1 - t0).count();
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        double smallSeconds = 0;
        for (long i = 0; i < keys / smallKeys; ++i)
            smallSeconds += timedRead(small);
        const double largeSeconds = timedRead(large);
        state.SetIterationTime(largeSeconds);
        ratios.push_back(largeSeconds / (smallSeconds * smallKeys / keys));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_to_1000"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["linear"] = static_cast<double>(keys / smallKeys);
}
BENCHMARK(BM_JsonReadObjectGrowth)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace
