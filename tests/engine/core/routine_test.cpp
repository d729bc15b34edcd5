// Routines and delayed calls: when they resume against game and real time, and every way they
// end.

#include "engine/core/core_test_support.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "what@frame" into the journal of the world.
void Note(engine::World* w, const std::string& what) {
    // Reaches the journal through the world, so that routines which are free functions can write
    // to the same lines as the fixture.
    w->Service<Journal>().lines.push_back(what + "@" + std::to_string(w->time().frameCount));
}

// Notes the end of a routine's frame, however the routine ends.
struct EndNote {
    // Declared as the first local of a routine, it lives in the coroutine frame. Its destructor
    // runs when the body ends, after the last note, and also when a waiting routine is stopped and
    // its frame destroyed.
    engine::World* w;
    std::string what;
    ~EndNote() { Note(w, what + " freed"); }
};

engine::Routine TwoFrames(engine::World* w) {
    Note(w, "begin");
    co_await engine::NextFrame{};
    Note(w, "one");
    co_await engine::NextFrame{};
    Note(w, "two");
}

// The kinds match those of WaitCase. Kind 2 is a delayed call and does not come through here.
engine::Routine Waits(engine::World* w, int kind, float seconds) {
    if (kind == 0) co_await engine::WaitForSeconds{seconds};
    if (kind == 1) co_await engine::WaitForSecondsRealtime{seconds};
    Note(w, "resumed");
}

// The name is taken by value because the body goes on after the caller's temporary string is gone;
// a value parameter is kept in the coroutine frame.
engine::Routine Long(engine::World* w, std::string name) {
    EndNote end{w, name};
    Note(w, name + " begin");
    co_await engine::WaitForSeconds{10.0f};
    Note(w, name + " end");
}

// The flag belongs to the test and is read through the pointer at each check, so it must outlive
// the routine. As it is still true when the second wait begins, that wait holds until the test
// clears it.
engine::Routine Until(engine::World* w, const bool* flag) {
    co_await engine::WaitUntil{[flag] { return *flag; }};
    Note(w, "until");
    co_await engine::WaitWhile{[flag] { return *flag; }};
    Note(w, "while");
}

engine::Routine Child(engine::World* w) {
    EndNote end{w, "child"};
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    Note(w, "child end");
}

engine::Routine Parent(engine::World* w) {
    EndNote end{w, "parent"};
    Note(w, "parent begin");
    co_await Child(w);
    Note(w, "parent after child");
    co_await engine::NextFrame{};
    Note(w, "parent end");
}

// The co_return makes this function a coroutine, since it has nothing to wait for.
engine::Routine QuickChild(engine::World* w) {
    Note(w, "quick");
    co_return;
}

engine::Routine ParentOfQuick(engine::World* w) {
    co_await QuickChild(w);
    Note(w, "parent goes on");
}

// The handle exists only once StartRoutine has returned, by which time the body has begun. The
// shared pointer lets the test fill it in later, and the first wait makes sure that this has
// happened before it is used.
engine::Routine StopsItself(engine::World* w, engine::Behaviour* host,
                            std::shared_ptr<engine::RoutineHandle> self) {
    EndNote end{w, "self"};
    co_await engine::NextFrame{};
    Note(w, "stopping");
    host->StopRoutine(*self);
    Note(w, "runs on to its next wait");
    co_await engine::NextFrame{};
    Note(w, "never");
}

engine::Routine Throws(engine::World* w) {
    co_await engine::NextFrame{};
    Note(w, "throwing");
    throw std::runtime_error("bad routine");
}

class RoutineTest : public CoreTest {
protected:
    RoutineTest() : host(*world().CreateGameObject("Host")->AddComponent<Fields>()) {}
    engine::World* w() { return world_.get(); }
    Fields& host;  // a behaviour without hooks of its own, so the journal holds only routines
};

TEST_F(RoutineTest, ResumesAfterUpdateNeverInTheFrameItBeganWaiting) {
    Probe& a = AddProbe("A");
    Frames(1);
    journal().Take();
    engine::RoutineHandle h;
    // Starts the routine from inside the Update of frame 2. Its body runs at once up to the first
    // wait, which puts "begin@2" right after "A.Update".
    journal().Once("A.Update", [&](Probe& p) { h = p.StartRoutine(TwoFrames(w())); });
    Frames(3);
    // Routines resume between Update and LateUpdate. That point is still ahead in frame 2 when the
    // wait begins, yet "one" comes in frame 3: a wait for the next frame does not end in its own.
    EXPECT_THAT(journal().Take(),
                ElementsAre("A.FixedUpdate", "A.Update", "begin@2", "A.LateUpdate",  //
                            "A.FixedUpdate", "A.Update", "one@3", "A.LateUpdate",    //
                            "A.FixedUpdate", "A.Update", "two@4", "A.LateUpdate"));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(a.world().routines().runningCount(), 0u);
}

struct WaitCase {
    const char* what;
    int kind;  // 0: game time, 1: real time, 2: delayed call
    float seconds;
    float timeScale;
    int frame;  // the frame it resumes in; -1: not within 600 frames
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInTheFrameItsTimeHasPassed) {
    const WaitCase& c = GetParam();
    world().time().timeScale = c.timeScale;
    if (c.kind == 2) {
        host.Invoke([this] { Note(w(), "resumed"); }, c.seconds);
    } else {
        host.StartRoutine(Waits(w(), c.kind, c.seconds));
    }
    // Stops at the first line in the journal. The cap of 600 frames ends the cases in which
    // nothing may resume.
    for (int i = 0; i < 600 && journal().lines.empty(); ++i)
        Frames(1);
    if (c.frame < 0) {
        EXPECT_THAT(journal().lines, IsEmpty());
    } else {
        EXPECT_THAT(journal().lines, ElementsAre("resumed@" + std::to_string(c.frame)));
    }
}

// A frame is 1/60 s, so 0.5 s is 30 frames. At half speed game time gains 1/120 s a frame and
// needs 60; at double speed it needs 15. Real time ignores the scale and stays at 30. A wait of
// zero still costs one frame. The index is added to the names because "game" appears twice and
// test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Clocks, RoutineWaitTest,
    ::testing::Values(
        WaitCase{"game", 0, 0.5f, 1.0f, 30}, WaitCase{"game", 0, 0.1f, 1.0f, 6},
        WaitCase{"gameSlow", 0, 0.5f, 0.5f, 60}, WaitCase{"gameFast", 0, 0.5f, 2.0f, 15},
        WaitCase{"gameStopped", 0, 0.5f, 0.0f, -1}, WaitCase{"gameZero", 0, 0.0f, 1.0f, 1},
        WaitCase{"real", 1, 0.5f, 1.0f, 30}, WaitCase{"realSlow", 1, 0.5f, 0.5f, 30},
        WaitCase{"realStopped", 1, 0.5f, 0.0f, 30}, WaitCase{"call", 2, 0.5f, 1.0f, 30},
        WaitCase{"callSlow", 2, 0.5f, 0.5f, 60}, WaitCase{"callStopped", 2, 0.5f, 0.0f, -1}),
    [](const auto& info) { return std::string(info.param.what) + std::to_string(info.index); });

TEST_F(RoutineTest, RealTimeIsNotCappedLikeGameTime) {
    host.StartRoutine(Waits(w(), 1, 1.0f));
    world().Step(0.6);  // game time moves 1/3 s, real time 0.6 s
    world().Step(0.6);
    // After two steps real time is 1.2 s, past the wait of 1 s, while game time has reached just
    // 2/3 s.
    EXPECT_THAT(journal().Take(), ElementsAre("resumed@2"));
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileCheckEachFrame) {
    bool flag = false;
    host.StartRoutine(Until(w(), &flag));
    Frames(3);
    EXPECT_THAT(journal().Take(), IsEmpty());
    flag = true;
    Frames(2);
    // The flag is set after frame 3, so frame 4 sees it first. The second wait then sees it still
    // true in frame 5 and ends in frame 6, once it is cleared.
    EXPECT_THAT(journal().Take(), ElementsAre("until@4"));
    flag = false;
    Frames(1);
    EXPECT_THAT(journal().Take(), ElementsAre("while@6"));
}

TEST_F(RoutineTest, StoppedByHandleEndsAtOnceAndFreesItsFrame) {
    engine::RoutineHandle a = host.StartRoutine(Long(w(), "a"));
    engine::RoutineHandle b = host.StartRoutine(Long(w(), "b"));
    Frames(1);
    host.StopRoutine(a);
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    host.StopRoutine(a);  // stopping twice is harmless
    // Each frame now moves 1/3 s. After the 1/60 s of frame 1, 29 more frames make about 9.68 s
    // and 30 make about 10.02 s, so b ends in frame 31.
    world().time().timeScale = 20.0f;
    Frames(40);
    EXPECT_THAT(journal().Take(),
                ElementsAre("a begin@0", "b begin@0", "a freed@1", "b end@31", "b freed@31"));
}

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyThatHostsRoutinesAndDelayedCalls) {
    auto* other = world().CreateGameObject("Other")->AddComponent<Fields>();
    host.StartRoutine(Long(w(), "a"));
    host.StartRoutine(Long(w(), "b"));
    other->StartRoutine(Long(w(), "c"));
    host.Invoke([this] { Note(w(), "call"); }, 0.1f);
    journal().Take();
    host.StopAllRoutines();
    // Both frames are freed inside the call itself, before any world frame has passed.
    EXPECT_THAT(journal().Take(), ElementsAre("a freed@0", "b freed@0"));
    EXPECT_EQ(world().routines().runningCount(), 1u);
    EXPECT_TRUE(host.IsInvoking());  // delayed calls are cancelled apart
    host.CancelInvoke();
    EXPECT_FALSE(host.IsInvoking());
    // Ten frames are past the 0.1 s at which the cancelled call would have fired in frame 6. The
    // routine of the other host waits 10 s, so it is silent here.
    Frames(10);
    EXPECT_THAT(journal().Take(), IsEmpty());
}

enum class Ending { DisableHost, DeactivateObject, DeactivateParent, DestroyHost, DestroyObject };

class RoutineEndingTest : public RoutineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RoutineEndingTest, HostThatStopsRunningEndsItsRoutinesAndCalls) {
    engine::GameObject* parent = world().CreateGameObject("Parent");
    host.transform().SetParent(&parent->transform());
    engine::RoutineHandle h = host.StartRoutine(Long(w(), "r"));
    // 0.05 s is three frames: the first call comes in frame 3 and the next would be due in frame
    // 6, after the ending under test.
    host.InvokeRepeating([this] { Note(w(), "call"); }, 0.05f, 0.05f);
    Frames(3);
    EXPECT_THAT(journal().Take(), ElementsAre("r begin@0", "call@3"));
    switch (GetParam()) {
        case Ending::DisableHost:
            host.SetEnabled(false);
            break;
        case Ending::DeactivateObject:
            host.gameObject().SetActive(false);
            break;
        case Ending::DeactivateParent:
            parent->SetActive(false);
            break;
        case Ending::DestroyHost:
            world().Destroy(host);
            break;
        case Ending::DestroyObject:
            world().Destroy(host.gameObject());
            break;
    }
    // Gives destruction the end of a frame to take effect. The other endings have already happened
    // by now.
    Frames(1);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(world().routines().runningCount(), 0u);
    // Coming back later does not bring them back.
    if (GetParam() == Ending::DisableHost) host.SetEnabled(true);
    // The host is woken again just in the cases where it still exists.
    if (GetParam() == Ending::DeactivateParent) parent->SetActive(true);
    // Sixty frames at this scale are 10 s of game time, enough for the 10 s wait and many repeats
    // to come due, had either survived.
    world().time().timeScale = 10.0f;
    Frames(60);
    // Turning off ends them at once; destruction at the end of the frame.
    const bool destroyed = GetParam() == Ending::DestroyHost || GetParam() == Ending::DestroyObject;
    EXPECT_THAT(journal().Take(), ElementsAre(destroyed ? "r freed@4" : "r freed@3"));
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineEndingTest,
                         ::testing::Values(Ending::DisableHost, Ending::DeactivateObject,
                                           Ending::DeactivateParent, Ending::DestroyHost,
                                           Ending::DestroyObject));

TEST_F(RoutineTest, InactiveHostRefusesToStart) {
    engine::log::Capture log;
    host.SetEnabled(false);
    engine::RoutineHandle h = host.StartRoutine(Long(w(), "r"));
    host.Invoke([this] { Note(w(), "call"); }, 0.0f);
    EXPECT_FALSE(h.running());
    // One error for the routine and one for the delayed call.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
    Frames(2);
    EXPECT_THAT(journal().Take(), IsEmpty());  // the body never ran, and its frame held nothing
}

// Starts a routine and a delayed call as soon as it wakes, before its OnEnable.
class StartsInAwake : public engine::Behaviour {
public:
    // Awake runs while the component is being added, so the routine writes its first line in frame
    // 0, before the test steps the world.
    void Awake() override {
        StartRoutine(TwoFrames(&world()));
        Invoke([this] { Note(&world(), "call"); }, 0.0f);
    }
};

TEST_F(RoutineTest, AWakingHostMayStartRoutinesAndDelayedCalls) {
    engine::log::Capture log;
    world().CreateGameObject("Waking")->AddComponent<StartsInAwake>();
    Frames(3);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
    // Starting this early is not refused as it is for a disabled host. In frame 1 the routine
    // resumes before the delayed call fires, although both were due.
    EXPECT_THAT(journal().Take(), ElementsAre("begin@0", "one@1", "call@1", "two@2"));
}

TEST_F(RoutineTest, NestedRoutineRunsOnTheSameHostAndTheParentGoesOnTheFrameItEnds) {
    engine::RoutineHandle h = host.StartRoutine(Parent(w()));
    Frames(5);
    // The child waits three frames and ends in frame 3. Its frame is freed before the parent goes
    // on, and the parent does so in that same frame, so the parent's own wait ends in frame 4.
    EXPECT_THAT(journal().Take(),
                ElementsAre("parent begin@0", "child end@3", "child freed@3",
                            "parent after child@3", "parent end@4", "parent freed@4"));
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, NestedRoutineThatEndsAtOnceDoesNotCostAFrame) {
    host.StartRoutine(ParentOfQuick(w()));
    // No frame is stepped: both lines are written within StartRoutine.
    EXPECT_THAT(journal().Take(), ElementsAre("quick@0", "parent goes on@0"));
}

TEST_F(RoutineTest, StoppingTheParentStopsTheRoutineItWaitsOn) {
    engine::RoutineHandle h = host.StartRoutine(Parent(w()));
    Frames(1);
    host.StopRoutine(h);
    EXPECT_FALSE(h.running());
    h = {};  // nothing keeps the parent's state now
    EXPECT_EQ(world().routines().runningCount(), 0u);
    Frames(4);
    const auto lines = journal().Take();
    // Parent and child must both be freed in frame 1, but in which order is left open.
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre("parent begin@0", "parent freed@1",
                                                       "child freed@1"));
}

// Unlike the test before, the handle is kept to the end, and both coroutine frames are still freed
// as soon as the host is disabled.
TEST_F(RoutineTest, DisablingTheHostEndsParentAndChild) {
    engine::RoutineHandle h = host.StartRoutine(Parent(w()));
    Frames(1);
    host.SetEnabled(false);
    Frames(4);
    EXPECT_THAT(journal().Take(), ::testing::UnorderedElementsAre(
                                      "parent begin@0", "parent freed@1", "child freed@1"));
    EXPECT_EQ(world().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, RoutineStoppingItselfRunsToItsNextWaitThenEnds) {
    auto self = std::make_shared<engine::RoutineHandle>();
    *self = host.StartRoutine(StopsItself(w(), &host, self));
    Frames(3);
    // The stop takes effect when the body reaches its next co_await, still in frame 1. The routine
    // is freed there and does not come back for "never".
    EXPECT_THAT(journal().Take(),
                ElementsAre("stopping@1", "runs on to its next wait@1", "self freed@1"));
    EXPECT_FALSE(self->running());
    EXPECT_EQ(world().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatThrowsIsLoggedAndTheOthersGoOn) {
    engine::log::Capture log;
    host.StartRoutine(Throws(w()));
    engine::RoutineHandle other = host.StartRoutine(TwoFrames(w()));
    Frames(2);
    // The exception ends its own routine and no other: the second one resumes in the same frame,
    // right after it, and finishes in frame 2.
    EXPECT_THAT(journal().Take(), ElementsAre("begin@0", "throwing@1", "one@1", "two@2"));
    EXPECT_EQ(log.Count(engine::log::Level::Error, "bad routine"), 1u);
}

TEST_F(RoutineTest, InvokeRepeatingFiresOnItsRateUntilCancelled) {
    host.InvokeRepeating([this] { Note(w(), "tick"); }, 0.25f, 0.5f);
    Frames(80);
    // The first tick comes after 0.25 s, frame 15, and the following ones every 0.5 s, or 30
    // frames. The next would be frame 105, which the 60 frames run after cancelling pass.
    EXPECT_THAT(journal().Take(), ElementsAre("tick@15", "tick@45", "tick@75"));
    EXPECT_TRUE(host.IsInvoking());
    host.CancelInvoke();
    Frames(60);
    EXPECT_THAT(journal().Take(), IsEmpty());
}

TEST_F(RoutineTest, DelayedCallsFireAfterRoutinesInTheOrderMade) {
    host.Invoke([this] { Note(w(), "second"); }, 0.05f);
    host.Invoke([this] { Note(w(), "first"); }, 0.0f);
    host.StartRoutine(TwoFrames(w()));
    Frames(3);
    // The call with no delay is made second but is due first: it waits for frame 1 and comes after
    // that frame's routines, although the routine was started last. The call with 0.05 s is due in
    // frame 3.
    EXPECT_THAT(journal().Take(), ElementsAre("begin@0", "one@1", "first@1", "two@2", "second@3"));
}

}  // namespace
}  // namespace coretest
