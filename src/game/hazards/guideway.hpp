#pragma once
// A polyline, open or closed, in the local space of its object, that answers which point lies at
// a given distance along it. Lengths are measured between the local points (local units); the
// points handed out are in world space through the object's current placement, so a guideway
// that moves or turns takes its walkers with it.
//
//   {"type": "Guideway", "closedLoop": false, "points": [[0, 0, 0], [3, 0, 0], [3, 0, 4]]}

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

class Guideway : public engine::Behaviour {
public:
    // Adds a segment from the last point back to the first.
    bool closedLoop = false;
    // The corners, in order, in the object's local space.
    std::vector<engine::Vector3> points;

    int PointsCount() const { return static_cast<int>(points.size()); }
    // The total length, in local units.
    float MaxDistance() const;
    engine::Vector3 StartPoint() const;
    // The last authored point, also on a closed guideway.
    engine::Vector3 EndPoint() const;

    // Rebuilds the cumulative lengths; run on waking and after `points` change.
    void CalculateDistances();
    // World point at a distance along the line; below 0 the first point, beyond the end the end
    // of the last segment.
    engine::Vector3 GetPointAtDistance(float distance) const;
    engine::Vector3 GetPointAtPercent(float percent) const;
    // Cumulative length at each corner; a closed guideway has one more entry than points.
    const std::vector<float>& Distances() const { return distances; }

    // The starting shape of a new guideway: a one-unit rise.
    void Reset();
    void Awake() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("closedLoop", closedLoop);
        v.Field("points", points);
        v.Operation("CalculateDistances", &Guideway::CalculateDistances);
    }

private:
    struct Segment {
        int lo;
        int hi;
    };
    // Bisection over `distances`: the segment that ends at or after `distance`.
    Segment GetIndicesAtDistance(float distance) const;
    engine::Vector3 ToWorld(const engine::Vector3& local) const;

    std::vector<float> distances;
};
