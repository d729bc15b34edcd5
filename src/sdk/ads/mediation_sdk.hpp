#pragma once
// A sandbox advert-mediation SDK that behaves as a phone's does: it starts after a delay, loads
// advert units asynchronously (with load latency, no-fill and failures with error codes), shows
// interstitial and rewarded test adverts and a bottom banner strip, and reports through
// callbacks. Interstitial and rewarded callbacks come on the main thread, from the frame pump;
// banner loads, the automatic refreshes included, come from the SDK's worker thread.
//
//   auto& sdk = sdk::ads::MediationSdk::Of(world);
//   sdk.OnSdkInitializedEvent.Register(this, &X::OnSdkInitialized);
//   sdk.SetSdkKey(key);
//   sdk.InitializeSdk();
//
// In a window a person closes an advert with its close button; headless and offscreen, where
// nobody can, an advert closes by itself after its duration, a rewarded one watched to the end.
// While a full-screen advert is up the app is paused beneath it (World::SetApplicationPaused):
// game time stands still, so the advert runs on real time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/math/mathf.hpp"
#include "sdk/ads/sandbox_settings.hpp"

namespace engine {
class World;
}

namespace sdk::ads {

struct SdkConfiguration {
    bool consentDialogRequired = false;
};

struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName = "Sandbox";
    double revenue = 0.0;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string label = "reward";
    int amount = 1;
};

enum class BannerPosition { TopCenter, BottomCenter };
enum class AdKind { Interstitial, Rewarded };

// The full-screen advert on show.
struct ShowingAd {
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    double openedAt = 0.0;  // real time since the app started, when it opened
    double elapsed = 0.0;   // real time since it opened
    double duration = 0.0;
    double closableAfter = 0.0;

    bool closable() const { return elapsed >= closableAfter; }
    bool watchedToEnd() const { return elapsed >= duration; }
    double remaining() const { return duration > elapsed ? duration - elapsed : 0.0; }
};

// The banner as the SDK's own view draws it.
struct BannerState {
    bool created = false;
    bool visible = false;
    BannerPosition position = BannerPosition::BottomCenter;
    engine::Color background{0.0f, 0.0f, 0.0f, 1.0f};
    int loads = 0;  // completed loads, refreshes included
};

class MediationSdk {
public:
    // Interstitial or rewarded callbacks, raised on the main thread.
    struct FullScreenCallbacks {
        engine::Action<const std::string&, const AdInfo&> OnAdLoadedEvent;
        engine::Action<const std::string&, const AdInfo&> OnAdHiddenEvent;
        engine::Action<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
        engine::Action<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
        // Rewarded adverts only: the user earned the reward.
        engine::Action<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;
    };
    using BannerLoaded = std::function<void(const std::string& unit, const AdInfo& info)>;

    // The SDK of one world, with the settings of its assets (SandboxSettings::kPath).
    static MediationSdk& Of(engine::World& world);
    // The running world's; null when no world runs.
    static MediationSdk* SharedInstance();
    MediationSdk() = default;
    ~MediationSdk();
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    // Takes effect for what starts afterwards; tests and the app call it before the game does.
    void Configure(const SandboxNetwork& settings);
    const SandboxNetwork& settings() const { return settings_; }
    // A person closes adverts (a window); otherwise they close by themselves.
    void SetInteractive(bool interactive) { interactive_ = interactive; }
    bool interactive() const { return interactive_; }

    // ---- the SDK's operations
    bool IsInitialized() const { return initialized_.load(); }
    // Raised once, on the main thread, when the start is done.
    engine::Action<const SdkConfiguration&> OnSdkInitializedEvent;
    // 86 letters, digits, '_' or '-'; another form is logged as an error.
    void SetSdkKey(const std::string& key);
    // Starts once; the start takes the authored delay of real time.
    void InitializeSdk();
    void SetHasUserConsent(bool consent) { hasUserConsent_ = consent; }
    bool HasUserConsent() const { return hasUserConsent_; }
    void ShowMediationDebugger();

    void LoadInterstitial(const std::string& unit);
    bool IsInterstitialReady(const std::string& unit) const;
    void ShowInterstitial(const std::string& unit);
    void LoadRewardedAd(const std::string& unit);
    bool IsRewardedAdReady(const std::string& unit) const;
    void ShowRewardedAd(const std::string& unit);

    // The banner starts loading when it is created and refreshes while it is visible.
    void CreateBanner(const std::string& unit, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& unit, engine::Color color);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);

    FullScreenCallbacks Interstitial;
    FullScreenCallbacks Rewarded;
    // Banner loads are reported on the worker thread; a listener removed here is never called
    // afterwards (removal waits for a call in progress).
    int AddBannerLoadedListener(BannerLoaded listener);
    void RemoveBannerLoadedListener(int id);

    // ---- main thread, once a frame (the SDK's view does it)
    // Finishes the start and the loads that are due, runs the showing advert's clock and
    // delivers the callbacks.
    void Pump();
    const ShowingAd* showing() const { return showing_ ? &*showing_ : nullptr; }
    // The close button: false (and nothing happens) before the advert may be closed.
    bool CloseShowing();
    BannerState banner() const;
    // Loads asked for, per kind, for tests.
    int loadRequests(AdKind kind) const { return loadRequests_[static_cast<int>(kind)]; }

    // 16 lower-case hexadecimal digits.
    static bool IsUnitIdForm(const std::string& unit);
    static bool IsSdkKeyForm(const std::string& key);

private:
    struct PendingLoad {
        AdKind kind;
        std::string unit;
        double due;
    };

    double Now() const;
    void Load(AdKind kind, const std::string& unit);
    void Show(AdKind kind, const std::string& unit);
    void Finish();
    void CheckUnit(const std::string& unit);
    FullScreenCallbacks& CallbacksOf(AdKind kind) {
        return kind == AdKind::Interstitial ? Interstitial : Rewarded;
    }
    bool Roll(double chance);
    int PickErrorCode();
    void StartBannerWorker();
    void StopBannerWorker();
    void BannerWorker(SandboxNetwork settings, std::string unit);

    engine::World* world_ = nullptr;
    SandboxNetwork settings_;
    bool interactive_ = false;
    std::mt19937_64 random_{1};

    std::string sdkKey_;
    std::atomic<bool> initialized_{false};
    std::optional<double> initDue_;
    bool hasUserConsent_ = false;

    std::vector<PendingLoad> loads_;
    std::set<std::pair<int, std::string>> ready_;
    std::set<std::string> badUnitsLogged_;
    int loadRequests_[2] = {0, 0};
    std::optional<ShowingAd> showing_;
    // Callbacks for the next pump (a show that failed at once).
    std::vector<std::function<void()>> deferred_;

    // Shared with the worker thread.
    mutable std::mutex bannerLock_;
    BannerState banner_;
    std::string bannerUnit_;
    std::condition_variable bannerWake_;
    bool bannerStop_ = false;
    std::thread bannerThread_;
    std::mutex listenersLock_;
    std::map<int, BannerLoaded> bannerListeners_;
    int lastListenerId_ = 0;
};

}  // namespace sdk::ads
