// Spawn points: authored in a level with their paths, and keeping their authored offset when a
// checkpoint takes them over.

#include "game/foundation/spawn.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "race_test_support.hpp"

namespace racetest {
namespace {

using engine::Vector3;

// Tests write a JSON level, load it into the world and look spawns up by object name. From there
// they check both directions of one link: SetLocalPosition copies the transform's local position
// into the stored LocalPosition, and RefreshLocalPosition puts the stored value back on the
// transform under whatever parent it has by then. LoadLevel has to run before SpawnAt, which
// dereferences what it finds. The remaining tests cover a load that must fail and the names the
// registry knows.
class SpawnTest : public RaceWorld {
protected:
    // A start line with the player's spawn in the middle and a bot on each side, each bot with
    // its own path, and a checkpoint further on, turned to the right.
    void LoadLevel() {
        // Both bots' LocalPosition repeats their transform's position, so the stored offset is
        // right before any call sets it. BotRight leaves out AISpawn and AssignedPath, which lets
        // the defaults be seen, and its 10 degree turn would show up a refresh that reset the
        // rotation.
        Write("scenes/level.json", R"({"objects": [
            {"name": "Paths", "children": [
                {"@id": "left", "name": "LeftLine", "components": [{"type": "TrackPath",
                    "controlPoints": [[-2, 0, 0], [-2, 0, 5], [-2, 0, 10], [-2, 0, 15]]}]}]},
            {"name": "StartLine", "transform": {"position": [0, 0, 5]}, "children": [
                {"name": "Player", "transform": {"position": [0, 0, 0]},
                 "components": [{"type": "Spawn", "AISpawn": false}]},
                {"name": "BotLeft", "transform": {"position": [-2, 0, 0]},
                 "components": [{"type": "Spawn", "AssignedPath": "@left",
                                 "LocalPosition": [-2, 0, 0]}]},
                {"name": "BotRight", "transform": {"position": [2, 0, 0], "rotation": [0, 10, 0]},
                 "components": [{"type": "Spawn", "LocalPosition": [2, 0, 0]}]}]},
            {"name": "Checkpoint", "transform": {"position": [10, 0, 30], "rotation": [0, 90, 0]}}
        ]})");
        ASSERT_TRUE(world->LoadScene("scenes/level.json").ok());
    }
    Spawn& SpawnAt(const char* name) { return *world->Find(name)->GetComponent<Spawn>(); }
};

TEST_F(SpawnTest, AuthoredWithRoleAndPath) {
    LoadLevel();
    const std::vector<Spawn*> spawns = world->FindObjectsOfType<Spawn>();
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_FALSE(SpawnAt("Player").AISpawn);
    EXPECT_TRUE(SpawnAt("BotLeft").AISpawn);
    EXPECT_TRUE(SpawnAt("BotRight").AISpawn) << "a bot unless authored otherwise";
    // The two lines below go through this path, so the test stops here if the reference was not
    // resolved.
    ASSERT_TRUE(SpawnAt("BotLeft").AssignedPath);
    EXPECT_EQ(SpawnAt("BotLeft").AssignedPath->name(), "LeftLine");
    EXPECT_EQ(SpawnAt("BotLeft").AssignedPath->NumPoints(), 16u);
    EXPECT_FALSE(SpawnAt("BotRight").AssignedPath) << "the bot picks a path itself";
    EXPECT_EQ(SpawnAt("Player").LocalPosition, Vector3(0.0f));
}

TEST_F(SpawnTest, RefreshedUnderACheckpointKeepsItsAuthoredOffset) {
    LoadLevel();
    Spawn& spawn = SpawnAt("BotRight");
    engine::Transform& checkpoint = world->Find("Checkpoint")->transform();
    spawn.transform().SetParent(&checkpoint, true);
    // Taken after the reparenting, so the later comparison shows what the refresh alone does to
    // the rotation.
    const engine::Quaternion turned = spawn.transform().rotation();

    spawn.RefreshLocalPosition();
    // Two along the checkpoint's local x, which the checkpoint's turn points along world -z.
    EXPECT_NEAR(glm::distance(spawn.transform().position(), Vector3(10, 0, 28)), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is 1 for
    // either sign.
    EXPECT_NEAR(std::abs(glm::dot(spawn.transform().rotation(), turned)), 1.0f, 1e-6f)
        << "the rotation is left alone";
    EXPECT_EQ(spawn.LocalPosition, Vector3(2, 0, 0)) << "the stored offset stays for later";

    // The next checkpoint takes it over again with the same offset.
    engine::GameObject* next = world->CreateGameObject("Checkpoint2");
    // This checkpoint is not turned, so the offset adds directly: (0, 3, 60) plus (2, 0, 0) is (2,
    // 3, 60).
    next->transform().SetPosition({0, 3, 60});
    spawn.transform().SetParent(&next->transform(), true);
    spawn.RefreshLocalPosition();
    EXPECT_NEAR(glm::distance(spawn.transform().position(), Vector3(2, 3, 60)), 0.0f, 1e-4f);
}

TEST_F(SpawnTest, SetLocalPositionStoresTheCurrentOffset) {
    LoadLevel();
    Spawn& spawn = SpawnAt("Player");
    spawn.transform().SetLocalPosition({0.5f, 0, -1});
    spawn.SetLocalPosition();
    EXPECT_EQ(spawn.LocalPosition, Vector3(0.5f, 0, -1));
    // Moves the spawn far off without storing anything, so the refresh has to bring it back: the
    // start line's (0, 0, 5) plus the stored (0.5, 0, -1) gives (0.5, 0, 4).
    spawn.transform().SetPosition({100, 0, 100});
    spawn.RefreshLocalPosition();
    EXPECT_NEAR(glm::distance(spawn.transform().position(), Vector3(0.5f, 0, 4)), 0.0f, 1e-4f);
}

TEST_F(SpawnTest, APathReferenceToSomethingElseFailsTheLoad) {
    // The id resolves, but Rock has no TrackPath, so the reference cannot be filled with what the
    // field needs.
    Write("scenes/bad.json", R"({"objects": [
        {"@id": "rock", "name": "Rock"},
        {"name": "Bot", "components": [{"type": "Spawn", "AssignedPath": "@rock"}]}]})");
    engine::log::Capture log;
    EXPECT_FALSE(world->LoadScene("scenes/bad.json").ok());
    EXPECT_EQ(world->Find("Bot"), nullptr) << "nothing of a bad file joins the world";
}

TEST_F(SpawnTest, RegisteredWithItsFieldsAndOperations) {
    const engine::TypeInfo* spawn = registry.Find("Spawn");
    ASSERT_NE(spawn, nullptr);
    EXPECT_TRUE(spawn->HasField("AISpawn"));
    EXPECT_TRUE(spawn->HasField("AssignedPath"));
    EXPECT_TRUE(spawn->HasField("LocalPosition"));
    ASSERT_NE(registry.Find("LevelsList"), nullptr);
    EXPECT_EQ(Spawn::rotateAngle, 35.0f);
    EXPECT_EQ(Spawn::secondTranslateDistance, -0.25f);
}

}  // namespace
}  // namespace racetest
