#include "car_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace car_model {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData& m;
    Detail detail;

    int Vertex(const Vector3& p, const Vector3& n, Cell cell) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(CellUV(cell));
        return static_cast<int>(m.vertices.size()) - 1;
    }
    // Corners ordered so that cross(b - a, c - a) agrees with the vertices' normals: outwards.
    void Triangle(int a, int b, int c) {
        const Vector3 face =
            glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0.0f) std::swap(b, c);
        m.triangles.insert(m.triangles.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// The grid positions along one axis of a rounded box face: the curve of the near edge, the
// flat middle in one step, the curve of the far edge.
std::vector<float> EdgeSteps(float half, float radius, int steps) {
    const float inner = half - radius;
    std::vector<float> s;
    for (int j = steps; j >= 1; --j)
        s.push_back(-(inner + radius * std::sin(0.5f * kPi * j / steps)));
    s.push_back(-inner);
    s.push_back(inner);
    for (int j = 1; j <= steps; ++j)
        s.push_back(inner + radius * std::sin(0.5f * kPi * j / steps));
    return s;
}

// Edges rounded less than this (lights, bumpers, the roof) take one rounding step fewer: at any
// distance a step less moves their outline by well under a pixel.
constexpr float kFineRadius = 0.06f;
// On the furthest level, edges rounded less than this are too small to see: those boxes are
// left plain.
constexpr float kSmallestBevel = 0.03f;

// A box whose edges and corners are cut off in one flat bevel, the bevels' normals blending from
// one face to the next: from a distance it shades like the rounded box, at 44 triangles.
void BevelledBox(Builder& b, const Vector3& centre, const Vector3& half, float radius, Cell cell) {
    const Vector3 inner = half - Vector3(radius);
    const int first = static_cast<int>(b.m.vertices.size());
    // Each face's four corners, pulled in from the box's corners by the radius.
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {-1.0f, 1.0f})
            for (const float su : {-1.0f, 1.0f})
                for (const float sv : {-1.0f, 1.0f}) {
                    Vector3 p(0.0f), n(0.0f);
                    p[axis] = sign * half[axis];
                    p[(axis + 1) % 3] = su * inner[(axis + 1) % 3];
                    p[(axis + 2) % 3] = sv * inner[(axis + 2) % 3];
                    n[axis] = sign;
                    b.Vertex(centre + p, n, cell);
                }
    // The corner of `axis`'s face nearest the box's corner on the sides `s`.
    const auto at = [&](int axis, const Vector3& s) {
        return first + (axis * 2 + (s[axis] > 0)) * 4 + (s[(axis + 1) % 3] > 0) * 2 +
               (s[(axis + 2) % 3] > 0);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {-1.0f, 1.0f}) {
            Vector3 s(0.0f);
            s[axis] = sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vector3 s00 = s, s10 = s, s11 = s, s01 = s;
            s00[u] = -1, s00[v] = -1, s10[u] = 1, s10[v] = -1;
            s11[u] = 1, s11[v] = 1, s01[u] = -1, s01[v] = 1;
            b.Quad(at(axis, s00), at(axis, s10), at(axis, s11), at(axis, s01));
        }
    // A bevel along each edge, between the two faces that meet there.
    for (int a1 = 0; a1 < 3; ++a1)
        for (int a2 = a1 + 1; a2 < 3; ++a2) {
            const int w = 3 - a1 - a2;
            for (const float s1 : {-1.0f, 1.0f})
                for (const float s2 : {-1.0f, 1.0f}) {
                    Vector3 lo(0.0f);
                    lo[a1] = s1;
                    lo[a2] = s2;
                    Vector3 hi = lo;
                    lo[w] = -1;
                    hi[w] = 1;
                    b.Quad(at(a1, lo), at(a1, hi), at(a2, hi), at(a2, lo));
                }
        }
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            for (const float sz : {-1.0f, 1.0f}) {
                const Vector3 s(sx, sy, sz);
                b.Triangle(at(0, s), at(1, s), at(2, s));
            }
}

// A box with rounded edges and corners: each face's grid is pushed out from the inner box by
// the radius, which gives smooth normals round every edge. Without rounding steps the edges are
// bevelled, or left sharp when small and far off.
void RoundedBox(Builder& b, const Vector3& centre, const Vector3& half, float radius, Cell cell) {
    radius = std::min({radius, half.x, half.y, half.z});
    const int steps = b.detail.roundSteps - (radius < kFineRadius ? 1 : 0);
    if (steps <= 0) {
        if (b.detail.roundSteps > 0 || radius >= kSmallestBevel)
            return BevelledBox(b, centre, half, radius, cell);
        radius = 0.0f;
    }
    const Vector3 inner = half - Vector3(radius);
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const std::vector<float> us = EdgeSteps(half[u], radius, steps);
            const std::vector<float> vs = EdgeSteps(half[v], radius, steps);
            const int first = static_cast<int>(b.m.vertices.size());
            for (const float sv : vs) {
                for (const float su : us) {
                    Vector3 q(0.0f);
                    q[axis] = sign * half[axis];
                    q[u] = su;
                    q[v] = sv;
                    const Vector3 core = glm::clamp(q, -inner, inner);
                    Vector3 n = q - core;
                    n = glm::length(n) > 1e-6f ? glm::normalize(n) : Vector3(0.0f);
                    if (glm::length(n) < 0.5f) n[axis] = sign;
                    b.Vertex(centre + core + n * radius, n, cell);
                }
            }
            const int nu = static_cast<int>(us.size());
            for (int j = 0; j + 1 < static_cast<int>(vs.size()); ++j)
                for (int i = 0; i + 1 < nu; ++i) {
                    const int a = first + j * nu + i;
                    b.Quad(a, a + 1, a + nu + 1, a + nu);
                }
        }
    }
}

// A disc facing along ±z at height z: a fan round its middle.
void Disc(Builder& b, float z, float radius, float sign, Cell cell) {
    const int sides = b.detail.wheelSides;
    const Vector3 n(0, 0, sign);
    const int middle = b.Vertex({0, 0, z}, n, cell);
    const int first = static_cast<int>(b.m.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * kPi * i / sides;
        b.Vertex({radius * std::cos(a), radius * std::sin(a), z}, n, cell);
    }
    for (int i = 0; i < sides; ++i)
        b.Triangle(middle, first + i, first + (i + 1) % sides);
}

// A ring facing along ±z between two radii.
void Annulus(Builder& b, float z, float r0, float r1, float sign, Cell cell) {
    const int sides = b.detail.wheelSides;
    const Vector3 n(0, 0, sign);
    const int first = static_cast<int>(b.m.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * kPi * i / sides;
        b.Vertex({r0 * std::cos(a), r0 * std::sin(a), z}, n, cell);
        b.Vertex({r1 * std::cos(a), r1 * std::sin(a), z}, n, cell);
    }
    for (int i = 0; i < sides; ++i) {
        const int a = first + 2 * i, c = first + 2 * ((i + 1) % sides);
        b.Quad(a, a + 1, c + 1, c);
    }
}

// A band round the z axis from z0 to z1, its radius going from r0 to r1, normals tilted to
// match.
void Band(Builder& b, float z0, float r0, float z1, float r1, Cell cell) {
    const int sides = b.detail.wheelSides;
    const float slope = (r0 - r1) / std::max(1e-6f, std::fabs(z1 - z0));
    const int first = static_cast<int>(b.m.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * kPi * i / sides;
        const float c = std::cos(a), s = std::sin(a);
        const Vector3 n = glm::normalize(Vector3(c, s, (z1 > z0 ? slope : -slope)));
        b.Vertex({r0 * c, r0 * s, z0}, n, cell);
        b.Vertex({r1 * c, r1 * s, z1}, n, cell);
    }
    for (int i = 0; i < sides; ++i) {
        const int a = first + 2 * i, c = first + 2 * ((i + 1) % sides);
        b.Quad(a, a + 1, c + 1, c);
    }
}

Detail DetailOf(int level) {
    return kDetails[std::clamp(level, 0, kDetailLevels - 1)];
}

std::string Num(float f) {
    if (std::fabs(f) < 5e-6f) f = 0.0f;
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.5g", static_cast<double>(f));
    return buf;
}

std::uint8_t Byte(float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Vector2 CellUV(Cell cell) {
    const int col = cell % kGrid, row = cell / kGrid;
    return {(col + 0.5f) / kGrid, 1.0f - (row + 0.5f) / kGrid};
}

Cell CellAt(Vector2 uv) {
    const int col = std::clamp(static_cast<int>(uv.x * kGrid), 0, kGrid - 1);
    const int row = std::clamp(static_cast<int>((1.0f - uv.y) * kGrid), 0, kGrid - 1);
    return static_cast<Cell>(row * kGrid + col);
}

// The front part sits on the rig's "Front" object, 0.35 ahead of the rig's middle.
MeshData BuildFront(int level) {
    MeshData m;
    Builder b{m, DetailOf(level)};
    // Bonnet and front half of the body, a chunky toy shape.
    RoundedBox(b, {0.0f, 0.25f, 0}, {0.38f, 0.14f, 0.42f}, 0.11f, kBody);
    // Skirt: a darker band low down, a little wider, so the body reads in two tones.
    RoundedBox(b, {0.0f, 0.14f, 0}, {0.385f, 0.05f, 0.435f}, 0.04f, kShade);
    // Glass cabin with its roof.
    RoundedBox(b, {0.13f, 0.46f, 0}, {0.25f, 0.11f, 0.33f}, 0.08f, kGlass);
    RoundedBox(b, {0.15f, 0.58f, 0}, {0.23f, 0.035f, 0.34f}, 0.035f, kAccent);
    // Headlights and the grille between them.
    for (const float side : {-1.0f, 1.0f})
        RoundedBox(b, {-0.385f, 0.29f, side * 0.27f}, {0.02f, 0.05f, 0.08f}, 0.02f, kHeadlight);
    RoundedBox(b, {-0.385f, 0.26f, 0}, {0.015f, 0.03f, 0.12f}, 0.015f, kTrim);
    // Bumper.
    RoundedBox(b, {-0.37f, 0.14f, 0}, {0.035f, 0.045f, 0.40f}, 0.035f, kShade);
    return m;
}

// The rear part sits on the rig's "Back" object, at the rig's middle.
MeshData BuildBack(int level) {
    MeshData m;
    Builder b{m, DetailOf(level)};
    RoundedBox(b, {0.37f, 0.25f, 0}, {0.32f, 0.14f, 0.42f}, 0.11f, kBody);
    RoundedBox(b, {0.38f, 0.14f, 0}, {0.33f, 0.05f, 0.435f}, 0.04f, kShade);
    // Spoiler on two posts.
    for (const float side : {-1.0f, 1.0f})
        RoundedBox(b, {0.6f, 0.43f, side * 0.26f}, {0.025f, 0.05f, 0.025f}, 0.01f, kTrim);
    RoundedBox(b, {0.61f, 0.485f, 0}, {0.07f, 0.02f, 0.38f}, 0.02f, kAccent);
    for (const float side : {-1.0f, 1.0f})
        RoundedBox(b, {0.69f, 0.29f, side * 0.27f}, {0.02f, 0.045f, 0.075f}, 0.015f, kTaillight);
    RoundedBox(b, {0.70f, 0.14f, 0}, {0.045f, 0.045f, 0.40f}, 0.04f, kShade);
    return m;
}

MeshData BuildWheel(int level) {
    MeshData m;
    Builder b{m, DetailOf(level)};
    const float radius = 0.16f, half = 0.07f, hub = 0.09f;
    if (b.detail.roundSteps == 0) {
        // Far off: a plain drum with its hubs flush.
        Band(b, -half, radius, half, radius, kTyre);
        for (const float side : {-1.0f, 1.0f}) {
            Annulus(b, side * half, hub, radius, side, kTyre);
            Disc(b, side * half, hub, side, kRim);
        }
        return m;
    }
    // Tread with rounded shoulders.
    Band(b, -half + 0.02f, radius, half - 0.02f, radius, kTyre);
    for (const float side : {-1.0f, 1.0f}) {
        Band(b, side * (half - 0.02f), radius, side * half, radius - 0.025f, kTyre);
        Annulus(b, side * half, hub, radius - 0.025f, side, kTyre);
        // The hub stands out a little from the sidewall.
        Band(b, side * half, hub, side * (half + 0.012f), hub * 0.9f, kRim);
        Disc(b, side * (half + 0.012f), hub * 0.9f, side, kRim);
    }
    return m;
}

MeshData BuildCoil(int level) {
    MeshData m;
    Builder b{m, DetailOf(level)};
    // Ribs along y, like a wound spring; y and z swapped from the wheel's bands afterwards. Far
    // off the ribs are smaller than a pixel: a plain tube.
    const int ribs = b.detail.roundSteps > 0 ? 7 : 0;
    const float outer = 0.5f, innerR = 0.34f;
    if (ribs == 0) Band(b, -1.0f, outer, 1.0f, outer, kSpring);
    for (int i = 0; i < ribs; ++i) {
        const float z0 = -1.0f + 2.0f * i / ribs;
        const float z1 = -1.0f + 2.0f * (i + 0.5f) / ribs;
        const float z2 = -1.0f + 2.0f * (i + 1.0f) / ribs;
        Band(b, z0, innerR, z1, outer, kSpring);
        Band(b, z1, outer, z2, innerR, kSpring);
    }
    for (Vector3& v : m.vertices)
        v = Vector3(v.x, v.z, -v.y);
    for (Vector3& n : m.normals)
        n = Vector3(n.x, n.z, -n.y);
    return m;
}

std::vector<Part> Parts() {
    std::vector<Part> parts;
    for (int level = 0; level < kDetailLevels; ++level) {
        const std::string suffix = level == 0 ? ".json" : "_lod" + std::to_string(level) + ".json";
        parts.push_back({"car_front" + suffix, BuildFront(level)});
        parts.push_back({"car_back" + suffix, BuildBack(level)});
        parts.push_back({"car_wheel" + suffix, BuildWheel(level)});
        parts.push_back({"car_coil" + suffix, BuildCoil(level)});
    }
    return parts;
}

engine::Image PalettePicture(const Palette& p) {
    std::array<engine::Color, kGrid * kGrid> cells;
    cells.fill(p.body);
    cells[kBody] = p.body;
    cells[kShade] = p.shade;
    cells[kAccent] = p.accent;
    cells[kRim] = p.rim;
    cells[kTyre] = {0.11f, 0.11f, 0.13f, 1};
    cells[kGlass] = {0.22f, 0.36f, 0.5f, 1};
    cells[kHeadlight] = {1.0f, 0.97f, 0.82f, 1};
    cells[kTaillight] = {0.9f, 0.12f, 0.12f, 1};
    cells[kTrim] = {0.17f, 0.18f, 0.2f, 1};
    cells[kSpring] = {0.78f, 0.8f, 0.84f, 1};
    engine::Image img;
    img.width = img.height = kGrid * kCellSize;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const engine::Color& c = cells[(y / kCellSize) * kGrid + x / kCellSize];
            std::uint8_t* px = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            px[0] = Byte(c.r);
            px[1] = Byte(c.g);
            px[2] = Byte(c.b);
            px[3] = 255;
        }
    return img;
}

std::string MeshJson(const MeshData& mesh) {
    std::ostringstream o;
    auto list3 = [&](const char* key, const std::vector<Vector3>& vs) {
        o << " \"" << key << "\": [\n";
        for (size_t i = 0; i < vs.size(); ++i)
            o << "  [" << Num(vs[i].x) << ", " << Num(vs[i].y) << ", " << Num(vs[i].z) << "]"
              << (i + 1 < vs.size() ? ",\n" : "\n");
        o << " ],\n";
    };
    o << "{\n \"type\": \"Mesh\",\n";
    list3("vertices", mesh.vertices);
    list3("normals", mesh.normals);
    o << " \"uv\": [\n";
    for (size_t i = 0; i < mesh.uv.size(); ++i)
        o << "  [" << Num(mesh.uv[i].x) << ", " << Num(mesh.uv[i].y) << "]"
          << (i + 1 < mesh.uv.size() ? ",\n" : "\n");
    o << " ],\n \"triangles\": [\n";
    for (size_t i = 0; i < mesh.triangles.size(); i += 3)
        o << "  " << mesh.triangles[i] << ", " << mesh.triangles[i + 1] << ", "
          << mesh.triangles[i + 2] << (i + 3 < mesh.triangles.size() ? ",\n" : "\n");
    o << " ]\n}\n";
    return o.str();
}

}  // namespace car_model
