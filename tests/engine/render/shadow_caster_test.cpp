// The shapes meshes give the sun's depth map: small ones as they are, fine ones merged on a
// coarse grid to the same outline.

#include <gtest/gtest.h>

#include "engine/core/mesh.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/shadow_caster.hpp"
#include "render_test_support.hpp"

namespace {

using engine::Mesh;
using engine::PrimitiveType;
using engine::ShadowCaster;
using engine::Vector3;

// Starts inside out, so the first point replaces both bounds. With no points, lo stays above hi.
struct PointsBox {
    Vector3 lo{1e9f}, hi{-1e9f};
};

PointsBox PointsBoxOf(const std::vector<Vector3>& points) {
    PointsBox b;
    for (const Vector3& p : points) {
        b.lo = glm::min(b.lo, p);
        b.hi = glm::max(b.hi, p);
    }
    return b;
}

TEST(ShadowCasterTest, ASmallMeshCastsAsItIs) {
    const auto box = engine::MakePrimitiveMesh(PrimitiveType::Box);
    // The box has to be within the kept limit, or the comparisons below would be checking a merged
    // mesh.
    ASSERT_LE(box->triangles().size() / 3, ShadowCaster::kKeptTriangles);
    const ShadowCaster caster = ShadowCaster::Of(*box);
    EXPECT_EQ(caster.points, box->vertices());
    // Sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(caster.indices.size(), box->triangles().size());
    for (size_t i = 0; i < caster.indices.size(); ++i)
        EXPECT_EQ(caster.indices[i], static_cast<std::uint32_t>(box->triangles()[i]));
}

TEST(ShadowCasterTest, AFineMeshKeepsItsOutlineAtAFewOfItsTriangles) {
    // Fine balls of several sizes: the merged one spans the same box to within a grid cell.
    for (int segments : {96, 160}) {
        for (float scale : {1.0f, 4.0f}) {
            auto mesh = render_test::FineBall(segments);
            std::vector<Vector3> points = mesh->vertices();
            for (Vector3& p : points)
                p *= scale;
            // Only the positions are scaled. The triangle list stays, so both scales of a ball
            // have the same triangle count.
            mesh->SetVertices(points);
            const size_t triangles = mesh->triangles().size() / 3;
            // The opposite precondition to the box test: the ball must be over the limit for
            // merging to happen at all.
            ASSERT_GT(triangles, ShadowCaster::kKeptTriangles);

            const ShadowCaster caster = ShadowCaster::Of(*mesh);
            ASSERT_FALSE(caster.indices.empty());
            EXPECT_EQ(caster.indices.size() % 3, 0u);
            // 96 segments make 48 * 96 * 2 = 9216 triangles, so fewer than 2304 may be left; 160
            // segments make 25600, leaving fewer than 6400.
            EXPECT_LT(caster.indices.size() / 3, triangles / 4) << segments;
            for (std::uint32_t i : caster.indices)
                ASSERT_LT(i, caster.points.size());
            const PointsBox full = PointsBoxOf(points), merged = PointsBoxOf(caster.points);
            const Vector3 size = full.hi - full.lo;
            // The expected cell is the longest side split into kCellsAcross, but no smaller than
            // kSmallestCell. It serves as the tolerance, since merging may move an outline point
            // by up to a cell.
            const float cell =
                std::max(std::max({size.x, size.y, size.z}) / ShadowCaster::kCellsAcross,
                         ShadowCaster::kSmallestCell);
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(merged.lo[a], full.lo[a], cell) << segments << a;
                EXPECT_NEAR(merged.hi[a], full.hi[a], cell) << segments << a;
            }
            // Merged points stay inside the shape's own box: a shadow never grows past it.
            for (const Vector3& p : caster.points) {
                for (int a = 0; a < 3; ++a) {
                    // The small slack is for float rounding only, far tighter than the cell
                    // allowed above.
                    EXPECT_GE(p[a], full.lo[a] - 1e-4f);
                    EXPECT_LE(p[a], full.hi[a] + 1e-4f);
                }
            }
        }
    }
}

TEST(ShadowCasterTest, TrianglesWithIndicesOutsideTheVerticesAreDropped) {
    Mesh small;
    small.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three triangles over three vertices: the first is valid, the second reaches for vertex 7 and
    // the third for -1. A single bad index drops its whole triangle, so just 0, 1, 2 remains.
    small.SetTriangles({0, 1, 2, 0, 1, 7, -1, 1, 2});
    EXPECT_EQ(ShadowCaster::Of(small).indices, (std::vector<std::uint32_t>{0, 1, 2}));

    auto fine = render_test::FineBall(48);
    std::vector<int> t = fine->triangles();
    // Counted before the bad triangle goes in, as the number to return to.
    const size_t good = ShadowCaster::Of(*fine).indices.size();
    // The vertex count itself is the first index out of range: 1225 vertices end at index 1224.
    // This catches a bounds check that is off by one.
    t.insert(t.end(), {0, 1, static_cast<int>(fine->vertices().size())});
    fine->SetTriangles(t);
    EXPECT_EQ(ShadowCaster::Of(*fine).indices.size(), good);
}

// Covers both ways of having nothing to draw: no vertices at all, and vertices that no triangle
// uses.
TEST(ShadowCasterTest, NothingCastsFromAnEmptyMesh) {
    Mesh empty;
    EXPECT_TRUE(ShadowCaster::Of(empty).indices.empty());
    Mesh pointsOnly;
    pointsOnly.SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(ShadowCaster::Of(pointsOnly).indices.empty());
}

}  // namespace
