/*
 * Turns a list of corners into a lookup from distance to position. CalculateDistances stores the
 * running length at each corner, GetIndicesAtDistance finds the two entries around a distance, and
 * GetPointAtDistance blends their corners and converts the result to world space. The lengths are
 * a cache: after a change to the points or to closedLoop they are stale until CalculateDistances
 * runs again.
 */
#include "game/hazards/guideway.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/transform.hpp"

float Guideway::MaxDistance() const {
    return distances.empty() ? 0.0f : distances.back();
}

engine::Vector3 Guideway::StartPoint() const {
    return points.empty() ? transform().position() : ToWorld(points.front());
}

engine::Vector3 Guideway::EndPoint() const {
    return points.empty() ? transform().position() : ToWorld(points.back());
}

void Guideway::CalculateDistances() {
    distances.clear();
    distances.push_back(0.0f);
    const int n = PointsCount();
    const int last = closedLoop ? n : n - 1;
    for (int i = 1; i <= last; ++i) {
        // Corners (0,0,0), (3,0,0), (3,0,4) give 0, 3, 7; when closed, i = 3 wraps to corner 0 and
        // adds 5, giving 12.
        const float step =
            glm::distance(points[static_cast<size_t>(i % n)], points[static_cast<size_t>(i - 1)]);
        distances.push_back(distances.back() + step);
    }
}

Guideway::Segment Guideway::GetIndicesAtDistance(float distance) const {
    int lo = 0;
    int hi = static_cast<int>(distances.size()) - 1;
    // With entries 0, 3, 7, 12 and distance 5 the pair narrows from 0 and 3 to 1 and 3, then to 1
    // and 2.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (distances[static_cast<size_t>(mid)] < distance) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return {lo, hi};
}

engine::Vector3 Guideway::GetPointAtDistance(float distance) const {
    // Without corners there is nothing to follow; the object itself is the only answer.
    if (points.empty() || distances.empty()) return transform().position();
    const Segment s = GetIndicesAtDistance(distance);
    const float from = distances[static_cast<size_t>(s.lo)];
    // Coinciding corners give a zero length; the tiny minimum avoids 0/0, which would make t NaN.
    const float length = std::max(distances[static_cast<size_t>(s.hi)] - from,
                                  std::numeric_limits<float>::denorm_min());
    const float t = engine::Clamp01((distance - from) / length);
    const size_t n = points.size();
    // The closing entry of a closed guideway has no corner of its own; the modulo maps it to the
    // first.
    const engine::Vector3 local =
        glm::mix(points[static_cast<size_t>(s.lo) % n], points[static_cast<size_t>(s.hi) % n], t);
    return ToWorld(local);
}

engine::Vector3 Guideway::GetPointAtPercent(float percent) const {
    return GetPointAtDistance(MaxDistance() * percent);
}

void Guideway::Reset() {
    closedLoop = false;
    points = {engine::Vector3(0.0f), engine::Vector3(0.0f, 1.0f, 0.0f)};
    CalculateDistances();
}

void Guideway::Awake() {
    CalculateDistances();
}

engine::Vector3 Guideway::ToWorld(const engine::Vector3& local) const {
    return transform().TransformPoint(local);
}
