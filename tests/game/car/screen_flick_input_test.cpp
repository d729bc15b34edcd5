// The player's drag: pixels to strength, the forward cone, and which drags reach the car.

#include "game/car/screen_flick_input.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "support/near.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;

// One drag and the vector it should give, whose length is the strength of the flick and whose z is
// forward. Pulling down the screen, a negative y, sends the car forward.
struct FlickCase {
    const char* what;
    Vector2 drag;  // finger movement on screen, y up
    Vector3 expected;
};

// Strength is the drag's length over 400 px, capped at 1: 300 px gives 0.75. The angle is measured
// from straight down, positive to the left, and clamped to 30 degrees either side. Straight up
// therefore sits on the seam: it counts as +180 and clamps to +30, while one pixel to the right
// makes it nearly -180 and flips it to -30.
TEST(ScreenFlickInputTest, DragBecomesStrengthWithinTheForwardCone) {
    // Sine and cosine of 30 degrees, the edge of the cone.
    const float s30 = 0.5f, c30 = 0.8660254f;
    const FlickCase cases[] = {
        {"200 px down is half strength", {0, -200}, {0, 0, 0.5f}},
        {"800 px down is capped at full", {0, -800}, {0, 0, 1}},
        {"down and left at 45 clamps to 30", {-400, -400}, {s30, 0, c30}},
        {"down and right at 45 clamps to -30", {400, -400}, {-s30, 0, c30}},
        {"straight up counts as +180, clamped to +30", {0, 300}, {s30 * 0.75f, 0, c30 * 0.75f}},
        {"up and a little right is -30", {1, 300}, {-s30 * 0.75f, 0, c30 * 0.75f}},
        {"release where it began is zero", {0, 0}, {0, 0, 0}},
        {"20 degrees left stays", {-400 * 0.34202f, -400 * 0.93969f}, {0.34202f, 0, 0.93969f}},
    };
    ScreenFlickInput input;
    // A start away from the origin shows that only the difference between the two points counts.
    input.startPoint = {270, 480};
    for (const FlickCase& c : cases) {
        EXPECT_THAT(input.GetFlickVector(input.startPoint + c.drag), test::Near3(c.expected, 1e-4f))
            << c.what;
    }
}

// Keeps the calls in order, each tagged S, U or F for start, update and flick, so a test can check
// which events came as well as their values.
class Recorder : public engine::Behaviour {
public:
    void OnStart(Vector3 v) { calls.push_back({'S', v}); }
    void OnUpdate(Vector3 v) { calls.push_back({'U', v}); }
    void OnFlick(Vector3 v) { calls.push_back({'F', v}); }
    std::vector<std::pair<char, Vector3>> calls;
};

class ScreenFlickDragTest : public ::testing::Test {
protected:
    ScreenFlickDragTest() {
        engine::RegisterCoreTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{});
        engine::GameObject* car = world_->CreateGameObject("car");
        input_ = car->AddComponent<ScreenFlickInput>();
        recorder_ = car->AddComponent<Recorder>();
        input_->OnInputStart.AddListener([this](Vector3 v) { recorder_->OnStart(v); });
        input_->OnInputUpdate.AddListener([this](Vector3 v) { recorder_->OnUpdate(v); });
        input_->OnFlick.AddListener([this](Vector3 v) { recorder_->OnFlick(v); });
    }
    // The same event object is reused, so each call overwrites the position of the last. That
    // holds as long as every pointer is used before the next At.
    engine::ui::PointerEventData* At(Vector2 p) {
        event_.position = p;
        return &event_;
    }

    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    ScreenFlickInput* input_ = nullptr;
    Recorder* recorder_ = nullptr;
    engine::ui::PointerEventData event_;
};

// Both strengths are measured from the point where the drag began, not from the previous event:
// 100 px gives 0.25, and 200 px at release gives 0.5.
TEST_F(ScreenFlickDragTest, DragFromWhereItWasRecognisedToRelease) {
    input_->OnBeginDrag(At({100, 500}));
    input_->OnDrag(At({100, 400}));
    input_->OnEndDrag(At({100, 300}));
    ASSERT_EQ(recorder_->calls.size(), 3u);
    EXPECT_EQ(recorder_->calls[0].first, 'S');
    EXPECT_THAT(recorder_->calls[0].second, test::Near3(Vector3(0), 1e-4f));
    EXPECT_THAT(recorder_->calls[1].second, test::Near3(Vector3(0, 0, 0.25f), 1e-4f));
    EXPECT_EQ(recorder_->calls[2].first, 'F');
    EXPECT_THAT(recorder_->calls[2].second, test::Near3(Vector3(0, 0, 0.5f), 1e-4f));
    EXPECT_FALSE(input_->hovering);
}

// Switching input on halfway does not adopt a drag that began while it was off; neither its update
// nor its release gets through.
TEST_F(ScreenFlickDragTest, DragBegunWithoutInputIsIgnoredToItsRelease) {
    input_->SetInputEnabled(false);
    input_->OnBeginDrag(At({100, 500}));
    input_->SetInputEnabled(true);
    input_->OnDrag(At({100, 400}));
    input_->OnEndDrag(At({100, 300}));
    EXPECT_TRUE(recorder_->calls.empty());
}

// The switch matters only when a drag begins. Once started, the drag still sends its update and
// its flick, here 400 px for full strength, so a car held for aiming is also let go.
TEST_F(ScreenFlickDragTest, InputSwitchedOffMidDragStillDeliversTheFlick) {
    input_->OnBeginDrag(At({100, 500}));
    input_->SetInputEnabled(false);
    input_->OnDrag(At({100, 400}));
    input_->OnEndDrag(At({100, 100}));
    ASSERT_EQ(recorder_->calls.size(), 3u);
    EXPECT_THAT(recorder_->calls[2].second, test::Near3(Vector3(0, 0, 1), 1e-4f));
}

}  // namespace
