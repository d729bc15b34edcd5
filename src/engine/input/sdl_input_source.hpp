#pragma once
// The window's events through SDL: the mouse's left button as touch 0, fingers as touches 1 and
// up, keys (a phone's back key as Escape), window size changes (kept in Screen, in pixels) and the
// request to quit. Mouse positions come in window points and are scaled to the drawable's pixels,
// so a high-DPI window reports the same positions as the picture it shows.

#include <vector>

#include "engine/input/input_source.hpp"
#include "engine/input/key_code.hpp"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlInputSource final : public InputSource {
public:
    explicit SdlInputSource(SDL_Window* window);
    void Poll(Input& input, World& world) override;

    // The key a symbol stands for; None for keys the game does not use.
    static KeyCode KeyOf(int sdlKeycode);

private:
    void Handle(const SDL_Event& e, Input& input, World& world);
    int FingerSlot(long long fingerId, bool assign);

    SDL_Window* window_;
    std::vector<long long> fingers_;  // SDL finger id of touch i + 1; 0 when free
    bool hidden_ = false;             // hidden since it was last shown
};

}  // namespace engine
