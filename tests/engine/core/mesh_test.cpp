// Meshes: recalculated normals, sub-meshes, and merging several meshes with their placements into
// one mesh of one sub-mesh.

#include "engine/core/mesh.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace coretest {
namespace {

using engine::Vector3;
using ::testing::ElementsAre;

// No normals are set here, so tests that need them call RecalculateNormals first. Corners 0 and 2
// belong to both triangles, and corner 2, at (1, 1, 0), is the one the merge tests follow because
// a move or a turn shows in it.
std::shared_ptr<engine::Mesh> Quad() {
    // A unit quad in the xy plane, facing -z.
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

TEST(MeshTest, RecalculatedNormalsAverageTheFacesByArea) {
    auto quad = Quad();
    quad->RecalculateNormals();
    for (const Vector3& n : quad->normals())
        EXPECT_EQ(n, Vector3(0, 0, -1));

    // A fold: one face up, one twice as large facing +x; the shared edge leans towards +x.
    engine::Mesh fold;
    // The cross product of the first face's edges is (0, 1, 0), that of the second is (2, 0, 0).
    // Their lengths are twice the areas, so the sum at the shared vertices 0 and 1 is (2, 1, 0)
    // before normalising.
    fold.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -2, 0}, {0, 0, 5}});
    fold.SetTriangles({0, 1, 2, 0, 1, 3});
    fold.RecalculateNormals();
    const auto& n = fold.normals();
    EXPECT_EQ(n[2], Vector3(0, 1, 0));
    EXPECT_NEAR(glm::length(n[3] - Vector3(1, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(n[0] - glm::normalize(Vector3(2, 1, 0))), 0.0f, 1e-6f);
    EXPECT_EQ(n[4], Vector3(0, 0, 0)) << "used by no triangle";
}

TEST(MeshTest, SubMeshesKeepTheirOwnTriangles) {
    engine::Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    m.SetTriangles({0, 1, 2}, 0);
    // Setting sub-mesh 2 while 1 does not exist yet fills the gap with an empty sub-mesh, hence a
    // count of 3.
    m.SetTriangles({1, 3, 2}, 2);
    EXPECT_EQ(m.subMeshCount(), 3);
    EXPECT_THAT(m.GetTriangles(1), ElementsAre());
    EXPECT_THAT(m.GetTriangles(2), ElementsAre(1, 3, 2));
    // Sub-mesh 0 grows from three indices to six, so the start of sub-mesh 2 in the joined list
    // moves from 3 to 6 while its contents stay.
    m.SetTriangles({2, 1, 0, 3, 2, 1}, 0);
    EXPECT_THAT(m.triangles(), ElementsAre(2, 1, 0, 3, 2, 1, 1, 3, 2));
    EXPECT_THAT(m.GetTriangles(2), ElementsAre(1, 3, 2));
}

TEST(MeshTest, CombineMovesEachPartAndMergesIntoOneSubMesh) {
    auto a = Quad();
    a->RecalculateNormals();
    auto b = Quad();
    b->RecalculateNormals();
    const std::uint64_t before = a->version();
    engine::Mesh merged;
    merged.CombineMeshes({
        {a, 0, glm::translate(engine::Matrix4{1.0f}, Vector3(10, 0, 0))},
        {nullptr, 0, engine::Matrix4{1.0f}},  // skipped
        {b, 0, glm::rotate(engine::Matrix4{1.0f}, glm::radians(90.0f), Vector3(0, 1, 0))},
    });
    EXPECT_EQ(a->version(), before) << "the parts stay as they were";
    ASSERT_EQ(merged.vertices().size(), 8u);
    EXPECT_EQ(merged.subMeshCount(), 1);
    EXPECT_EQ(merged.vertices()[2], Vector3(11, 1, 0));
    // Vertex 6 is corner 2 of b, since the null part adds no vertices. A quarter turn about y
    // takes (1, 1, 0) to (0, 1, -1).
    EXPECT_NEAR(glm::length(merged.vertices()[6] - Vector3(0, 1, -1)), 0.0f, 1e-6f);
    EXPECT_THAT(merged.triangles(), ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7));
    // Normals turn with their part.
    EXPECT_NEAR(glm::length(merged.normals()[5] - Vector3(-1, 0, 0)), 0.0f, 1e-6f);

    // Mirrored placements keep their faces facing out.
    engine::Mesh mirrored;
    // Scaling x by -1 reverses the winding: left in the old order, the triangles would give a
    // recalculated normal of +z. Merging has to swap their order to keep -z.
    mirrored.CombineMeshes({{a, 0, glm::scale(engine::Matrix4{1.0f}, Vector3(-1, 1, 1))}});
    mirrored.RecalculateNormals();
    EXPECT_EQ(mirrored.normals()[0], Vector3(0, 0, -1));
}

TEST(MeshTest, CombineWithoutMatricesOrMergingKeepsSubMeshesApart) {
    auto a = Quad();
    engine::Mesh m;
    // Between them the two false arguments switch off merging and the matrices, so corner 2 stays
    // at x = 1 instead of 6. Indices of the second part are still shifted by the four vertices
    // before it.
    m.CombineMeshes({{a, 0, glm::translate(engine::Matrix4{1.0f}, Vector3(5, 0, 0))}, {a, 0, {}}},
                    false, false);
    EXPECT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.vertices()[4], Vector3(0, 0, 0));
    EXPECT_EQ(m.vertices()[2], Vector3(1, 1, 0));
    EXPECT_THAT(m.GetTriangles(1), ElementsAre(4, 5, 6, 4, 6, 7));
    EXPECT_TRUE(m.normals().empty()) << "the parts had none";
}

}  // namespace
}  // namespace coretest
