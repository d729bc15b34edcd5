/*
 * Draws integers and floats from one process-wide 64-bit Mersenne Twister, so each result depends
 * on the draws before it; once FixSeed has set the shared flag, InitState does nothing.
 */
#include "engine/core/random.hpp"

#include <random>

namespace engine::Random {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator{0x5eed5eedULL};
    return generator;
}
bool& Fixed() {
    static bool fixed = false;
    return fixed;
}
}  // namespace

void InitState(std::uint64_t seed) {
    if (!Fixed()) Generator().seed(seed);
}

void FixSeed(std::uint64_t seed) {
    Generator().seed(seed);
    Fixed() = true;
}

bool seedFixed() {
    return Fixed();
}

int Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, so the generator does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Rejection keeps every value equally likely; std distributions differ between libraries.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    // The largest multiple of span that fits. For a span of 10, UINT64_MAX % 10 is 5, so the top
    // six values are redrawn; keeping them would favour remainders 0 to 5.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = Generator()();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(r % span));
}

float value() {
    // 24 random bits over [0, 1], both ends included.
    return static_cast<float>(Generator()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine::Random
