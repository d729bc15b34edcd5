// Authored animations: read from scene data, started by tag, playing by themselves, and calling
// their bound callbacks when done.

#include "engine/tween/tween_animation.hpp"

#include "engine/core/log.hpp"
#include "engine/tween/tween_test_support.hpp"

namespace tweentest {
namespace {

namespace tween = engine::tween;
using engine::Vector3;

// The scene's onComplete binding calls this component by name, and hits shows how many times the
// call arrived.
class Counter : public engine::Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
    template <class V>
    void Reflect(V& v) {
        // The scene binds its callback by this string, so "Hit" here and in the onComplete entry
        // must change together.
        v.Operation("Hit", &Counter::Hit);
    }
};

class TweenAnimationTest : public TweenWorld {
protected:
    // Counter is registered under the exact name the scene uses, and before any test loads it.
    // Both "show" animations sit on Panel, but the fade acts on Badge through its target, so one
    // tag drives two objects.
    TweenAnimationTest() {
        registry.Register<Counter>("Tests.Counter");
        Write("scenes/screen.json", R"({"objects": [
            {"name": "Panel", "components": [
                {"type": "TweenAnimation", "id": "show", "animationType": "Move",
                 "endValue": [0, 2, 0], "duration": 1, "ease": "Linear", "autoPlay": false},
                {"type": "TweenAnimation", "id": "show", "animationType": "Fade",
                 "target": "@badge", "endAlpha": 0, "duration": 0.5, "ease": "Linear",
                 "autoPlay": false,
                 "onComplete": [{"target": "@counter", "component": "Tests.Counter",
                                 "method": "Hit"}]}]},
            {"@id": "badge", "name": "Badge", "components": [{"type": "Tests.Group"}]},
            {"name": "Spinner", "components": [
                {"type": "TweenAnimation", "id": "other", "animationType": "Scale",
                 "endValue": [2, 2, 2], "duration": 1, "autoPlay": false}]},
            {"name": "Auto", "components": [
                {"type": "TweenAnimation", "animationType": "LocalMove", "endValue": [1, 0, 0],
                 "duration": 0.5, "loops": 2, "isRelative": true, "ease": "Linear"}]},
            {"@id": "counter", "name": "Counter", "components": [{"type": "Tests.Counter"}]}]})");
    }
    // The name must belong to an object in the loaded scene, since the result of Find is used
    // unchecked.
    engine::Transform& Get(const char* name) { return world->Find(name)->transform(); }
};

TEST_F(TweenAnimationTest, TaggedAnimationsWaitUntilStartedByTag) {
    ASSERT_TRUE(world->LoadScene("scenes/screen.json").ok());
    auto* badge = world->Find("Badge")->GetComponent<Group>();
    auto* counter = world->Find("Counter")->GetComponent<Counter>();
    // A full second would be enough for both "show" animations to finish, so unchanged values
    // prove that neither had started.
    Frames(60);
    EXPECT_EQ(Get("Panel").position(), Vector3(0.0f));
    EXPECT_EQ(badge->alpha, 1.0f);

    // The count is of animations, not objects: the move and the fade both carry the tag.
    EXPECT_EQ(tween::Restart(*world, "show"), 2);
    Frames(15);
    // 15 frames are 0.25 s: a quarter of the 1 s move to y = 2 gives 0.5, and half of the 0.5 s
    // fade from 1 to 0 leaves 0.5.
    EXPECT_NEAR(Get("Panel").position().y, 0.5f, 1e-5f);
    EXPECT_NEAR(badge->alpha, 0.5f, 1e-5f);
    Frames(15);
    EXPECT_EQ(badge->alpha, 0.0f);
    EXPECT_EQ(counter->hits, 1) << "the bound callback ran when the fade completed";
    Frames(30);
    EXPECT_EQ(Get("Panel").position().y, 2.0f);
    EXPECT_EQ(Get("Spinner").localScale(), Vector3(1.0f)) << "another tag stays put";
    EXPECT_EQ(tween::Play(*world, "other"), 1);
    Frames(60);
    EXPECT_EQ(Get("Spinner").localScale(), Vector3(2.0f));
}

TEST_F(TweenAnimationTest, UntaggedAnimationsPlayByThemselves) {
    ASSERT_TRUE(world->LoadScene("scenes/screen.json").ok());
    Frames(15);
    EXPECT_NEAR(Get("Auto").localPosition().x, 0.5f, 1e-5f);
    Frames(30);  // second loop: relative to where the first began
    // 45 frames are 0.75 s, halfway through the second 0.5 s loop. Loops that added up would give
    // 1.5 here.
    EXPECT_NEAR(Get("Auto").localPosition().x, 0.5f, 1e-5f);
    Frames(30);
    EXPECT_EQ(Get("Auto").localPosition().x, 1.0f);
}

TEST_F(TweenAnimationTest, DestroyingTheOwnerKillsItsAnimation) {
    ASSERT_TRUE(world->LoadScene("scenes/screen.json").ok());
    auto* badge = world->Find("Badge")->GetComponent<Group>();
    // Panel owns the fade while Badge, its target, lives on. The alpha staying at 1 therefore
    // shows that the animation ends with its owner, not only with its target.
    world->Destroy(*world->Find("Panel"));
    Frames(1);
    EXPECT_EQ(tween::Restart(*world, "show"), 0);
    Frames(60);
    EXPECT_EQ(badge->alpha, 1.0f);
}

TEST_F(TweenAnimationTest, AFadeWithoutAGraphicIsLoggedAndHarmless) {
    Write("scenes/bad.json", R"({"objects": [{"name": "Bare", "components": [
        {"type": "TweenAnimation", "id": "x", "animationType": "Fade", "duration": 1}]}]})");
    // The capture has to exist before the load, because the error is logged while the scene loads.
    engine::log::Capture log;
    ASSERT_TRUE(world->LoadScene("scenes/bad.json").ok());
    EXPECT_EQ(log.Count(engine::log::Level::Error, "nothing to animate"), 1u);
    auto* anim = world->Find("Bare")->GetComponent<tween::TweenAnimation>();
    // Even an explicit restart leaves the component without a tween, as Bare has nothing that can
    // fade.
    anim->Restart();
    Frames(5);
    EXPECT_FALSE(anim->tween());
}

TEST_F(TweenAnimationTest, UnknownEaseNamesAreLoadErrors) {
    Write("scenes/typo.json", R"({"objects": [{"name": "T", "components": [
        {"type": "TweenAnimation", "ease": "OutBackk"}]}]})");
    engine::log::Capture log;
    // Unlike a fade with nothing to animate, which still loads, an unknown ease name fails the
    // whole load, and the log quotes the misspelt word.
    EXPECT_FALSE(world->LoadScene("scenes/typo.json").ok());
    EXPECT_EQ(log.Count(engine::log::Level::Error, "OutBackk"), 1u);
}

}  // namespace
}  // namespace tweentest
