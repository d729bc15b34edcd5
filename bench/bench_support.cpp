// The throw-away assets folder and the per-item report shared by the benchmarks.

#include <fstream>
#include <string>

#include <unistd.h>

#include "bench_support.hpp"
#include "engine/core/log.hpp"

namespace bench {

// Gives each benchmark a folder of its own, which Write fills and the destructor deletes. An empty
// root_ marks that no folder could be made: Write then returns false and the destructor removes
// nothing.
TempAssets::TempAssets() {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        auto candidate = base / ("springshot_bench_" + std::to_string(::getpid()) + "_" +
                                 std::to_string(attempt));
        // True only if the folder was newly made; an existing one gives false and the next number
        // is tried, so no folder is shared.
        if (std::filesystem::create_directories(candidate, ec)) {
            root_ = candidate;
            return;
        }
    }
    engine::log::Error("Could not make a temporary assets folder under {}", base.string());
}

TempAssets::~TempAssets() {
    if (root_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

bool TempAssets::Write(const std::string& relative, const std::string& text) const {
    if (root_.empty()) return false;
    const auto file = root_ / relative;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        engine::log::Error("Could not write {}", file.string());
        return false;
    }
    return true;
}

void ReportPerItem(benchmark::State& state, double perIteration, const char* name) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * perIteration));
    // The flags multiply by the iterations, divide by the time and invert: 10,000 items in a 1 ms
    // pass give 1e-7 s each.
    state.counters[name] = benchmark::Counter(
        perIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
