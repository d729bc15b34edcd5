#pragma once
// The engine's random source: one generator for the process, seeded by --seed or by the game's
// global settings, so that a seeded run is reproducible.

#include <cstdint>

namespace engine::Random {

void InitState(std::uint64_t seed);
// A seed the run was given (--seed): seeds now, and from then on InitState is ignored, so that
// the game's own seeding from the clock cannot undo a reproducible run.
void FixSeed(std::uint64_t seed);
bool seedFixed();
// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// Float in [0, 1].
float value();

}  // namespace engine::Random
