#include "game/levels/kerbs.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace levels {

namespace {

// Stripes this long, their outer face reaching this far down the track's side.
constexpr double kKerbStripe = 1.2;
constexpr double kKerbSide = 0.12;

}  // namespace

// Red and white stripes along both edges of every straight and ramp, painted on the track's
// top (inside its width, so they lie on what the cars drive on) and down its side a little.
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
    int stripe = 0;
    for (const Edge& e : track.Edges()) {
        const dvec3 along = Direction(e.heading), right = Right(e.heading);
        const dvec3 slope = glm::normalize(along * e.length + dvec3(0, e.rise, 0));
        const dvec3 up = glm::normalize(glm::cross(slope, right));
        const int count = std::max(1, static_cast<int>(std::round(e.length / kKerbStripe)));
        for (int k = 0; k < count; ++k, ++stripe) {
            if ((stripe % 2 == 0) != red) continue;
            const double t0 = static_cast<double>(k) / count,
                         t1 = static_cast<double>(k + 1) / count;
            const dvec3 p0 = e.start + along * (e.length * t0) + dvec3(0, e.rise * t0, 0);
            const dvec3 p1 = e.start + along * (e.length * t1) + dvec3(0, e.rise * t1, 0);
            for (double side : {-1.0, 1.0}) {
                const dvec3 outer = right * (side * e.width / 2);
                const dvec3 inner = right * (side * (e.width / 2 - kKerbWidth));
                const dvec3 lift = up * kKerbLift;
                const dvec3 a = p0 + inner + lift, b = p0 + outer + lift;
                const dvec3 c = p1 + outer + lift, d = p1 + inner + lift;
                quad(a, b, c, d, up);
                const dvec3 out = right * (side * 0.005), down = dvec3(0, -kKerbSide, 0);
                quad(b + out, b + out + down, c + out + down, c + out, right * side);
            }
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
