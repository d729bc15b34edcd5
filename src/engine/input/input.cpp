/*
 * Turns input events into the touch, mouse button and key state that the game reads during a
 * frame. PollInput ages the previous state, gathers the events carried over and then the new ones,
 * and passes them to Apply in order. Apply defers an event that would hide a change made in the
 * same frame, such as a release right after a press, and the next poll applies it first. The
 * getters only read what the last poll left behind.
 */
#include "engine/input/input.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/outside_events.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

namespace {

bool Contains(const std::vector<KeyCode>& keys, KeyCode k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

// Kept as a service of the world, so the error is logged once per world and not at each query.
struct MissingInputNotice {
    bool logged = false;
};

}  // namespace

// Gives null when the world has no input system, so callers must check the result.
Input* Input::Of(World& world) {
    Input* input = world.GetSystem<Input>();
    if (!input) {
        auto& notice = world.Service<MissingInputNotice>();
        if (!notice.logged) {
            notice.logged = true;
            log::Error("this world has no input system; touches and keys read as none");
        }
    }
    return input;
}

void Input::AddSource(std::unique_ptr<InputSource> source) {
    if (source) sources_.push_back(std::move(source));
}

Input::Pointer* Input::FindPointer(int id) {
    for (Pointer& p : pointers_) {
        if (p.touch.fingerId == id) return &p;
    }
    return nullptr;
}

bool Input::Ignored(int id) const {
    return std::find(ignored_.begin(), ignored_.end(), id) != ignored_.end();
}

void Input::PollInput(World& world) {
    // Touches that ended last frame are gone; the others stand still until an event moves them.
    std::erase_if(pointers_, [](const Pointer& p) {
        return p.touch.phase == TouchPhase::Ended || p.touch.phase == TouchPhase::Canceled;
    });
    for (Pointer& p : pointers_) {
        p.touch.phase = TouchPhase::Stationary;
        p.touch.deltaPosition = Vector2(0.0f);
        // The frame's delta is measured from here: a touch that starts at x 100 and moves to 110
        // and then 130 reports 30, not just the last step.
        p.frameStart = p.touch.position;
    }
    pressed_.clear();
    released_.clear();
    primaryPressed_ = primaryReleased_ = false;

    std::vector<InputEvent> events;
    // Carried events go ahead of new ones, so a delayed release is applied before a later press of
    // the same pointer.
    events.swap(carried_);
    OutsideEvents& outside = OutsideEvents::Of(world);
    if (outside.replaying()) {
        // The recorded events stand in for every device and script.
        queue_.clear();
        for (const Json& e : outside.Take(world, kInputEventKind)) {
            if (std::optional<InputEvent> event = InputEventFromJson(e)) queue_.push_back(*event);
        }
    } else {
        for (auto& source : sources_)
            source->Poll(*this, world);
        // Only new events are noted. Carried ones were noted in the frame they arrived, and a
        // replay defers them again by the same rules; noting them here would play them twice.
        if (outside.recording()) {
            for (const InputEvent& e : queue_)
                outside.Note(world, kInputEventKind, InputEventToJson(e));
        }
    }
    events.insert(events.end(), queue_.begin(), queue_.end());
    // Emptied before the events are applied, so anything queued while that happens waits for the
    // next poll.
    queue_.clear();

    std::vector<InputEvent> deferred;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Pause || e.kind == InputEvent::Kind::Resume) {
            world.SetApplicationPaused(e.kind == InputEvent::Kind::Pause);
        } else {
            Apply(e, deferred);
        }
    }
    carried_ = std::move(deferred);

    touches_.clear();
    for (Pointer& p : pointers_) {
        p.touch.deltaPosition = p.touch.position - p.frameStart;
        touches_.push_back(p.touch);
    }

    // The mouse button follows the first touch of the frame.
    if (!touches_.empty()) {
        // Pointers stay in the order they were pressed, so this is the oldest touch still listed.
        const Touch& first = touches_.front();
        primaryId_ = first.fingerId;
        primaryPressed_ = first.phase == TouchPhase::Began;
        primaryReleased_ = first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled;
        // In the frame of the release the button already reads as up, while GetMouseButtonUp is
        // true.
        primaryDown_ = !primaryReleased_;
        mousePosition_ = first.position;
    } else {
        primaryId_ = -1;
        primaryDown_ = false;
    }
}

void Input::Apply(const InputEvent& e, std::vector<InputEvent>& deferred) {
    using Kind = InputEvent::Kind;
    // Once one event of a pointer waits for the next frame, its later events wait behind it.
    if (e.isPointer()) {
        // Keeps each pointer's events in order without holding up other pointers. With down, up,
        // down in one frame, the first poll shows the press and defers the rest, the second shows
        // the release and defers the last down again, and the third shows the new press.
        for (const InputEvent& d : deferred) {
            if (d.isPointer() && d.pointerId == e.pointerId) {
                deferred.push_back(e);
                return;
            }
        }
    }
    switch (e.kind) {
        case Kind::PointerDown: {
            if (Pointer* p = FindPointer(e.pointerId)) {
                if (p->touch.phase == TouchPhase::Ended || p->touch.phase == TouchPhase::Canceled) {
                    deferred.push_back(e);  // pressed again within the frame it came up
                    return;
                }
                // A second down without an up: the device lost one; treat it as a move.
                p->touch.position = e.position;
                if (p->touch.phase == TouchPhase::Stationary) p->touch.phase = TouchPhase::Moved;
                return;
            }
            if (Ignored(e.pointerId)) return;
            // Touches that ended in this frame are still listed but do not count as held, so
            // another finger may begin at once even with multi-touch off.
            const bool anyHeld =
                std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) {
                    return p.touch.phase != TouchPhase::Ended &&
                           p.touch.phase != TouchPhase::Canceled;
                });
            if (!multiTouch_ && anyHeld) {
                // The finger stays ignored until its own up or cancel arrives, even if the first
                // finger lifts sooner.
                ignored_.push_back(e.pointerId);
                return;
            }
            Pointer p;
            p.touch.fingerId = e.pointerId;
            p.touch.position = e.position;
            p.touch.phase = TouchPhase::Began;
            p.frameStart = e.position;
            pointers_.push_back(p);
            return;
        }
        case Kind::PointerMove: {
            Pointer* p = FindPointer(e.pointerId);
            if (!p) {
                // The mouse moving with no button held still moves the pointer.
                if (e.pointerId == 0 && pointers_.empty()) mousePosition_ = e.position;
                return;
            }
            if (p->touch.phase == TouchPhase::Ended || p->touch.phase == TouchPhase::Canceled) {
                // The ended touch keeps its final position. By the next poll the pointer is gone,
                // and a move with id 0 can then update the mouse position instead.
                deferred.push_back(e);
                return;
            }
            // Only a stationary touch becomes Moved; one that began in this frame keeps Began, so
            // the press is still seen although its position changes.
            if (e.position != p->touch.position && p->touch.phase == TouchPhase::Stationary) {
                p->touch.phase = TouchPhase::Moved;
            }
            p->touch.position = e.position;
            return;
        }
        case Kind::PointerUp:
        case Kind::PointerCancel: {
            if (Ignored(e.pointerId)) {
                // Lifting an ignored finger shows no touch, but frees its id for the next press.
                std::erase(ignored_, e.pointerId);
                return;
            }
            Pointer* p = FindPointer(e.pointerId);
            if (!p) return;
            if (p->touch.phase == TouchPhase::Began) {
                // Down and up in one frame: the press shows now, the release next frame.
                deferred.push_back(e);
                return;
            }
            if (p->touch.phase == TouchPhase::Ended || p->touch.phase == TouchPhase::Canceled)
                return;
            // The release has a position of its own, so the last delta includes the way to it.
            p->touch.position = e.position;
            p->touch.phase = e.kind == Kind::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return;
        }
        case Kind::KeyDown:
            if (e.key == KeyCode::None || Contains(held_, e.key)) return;  // repeats
            held_.push_back(e.key);
            pressed_.push_back(e.key);
            return;
        case Kind::KeyUp:
            if (!Contains(held_, e.key)) return;
            // Pressed and released in one frame: the key reads as held now, and the release shows
            // in the next poll, once pressed_ has been cleared.
            if (Contains(pressed_, e.key)) {
                deferred.push_back(e);
                return;
            }
            std::erase(held_, e.key);
            released_.push_back(e.key);
            return;
        case Kind::Quit:
            // Polling does not reset this, so the request outlasts the frame.
            quitRequested_ = true;
            return;
        case Kind::Pause:
        case Kind::Resume:
            return;  // the world's, at polling
    }
}

bool Input::GetMouseButton(int button) const {
    // Touches stand in for button 0 alone; other buttons read as not pressed.
    return button == 0 && primaryDown_;
}
bool Input::GetMouseButtonDown(int button) const {
    return button == 0 && primaryPressed_;
}
bool Input::GetMouseButtonUp(int button) const {
    return button == 0 && primaryReleased_;
}

bool Input::GetKey(KeyCode key) const {
    // True from the frame of the press, but already false in the frame where GetKeyUp is true.
    return Contains(held_, key);
}
bool Input::GetKeyDown(KeyCode key) const {
    return Contains(pressed_, key);
}
bool Input::GetKeyUp(KeyCode key) const {
    return Contains(released_, key);
}

}  // namespace engine
