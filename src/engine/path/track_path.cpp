#include "engine/path/track_path.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {
namespace {

// Straight pieces per spacing when measuring the curve; enough that the measured gaps match the
// true arc to well under a percent on the tightest bends a track has.
constexpr float kPiecesPerSpacing = 8.0f;
constexpr size_t kMinPiecesPerSegment = 32;
constexpr size_t kMaxPiecesPerSegment = 8192;

bool SameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SamePoints(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (glm::length_t c = 0; c < 3; ++c) {
            if (!SameFloat(a[i][c], b[i][c])) return false;
        }
    }
    return true;
}

Vector3 Bezier(const Vector3& p0, const Vector3& c1, const Vector3& c2, const Vector3& p1,
               float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * p1;
}

struct Segments {
    const std::vector<Vector3>& points;
    size_t count;

    const Vector3& At(size_t i) const { return points[i % points.size()]; }
    // u runs from 0 to count: the whole part picks the segment, the rest is its parameter.
    Vector3 Evaluate(double u) const {
        size_t s = static_cast<size_t>(std::floor(u));
        if (s >= count) s = count - 1;
        const float t = static_cast<float>(u - static_cast<double>(s));
        return Bezier(At(3 * s), At(3 * s + 1), At(3 * s + 2), At(3 * s + 3), t);
    }
    float PolygonLength(size_t s) const {
        return glm::distance(At(3 * s), At(3 * s + 1)) +
               glm::distance(At(3 * s + 1), At(3 * s + 2)) +
               glm::distance(At(3 * s + 2), At(3 * s + 3));
    }
};

size_t SegmentCount(size_t controlPoints, bool closed) {
    if (closed) return controlPoints / 3;
    return controlPoints >= 4 ? (controlPoints - 1) / 3 : 0;
}

}  // namespace

size_t TrackPath::NumPoints() const {
    Refresh();
    return points_.size();
}

Vector3 TrackPath::GetPoint(size_t i) const {
    Refresh();
    return i < points_.size() ? points_[i] : Vector3(0.0f);
}

const std::vector<Vector3>& TrackPath::GetPoints() const {
    Refresh();
    return points_;
}

float TrackPath::Length() const {
    Refresh();
    return length_;
}

void TrackPath::Refresh() const {
    const Matrix4 toWorld = transform().localToWorldMatrix();
    const bool fieldsChanged = !sampled_ || !SamePoints(controlPoints, sampledControlPoints_) ||
                               !SameFloat(spacing, sampledSpacing_) || closed != sampledClosed_;
    if (!fieldsChanged && toWorld == sampledToWorld_) return;
    sampledControlPoints_ = controlPoints;
    sampledSpacing_ = spacing;
    sampledClosed_ = closed;
    sampledToWorld_ = toWorld;
    sampled_ = true;
    // Problems with the authored fields are reported once, not again each time the object moves.
    Resample(toWorld, fieldsChanged);
}

void TrackPath::Resample(const Matrix4& toWorld, bool report) const {
    points_.clear();
    length_ = 0.0f;
    const size_t count = SegmentCount(controlPoints.size(), closed);
    if (count == 0) {
        if (report) {
            log::Warning("{}: {} control points make no {} bezier segment; the path is empty",
                         ToString(), controlPoints.size(), closed ? "closed" : "open");
        }
        return;
    }
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        if (report)
            log::Warning("{}: spacing {} is not a number above 0; the path is empty", ToString(),
                         spacing);
        return;
    }

    // Bezier curves keep their shape under affine maps, so the curve is sampled in world units.
    const size_t used = closed ? 3 * count : 3 * count + 1;
    std::vector<Vector3> world(used);
    for (size_t i = 0; i < used; ++i)
        world[i] = Vector3(toWorld * Vector4(controlPoints[i], 1.0f));
    const Segments segments{world, count};

    // Arc-length table: parameter, place and distance travelled at the end of each straight piece.
    std::vector<double> params{0.0};
    std::vector<Vector3> places{segments.Evaluate(0.0)};
    std::vector<double> lengths{0.0};
    for (size_t s = 0; s < count; ++s) {
        const float estimate = segments.PolygonLength(s) / spacing * kPiecesPerSpacing;
        const size_t pieces = std::isfinite(estimate)
                                  ? std::clamp(static_cast<size_t>(std::min(estimate, 1e9f)) + 1,
                                               kMinPiecesPerSegment, kMaxPiecesPerSegment)
                                  : kMinPiecesPerSegment;
        for (size_t j = 1; j <= pieces; ++j) {
            const double u =
                static_cast<double>(s) + static_cast<double>(j) / static_cast<double>(pieces);
            const Vector3 p = segments.Evaluate(u);
            params.push_back(u);
            lengths.push_back(lengths.back() + glm::distance(places.back(), p));
            places.push_back(p);
        }
    }
    const double total = lengths.back();
    if (!std::isfinite(total)) {
        if (report)
            log::Warning("{}: control points are not finite; the path is empty", ToString());
        return;
    }
    length_ = static_cast<float>(total);

    double intervals = std::max(1.0, std::round(total / spacing));
    if (intervals > static_cast<double>(kMaxPoints - 1)) {
        if (report) {
            log::Warning("{}: spacing {} gives more than {} points on a {:.1f} long path; widened",
                         ToString(), spacing, kMaxPoints, total);
        }
        intervals = static_cast<double>(kMaxPoints - 1);
    }
    const size_t n = static_cast<size_t>(intervals);
    const double step = total / intervals;
    points_.reserve(n + 1);
    points_.push_back(world[0]);
    size_t piece = 0;
    for (size_t k = 1; k < n; ++k) {
        const double d = step * static_cast<double>(k);
        while (piece + 2 < lengths.size() && lengths[piece + 1] < d)
            ++piece;
        // The curve's speed changes within a piece, so the parameter is found by halving rather
        // than in proportion: the point then lies exactly its share of the piece from its start.
        const double wanted = d - lengths[piece];
        double lo = params[piece];
        double hi = params[piece + 1];
        for (int iteration = 0; iteration < 30; ++iteration) {
            const double mid = 0.5 * (lo + hi);
            if (glm::distance(places[piece], segments.Evaluate(mid)) < wanted) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        points_.push_back(segments.Evaluate(0.5 * (lo + hi)));
    }
    // The end exactly, so an open path stops on its last anchor and a closed one on its start.
    points_.push_back(closed ? world[0] : world.back());
}

}  // namespace engine
