// Adverts in a whole run on the shipped assets and settings: a headless run that shows an
// interstitial leaves its check, start and completion in both SDK files and in the trace, the
// social SDK's line first in each pair; offscreen the test advert is drawn over the game with
// the banner strip below it; in a window a click on close ends the advert.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot.hpp"
#include "app/trace.hpp"
#include "app_world.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/analytics/social_sdk_controller.hpp"
#include "sdk/ads/mediation_sdk.hpp"
#include "sdk/ads/sandbox_ads_view.hpp"
#include "sdk/social/social.hpp"
#include "support/wait.hpp"

namespace {

std::vector<engine::Json> JsonLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<engine::Json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(engine::Json::parse(line));
    return lines;
}

class AdvertsRunTest : public ::testing::Test {
protected:
    ~AdvertsRunTest() override {
        AdsController::AD_DELAY = 30.0f;
        app_.reset();
    }
    // The world, once the test has set what it starts with.
    void Start() {
        app_ = std::make_unique<apptest::AppWorld>("adverts");
        world_ = &app_->world();
        input_ = &app_->input();
        data_ = app_->data();
        engine::Device::Of(*world_).SetPersistentDataPath(data_);
        engine::Device::Of(*world_).SetReachabilityOverride(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->Step(1.0 / 60.0);
    }
    // The race controller's way: an interstitial only when one is loaded.
    void InterstitialAfterDelay(AdsController& ads) {
        Frames(static_cast<int>(60 * (AdsController::AD_DELAY + 1.0f)));
        ASSERT_TRUE(ads.InterstitialAdLoaded()) << "the sandbox has loaded one by now";
        ads.ShowInterstitialAd();
    }

    std::unique_ptr<apptest::AppWorld> app_;
    std::filesystem::path data_;
    engine::World* world_ = nullptr;
    engine::Input* input_ = nullptr;
};

TEST_F(AdvertsRunTest, HeadlessAnInterstitialIsCheckedStartedAndCompletedInBothSdks) {
    Start();
    app::Trace trace;
    ASSERT_TRUE(trace.Open((data_ / "trace.jsonl").string(), *world_));
    ASSERT_TRUE(world_->LoadScene("scenes/sandbox.json").ok());
    world_->CreateGameObject("Social")->AddComponent<SocialSdkController>();
    Frames(60);  // its start-up delay, on the run's simulated clock
    ASSERT_TRUE(sdk::social::Social::Of(*world_).IsInitialized());
    AdsController* ads = AdsController::instance();
    ASSERT_NE(ads, nullptr);
    ads->ShowBannerAd();
    InterstitialAfterDelay(*ads);
    Frames(60 * 6);  // the advert closes by itself after its five seconds

    // The advert's events; the race reports its level start as well.
    auto isLevelEvent = [](const engine::Json& l) {
        return l["name"].get<std::string>().rfind("level_", 0) == 0;
    };
    auto names = [&](const std::vector<engine::Json>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (!isLevelEvent(l))
                out.push_back(l["name"].get<std::string>() + " " +
                              l["params"]["result"].get<std::string>());
        return out;
    };
    const std::vector<std::string> expected{"video_ads_available success",
                                            "video_ads_started success", "video_ads_watch watched"};
    EXPECT_EQ(names(JsonLines(data_ / "social.jsonl")), expected);
    EXPECT_EQ(names(JsonLines(data_ / "metrics.jsonl")), expected);

    std::vector<std::string> traced;
    for (const auto& l : JsonLines(data_ / "trace.jsonl")) {
        const std::string event = l["event"];
        if (event == "AnalyticsEvent") {
            if (isLevelEvent(l)) continue;
            traced.push_back(l["sdk"].get<std::string>() + " " + l["name"].get<std::string>());
        } else if (event.rfind("Ad", 0) == 0) {
            traced.push_back(event + " " + l["ad"].get<std::string>());
        }
    }
    const std::vector<std::string> order{
        "AdShown interstitial",     "social video_ads_available", "metrics video_ads_available",
        "social video_ads_started", "metrics video_ads_started",  "AdClosed interstitial",
        "social video_ads_watch",   "metrics video_ads_watch"};
    EXPECT_EQ(traced, order);
}

class AdvertsOffscreenTest : public AdvertsRunTest {
protected:
    static void SetUpTestSuite() {
        std::string error;
        window_ = engine::Window::Open({.offscreen = true}, error).release();
        ASSERT_NE(window_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void StartRendered() {
        ASSERT_NE(window_, nullptr);
        Start();
        renderer_ = world_->AddSystem(std::make_unique<engine::RenderSystem>(window_));
    }
    engine::Color PixelAt(const engine::Image& image, float fx, float fy) const {
        // fx, fy from the lower-left corner, as screen positions are.
        const int x = static_cast<int>(fx * static_cast<float>(image.width - 1));
        const int y = static_cast<int>((1.0f - fy) * static_cast<float>(image.height - 1));
        const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
        return {image.rgba[i] / 255.0f, image.rgba[i + 1] / 255.0f, image.rgba[i + 2] / 255.0f,
                1.0f};
    }
    static inline engine::Window* window_ = nullptr;
    engine::RenderSystem* renderer_ = nullptr;
};

TEST_F(AdvertsOffscreenTest, TheTestInterstitialIsDrawnOverTheGameWithTheBannerBelow) {
    AdsController::AD_DELAY = 2.0f;  // fewer frames to draw
    StartRendered();
    ASSERT_TRUE(world_->LoadScene("scenes/sandbox.json").ok());
    AdsController* ads = AdsController::instance();
    ads->ShowBannerAd();
    Frames(60 * 3);
    // The first banner load comes from the SDK's thread after its latency.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        Frames(1);
        return sdk::ads::MediationSdk::Of(*world_).banner().loads > 0;
    }));
    Frames(1);
    const engine::Image bannerOnly = renderer_->ReadPixels();
    InterstitialAfterDelay(*ads);
    Frames(60);
    const engine::Image advert = renderer_->ReadPixels();
    if (const char* keep = std::getenv("SPRINGSHOT_KEEP_SCREENSHOTS")) {
        std::string error;
        advert.WritePng(std::filesystem::path(keep) / "test_interstitial.png", error);
        bannerOnly.WritePng(std::filesystem::path(keep) / "test_banner.png", error);
    }
    ASSERT_FALSE(advert.empty());
    // The card in the middle of the screen is near white; the backdrop around it darkens the game.
    const engine::Color card = PixelAt(advert, 0.5f, 0.45f);
    EXPECT_GT(card.r, 0.9f);
    EXPECT_GT(card.g, 0.9f);
    const engine::Color under = PixelAt(bannerOnly, 0.04f, 0.5f);
    const engine::Color dimmed = PixelAt(advert, 0.04f, 0.5f);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 0.5f * (under.r + under.g + under.b) + 0.01f);
    // The banner strip: black at its sides, the test creative in its middle, at the bottom.
    for (const engine::Image* image : {&bannerOnly, &advert}) {
        const engine::Color side = PixelAt(*image, 0.01f, 0.02f);
        EXPECT_LT(side.r + side.g + side.b, 0.05f);
        const engine::Color creative = PixelAt(*image, 0.5f, 0.01f);
        EXPECT_GT(creative.r, 0.9f);
        EXPECT_GT(creative.g, 0.7f);
        EXPECT_LT(creative.b, 0.4f);
    }
}

TEST_F(AdvertsRunTest, InAWindowTheCloseButtonEndsTheAdvertOnceItMayBeClosed) {
    AdsController::AD_DELAY = 2.0f;
    Start();
    sdk::ads::MediationSdk::Of(*world_).SetInteractive(true);
    AdsController* ads = AdsController::instance();
    int closed = 0;
    AdsController::OnInterstitialAdClosed.Register(this, this, [&] { ++closed; });
    InterstitialAfterDelay(*ads);
    Frames(2);
    auto* view = world_->FindObjectOfType<sdk::ads::SandboxAdsView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->advert(), nullptr);
    EXPECT_TRUE(view->advert()->activeSelf());
    EXPECT_FALSE(view->closeButton()->activeSelf()) << "not before it may be closed";
    Frames(60 * 4);
    ASSERT_TRUE(view->closeButton()->activeSelf());
    EXPECT_NE(view->countdownText().find("Ends in"), std::string::npos) << view->countdownText();
    const engine::Vector2 at =
        view->closeButton()->GetComponent<engine::ui::RectTransform>()->GetScreenRect().center();
    input_->Enqueue(engine::InputEvent::Pointer(engine::InputEvent::Kind::PointerDown, 0, at));
    Frames(1);
    input_->Enqueue(engine::InputEvent::Pointer(engine::InputEvent::Kind::PointerUp, 0, at));
    Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(view->advert()->activeSelf());
    AdsController::OnInterstitialAdClosed.Unregister(this, this);
}

// In a window nobody but a person closes an advert: the autopilot, playing as one, presses the
// close button once it is there, and does nothing else meanwhile.
TEST_F(AdvertsRunTest, InAWindowTheAutopilotClosesTheAdvertOnceTheCloseButtonIsThere) {
    AdsController::AD_DELAY = 2.0f;
    Start();
    sdk::ads::MediationSdk& sdk = sdk::ads::MediationSdk::Of(*world_);
    sdk.SetInteractive(true);
    input_->AddSource(std::make_unique<app::Autopilot>());
    AdsController* ads = AdsController::instance();
    int closed = 0;
    AdsController::OnInterstitialAdClosed.Register(this, this, [&] { ++closed; });
    InterstitialAfterDelay(*ads);
    Frames(2);
    ASSERT_NE(sdk.showing(), nullptr);
    const double closable = sdk.showing()->closableAfter;
    double upFor = 0.0;
    for (int frame = 0; frame < 60 * 20 && closed == 0; ++frame) {
        Frames(1);
        if (sdk.showing()) upFor = sdk.showing()->elapsed;
    }
    EXPECT_EQ(closed, 1) << "closed within twenty seconds";
    EXPECT_GE(upFor, closable) << "not before it may be closed";
    EXPECT_LT(upFor, closable + 2.0) << "soon after, as a person would";
    AdsController::OnInterstitialAdClosed.Unregister(this, this);
}
}  // namespace
