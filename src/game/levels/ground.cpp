#include "game/levels/ground.hpp"

#include <vector>

namespace levels {

namespace {

constexpr double kWeldTolerance = 0.1;
constexpr const char* kTrackMaterial = "assets/materials/track.json";
constexpr const char* kRampMaterial = "assets/materials/ramp.json";
constexpr const char* kBoxMesh = "assets/meshes/track_box.json";
constexpr const char* kFrontedBoxMesh = "assets/meshes/track_box_fronted.json";
constexpr const char* kRampMesh = "assets/meshes/track_ramp.json";

// The collision shapes the ground pieces are made of, in their own unit space.
struct UnitShape {
    std::vector<dvec3> vertices;
    std::vector<int> triangles;
};

// Only the faces a car can meet from outside: the top, the two sides, and the front where a
// piece begins after a gap. The faces that pieces share at their joints, and the undersides,
// are left out: a car sliding over a joint must not catch on them, nor slip under a ramp's lip.
const std::vector<dvec3>& CubeCorners() {
    static const std::vector<dvec3> corners{{-.5, -.5, -.5}, {.5, -.5, -.5}, {.5, .5, -.5},
                                            {-.5, .5, -.5},  {-.5, -.5, .5}, {.5, -.5, .5},
                                            {.5, .5, .5},    {-.5, .5, .5}};
    return corners;
}

const UnitShape& BoxShape() {
    static const UnitShape box{CubeCorners(),
                               {3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5}};
    return box;
}

const UnitShape& FrontedBoxShape() {
    static const UnitShape box{
        CubeCorners(), {3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5, 0, 3, 2, 0, 2, 1}};
    return box;
}

// A wedge rising from its low end (z = -0.5, at the bottom) to its high end (z = +0.5, at the
// top), as the renderer's ramp primitive is drawn: the slope and the two sides.
const UnitShape& RampShape() {
    static const UnitShape ramp{{{-.5, -.5, -.5},
                                 {.5, -.5, -.5},
                                 {-.5, -.5, .5},
                                 {.5, -.5, .5},
                                 {-.5, .5, .5},
                                 {.5, .5, .5}},
                                {0, 4, 5, 0, 5, 1, 0, 2, 4, 1, 5, 3}};
    return ramp;
}

Json ShapeMesh(const UnitShape& shape) {
    Json mesh;
    mesh["type"] = "Mesh";
    Json vertices = Json::array();
    for (const dvec3& v : shape.vertices)
        vertices.push_back(Vec(v));
    mesh["vertices"] = vertices;
    mesh["triangles"] = shape.triangles;
    return mesh;
}

const char* MeshOf(const Piece& p) {
    return p.ramp ? kRampMesh : p.fronted ? kFrontedBoxMesh : kBoxMesh;
}

const UnitShape& ShapeOf(const Piece& p) {
    return p.ramp ? RampShape() : p.fronted ? FrontedBoxShape() : BoxShape();
}

}  // namespace

Json TrackObject(const Track& track) {
    Json o;
    o["@id"] = "track";
    o["name"] = "Track";
    o["components"] = Json::array({{{"type", "Track"}, {"groundOffset", track.GroundOffset()}}});
    return o;
}

Json Ground(const Track& track, const std::string& meshPath) {
    Json g;
    g["@id"] = "ground";
    g["name"] = "Ground";
    g["layer"] = "Ground";
    g["components"] = Json::array({{{"type", "GroundColliderGenerator"},
                                    {"distanceToleration", kWeldTolerance},
                                    {"groundMaterial", kGroundPhysics}},
                                   {{"type", "MeshCollider"},
                                    {"sharedMesh", "assets/" + meshPath},
                                    {"sharedMaterial", kGroundPhysics}}});
    Json children = Json::array();
    for (const Piece& p : track.Pieces()) {
        Json c;
        c["name"] = p.name;
        c["layer"] = "Ground";
        c["transform"] = Transform(p.position, p.euler, p.scale);
        c["components"] = Json::array(
            {{{"type", "MeshRenderer"},
              {"primitive", p.ramp ? "Ramp" : "Box"},
              {"material", p.ramp ? kRampMaterial : kTrackMaterial},
              // Its shadow could only fall on the sea, which takes none.
              {"castShadows", false}},
             {{"type", "MeshCollider"}, {"enabled", false}, {"sharedMesh", MeshOf(p)}}});
        children.push_back(c);
    }
    g["children"] = children;
    return g;
}

Json GroundMesh(const Track& track) {
    std::vector<dvec3> unique;
    std::vector<int> triangles;
    for (const Piece& p : track.Pieces()) {
        const UnitShape& shape = ShapeOf(p);
        const glm::dquat q = Euler(p.euler);
        std::vector<int> map;
        for (const dvec3& v : shape.vertices) {
            const dvec3 w = p.position + q * (v * p.scale);
            const dvec3 r{Round(w.x), Round(w.y), Round(w.z)};
            int d = -1;
            for (size_t j = 0; j < unique.size(); ++j)
                if (glm::length(unique[j] - r) <= kWeldTolerance) d = static_cast<int>(j);
            if (d < 0) {
                unique.push_back(r);
                d = static_cast<int>(unique.size()) - 1;
            }
            map.push_back(d);
        }
        for (int t : shape.triangles)
            triangles.push_back(map[static_cast<size_t>(t)]);
    }
    Json mesh;
    mesh["type"] = "Mesh";
    Json vertices = Json::array();
    for (const dvec3& v : unique)
        vertices.push_back(Vec(v));
    mesh["vertices"] = vertices;
    mesh["triangles"] = triangles;
    return mesh;
}

std::vector<std::pair<std::string, Json>> PieceMeshes() {
    return {{std::string(kBoxMesh).substr(7), ShapeMesh(BoxShape())},
            {std::string(kFrontedBoxMesh).substr(7), ShapeMesh(FrontedBoxShape())},
            {std::string(kRampMesh).substr(7), ShapeMesh(RampShape())}};
}

}  // namespace levels
