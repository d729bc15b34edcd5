#pragma once
// The sandbox SDK's own object, as real SDKs keep one in the scene: it pumps the SDK on the main
// thread each frame and draws the test advert and the banner strip over the game.

#include "engine/core/component.hpp"

namespace engine {
class World;
}

namespace sdk::ads {

class SandboxAdsView : public engine::Behaviour {
public:
    // The world's view, made (on an object kept across scene loads) when there is none.
    static SandboxAdsView& Ensure(engine::World& world);

    void Update() override;

    template <class V>
    void Reflect(V&) {}
};

}  // namespace sdk::ads
