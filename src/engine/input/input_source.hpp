#pragma once
// Something that feeds events to Input once per frame: the window, or a script.

namespace engine {

class Input;
class World;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of input polling each frame; hands its events to input.Enqueue.
    virtual void Poll(Input& input, World& world) = 0;
};

}  // namespace engine
