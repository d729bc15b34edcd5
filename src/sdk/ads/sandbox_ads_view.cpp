/*
 * Draws the sandbox SDK's adverts and drives the SDK. Update carries out a close asked for in the
 * frame before, pumps the SDK, reads the back key and then lets Sync copy the SDK's state to the
 * screen, so what the pump changed shows in the same frame. The canvases for the full-screen
 * advert and the banner are built together at first need, then switched on and off and given new
 * texts. The close button and the back key both go through CloseShowing, which can refuse.
 */
#include "sdk/ads/sandbox_ads_view.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "sdk/ads/mediation_sdk.hpp"

namespace sdk::ads {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

GameObject& Canvas(engine::World& world, engine::Transform& parent, const char* name, int order) {
    GameObject* go = world.CreateGameObject(name);
    go->transform().SetParent(&parent, false);
    go->AddComponent<engine::ui::Canvas>()->sortingOrder = order;
    auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
    // Both canvases share this reference, so the pixel sizes in Build are meant for a 1080 by 1920
    // layout.
    scaler->referenceResolution = {1080.0f, 1920.0f};
    scaler->matchWidthOrHeight = 0.5f;
    return *go;
}

// A rectangle laid out in its parent by anchors (fractions) and an offset size (pixels).
GameObject& Rect(engine::World& world, GameObject& parent, const char* name, Vector2 anchorMin,
                 Vector2 anchorMax, Vector2 sizeDelta = {0.0f, 0.0f},
                 Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = world.CreateGameObject(name);
    go->transform().SetParent(&parent.transform(), false);
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = sizeDelta;
    rt->pivot = pivot;
    return *go;
}

engine::ui::Image& Fill(GameObject& go, Color color) {
    auto* image = go.AddComponent<engine::ui::Image>();
    image->color = color;
    return *image;
}

engine::ui::Text& Label(engine::World& world, GameObject& parent, const char* name,
                        Vector2 anchorMin, Vector2 anchorMax, int size, Color color,
                        std::string text = "") {
    // With no offset size the text area is exactly the span between the anchors: 0.05 to 0.95 of a
    // parent 900 wide gives 810.
    GameObject& go = Rect(world, parent, name, anchorMin, anchorMax);
    auto* label = go.AddComponent<engine::ui::Text>();
    label->fontSize = size;
    label->color = color;
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    label->text = std::move(text);
    return *label;
}

const Color kInk{0.12f, 0.13f, 0.16f, 1.0f};
const Color kCard{0.97f, 0.97f, 0.99f, 1.0f};
const Color kAccent{0.16f, 0.55f, 0.95f, 1.0f};

}  // namespace

SandboxAdsView& SandboxAdsView::Ensure(engine::World& world) {
    // Called from several SDK operations, so it must find the existing view: a second one would
    // pump the SDK twice a frame.
    if (SandboxAdsView* view = world.FindObjectOfType<SandboxAdsView>(true)) return *view;
    GameObject* object = world.CreateGameObject("(sandbox) Mediation SDK");
    world.DontDestroyOnLoad(*object);
    return *object->AddComponent<SandboxAdsView>();
}

// Runs once, from Sync, when an advert or a loaded banner first has to be drawn. Both canvases end
// up inactive, and Sync switches on the one that is needed in the same pass.
void SandboxAdsView::Build() {
    built_ = true;
    engine::World& w = world();
    engine::Transform& root = transform();

    GameObject& advert = Canvas(w, root, "Test advert", kAdvertOrder);
    advert_ = &advert;
    // Covers the game, and takes its touches, as an advert's own screen does.
    Fill(Rect(w, advert, "Backdrop", {0.0f, 0.0f}, {1.0f, 1.0f}), Color{0.0f, 0.0f, 0.0f, 0.82f});
    GameObject& card = Rect(w, advert, "Card", {0.08f, 0.22f}, {0.92f, 0.78f});
    Fill(card, kCard);
    Fill(Rect(w, card, "Band", {0.0f, 0.78f}, {1.0f, 1.0f}), kAccent);
    Label(w, card, "Title", {0.05f, 0.80f}, {0.95f, 0.98f}, 80, Color{1.0f, 1.0f, 1.0f, 1.0f},
          "TEST ADVERT");
    kind_ = &Label(w, card, "Kind", {0.05f, 0.52f}, {0.95f, 0.74f}, 56, kInk);
    Label(w, card, "Note", {0.05f, 0.36f}, {0.95f, 0.50f}, 38, Color{0.35f, 0.37f, 0.42f, 1.0f},
          "Sandbox network: no real advert is shown");
    countdown_ = &Label(w, card, "Countdown", {0.05f, 0.08f}, {0.95f, 0.30f}, 64, kAccent);
    GameObject& close =
        Rect(w, card, "Close", {1.0f, 1.0f}, {1.0f, 1.0f}, {140.0f, 140.0f}, {0.5f, 0.5f});
    // The anchor is the card's top right corner and the pivot the button's centre, so the 140
    // square lies inside the card, from 20 to 160 in from the corner on both axes.
    close.GetComponent<engine::ui::RectTransform>()->anchoredPosition = {-90.0f, -90.0f};
    auto& closeImage = Fill(close, kInk);
    auto* button = close.AddComponent<engine::ui::Button>();
    button->targetGraphic = &closeImage;
    MediationSdk* sdk = &MediationSdk::Of(w);
    // Needs no test of its own: CloseShowing does nothing before the advert may be closed, and
    // Sync keeps the button hidden until then.
    button->onClick.AddListener([sdk] { sdk->CloseShowing(); });
    Label(w, close, "X", {0.0f, 0.0f}, {1.0f, 1.0f}, 72, Color{1.0f, 1.0f, 1.0f, 1.0f}, "X");
    close_ = &close;
    advert.SetActive(false);

    GameObject& banner = Canvas(w, root, "Test banner", kBannerOrder);
    banner_ = &banner;
    // Anchored along the parent's whole bottom edge with the pivot at the bottom, so the strip
    // grows upwards by kBannerHeight.
    GameObject& strip =
        Rect(w, banner, "Strip", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, kBannerHeight}, {0.5f, 0.0f});
    stripImage_ = &Fill(strip, Color{0.0f, 0.0f, 0.0f, 1.0f});
    // The height is relative to the strip: 24 less, which leaves 12 free above and below.
    GameObject& creative = Rect(w, strip, "Creative", {0.5f, 0.0f}, {0.5f, 1.0f}, {960.0f, -24.0f});
    Fill(creative, Color{0.98f, 0.80f, 0.20f, 1.0f});
    bannerLabel_ = &Label(w, creative, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, 44, kInk);
    banner.SetActive(false);
}

void SandboxAdsView::Update() {
    MediationSdk& sdk = MediationSdk::Of(world());
    // If the advert has already gone since the key press, CloseShowing returns false and the
    // request lapses.
    if (closeOnBack_) {
        closeOnBack_ = false;
        sdk.CloseShowing();
    }
    // Comes before the key test, so that closable() there judges this frame's elapsed time.
    sdk.Pump();
    // The back key is the advert's while it covers the screen, as a phone's is: it closes the
    // advert once it may be closed. The close waits for the next frame, so that the game
    // beneath, paused in this one, never takes the same press.
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input && input->GetKeyDown(engine::KeyCode::Escape) && sdk.showing() &&
        sdk.showing()->closable())
        closeOnBack_ = true;
    Sync();
}

void SandboxAdsView::Sync() {
    MediationSdk& sdk = MediationSdk::Of(world());
    const ShowingAd* ad = sdk.showing();
    // One copy for the whole pass: the worker may count another load meanwhile, and the tests
    // below must agree with each other.
    const BannerState banner = sdk.banner();
    // A banner that is created and visible still shows nothing until its first load completes.
    const bool bannerUp = banner.created && banner.visible && banner.loads > 0;
    if (!built_) {
        if (!ad && !bannerUp) return;
        Build();
    }
    if (GameObject* advert = advert_.get()) {
        if (advert->activeSelf() != (ad != nullptr)) advert->SetActive(ad != nullptr);
        if (ad) {
            // Texts change once a second at most; laid out again only then.
            const bool rewarded = ad->kind == AdKind::Rewarded;
            // Rounded up, so 4.2 seconds left reads 5, and 0 appears only once the advert has run
            // its full time.
            const int left = static_cast<int>(std::ceil(ad->remaining()));
            // Packs kind and seconds into one number, so a change of either rewrites the texts: 5
            // seconds left gives 5 for an interstitial and -6 for a rewarded advert, and 0 left
            // gives 0 and -1.
            const int shown = rewarded ? -1 - left : left;
            if (shown != shownSecond_) {
                shownSecond_ = shown;
                if (auto* kind = kind_.get())
                    kind->text = rewarded ? "Rewarded video: watch to the end for the reward"
                                          : "Interstitial";
                if (auto* countdown = countdown_.get()) {
                    if (left > 0) {
                        countdown->text = (rewarded ? "Reward in " : "Ends in ") +
                                          std::to_string(left) +
                                          (left == 1 ? " second" : " seconds");
                    } else {
                        countdown->text = rewarded ? "Reward earned" : "Advert ended";
                    }
                }
            }
            GameObject* close = close_.get();
            if (close && close->activeSelf() != ad->closable()) close->SetActive(ad->closable());
        } else {
            // Forgets the last count, so the next advert writes its texts afresh.
            shownSecond_ = kNoSecond;
        }
    }
    if (GameObject* strip = banner_.get()) {
        if (strip->activeSelf() != bannerUp) strip->SetActive(bannerUp);
        // Runs while the strip is hidden too, so the label is already right when the strip comes
        // up.
        if (banner.loads != shownLoads_) {
            shownLoads_ = banner.loads;
            if (auto* label = bannerLabel_.get())
                label->text = "Test banner - refresh " + std::to_string(banner.loads);
        }
        if (auto* image = stripImage_.get()) image->color = banner.background;
    }
}

// Empty until Build has made the label; after an advert closes, its last text remains.
std::string SandboxAdsView::countdownText() const {
    const auto* countdown = countdown_.get();
    return countdown ? countdown->text : "";
}

std::string SandboxAdsView::bannerText() const {
    const auto* label = bannerLabel_.get();
    return label ? label->text : "";
}

}  // namespace sdk::ads
