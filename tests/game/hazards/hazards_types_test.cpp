// The names authored data uses for the hazard and prop types, and the operations their callback
// lists may bind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "game/hazards/register_hazards_types.hpp"

namespace {

// Core types are registered alongside the hazard types in a fresh registry, so nothing left by
// another test can satisfy a lookup.
TEST(HazardsTypesTest, EveryTypeUnderItsNameWithItsOperations) {
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    RegisterHazardsTypes(registry);
    struct Entry {
        const char* name;
        std::vector<std::string> operations;
    };
    // An empty list is a check too: such a type must expose no operation at all, so adding one to
    // TurnPoint, say, fails here until it is listed.
    const Entry entries[] = {
        {"EnterDetector", {"Reset"}},
        {"Trap", {"OnTargetEnter"}},
        {"PushRigidBody", {"Push"}},
        {"Trap_HammerView", {"StartSequence"}},
        {"Trap_BlockerView", {"StartSequence"}},
        {"Trap_Wall", {"ResetWall"}},
        {"LevelRestartListener", {}},
        {"Guideway", {"CalculateDistances"}},
        {"GuidewayWalker",
         {"MoveForward", "MoveBackwards", "StopMove", "SetSpeed", "UpdateStartPosition"}},
        {"TurnPoint", {}},
        {"TurnRotator", {}},
        {"CollisionTemplatesSpawner", {}},
        {"SpawnTemplate", {"Spawn", "Spawn", "Spawn"}},  // nothing, an asset, an asset and a place
        {"DestroyDelayed", {}},
        {"PlatformFences", {}},
        {"RestartScene", {"Restart"}},
        {"GroundColliderGenerator", {"Generate"}},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        const engine::TypeInfo* type = registry.Find(e.name);
        // Stops the whole test at the first unknown name, since the lines below dereference the
        // type; later entries are then not looked at.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->isComponent);
        std::vector<std::string> ops;
        for (const engine::OpInfo& op : type->operations)
            ops.push_back(op.name);
        // Order is free but repeats count: SpawnTemplate must give exactly three operations called
        // Spawn, and two or four would fail.
        EXPECT_THAT(ops, ::testing::UnorderedElementsAreArray(e.operations));
    }
    // Object arguments: the detector's report and the trap's and pusher's actions match.
    EXPECT_EQ(registry.Find("Trap")->FindOperation("OnTargetEnter")->argKind,
              engine::ValueKind::Object);
    EXPECT_EQ(registry.Find("PushRigidBody")->FindOperation("Push")->argKind,
              engine::ValueKind::Object);
    // The speed is a plain number, so a binding for it carries a Float where the two above carry
    // an Object.
    EXPECT_EQ(registry.Find("GuidewayWalker")->FindOperation("SetSpeed")->argKind,
              engine::ValueKind::Float);
}

}  // namespace
