// The back-key stack: the newest live listener takes each press, presses closer than the guard
// count once, destroyed listeners are skipped, and which devices watch the hardware key.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/input/input.hpp"
#include "game/ui/back_action.hpp"
#include "game/ui/back_action_listener.hpp"
#include "game/ui/back_manager.hpp"
#include "game/ui/register_ui_types.hpp"
#include "screens_test_support.hpp"

namespace {

using screens_test::kFrame;

// A screen that registers by hand and never unregisters, as a listener destroyed without
// being disabled first would leave the stack.
class StrayScreen : public engine::Behaviour, public IBackAction {
public:
    int presses = 0;
    void OnBackAction() override { ++presses; }
};

// A back-key listener that is no component: the stack could not tell when it is gone.
class PlainListener : public IBackAction {
public:
    void OnBackAction() override {}
};

// True when RegisterObject compiles for a T*, so a refused type can be checked without breaking
// the build.
template <class T>
concept Registrable = requires(BackManager& m, T* t) {
    m.RegisterObject(t);
};
template <class T>
concept Unregistrable = requires(BackManager& m, T* t) {
    m.UnregisterObject(t);
};

// Only components are accepted, at compile time: none is silently dropped.
static_assert(Registrable<BackActionListener> && Registrable<StrayScreen>);
static_assert(Unregistrable<BackActionListener>);
static_assert(!Registrable<PlainListener> && !Unregistrable<PlainListener>);
// A bare interface pointer is refused too: its static type does not say that a component stands
// behind it.
static_assert(!Registrable<IBackAction>);

// Builds a small world with the core and interface types, and gives tests named screens whose
// presses end up in log_. Time moves only when a test steps the world, directly or through Wait
// and PressKey, so the gap between two presses is under the test's control.
class BackManagerTest : public ::testing::Test {
protected:
    BackManagerTest() {
        engine::RegisterCoreTypes(registry_);
        RegisterUiTypes(registry_);
        registry_.Register<StrayScreen>("StrayScreen");
        world_ = std::make_unique<engine::World>(registry_, engine::Project{});
        input_ = world_->AddSystem(std::make_unique<engine::Input>());
        // Past the guard of the first press after start.
        Wait(1.0);
    }
    // The world goes first, while log_ is still there for the listeners' callbacks. Left to member
    // order, log_ would be destroyed before world_, since it is declared after it.
    ~BackManagerTest() override { world_.reset(); }

    // A screen whose back press is logged under its name.
    BackActionListener* Screen(const std::string& name) {
        engine::GameObject* go = world_->CreateGameObject(name);
        // Adding the component is enough to put it on top of the stack; no test has to register
        // one of these by hand.
        auto* listener = go->AddComponent<BackActionListener>();
        // The name is copied, because the press comes after this call has returned and the
        // argument may be gone.
        listener->onBackAction.AddListener([this, name] { log_.push_back(name); });
        return listener;
    }
    void Wait(double seconds) {
        // The small slack keeps rounding in the running sum from adding a frame: three frames'
        // worth of seconds gives three steps. A zero or negative wait gives none.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame)
            world_->Step(kFrame);
    }
    void PressKey() {
        input_->Enqueue(
            engine::InputEvent::Key(engine::InputEvent::Kind::KeyDown, engine::KeyCode::Escape));
        world_->Step(kFrame);
        // The key-up is only queued here and is taken in a later step, so the call costs one
        // frame, not two.
        input_->Enqueue(
            engine::InputEvent::Key(engine::InputEvent::Kind::KeyUp, engine::KeyCode::Escape));
    }
    BackManager& Manager() { return *BackManager::instance(); }

    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    engine::Input* input_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(BackManagerTest, TheNewestScreenTakesThePressAndTheOneBelowTakesOverWhenItCloses) {
    Screen("A");
    BackActionListener* b = Screen("B");
    Manager().InvokeBackAction();
    EXPECT_EQ(log_, (std::vector<std::string>{"B"}));
    b->SetEnabled(false);
    Wait(0.3);
    Manager().InvokeBackAction();
    EXPECT_EQ(log_, (std::vector<std::string>{"B", "A"}));
}

TEST_F(BackManagerTest, AListenerEnabledAgainGoesBackOnTop) {
    BackActionListener* a = Screen("A");
    Screen("B");
    // Disabling takes A off the stack and enabling puts it back at the end, so the order goes from
    // A, B to B, A.
    a->SetEnabled(false);
    a->SetEnabled(true);
    Manager().InvokeBackAction();
    EXPECT_EQ(log_, (std::vector<std::string>{"A"}));
}

TEST_F(BackManagerTest, RegisteringTwiceKeepsOneEntryInItsPlace) {
    BackActionListener* a = Screen("A");
    BackActionListener* b = Screen("B");
    // On the stack since it was created, A is refused and not moved: B stays last. Raising A takes
    // a removal first, as when it is disabled and enabled.
    EXPECT_FALSE(Manager().RegisterObject(a));
    EXPECT_EQ(Manager().backObjects.size(), 2u);
    EXPECT_EQ(Manager().backObjects.back().get(), b);
    EXPECT_TRUE(Manager().UnregisterObject(a));
    EXPECT_FALSE(Manager().UnregisterObject(a));
    EXPECT_EQ(Manager().backObjects.size(), 1u);
}

TEST_F(BackManagerTest, ADestroyedListenerIsSkippedAndDropped) {
    Screen("A");
    engine::GameObject* go = world_->CreateGameObject("Stray");
    auto* stray = go->AddComponent<StrayScreen>();
    ASSERT_TRUE(Manager().RegisterObject(stray));
    world_->Destroy(go);
    world_->Step(kFrame);
    // The destroyed screen never unregistered, so its entry is still there; the press below finds
    // it dead, drops it and goes on to A.
    ASSERT_EQ(Manager().backObjects.size(), 2u);
    Manager().InvokeBackAction();
    EXPECT_EQ(log_, (std::vector<std::string>{"A"}));
    EXPECT_EQ(Manager().backObjects.size(), 1u);
}

// Under a full-screen advert the app is paused and the back key is the advert's: nothing beneath
// reacts; back on the screen, the key works again.
TEST_F(BackManagerTest, ThePausedGameTakesNoBackKey) {
    // Android watches the hardware key, so an empty log comes from the pause and not from the
    // device.
    engine::Device::Of(*world_).ApplyProfile(*world_, *engine::DeviceProfile::Named("android"));
    Screen("A");
    world_->SetApplicationPaused(true, engine::PauseSource::FullScreenAdvert);
    PressKey();
    EXPECT_TRUE(log_.empty());
    world_->SetApplicationPaused(false, engine::PauseSource::FullScreenAdvert);
    // Long enough to be past the guard, whether or not the press during the pause started it.
    Wait(0.5);
    PressKey();
    EXPECT_EQ(log_, (std::vector<std::string>{"A"}));
}

TEST_F(BackManagerTest, WithNoLiveListenerAPressDoesNothing) {
    BackActionListener* a = Screen("A");
    world_->Destroy(&a->gameObject());
    world_->Step(kFrame);
    Manager().InvokeBackAction();
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(Manager().backObjects.empty());
}

// Two presses `gap` seconds of real time apart, made by the hardware key or the on-screen
// button in turn.
struct GuardCase {
    const char* what;
    double gap;
    bool firstByKey, secondByKey;
    size_t handled;
};

// GoogleTest finds this through the argument's namespace and prints the case by its label instead
// of its raw bytes.
void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.what;
}

class BackGuardTest : public BackManagerTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(BackGuardTest, PressesCloserThanTheGuardCountOnce) {
    const GuardCase& c = GetParam();
    Screen("A");
    engine::GameObject* buttonObject = world_->CreateGameObject("Back");
    auto* button = buttonObject->AddComponent<BackAction>();
    auto press = [&](bool byKey) {
        if (byKey) {
            PressKey();
        } else {
            button->InvokeBackAction();
        }
    };
    press(c.firstByKey);
    // PressKey has already stepped one frame, so a gap that starts with the key waits one frame
    // less.
    Wait(c.gap - (c.firstByKey ? kFrame : 0.0));
    press(c.secondByKey);
    EXPECT_EQ(log_.size(), c.handled) << c.what;
}

// The mixed cases show one guard shared by key and button: with a guard for each, a key and then a
// button 0.1 s apart would count 2.
INSTANTIATE_TEST_SUITE_P(
    Gaps, BackGuardTest,
    ::testing::Values(GuardCase{"key, key 0.1 s apart", 0.1, true, true, 1},
                      GuardCase{"key, key 0.3 s apart", 0.3, true, true, 2},
                      GuardCase{"button, button 0.1 s apart", 0.1, false, false, 1},
                      GuardCase{"button, button 0.3 s apart", 0.3, false, false, 2},
                      GuardCase{"key, then button 0.1 s apart", 0.1, true, false, 1},
                      GuardCase{"button, then key 0.1 s apart", 0.1, false, true, 1},
                      GuardCase{"button, then key 0.3 s apart", 0.3, false, true, 2}));

TEST_F(BackManagerTest, TheGuardCountsRealTimeSoAPausedGameStillTakesPresses) {
    Screen("A");
    world_->time().timeScale = 0.0f;
    Manager().InvokeBackAction();
    // The steps still pass real time while scaled time stands still. A guard on scaled time would
    // see no gap and swallow the second press.
    Wait(0.3);
    Manager().InvokeBackAction();
    EXPECT_EQ(log_.size(), 2u);
}

struct KeyCase {
    const char* device;
    bool watched;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.device;
}

class BackKeyDeviceTest : public BackManagerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BackKeyDeviceTest, TheHardwareKeyIsWatchedOnAndroidAndTheDesktop) {
    // The profile is looked up by name and dereferenced, so a case must use a name that Named
    // knows.
    engine::Device::Of(*world_).ApplyProfile(*world_,
                                             *engine::DeviceProfile::Named(GetParam().device));
    Screen("A");
    PressKey();
    EXPECT_EQ(log_.size(), GetParam().watched ? 1u : 0u) << GetParam().device;
}

INSTANTIATE_TEST_SUITE_P(Devices, BackKeyDeviceTest,
                         ::testing::Values(KeyCase{"android", true}, KeyCase{"desktop", true},
                                           KeyCase{"ios", false}));

}  // namespace
