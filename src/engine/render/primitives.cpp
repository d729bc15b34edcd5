/*
 * Builds the built-in shapes in code and hands them out as meshes. Each shape adds vertices and
 * triangles to a Builder: flat faces through Quad, round walls through AddRevolution, round ends
 * through AddDisc; Finish then turns the arrays into a Mesh. Winding is settled in one place,
 * Triangle, from the vertex normals, so a shape must supply outward normals but need not care
 * which way round its corners run. PrimitiveMeshes keeps the results, one slot per type, so later
 * requests share them.
 */
#include "engine/render/primitives.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.hpp"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// v, n and uv grow together, one entry each per vertex, so an index from Vertex serves all three;
// tris holds three such indices per triangle.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<int> tris;

    int Vertex(const Vector3& p, const Vector3& normal, const Vector2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    // Orders the corners so that the face's normal agrees with its vertices' normals.
    void Triangle(int a, int b, int c) {
        // Swapping two corners reverses the cross product. Only the sign of the dot product
        // counts, so nothing is normalised. On the ramp's +x side the corners as given face -x
        // while their normals face +x, so b and c are swapped.
        const Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }
    // A flat four-cornered face, corners in order around it.
    void Quad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
              const Vector3& normal) {
        // Each face gets four vertices of its own, so faces that meet at an edge keep separate
        // normals and the edge stays sharp. The triangles share the diagonal from p0 to p2.
        const int a = Vertex(p0, normal, {0, 0});
        const int b = Vertex(p1, normal, {1, 0});
        const int c = Vertex(p2, normal, {1, 1});
        const int d = Vertex(p3, normal, {0, 1});
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetName(name);
        // The arrays are given up to the mesh, so this must be the last use of the builder.
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(tris));
        return mesh;
    }
};

void AddBox(Builder& b, const Vector3& half) {
    const float x = half.x, y = half.y, z = half.z;
    b.Quad({x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}, {1, 0, 0});
    b.Quad({-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}, {-1, 0, 0});
    b.Quad({-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}, {0, 1, 0});
    b.Quad({-x, -y, z}, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {0, -1, 0});
    b.Quad({x, -y, z}, {x, y, z}, {-x, y, z}, {-x, -y, z}, {0, 0, 1});
    b.Quad({-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}, {0, 0, -1});
}

// A ring band of a surface of revolution about y: rows of (radius, height, normal) from bottom
// to top.
struct Row {
    float radius;
    float y;
    Vector2 normal;  // (outwards, up)
    float v;
};

void AddRevolution(Builder& b, const std::vector<Row>& rows, int segments) {
    // The builder may already hold vertices, so row indices count from here.
    const int first = static_cast<int>(b.v.size());
    for (const Row& r : rows) {
        // The last column repeats the first one's position with u = 1; without it the closing
        // segment would run from u = 23/24 back to 0.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const Vector3 normal =
                glm::normalize(Vector3(c * r.normal.x, r.normal.y, sn * r.normal.x));
            b.Vertex({c * r.radius, r.y, sn * r.radius}, normal,
                     {static_cast<float>(s) / static_cast<float>(segments), r.v});
        }
    }
    // With 24 segments a row takes 25 vertices, so vertex s of row 2 is first + 50 + s.
    const int stride = segments + 1;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            const int a = first + static_cast<int>(i) * stride + s;
            const int c = a + stride;
            // Rows of radius 0 (the poles) make one triangle, not two.
            if (rows[i].radius > 1e-6f) b.Triangle(a, a + 1, c + 1);
            // The first triangle has its edge on row i and this one on row i + 1, so the one
            // dropped at a pole is the one without area. The limit is above zero because the
            // cosine of a rounded quarter turn may not be exactly 0.
            if (rows[i + 1].radius > 1e-6f) b.Triangle(a, c + 1, c);
        }
    }
}

void AddDisc(Builder& b, float y, float radius, float up, int segments) {
    const Vector3 normal(0.0f, up, 0.0f);
    // A fan around the centre. The rim is not shared with a wall, whose normals point sideways.
    const int centre = b.Vertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    const int first = static_cast<int>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, normal,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s)
        b.Triangle(centre, first + s, first + s + 1);
}

// Rows of a half sphere of radius r centred at height cy, from its equator towards the pole.
std::vector<Row> Hemisphere(float r, float cy, bool top, int rings, float v0, float v1) {
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        // The angle goes from 0 at the equator, where the radius is r, to a quarter turn at the
        // pole, where it is about 0.
        const float a = t * kPi * 0.5f;
        const float up = top ? std::sin(a) : -std::sin(a);
        rows.push_back({r * std::cos(a), cy + r * up, {std::cos(a), up}, v0 + (v1 - v0) * t});
    }
    // The loop ran from equator to pole. The lower half is reversed so that it ends at its
    // equator, where the callers append the upper half.
    if (!top) std::reverse(rows.begin(), rows.end());
    return rows;
}

}  // namespace

std::shared_ptr<Mesh> MakePrimitiveMesh(PrimitiveType type) {
    Builder b;
    constexpr int kSegments = 24;
    switch (type) {
        case PrimitiveType::None:
            return nullptr;
        case PrimitiveType::Box:
            AddBox(b, Vector3(0.5f));
            return b.Finish("Box");
        case PrimitiveType::Sphere: {
            std::vector<Row> rows = Hemisphere(0.5f, 0.0f, false, 8, 0.0f, 0.5f);
            std::vector<Row> top = Hemisphere(0.5f, 0.0f, true, 8, 0.5f, 1.0f);
            // Both halves have a row at the equator, so the second is left out: 9 + 8 = 17 rows.
            rows.insert(rows.end(), top.begin() + 1, top.end());
            AddRevolution(b, rows, kSegments);
            return b.Finish("Sphere");
        }
        case PrimitiveType::Cylinder:
            AddRevolution(b, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, kSegments);
            AddDisc(b, 1.0f, 0.5f, 1.0f, kSegments);
            AddDisc(b, -1.0f, 0.5f, -1.0f, kSegments);
            return b.Finish("Cylinder");
        case PrimitiveType::Capsule: {
            std::vector<Row> rows = Hemisphere(0.5f, -0.5f, false, 6, 0.0f, 0.25f);
            std::vector<Row> top = Hemisphere(0.5f, 0.5f, true, 6, 0.75f, 1.0f);
            // Both equators stay here, at y = -0.5 and y = 0.5: the band between them is the
            // straight wall, and the poles lie at -1 and 1.
            rows.insert(rows.end(), top.begin(), top.end());
            AddRevolution(b, rows, kSegments);
            return b.Finish("Capsule");
        }
        case PrimitiveType::Plane:
            b.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
            return b.Finish("Plane");
        case PrimitiveType::Ramp: {
            const float h = 0.5f;
            // The slope rises along (0, 1, 1), and (0, 1, -1) is at right angles to it, pointing
            // up and back towards the low edge.
            const Vector3 slope = glm::normalize(Vector3(0.0f, 1.0f, -1.0f));
            b.Quad({-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, slope);
            b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
            b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
            // The low edge has no height, so the sides are triangles. Both list their corners in
            // the same order, and Triangle turns the one that needs it.
            for (float x : {-h, h}) {
                const Vector3 side(x > 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
                const int a = b.Vertex({x, -h, -h}, side, {0, 0});
                const int c = b.Vertex({x, -h, h}, side, {1, 0});
                const int d = b.Vertex({x, h, h}, side, {1, 1});
                b.Triangle(a, c, d);
            }
            return b.Finish("Ramp");
        }
    }
    // Reached only with a value outside the enumeration.
    return nullptr;
}

PrimitiveMeshes& PrimitiveMeshes::Of(World& world) {
    return world.Service<PrimitiveMeshes>();
}

const std::shared_ptr<Mesh>& PrimitiveMeshes::Get(PrimitiveType type) {
    // The enum value is the index, so a new type also needs a larger array. The slot for None
    // stays null.
    auto& slot = meshes_[static_cast<size_t>(type)];
    if (!slot && type != PrimitiveType::None) slot = MakePrimitiveMesh(type);
    return slot;
}

}  // namespace engine
