/*
 * Runs a full-screen advert panel from download to removal. Setting the record requests three
 * pictures, and each answer fills its sprite; the panel is shown by whichever comes last, the
 * final picture or the load of the right scene. The appear animation's end makes the panel active
 * and settles the advert as shown, while failed pictures or destruction settle it as dropped.
 * Clicks count only while it is active, and closing plays the disappear animation before the
 * object is destroyed.
 */
#include "game/houseads/full_screen_ad.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/get_component_from_child.hpp"
#include "game/foundation/transform_deep_child_extension.hpp"
#include "game/houseads/ads_animations_controller.hpp"
#include "game/houseads/house_ads_actions.hpp"
#include "game/houseads/little_http_network_requester.hpp"
#include "game/houseads/watched_ads_serializer.hpp"

namespace {

bool Valid(const LittleRequester::LittleResponse& r) {
    return r.result && r.sprite;
}

engine::GameObject* NamedChild(const engine::GameObject& root, const std::string& name) {
    engine::Transform* t = TransformDeepChildExtension::FindDeepChild(root.transform(), name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

void FullScreenAd::Awake() {
    // The panel may be made in another scene than the one it appears in, so it has to outlive
    // scene loads while its pictures arrive.
    world().DontDestroyOnLoad(gameObject());
    engine::GameObject& root = gameObject();
    mainAdCanvas = root.GetComponent<engine::ui::Canvas>();
    centerImageObject = NamedChild(root, centerImageName);
    closeButtonObject = NamedChild(root, closeButtonName);
    closeButton = GetComponentFromChild::GetComponentFromNamedChild<engine::ui::Button>(
        root, closeButtonName);
    closeButtonImage =
        GetComponentFromChild::GetComponentFromNamedChild<engine::ui::Image>(root, closeButtonName);
    centerImage =
        GetComponentFromChild::GetComponentFromNamedChild<engine::ui::Image>(root, centerImageName);
    centerImageButton = GetComponentFromChild::GetComponentFromNamedChild<engine::ui::Button>(
        root, centerImageName);
    animationsController = root.GetComponent<AdsAnimationsController>();
    world().sceneLoaded.Register(this, &FullScreenAd::OnSceneLoaded);
    subscribed_ = true;

    if (auto* canvas = mainAdCanvas.get()) {
        canvas->sortingOrder = canvasOrder;
        canvas->SetEnabled(false);  // the appear animation shows it
    }
    // Buttons die with the panel, but a handle keeps a late click harmless all the same.
    const engine::Ref<FullScreenAd> self(this);
    if (auto* b = closeButton.get())
        b->onClick.AddListener([self] {
            if (auto* ad = self.get()) ad->OnCloseButtonClicked();
        });
    if (auto* b = centerImageButton.get())
        b->onClick.AddListener([self] {
            if (auto* ad = self.get()) ad->OnAdClicked();
        });
}

void FullScreenAd::OnDestroy() {
    Unsubscribe();
    Settle(false);
}

// The first outcome wins: once the advert has been settled as shown, the call from OnDestroy
// raises nothing more.
void FullScreenAd::Settle(bool shown) {
    if (settled_) return;
    settled_ = true;
    HouseAdsActions::OnAdSettled.Raise(jsonForAd.AdName, shown);
}

// Runs before the panel is destroyed and again from OnDestroy; the flag makes the second call do
// nothing.
void FullScreenAd::Unsubscribe() {
    if (!subscribed_) return;
    world().sceneLoaded.Unregister(this, &FullScreenAd::OnSceneLoaded);
    subscribed_ = false;
}

void FullScreenAd::SetAdJson(const AdJson& adJson) {
    // The record must be in place before the requests go out, because answers are matched against
    // its addresses.
    jsonForAd = adJson;
    DownloadAdImages();
}

void FullScreenAd::DownloadAdImages() {
    auto* requester = LittleRequester::LittleHttpNetworkRequester::instance();
    if (!requester) return;
    // The requests carry a handle to this panel as the receiver rather than a raw pointer.
    const engine::Ref<LittleRequester::ILittleReceiver> me(this);
    for (const std::string* url :
         {&jsonForAd.AdImagePath, &jsonForAd.ButtonPressed, &jsonForAd.ButtonReleased}) {
        requester->DownloadSprite(LittleRequester::LittleRequest{*url, {}, me});
    }
}

void FullScreenAd::OnMessageReceived(LittleRequester::LittleResponse response) {
    // The first matching address decides, in this order.
    if (response.address == jsonForAd.AdImagePath) {
        if (Valid(response)) {
            CenterImageSprite = response.sprite;
            if (auto* image = centerImage.get()) {
                image->sprite = CenterImageSprite;
                image->SetNativeSize();
            }
        }
    } else if (response.address == jsonForAd.ButtonReleased) {
        if (Valid(response)) {
            ReleasedButtonSprite = response.sprite;
            if (auto* image = closeButtonImage.get()) {
                image->sprite = ReleasedButtonSprite;
                image->SetNativeSize();
            }
        }
    } else if (response.address == jsonForAd.ButtonPressed) {
        if (Valid(response)) {
            PressedButtonSprite = response.sprite;
            // The pressed picture goes to the button, not to the image, which keeps showing the
            // released one.
            if (auto* button = closeButton.get()) button->pressedSprite = PressedButtonSprite;
            if (auto* image = closeButtonImage.get()) image->SetNativeSize();
        }
    } else {
        // An answer for an address that is not in the record leaves the count alone.
        return;
    }
    // Failed answers count too. With two good pictures and one failure the count reaches 3 while a
    // sprite is still empty, so the advert is settled as dropped.
    ++answers_;
    if (CanBeShown()) {
        ShowCurrentAd();
    } else if (answers_ >= 3 && !PicturesComplete()) {
        Settle(false);  // pictures are never asked again: it cannot show at this start
    }
}

bool FullScreenAd::PicturesComplete() const {
    return CenterImageSprite && PressedButtonSprite && ReleasedButtonSprite;
}

bool FullScreenAd::CanBeShown() {
    // Checked both when a picture arrives and when a scene loads, since either can come last.
    return world().activeScene().name() == sceneNameToApear && PicturesComplete();
}

void FullScreenAd::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    if (CanBeShown()) {
        ShowCurrentAd();
    } else if (world().activeScene().name() == sceneNameToApear) {
        // The wait starts only on reaching the right scene, so time spent loading elsewhere does
        // not use it up.
        StartRoutine(WaitForPictures());
    }
}

engine::Routine FullScreenAd::WaitForPictures() {
    co_await engine::WaitForSeconds{maxTimeToDestroyAd};
    // Both conditions matter: the panel is not yet active while the appear animation runs, so
    // complete pictures alone must also spare it. Destroying it settles the advert as dropped
    // through OnDestroy.
    if (!isActive && !PicturesComplete()) {
        Unsubscribe();
        world().Destroy(gameObject());
    }
}

void FullScreenAd::ShowCurrentAd() {
    if (auto* picture = centerImageObject.get()) {
        const engine::Screen& screen = engine::Screen::Of(world());
        const engine::Vector2 rect = CenterImageSprite->rectSize;
        if (rect.x > 0.0f && rect.y > 0.0f) {
            // The smaller ratio fits the whole picture on the screen without distorting it. A 1000
            // by 1500 picture on a 1080 by 1920 screen gives min(1.08, 1.28) = 1.08, and the 0.9
            // modifier brings the scale to 0.972, leaving a margin.
            const float s = std::min(static_cast<float>(screen.width()) / rect.x,
                                     static_cast<float>(screen.height()) / rect.y);
            picture->transform().SetLocalScale(engine::Vector3(s, s, 1.0f) * endScaleModifier);
        }
    }
    const engine::Ref<FullScreenAd> self(this);
    if (auto* animations = animationsController.get()) {
        animations->PlayApearAnimation([self] {
            if (auto* ad = self.get()) {
                // Set only when the animation ends, so clicks made while the panel is still
                // appearing are ignored.
                ad->isActive = true;
                ad->Settle(true);
            }
        });
    }
}

void FullScreenAd::DisapearPanel() {
    const engine::Ref<FullScreenAd> self(this);
    if (auto* animations = animationsController.get()) {
        // The object is destroyed from the end callback so that the animation can play out; the
        // handle covers a panel that is gone by then.
        animations->PlayDisapearAnimation([self] {
            if (auto* ad = self.get()) {
                ad->Unsubscribe();
                ad->world().Destroy(ad->gameObject());
            }
        });
    }
    isActive = false;  // clicks during the animation do nothing
}

void FullScreenAd::OnCloseButtonClicked() {
    if (isActive) DisapearPanel();
}

void FullScreenAd::OnAdClicked() {
    if (!isActive) return;
    SaveCurrentAdAsWatched();
    engine::Device::Of(world()).OpenURL(jsonForAd.AdUrl);
    DisapearPanel();
}

void FullScreenAd::SaveCurrentAdAsWatched() {
    const std::vector<WatchedAdsSerializer*> stores =
        world().FindObjectsOfType<WatchedAdsSerializer>();
    // Only the first store found records the name; with none in the world the click still opens
    // the link.
    if (!stores.empty()) stores.front()->AddSeenAd(jsonForAd.AdName);
}
