#pragma once
// A house advert shown over the main menu: a large picture and a close button, all three
// pictures downloaded first. It appears only in the main menu and only once every picture is
// there; a panel still missing pictures there is given a few seconds and then dropped (it comes
// back at the next start). Clicking the picture records the advert as watched, opens its link
// and closes the panel; the close button only closes it.

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/sprite.hpp"
#include "game/houseads/ad_json.hpp"
#include "game/houseads/little_request.hpp"

namespace engine::ui {
class Button;
class Canvas;
class Image;
}  // namespace engine::ui
class AdsAnimationsController;

class FullScreenAd : public engine::Behaviour, public LittleRequester::ILittleReceiver {
public:
    int canvasOrder = 100;
    AdJson jsonForAd;
    std::string sceneNameToApear = "MainMenu";
    std::string closeButtonName = "FullScreenAdCloseButton";
    std::string centerImageName = "FullScreenAdImage";
    std::shared_ptr<engine::Sprite> CenterImageSprite;
    std::shared_ptr<engine::Sprite> PressedButtonSprite;
    std::shared_ptr<engine::Sprite> ReleasedButtonSprite;
    engine::Ref<engine::ui::Canvas> mainAdCanvas;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Button> centerImageButton;
    engine::Ref<engine::ui::Image> closeButtonImage;
    engine::Ref<engine::ui::Image> centerImage;
    engine::Ref<engine::GameObject> closeButtonObject;
    engine::Ref<engine::GameObject> centerImageObject;
    engine::Ref<AdsAnimationsController> animationsController;
    bool isActive = false;
    float endScaleModifier = 0.9f;
    float maxTimeToDestroyAd = 5.0f;

    void Awake() override;
    void OnDestroy() override;

    void SetAdJson(const AdJson& adJson);
    void OnMessageReceived(LittleRequester::LittleResponse response) override;
    void OnCloseButtonClicked();
    void OnAdClicked();

    // In the main menu with all three pictures.
    bool CanBeShown();
    void ShowCurrentAd();
    void DisapearPanel();

    template <class V>
    void Reflect(V&) {}

private:
    void DownloadAdImages();
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    bool PicturesComplete() const;
    void SaveCurrentAdAsWatched();
    void Unsubscribe();
    engine::Routine WaitForPictures();
    // Tells the game once that this advert is shown or dropped.
    void Settle(bool shown);

    bool subscribed_ = false;
    int answers_ = 0;  // picture answers come back, good or not
    bool settled_ = false;
};
