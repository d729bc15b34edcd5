#include "game/levels/kerbs.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace levels {

namespace {

// Stripes this long, their outer face reaching this far down the track's side.
constexpr double kKerbStripe = 1.2;
constexpr double kKerbSide = 0.12;

// The turn at a joint of two edges that meet end to start: degrees, positive to the right; 0
// where they do not meet (a gap between them) or go straight on.
double TurnBetween(const Edge& from, const Edge& to) {
    const dvec3 end = from.start + Direction(from.heading) * from.length + dvec3(0, from.rise, 0);
    if (glm::length(end - to.start) > 1e-6) return 0.0;
    return to.heading - from.heading;
}

// How much shorter a line `lateral` from the centre line runs at a joint with that turn: on the
// inside of the turn the two edges' lines meet before the joint (a mitre); on the outside they
// stop at the joint and the corner's arc carries on.
double Trim(double turn, double side, double lateral) {
    if (side * turn <= 0) return 0.0;
    return lateral * std::tan(std::abs(turn) * kPi / 360.0);
}

}  // namespace

// Red and white stripes along both edges of every straight and ramp, painted on the track's
// top (inside its width, so they lie on what the cars drive on) and down its side a little. At a
// turn they follow the bend: mitred on its inside, so that neither edge's stripes run out over
// the road, and round the rounded corner on its outside.
Json KerbMesh(const Track& track, bool red) {
    std::vector<dvec3> vertices, normals;
    std::vector<int> triangles;
    // Corners in order around the face; turned so that they face along `normal`.
    auto quad = [&](const dvec3& a, const dvec3& b, const dvec3& c, const dvec3& d,
                    const dvec3& normal) {
        const int first = static_cast<int>(vertices.size());
        for (const dvec3& v : {a, b, c, d}) {
            vertices.push_back(v);
            normals.push_back(normal);
        }
        const bool flip = glm::dot(glm::cross(b - a, c - a), normal) < 0;
        const int i1 = flip ? first + 2 : first + 1, i2 = flip ? first + 1 : first + 2;
        const int i3 = flip ? first + 3 : first + 2, i4 = flip ? first + 2 : first + 3;
        triangles.insert(triangles.end(), {first, i1, i2, first, i3, i4});
    };
    const std::vector<Edge>& edges = track.Edges();
    int stripe = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        const double turnIn = i > 0 ? TurnBetween(edges[i - 1], e) : 0.0;
        const double turnOut = i + 1 < edges.size() ? TurnBetween(e, edges[i + 1]) : 0.0;
        const dvec3 along = Direction(e.heading), right = Right(e.heading);
        const dvec3 slope = glm::normalize(along * e.length + dvec3(0, e.rise, 0));
        const dvec3 up = glm::normalize(glm::cross(slope, right));
        const dvec3 lift = up * kKerbLift;
        // A point of the line `lateral` to the right, `t` of the way along its trimmed length.
        auto at = [&](double side, double lateral, double t) {
            const double from = Trim(turnIn, side, lateral);
            const double to = e.length - Trim(turnOut, side, lateral);
            const double x = from + (to - from) * t;
            return e.start + along * x + dvec3(0, e.rise * x / e.length, 0) +
                   right * (side * lateral) + lift;
        };
        const int count = std::max(1, static_cast<int>(std::round(e.length / kKerbStripe)));
        for (int k = 0; k < count; ++k, ++stripe) {
            if ((stripe % 2 == 0) != red) continue;
            const double t0 = static_cast<double>(k) / count,
                         t1 = static_cast<double>(k + 1) / count;
            for (double side : {-1.0, 1.0}) {
                const double outer = e.width / 2, inner = e.width / 2 - kKerbWidth;
                const dvec3 a = at(side, inner, t0), b = at(side, outer, t0);
                const dvec3 c = at(side, outer, t1), d = at(side, inner, t1);
                quad(a, b, c, d, up);
                const dvec3 out = right * (side * 0.005), down = dvec3(0, -kKerbSide, 0);
                quad(b + out, b + out + down, c + out + down, c + out, right * side);
            }
        }
        if (turnOut == 0.0) continue;
        // Round the outside of the turn, about the joint, from this edge's side to the next's.
        const Edge& next = edges[i + 1];
        const double side = turnOut > 0 ? -1.0 : 1.0;
        const dvec3 joint = next.start + dvec3(0, kKerbLift, 0);
        // Within the round corner's many-sided top, which is what the cars drive on.
        const double radius = e.width / 2 * std::cos(kPi / kCornerSegments);
        const int pieces = std::max(
            1, static_cast<int>(std::round(radius * std::abs(turnOut) * kPi / 180 / kKerbStripe)));
        for (int k = 0; k < pieces; ++k, ++stripe) {
            if ((stripe % 2 == 0) != red) continue;
            const double h0 = e.heading + turnOut * k / pieces;
            const double h1 = e.heading + turnOut * (k + 1) / pieces;
            const dvec3 n0 = Right(h0) * side, n1 = Right(h1) * side;
            const dvec3 a = joint + n0 * (radius - kKerbWidth), b = joint + n0 * radius;
            const dvec3 c = joint + n1 * radius, d = joint + n1 * (radius - kKerbWidth);
            quad(a, b, c, d, dvec3(0, 1, 0));
            const dvec3 down = dvec3(0, -kKerbSide, 0);
            quad(b + n0 * 0.005, b + n0 * 0.005 + down, c + n1 * 0.005 + down, c + n1 * 0.005,
                 glm::normalize(n0 + n1));
        }
    }
    Json mesh;
    mesh["type"] = "Mesh";
    Json v = Json::array(), n = Json::array();
    for (const dvec3& p : vertices)
        v.push_back(Vec(p));
    for (const dvec3& p : normals)
        n.push_back(Vec(p));
    mesh["vertices"] = v;
    mesh["normals"] = n;
    mesh["triangles"] = triangles;
    return mesh;
}

Json TrackEdges(const std::string& name) {
    Json o;
    o["name"] = "Track Edges";
    Json children = Json::array();
    for (bool red : {true, false}) {
        Json c;
        c["name"] = red ? "Kerbs Red" : "Kerbs White";
        // Paint on the track: it casts no shadow of its own.
        c["components"] = Json::array({{{"type", "MeshRenderer"},
                                        {"mesh", "assets/" + KerbMeshPathFor(name, red)},
                                        {"material", red ? "assets/materials/kerb_red.json"
                                                         : "assets/materials/kerb_white.json"},
                                        {"castShadows", false}}});
        children.push_back(c);
    }
    o["children"] = children;
    return o;
}

}  // namespace levels
