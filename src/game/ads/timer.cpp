/*
 * Stamps the current world's clock in Update and measures the distance from that stamp in IsReady;
 * without a world the clock reads zero.
 */
#include "game/ads/timer.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace {
float FrameTime() {
    engine::World* world = engine::World::Current();
    return world ? static_cast<float>(world->time().time) : 0.0f;
}
}  // namespace

void Timer::Update() {
    time = FrameTime();
}

bool Timer::IsReady() const {
    const float elapsed = std::fabs(FrameTime() - time);
    engine::log::Info("Since LastAd: {}", elapsed);
    // Strictly greater: with a delay of 30, exactly 30 elapsed is still not ready.
    return elapsed > delay;
}
