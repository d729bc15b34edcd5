/*
 * Measures positions along a polyline and turns them into shares of the way and a place. SetLine
 * comes first: it stores the running length at each point, from which Along interpolates, and the
 * finish's distance, by which Fraction divides.
 */
#include "game/race/race_standings.hpp"

#include <algorithm>
#include <limits>

void RaceStandings::SetLine(const std::vector<engine::Vector3>& points,
                            const engine::Vector3& finish) {
    points_ = points;
    cumulative_.clear();
    cumulative_.reserve(points_.size());
    float length = 0.0f;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) length += glm::distance(points_[i - 1], points_[i]);
        cumulative_.push_back(length);
    }
    // Has to follow the loop, since HasLine and Along both read cumulative_.
    finishAlong_ = HasLine() ? Along(finish) : 0.0f;
}

float RaceStandings::Along(const engine::Vector3& position) const {
    if (!HasLine()) return 0.0f;
    float best = std::numeric_limits<float>::max();
    float along = 0.0f;
    for (size_t i = 1; i < points_.size(); ++i) {
        const engine::Vector3 a = points_[i - 1];
        const engine::Vector3 ab = points_[i] - a;
        const float span = glm::dot(ab, ab);
        // The clamp keeps the nearest point on the segment; one of almost no length uses its
        // start, avoiding a division by zero. With lengths 10 and 20 at its ends, t = 0.3 gives
        // 13.
        const float t =
            span > 1e-8f ? std::clamp(glm::dot(position - a, ab) / span, 0.0f, 1.0f) : 0.0f;
        const engine::Vector3 nearest = a + ab * t;
        const float d = glm::dot(position - nearest, position - nearest);
        // On a tie the earlier segment wins.
        if (d < best) {
            best = d;
            along = cumulative_[i - 1] + (cumulative_[i] - cumulative_[i - 1]) * t;
        }
    }
    return along;
}

float RaceStandings::Fraction(const engine::Vector3& position) const {
    if (!HasLine() || finishAlong_ <= 0.0f) return 0.0f;
    return std::clamp(Along(position) / finishAlong_, 0.0f, 1.0f);
}

int RaceStandings::Place(float playerFraction, const std::vector<float>& racingFractions,
                         int finishedAhead) {
    // Only cars strictly ahead count, so a tie goes to the player.
    const auto ahead =
        std::count_if(racingFractions.begin(), racingFractions.end(),
                      [playerFraction](float fraction) { return fraction > playerFraction; });
    return 1 + std::max(0, finishedAhead) + static_cast<int>(ahead);
}
