#pragma once
// Touches and keys written down in advance, for tests and autoplay: each step happens at a given
// frame (the world's frameCount during that frame, 1 for the first) and goes through Input like
// the window's events. Positions are screen pixels from the lower-left corner.
//
//   engine::ScriptedInput script;
//   script.Press(10, {270, 600}).Drag(11, 20, {270, 600}, {270, 400}).Release(21, {270, 400});
//   input->AddSource(std::make_unique<engine::ScriptedInput>(std::move(script)));

#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_source.hpp"

namespace engine {

class ScriptedInput final : public InputSource {
public:
    struct Step {
        long frame = 0;
        InputEvent event;
    };

    ScriptedInput& Press(long frame, Vector2 position, int pointerId = 0);
    ScriptedInput& Move(long frame, Vector2 position, int pointerId = 0);
    ScriptedInput& Release(long frame, Vector2 position, int pointerId = 0);
    // One move per frame from `fromFrame` to `toFrame`, both included, evenly from `from` to `to`.
    ScriptedInput& Drag(long fromFrame, long toFrame, Vector2 from, Vector2 to, int pointerId = 0);
    // Down at `frame`, up at the next one.
    ScriptedInput& Tap(long frame, KeyCode key);
    ScriptedInput& Add(long frame, const InputEvent& event);

    // [{"frame": 10, "press": [x, y]}, {"frame": 12, "move": [x, y], "pointer": 1},
    //  {"frame": 14, "release": [x, y]}, {"frame": 20, "key": "Escape"},
    //  {"frame": 24, "pause": true}, {"frame": 28, "resume": true}, {"frame": 30, "quit": true}]
    // (pause and resume: the application leaves the screen and comes back)
    // Empty, with the error in `error`, when the text does not follow that form.
    static std::optional<ScriptedInput> FromJson(const Json& json, std::string& error);

    const std::vector<Step>& steps() const { return steps_; }
    // True once every step has been handed over.
    bool finished() const { return next_ >= steps_.size(); }

    void Poll(Input& input, World& world) override;

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool sorted_ = true;
};

}  // namespace engine
