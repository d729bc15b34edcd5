// Ray casts: the nearest hit with its point, normal, distance and collider, layer masks, trigger
// choice, length, children of bodies, mesh faces, and starting inside a shape.

#include "engine/physics/physics_test_support.hpp"

namespace physicstest {
namespace {

using engine::QueryTriggerInteraction;
using engine::Vector3;

// The base constructor has already made a plain world, and this one replaces it with a world whose
// layers 8 and 9 have names. A test that calls MakeWorld() with no project gives those names up.
class RaycastTest : public PhysicsTest {
protected:
    RaycastTest() {
        engine::Project project;
        project.layers[8] = "Ground";
        project.layers[9] = "Car";
        MakeWorld(project);
    }
    // Sets one bit for each layer on top of a default mask, so {8, 9} adds 0x100 and 0x200,
    // together 0x300. A layer must lie from 0 to 31 for the shift to be defined.
    static engine::LayerMask Mask(std::initializer_list<int> layers) {
        engine::LayerMask m;
        for (int l : layers)
            m.value |= 1u << l;
        return m;
    }
};

TEST_F(RaycastTest, NearestHitAlongTheRayWithPointNormalAndDistance) {
    // The far box is made first, so an answer that went by creation order instead of distance
    // would fail here.
    StaticBox("Far", {0, 0, 10}, {2, 2, 2});
    engine::BoxCollider& near = StaticBox("Near", {0, 0, 5}, {2, 2, 2});
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 3}, hit));  // any length of direction
    EXPECT_EQ(hit.collider.get(), &near);
    // The near box spans z = 4 to 6, so its front face is 4 away. The direction has length 3, so
    // the distance is in world units and not in multiples of the direction, which would give 4/3.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.point - Vector3(0, 0, 4)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_EQ(hit.transform(), &near.transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // The face lies at 4, so a ray of 3.9 ends short of it and one of 4.1 reaches it.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 3.9f));
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 4.1f));
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 0})) << "no direction, no hit";
}

TEST_F(RaycastTest, SpheresCapsulesAndTurnedBoxesAreHitExactly) {
    auto* sphere = Object("Sphere", {0, 0, 5}).AddComponent<engine::SphereCollider>();
    sphere->SetRadius(1.5f);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The centre is 5 away and the radius is 1.5, which leaves 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);

    // An empty world takes the sphere out of the ray's way. The old world's objects go with it, so
    // the sphere pointer must not be used from here on.
    MakeWorld();
    auto* capsule = Object("Capsule", {0, 0, 5}).AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    // The height counts the caps: 3 in all, less two radii of 0.5, leaves a straight part from x =
    // -1 to 1. The caps are centred on those ends and reach x = 1.5 at the furthest, so the ray at
    // 1.6 passes by.
    capsule->SetHeight(3.0f);
    capsule->SetDirection(0);  // along x: the ray at x = 1 meets the straight part
    ASSERT_TRUE(physics().Raycast({1, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    ASSERT_TRUE(
        physics().Raycast({1.25f, 0, 0}, {0, 0, 1}, hit));  // on the cap: 0.25 off its centre
    // At 0.25 from the cap's centre the surface stands sqrt(0.25 - 0.0625) = 0.433 in front of it,
    // so the hit is at about 4.567.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.25f - 0.0625f), 1e-5f);
    EXPECT_FALSE(physics().Raycast({1.6f, 0, 0}, {0, 0, 1}));

    MakeWorld();
    engine::BoxCollider& box = StaticBox("Ramp", {0, 0, 0}, {4, 1, 4});
    box.transform().SetEulerAngles({45, 0, 0});
    // The box was turned after its collider was made, and queries see such a change only after a
    // sync or a step.
    physics().SyncTransforms();
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // The top face stays 0.5 from the centre measured along its normal. Straight up, that is 0.5 /
    // cos 45° = 0.707.
    EXPECT_NEAR(hit.point.y, 0.5f * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - box.transform().up()), 0.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, std::sqrt(0.5f), 1e-5f);
}

TEST_F(RaycastTest, LayerMaskSkipsOtherLayers) {
    // The car stands over the ground, with its top at y = 1.5 and the ground's at y = 0. From y =
    // 5 both are within the length of 10, so the mask alone decides which one answers.
    engine::BoxCollider& car = StaticBox("Car", {0, 1, 0}, {1, 1, 1});
    car.gameObject().SetLayer(9);
    engine::BoxCollider& ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.gameObject().SetLayer(8);
    physics().SyncTransforms();
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f, Mask({8})));
    EXPECT_EQ(hit.collider.get(), &ground);
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f, Mask({8, 9})));
    EXPECT_EQ(hit.collider.get(), &car);
    EXPECT_FALSE(physics().Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f, Mask({3})));
    // "Ignore Raycast" (layer 2) is left out unless named.
    car.gameObject().SetLayer(2);
    physics().SyncTransforms();
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), &ground);
}

TEST_F(RaycastTest, TriggersAreHitByDefaultOrByChoice) {
    engine::BoxCollider& zone = StaticBox("Zone", {0, 0, 3}, {1, 1, 1});
    zone.SetIsTrigger(true);
    engine::BoxCollider& wall = StaticBox("Wall", {0, 0, 6}, {1, 1, 1});
    engine::RaycastHit hit;
    // The zone's face is at z = 2.5 and the wall's at 5.5, so the zone answers whenever triggers
    // count.
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), &zone);
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfinity, engine::kAllLayers,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), &wall);
    // This changes what a query does when it names no choice. The last cast shows that an explicit
    // choice still overrides it.
    physics().SetQueriesHitTriggers(false);
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), &wall);
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfinity, engine::kAllLayers,
                                  QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), &zone);
}

// The boxes sit on child objects and the body on their parent. A hit therefore names the child's
// collider, but its rigidbody and transform are the parent's, and the mask looks at the child's
// own layer.
TEST_F(RaycastTest, HitsNameTheChildColliderOfABodyAndFollowItsLayer) {
    engine::GameObject& car = Object("Car", {0, 0, 0});
    auto* body = car.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    engine::BoxCollider& front = StaticBox("Front", {0, 0, 2}, {1, 1, 1}, &car);
    engine::BoxCollider& back = StaticBox("Back", {0, 0, -2}, {1, 1, 1}, &car);
    back.gameObject().SetLayer(9);
    physics().SyncTransforms();
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), &front);
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_EQ(hit.transform(), &car.transform());
    ASSERT_TRUE(physics().Raycast({0, 5, -2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), &back);
    // Along the car from behind: the back part is masked out, the front part answers.
    ASSERT_TRUE(physics().Raycast({0, 0, -10}, {0, 0, 1}, hit, 100.0f, Mask({0})));
    EXPECT_EQ(hit.collider.get(), &front);
    // The front box begins at z = 1.5, which is 11.5 from z = -10. Had the back box answered, the
    // distance would be 7.5.
    EXPECT_NEAR(hit.distance, 11.5f, 1e-4f);
}

TEST_F(RaycastTest, MeshFacesAreHitFromTheFrontOnlyAndNameTheirTriangle) {
    auto mesh = FloorMesh(5.0f);
    auto* floor = Object("Floor", {0, 1, 0}).AddComponent<engine::MeshCollider>();
    floor->SetSharedMesh(mesh);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({1, 5, 2}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(hit.collider.get(), floor);
    EXPECT_EQ(hit.triangleIndex, 0);  // x < z: the first triangle
    ASSERT_TRUE(physics().Raycast({2, 5, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_FALSE(physics().Raycast({1, -5, 2}, {0, 1, 0})) << "the back of the face";
    // The point (1.5, 1.5) lies on the edge that both triangles share. The ray must not slip
    // between them, but which triangle answers is left open.
    ASSERT_TRUE(physics().Raycast({1.5f, 5, 1.5f}, {0, -1, 0}, hit)) << "down the seam";
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
    EXPECT_FALSE(physics().Raycast({5.5f, 5, 0}, {0, -1, 0})) << "beside the floor";
    ASSERT_TRUE(physics().Raycast({-2, 3, -2}, {1, -1, 0.5f}, hit)) << "aslant";
    // The ray has to fall 2, from y = 3 to the floor at y = 1, so it moves 2 along x and 1 along z
    // and lands at (0, 1, -1).
    EXPECT_NEAR(hit.point.x, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-4f);

    // Edits to the mesh reach the collider by the next step.
    auto verts = mesh->vertices();
    for (auto& v : verts)
        v.y = 2.0f;
    mesh->SetVertices(verts);
    Steps(1);
    ASSERT_TRUE(physics().Raycast({1, 5, 2}, {0, -1, 0}, hit));
    // The vertices now lie at 2 in the mesh's own space and the floor object stands at y = 1, so
    // the surface is at 3.
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-5f);
}

TEST_F(RaycastTest, RayStartingInsideAShapeDoesNotHitIt) {
    // The box reaches 1 from the origin on each axis, so the ray starts inside it and leaves
    // through the face at z = 1. That exit must not count as a hit.
    StaticBox("Around", {0, 0, 0}, {2, 2, 2});
    engine::BoxCollider& ahead = StaticBox("Ahead", {0, 0, 5}, {1, 1, 1});
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), &ahead);
}

TEST_F(RaycastTest, QueriesSeeMovedCollidersAfterTheNextStepOrASync) {
    engine::BoxCollider& box = StaticBox("Box", {0, 0, 5}, {1, 1, 1});
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
    box.transform().SetPosition({10, 0, 5});
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1})) << "not yet taken in";
    physics().SyncTransforms();
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
    box.transform().SetPosition({0, 0, 5});
    // The box was last taken in at x = 10. With automatic syncing on, the query itself picks up
    // the move back, with no step or explicit sync between.
    physics().SetAutoSyncTransforms(true);
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
}

}  // namespace
}  // namespace physicstest
