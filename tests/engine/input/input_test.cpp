// Touches, mouse and keys as the game reads them each frame, fed by scripts through the same
// path as the window's events.

#include <gtest/gtest.h>

#include "engine/core/outside_events.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/input/sdl_input_source.hpp"

#include <SDL2/SDL.h>

namespace {

using engine::InputEvent;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;
using Kind = engine::InputEvent::Kind;

// Gives each test its own registry, world and input system. Events are queued with Send or
// Enqueue, or come from an added source, and the queries are read after Frame has stepped the
// world, so what a test checks is the state left by the latest step. A touch or key edge that
// belongs to one frame must be checked before the next call to Frame.
class InputTest : public ::testing::Test {
protected:
    // The core types are registered before the world is built on the registry. Ownership of the
    // input system passes to the world, and the pointer AddSystem returns is kept for the tests to
    // query.
    InputTest() {
        engine::RegisterCoreTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{});
        input_ = world_->AddSystem(std::make_unique<engine::Input>());
    }
    // Steps by a fixed sixtieth of a second, so time can be worked out by counting frames, as the
    // pause test does.
    void Frame() { world_->Step(1.0 / 60.0); }
    // Does no more than queue the event: touches and mouse buttons change at the next Frame, and
    // several events sent before it fall into the same frame.
    void Send(Kind kind, int id, Vector2 at) { input_->Enqueue(InputEvent::Pointer(kind, id, at)); }

    // Members are destroyed in reverse order, so the registry, declared first, outlives the world
    // built from it.
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    // Not owned: it points into world_ and is valid as long as that world lives.
    engine::Input* input_;
};

// One finger is followed from press to removal. Touch 0 also drives mouse button 0 and the mouse
// position, so both views are checked at the same frames.
TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
    Send(Kind::PointerDown, 0, {10, 20});
    Frame();
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input_->GetMouseButtonDown(0));
    EXPECT_TRUE(input_->GetMouseButton(0));
    // With no new event the finger is still held, so the touch stays listed as Stationary while
    // the button-down edge is gone.
    Frame();
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(input_->GetMouseButtonDown(0));
    // Two moves in one frame become one Moved touch. It takes the last position, and its delta
    // spans the whole frame: (30, 25) minus (10, 20) is (20, 5), not the (15, 5) of the second
    // move alone.
    Send(Kind::PointerMove, 0, {15, 20});
    Send(Kind::PointerMove, 0, {30, 25});
    Frame();
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input_->GetTouch(0).position, Vector2(30, 25));
    EXPECT_EQ(input_->GetTouch(0).deltaPosition, Vector2(20, 5));
    EXPECT_EQ(input_->mousePosition(), Vector2(30, 25));
    Send(Kind::PointerUp, 0, {31, 25});
    Frame();
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input_->GetMouseButtonUp(0));
    EXPECT_FALSE(input_->GetMouseButton(0));
    // The Ended touch is listed for one frame, and the button-up edge lasts just as long.
    Frame();
    EXPECT_EQ(input_->touchCount(), 0);
    EXPECT_FALSE(input_->GetMouseButtonUp(0));
}

// If both events were applied at once, a quick tap could vanish before the game saw it. The
// release is held back instead: Began in the first frame, Ended in the second, nothing in the
// third.
TEST_F(InputTest, APressAndReleaseWithinOneFrameShowsBoth) {
    Send(Kind::PointerDown, 0, {1, 1});
    Send(Kind::PointerUp, 0, {1, 1});
    Frame();
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input_->touchCount(), 0);
}

// Three fingers show how the single reported touch is chosen: finger 2 lands while finger 1 is
// down and is never picked up, and finger 3 is accepted once the others have lifted.
TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstTouchIsReported) {
    input_->SetMultiTouchEnabled(false);
    Send(Kind::PointerDown, 1, {100, 100});
    Frame();
    Send(Kind::PointerDown, 2, {200, 200});
    Send(Kind::PointerMove, 2, {210, 200});
    Frame();
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).fingerId, 1);
    // The second finger stays ignored even after the first one lifts.
    Send(Kind::PointerUp, 1, {100, 100});
    // The first of these frames reports finger 1 as Ended. The second would reveal finger 2 if it
    // were promoted into the free place, although it is still down.
    Frame();
    Frame();
    EXPECT_EQ(input_->touchCount(), 0);
    // The release of the ignored finger and a new press share a frame. The release must neither
    // list a touch nor stop finger 3 from being accepted.
    Send(Kind::PointerUp, 2, {210, 200});
    Send(Kind::PointerDown, 3, {5, 5});
    Frame();
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).fingerId, 3);
}

// The index given to GetTouch is a place in the list, not a finger id. Finger 2 lands first and
// keeps index 0, and finger 1 follows at index 1 despite its lower id.
TEST_F(InputTest, WithMultiTouchOnTouchesAreListedInTheOrderTheyBegan) {
    Send(Kind::PointerDown, 2, {1, 1});
    Frame();
    Send(Kind::PointerDown, 1, {2, 2});
    Frame();
    ASSERT_EQ(input_->touchCount(), 2);
    EXPECT_EQ(input_->GetTouch(0).fingerId, 2);
    EXPECT_EQ(input_->GetTouch(1).fingerId, 1);
    EXPECT_EQ(input_->GetTouch(1).phase, TouchPhase::Began);
}

// GetKeyDown and GetKeyUp mark the frame of the change, while GetKey stays true for as long as the
// key is held. A repeated down event leaves the key simply held.
TEST_F(InputTest, KeysGoDownOnceAndUpOnce) {
    input_->Enqueue(InputEvent::Key(Kind::KeyDown, KeyCode::Escape));
    input_->Enqueue(InputEvent::Key(Kind::KeyDown, KeyCode::Escape));  // a repeat
    Frame();
    EXPECT_TRUE(input_->GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input_->GetKey(KeyCode::Escape));
    EXPECT_FALSE(input_->GetKeyDown(KeyCode::R));
    Frame();
    EXPECT_FALSE(input_->GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input_->GetKey(KeyCode::Escape));
    input_->Enqueue(InputEvent::Key(Kind::KeyUp, KeyCode::Escape));
    Frame();
    EXPECT_TRUE(input_->GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(input_->GetKey(KeyCode::Escape));
}

TEST_F(InputTest, AScriptPlaysAtItsFramesThroughTheSamePath) {
    engine::ScriptedInput script;
    // Script frames count from 1. The drag spreads its path evenly over frames 3, 4 and 5, giving
    // y = 500, 350 and 200. The tap puts the key down at frame 6 and up at frame 7.
    script.Press(2, {100, 500})
        .Drag(3, 5, {100, 500}, {100, 200})
        .Release(6, {100, 200})
        .Tap(6, KeyCode::R);
    // The source gets its own copy of the script, which it plays as the world steps.
    input_->AddSource(std::make_unique<engine::ScriptedInput>(script));
    Frame();
    EXPECT_EQ(input_->touchCount(), 0);
    Frame();  // frame 2
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Began);
    Frame();  // frame 3: the drag starts where the press was
    // The first drag step moves to the point already pressed, and a move that changes nothing
    // leaves the touch Stationary rather than Moved.
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Stationary);
    Frame();
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Moved);
    // Frame 4 is halfway through the drag: 500 + (200 - 500) / 2 = 350.
    EXPECT_EQ(input_->GetTouch(0).position, Vector2(100, 350));
    Frame();
    EXPECT_EQ(input_->GetTouch(0).position, Vector2(100, 200));
    // The release and the key press are both due at this frame, and both must show in it.
    Frame();  // frame 6
    EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input_->GetKeyDown(KeyCode::R));
    Frame();
    EXPECT_TRUE(input_->GetKeyUp(KeyCode::R));
    EXPECT_EQ(input_->touchCount(), 0);
}

// A good script is checked for the steps it expands to. Then broken ones are checked for a message
// that starts with the index of the offending step.
TEST(ScriptedInputJson, ReadsStepsAndNamesTheBadOne) {
    std::string error;
    const auto good = engine::ScriptedInput::FromJson(
        engine::Json::parse(
            R"([{"frame": 3, "press": [1, 2]}, {"frame": 4, "move": [5, 6], "pointer": 2},
                                {"frame": 5, "release": [5, 6]}, {"frame": 9, "key": "Escape"},
                                {"frame": 12, "quit": true}, {"frame": 13, "pause": true},
                                {"frame": 14, "resume": true}])"),
        error);
    ASSERT_TRUE(good) << error;
    ASSERT_EQ(good->steps().size(), 8u);  // the key is a press and a release
    EXPECT_EQ(good->steps()[1].event.pointerId, 2);
    EXPECT_EQ(good->steps()[1].event.position, Vector2(5, 6));
    // The key at frame 9 becomes steps 3 and 4, down at 9 and up at 10. That shifts the entries
    // after it by one, so quit is step 5.
    EXPECT_EQ(good->steps()[4].frame, 10);
    EXPECT_EQ(good->steps()[5].event.kind, Kind::Quit);
    EXPECT_EQ(good->steps()[6].event.kind, Kind::Pause);
    EXPECT_EQ(good->steps()[7].event.kind, Kind::Resume);

    // Each text is paired with a fragment its error must contain. Frame 0 is refused with the same
    // message as an absent frame, since frames start at 1, and the unknown key sits in the second
    // step, hence "/1".
    const std::pair<const char*, const char*> bad[] = {
        {R"({"frame": 1})", "/: expected an array"},
        {R"([{"press": [1, 2]}])", "/0: expected \"frame\""},
        {R"([{"frame": 0, "press": [1, 2]}])", "/0: expected \"frame\""},
        {R"([{"frame": 1, "press": [1]}])", "/0: \"press\" expects [x, y]"},
        {R"([{"frame": 1, "press": [1, 2]}, {"frame": 2, "key": "Nope"}])", "/1: unknown key"},
        {R"([{"frame": 1}])", "/0: a step needs one of"},
    };
    for (const auto& [text, expected] : bad) {
        // Cleared so that a message left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(engine::ScriptedInput::FromJson(engine::Json::parse(text), error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave " << error;
    }
}

// SDL's events as the window would send them: the mouse is touch 0, fingers come after it, and
// positions turn into pixels from the lower-left corner.
TEST_F(InputTest, WindowEventsBecomeTouches) {
    // SDL's event queue has to be running before SDL_PushEvent can put anything on it.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    input_->AddSource(std::make_unique<engine::SdlInputSource>(nullptr));  // screen 540 x 960
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    SDL_PushEvent(&e);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // SDL's finger ids can be any number. The game sees a small one instead: 777 becomes touch 1,
    // because 0 belongs to the mouse.
    f.tfinger.fingerId = 777;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    SDL_PushEvent(&f);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&k);
    Frame();
    ASSERT_EQ(input_->touchCount(), 2);
    EXPECT_EQ(input_->GetTouch(0).fingerId, 0);
    // SDL measures mouse pixels from the top, so y becomes 960 - 200 = 760.
    EXPECT_EQ(input_->GetTouch(0).position, Vector2(100, 760));
    EXPECT_EQ(input_->GetTouch(1).fingerId, 1);
    // Finger positions are fractions of the screen: x is 0.5 * 540 = 270, and y is 960 - 0.25 *
    // 960 = 720.
    EXPECT_EQ(input_->GetTouch(1).position, Vector2(270, 720));
    EXPECT_TRUE(input_->GetKeyDown(KeyCode::Escape));
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    Frame();
    EXPECT_TRUE(input_->quitRequested());
    SDL_Quit();
}

// The window minimised and restored, the app sent to the background and back: the world pauses
// and resumes at the next polling, once per change.
TEST_F(InputTest, TheWindowAndTheAppLeavingTheScreenPauseTheWorld) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    input_->AddSource(std::make_unique<engine::SdlInputSource>(nullptr));
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    auto app = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    // The cases run in order on one world, so each starts from the state the previous one left.
    // Going to the background sends two events for a single pause, and the last case restores a
    // window while the world is already running, which must change nothing.
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        bool paused;
    } cases[] = {
        {"minimised", {window(SDL_WINDOWEVENT_MINIMIZED)}, true},
        {"restored", {window(SDL_WINDOWEVENT_RESTORED)}, false},
        {"to the background",
         {app(SDL_APP_WILLENTERBACKGROUND), app(SDL_APP_DIDENTERBACKGROUND)},
         true},
        {"to the foreground", {app(SDL_APP_DIDENTERFOREGROUND)}, false},
        {"restored from a maximised window", {window(SDL_WINDOWEVENT_RESTORED)}, false},
    };
    const double time = world_->time().time;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken by copy because SDL_PushEvent wants a pointer to a non-const event and the cases
        // are const.
        for (SDL_Event e : c.events)
            SDL_PushEvent(&e);
        Frame();
        EXPECT_EQ(world_->applicationPaused(), c.paused);
    }
    // Five frames ran and the two that received a pause added no time, so three remain. A pause
    // therefore already holds in the frame that polls it, and a resume lets its own frame count in
    // full.
    EXPECT_NEAR(world_->time().time, time + 3.0 / 60.0, 1e-9) << "two frames were paused";
    SDL_Quit();
}

// Escape and the back key give the same code, so the game handles one key for both. A key without
// a mapping, such as q here, gives None.
TEST(SdlKeys, BackAndEscapeAreOneKey) {
    EXPECT_EQ(engine::SdlInputSource::KeyOf(SDLK_ESCAPE), KeyCode::Escape);
    EXPECT_EQ(engine::SdlInputSource::KeyOf(SDLK_AC_BACK), KeyCode::Escape);
    EXPECT_EQ(engine::SdlInputSource::KeyOf(SDLK_r), KeyCode::R);
    EXPECT_EQ(engine::SdlInputSource::KeyOf(SDLK_F12), KeyCode::F12);
    EXPECT_EQ(engine::SdlInputSource::KeyOf(SDLK_q), KeyCode::None);
}

}  // namespace

// ---- input events as a recorded run writes them

namespace {

// The values reach past ordinary input: a negative position, a large coordinate, a high pointer
// id, and 0.1f, which has no exact binary form.
TEST(InputEventJson, EveryKindReadsBackAsWritten) {
    using Kind = engine::InputEvent::Kind;
    const engine::InputEvent events[] = {
        engine::InputEvent::Pointer(Kind::PointerDown, 0, {270.25f, 600.0f}),
        engine::InputEvent::Pointer(Kind::PointerMove, 3, {-1.0f, 1e5f}),
        engine::InputEvent::Pointer(Kind::PointerUp, 63, {0.1f, 0.2f}),
        engine::InputEvent::Pointer(Kind::PointerCancel, 1, {5.0f, 6.0f}),
        engine::InputEvent::Key(Kind::KeyDown, engine::KeyCode::Escape),
        engine::InputEvent::Key(Kind::KeyUp, engine::KeyCode::F12),
        engine::InputEvent{Kind::Quit, 0, {}, engine::KeyCode::None},
        engine::InputEvent::ApplicationPause(true),
        engine::InputEvent::ApplicationPause(false),
    };
    for (const engine::InputEvent& e : events) {
        const engine::Json json = engine::InputEventToJson(e);
        // Goes through text, not just the Json object, so digits lost in printing would show.
        // Positions are compared without a tolerance.
        const auto back = engine::InputEventFromJson(engine::Json::parse(json.dump()));
        ASSERT_TRUE(back) << json.dump();
        EXPECT_EQ(back->kind, e.kind) << json.dump();
        EXPECT_EQ(back->pointerId, e.pointerId) << json.dump();
        EXPECT_EQ(back->position, e.position) << json.dump();
        EXPECT_EQ(back->key, e.key) << json.dump();
    }
}

// The refusals cover a value that is no object, a missing or unknown kind, a negative or
// fractional pointer, a position that is short, not numeric or too far out (2e6, where 1e5 is
// accepted above), and a key that is absent or "None". Each must also leave an error text.
TEST(InputEventJson, RefusesWhatNoDeviceSends) {
    for (const char* bad : {R"([])", R"({})", R"({"kind": "tap"})",
                            R"({"kind": "down", "pointer": -1, "at": [0, 0]})",
                            R"({"kind": "down", "pointer": 0.5, "at": [0, 0]})",
                            R"({"kind": "move", "pointer": 0, "at": [0]})",
                            R"({"kind": "move", "pointer": 0, "at": ["0", 0]})",
                            R"({"kind": "up", "pointer": 0, "at": [2e6, 0]})",
                            R"({"kind": "keyDown"})", R"({"kind": "keyUp", "key": "None"})"}) {
        std::string error;
        EXPECT_FALSE(engine::InputEventFromJson(engine::Json::parse(bad), &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace

namespace {

// A recorded run notes the events of every source as Input received them; a replay takes them
// back at their frames and asks no source, so the touches come out the same.
TEST_F(InputTest, ARecordingOfTheSourcesReplaysToTheSameTouches) {
    engine::ScriptedInput script;
    script.Press(2, {100, 200}).Drag(3, 5, {100, 200}, {100, 140}).Release(6, {100, 140});
    input_->AddSource(std::make_unique<engine::ScriptedInput>(script));
    std::vector<engine::Json> recorded;
    auto& outside = engine::OutsideEvents::Of(*world_);
    // Recording starts before the first step, so the noted frame numbers count from the world's
    // beginning.
    outside.StartRecording([&](const engine::Json& e) { recorded.push_back(e); });
    std::vector<engine::Touch> live;
    for (int i = 0; i < 7; ++i) {
        Frame();
        if (input_->touchCount() > 0) live.push_back(input_->GetTouch(0));
    }
    // One press, three drag moves and one release. The first move is noted although it repeats the
    // pressed position, because events are recorded as they arrive, not as the touch changes they
    // cause.
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(recorded[0]["frame"], 2);
    EXPECT_EQ(recorded[0]["kind"], "down");

    engine::World replay(registry_, engine::Project{});
    auto* input = replay.AddSystem(std::make_unique<engine::Input>());
    // A source left in place is not asked: its presses would come twice otherwise.
    input->AddSource(std::make_unique<engine::ScriptedInput>(script));
    // Set up before the new world's first step, so its frame count lines up with the recorded
    // numbers.
    engine::OutsideEvents::Of(replay).StartReplaying(recorded);
    std::vector<engine::Touch> replayed;
    for (int i = 0; i < 7; ++i) {
        replay.Step(1.0 / 60.0);
        if (input->touchCount() > 0) replayed.push_back(input->GetTouch(0));
    }
    // The sizes must match before the loop indexes both lists.
    ASSERT_EQ(replayed.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(replayed[i].phase, live[i].phase) << i;
        EXPECT_EQ(replayed[i].position, live[i].position) << i;
    }
}

// A pause and a resume from a script (or the window) are recorded, and a replay pauses and
// resumes at the same frames without asking the source.
TEST_F(InputTest, ARecordedPauseAndResumeReplayAtTheirFrames) {
    engine::ScriptedInput script;
    // The pause at frame 3 and the resume at frame 6 leave frames 3, 4 and 5 paused.
    script.Add(3, InputEvent::ApplicationPause(true)).Add(6, InputEvent::ApplicationPause(false));
    input_->AddSource(std::make_unique<engine::ScriptedInput>(script));
    std::vector<engine::Json> recorded;
    engine::OutsideEvents::Of(*world_).StartRecording(
        [&](const engine::Json& e) { recorded.push_back(e); });
    std::vector<bool> live;
    for (int i = 0; i < 8; ++i) {
        Frame();
        live.push_back(world_->applicationPaused());
    }
    // The resume arrives while the world is paused, so a paused world must go on counting frames
    // and polling its sources, or it would never wake up.
    EXPECT_EQ(live, (std::vector<bool>{false, false, true, true, true, false, false, false}));
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]["kind"], "pause");

    engine::World replay(registry_, engine::Project{});
    auto* input = replay.AddSystem(std::make_unique<engine::Input>());
    input->AddSource(std::make_unique<engine::ScriptedInput>(script));
    engine::OutsideEvents::Of(replay).StartReplaying(recorded);
    std::vector<bool> replayed;
    for (int i = 0; i < 8; ++i) {
        // Paused frames are stepped too, since the recorded resume is due at a frame number that
        // has to be reached.
        replay.Step(1.0 / 60.0);
        replayed.push_back(replay.applicationPaused());
    }
    EXPECT_EQ(replayed, live);
}

}  // namespace
