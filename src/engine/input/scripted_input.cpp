/*
 * Keeps a list of events stamped with frame numbers and hands each to Input once its frame has
 * come. The building methods all end in Add, which notes when a step arrives out of order, and
 * FromJson builds its script through the same calls. Poll sorts what is still to come if needed,
 * then moves next_ forward; steps before next_ have been handed over and stay where they are.
 */
#include "engine/input/scripted_input.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace engine {

// Comparing with the last step is enough to notice disorder: after frames 10 and 21, adding 12
// clears sorted_, and it stays cleared until Poll sorts. Equal frames count as in order.
ScriptedInput& ScriptedInput::Add(long frame, const InputEvent& event) {
    if (!steps_.empty() && frame < steps_.back().frame) sorted_ = false;
    steps_.push_back(Step{frame, event});
    return *this;
}

ScriptedInput& ScriptedInput::Press(long frame, Vector2 position, int pointerId) {
    return Add(frame, InputEvent::Pointer(InputEvent::Kind::PointerDown, pointerId, position));
}

ScriptedInput& ScriptedInput::Move(long frame, Vector2 position, int pointerId) {
    return Add(frame, InputEvent::Pointer(InputEvent::Kind::PointerMove, pointerId, position));
}

ScriptedInput& ScriptedInput::Release(long frame, Vector2 position, int pointerId) {
    return Add(frame, InputEvent::Pointer(InputEvent::Kind::PointerUp, pointerId, position));
}

// Adds moves only, so the touch needs its own Press before and Release after. From frame 11 to 20
// with y going from 600 to 400, n is 9 and ten moves are added: t is 0 at frame 11 (y 600), 3/9 at
// frame 14 (about 533) and 1 at frame 20 (y 400).
ScriptedInput& ScriptedInput::Drag(long fromFrame, long toFrame, Vector2 from, Vector2 to,
                                   int pointerId) {
    // A range that runs backwards adds nothing.
    if (toFrame < fromFrame) return *this;
    const long n = toFrame - fromFrame;
    for (long f = fromFrame; f <= toFrame; ++f) {
        // A drag within one frame would divide by zero; its single move goes straight to `to`.
        const float t = n == 0 ? 1.0f : static_cast<float>(f - fromFrame) / static_cast<float>(n);
        Move(f, from + (to - from) * t, pointerId);
    }
    return *this;
}

// The key-up lies one frame ahead, so adding another step for `frame` afterwards puts the list out
// of order, which Poll's sort resolves.
ScriptedInput& ScriptedInput::Tap(long frame, KeyCode key) {
    Add(frame, InputEvent::Key(InputEvent::Kind::KeyDown, key));
    return Add(frame + 1, InputEvent::Key(InputEvent::Kind::KeyUp, key));
}

std::optional<ScriptedInput> ScriptedInput::FromJson(const Json& json, std::string& error) {
    // Prefixes the message with the step's index, counted from 0, as in "/3: unknown key".
    auto fail = [&](size_t i, const std::string& what) {
        error = "/" + std::to_string(i) + ": " + what;
        return std::nullopt;
    };
    if (!json.is_array()) {
        error = "/: expected an array of steps";
        return std::nullopt;
    }
    ScriptedInput script;
    for (size_t i = 0; i < json.size(); ++i) {
        const Json& s = json[i];
        if (!s.is_object()) return fail(i, "expected an object");
        auto frame = s.find("frame");
        if (frame == s.end() || !frame->is_number_integer() || frame->get<long>() < 1) {
            return fail(i, "expected \"frame\": a frame number from 1");
        }
        int pointer = 0;
        if (auto p = s.find("pointer"); p != s.end()) {
            if (!p->is_number_integer() || p->get<int>() < 0) return fail(i, "bad \"pointer\"");
            pointer = p->get<int>();
        }
        bool done = false;
        // One step may hold several actions. They are queued in the order of these lists, not of
        // the JSON text, so a press and a release in the same step go down first and then up.
        for (const auto& [key, kind] : {std::pair{"press", InputEvent::Kind::PointerDown},
                                        std::pair{"move", InputEvent::Kind::PointerMove},
                                        std::pair{"release", InputEvent::Kind::PointerUp}}) {
            auto v = s.find(key);
            if (v == s.end()) continue;
            if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
                return fail(i, std::string("\"") + key + "\" expects [x, y]");
            }
            script.Add(frame->get<long>(),
                       InputEvent::Pointer(kind, pointer,
                                           Vector2((*v)[0].get<float>(), (*v)[1].get<float>())));
            done = true;
        }
        // A key that is not a string leaves `code` at None and gets the same error as an unknown
        // name.
        if (auto k = s.find("key"); k != s.end()) {
            KeyCode code = KeyCode::None;
            if (k->is_string()) {
                for (const auto& [name, value] : EnumNames<KeyCode>::names) {
                    if (name == k->get_ref<const std::string&>()) code = value;
                }
            }
            if (code == KeyCode::None) return fail(i, "unknown key");
            script.Tap(frame->get<long>(), code);
            done = true;
        }
        for (const auto& [key, kind] : {std::pair{"quit", InputEvent::Kind::Quit},
                                        std::pair{"pause", InputEvent::Kind::Pause},
                                        std::pair{"resume", InputEvent::Kind::Resume}}) {
            // Only a literal true counts: a step holding nothing but "pause": false has no action
            // and is refused below.
            if (auto q = s.find(key); q != s.end() && q->is_boolean() && q->get<bool>()) {
                script.Add(frame->get<long>(), InputEvent{kind, 0, {}, KeyCode::None});
                done = true;
            }
        }
        if (!done)
            return fail(i, "a step needs one of press, move, release, key, quit, pause or resume");
    }
    return script;
}

void ScriptedInput::Poll(Input& input, World& world) {
    if (!sorted_) {
        // Starts at next_ because moving steps across it would repeat some and skip others. The
        // sort is stable so that events of one frame keep the order they were added in, such as a
        // down before its up.
        std::stable_sort(steps_.begin() + static_cast<long>(next_), steps_.end(),
                         [](const Step& a, const Step& b) { return a.frame < b.frame; });
        sorted_ = true;
    }
    const long frame = world.time().frameCount;
    // Using <= also delivers steps whose frame has already passed: one added for frame 28 during
    // frame 30 goes out at the next poll.
    while (next_ < steps_.size() && steps_[next_].frame <= frame) {
        input.Enqueue(steps_[next_].event);
        ++next_;
    }
}

}  // namespace engine
