// The animator: default state, state changes by trigger and at a clip's end, tracks on
// transforms, graphics and switches, and animation events once per pass over many loops.

#include "engine/anim/animator.hpp"
#include "support/scratch_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_system.hpp"
#include "engine/anim/register_anim_types.hpp"
#include "engine/core/log.hpp"
#include "engine/core/project.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/type_of.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_test_support.hpp"

namespace {

namespace anim = engine::anim;
using engine::Vector3;
// Sixty steps make one second, so the clip times below fall on whole frames: 0.15 s is 9 steps,
// 0.25 s is 15 and 0.5 s is 30.
constexpr double kFrame = 1.0 / 60.0;

// Records the frames on which it was called.
class Counter : public engine::Behaviour {
public:
    // One entry per call, in call order, so the size counts the calls and each value says when one
    // came.
    std::vector<long> frames;
    void Hit() { frames.push_back(world().time().frameCount); }
    template <class V>
    void Reflect(V& v) {
        // Both the scene's "method" entry and HitOf find the operation by this string, so a rename
        // has to reach all three places.
        v.Operation("Hit", &Counter::Hit);
    }
};

// Adds nothing to a behaviour, because the Enabled track needs only a component whose enabled
// switch it can turn.
class Canvas : public engine::Behaviour {};

// The coloured graphic and the group with an opacity that the tween tests use too.
using tweentest::Group;
using tweentest::Swatch;

// Each test gets a fresh world with the animator system in it and an asset folder of its own; time
// moves only through Frames.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        // The types are registered before any scene is loaded, under the same names that the scene
        // text gives as "type".
        engine::RegisterCoreTypes(registry);
        anim::RegisterAnimTypes(registry);
        registry.Register<Counter>("Tests.Counter");
        registry.Register<Canvas>("Tests.Canvas");
        registry.Register<Swatch>("Tests.Swatch");
        registry.Register<Group>("Tests.Group");
        // Asset paths start at the scratch folder, so a file put there by Write loads under the
        // same relative path.
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = root});
        system = world->AddSystem(std::make_unique<anim::AnimatorSystem>());
    }
    void Write(const std::string& path, const std::string& text) const {
        scratch.Write(path, text);
    }
    // Every step has the same length, which lets the tests state exact frames for events and key
    // times.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kFrame);
    }
    // A binding of `counter`'s Hit, as scene data would make it.
    static engine::EventBinding HitOf(Counter& counter) {
        // A binding is a target object plus an operation looked up on its type, so it can be built
        // in code without loading a scene.
        engine::EventBinding b;
        b.target = engine::Ref<engine::Object>(&counter);
        b.op = engine::TypeOf<Counter>().FindOperation("Hit");
        return b;
    }
    // An empty path means the animator's own object; otherwise the path names a child, such as
    // "Bulb".
    static anim::AnimationTrack Track(anim::TrackProperty p, std::vector<anim::Keyframe> keys,
                                      std::string path = "") {
        anim::AnimationTrack t;
        t.property = p;
        t.keys = std::move(keys);
        t.path = std::move(path);
        return t;
    }

    // Members are destroyed in reverse order, so the world goes before the folder and the registry
    // it was built with. The folder must also stand before root, which refers to its path.
    engine::Registry registry;
    testsupport::ScratchFolder scratch{"anim"};
    const std::filesystem::path& root = scratch.path();
    std::unique_ptr<engine::World> world;
    anim::AnimatorSystem* system = nullptr;
};

// The full-screen advert's animator: hidden, appear on a trigger, tell the owner at the end.
TEST_F(AnimatorTest, TriggersChangeStateAndEventsCallBoundOperations) {
    // Hidden and Shown have no clip. Apear lasts 0.5 s and passes to Shown through "next", while
    // Disapear has no "next" and stays. The Apear transition names no "from" and is taken out of
    // Hidden; the Disapear one starts only from Shown.
    Write("scenes/ad.json", R"({"objects": [
        {"@id": "root", "name": "Ad", "components": [
            {"type": "Tests.Canvas", "enabled": false},
            {"type": "Tests.Counter", "@id": "owner"},
            {"type": "Animator", "defaultState": "Hidden",
             "states": [
                {"name": "Hidden"},
                {"name": "Apear", "next": "Shown", "clip": {"length": 0.5, "tracks": [
                    {"property": "Enabled", "component": "Tests.Canvas",
                     "keys": [{"time": 0, "value": [1]}]},
                    {"path": "Picture", "property": "LocalScale",
                     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [2, 2, 2]}]},
                    {"path": "Picture", "property": "Alpha",
                     "keys": [{"time": 0, "value": [0]}, {"time": 0.25, "value": [1]}]}],
                  "events": [{"time": 0.5, "call": [{"target": "@owner", "component": "Tests.Counter",
                                                     "method": "Hit"}]}]}},
                {"name": "Shown"},
                {"name": "Disapear", "clip": {"length": 0.2, "tracks": [
                    {"property": "Enabled", "component": "Tests.Canvas",
                     "keys": [{"time": 0, "value": [1]}, {"time": 0.2, "value": [0]}]}]}}],
             "transitions": [{"trigger": "Apear", "to": "Apear"},
                             {"from": "Shown", "trigger": "Disapear", "to": "Disapear"}]}],
         "children": [{"name": "Picture", "components": [{"type": "Tests.Swatch"}]}]}]})");
    ASSERT_TRUE(world->LoadScene("scenes/ad.json").ok());
    engine::GameObject& ad = *world->Find("Ad");
    auto& animator = *ad.GetComponent<anim::Animator>();
    auto& canvas = *ad.GetComponent<Canvas>();
    auto& owner = *ad.GetComponent<Counter>();
    auto& picture = world->Find("Picture")->transform();
    auto& swatch = *picture.gameObject().GetComponent<Swatch>();
    EXPECT_EQ(animator.currentState(), "Hidden");

    animator.SetTrigger("Disapear");  // no way there from Hidden: stays set
    Frames(10);
    EXPECT_EQ(animator.currentState(), "Hidden");
    EXPECT_TRUE(animator.IsTriggerSet("Disapear"));
    // A trigger stays set until it is used, so a leftover one could carry the animator on to
    // Disapear as soon as it reaches Shown.
    animator.ResetTrigger("Disapear");

    animator.SetTrigger("Apear");
    // This one frame uses the trigger and shows the clip at time 0, hence the zero scale below.
    // Clip time is counted from here.
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Apear");
    EXPECT_FALSE(animator.IsTriggerSet("Apear")) << "used up";
    EXPECT_TRUE(canvas.enabled());
    EXPECT_EQ(picture.localScale(), Vector3(0.0f));
    // Halfway through the 0.5 s scale track, 0 to 2 gives 1, while the alpha track has just
    // reached its last key.
    Frames(15);  // 0.25 s in
    EXPECT_NEAR(picture.localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(swatch.color.a, 1.0f, 1e-6f);
    Frames(6);  // 0.35 s: the alpha key holds after its last key
    EXPECT_NEAR(swatch.color.a, 1.0f, 1e-6f);
    EXPECT_TRUE(owner.frames.empty());
    // 15 + 6 + 9 is 30 frames, the clip's end. That single frame fires the event, shows the last
    // scale key and moves on to Shown.
    Frames(9);  // 0.5 s
    ASSERT_EQ(owner.frames.size(), 1u);
    EXPECT_EQ(owner.frames[0], world->time().frameCount) << "the event fires at its time";
    EXPECT_EQ(picture.localScale(), Vector3(2.0f));
    EXPECT_EQ(animator.currentState(), "Shown");
    Frames(30);
    EXPECT_EQ(owner.frames.size(), 1u) << "once";

    animator.SetTrigger("Disapear");
    // One frame to start and 12 for the 0.2 s clip, so 20 is past the end. With no next state it
    // stays in Disapear and the canvas stays off.
    Frames(20);
    EXPECT_EQ(animator.currentState(), "Disapear");
    EXPECT_FALSE(canvas.enabled());
}

TEST_F(AnimatorTest, LoopingEventsFireOncePerPassAtTheirTimes) {
    engine::GameObject* o = world->CreateGameObject("Blinker");
    auto* counter = o->AddComponent<Counter>();
    // Inactive while the animator is put together, so that it is first enabled with its states
    // already in place.
    o->SetActive(false);
    auto* animator = o->AddComponent<anim::Animator>();
    anim::AnimatorState blink;
    blink.name = "Blink";
    blink.clip.length = 0.5f;
    blink.clip.loop = true;
    anim::AnimationEvent early, late;
    early.time = 0.15f;
    early.call.AddBinding(HitOf(*counter));
    late.time = 0.5f;  // the very end of each pass
    late.call.AddBinding(HitOf(*counter));
    blink.clip.events = {late, early};  // out of order on purpose
    // No default state is named, so the test relies on the first state in the list being played.
    animator->states.push_back(blink);
    o->SetActive(true);

    // 400 passes are 12000 frames, or 200 s of game time, long enough for a rounding error that
    // builds up from pass to pass to shift an event by a frame.
    const int passes = 400;
    Frames(30 * passes + 1);
    ASSERT_EQ(counter->frames.size(), 2u * passes);
    // The state began showing its start on frame 1; 0.15 s is 9 frames and 0.5 s 30 frames on.
    for (int p = 0; p < passes; ++p) {
        // Pass 0 expects frames 10 and 31, pass 1 frames 40 and 61. The late event shares its
        // frame with the start of the next pass, and must neither be lost nor fire twice there.
        EXPECT_EQ(counter->frames[2 * p], 1 + 30L * p + 9) << "pass " << p;
        EXPECT_EQ(counter->frames[2 * p + 1], 1 + 30L * (p + 1)) << "pass " << p;
    }
}

TEST_F(AnimatorTest, ColourPositionAndActiveTracks) {
    engine::GameObject* o = world->CreateGameObject("Lamp");
    auto* swatch = o->AddComponent<Swatch>();
    auto* group = o->AddComponent<Group>();
    engine::GameObject* bulb = world->CreateGameObject("Bulb");
    // The tracks find the bulb by the path "Bulb", which works only once it is a child of the
    // lamp.
    bulb->transform().SetParent(&o->transform(), false);
    o->SetActive(false);
    auto* animator = o->AddComponent<anim::Animator>();
    anim::AnimatorState glow;
    glow.name = "Glow";
    glow.clip.length = 1.0f;
    glow.clip.tracks = {
        Track(anim::TrackProperty::Color, {{0.0f, {0, 0, 0}}, {1.0f, {1, 0.5f, 0}}}),
        Track(anim::TrackProperty::Alpha, {{0.0f, {1}}, {1.0f, {0}}}),
        Track(anim::TrackProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {1.0f, {0, 4, 0}}}, "Bulb"),
        Track(anim::TrackProperty::Active, {{0.0f, {1}}, {0.5f, {0}}}, "Bulb"),
    };
    animator->states.push_back(glow);
    // A value that neither track has at the checked time, so a write to the swatch's alpha by
    // either the colour or the alpha track would show.
    swatch->color.a = 0.3f;
    o->SetActive(true);
    // One frame shows the start and 15 more reach a quarter of the clip: red 0.25, green half of
    // that, alpha 1 - 0.25 and height 4 * 0.25.
    Frames(1 + 15);  // 0.25 s
    EXPECT_NEAR(swatch->color.r, 0.25f, 1e-5f);
    EXPECT_NEAR(swatch->color.g, 0.125f, 1e-5f);
    EXPECT_EQ(swatch->color.a, 0.3f) << "a three-value colour leaves the alpha";
    EXPECT_NEAR(group->alpha, 0.75f, 1e-5f) << "alpha goes to the alpha target";
    EXPECT_NEAR(bulb->transform().localPosition().y, 1.0f, 1e-5f);
    EXPECT_TRUE(bulb->activeSelf());
    // Now at 0.5 s, the time of the second Active key. At 0.25 s the bulb was still fully on, as
    // switches are not blended between keys.
    Frames(15);
    EXPECT_FALSE(bulb->activeSelf()) << "switches step at their key";
    // 70 frames after the start, beyond the 60 of the clip. It does not loop, so the last keys
    // hold, and they hold exactly.
    Frames(40);
    EXPECT_EQ(swatch->color.r, 1.0f);
    EXPECT_EQ(bulb->transform().localPosition().y, 4.0f);
}

TEST_F(AnimatorTest, BadTracksAreReportedAndTheRestPlays) {
    // Catches the messages from before the animator is enabled, so that none is missed by the
    // counts below.
    engine::log::Capture log;
    engine::GameObject* o = world->CreateGameObject("Thing");
    o->SetActive(false);
    auto* animator = o->AddComponent<anim::Animator>();
    anim::AnimatorState s;
    s.name = "Go";
    s.clip.length = 1.0f;
    s.clip.tracks = {
        Track(anim::TrackProperty::LocalPosition, {{0.0f, {1, 2}}}),          // two values
        Track(anim::TrackProperty::LocalScale, {{0.0f, {1, 1, 1}}}, "Nope"),  // no such child
        Track(anim::TrackProperty::Alpha, {{0.0f, {0}}}),                     // no graphic
        Track(anim::TrackProperty::LocalScale, {{0.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}}),
    };
    animator->states.push_back(s);
    // An unknown default is reported and the first state, Go, plays in its place.
    animator->defaultState = "Missing";
    o->SetActive(true);
    // One frame to start and 60 to the end, where the one good track reaches 3.
    Frames(61);
    EXPECT_EQ(o->transform().localScale(), Vector3(3.0f));
    // Counts of exactly one also show that a bad track is reported once and not again on each of
    // the 61 frames.
    EXPECT_EQ(log.Count(engine::log::Level::Error, "without 3 values"), 1u);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "not there"), 1u);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "no graphic"), 1u);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "unknown default state"), 1u);
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsGameTimeAnimatorsOnly) {
    // Builds two animators alike but for the clock they follow, and returns the transform whose
    // scale shows how far the clip has run.
    auto make = [&](const char* name, bool unscaled) {
        engine::GameObject* o = world->CreateGameObject(name);
        o->SetActive(false);
        auto* a = o->AddComponent<anim::Animator>();
        anim::AnimatorState s;
        s.name = "Grow";
        s.clip.length = 1.0f;
        s.clip.tracks = {
            Track(anim::TrackProperty::LocalScale, {{0.0f, {0, 0, 0}}, {1.0f, {1, 1, 1}}})};
        a->states.push_back(s);
        a->unscaledTime = unscaled;
        o->SetActive(true);
        return &o->transform();
    };
    engine::Transform* game = make("Game", false);
    engine::Transform* real = make("Real", true);
    // Both clips start at normal speed, so the zero time scale catches them while running, at
    // scale 0.
    Frames(1);
    world->time().timeScale = 0.0f;
    // Half a second of real time: the unscaled animator gets halfway, the other does not move.
    Frames(30);
    EXPECT_EQ(game->localScale().x, 0.0f);
    EXPECT_NEAR(real->localScale().x, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, ACopiedAnimatorCallsIntoItsCopy) {
    engine::GameObject* o = world->CreateGameObject("Original");
    o->SetActive(false);
    auto* counter = o->AddComponent<Counter>();
    auto* animator = o->AddComponent<anim::Animator>();
    anim::AnimatorState s;
    s.name = "Tick";
    s.clip.length = 0.5f;
    s.clip.loop = true;
    anim::AnimationEvent tick;
    tick.time = 0.25f;
    // The binding points at the original's counter, so the copy has to redirect it to its own
    // counter for the test to pass.
    tick.call.AddBinding(HitOf(*counter));
    s.clip.events = {tick};
    animator->states.push_back(s);
    engine::GameObject* copy = world->Instantiate(*o);
    copy->SetActive(true);
    // One frame to start and 60 more make two passes of 0.5 s, with ticks 15 and 45 frames after
    // the start.
    Frames(61);
    EXPECT_TRUE(counter->frames.empty()) << "the inactive original never ticks";
    EXPECT_EQ(copy->GetComponent<Counter>()->frames.size(), 2u);
}

TEST_F(AnimatorTest, StatesGivenAfterEnablingStartFromTheDefault) {
    engine::GameObject* o = world->CreateGameObject("Late");
    // The object is active, so the animator is enabled here while its list of states is still
    // empty.
    auto* animator = o->AddComponent<anim::Animator>();
    anim::AnimatorState a, b;
    a.name = "A";
    b.name = "B";
    b.clip.length = 1.0f;
    // A single key holds its value for the whole clip. A has no tracks, so a scale of 2 can only
    // come from B.
    b.clip.tracks = {Track(anim::TrackProperty::LocalScale, {{0.0f, {2, 2, 2}}})};
    animator->states = {a, b};
    animator->defaultState = "B";
    Frames(2);
    EXPECT_EQ(animator->currentState(), "B");
    EXPECT_EQ(o->transform().localScale(), Vector3(2.0f));
}

TEST(AnimatorNoSystemTest, AnimatorsHoldStillWithoutTheSystem) {
    engine::log::Capture log;
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    // Unlike the fixture's world, this one is given no animator system.
    engine::World world(registry, engine::Project{}, engine::WorldOptions{});
    engine::GameObject* o = world.CreateGameObject("Still");
    auto* a = o->AddComponent<anim::Animator>();
    // Neither a trigger nor a direct Play may change the state here; the name stays empty.
    a->SetTrigger("Go");
    a->Play("Nowhere");
    for (int i = 0; i < 10; ++i)
        world.Step(kFrame);
    EXPECT_EQ(a->currentState(), "");
    // The warning comes once, not on each of the ten steps.
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "no animator system"), 1u);
}

}  // namespace
