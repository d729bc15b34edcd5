/*
 * Checks how Subject keeps and calls its listeners. In the SubjectTest cases the listeners append
 * to one shared vector, so a raise leaves a list of names in call order that can be compared as a
 * whole. A hook on a listener lets a case change the subject from inside a raise, and the
 * following raise shows what was kept. The later tests cover listeners that are engine components,
 * which can be destroyed while registered, and subjects that pass values.
 */
#include "game/foundation/subject.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace {

using Observable::Subject;

// A listener that writes its name into a shared call record and can be told to act on the
// subject while it is being called.
struct Listener {
    Listener(std::string name, std::vector<std::string>& calls)
        : name(std::move(name)), calls(calls) {}
    void Notify() {
        // Recorded before the hook runs, so a listener that unregisters itself still shows up in
        // the raise that called it.
        calls.push_back(name);
        // Calling an empty std::function throws, so listeners without a hook stop here.
        if (onCall) onCall();
    }
    void Other() { calls.push_back(name + ".Other"); }

    std::string name;
    std::vector<std::string>& calls;
    std::function<void()> onCall;
};

class SubjectTest : public ::testing::Test {
protected:
    // Declared before the listeners, which hold a reference to it: it is built first and destroyed
    // last.
    std::vector<std::string> calls;
    Listener a{"A", calls}, b{"B", calls}, c{"C", calls}, d{"D", calls};
    Subject<> subject;

    // Clears the record first, so the result covers exactly one raise. The copy returned stays
    // valid when a later raise clears the record again.
    std::vector<std::string> RiseAndTake() {
        calls.clear();
        subject.Rise();
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(SubjectTest, ListenersRunNewestFirst) {
    subject.Register(&a, &Listener::Notify);
    subject.Register(&b, &Listener::Notify);
    subject.Register(&c, &Listener::Notify);
    EXPECT_EQ(RiseAndTake(), (Calls{"C", "B", "A"}));
    EXPECT_EQ(RiseAndTake(), (Calls{"C", "B", "A"})) << "a raise leaves the list as it was";
}

TEST_F(SubjectTest, RegisteringTwiceCountsOnceAndOneUnregisterRemovesIt) {
    subject.Register(&a, &Listener::Notify);
    subject.Register(&a, &Listener::Notify);
    EXPECT_EQ(subject.Count(), 1u);
    EXPECT_EQ(RiseAndTake(), (Calls{"A"}));
    subject.Unregister(&a, &Listener::Notify);
    EXPECT_EQ(subject.Count(), 0u);
    EXPECT_TRUE(RiseAndTake().empty());
}

TEST_F(SubjectTest, CallbacksAreEqualOnlyWhenObjectAndFunctionBothMatch) {
    subject.Register(&a, &Listener::Notify);
    subject.Register(&a, &Listener::Other);
    subject.Register(&b, &Listener::Notify);
    // Three different pairs: a with Notify, a with Other, b with Notify.
    EXPECT_EQ(subject.Count(), 3u);

    subject.Unregister(&a, &Listener::Notify);
    subject.Unregister(&c, &Listener::Notify);  // never registered: ignored
    EXPECT_EQ(RiseAndTake(), (Calls{"B", "A.Other"}));
}

TEST_F(SubjectTest, AListenerRemovingItselfLetsTheEarlierOnesRun) {
    subject.Register(&a, &Listener::Notify);
    subject.Register(&b, &Listener::Notify);
    subject.Register(&c, &Listener::Notify);
    // The hook stays set, but the second raise no longer reaches b, so it unregisters only once.
    b.onCall = [&] { subject.Unregister(&b, &Listener::Notify); };
    EXPECT_EQ(RiseAndTake(), (Calls{"C", "B", "A"}));
    EXPECT_EQ(RiseAndTake(), (Calls{"C", "A"}));
}

TEST_F(SubjectTest, AListenerAddedDuringARaiseRunsFromTheNextRaise) {
    subject.Register(&a, &Listener::Notify);
    subject.Register(&b, &Listener::Notify);
    b.onCall = [&] { subject.Register(&d, &Listener::Notify); };
    EXPECT_EQ(RiseAndTake(), (Calls{"B", "A"}));
    // Without this, the second raise would register d again from inside b's call.
    b.onCall = nullptr;
    EXPECT_EQ(RiseAndTake(), (Calls{"D", "B", "A"}));
}

TEST_F(SubjectTest, AListenerRemovingOthersSkipsThemAndRunsOnce) {
    subject.Register(&a, &Listener::Notify);
    subject.Register(&b, &Listener::Notify);
    subject.Register(&c, &Listener::Notify);
    // c is the newest and so runs first, taking a and b out before their turn comes.
    c.onCall = [&] {
        subject.Unregister(&a, &Listener::Notify);
        subject.Unregister(&b, &Listener::Notify);
    };
    EXPECT_EQ(RiseAndTake(), (Calls{"C"}));
    EXPECT_EQ(subject.Count(), 1u);
}

TEST_F(SubjectTest, AnEmptyCallbackIsDroppedByTheNextRaise) {
    subject.Register(&a, &Listener::Notify);
    subject.Register(nullptr);
    subject.Register(&b, &Listener::Notify);
    // The empty callback counts until a raise meets it: 3 before, 2 after.
    ASSERT_EQ(subject.Count(), 3u);
    EXPECT_EQ(RiseAndTake(), (Calls{"B", "A"}));
    EXPECT_EQ(subject.Count(), 2u);

    // The cast gives the null pointer a type that matches the member function. Subject<>::Listener
    // is the subject's callback type, not the Listener struct above.
    subject.Register(Subject<>::Listener(static_cast<Listener*>(nullptr), &Listener::Notify));
    EXPECT_EQ(subject.Count(), 3u) << "no object makes an empty callback too";
    EXPECT_EQ(RiseAndTake(), (Calls{"B", "A"}));
    EXPECT_EQ(subject.Count(), 2u);
}

// A component listener: once it is destroyed its callback counts as empty.
class AdListener : public engine::Behaviour {
public:
    void OnClosed() { ++closed; }
    int closed = 0;
};

TEST(SubjectEngineObjects, ACallbackOfADestroyedObjectIsDroppedUnrun) {
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    registry.Register<AdListener>("AdListener");
    engine::World world(registry, engine::Project{});
    AdListener* kept = world.CreateGameObject("Kept")->AddComponent<AdListener>();
    AdListener* gone = world.CreateGameObject("Gone")->AddComponent<AdListener>();

    Subject<> closed;
    closed.Register(kept, &AdListener::OnClosed);
    closed.Register(gone, &AdListener::OnClosed);
    closed.Rise();
    // Read while the component still exists; after the destruction below only kept is looked at.
    EXPECT_EQ(gone->closed, 1);

    world.Destroy(gone->gameObject());
    // A frame runs between Destroy and the next raise, so the raise meets an object that is
    // already gone.
    world.Step(1.0 / 60.0);
    closed.Rise();
    EXPECT_EQ(kept->closed, 2);
    EXPECT_EQ(closed.Count(), 1u);
}

struct Receiver {
    void One(int v) { got.push_back(std::to_string(v)); }
    void Two(int v, std::string s) { got.push_back(std::to_string(v) + s); }
    void Three(int v, const std::string& s, bool f) {
        got.push_back(std::to_string(v) + s + (f ? "!" : "?"));
    }
    // Collects across all subjects the receiver is registered with, in the order they are raised.
    std::vector<std::string> got;
};

TEST(SubjectValues, TypedSubjectsPassTheirValuesToEveryListenerNewestFirst) {
    Receiver first, second;

    Subject<int> one;
    one.Register(&first, &Receiver::One);
    one.Register(&second, &Receiver::One);
    one.Rise(7);

    Subject<int, std::string> two;
    two.Register(&first, &Receiver::Two);
    two.Rise(3, "x");

    Subject<int, const std::string&, bool> three;
    three.Register(&second, &Receiver::Three);
    three.Register(&first, &Receiver::Three);
    // A repeated registration counts once for typed subjects too, so first gets a single "1y!".
    three.Register(&first, &Receiver::Three);
    three.Rise(1, "y", true);

    EXPECT_EQ(first.got, (std::vector<std::string>{"7", "3x", "1y!"}));
    EXPECT_EQ(second.got, (std::vector<std::string>{"7", "1y!"}));
}

}  // namespace
