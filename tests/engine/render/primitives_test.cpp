// The built-in shapes: sizes the authored scales rely on, faces pointing outwards (as the
// renderer culls and the physics meshes expect), usable normals and texture coordinates.

#include <gtest/gtest.h>

#include "engine/render/primitives.hpp"

namespace {

using engine::PrimitiveType;
using engine::Vector3;

struct ShapeCase {
    PrimitiveType type;
    Vector3 size;
    Vector3 inside{0.0f};  // a point inside the shape, off every face
};

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapes, HaveTheirSizeAndOutwardFaces) {
    const ShapeCase c = GetParam();
    const auto mesh = engine::MakePrimitiveMesh(c.type);
    ASSERT_TRUE(mesh);
    const auto& v = mesh->vertices();
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(mesh->normals().size(), v.size());
    ASSERT_EQ(mesh->uv().size(), v.size());
    Vector3 lo(v[0]), hi(v[0]);
    for (const Vector3& p : v) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(hi[i] - lo[i], c.size[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(hi[i] + lo[i], 0.0f, 1e-4f) << "centred on axis " << i;
    }
    for (const Vector3& n : mesh->normals())
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);

    // Every shape is convex, so every face must turn away from its middle.
    const auto& t = mesh->triangles();
    ASSERT_EQ(t.size() % 3, 0u);
    const Vector3 middle = c.inside;
    int faces = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = v[t[i]], b = v[t[i + 1]], cc = v[t[i + 2]];
        const Vector3 n = glm::cross(b - a, cc - a);
        if (glm::length(n) < 1e-8f) continue;
        ++faces;
        const Vector3 centroid = (a + b + cc) / 3.0f;
        EXPECT_GT(glm::dot(n, centroid - middle), 0.0f) << "face " << i / 3 << " points inwards";
        // Vertex normals agree with the face they shade.
        EXPECT_GT(glm::dot(glm::normalize(n), mesh->normals()[t[i]]), 0.0f);
    }
    EXPECT_GT(faces, 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveShapes,
    ::testing::Values(ShapeCase{PrimitiveType::Box, {1, 1, 1}},
                      ShapeCase{PrimitiveType::Sphere, {1, 1, 1}},
                      ShapeCase{PrimitiveType::Cylinder, {1, 2, 1}},
                      ShapeCase{PrimitiveType::Capsule, {1, 2, 1}},
                      ShapeCase{PrimitiveType::Ramp, {1, 1, 1}, {0.0f, -0.2f, 0.2f}}));

TEST(Primitives, PlaneFacesUpAndNoneIsNothing) {
    const auto plane = engine::MakePrimitiveMesh(PrimitiveType::Plane);
    ASSERT_TRUE(plane);
    const auto& v = plane->vertices();
    const auto& t = plane->triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_GT(n.y, 0.0f);
    }
    for (const Vector3& p : v) {
        EXPECT_FLOAT_EQ(std::abs(p.x), 5.0f);
        EXPECT_FLOAT_EQ(std::abs(p.z), 5.0f);
    }
    EXPECT_EQ(engine::MakePrimitiveMesh(PrimitiveType::None), nullptr);
}

TEST(Primitives, RampClimbsAlongForward) {
    const auto ramp = engine::MakePrimitiveMesh(PrimitiveType::Ramp);
    // The top edge is at the far end (+z); the near end is on the floor.
    for (const Vector3& p : ramp->vertices()) {
        if (p.y > 0.49f) {
            EXPECT_NEAR(p.z, 0.5f, 1e-5f);
        }
    }
}

}  // namespace
