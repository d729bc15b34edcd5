// Trail ribbons: where points are laid, when they go, and a trail that removes itself.

#include <gtest/gtest.h>

#include "engine/render/trail_renderer.hpp"
#include "render_test_support.hpp"

namespace {

TEST(TrailRenderer, LaysPointsAsItMovesAndDropsThemAfterItsTime) {
    render_test::TestWorld w;
    engine::GameObject* go = w->CreateGameObject("Runner");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.25f;
    for (int i = 0; i < 10; ++i) {
        go->transform().SetPosition({0.0f, 0.0f, 0.1f * static_cast<float>(i)});
        w->Step(0.1);
    }
    // Moving 0.1 a frame, a point every third frame; only the last 0.5 s are kept.
    ASSERT_GE(trail->positionCount(), 1);
    for (int i = 1; i < trail->positionCount(); ++i) {
        EXPECT_GE(glm::distance(trail->points()[i].position, trail->points()[i - 1].position),
                  0.25f - 1e-5f);
    }
    const double now = w->time().time;
    for (const auto& p : trail->points())
        EXPECT_LT(now - p.time, 0.5);
    EXPECT_EQ(trail->positionCount(), 2);
}

TEST(TrailRenderer, AStoppedTrailWithAutodestructRemovesItselfOnceFaded) {
    render_test::TestWorld w;
    engine::GameObject* go = w->CreateGameObject("Mark");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = 0.3f;
    trail->autodestruct = true;
    engine::Ref<engine::GameObject> ref(go);
    w->Step(0.1);
    trail->emitting = false;
    w->Step(0.1);
    ASSERT_TRUE(ref);
    for (int i = 0; i < 4; ++i)
        w->Step(0.1);
    EXPECT_FALSE(ref);
}

}  // namespace
