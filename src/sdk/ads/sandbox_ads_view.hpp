#pragma once
// The sandbox SDK's own object, as real SDKs keep one in the scene: it pumps the SDK on the main
// thread each frame and draws, over the game and its screens, the full-screen test advert (a
// card saying it is a test advert, a countdown, a close button once it may be closed) and the
// banner strip at the bottom of the screen, through the engine's canvas UI. The back key closes a
// full-screen advert once it may be closed, as the close button does.

#include "engine/core/component.hpp"

namespace engine {
class World;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

namespace sdk::ads {

class SandboxAdsView : public engine::Behaviour {
public:
    // Above every canvas of the game; the banner strip stays in sight under a full-screen
    // advert, which leaves the bottom of the screen to it.
    static constexpr int kAdvertOrder = 30000;
    static constexpr int kBannerOrder = 30001;
    // Reference pixels of a 1080 x 1920 screen (a 50 dp banner at 3x).
    static constexpr float kBannerHeight = 150.0f;

    // The world's view, made (on an object kept across scene loads) when there is none.
    static SandboxAdsView& Ensure(engine::World& world);

    void Update() override;

    // What is drawn, for tests: null while hidden.
    engine::GameObject* advert() const { return advert_.get(); }
    engine::GameObject* banner() const { return banner_.get(); }
    engine::GameObject* closeButton() const { return close_.get(); }
    std::string countdownText() const;
    std::string bannerText() const;

    template <class V>
    void Reflect(V&) {}

private:
    void Build();
    void Sync();

    engine::Ref<engine::GameObject> advert_, banner_, close_;
    engine::Ref<engine::ui::Text> kind_, countdown_, bannerLabel_;
    engine::Ref<engine::ui::Image> stripImage_;
    bool built_ = false;
    static constexpr int kNoSecond = 1 << 30;
    int shownSecond_ = kNoSecond;
    int shownLoads_ = -1;
    bool closeOnBack_ = false;
};

}  // namespace sdk::ads
