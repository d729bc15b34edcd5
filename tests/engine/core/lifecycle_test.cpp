// Order of the lifecycle hooks over frames, for objects made before the first frame, during a
// frame and inside another object's hooks, as objects and components turn off and on, and as the
// application is paused and resumed.

#include "engine/core/core_test_support.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a world frame by frame and compares the hook lines its Probe components leave in a
// journal. AddProbe makes an object carrying a probe, Frames advances the world by 1/60 s a frame,
// and Take returns the lines so far and empties the journal, so a test calls it between phases to
// see one phase alone. Once hangs an action on a named hook, which lets a test make or switch off
// objects from inside it. The expected lists fix the order within a frame: fixed steps, pending
// Starts, Updates, LateUpdates, then removal of destroyed objects.
class LifecycleTest : public CoreTest {};

TEST_F(LifecycleTest, HooksRunInFrameOrderFromCreationToDestruction) {
    Probe& a = AddProbe("A");
    EXPECT_THAT(journal().Take(), ElementsAre("A.Awake", "A.OnEnable"));

    Frames(1);  // 1/60 s: no fixed step is due yet
    EXPECT_THAT(journal().Take(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));
    Frames(1);  // the accumulator now holds one 0.02 s step
    EXPECT_THAT(journal().Take(), ElementsAre("A.FixedUpdate", "A.Update", "A.LateUpdate"));

    // Destroy takes effect at the end of the next frame run: the call itself is silent, and A
    // still gets a full round of hooks before OnDisable and OnDestroy.
    world().Destroy(a.gameObject());
    EXPECT_THAT(journal().Take(), IsEmpty());
    // The second frame reached 0.0333 s, paid 0.02 s for its step and carried 0.0133 s over; this
    // one reaches 0.03 s, so one fixed step is due again.
    Frames(1);
    EXPECT_THAT(journal().Take(), ElementsAre("A.FixedUpdate", "A.Update", "A.LateUpdate",
                                              "A.OnDisable", "A.OnDestroy"));
    Frames(3);
    EXPECT_THAT(journal().Take(), IsEmpty());
}

TEST_F(LifecycleTest, ObjectMadeInUpdateStartsOnTheNextFrameBeforeItsFirstUpdate) {
    AddProbe("A");
    journal().Take();
    // The action runs just after the A.Update line is written, so B appears in the middle of the
    // Update pass, and that same pass must not pick it up.
    journal().Once("A.Update", [this](Probe&) {
        AddProbe("B");
        journal().lines.push_back("made");
    });
    Frames(1);
    // AddComponent woke B before it returned; B gets no Update or LateUpdate before Start.
    EXPECT_THAT(journal().Take(), ElementsAre("A.Start", "A.Update", "B.Awake", "B.OnEnable",
                                              "made", "A.LateUpdate"));
    Frames(1);
    // The fixed step comes before Start, so B's first FixedUpdate waits for the next frame.
    EXPECT_THAT(journal().Take(), ElementsAre("A.FixedUpdate", "B.Start", "A.Update", "B.Update",
                                              "A.LateUpdate", "B.LateUpdate"));
    Frames(1);
    EXPECT_THAT(journal().Take(), ElementsAre("A.FixedUpdate", "B.FixedUpdate", "A.Update",
                                              "B.Update", "A.LateUpdate", "B.LateUpdate"));
}

TEST_F(LifecycleTest, ObjectMadeInLateUpdateOrStartAlsoWaitsForTheNextPass) {
    AddProbe("A");
    // S is made during the Start pass and L during the LateUpdate pass. Both get their Start in
    // the second frame, S first because it was enabled first.
    journal().Once("A.Start", [this](Probe&) { AddProbe("S"); });
    journal().Once("A.LateUpdate", [this](Probe&) { AddProbe("L"); });
    Frames(1);
    EXPECT_THAT(journal().Take({"Start", "Update", "LateUpdate"}),
                ElementsAre("A.Start", "A.Update", "A.LateUpdate"));
    Frames(1);
    EXPECT_THAT(journal().Take({"Start", "Update"}),
                ElementsAre("S.Start", "L.Start", "A.Update", "S.Update", "L.Update"));
}

TEST_F(LifecycleTest, InstantiateInsideAwakeWakesTheWholeCopyBeforeReturning) {
    Write("prefabs/pair.json", R"({"name": "Pair",
        "components": [{"type": "Tests.Probe", "label": "P"}],
        "children": [{"name": "Kid", "components": [{"type": "Tests.Probe", "label": "K"}]},
                     {"name": "Off", "active": false,
                      "components": [{"type": "Tests.Probe", "label": "O"}]}]})");
    auto prefab = world().assets().Load<engine::Prefab>("prefabs/pair.json");
    // The action captures the prefab by reference, so the prefab must stay alive until AddProbe
    // below sets off A.Awake. The copy wakes parent before child, and O stays silent because its
    // object is authored inactive.
    journal().Once("A.Awake", [&](Probe& a) {
        engine::GameObject* copy = a.world().Instantiate(*prefab);
        journal().lines.push_back("returned " + copy->name());
    });
    AddProbe("A");
    EXPECT_THAT(journal().Take(), ElementsAre("A.Awake", "P.Awake", "P.OnEnable", "K.Awake",
                                              "K.OnEnable", "returned Pair", "A.OnEnable"));
    // A was enabled last, since its OnEnable had to wait for its Awake and the Instantiate inside
    // it to finish; its Start therefore comes after those of the copy.
    Frames(1);
    // Start follows the order in which the components were enabled.
    EXPECT_THAT(journal().Take({"Start"}), ElementsAre("P.Start", "K.Start", "A.Start"));
}

TEST_F(LifecycleTest, AddComponentOnAnInactiveObjectWaitsUntilItIsActive) {
    engine::GameObject* o = world().CreateGameObject("A");
    o->SetActive(false);
    // The component exists and its pointer is usable at once, though no hook has run on it; even
    // Awake is held back, not just OnEnable.
    Probe* p = o->AddComponent<Probe>();
    Frames(2);
    EXPECT_THAT(journal().Take(), IsEmpty());
    EXPECT_FALSE(p->isActiveAndEnabled());

    o->SetActive(true);
    EXPECT_THAT(journal().Take(), ElementsAre("A.Awake", "A.OnEnable"));
    Frames(1);
    EXPECT_THAT(journal().Take({"Start", "Update"}), ElementsAre("A.Start", "A.Update"));
}

TEST_F(LifecycleTest, InactiveParentTurnsOffItsSubtreeAndAwakeAndStartRunOnce) {
    Probe& parent = AddProbe("P");
    Probe& child = AddProbe("C", &parent.gameObject());
    Probe& grandchild = AddProbe("G", &child.gameObject());
    Frames(1);
    journal().Take();

    // One switch at the top silences three levels, parent first. The children keep their own
    // activeSelf, and only activeInHierarchy shows that something above them is off.
    parent.gameObject().SetActive(false);
    EXPECT_THAT(journal().Take(), ElementsAre("P.OnDisable", "C.OnDisable", "G.OnDisable"));
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_FALSE(grandchild.isActiveAndEnabled());
    Frames(2);
    EXPECT_THAT(journal().Take(), IsEmpty());

    // A child switched off by itself stays off when its parent comes back.
    child.gameObject().SetActive(false);
    EXPECT_THAT(journal().Take(), IsEmpty());
    parent.gameObject().SetActive(true);
    EXPECT_THAT(journal().Take(), ElementsAre("P.OnEnable"));
    // C went silent with its parent and was then switched off itself, so the parent's return left
    // it off. Its own switch now brings back C and the G below it, with no second Awake or Start.
    child.gameObject().SetActive(true);
    EXPECT_THAT(journal().Take(), ElementsAre("C.OnEnable", "G.OnEnable"));
    Frames(1);
    EXPECT_THAT(journal().Take({"Awake", "Start", "Update"}),
                ElementsAre("P.Update", "C.Update", "G.Update"));
}

TEST_F(LifecycleTest, MovingUnderAnInactiveParentTurnsTheObjectOff) {
    Probe& off = AddProbe("Off");
    off.gameObject().SetActive(false);
    Probe& mover = AddProbe("M");
    journal().Take();

    // Changing the parent counts as a change of activity: the object's own switch is untouched,
    // yet it hears OnDisable under the inactive parent and OnEnable once it is a root again.
    mover.transform().SetParent(&off.transform());
    EXPECT_THAT(journal().Take(), ElementsAre("M.OnDisable"));
    mover.transform().SetParent(nullptr);
    EXPECT_THAT(journal().Take(), ElementsAre("M.OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentSkipsHooksAndStartsWhenFirstEnabled) {
    Probe& a = AddProbe("A");
    // Disabled before the first frame, so the Start that was due must wait. The three frames below
    // would show it if it ran regardless.
    a.SetEnabled(false);
    EXPECT_THAT(journal().Take(), ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable"));
    Frames(3);
    EXPECT_THAT(journal().Take(), IsEmpty());
    // The search leaves out disabled components unless its argument is true.
    EXPECT_TRUE(world().FindObjectsOfType<Probe>().empty());
    EXPECT_THAT(world().FindObjectsOfType<Probe>(true), ElementsAre(&a));

    a.SetEnabled(true);
    EXPECT_THAT(journal().Take(), ElementsAre("A.OnEnable"));
    Frames(1);
    EXPECT_THAT(journal().Take({"Start", "Update"}), ElementsAre("A.Start", "A.Update"));

    // Off and on again: OnDisable and OnEnable each time, Start never again.
    a.SetEnabled(false);
    a.SetEnabled(true);
    Frames(1);
    EXPECT_THAT(journal().Take({"Start", "OnEnable", "OnDisable", "Update"}),
                ElementsAre("A.OnDisable", "A.OnEnable", "A.Update"));
}

TEST_F(LifecycleTest, TransformHasNoSwitch) {
    Probe& a = AddProbe("A");
    // The call is ignored rather than refused: the transform still reports itself enabled and is
    // still found by a search that skips disabled components.
    a.transform().SetEnabled(false);
    EXPECT_TRUE(a.transform().enabled());
    EXPECT_TRUE(a.transform().isActiveAndEnabled());
    EXPECT_EQ(world().FindObjectsOfType<engine::Transform>().size(), 1u);
}

TEST_F(LifecycleTest, ComponentTurnedOffInItsOwnAwakeNeverEnables) {
    // Awake has already run when the switch is turned, so neither OnEnable nor a matching
    // OnDisable follows: a component that was not enabled has nothing to undo.
    journal().Once("A.Awake", [](Probe& p) { p.SetEnabled(false); });
    Probe& a = AddProbe("A");
    Frames(2);
    EXPECT_THAT(journal().Take(), ElementsAre("A.Awake"));
    EXPECT_FALSE(a.isActiveAndEnabled());
}

TEST_F(LifecycleTest, ObjectSwitchedOffByAnEarlierComponentLeavesTheRestAsleep) {
    Write("scenes/s.json", R"({"objects": [{"name": "A", "components": [
        {"type": "Tests.Probe", "label": "first"}, {"type": "Tests.Probe", "label": "second"}]}]})");
    // The first component turns off the object that both share, so the load must check again
    // before waking the second.
    journal().Once("first.Awake", [](Probe& p) { p.gameObject().SetActive(false); });
    ASSERT_FALSE(world().LoadScene("scenes/s.json"));
    EXPECT_THAT(journal().Take(), ElementsAre("first.Awake"));
    engine::GameObject* a = world().activeScene().GetRootGameObjects().at(0);
    // The first component has had its Awake and gets only the OnEnable it missed; the second gets
    // both.
    a->SetActive(true);
    EXPECT_THAT(journal().Take(), ElementsAre("first.OnEnable", "second.Awake", "second.OnEnable"));
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

// Worlds may end in any order, as when a test replaces its world with a new one; the current
// world is always a live one.
TEST(CurrentWorldTest, IsTheNewestLiveWorldWhateverOrderWorldsEndIn) {
    // This test stands outside the fixture because its last check needs no live world at all.
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    auto first = std::make_unique<engine::World>(registry, engine::Project{});
    auto second = std::make_unique<engine::World>(registry, engine::Project{});
    EXPECT_EQ(engine::World::Current(), second.get());
    first.reset();  // the older one ends first
    EXPECT_EQ(engine::World::Current(), second.get());
    auto third = std::make_unique<engine::World>(registry, engine::Project{});
    second.reset();
    EXPECT_EQ(engine::World::Current(), third.get());
    // When the third world was made the second was current, and the second has since ended. Going
    // back to whatever was current before would return a dead world; the answer must be null.
    third.reset();
    EXPECT_EQ(engine::World::Current(), nullptr);
}

// The application off the screen: every enabled component hears it once per change, in the order
// FindObjectsOfType lists them, whichever source paused it; game time stands still until the
// last source lets go, while real time goes on.
TEST_F(LifecycleTest, ApplicationPauseReachesEveryEnabledComponentAndStopsGameTime) {
    AddProbe("A");
    AddProbe("B");
    // Off is made and disabled before the table runs, so a line from it in any step would fail the
    // exact comparison.
    AddProbe("Off").SetEnabled(false);
    Frames(1);
    journal().Take();
    const double time = world().time().time;
    const double real = world().time().realtimeSinceStartup;

    struct Step {
        const char* what;
        bool paused;
        engine::PauseSource source;
        std::vector<std::string> heard;
        bool pausedAfter;
    };
    using engine::PauseSource;
    // The steps build on each other, each starting from the sources the earlier ones left holding,
    // so their order matters. The system pauses twice and lets go once, yet closing the advert
    // resumes the game: a source holds once however often it asks. A plain count would stand at 3
    // - 2 = 1 and stay paused.
    const Step steps[] = {
        {"the system pauses", true, PauseSource::System, {"A.Pause", "B.Pause"}, true},
        {"paused again", true, PauseSource::System, {}, true},
        {"an advert over it too", true, PauseSource::FullScreenAdvert, {}, true},
        {"back from the system, the advert still up", false, PauseSource::System, {}, true},
        {"the advert closes",
         false,
         PauseSource::FullScreenAdvert,
         {"A.Resume", "B.Resume"},
         false},
        {"resumed again", false, PauseSource::System, {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        world().SetApplicationPaused(step.paused, step.source);
        EXPECT_EQ(journal().Take({"Pause", "Resume"}), step.heard);
        EXPECT_EQ(world().applicationPaused(), step.pausedAfter);
        if (step.pausedAfter) {
            Frames(30);
            // Compared exactly, not nearly: a paused frame may add nothing at all to game time.
            EXPECT_EQ(world().time().time, time) << "game time stands still";
            EXPECT_THAT(journal().Take({"FixedUpdate"}), IsEmpty()) << "no physics step";
        }
    }
    // Four steps end paused with 30 frames each, 120 frames or about 2 s, so the bound of 0.4 s is
    // a loose one.
    EXPECT_GT(world().time().realtimeSinceStartup, real + 0.4) << "real time went on";
    Frames(30);
    // 30 frames of 1/60 s give 0.5 s. The paused frames are not caught up afterwards, or the sum
    // would be far larger.
    EXPECT_NEAR(world().time().time, time + 0.5, 1e-9) << "game time goes on once resumed";
}
}  // namespace
}  // namespace coretest
