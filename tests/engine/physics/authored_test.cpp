// Physics types in authored data: their registered names, fields read from scenes, and the
// material and mesh assets they name; a prefab clone gets a body of its own.

#include "engine/core/prefab.hpp"
#include "engine/physics/physics_test_support.hpp"

namespace physicstest {
namespace {

using engine::Vector3;
using ::testing::IsSupersetOf;

// Adds nothing to PhysicsTest; it only gives these tests a suite name of their own.
class AuthoredTest : public PhysicsTest {};

TEST_F(AuthoredTest, RegisteredUnderTheirOwnNamesWithTheirFields) {
    // A superset check, so registering further types does not break this test.
    EXPECT_THAT(registry_.Names(),
                IsSupersetOf({"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                              "MeshCollider", "PhysicMaterial", "Mesh"}));
    const engine::TypeInfo* rb = registry_.Find("Rigidbody");
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->HasField("mass"));
    EXPECT_TRUE(rb->HasField("constraints"));
    const engine::TypeInfo* box = registry_.Find("BoxCollider");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->HasField("isTrigger"));
    EXPECT_TRUE(box->HasField("sharedMaterial"));
    EXPECT_TRUE(box->HasField("size"));
}

TEST_F(AuthoredTest, SceneWithBodiesCollidersAndAssetsSimulates) {
    // The material and mesh are written before the scene that names them is loaded. The scene
    // refers to them with an assets/ prefix, while Write and LoadScene take paths without it.
    Write("materials/ice.json",
          R"({"type": "PhysicMaterial", "dynamicFriction": 0, "frictionCombine": "Minimum"})");
    // Two triangles share the 0-2 diagonal to make a 20 by 20 square at y = 0, wound so that their
    // normals point up.
    Write("meshes/floor.json", R"({"type": "Mesh",
        "vertices": [[-10, 0, -10], [-10, 0, 10], [10, 0, 10], [10, 0, -10]],
        "triangles": [0, 1, 2, 0, 2, 3]})");
    // The puck is a unit box centred at 0.5, so it starts with its underside exactly on the floor.
    Write("scenes/rink.json", R"({"objects": [
        {"name": "Floor", "components": [
            {"type": "MeshCollider", "sharedMesh": "assets/meshes/floor.json",
             "sharedMaterial": "assets/materials/ice.json"}]},
        {"name": "Puck", "transform": {"position": [0, 0.5, 0]}, "components": [
            {"type": "Rigidbody", "mass": 3, "constraints": "FreezeRotation"},
            {"type": "BoxCollider", "size": [1, 1, 1], "sharedMaterial": "assets/materials/ice.json"}]}
    ]})");
    ASSERT_TRUE(world().LoadScene("scenes/rink.json").ok());
    engine::GameObject* puck = world().Find("Puck");
    ASSERT_NE(puck, nullptr);
    auto* rb = puck->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 3.0f);
    EXPECT_EQ(rb->constraints(), engine::RigidbodyConstraints::FreezeRotation);
    auto* floor = world().Find("Floor")->GetComponent<engine::MeshCollider>();
    ASSERT_NE(floor->sharedMesh(), nullptr);
    EXPECT_EQ(floor->sharedMesh()->vertices().size(), 4u);
    EXPECT_EQ(floor->sharedMaterial(), puck->GetComponent<engine::BoxCollider>()->sharedMaterial())
        << "one shared asset";

    // Lets the puck settle into contact before it is pushed, so the slide is measured on the
    // floor.
    Steps(10);
    rb->SetVelocity({3, 0, 0});
    Steps(25);
    // With zero friction on both surfaces the speed should hold. At 3 units a second, 25 steps of
    // 0.02 s cover 1.5 units, well inside the floor's edge at 10.
    EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f) << "ice on ice";
    EXPECT_NEAR(puck->transform().position().y, 0.5f, 0.03f);
}

TEST_F(AuthoredTest, ClonesOfABodyAreBodiesOfTheirOwn) {
    engine::Rigidbody& original = DynamicBox("Crate", {0, 5, 0});
    original.SetUseGravity(false);
    // Mass and gravity are changed on the live body, so the clone has to carry over current values
    // rather than defaults.
    original.SetMass(4.0f);
    // Placed ten units away so the two boxes cannot touch, and any movement of the original would
    // have to come from shared state.
    engine::GameObject* placed =
        world().Instantiate(original.gameObject(), Vector3(10, 5, 0), engine::kQuaternionIdentity);
    ASSERT_NE(placed, nullptr);
    auto* copy = placed->GetComponent<engine::Rigidbody>();
    ASSERT_NE(copy, nullptr);
    // Counts bodies in the simulation: the clone must have added a second one.
    EXPECT_EQ(physics().bodyCount(), 2u);
    EXPECT_EQ(copy->mass(), 4.0f);
    EXPECT_FALSE(copy->useGravity());
    copy->SetVelocity({1, 0, 0});
    Steps(5);
    // An exact comparison works because the original has no gravity, contact or velocity to move
    // it.
    EXPECT_EQ(original.transform().position(), Vector3(0, 5, 0));
    // Five steps of 0.02 s at speed 1 add 0.1 to the starting x of 10.
    EXPECT_NEAR(copy->transform().position().x, 10.1f, 1e-4f);
}

}  // namespace
}  // namespace physicstest
