// Scene loading by path: single and additive, at once and spread over frames, objects kept
// across loads, the active scene, root order and the scene-loaded notification.

#include "engine/core/core_test_support.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the order in which the scene hands out its roots, so an ElementsAre on the result checks
// root order as well as which roots exist.
std::vector<std::string> RootNames(const engine::Scene& scene) {
    std::vector<std::string> out;
    for (engine::GameObject* o : scene.GetRootGameObjects())
        out.push_back(o->name());
    return out;
}

// Neither sorts nor drops duplicates: a scene file loaded twice gives the same name twice, and the
// tests count on seeing both.
std::vector<std::string> Names(const std::vector<Probe*>& probes) {
    std::vector<std::string> out;
    for (Probe* p : probes)
        out.push_back(p->Name());
    return out;
}

// Each test starts with a world that already has one active scene with an empty path. AddProbe
// puts its objects there, so the first single load has something to replace.
class SceneLoadTest : public CoreTest {
protected:
    SceneLoadTest() {
        engine::Project project;
        // The order of this list is what the tests read back as buildIndex: one.json is 0 and
        // two.json is 1. Swapping the entries breaks those checks.
        project.scenes = {"scenes/one.json", "scenes/two.json"};
        MakeWorld(project);
        // R1 has a child so that depth first (R1, R1a, R2, R3) and breadth first (R1, R2, R3, R1a)
        // give different orders. With roots alone, the order checks could not tell them apart.
        Write("scenes/one.json", R"({"objects": [
            {"name": "R1", "components": [{"type": "Tests.Probe"}],
             "children": [{"name": "R1a", "components": [{"type": "Tests.Probe"}]}]},
            {"name": "R2", "components": [{"type": "Tests.Probe"}]},
            {"name": "R3", "components": [{"type": "Tests.Probe"}]}]})");
        Write("scenes/two.json", R"({"objects": [
            {"name": "T1", "components": [{"type": "Tests.Probe"}]}]})");
        // The notification writes to the same journal as the probes' callbacks, which lets a test
        // check its place among Awake, OnEnable and Start. Another test registers a second handler
        // with the same first argument and a different second one, and both run.
        world().sceneLoaded.Register(
            this, nullptr, [this](engine::Scene& s, engine::LoadSceneMode mode) {
                // An additive load of scenes/two.json gives "loaded two additive". The name used
                // is the scene's, without folder or extension.
                journal().lines.push_back(
                    "loaded " + s.name() +
                    (mode == engine::LoadSceneMode::Single ? " single" : " additive"));
            });
    }
};

TEST_F(SceneLoadTest, SingleLoadReplacesEveryObjectButTheKeptOnes) {
    Probe& kept = AddProbe("Kept");
    AddProbe("Old");
    world().DontDestroyOnLoad(kept.gameObject());
    // Runs the Start of both probes now, so the Start lines checked after the load can come from
    // the new scene only.
    Frames(1);
    // Take hands over the lines and empties the journal; the next Take then shows the load alone.
    journal().Take();

    ASSERT_TRUE(world().LoadScene("scenes/one.json").ok());
    // No frame runs between the load and this check: outside a frame, LoadScene has done
    // everything by the time it returns. The old objects are torn down before the first new one
    // wakes, and each new object gets Awake and OnEnable together, parent before child. Kept has
    // no line at all, as it is neither disabled nor woken again.
    EXPECT_THAT(journal().Take(),
                ElementsAre("Old.OnDisable", "Old.OnDestroy", "R1.Awake", "R1.OnEnable",
                            "R1a.Awake", "R1a.OnEnable", "R2.Awake", "R2.OnEnable", "R3.Awake",
                            "R3.OnEnable", "loaded one single"));
    // The scene holding the kept objects is not counted in scenes(), so one loaded scene means a
    // size of 1 even while Kept is alive.
    ASSERT_EQ(world().scenes().size(), 1u);
    engine::Scene& scene = world().activeScene();
    EXPECT_EQ(scene.path(), "scenes/one.json");
    EXPECT_EQ(scene.name(), "one");
    EXPECT_EQ(scene.buildIndex(), 0);
    EXPECT_THAT(RootNames(scene), ElementsAre("R1", "R2", "R3"));
    EXPECT_EQ(world().Find("R1a")->scene(), &scene);
    EXPECT_EQ(kept.gameObject().scene(), &world().dontDestroyOnLoadScene());

    Frames(1);
    // Every Start comes before the first Update of the frame. Kept has no Start here because it
    // had its own before the load, and it updates ahead of the objects loaded after it, although
    // searches list kept objects last.
    EXPECT_THAT(journal().Take({"Start", "Update"}),
                ElementsAre("R1.Start", "R1a.Start", "R2.Start", "R3.Start", "Kept.Update",
                            "R1.Update", "R1a.Update", "R2.Update", "R3.Update"));
}

// A bare name is looked up in the project's list of scenes, as screens name the scenes they
// open; a name the list lacks, or a path that is no file, stays an error.
TEST_F(SceneLoadTest, ASceneOfTheListLoadsByItsNameAlone) {
    ASSERT_TRUE(world().LoadScene("two").ok());
    ASSERT_EQ(world().scenes().size(), 1u);
    EXPECT_EQ(world().scenes().front()->path(), "scenes/two.json");
    EXPECT_EQ(world().scenes().front()->buildIndex(), 1);
    auto op = world().LoadSceneAsync("one");
    // An async load needs two frames, one to read and one to build, so three are enough with one
    // to spare.
    Frames(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(world().scenes().front()->path(), "scenes/one.json");

    // The file is really there, so the failure below shows that a bare name is matched against the
    // list and not against the files in the folder.
    Write("scenes/three.json", R"({"objects": []})");
    EXPECT_FALSE(world().LoadScene("three").ok()) << "not in the list";
    // With a slash in it the text is taken as a path, and no file has that path without its
    // extension. The list's name "two" is not tried.
    EXPECT_FALSE(world().LoadScene("scenes/two").ok()) << "a path, not a name";
    // Neither failed load touched the scene that was open.
    EXPECT_EQ(world().scenes().front()->path(), "scenes/one.json");
}

// Looks at the world from inside the notification, since the state after LoadScene returns would
// not show what a handler can rely on.
TEST_F(SceneLoadTest, SceneLoadedComesAfterAwakeAndOnEnableAndBeforeStart) {
    std::vector<std::string> seenAtLoad;
    world().sceneLoaded.Register(this, &seenAtLoad, [&](engine::Scene& s, engine::LoadSceneMode) {
        for (engine::GameObject* o : s.GetRootGameObjects()) {
            Probe* p = o->GetComponent<Probe>();
            seenAtLoad.push_back(o->name() + (p->isActiveAndEnabled() ? " on" : " off"));
        }
        // The last journal line at this moment is the one the fixture's handler wrote, so handlers
        // run in the order they were registered. If this one ran first, it would see "T1.OnEnable"
        // here.
        seenAtLoad.push_back(journal().lines.back());
    });
    ASSERT_TRUE(world().LoadScene("scenes/two.json").ok());
    EXPECT_THAT(seenAtLoad, ElementsAre("T1 on", "loaded two single"));
    // The whole journal has no T1.Start: Start waits for the next frame, and this test runs none.
    EXPECT_THAT(journal().Take(), ElementsAre("T1.Awake", "T1.OnEnable", "loaded two single"));
}

// Loads two, then one, then two again, with a kept object alongside, so that load order, name
// order and path order all differ.
TEST_F(SceneLoadTest, AdditiveLoadKeepsTheActiveSceneAndOrdersSearchesByLoad) {
    Probe& kept = AddProbe("Kept");
    world().DontDestroyOnLoad(kept.gameObject());
    ASSERT_TRUE(world().LoadScene("scenes/two.json").ok());
    ASSERT_TRUE(world().LoadScene("scenes/one.json", engine::LoadSceneMode::Additive).ok());
    // Loading a file that is already open gives a second scene of its own, not a reference to the
    // first.
    ASSERT_TRUE(world().LoadScene("scenes/two.json", engine::LoadSceneMode::Additive).ok());
    const std::vector<std::string> lines = journal().Take();
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(::testing::HasSubstr("OnDestroy"))));
    EXPECT_THAT(lines, ::testing::IsSupersetOf(
                           {"loaded two single", "loaded one additive", "loaded two additive"}));

    ASSERT_EQ(world().scenes().size(), 3u);
    // The single load made the first scene active, and the two additive loads after it left that
    // alone.
    EXPECT_EQ(&world().activeScene(), world().scenes()[0].get());
    EXPECT_EQ(world().activeScene().path(), "scenes/two.json");
    // Both scenes have the path scenes/two.json, so only the handle tells them apart.
    EXPECT_NE(world().scenes()[0]->handle(), world().scenes()[2]->handle());
    EXPECT_EQ(world().FindScene("scenes/one.json"), world().scenes()[1].get());
    // Each scene depth first from its roots in order, in load order; kept objects last.
    EXPECT_THAT(Names(world().FindObjectsOfType<Probe>()),
                ElementsAre("T1", "R1", "R1a", "R2", "R3", "T1", "Kept"));

    // New objects go to the active scene.
    world().CreateGameObject("Loose");
    // A new object is added behind the roots that came from the file.
    EXPECT_THAT(RootNames(*world().scenes()[0]), ElementsAre("T1", "Loose"));
    ASSERT_TRUE(world().SetActiveScene(*world().scenes()[1]));
    world().CreateGameObject("Loose2");
    EXPECT_THAT(RootNames(*world().scenes()[1]), ElementsAre("R1", "R2", "R3", "Loose2"));
    // The scene of kept objects cannot become the active one; the call returns false, so its
    // result is worth checking.
    EXPECT_FALSE(world().SetActiveScene(world().dontDestroyOnLoadScene()));

    // A single load then replaces all three.
    ASSERT_TRUE(world().LoadScene("scenes/two.json").ok());
    // Loose and Loose2 were made by code and not read from a file, yet they belong to their scenes
    // and go with them.
    EXPECT_EQ(world().scenes().size(), 1u);
    EXPECT_THAT(Names(world().FindObjectsOfType<Probe>()), ElementsAre("T1", "Kept"));
}

// Only roots can be moved between scenes, so asking to keep R1a moves its root R1 and everything
// below it. R2, a separate root of the same scene, is destroyed by the load.
TEST_F(SceneLoadTest, KeepingAChildKeepsItsWholeTree) {
    ASSERT_TRUE(world().LoadScene("scenes/one.json").ok());
    engine::GameObject* child = world().Find("R1a");
    world().DontDestroyOnLoad(*child);
    ASSERT_TRUE(world().LoadScene("scenes/two.json").ok());
    EXPECT_THAT(RootNames(world().dontDestroyOnLoadScene()), ElementsAre("R1"));
    // The same pointer shows that the object itself survived and was not built again.
    EXPECT_EQ(world().Find("R1a"), child);
    EXPECT_EQ(world().Find("R2"), nullptr);
}

// Callbacks run by the teardown change the very list of roots being torn down. The unload must
// still reach a root added meanwhile and one moved to another scene, each exactly once.
TEST_F(SceneLoadTest, UnloadReachesRootsMadeOrMovedByTheCallbacks) {
    ASSERT_TRUE(world().LoadScene("scenes/one.json").ok());
    Frames(1);
    // Late is created in the scene that is going away, after its teardown has begun, so it lands
    // behind R3 in the list of roots.
    journal().Once("R1.OnDisable", [this](Probe&) { AddProbe("Late"); });
    journal().Once("R1.OnDestroy", [this](Probe& self) {
        world().DontDestroyOnLoad(self.gameObject());  // too late to be kept, but it moves
    });
    ASSERT_TRUE(world().LoadScene("scenes/two.json").ok());
    // Children are destroyed before their parent, so R1a comes before R1. Late comes last, and R1
    // appears once although it moved halfway through.
    EXPECT_THAT(journal().Take({"OnDestroy"}),
                ElementsAre("R1a.OnDestroy", "R1.OnDestroy", "R2.OnDestroy", "R3.OnDestroy",
                            "Late.OnDestroy"));
    Frames(2);
    // Two frames give two updates of T1 and nothing else. A Late or an R1 that had slipped through
    // would show up here.
    EXPECT_THAT(journal().Take({"Update"}), ElementsAre("T1.Update", "T1.Update"));
}

struct PathCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char* what;
    std::string path;  // "@" stands for the assets folder
};

// Takes its files and project list from SceneLoadTest and adds only the parameter.
class ScenePathTest : public SceneLoadTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ScenePathTest, ScenesGoByTheirPathInsideTheAssetsFolder) {
    std::string path = GetParam().path;
    // Drops "@/", both characters, so that the rest is relative. If the slash stayed,
    // std::filesystem would see an absolute right-hand side and throw root_ away.
    if (path[0] == '@') path = (root_ / path.substr(2)).string();
    ASSERT_TRUE(world().LoadScene(path).ok());
    // The scene keeps the short path inside the assets folder, however it was asked for. The build
    // index below depends on that, as the project lists the scene in this form.
    EXPECT_EQ(world().activeScene().path(), "scenes/two.json");
    EXPECT_EQ(world().activeScene().name(), "two");
    EXPECT_EQ(world().activeScene().buildIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, ScenePathTest,
                         ::testing::Values(PathCase{"plain", "scenes/two.json"},
                                           PathCase{"prefixed", "assets/scenes/two.json"},
                                           PathCase{"dotted", "scenes/./two.json"},
                                           PathCase{"absolute", "@/scenes/two.json"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SceneLoadTest, LoadDuringAFrameIsActivatedAtItsEnd) {
    AddProbe("Old");
    Frames(1);
    journal().Take();
    // Starts as true so that the check below also fails if the LateUpdate hook never runs.
    bool seenDuringFrame = true;
    // Within a frame, an ok result means that the load was accepted; the new scene's objects do
    // not exist yet.
    journal().Once("Old.Update",
                   [&](Probe&) { ASSERT_TRUE(world().LoadScene("scenes/two.json").ok()); });
    journal().Once("Old.LateUpdate",
                   [&](Probe&) { seenDuringFrame = world().Find("T1") != nullptr; });
    Frames(1);
    EXPECT_FALSE(seenDuringFrame);
    // Old finishes its whole frame, LateUpdate included, before it is disabled. The swap then runs
    // in the same order as a load outside a frame.
    EXPECT_THAT(journal().Take(),
                ElementsAre("Old.FixedUpdate", "Old.Update", "Old.LateUpdate", "Old.OnDisable",
                            "Old.OnDestroy", "T1.Awake", "T1.OnEnable", "loaded two single"));
    Frames(1);
    EXPECT_THAT(journal().Take({"Start"}), ElementsAre("T1.Start"));
}

// Follows one load through its two frames: progress is 0 when asked for, 0.5 once read and 1 once
// activated.
TEST_F(SceneLoadTest, AsyncLoadReadsOnOneFrameBuildsOnTheNextAndActivatesAtItsEnd) {
    AddProbe("Old");
    std::vector<std::string> found;
    // A script entry runs at every Update, unlike Once, so found gets one entry for each frame
    // that Old lives.
    journal().script["Old.Update"] = [&](Probe&) {
        found.push_back(world().Find("T1") ? "T1" : "-");
    };
    auto op = world().LoadSceneAsync("scenes/two.json");
    int completions = 0;
    // The operation already reports itself done when its handlers run, so a handler may use the
    // new scene at once.
    op->completed.Register(this, nullptr, [&](engine::AsyncOperation& o) {
        ++completions;
        EXPECT_TRUE(o.isDone());
    });
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);

    Frames(1);  // read
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.5f);
    EXPECT_EQ(world().Find("T1"), nullptr);
    // Drops the first frame's lines so that the order checked below is that of the second frame
    // alone.
    journal().Take();

    Frames(1);  // built, activated at the frame's end
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(op->error(), "");
    EXPECT_EQ(completions, 1);
    // The second "-" is from the frame that builds the scene: even then, its objects cannot be
    // found while Update runs.
    EXPECT_THAT(found, ElementsAre("-", "-"));
    EXPECT_THAT(journal().Take({"Update", "OnDestroy", "Awake", "OnEnable"}),
                ElementsAre("Old.Update", "Old.OnDestroy", "T1.Awake", "T1.OnEnable"));
    EXPECT_EQ(world().activeScene().path(), "scenes/two.json");

    Frames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(journal().Take({"Start"}), ElementsAre("T1.Start"));
}

// The frame in which the load is asked for does not count as its first. The steps of 0, 0.5 and
// done therefore each come one frame later than for a load asked for between frames.
TEST_F(SceneLoadTest, AsyncLoadAskedForDuringAFrameBeginsOnTheNext) {
    AddProbe("Old");
    std::shared_ptr<engine::AsyncOperation> op;
    journal().Once("Old.Update", [&](Probe&) {
        op = world().LoadSceneAsync("scenes/two.json", engine::LoadSceneMode::Additive);
    });
    Frames(1);
    // The hook assigns op, so this stops the test before a null pointer is used if Old.Update
    // never ran.
    ASSERT_TRUE(op);
    EXPECT_EQ(op->progress(), 0.0f);
    Frames(1);
    EXPECT_EQ(op->progress(), 0.5f);
    EXPECT_EQ(world().scenes().size(), 1u);
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(world().scenes().size(), 2u);
    EXPECT_EQ(world().activeScene().path(), "");  // additive: the first scene stays active
}

TEST_F(SceneLoadTest, AsyncLoadOfABadFileEndsWithItsErrorAndChangesNothing) {
    engine::log::Capture log;
    // A number where a name belongs: the file is valid JSON but not a valid scene, so the error
    // has to come from reading the objects.
    Write("scenes/bad.json", R"({"objects": [{"name": 3}]})");
    AddProbe("Old");
    auto op = world().LoadSceneAsync("scenes/bad.json");
    int completions = 0;
    op->completed.Register(this, nullptr, [&](engine::AsyncOperation&) { ++completions; });
    Frames(3);
    EXPECT_TRUE(op->isDone());
    // The completed event fires for a failed load too, and isDone is true. Only error() tells the
    // two outcomes apart.
    EXPECT_EQ(completions, 1);
    // The message gives the file and then the place inside it, here the name of the first object.
    EXPECT_THAT(op->error(), ::testing::HasSubstr("scenes/bad.json: /objects/0/name"));
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
    EXPECT_THAT(RootNames(world().activeScene()), ElementsAre("Old"));
    EXPECT_THAT(journal().Take({"OnDisable", "OnDestroy", "loaded"}), IsEmpty());
}

// Boot's Awake runs while the world is busy activating a finished load, and it adds two more loads
// at that moment. Neither may be lost, and they must open in the order asked for.
TEST_F(SceneLoadTest, LoadsAskedForWhileAScenesObjectsWakeAreAllDone) {
    Write("scenes/boot.json",
          R"({"objects": [{"name": "Boot", "components": [{"type": "Tests.Probe"}]}]})");
    std::vector<std::shared_ptr<engine::AsyncOperation>> more;
    journal().Once("Boot.Awake", [&](Probe& p) {
        more.push_back(
            p.world().LoadSceneAsync("scenes/one.json", engine::LoadSceneMode::Additive));
        more.push_back(
            p.world().LoadSceneAsync("scenes/two.json", engine::LoadSceneMode::Additive));
    });
    auto boot = world().LoadSceneAsync("scenes/boot.json");
    // Boot takes two frames, which leaves four. That is enough for the other two loads even if
    // they run one after the other at two frames each.
    Frames(6);
    EXPECT_TRUE(boot->isDone());
    ASSERT_EQ(more.size(), 2u);
    EXPECT_TRUE(more[0]->isDone() && more[1]->isDone());
    ASSERT_EQ(world().scenes().size(), 3u);
    EXPECT_EQ(world().scenes()[1]->path(), "scenes/one.json");
    EXPECT_EQ(world().scenes()[2]->path(), "scenes/two.json");
    EXPECT_EQ(world().activeScene().path(), "scenes/boot.json");
}

TEST_F(SceneLoadTest, UnloadingASceneTearsItDownAtTheEndOfTheFrame) {
    ASSERT_TRUE(world().LoadScene("scenes/one.json").ok());
    EXPECT_EQ(world().UnloadSceneAsync("scenes/one.json"), nullptr);  // the only scene stays
    EXPECT_EQ(world().UnloadSceneAsync("scenes/nowhere.json"), nullptr);
    ASSERT_TRUE(world().LoadScene("scenes/two.json", engine::LoadSceneMode::Additive).ok());
    // Makes the scene to be unloaded the active one, so the test also covers who takes over.
    ASSERT_TRUE(world().SetActiveScene(*world().FindScene("scenes/two.json")));
    Frames(1);
    journal().Take();

    auto op = world().UnloadSceneAsync("two");  // by name too
    // Accepted because the scene is still loaded until the frame ends. When its turn comes the
    // scene is gone, so this operation ends with an error, while op ends without one.
    auto again = world().UnloadSceneAsync("scenes/two.json");
    ASSERT_NE(op, nullptr);
    ASSERT_NE(again, nullptr);
    int completed = 0;
    op->completed.Register(this, &completed, [&](engine::AsyncOperation&) { ++completed; });
    EXPECT_FALSE(op->isDone());
    // Asking for the unload runs no callbacks; the teardown waits for the end of the next frame.
    EXPECT_THAT(journal().Take({"OnDisable", "OnDestroy"}), IsEmpty());
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->error().empty());
    EXPECT_EQ(completed, 1);
    EXPECT_THAT(journal().Take({"OnDisable", "OnDestroy"}),
                ElementsAre("T1.OnDisable", "T1.OnDestroy"));
    EXPECT_TRUE(again->isDone());
    EXPECT_FALSE(again->error().empty());  // the first request took it
    ASSERT_EQ(world().scenes().size(), 1u);
    EXPECT_EQ(world().activeScene().path(), "scenes/one.json");  // the active one went
    EXPECT_EQ(world().Find("T1"), nullptr);
    EXPECT_NE(world().Find("R1"), nullptr);
}

}  // namespace
}  // namespace coretest
