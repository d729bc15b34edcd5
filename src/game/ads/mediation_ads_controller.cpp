/*
 * Connects the game's advert interface to the mediation SDK. Awake copies the key and unit ids
 * from the release settings, Initialize starts the SDK, and the SDK's start event leads to
 * InitializeAdUnits, which subscribes the callbacks, creates the banner and requests the first
 * adverts. From then on the hidden, reward and failure callbacks each request the next advert of
 * their kind, while some also raise a subject for the facade. The flags subscribedToStart_ and
 * initialized_ record how far this got, so that OnDestroy removes just what was registered.
 */
#include "game/ads/mediation_ads_controller.hpp"

#include <filesystem>

#include "engine/core/build_kind.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/release_settings.hpp"
#include "sdk/ads/mediation_sdk.hpp"

using sdk::ads::AdInfo;
using sdk::ads::ErrorInfo;

// Looked up through the world on every call, so the component stores no reference to the SDK.
sdk::ads::MediationSdk& MediationAdsController::Sdk() const {
    return sdk::ads::MediationSdk::Of(world());
}

// Has to run before Initialize, which hands SdkKey to the SDK; the unit ids are read later, by
// each call that names an advert. When the file is absent or does not load, all four strings keep
// the values they had.
void MediationAdsController::Awake() {
    std::error_code ec;
    if (!std::filesystem::exists(world().assets().FileOf(ReleaseSettings::kPath), ec)) {
        engine::log::Error("no release settings ({}): adverts have no SDK key or unit ids",
                           ReleaseSettings::kPath);
        return;
    }
    if (auto release = world().assets().TryLoad<ReleaseSettings>(ReleaseSettings::kPath)) {
        SdkKey = release->SdkKey;
        InterstitialUnitID = release->InterstitialUnitID;
        RewardedUnitID = release->RewardedUnitID;
        BannerUnitID = release->BannerUnitID;
    }
}

void MediationAdsController::OnDestroy() {
    Unsubscribe();
}

// Undoes the registrations in two stages. Destroyed after Initialize but before the SDK has
// started, the component removes only the start handler; destroyed later, it removes the advert
// handlers and the banner listener as well. A handler added in InitializeAdUnits needs its
// counterpart here, or the SDK would go on calling a destroyed object. Since initialized_ stays
// true, the advert units cannot be set up again afterwards.
void MediationAdsController::Unsubscribe() {
    sdk::ads::MediationSdk& sdk = Sdk();
    if (subscribedToStart_)
        sdk.OnSdkInitializedEvent.Unregister(this, &MediationAdsController::OnSdkInitialized);
    subscribedToStart_ = false;
    if (!initialized_) return;
    sdk.Interstitial.OnAdHiddenEvent.Unregister(this,
                                                &MediationAdsController::OnInterstitialHidden);
    sdk.Interstitial.OnAdLoadFailedEvent.Unregister(
        this, &MediationAdsController::OnInterstitialLoadFailed);
    sdk.Interstitial.OnAdDisplayFailedEvent.Unregister(
        this, &MediationAdsController::OnInterstitialDisplayFailed);
    sdk.Rewarded.OnAdDisplayFailedEvent.Unregister(
        this, &MediationAdsController::OnRewardedDisplayFailed);
    sdk.Rewarded.OnAdLoadFailedEvent.Unregister(this,
                                                &MediationAdsController::OnRewardedLoadFailed);
    sdk.Rewarded.OnAdReceivedRewardEvent.Unregister(
        this, &MediationAdsController::OnRewardedReceivedReward);
    sdk.Rewarded.OnAdHiddenEvent.Unregister(this, &MediationAdsController::OnRewardedHidden);
    // Waits for a banner notification in progress on the SDK's thread.
    sdk.RemoveBannerLoadedListener(bannerListener_);
}

bool MediationAdsController::InterstitialAdLoaded() const {
    return Sdk().IsInterstitialReady(InterstitialUnitID);
}

bool MediationAdsController::RewardedAdLoaded() const {
    return Sdk().IsRewardedAdReady(RewardedUnitID);
}

void MediationAdsController::Initialize() {
    sdk::ads::MediationSdk& sdk = Sdk();
    if (sdk.IsInitialized()) return;
    // Registered before InitializeSdk, so the start event is caught even if it is raised inside
    // that call.
    sdk.OnSdkInitializedEvent.Register(this, &MediationAdsController::OnSdkInitialized);
    subscribedToStart_ = true;
    sdk.SetSdkKey(SdkKey);
    sdk.InitializeSdk();
}

void MediationAdsController::OnSdkInitialized(const sdk::ads::SdkConfiguration&) {
    Sdk().SetHasUserConsent(true);
    InitializeAdUnits();
}

void MediationAdsController::InitializeAdUnits() {
    // Set before anything is registered, the flag makes a repeated start event harmless: a second
    // pass would register the handlers again and create the banner again.
    if (initialized_) return;
    initialized_ = true;
    sdk::ads::MediationSdk& sdk = Sdk();
    // The handlers go in ahead of the first load requests at the end, so that no early result is
    // missed.
    sdk.Interstitial.OnAdHiddenEvent.Register(this, &MediationAdsController::OnInterstitialHidden);
    sdk.Interstitial.OnAdLoadFailedEvent.Register(
        this, &MediationAdsController::OnInterstitialLoadFailed);
    sdk.Interstitial.OnAdDisplayFailedEvent.Register(
        this, &MediationAdsController::OnInterstitialDisplayFailed);
    sdk.Rewarded.OnAdDisplayFailedEvent.Register(this,
                                                 &MediationAdsController::OnRewardedDisplayFailed);
    sdk.Rewarded.OnAdLoadFailedEvent.Register(this, &MediationAdsController::OnRewardedLoadFailed);
    sdk.Rewarded.OnAdReceivedRewardEvent.Register(
        this, &MediationAdsController::OnRewardedReceivedReward);
    sdk.Rewarded.OnAdHiddenEvent.Register(this, &MediationAdsController::OnRewardedHidden);
    // Raised on the SDK's thread; the facade moves it to the main thread.
    bannerListener_ = sdk.AddBannerLoadedListener(
        [this](const std::string&, const AdInfo&) { _onBannerReloaded.Rise(); });
    // Created after its listener is in place, so the first load is reported too. ShowBannerAd and
    // DissmisBannerAd later show and hide this banner by the same unit id.
    sdk.CreateBanner(BannerUnitID, sdk::ads::BannerPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(BannerUnitID, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    // Development builds are those without the release switch, whatever their optimisation.
    if (engine::kDevelopmentBuild) sdk.ShowMediationDebugger();
    LoadInterstitial();
    LoadRewardedAd();
}

void MediationAdsController::Reconfigure(bool status) {
    Sdk().SetHasUserConsent(status);
}

// Does not check readiness itself; InterstitialAdLoaded gives the caller that answer.
void MediationAdsController::ShowInterstitialAd() {
    Sdk().ShowInterstitial(InterstitialUnitID);
}

void MediationAdsController::ShowRewardedAd() {
    // The started subject follows the request, not the SDK's confirmation: it is raised even if
    // the advert then fails to display.
    Sdk().ShowRewardedAd(RewardedUnitID);
    _onRewardedAdStarted.Rise();
}

void MediationAdsController::ShowBannerAd() {
    Sdk().ShowBanner(BannerUnitID);
}

void MediationAdsController::DissmisBannerAd() {
    Sdk().HideBanner(BannerUnitID);
}

void MediationAdsController::LoadInterstitial() {
    Sdk().LoadInterstitial(InterstitialUnitID);
}

void MediationAdsController::LoadRewardedAd() {
    Sdk().LoadRewardedAd(RewardedUnitID);
}

void MediationAdsController::OnInterstitialHidden(const std::string&, const AdInfo&) {
    // Listeners run before the next load is requested.
    _onInterstitialAdClosed.Rise();
    LoadInterstitial();
}

void MediationAdsController::OnInterstitialLoadFailed(const std::string&, const ErrorInfo& error) {
    engine::log::Debug("Interstitial Ad failed to load, error code: {}", error.code);
    LoadInterstitial();
}

void MediationAdsController::OnInterstitialDisplayFailed(const std::string&, const ErrorInfo& error,
                                                         const AdInfo&) {
    engine::log::Debug("Interstitial Ad failed to display, error code: {}", error.code);
    LoadInterstitial();
}

// The reward and the closing arrive as separate callbacks, so an advert closed without a reward
// raises only the closed subject. OnRewardedHidden requests a load as well, which replaces the
// advert in that case too.
void MediationAdsController::OnRewardedReceivedReward(const std::string&, const sdk::ads::Reward&,
                                                      const AdInfo&) {
    _onRewarededAdWatched.Rise();
    LoadRewardedAd();
}

void MediationAdsController::OnRewardedHidden(const std::string&, const AdInfo&) {
    _onRewardedAdClosed.Rise();
    LoadRewardedAd();
}

void MediationAdsController::OnRewardedLoadFailed(const std::string&, const ErrorInfo& error) {
    engine::log::Debug("Rewarded Ad failed to load, error code: {}", error.code);
    LoadRewardedAd();
}

void MediationAdsController::OnRewardedDisplayFailed(const std::string&, const ErrorInfo& error,
                                                     const AdInfo&) {
    engine::log::Debug("Rewarded Ad failed to display, error code: {}", error.code);
    LoadRewardedAd();
}
