// The ground collider generator: pieces merged in world space and welded, the pieces' colliders
// switched off, the merged collider given the ground material, and a second run after a piece
// moved.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "game/hazards/ground_collider_generator.hpp"

namespace {

using engine::Vector3;
using ::testing::ElementsAre;

// Each test starts with a Track object that carries the generator and has no pieces yet. Tests
// hang tiles below it with Piece(), call Generate() and read the outcome through Merged().
class GroundColliderGeneratorTest : public ::testing::Test {
protected:
    GroundColliderGeneratorTest() {
        // The types go into the registry before the world is built on it and before components are
        // added.
        engine::RegisterCoreTypes(registry_);
        engine::RegisterPhysicsTypes(registry_);
        registry_.Register<GroundColliderGenerator>("GroundColliderGenerator");
        world_ = std::make_unique<engine::World>(registry_, engine::Project{});
        world_->AddSystem(std::make_unique<engine::PhysicsWorld>(*world_));
        track_ = world_->CreateGameObject("Track");
        generator_ = track_->AddComponent<GroundColliderGenerator>();
        material_ = std::make_shared<engine::PhysicMaterial>();
        generator_->groundMaterial = material_;
    }

    // A unit floor tile facing up, from (0, 0, 0) to (1, 0, 1).
    static std::shared_ptr<engine::Mesh> Tile() {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
        // Both triangles are wound so that the cross product of their edges points along +y: (0,
        // 0, 1) x (1, 0, 1) = (0, 1, 0).
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }

    // Adds a child object with a tile collider, under the track unless a parent is given. The
    // position is set after parenting and in world space, so `at` is where the tile's first corner
    // lands even below a moved or scaled parent. All pieces share one mesh.
    engine::MeshCollider& Piece(const std::string& name, const Vector3& at,
                                engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world_->CreateGameObject(name);
        o->transform().SetParent(&(parent ? parent : track_)->transform(), false);
        o->transform().SetPosition(at);
        auto* collider = o->AddComponent<engine::MeshCollider>();
        collider->SetSharedMesh(tile_);
        return *collider;
    }

    // Looks on the track object itself, while the pieces' colliders sit on child objects, so this
    // finds the generated one.
    engine::MeshCollider* Merged() const { return track_->GetComponent<engine::MeshCollider>(); }
    engine::PhysicsWorld& physics() { return *world_->GetSystem<engine::PhysicsWorld>(); }

    // Declared before the world, which is built from it, so it also outlives the world.
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    engine::GameObject* track_ = nullptr;
    GroundColliderGenerator* generator_ = nullptr;
    std::shared_ptr<engine::PhysicMaterial> material_;
    std::shared_ptr<engine::Mesh> tile_ = Tile();
};

TEST_F(GroundColliderGeneratorTest, TwoTilesSharingAnEdgeBecomeOneMeshOfSixVertices) {
    engine::MeshCollider& a = Piece("A", {0, 0, 0});
    engine::MeshCollider& b = Piece("B", {1, 0, 0});
    generator_->Generate();

    engine::MeshCollider* merged = Merged();
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->enabled());
    EXPECT_EQ(merged->sharedMaterial(), material_);
    const engine::Mesh& mesh = *merged->sharedMesh();
    // Eight corners less the two shared ones leave six. B's corners 0, 1, 2, 3 map to 3, 2, 4, 5,
    // which turns its triangles 0 1 2, 0 2 3 into 3 2 4, 3 4 5.
    EXPECT_THAT(mesh.vertices(), ElementsAre(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1),
                                             Vector3(1, 0, 0), Vector3(2, 0, 1), Vector3(2, 0, 0)));
    // B's first corners are A's right edge, (1, 0, 0) and (1, 0, 1): both tiles use that pair.
    EXPECT_THAT(mesh.triangles(), ElementsAre(0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5));
    EXPECT_EQ(mesh.subMeshCount(), 1);
    ASSERT_EQ(mesh.normals().size(), 6u);
    // Vertex 2 belongs to both tiles; as both face up, the normal at the seam is still straight
    // up.
    EXPECT_EQ(mesh.normals()[2], Vector3(0, 1, 0));
    EXPECT_FALSE(a.enabled());
    EXPECT_FALSE(b.enabled());

    // The ground answers through the merged collider only.
    engine::RaycastHit hit;
    // The ray falls from height 1 onto the middle of B, where B's own collider also lies, so a
    // piece left on could answer instead.
    ASSERT_TRUE(physics().Raycast({1.5f, 1, 0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), merged);
    EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
}

TEST_F(GroundColliderGeneratorTest, PiecesArePlacedInTheWorldAndCollectedDepthFirst) {
    engine::GameObject* group = world_->CreateGameObject("Group");
    group->transform().SetParent(&track_->transform(), false);
    group->transform().SetPosition({0, 0, 5});
    group->transform().SetLocalScale({2, 1, 2});
    Piece("Inner", {0, 0, 5}, group);  // scaled by its parent: a 2 x 2 tile
    engine::MeshCollider& off = Piece("Off", {10, 0, 0});
    off.SetEnabled(false);  // disabled pieces count
    engine::MeshCollider& hidden = Piece("Hidden", {20, 0, 0});
    hidden.gameObject().SetActive(false);  // inactive ones do not
    generator_->Generate();

    const engine::Mesh& mesh = *Merged()->sharedMesh();
    // Four corners each from Inner and Off, which share none; Hidden adds nothing.
    ASSERT_EQ(mesh.vertices().size(), 8u);
    // The tile's corner (1, 0, 1), doubled by the group's scale and moved by (0, 0, 5).
    EXPECT_EQ(mesh.vertices()[2], Vector3(2, 0, 7));   // Inner, first in hierarchy order
    EXPECT_EQ(mesh.vertices()[6], Vector3(11, 0, 1));  // then Off
    // A piece that was not collected is not switched off either.
    EXPECT_TRUE(hidden.enabled());
}

TEST_F(GroundColliderGeneratorTest, SecondRunFollowsAMovedPieceAndKeepsThePiecesOff) {
    engine::MeshCollider& a = Piece("A", {0, 0, 0});
    engine::MeshCollider& b = Piece("B", {1, 0, 0});
    generator_->Generate();
    // Kept across the second run to show that it assigns a new mesh and does not rewrite the old
    // one.
    const auto first = Merged()->sharedMesh();
    EXPECT_EQ(first->vertices().size(), 6u);

    b.transform().SetPosition({3, 0, 0});
    // Both pieces have been off since the first run and are still collected. Eight vertices also
    // show that the earlier merged mesh is not taken in as a piece.
    generator_->Generate();
    const auto second = Merged()->sharedMesh();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->vertices().size(), 8u) << "no longer touching";
    // A fills indices 0 to 3, so index 4 is B's first corner at its new place.
    EXPECT_EQ(second->vertices()[4], Vector3(3, 0, 0));
    EXPECT_FALSE(a.enabled());
    EXPECT_FALSE(b.enabled());
    // The second run reuses the collider on the track and does not add another.
    EXPECT_EQ(track_->GetComponents<engine::MeshCollider>().size(), 1u);

    world_->Step(world_->time().fixedDeltaTime);
    EXPECT_TRUE(physics().Raycast({3.5f, 1, 0.5f}, {0, -1, 0}));
    // B covered x from 1 to 2 before the move and covers 3 to 4 now, so its old place must be
    // open.
    EXPECT_FALSE(physics().Raycast({1.5f, 1, 0.5f}, {0, -1, 0}));
}

}  // namespace
