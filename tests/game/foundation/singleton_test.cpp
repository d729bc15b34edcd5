/*
 * Checks how a Singleton service finds, creates and loses its one instance within a world. The
 * fixture registers the service types and builds a world over a temporary asset directory; the
 * tests then place components or call instance(), and read the outcome from the captured log and
 * the world's objects. The first access decides between an instance already in the scene and a
 * newly created persistent one. Destroying an instance shuts its type off for the rest of that
 * world, and a new world starts over. Tests that destroy something or change the scene step a
 * frame before they look.
 */
#include "game/foundation/singleton.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace {

using engine::log::Level;

// Each test gets its own service type, so no test leans on another's state.
class FreshService : public Singleton<FreshService> {
public:
    void Awake() override { ++awakeCalls; }
    int awakeCalls = 0;
};
class PlacedService : public Singleton<PlacedService> {};
class DoubledService : public Singleton<DoubledService> {};
class DestroyedService : public Singleton<DestroyedService> {};
class UnloadedService : public Singleton<UnloadedService> {};
// Reaches for its own instance while it wakes, as services that wire themselves up do.
class SelfReachingService : public Singleton<SelfReachingService> {
public:
    // Runs inside the first instance() call, before that call has returned to the test.
    void Awake() override { seenWhileWaking = instance(); }
    SelfReachingService* seenWhileWaking = nullptr;
};

}  // namespace

namespace Requests {
// Registered below under a name unlike its C++ one, to show which of the two ends up in object
// names and log messages.
class HttpRequester : public Singleton<HttpRequester> {};
}  // namespace Requests

namespace {

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        engine::RegisterCoreTypes(registry);
        registry.Register<FreshService>("FreshService");
        registry.Register<PlacedService>("PlacedService");
        registry.Register<DoubledService>("DoubledService");
        registry.Register<DestroyedService>("DestroyedService");
        registry.Register<UnloadedService>("UnloadedService");
        registry.Register<SelfReachingService>("SelfReachingService");
        registry.Register<Requests::HttpRequester>("LittleRequester.LittleHttpNetworkRequester");
        // The process id and the test's name keep runs and tests that overlap from sharing a
        // directory.
        dir = std::filesystem::temp_directory_path() /
              ("springshot_singleton_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // An empty level to change to.
        std::ofstream(dir / "next_level.json") << R"({"objects": [{"name": "Ground"}]})";
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = dir});
    }
    ~SingletonTest() override {
        // The world is closed before its asset directory is deleted.
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A failed ASSERT leaves just this helper, not the test that called it, so the test records
    // the failure and goes on.
    void ChangeScene() { ASSERT_TRUE(world->LoadScene((dir / "next_level.json").string()).ok()); }

    template <class T>
    T* Place(const std::string& name) {
        return world->CreateGameObject(name)->AddComponent<T>();
    }

    engine::Registry registry;
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

TEST_F(SingletonTest, FirstAccessCreatesAPersistentInstanceAndLaterAccessesAreSilent) {
    engine::log::Capture log;
    FreshService* made = FreshService::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->awakeCalls, 1) << "Awake runs before the accessor returns";

    engine::GameObject& object = made->gameObject();
    EXPECT_EQ(object.name(), "(singleton) FreshService");
    EXPECT_EQ(object.scene(), &world->dontDestroyOnLoadScene());
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, Level::Info);
    EXPECT_EQ(entries[0].text,
              "[Singleton] An instance of FreshService is needed in the scene, so '(singleton) "
              "FreshService (GameObject)' was created with DontDestroyOnLoad.");

    // From here on an empty log is the proof that a later access goes straight to the stored
    // instance.
    log.Clear();
    EXPECT_EQ(FreshService::instance(), made);
    EXPECT_TRUE(log.entries().empty());

    // A Ref reads as null if its object is destroyed, so the check after the scene change does not
    // depend on a raw pointer that may dangle.
    const engine::Ref<FreshService> kept(made);
    ChangeScene();
    world->Step(1.0 / 60.0);
    ASSERT_TRUE(kept) << "the created instance survives the scene change";
    EXPECT_EQ(FreshService::instance(), kept.get());
    EXPECT_EQ(world->FindObjectsOfType<FreshService>().size(), 1u);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SingletonTest, FirstAccessUsesTheInstancePlacedInTheScene) {
    PlacedService* placed = Place<PlacedService>("Services");
    // Starts after the placing, so the one entry must come from the first access.
    engine::log::Capture log;

    EXPECT_EQ(PlacedService::instance(), placed);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, Level::Info);
    EXPECT_EQ(entries[0].text, "[Singleton] Using instance already created: Services");
    EXPECT_EQ(world->dontDestroyOnLoadScene().rootCount(), 0u) << "nothing new is created";
    EXPECT_NE(placed->gameObject().scene(), &world->dontDestroyOnLoadScene())
        << "a placed instance is not marked to survive by the base";
}

TEST_F(SingletonTest, TwoPlacedInstancesLogTheErrorOnceAndHandOutTheFirst) {
    DoubledService* first = Place<DoubledService>("First");
    Place<DoubledService>("Second");
    engine::log::Capture log;

    EXPECT_EQ(DoubledService::instance(), first);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, Level::Error);
    EXPECT_EQ(entries[0].text,
              "[Singleton] Something went really wrong  - there should never be more than 1 "
              "singleton! Reopening the scene might fix it.");
    // Both stay: the error is logged, but the surplus instance is not removed.
    EXPECT_EQ(world->FindObjectsOfType<DoubledService>().size(), 2u);
    EXPECT_EQ(world->dontDestroyOnLoadScene().rootCount(), 0u);

    log.Clear();
    EXPECT_EQ(DoubledService::instance(), first);
    EXPECT_TRUE(log.entries().empty()) << "the duplicates are reported only when found";
}

TEST_F(SingletonTest, AfterAnyInstanceIsDestroyedNoneIsHandedOutEvenIfAnotherLives) {
    DestroyedService* kept = Place<DestroyedService>("Kept");
    ASSERT_EQ(DestroyedService::instance(), kept);
    // Placed after Kept was stored as the instance, so it is not the one handed out; its end still
    // shuts off the whole type.
    DestroyedService* doomed = Place<DestroyedService>("Doomed");
    world->Destroy(doomed);
    // The step lets the destruction go through. The count of one then shows that Kept is alive, so
    // a missing object is not the reason for the null below.
    world->Step(1.0 / 60.0);
    ASSERT_EQ(world->FindObjectsOfType<DestroyedService>().size(), 1u);

    engine::log::Capture log;
    EXPECT_EQ(DestroyedService::instance(), nullptr)
        << "the quitting state wins over the stored, still living instance";
    EXPECT_EQ(DestroyedService::instance(), nullptr);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u) << "the warning comes on every access";
    for (const auto& e : entries) {
        EXPECT_EQ(e.level, Level::Warning);
        EXPECT_EQ(e.text,
                  "[Singleton] Instance 'DestroyedService' already destroyed on application "
                  "quit. Won't create again - returning null.");
    }
    EXPECT_EQ(world->dontDestroyOnLoadScene().rootCount(), 0u) << "and nothing is re-created";
}

TEST_F(SingletonTest, APlacedInstanceEndsWithItsSceneAndIsNotRecreated) {
    UnloadedService* placed = Place<UnloadedService>("Services");
    ASSERT_EQ(UnloadedService::instance(), placed);
    // The scene change destroys the placed instance, with no Destroy call in the test, and that
    // counts the same as an explicit one.
    ChangeScene();
    world->Step(1.0 / 60.0);

    engine::log::Capture log;
    EXPECT_EQ(UnloadedService::instance(), nullptr);
    EXPECT_EQ(log.Count(Level::Warning, "Instance 'UnloadedService' already destroyed"), 1u);
    EXPECT_TRUE(world->FindObjectsOfType<UnloadedService>().empty());
}

TEST_F(SingletonTest, CreatedObjectIsNamedAfterTheRegisteredFullTypeName) {
    engine::log::Capture log;
    Requests::HttpRequester* made = Requests::HttpRequester::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "(singleton) LittleRequester.LittleHttpNetworkRequester");
    EXPECT_EQ(log.Count(Level::Info,
                        "[Singleton] An instance of LittleRequester.LittleHttpNetworkRequester is "
                        "needed in the scene"),
              1u);
}

TEST_F(SingletonTest, AnInstanceThatReachesForItselfWhileWakingGetsItself) {
    // Two accesses are nested here: this one creates the component, whose Awake asks for the
    // instance again. Both must give the same object, and the count of one rules out a second
    // creation by the inner call.
    SelfReachingService* made = SelfReachingService::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seenWhileWaking, made);
    EXPECT_EQ(world->FindObjectsOfType<SelfReachingService>().size(), 1u);
    EXPECT_EQ(SelfReachingService::instance(), made);
}

TEST_F(SingletonTest, EachWorldStartsWithoutAnInstance) {
    FreshService* first = FreshService::instance();
    ASSERT_NE(first, nullptr);
    // Destroys the whole object and not just the component; the type is then shut off in this
    // world, as the null below confirms.
    world->Destroy(first->gameObject());
    world->Step(1.0 / 60.0);
    ASSERT_EQ(FreshService::instance(), nullptr);

    // The old world is destroyed before the new one is built. The shut-off state must go with it,
    // which also lets FreshService serve two tests in one process.
    world.reset();
    world = std::make_unique<engine::World>(registry, engine::Project{},
                                            engine::WorldOptions{.assetsRoot = dir});
    FreshService* again = FreshService::instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->awakeCalls, 1);
}

}  // namespace
