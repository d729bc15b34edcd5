#pragma once
// A bezier path placed in a level: authored control points sampled into vertex points that lie
// evenly along the curve, for bots to follow.
//
// Control points are local positions under the path's object, chained cubic segments:
//   anchor, control, control, anchor, control, control, anchor, ...
// An open path needs 3k + 1 points (k >= 1 segments); a closed one needs 3k points, its last
// segment running from the last anchor through the last two controls back to the first point.
// Points beyond the last whole segment are ignored. Fewer than one segment gives no vertex points.
//
// Vertex points are in world coordinates, `spacing` world units apart along the curve (the gap is
// evened out so the last one lands exactly on the end), the first and last included; a closed
// path ends on its starting point again. They follow the object's transform and the fields:
// any change is picked up on the next query.
//
//   {"type": "TrackPath", "spacing": 2, "closed": false,
//    "controlPoints": [[0, 0, 0], [0, 0, 5], [5, 0, 10], [10, 0, 10]]}

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

class TrackPath : public Component {
public:
    // Upper bound on the vertex points of one path; a smaller spacing is widened to fit.
    static constexpr size_t kMaxPoints = 100000;

    std::vector<Vector3> controlPoints;
    // World units between neighbouring vertex points; must be above 0.
    float spacing = 1.0f;
    bool closed = false;

    size_t NumPoints() const;
    // Vertex point i in world coordinates; the zero vector when i is out of range.
    Vector3 GetPoint(size_t i) const;
    const std::vector<Vector3>& GetPoints() const;
    // Length of the curve in world units.
    float Length() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("controlPoints", controlPoints);
        v.Field("spacing", spacing);
        v.Field("closed", closed);
    }

private:
    // Resamples when the fields or the object's world transform differ from the last sampling.
    void Refresh() const;
    void Resample(const Matrix4& toWorld, bool report) const;

    mutable std::vector<Vector3> points_;
    mutable float length_ = 0.0f;
    mutable bool sampled_ = false;
    mutable std::vector<Vector3> sampledControlPoints_;
    mutable float sampledSpacing_ = 0.0f;
    mutable bool sampledClosed_ = false;
    mutable Matrix4 sampledToWorld_{1.0f};
};

}  // namespace engine
