// Destruction: at the end of the frame or after game time, children first, OnDisable then
// OnDestroy, and weak handles that answer null afterwards.

#include "engine/core/core_test_support.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test queues destroy requests, advances the world with Frames, and compares the order of
// callbacks in the journal with the expected list. Probes write a line such as "A.Update" for each
// callback, and functions hooked to such a line run inside that callback, which lets a test act in
// the middle of a frame or a teardown. Take reads the lines gathered so far and starts afresh, so
// tests call it first to drop the lines of the setup. An engine::Ref taken before the request
// shows whether the object is still there, since a plain reference must not be used after
// teardown.
class DestroyTest : public CoreTest {};

TEST_F(DestroyTest, TakesEffectAtTheEndOfTheFrameChildrenFirst) {
    AddProbe("A");
    Probe& b = AddProbe("B");
    Probe& c = AddProbe("C", &b.gameObject());
    engine::Ref<engine::GameObject> bObject = &b.gameObject();
    engine::Ref<Probe> cProbe = &c;
    Frames(1);
    journal().Take();

    // The request comes from the first Update of the frame, before B and C have had theirs. Their
    // Update and LateUpdate lines below show that a queued object still lives through the whole
    // frame.
    journal().Once("A.Update", [&](Probe&) { world().Destroy(b.gameObject()); });
    journal().Once("C.OnDestroy", [&](Probe&) {
        // Still whole while the callbacks run.
        journal().lines.push_back(bObject ? "parent alive" : "parent gone");
    });
    Frames(1);
    EXPECT_THAT(
        journal().Take({"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
        ElementsAre("A.Update", "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate",
                    "C.LateUpdate", "C.OnDisable", "C.OnDestroy", "B.OnDisable", "B.OnDestroy"));
    EXPECT_FALSE(bObject);
    EXPECT_TRUE(bObject == nullptr);
    EXPECT_TRUE(cProbe == nullptr);
    // Only A is left as a root, since C went with its parent B.
    EXPECT_EQ(world().activeScene().rootCount(), 1u);
    Frames(2);
    EXPECT_THAT(journal().Take({"Update"}), ElementsAre("A.Update", "A.Update"));
}

// The request precedes the first frame, yet the object still gets Start, Update and LateUpdate
// before it is torn down. The single OnDisable and OnDestroy pair shows that the repeated request
// was not carried out twice.
TEST_F(DestroyTest, DestroyedOutsideAFrameGoesAtTheEndOfTheNext) {
    Probe& a = AddProbe("A");
    engine::Ref<Probe> ref = &a;
    world().Destroy(a.gameObject());
    world().Destroy(a.gameObject());  // a second request changes nothing
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_THAT(journal().Take(), ElementsAre("A.Awake", "A.OnEnable", "A.Start", "A.Update",
                                              "A.LateUpdate", "A.OnDisable", "A.OnDestroy"));
}

// The expected frame count is delay / timeScale * 60: a delay of 0.5 at scale 0.5 takes 1 s of
// real frames, so 60, and at scale 2 it takes 15.
struct DelayCase {
    float delay;
    float timeScale;
    int framesAlive;  // frames of 1/60 s the object lives through; -1: never destroyed
};

class DelayedDestroyTest : public CoreTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedDestroyTest, WaitsForThatMuchGameTime) {
    const DelayCase& c = GetParam();
    world().time().timeScale = c.timeScale;
    Probe& a = AddProbe("A");
    engine::Ref<Probe> ref = &a;
    world().Destroy(a.gameObject(), c.delay);
    // Runs to the last frame in which the object must still exist: for 30 that is 29 frames, and
    // the next one destroys it. With framesAlive 1 no frame runs before the first check. The
    // frozen case is watched for 600 frames instead.
    const int limit = c.framesAlive < 0 ? 600 : c.framesAlive - 1;
    Frames(limit);
    EXPECT_TRUE(ref) << "destroyed early, at " << world().time().time << " s";
    if (c.framesAlive < 0) return;
    Frames(1);
    EXPECT_FALSE(ref) << "still alive at " << world().time().time << " s";
    EXPECT_THAT(journal().Take({"OnDisable", "OnDestroy"}),
                ElementsAre("A.OnDisable", "A.OnDestroy"));
}

// These delays end exactly on a frame boundary, so rounding in the summed float steps must not
// cost an extra frame: 0.1 s has to end on the 6th frame, not the 7th. At time scale 0 game time
// stands still and the delay never runs out.
INSTANTIATE_TEST_SUITE_P(Delays, DelayedDestroyTest,
                         ::testing::Values(DelayCase{0.5f, 1.0f, 30}, DelayCase{0.5f, 0.5f, 60},
                                           DelayCase{0.5f, 2.0f, 15}, DelayCase{0.1f, 1.0f, 6},
                                           DelayCase{1.0f / 60.0f, 1.0f, 1},
                                           DelayCase{0.5f, 0.0f, -1}));

TEST_F(DestroyTest, DelayedDestroyOfAComponentLeavesTheObject) {
    Probe& a = AddProbe("A");
    auto* keep = a.gameObject().AddComponent<Fields>();
    // 0.25 s is 15 frames of 1/60 s, hence 14 frames with the probe in place and one more to
    // remove it.
    world().Destroy(a, 0.25f);
    Frames(14);
    EXPECT_EQ(a.gameObject().GetComponent<Probe>(), &a);
    Frames(1);
    // The object is looked up by name because the component behind the reference a has been
    // destroyed by now.
    engine::GameObject* o = world().Find("A");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o->GetComponent<Fields>(), keep);
    // The two that remain are the transform and Fields.
    EXPECT_EQ(o->componentCount(), 2u);
}

// Two probes share one object, so labels replace the object name in their journal lines to tell
// them apart. The doomed one still gets the Update of its last frame.
TEST_F(DestroyTest, DestroyingAComponentRunsOnlyItsOwnHooks) {
    Probe& first = AddProbe("A");
    first.label = "first";
    Probe* second = first.gameObject().AddComponent<Probe>();
    second->label = "second";
    Frames(1);
    journal().Take();
    world().Destroy(first);
    Frames(1);
    EXPECT_THAT(journal().Take({"OnDisable", "OnDestroy", "Update"}),
                ElementsAre("first.Update", "second.Update", "first.OnDisable", "first.OnDestroy"));
    EXPECT_EQ(second->gameObject().GetComponent<Probe>(), second);
    Frames(1);
    EXPECT_THAT(journal().Take({"Update"}), ElementsAre("second.Update"));
}

// A's OnDestroy has already run when B's callback looks at A, and it must still find it.
// References may therefore turn null only after the callbacks of everything queued for that frame
// have run.
TEST_F(DestroyTest, PartnersDestroyedTogetherAreReachableFromOnDestroy) {
    Probe& a = AddProbe("A");
    Probe& b = AddProbe("B");
    a.target = &b;
    b.target = &a;
    std::vector<std::string> seen;
    auto look = [&seen](Probe& self) {
        seen.push_back(self.Name() + " sees " +
                       (self.target ? self.target->Name() : std::string("nothing")));
    };
    journal().script["A.OnDestroy"] = look;
    journal().script["B.OnDestroy"] = look;
    world().Destroy(a.gameObject());
    world().Destroy(b.gameObject());
    Frames(1);
    EXPECT_THAT(seen, ElementsAre("A sees B", "B sees A"));
    EXPECT_EQ(world().activeScene().rootCount(), 0u);
}

TEST_F(DestroyTest, DestroyFromOnDestroyIsDoneInTheSameFrame) {
    Probe& a = AddProbe("A");
    Probe& b = AddProbe("B");
    engine::Ref<Probe> bRef = &b;
    // This adds a request while the queue is already being worked through, so the teardown has to
    // pick up late entries before the frame ends.
    journal().Once("A.OnDestroy", [&](Probe&) { world().Destroy(bRef->gameObject()); });
    world().Destroy(a.gameObject());
    Frames(1);
    EXPECT_FALSE(bRef);
    EXPECT_THAT(journal().Take({"OnDestroy"}), ElementsAre("A.OnDestroy", "B.OnDestroy"));
}

TEST_F(DestroyTest, ParentAndChildQueuedTogetherEachDieOnce) {
    Probe& p = AddProbe("P");
    Probe& c = AddProbe("C", &p.gameObject());
    world().Destroy(c.gameObject());
    world().Destroy(p.gameObject());
    // A third request names a component of an object that is itself already queued, and whose
    // parent is queued too. None of these overlaps may repeat a callback.
    world().Destroy(c);
    Frames(1);
    EXPECT_THAT(journal().Take({"OnDisable", "OnDestroy"}),
                ElementsAre("C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"));
    EXPECT_EQ(world().activeScene().rootCount(), 0u);
}

TEST_F(DestroyTest, OnDisableCannotBringADyingObjectBack) {
    Probe& a = AddProbe("A");
    Probe* second = a.gameObject().AddComponent<Probe>();
    second->label = "second";
    Frames(1);
    // Turning the object off and on from OnDisable must not put the dying components back into
    // the frame: they would be called after they are freed.
    journal().Once("second.OnDisable", [](Probe& p) {
        p.gameObject().SetActive(false);
        p.gameObject().SetActive(true);
    });
    world().Destroy(a.gameObject());
    Frames(1);
    // Drops whatever the switching wrote during the teardown frame, since only calls in later
    // frames would show a dying component put back to work.
    journal().Take();
    Frames(2);
    EXPECT_THAT(journal().Take(), IsEmpty());
}

TEST_F(DestroyTest, ChildrenMovingDuringTheirParentsDestructionAreAllAccountedFor) {
    Probe& p = AddProbe("P");
    Probe& leaver = AddProbe("Leaver", &p.gameObject());
    AddProbe("Sibling", &p.gameObject());
    Probe& outsider = AddProbe("Outsider");
    Frames(1);
    // The first child leaves in its own OnDestroy, and brings a live object in as it goes.
    journal().Once("Leaver.OnDestroy", [&](Probe& self) {
        self.transform().SetParent(nullptr);
        outsider.transform().SetParent(&p.transform());
    });
    world().Destroy(p.gameObject());
    Frames(1);
    // Outsider joined P while P was being torn down, so it dies as P's last child. P's own
    // callback still waits until every child is done.
    EXPECT_THAT(journal().Take({"OnDestroy"}), ElementsAre("Leaver.OnDestroy", "Sibling.OnDestroy",
                                                           "Outsider.OnDestroy", "P.OnDestroy"));
    Frames(2);
    EXPECT_THAT(journal().Take({"Update"}), IsEmpty());  // the leaver was already torn down
    (void)leaver;
}

TEST_F(DestroyTest, ObjectThatNeverWokeGetsNoOnDestroy) {
    engine::GameObject* o = world().CreateGameObject("Asleep");
    // The object must be inactive before the probe is added, otherwise the probe would wake at
    // once and be owed an OnDestroy.
    o->SetActive(false);
    o->AddComponent<Probe>();
    engine::Ref<engine::GameObject> ref = o;
    world().Destroy(o);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_THAT(journal().Take(), IsEmpty());
}

TEST_F(DestroyTest, OnDisableOfAnInactiveObjectIsNotRepeated) {
    Probe& a = AddProbe("A");
    // Switching the object off already ran OnDisable, and the next Take drops that line. Having
    // woken, the probe is still owed its OnDestroy.
    a.gameObject().SetActive(false);
    journal().Take();
    world().Destroy(a.gameObject());
    Frames(1);
    EXPECT_THAT(journal().Take(), ElementsAre("A.OnDestroy"));
}

TEST_F(DestroyTest, RefusesTheTransformTemplatesAndAssets) {
    engine::log::Capture log;
    Probe& a = AddProbe("A");
    Write("prefabs/p.json", R"({"name": "P"})");
    auto prefab = world().assets().Load<engine::Prefab>("prefabs/p.json");
    world().Destroy(a.transform());
    // The template root is handed out as const, so the cast is needed to pass it to Destroy at
    // all.
    world().Destroy(const_cast<engine::GameObject&>(prefab->root()));
    world().Destroy(prefab.get());
    Frames(1);
    // One error for each of the three refused requests, and the checks after it show that a frame
    // later the object and the template are still there.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);
    EXPECT_EQ(world().Find("A"), &a.gameObject());
    EXPECT_EQ(prefab->root().name(), "P");
}

TEST_F(DestroyTest, WorldGoingAwayEndsEveryObject) {
    AddProbe("A");
    Probe& b = AddProbe("B");
    // Outliving scene loads must not let B outlive the world itself.
    world().DontDestroyOnLoad(b.gameObject());
    Frames(1);
    // The callbacks write to this local journal, so their lines can be read after the world is
    // gone.
    Journal kept;
    journal().script["A.OnDestroy"] = [&kept](Probe&) { kept.lines.push_back("A.OnDestroy"); };
    journal().script["B.OnDestroy"] = [&kept](Probe&) { kept.lines.push_back("B.OnDestroy"); };
    world_.reset();
    EXPECT_THAT(kept.lines, ElementsAre("A.OnDestroy", "B.OnDestroy"));
}

}  // namespace
}  // namespace coretest
