// Sequences: layout of steps on the timeline, callbacks once per cycle over many loops, cycles
// that return exactly to their start, restarts, kills and clocks.

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/tween/tween_test_support.hpp"

namespace tweentest {
namespace {

namespace tween = engine::tween;
using engine::Vector3;
using ::testing::ElementsAre;

using SequenceTest = TweenWorld;

// The hammer's cycle: swing 1 s, hold 1 s, swing back 1 s with a strike 0.15 s into it, pause
// 1 s; 4 s in all, forever.
TEST_F(SequenceTest, LoopingCallbackFiresOncePerCycleAtItsTime) {
    engine::Transform& hammer = NewObject("Hammer");
    std::vector<long> strikes;  // frame numbers
    auto seq = tween::Sequence(*world);
    seq.Append(tween::Rotate(hammer, Vector3(0, 0, 60), 1.0f).SetEase(tween::Ease::OutBack));
    seq.AppendInterval(1.0f);
    seq.Append(tween::Rotate(hammer, Vector3(0, 0, 0), 1.0f).SetEase(tween::Ease::OutBack));
    seq.InsertCallback(2.15f, [&] { strikes.push_back(world->time().frameCount); });
    seq.AppendInterval(1.0f);
    seq.SetLoops(-1);
    EXPECT_DOUBLE_EQ(seq.Duration(), 4.0);

    const int cycles = 500;  // over half an hour of play
    for (int c = 0; c < cycles; ++c) {
        Frames(240);
        // Between cycles the hammer is back where it began.
        EXPECT_NEAR(
            hammer.eulerAngles().z < 180 ? hammer.eulerAngles().z : hammer.eulerAngles().z - 360.0f,
            0.0f, 1e-3f)
            << "cycle " << c;
    }
    ASSERT_EQ(strikes.size(), static_cast<size_t>(cycles));
    // 2.15 s is frame 129 of a cycle of 240 frames at 60 Hz.
    for (int c = 0; c < cycles; ++c)
        EXPECT_EQ(strikes[c], 129 + 240L * c) << "cycle " << c;
}

// The pillar: up 2 s, down-move 3 s, down 2 s, up-move 3 s, moves relative to where it is.
TEST_F(SequenceTest, RelativeMovesReturnExactlyToTheStartAfterManyCycles) {
    const float y0 = 1.3f;
    engine::Transform& pillar = NewObject("Pillar", Vector3(0.7f, y0, -2.1f));
    auto seq = tween::Sequence(*world);
    seq.AppendInterval(2.0f);
    seq.Append(tween::Move(pillar, Vector3(0, -2.0f, 0), 3.0f).SetRelative());
    seq.AppendInterval(2.0f);
    seq.Append(tween::Move(pillar, Vector3(0, 2.0f, 0), 3.0f).SetRelative());
    seq.SetLoops(-1);

    for (int c = 0; c < 60; ++c) {
        Frames(210);  // 3.5 s: halfway down, quadratic ease-out: 0.75 of the way
        ASSERT_NEAR(pillar.position().y, y0 - 1.5f, 1e-5f) << "cycle " << c;
        Frames(150);  // 6 s: down
        ASSERT_NEAR(pillar.position().y, y0 - 2.0f, 1e-6f) << "cycle " << c;
        Frames(240);  // 10 s: the cycle is over
        ASSERT_EQ(pillar.position().y, y0) << "cycle " << c;
        ASSERT_EQ(pillar.position().x, 0.7f);
        ASSERT_EQ(pillar.position().z, -2.1f);
    }
}

TEST_F(SequenceTest, InsertJoinAndPrependPlaceSteps) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    auto value = [&](float& slot) {
        return tween::Float(*world, 0.0f, 1.0f, 1.0f, [&slot](float v) { slot = v; })
            .SetEase(tween::Ease::Linear);
    };
    auto seq = tween::Sequence(*world);
    seq.Insert(1.0f, value(a));  // 1 s .. 2 s
    seq.Join(tween::Float(*world, 0.0f, 1.0f, 0.5f, [&](float v) {
                 b = v;
             }).SetEase(tween::Ease::Linear));  // 1 s .. 1.5 s
    seq.PrependInterval(0.5f);                  // everything 0.5 s later
    seq.Prepend(value(c));                      // 0 s .. 1 s; the rest 1 s later
    EXPECT_DOUBLE_EQ(seq.Duration(), 3.5);

    Frames(30);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
    EXPECT_EQ(a, 0.0f);
    Frames(135);  // 2.75 s
    EXPECT_EQ(c, 1.0f);
    EXPECT_NEAR(a, 0.25f, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    Frames(60);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CallbacksAtTheEdgesRunOncePerCycleEvenInLongFrames) {
    std::vector<std::string> calls;
    auto seq = tween::Sequence(*world);
    seq.AppendCallback([&] { calls.push_back("begin"); });
    seq.AppendInterval(0.1f);
    seq.InsertCallback(0.02f, [&] { calls.push_back("early"); });
    seq.AppendCallback([&] { calls.push_back("end"); });
    seq.SetLoops(10).OnStepComplete([&] { calls.push_back("|"); }).OnComplete([&] {
        calls.push_back("done");
    });
    // Each frame covers two and a half cycles.
    Frames(1, 0.25);
    EXPECT_THAT(calls, ElementsAre("begin", "early", "end", "|", "begin", "early", "end", "|",
                                   "begin", "early"));
    Frames(3, 0.25);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        expected.insert(expected.end(), {"begin", "early", "end", "|"});
    }
    expected.push_back("done");
    EXPECT_EQ(calls, expected) << "ten cycles of 0.1 s end at 1 s";
}

// The count-down: kept after it ends, paused until played, replayed from the beginning.
TEST_F(SequenceTest, AReusableSequenceRestartsFromItsBeginning) {
    engine::Transform& digit = NewObject("Digit");
    digit.SetLocalScale(Vector3(0.0f));
    int finished = 0;
    auto seq = tween::Sequence(*world);
    seq.AppendInterval(0.3f);
    seq.Append(tween::Scale(digit, 1.0f, 0.3f).From(Vector3(0.0f)).SetEase(tween::Ease::OutBack));
    seq.AppendInterval(0.3f);
    seq.AppendCallback([&] { digit.SetLocalScale(Vector3(0.0f)); });
    seq.AppendCallback([&] { ++finished; });
    seq.SetAutoKill(false).Paused();

    Frames(120);
    EXPECT_EQ(digit.localScale().x, 0.0f) << "paused until played";
    EXPECT_EQ(finished, 0);
    for (int run = 1; run <= 3; ++run) {
        seq.Restart();
        Frames(30);  // 0.5 s: popping
        EXPECT_GT(digit.localScale().x, 0.5f);
        Frames(30);
        EXPECT_EQ(finished, run);
        EXPECT_EQ(digit.localScale().x, 0.0f);
        EXPECT_TRUE(seq.IsComplete());
        EXPECT_TRUE(seq.IsActive());
    }
    // Restart in the middle of a run (0.9 s long) begins again at once.
    seq.Restart();
    Frames(27);
    seq.Restart();
    Frames(27);
    EXPECT_EQ(finished, 3);
    Frames(40);
    EXPECT_EQ(finished, 4);
}

TEST_F(SequenceTest, NestedTweenOfADestroyedTargetStopsAndTheRestGoesOn) {
    engine::Transform& doomed = NewObject("Doomed");
    engine::Transform& other = NewObject("Other");
    int calls = 0;
    auto seq = tween::Sequence(*world);
    seq.Append(tween::MoveX(doomed, 1.0f, 1.0f));
    seq.Append(tween::MoveX(other, 1.0f, 1.0f));
    seq.AppendCallback([&] { ++calls; });
    Frames(10);
    world->Destroy(doomed.gameObject());
    Frames(120);
    EXPECT_EQ(other.position().x, 1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, ASequenceLinkedToADestroyedObjectStopsSilently) {
    engine::Transform& host = NewObject("Host");
    int calls = 0;
    auto seq = tween::Sequence(*world);
    seq.AppendInterval(1.0f).AppendCallback([&] { ++calls; }).SetLoops(-1);
    seq.SetTarget(&host.gameObject()).OnKill([&] { ++calls; });
    Frames(30);
    world->Destroy(host.gameObject());
    Frames(120);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, StepsCannotBeAddedOnceItHasBegun) {
    engine::log::Capture log;
    engine::Transform& t = NewObject("Box");
    auto seq = tween::Sequence(*world);
    seq.AppendInterval(1.0f);
    Frames(2);
    seq.Append(tween::MoveX(t, 1.0f, 1.0f));
    EXPECT_DOUBLE_EQ(seq.Duration(), 1.0);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "has begun"), 1u);

    auto twice = tween::MoveY(t, 1.0f, 1.0f);
    auto other = tween::Sequence(*world);
    auto third = tween::Sequence(*world);
    other.Append(twice);
    third.Append(twice);
    EXPECT_DOUBLE_EQ(third.Duration(), 0.0) << "a tween belongs to one sequence";
}

TEST_F(SequenceTest, TimeScaleZeroHoldsGameTimeSequencesOnly) {
    int game = 0, real = 0;
    auto a = tween::Sequence(*world);
    a.AppendInterval(0.5f).AppendCallback([&] { ++game; }).SetLoops(-1);
    auto b = tween::Sequence(*world);
    b.AppendInterval(0.5f).AppendCallback([&] { ++real; }).SetLoops(-1);
    b.SetUpdate(tween::Clock::Real);
    world->time().timeScale = 0.0f;
    Frames(120);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 4);
    world->time().timeScale = 0.5f;
    Frames(120);  // 1 s of game time
    EXPECT_EQ(game, 2);
    EXPECT_EQ(real, 8);
}

TEST_F(SequenceTest, ACallbackMayRestartOrKillItsOwnSequence) {
    int begins = 0, ends = 0;
    auto seq = tween::Sequence(*world);
    seq.AppendCallback([&] { ++begins; });
    seq.AppendInterval(0.5f);
    seq.AppendCallback([&] {
        if (++ends == 2) seq.Kill();
    });
    seq.OnComplete([&] { seq.Restart(); });  // replays though auto-kill is on
    Frames(60);                              // 1 s: the end of the second run kills it
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(seq.IsActive());
    Frames(60);
    EXPECT_EQ(begins, 2);
}

}  // namespace
}  // namespace tweentest
