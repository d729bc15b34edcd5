// Reading JSON objects of many keys, as a large save or scene holds: the time should grow with
// the number of keys, not with its square.

#include <string>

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

}  // namespace
