// The weld: the cases the ground generator relies on, and the grid version against the plain
// loop on random meshes, including the awkward ones (exact tolerance distances, a zero or negative
// tolerance, coordinates too large or too small for the grid, vertices that are not finite).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "game/hazards/vertex_weld.hpp"
#include "game/hazards/weld_reference.hpp"

namespace {

using engine::Vector3;
using ::testing::ElementsAre;

TEST(VertexWeldTest, MergesWithinToleranceEqualityIncluded) {
    struct Case {
        Vector3 second;
        size_t unique;
    };
    const Case cases[] = {
        {{0.1f, 0, 0}, 1},   // exactly the tolerance apart
        {{0.11f, 0, 0}, 2},  // just beyond
        {{0, 0, 0}, 1},      // the same point
        {{0.06f, 0.08f, 0}, 1}, {{0.06f, 0.08f, 0.01f}, 2},
    };
    for (const Case& c : cases) {
        const WeldedVertices w = WeldVertices({{0, 0, 0}, c.second}, {0, 1, 1}, 0.1f);
        EXPECT_EQ(w.vertices.size(), c.unique) << c.second.x << " " << c.second.y;
        EXPECT_EQ(w.triangles[1], c.unique == 1 ? 0 : 1);
    }
}

TEST(VertexWeldTest, TheLastMatchingUniqueVertexWins) {
    // 0 and 1 are 0.18 apart, so both stay; 2 lies within 0.1 of each and goes to the later one.
    const WeldedVertices w =
        WeldVertices({{0, 0, 0}, {0.18f, 0, 0}, {0.09f, 0, 0}}, {0, 1, 2}, 0.1f);
    ASSERT_EQ(w.vertices.size(), 2u);
    EXPECT_THAT(w.triangles, ElementsAre(0, 1, 1));
    // The unique vertex keeps the first position of its group; later ones do not move it.
    const WeldedVertices chain =
        WeldVertices({{0, 0, 0}, {0.08f, 0, 0}, {0.16f, 0, 0}}, {0, 1, 2}, 0.1f);
    ASSERT_EQ(chain.vertices.size(), 2u);
    EXPECT_EQ(chain.vertices[1], Vector3(0.16f, 0, 0));
    EXPECT_THAT(chain.triangles, ElementsAre(0, 0, 1));
}

TEST(VertexWeldTest, DegenerateTrianglesAndForeignIndicesStay) {
    const WeldedVertices w = WeldVertices({{0, 0, 0}, {0.05f, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                          {0, 1, 2, 0, 2, 3, 7, -1, 3}, 0.1f);
    EXPECT_EQ(w.vertices.size(), 3u);
    EXPECT_THAT(w.triangles, ElementsAre(0, 0, 1, 0, 1, 2, 7, -1, 2));
}

TEST(VertexWeldTest, ZeroToleranceMergesOnlyEqualPointsAndNegativeMergesNothing) {
    const std::vector<Vector3> v{
        {1, 2, 3}, {1, 2, 3}, {1, 2, 3.0000005f}, {-0.0f, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(WeldVertices(v, {}, 0.0f).vertices.size(), 3u);
    EXPECT_EQ(WeldVertices(v, {}, -1.0f).vertices.size(), 5u);
    EXPECT_EQ(WeldVertices(v, {}, std::numeric_limits<float>::quiet_NaN()).vertices.size(), 5u);
}

// Random meshes whose coordinates sit on a lattice of a fraction of the tolerance, so that
// distances of exactly the tolerance, clusters and chains are common.
struct RandomMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

RandomMesh MakeRandomMesh(std::mt19937& rng, size_t count, float span, float step) {
    RandomMesh m;
    std::uniform_int_distribution<int> lattice(0, static_cast<int>(span / step));
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    std::uniform_int_distribution<int> coin(0, 3);
    for (size_t i = 0; i < count; ++i) {
        Vector3 p(lattice(rng) * step, lattice(rng) * step, lattice(rng) * step);
        if (coin(rng) == 0) p += Vector3(jitter(rng), jitter(rng), jitter(rng)) * step;
        if (coin(rng) == 0 && i > 0) p = m.vertices[static_cast<size_t>(lattice(rng)) % i];
        m.vertices.push_back(p);
    }
    std::uniform_int_distribution<int> index(-2, static_cast<int>(count) + 2);
    for (size_t t = 0; t < count * 3 / 2; ++t)
        m.triangles.push_back(index(rng));
    return m;
}

void ExpectSame(const WeldedVertices& fast, const WeldedVertices& reference, const char* what) {
    ASSERT_EQ(fast.vertices.size(), reference.vertices.size()) << what;
    for (size_t i = 0; i < fast.vertices.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.vertices[i][k]),
                      std::bit_cast<std::uint32_t>(reference.vertices[i][k]))
                << what << " vertex " << i;
        }
    }
    ASSERT_EQ(fast.triangles, reference.triangles) << what;
}

TEST(VertexWeldTest, GridWeldEqualsThePlainLoopOnRandomMeshes) {
    std::mt19937 rng(20240611);
    struct Setting {
        float tolerance;
        float span;
        float step;
    };
    const Setting settings[] = {
        {0.1f, 1.0f, 0.05f},  // dense: most vertices merge, many ties
        {0.1f, 3.0f, 0.1f},   // exactly-the-tolerance neighbours everywhere
        {0.25f, 10.0f, 0.125f}, {1.0f, 4.0f, 0.5f}, {0.0f, 2.0f, 0.5f},  // only equal points
        {0.3f, 2000.0f, 0.3f},                                           // far from the origin
    };
    for (const Setting& s : settings) {
        for (int round = 0; round < 6; ++round) {
            const RandomMesh m = MakeRandomMesh(rng, 600, s.span, s.step);
            ExpectSame(WeldVertices(m.vertices, m.triangles, s.tolerance),
                       WeldReference(m.vertices, m.triangles, s.tolerance), "random mesh");
        }
    }
}

TEST(VertexWeldTest, GridWeldEqualsThePlainLoopOnAwkwardCoordinates) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> tiny(-1e-21f, 1e-21f);
    std::vector<Vector3> v;
    for (int i = 0; i < 200; ++i)
        v.push_back(Vector3(tiny(rng), tiny(rng), 0.0f));  // underflow
    for (int i = 0; i < 50; ++i)
        v.push_back(Vector3(1e20f + 1e13f * (i % 5), 1, 2));  // huge
    v.push_back({nan, 0, 0});
    v.push_back({nan, 0, 0});
    v.push_back({inf, 0, 0});
    v.push_back({inf, 0, 0});
    v.push_back({-inf, 1, 0});
    v.push_back({0, 0, 0});
    const std::vector<int> t{0, 1, 2, 250, 251, 252, 253, 254, 255};
    for (float tolerance : {0.0f, 1e-30f, 1e-22f, 0.1f, 1e14f, inf}) {
        ExpectSame(WeldVertices(v, t, tolerance), WeldReference(v, t, tolerance), "awkward");
    }
}

}  // namespace
