// The stream of outside events: a recording notes each with the frame it came at, a replay hands
// each out once, at its frame, and counts what no source took.

#include "engine/core/outside_events.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/base64.hpp"
#include "engine/core/world.hpp"

namespace {

// Members are built in the order declared: the world needs the registry, and the reference is
// fetched from the finished world.
class OutsideEventsTest : public ::testing::Test {
protected:
    engine::Registry registry_;
    engine::World world_{registry_, engine::Project{}};
    engine::OutsideEvents& outside_ = engine::OutsideEvents::Of(world_);
};

TEST_F(OutsideEventsTest, ALiveRunNotesNothingAndTakesNothing) {
    EXPECT_EQ(outside_.mode(), engine::OutsideEvents::Mode::Live);
    outside_.Note(world_, "web", {{"request", 1}});
    EXPECT_TRUE(outside_.Take(world_, "web").empty());
}

TEST_F(OutsideEventsTest, ARecordingNotesEachEventWithItsFrameAndFields) {
    std::vector<engine::Json> noted;
    outside_.StartRecording([&](const engine::Json& e) { noted.push_back(e); });
    world_.Frame();
    world_.Frame();
    outside_.Note(world_, "web", {{"request", 3}});
    outside_.Note(world_, "socialReady");
    ASSERT_EQ(noted.size(), 2u);
    // The event's own fields sit beside "frame" and "event" in one flat object, the same shape
    // that StartReplaying accepts.
    EXPECT_EQ(noted[0], (engine::Json{{"frame", 2}, {"event", "web"}, {"request", 3}}));
    EXPECT_EQ(noted[1], (engine::Json{{"frame", 2}, {"event", "socialReady"}}));
    // Stopping ends the calls to the callback, which holds a reference to the local list.
    outside_.Stop();
    outside_.Note(world_, "web");
    EXPECT_EQ(noted.size(), 2u);
}

TEST_F(OutsideEventsTest, AReplayHandsEachEventOutOnceAtItsFrameInOrderAndCountsTheUntaken) {
    outside_.StartReplaying({
        {{"frame", 1}, {"event", "input"}, {"n", 1}},
        {{"frame", 1}, {"event", "web"}, {"n", 2}},
        {{"frame", 1}, {"event", "input"}, {"n", 3}},
        {{"frame", 2}, {"event", "web"}, {"n", 4}},
        {{"event", "input"}},  // no frame: never handed out
    });
    world_.Frame();  // frame 1
    // Pending looks without taking: the same web event is still counted as untaken below and then
    // handed out.
    EXPECT_TRUE(outside_.Pending(world_, "web"));
    const std::vector<engine::Json> inputs = outside_.Take(world_, "input");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0]["n"], 1);
    EXPECT_EQ(inputs[1]["n"], 3);
    EXPECT_TRUE(outside_.Take(world_, "input").empty());
    // The limit is exclusive. Frame 2's web event has not been taken either, yet Untaken(2) counts
    // just the one from frame 1. The event without a frame is left out of the count as well.
    EXPECT_EQ(outside_.Untaken(2), 1u);  // frame 1's web answer
    EXPECT_EQ(outside_.Take(world_, "web").size(), 1u);
    EXPECT_EQ(outside_.Untaken(2), 0u);
    world_.Frame();
    world_.Frame();  // frame 3: frame 2's answer is past and was never taken
    // A replay does not hand events out late, so the web event of frame 2 is gone by frame 3 and
    // shows up in Untaken(4).
    EXPECT_TRUE(outside_.Take(world_, "web").empty());
    EXPECT_EQ(outside_.Untaken(4), 1u);
}

TEST(Base64, EncodesAndDecodesEveryLengthAndEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // Lengths 0 to 4 cover each remainder of a division by three, which decides the padding.
    // Length 256 is the one that reaches byte 255, and bytes from 128 up are negative where char
    // is signed.
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
        const std::string bytes = all.substr(0, n);
        const std::string text = engine::base64::Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(engine::base64::Decode(text), bytes) << n;
    }
    EXPECT_EQ(engine::base64::Encode("hi"), "aGk=");
    EXPECT_EQ(engine::base64::Encode("Man"), "TWFu");
}

TEST(Base64, RefusesTextThatIsNotPaddedBase64) {
    // In turn: lengths that are no multiple of four, padding in the middle or at the front, too
    // few bits for one byte, data after padding, white space, and the URL alphabet's - and _.
    for (const char* bad :
         {"a", "aGk", "aG=k", "=aGk", "a===", "aGk=aGk=", "aG k", "aGk\n", "a-_b"})
        EXPECT_FALSE(engine::base64::Decode(bad)) << bad;
}

}  // namespace
