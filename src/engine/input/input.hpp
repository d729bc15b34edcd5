#pragma once
// Touches, the mouse and keys as the game reads them each frame. Add one to a world:
//
//   auto* input = world.AddSystem(std::make_unique<engine::Input>());
//   input->AddSource(std::make_unique<engine::SdlInputSource>());   // windowed and offscreen
//
// Each frame, at input polling, the sources hand over their events (Enqueue) and Input folds them
// into the state below, so the window and a scripted run go down the very same path.
//   - The mouse's left button is touch 0; fingers are touches 1 and up, in the order they went
//     down.
//   - With multi-touch off only the first touch is reported: a finger that goes down while
//     another is held is ignored until it comes up.
//   - A touch that goes down and up within one frame is Began in that frame and Ended in the next,
//     so no press is ever missed.
//   - The mouse button mirrors the first touch, as a phone's would.

#include <memory>
#include <vector>

#include "engine/core/system.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_source.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/touch.hpp"

namespace engine {

class World;

class Input final : public System {
public:
    Input() = default;

    // The world's input; null, with one error logged per world, when it has none.
    static Input* Of(World& world);

    void AddSource(std::unique_ptr<InputSource> source);
    // Queues an event for this frame's polling (or the next one, when polling is done).
    void Enqueue(const InputEvent& event) { queue_.push_back(event); }
    // The platform's one way to say that the application left the screen or came back (the
    // window minimised or restored, the app in the background, the page hidden): the world
    // pauses or resumes at the next polling (World::SetApplicationPaused), and a recorded run
    // writes it down like any other input.
    void PostApplicationPause(bool paused) { Enqueue(InputEvent::ApplicationPause(paused)); }

    void PollInput(World& world) override;

    // ---- touches
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // In the order the touches began; i must be below touchCount().
    const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

    // ---- mouse (button 0 is the first touch)
    // Where the pointer last was, in screen pixels from the lower-left corner.
    Vector2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    // ---- keys
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;

    // A window was closed or the system asked the game to end.
    bool quitRequested() const { return quitRequested_; }

private:
    struct Pointer {
        Touch touch;
        Vector2 frameStart{0.0f};
    };
    void Apply(const InputEvent& e, std::vector<InputEvent>& deferred);
    Pointer* FindPointer(int id);
    bool Ignored(int id) const;

    std::vector<std::unique_ptr<InputSource>> sources_;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> carried_;  // events held over to the next frame
    std::vector<Pointer> pointers_;
    std::vector<int> ignored_;  // pointers down while multi-touch is off and another is held
    std::vector<Touch> touches_;
    bool multiTouch_ = true;
    Vector2 mousePosition_{0.0f};
    int primaryId_ = -1;  // the touch the mouse button mirrors
    bool primaryDown_ = false, primaryPressed_ = false, primaryReleased_ = false;
    std::vector<KeyCode> held_, pressed_, released_;
    bool quitRequested_ = false;
};

}  // namespace engine
