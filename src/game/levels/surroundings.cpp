/*
 * Builds one mesh of the objects beside a track, and the scene object that draws it.
 * SurroundingsMesh steps each of the theme's props along the track, takes a point out to the side
 * from Track::At, drops it to sea level and has Buoy, Flag or MeshBuilder::Lump add shapes there;
 * the shore follows, stretch by stretch. The shapes all end in MeshBuilder::Face, which appends to
 * shared arrays that Mesh turns into Json. Variety comes from index and distance, not random
 * numbers, so that a rebuild gives the text CheckBuilt compares.
 */
#include "game/levels/surroundings.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace levels {

namespace {

// Cells of the scenery palette (textures/scenery_palette.png, 4 x 4 cells, row by row from
// the top).
enum Cell {
    kRed = 0,
    kWhite = 1,
    kYellow = 2,
    kRockDark = 3,
    kRockLight = 4,
    kSand = 5,
    kGrass = 6,
    kWood = 7,
    kBlue = 8,
    kOrange = 9,
    kForest = 10,
};
constexpr int kGrid = 4;

// Vertices, normals and texture coordinates grow in step, and triangles_ indexes into all three.
// Faces share no vertices, because each brings its own normal and colour.
class MeshBuilder {
public:
    // One flat face: its corners in order round it, facing along `normal`.
    void Face(const std::vector<dvec3>& corners, const dvec3& normal, int cell) {
        const int first = static_cast<int>(vertices_.size());
        // The middle of the palette cell, clear of the neighbouring colours; v counts from the
        // bottom, the rows from the top. Cell 6 (kGrass) is column 2, row 1: u = 2.5 / 4 = 0.625
        // and v = 1 - 1.5 / 4 = 0.625.
        const double u = (cell % kGrid + 0.5) / kGrid, v = 1.0 - (cell / kGrid + 0.5) / kGrid;
        for (const dvec3& c : corners) {
            vertices_.push_back(c);
            normals_.push_back(normal);
            uv_.push_back({u, v});
        }
        // Corners may run either way round: where their winding disagrees with `normal`, two
        // indices of each triangle are swapped. This needs at least three corners, the first three
        // not in one line.
        const bool flip =
            glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) < 0;
        // A fan from the first corner, so the face must be convex; four corners give 0-1-2 and
        // 0-2-3.
        for (size_t k = 1; k + 1 < corners.size(); ++k) {
            const int b = first + static_cast<int>(k), c = b + 1;
            triangles_.insert(triangles_.end(), {first, flip ? c : b, flip ? b : c});
        }
    }
    // A standing prism of `sides` round `base`, without its underside.
    void Prism(const dvec3& base, double radius, double height, int sides, int cell) {
        std::vector<dvec3> top;
        for (int k = 0; k < sides; ++k) {
            const double a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
            const dvec3 p0 = base + dvec3(std::cos(a0), 0, std::sin(a0)) * radius;
            const dvec3 p1 = base + dvec3(std::cos(a1), 0, std::sin(a1)) * radius;
            const dvec3 up(0, height, 0);
            const double mid = (a0 + a1) / 2;
            Face({p0, p1, p1 + up, p0 + up}, {std::cos(mid), 0, std::sin(mid)}, cell);
            top.push_back(p0 + up);
        }
        Face(top, {0, 1, 0}, cell);
    }
    // A box turned `heading` degrees about up, standing on `base`, without its underside.
    void Box(const dvec3& base, const dvec3& size, double heading, int cell) {
        const dvec3 x = Right(heading) * (size.x / 2), z = Direction(heading) * (size.z / 2);
        const dvec3 y(0, size.y, 0);
        const dvec3 c[4] = {base - x - z, base + x - z, base + x + z, base - x + z};
        for (int k = 0; k < 4; ++k) {
            const dvec3 a = c[k], b = c[(k + 1) % 4];
            Face({a, b, b + y, a + y}, glm::normalize(glm::cross(y, b - a)), cell);
        }
        Face({c[0] + y, c[1] + y, c[2] + y, c[3] + y}, {0, 1, 0}, cell);
    }
    // A rough lump: a squashed eight-faced stone, its corners pushed about by `seed`.
    void Lump(const dvec3& centre, double size, unsigned seed, int cell) {
        auto jitter = [&](int k) {
            // Unsigned arithmetic wraps, so a seed gives the same stone each time. The remainder
            // is 0 to 999, which makes the factor 0.75 to 1.2495.
            const unsigned h = (seed * 2654435761u) ^ (static_cast<unsigned>(k) * 40503u);
            return 0.75 + 0.5 * static_cast<double>(h % 1000u) / 1000.0;
        };
        const dvec3 top = centre + dvec3(0, size * 0.9 * jitter(0), 0);
        std::vector<dvec3> ring;
        for (int k = 0; k < 5; ++k) {
            const double a = 2 * kPi * k / 5 + seed;
            ring.push_back(centre + dvec3(std::cos(a), 0, std::sin(a)) * (size * jitter(k + 1)));
        }
        for (int k = 0; k < 5; ++k) {
            const dvec3 a = ring[static_cast<size_t>(k)],
                        b = ring[static_cast<size_t>((k + 1) % 5)];
            dvec3 n = glm::cross(b - a, top - a);
            // The middle of a ring edge lies outward from the centre, so a normal pointing against
            // it is turned round before Face takes its winding from it.
            if (glm::dot(n, (a + b) / 2.0 - centre) < 0) n = -n;
            Face({a, b, top}, glm::normalize(n), k % 2 ? cell : kRockLight);
        }
    }
    bool Empty() const { return triangles_.empty(); }
    Json Mesh() const {
        Json mesh;
        mesh["type"] = "Mesh";
        Json v = Json::array(), n = Json::array(), uv = Json::array();
        for (const dvec3& p : vertices_)
            v.push_back(Vec(p));
        for (const dvec3& p : normals_)
            n.push_back(Vec(p));
        for (const glm::dvec2& p : uv_)
            uv.push_back(Json::array({Round(p.x), Round(p.y)}));
        mesh["vertices"] = v;
        mesh["normals"] = n;
        mesh["uv"] = uv;
        mesh["triangles"] = triangles_;
        return mesh;
    }

private:
    std::vector<dvec3> vertices_, normals_;
    std::vector<glm::dvec2> uv_;
    std::vector<int> triangles_;
};

void Buoy(MeshBuilder& b, const dvec3& at, int index) {
    b.Prism(at - dvec3(0, 0.2, 0), 0.45, 0.55, 8, kRed);
    b.Prism(at + dvec3(0, 0.35, 0), 0.38, 0.3, 8, kWhite);
    // The parity of `index` also picks the side of the track, so with a positive offset the red
    // tops stand on the right and the yellow ones on the left.
    b.Prism(at + dvec3(0, 0.65, 0), 0.3, 0.35, 8, index % 2 ? kRed : kYellow);
    b.Prism(at + dvec3(0, 1.0, 0), 0.05, 0.5, 4, kWood);
}

// A pole from the sea to above the track, with its flag flying off the track.
void Flag(MeshBuilder& b, const dvec3& at, double top, double heading, double side, int index) {
    const double height = top - at.y;
    b.Prism(at, 0.08, height, 4, kWhite);
    const int colours[] = {kBlue, kOrange, kYellow, kRed};
    const dvec3 out = Right(heading) * (side * 0.75);
    // The flag's lower edge is 1.0 below the tip and the flag is 0.9 high, so the pole shows 0.1
    // above it.
    b.Box(at + out + dvec3(0, height - 1.0, 0), {1.5, 0.9, 0.04}, heading + 90, colours[index % 4]);
}

}  // namespace

Json SurroundingsMesh(const Track& track, const Json& theme) {
    MeshBuilder b;
    const double sea = track.SeaLevel();
    const double half = track.Width() / 2;
    const double length = track.Length();
    // Runs on through all the props instead of starting again for each: if the first prop places
    // three, the next begins at 3, on the right.
    int index = 0;
    for (const Json& prop : theme.value("props", Json::array())) {
        const std::string kind = Text(prop, "kind", "");
        // At least 2 apart: a spacing of zero or less would keep the loop below from ever reaching
        // the end of the track.
        const double every = std::max(2.0, Number(prop, "every", 10));
        const double offset = Number(prop, "offset", 5);
        if (kind != "buoy" && kind != "rock" && kind != "flag")
            throw BuildError("a theme's prop is a buoy, rock or flag, not \"" + kind + "\"");
        for (double s = every / 2; s < length; s += every, ++index) {
            const double side = index % 2 ? 1.0 : -1.0;
            const Frame f = track.At(s, side * (half + offset));
            const dvec3 at(f.position.x, sea, f.position.z);
            if (kind == "buoy") {
                Buoy(b, at, index);
            } else if (kind == "rock") {
                // Five sizes in turn, from 1.2 to 2.1: index 0 gives 1.2, index 1 gives 7 % 5 = 2
                // and so 1.65, index 2 gives 2.1.
                const double size = 1.2 + 0.9 * ((index * 7) % 5) / 4.0;
                b.Lump(at - dvec3(0, 0.3, 0), size, static_cast<unsigned>(index + 1), kRockDark);
            } else {
                // The pole ends 3 above the track at this distance. On a level track at height 0
                // with the default fall depth the sea is at -6, so the pole is 9 tall.
                Flag(b, at, track.At(s).position.y + 3.0, f.heading, side, index);
            }
        }
    }
    // The shore: a beach and the land behind it, a long way off to one side, stretch by stretch.
    if (theme.contains("shore")) {
        const Json& shore = theme["shore"];
        const double side = Number(shore, "side", -1) < 0 ? -1.0 : 1.0;
        const double distance = Number(shore, "distance", 30);
        for (const Segment& seg : track.Segments()) {
            const dvec3 along = Direction(seg.heading), out = Right(seg.heading) * side;
            // Strips run 12 past both ends of their stretch, so that they overlap their neighbours
            // where a turn would otherwise open a wedge between them.
            const dvec3 a = seg.start - along * 12.0, c = seg.start + along * (seg.length + 12.0);
            // Ignores the height of `p`: the shore stays level with the sea while the track climbs
            // or falls.
            auto at = [&](const dvec3& p, double lateral, double height) {
                return dvec3(p.x, sea + height, p.z) + out * lateral;
            };
            const double beach = distance + 7, land = distance + 60;
            b.Face({at(a, distance, 0.05), at(c, distance, 0.05), at(c, beach, 0.5),
                    at(a, beach, 0.5)},
                   {0, 1, 0}, kSand);
            b.Face({at(a, beach, 0.5), at(c, beach, 0.5), at(c, land, 1.2), at(a, land, 1.2)},
                   {0, 1, 0}, kGrass);
            // Lumps land 4 to 24 behind the beach, well inside the grass, which is 53 deep. At s =
            // 4 the remainder is 14.8, at s = 13 it is 8.1, so they do not form a row.
            for (double s = 4; s < seg.length; s += 9)
                b.Lump(at(seg.start + along * s, beach + 4 + std::fmod(s * 3.7, 20.0), 0.8),
                       2.0 + std::fmod(s, 3.0), static_cast<unsigned>(s * 13), kForest);
        }
    }
    // Null tells BuildAll to write no scenery file for this level.
    return b.Empty() ? Json() : b.Mesh();
}

Json Surroundings(const std::string& name) {
    Json o;
    o["name"] = "Scenery";
    o["components"] = Json::array({{{"type", "MeshRenderer"},
                                    {"mesh", "assets/" + SceneryMeshPathFor(name)},
                                    {"material", "assets/materials/scenery.json"},
                                    // Far below the track and out in the sea: no shadow worth
                                    // the map's room.
                                    {"castShadows", false}}});
    return o;
}

}  // namespace levels
