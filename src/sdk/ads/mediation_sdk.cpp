/*
 * Simulates an advert network on two threads. Load and Show queue work or change state on the main
 * thread; Pump, called once a frame, later turns due loads into ready units and raises the
 * callbacks, while CloseShowing raises the closing ones itself. A full-screen advert goes from
 * pending load to ready unit to the single one on show, and showing it uses the ready unit up. The
 * banner has its own worker thread, which shares banner_ and the stop flag under bannerLock_ and
 * the listeners under listenersLock_.
 */
#include "sdk/ads/mediation_sdk.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "sdk/ads/sandbox_ads_view.hpp"

namespace sdk::ads {

namespace {
constexpr int kNotReadyCode = -24;
constexpr int kAlreadyShowingCode = -23;
const char* KindName(AdKind kind) {
    return kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}
}  // namespace

// world_ also marks that the settings were read: the first call loads them, and later calls leave
// a Configure made since then in place.
MediationSdk& MediationSdk::Of(engine::World& world) {
    MediationSdk& sdk = world.Service<MediationSdk>();
    if (!sdk.world_) {
        sdk.world_ = &world;
        sdk.Configure(SandboxSettings::ReadFrom(world));
    }
    return sdk;
}

MediationSdk* MediationSdk::SharedInstance() {
    engine::World* world = engine::World::Current();
    return world ? &Of(*world) : nullptr;
}

// The worker uses this object's locks and listeners, so it must be joined before they are
// destroyed.
MediationSdk::~MediationSdk() {
    StopBannerWorker();
}

// Reseeding makes the same seed and order of calls give the same outcomes. A load already pending
// keeps its due time but is rolled against the new rates; a running banner worker keeps the copy
// it started with.
void MediationSdk::Configure(const SandboxNetwork& settings) {
    settings_ = settings;
    random_.seed(static_cast<std::uint64_t>(settings.seed));
}

// Without a world the time stays 0, so whatever has a delay above zero never falls due.
double MediationSdk::Now() const {
    return world_ ? world_->time().realtimeSinceStartup : 0.0;
}

bool MediationSdk::IsSdkKeyForm(const std::string& key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
           });
}

bool MediationSdk::IsUnitIdForm(const std::string& unit) {
    return unit.size() == 16 && std::all_of(unit.begin(), unit.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void MediationSdk::SetSdkKey(const std::string& key) {
    // A malformed key is kept all the same: the check logs and does not stop the start.
    sdkKey_ = key;
    if (!IsSdkKeyForm(key)) {
        engine::log::Error(
            "mediation SDK: the SDK key ({} characters) is not 86 letters, digits, '_' or '-'; "
            "check SdkKey in the release settings",
            key.size());
    }
}

void MediationSdk::CheckUnit(const std::string& unit) {
    // The insert runs only for a malformed id and reports false for one already in the set, so
    // each bad id is logged once however often it is loaded.
    if (IsUnitIdForm(unit) || !badUnitsLogged_.insert(unit).second) return;
    engine::log::Error(
        "mediation SDK: advert unit id '{}' is not 16 lower-case hexadecimal digits; check the "
        "unit ids in the release settings",
        unit);
}

void MediationSdk::InitializeSdk() {
    // initDue_ stays set after the start, so a second call neither restarts the delay nor raises
    // the event again.
    if (initialized_ || initDue_) return;
    if (sdkKey_.empty()) engine::log::Error("mediation SDK: started without an SDK key");
    initDue_ = Now() + settings_.initializationDelay;
    if (world_) SandboxAdsView::Ensure(*world_);
}

void MediationSdk::ShowMediationDebugger() {
    engine::log::Info("mediation SDK: sandbox network, fill rate {}, failure rate {}, load {} s",
                      settings_.fillRate, settings_.failureRate, settings_.loadLatency);
}

bool MediationSdk::Roll(double chance) {
    // A chance at or beyond either end is settled without a draw and leaves the random sequence
    // where it was. In between, 0.25 succeeds when the draw is below 0.25.
    if (chance <= 0.0) return false;
    if (chance >= 1.0) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < chance;
}

int MediationSdk::PickErrorCode() {
    if (settings_.errorCodes.empty()) return -1;
    // Both bounds are inclusive, hence size minus one; the empty list has to be answered first, or
    // the subtraction would wrap round.
    std::uniform_int_distribution<size_t> pick(0, settings_.errorCodes.size() - 1);
    return settings_.errorCodes[pick(random_)];
}

void MediationSdk::Load(AdKind kind, const std::string& unit) {
    ++loadRequests_[static_cast<int>(kind)];
    CheckUnit(unit);
    if (world_) SandboxAdsView::Ensure(*world_);
    // One load per unit at a time, as the real networks do; a ready unit stays ready.
    const auto same = [&](const PendingLoad& p) { return p.kind == kind && p.unit == unit; };
    // A request dropped here or on the next line gets no callback of its own.
    if (std::any_of(loads_.begin(), loads_.end(), same)) return;
    if (ready_.count({static_cast<int>(kind), unit})) return;
    loads_.push_back(PendingLoad{kind, unit, Now() + settings_.loadLatency});
}

void MediationSdk::LoadInterstitial(const std::string& unit) {
    Load(AdKind::Interstitial, unit);
}

void MediationSdk::LoadRewardedAd(const std::string& unit) {
    Load(AdKind::Rewarded, unit);
}

bool MediationSdk::IsInterstitialReady(const std::string& unit) const {
    return ready_.count({static_cast<int>(AdKind::Interstitial), unit}) > 0;
}

bool MediationSdk::IsRewardedAdReady(const std::string& unit) const {
    return ready_.count({static_cast<int>(AdKind::Rewarded), unit}) > 0;
}

void MediationSdk::Show(AdKind kind, const std::string& unit) {
    const AdInfo info{unit};
    // Failures wait for a later Pump, so the callback never runs inside the caller's own Show
    // call. The captures are copies because Show has returned by then.
    auto failLater = [this, kind, unit, info](int code, std::string message) {
        deferred_.push_back([this, kind, unit, info, code, message] {
            CallbacksOf(kind).OnAdDisplayFailedEvent.Raise(unit, ErrorInfo{code, message}, info);
        });
    };
    // Tested before the ready unit is taken, so a request made during another advert keeps its
    // loaded unit for later.
    if (showing_) {
        failLater(kAlreadyShowingCode, "another advert is on show");
        return;
    }
    // Tests and consumes in one step: from here the unit is spent, even if the display roll below
    // fails, and needs a new load.
    if (!ready_.erase({static_cast<int>(kind), unit})) {
        failLater(kNotReadyCode, "no advert is loaded");
        return;
    }
    if (Roll(settings_.displayFailureRate)) {
        failLater(PickErrorCode(), "the advert failed to display");
        return;
    }
    ShowingAd ad;
    ad.kind = kind;
    ad.unit = unit;
    ad.duration =
        kind == AdKind::Interstitial ? settings_.interstitialDuration : settings_.rewardedDuration;
    // Kept within the duration so that an advert watched to its end can be closed: a closableAfter
    // of 5 with a duration of 3 becomes 3.
    ad.closableAfter = std::min(settings_.closableAfter, ad.duration);
    ad.openedAt = Now();
    showing_ = ad;
    engine::log::Info("mediation SDK: showing a test {} advert", KindName(kind));
    // As on a phone, the advert's own screen takes the app off the screen until it closes.
    if (world_) world_->SetApplicationPaused(true, engine::PauseSource::FullScreenAdvert);
}

void MediationSdk::ShowInterstitial(const std::string& unit) {
    Show(AdKind::Interstitial, unit);
}

void MediationSdk::ShowRewardedAd(const std::string& unit) {
    Show(AdKind::Rewarded, unit);
}

bool MediationSdk::CloseShowing() {
    // closable() goes by the elapsed time of the last Pump, not by the clock at the press.
    if (!showing_ || !showing_->closable()) return false;
    Finish();
    return true;
}

void MediationSdk::Finish() {
    const ShowingAd ad = *showing_;
    // Cleared, and the pause lifted, before the callbacks run: a listener may then show the next
    // advert without being refused, and that advert's own pause is not undone here.
    showing_.reset();
    if (world_) world_->SetApplicationPaused(false, engine::PauseSource::FullScreenAdvert);
    const AdInfo info{ad.unit};
    // As a real SDK: the reward comes before the advert is hidden.
    if (ad.kind == AdKind::Rewarded && ad.watchedToEnd())
        Rewarded.OnAdReceivedRewardEvent.Raise(ad.unit, Reward{}, info);
    CallbacksOf(ad.kind).OnAdHiddenEvent.Raise(ad.unit, info);
}

void MediationSdk::Pump() {
    const double now = Now();
    // The start comes before the loads, so a load due in the same frame already finds the SDK
    // initialized.
    if (initDue_ && !initialized_ && now >= *initDue_) {
        initialized_ = true;
        OnSdkInitializedEvent.Raise(SdkConfiguration{});
    }
    std::vector<std::function<void()>> deferred;
    // Swapped out first: a callback whose own Show fails adds to deferred_, which must not grow
    // while it is walked.
    deferred.swap(deferred_);
    for (auto& call : deferred)
        call();

    // Loads asked for while these complete (a retry after a failure) wait for the next pump.
    std::vector<PendingLoad> due;
    // Due loads leave loads_ before their callbacks run; otherwise Load would drop a retry of the
    // same unit as a duplicate.
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingLoad& load : due) {
        FullScreenCallbacks& callbacks = CallbacksOf(load.kind);
        // Failure is rolled first and fill only on what is left: with a failure rate of 0.1 and a
        // fill rate of 0.8, 10% fail, 18% get no fill and 72% become ready.
        if (!initialized_) {
            callbacks.OnAdLoadFailedEvent.Raise(load.unit,
                                                ErrorInfo{-1, "the SDK has not started"});
        } else if (Roll(settings_.failureRate)) {
            callbacks.OnAdLoadFailedEvent.Raise(load.unit,
                                                ErrorInfo{PickErrorCode(), "the load failed"});
        } else if (!Roll(settings_.fillRate)) {
            callbacks.OnAdLoadFailedEvent.Raise(load.unit,
                                                ErrorInfo{settings_.noFillErrorCode, "no fill"});
        } else {
            // Recorded before the event, so a listener can show the advert straight from its
            // loaded callback.
            ready_.insert({static_cast<int>(load.kind), load.unit});
            callbacks.OnAdLoadedEvent.Raise(load.unit, AdInfo{load.unit});
        }
    }

    if (showing_ && world_) {
        // The advert's own clock: the game's stands still beneath it.
        showing_->elapsed = Now() - showing_->openedAt;
        if (!interactive_ && showing_->watchedToEnd()) Finish();
    }
}

// ---------------------------------------------------------------- banner

void MediationSdk::CreateBanner(const std::string& unit, BannerPosition position) {
    CheckUnit(unit);
    if (world_) SandboxAdsView::Ensure(*world_);
    {
        std::lock_guard lock(bannerLock_);
        // A second call changes neither unit nor position and starts no other worker.
        if (banner_.created) return;
        banner_.created = true;
        banner_.position = position;
        bannerUnit_ = unit;
    }
    StartBannerWorker();
}

void MediationSdk::SetBannerBackgroundColor(const std::string&, engine::Color color) {
    std::lock_guard lock(bannerLock_);
    banner_.background = color;
}

void MediationSdk::ShowBanner(const std::string&) {
    std::lock_guard lock(bannerLock_);
    // A banner shown before it was created shows once it is.
    banner_.visible = true;
    // Matters to a worker parked because a refresh fell due while the banner was hidden; one still
    // waiting for its time goes back to waiting.
    bannerWake_.notify_all();
}

void MediationSdk::HideBanner(const std::string&) {
    std::lock_guard lock(bannerLock_);
    banner_.visible = false;
}

BannerState MediationSdk::banner() const {
    std::lock_guard lock(bannerLock_);
    return banner_;
}

int MediationSdk::AddBannerLoadedListener(BannerLoaded listener) {
    std::lock_guard lock(listenersLock_);
    bannerListeners_.emplace(++lastListenerId_, std::move(listener));
    return lastListenerId_;
}

void MediationSdk::RemoveBannerLoadedListener(int id) {
    std::lock_guard lock(listenersLock_);
    bannerListeners_.erase(id);
}

void MediationSdk::StartBannerWorker() {
    if (bannerThread_.joinable()) return;
    bannerThread_ = std::thread(&MediationSdk::BannerWorker, this, settings_, bannerUnit_);
}

void MediationSdk::StopBannerWorker() {
    {
        std::lock_guard lock(bannerLock_);
        // Set under the lock so that the worker cannot miss the wake between testing the flag and
        // going to sleep. The join stays outside, because the worker needs the lock to leave its
        // wait.
        bannerStop_ = true;
        bannerWake_.notify_all();
    }
    if (bannerThread_.joinable()) bannerThread_.join();
}

void MediationSdk::BannerWorker(SandboxNetwork settings, std::string unit) {
    // The worker's own random source, so the main thread's stays reproducible.
    std::mt19937_64 random(static_cast<std::uint64_t>(settings.seed) ^ 0xba22e5ULL);
    auto roll = [&](double chance) {
        if (chance <= 0.0) return false;
        if (chance >= 1.0) return true;
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < chance;
    };
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(settings.loadLatency));
    bool first = true;
    for (;;) {
        {
            std::unique_lock lock(bannerLock_);
            // The first load happens whether shown or not; refreshes only while visible.
            bannerWake_.wait_until(lock, next, [&] { return bannerStop_; });
            if (bannerStop_) return;
            if (Clock::now() < next) continue;
            if (!first && !banner_.visible) {
                bannerWake_.wait(lock, [&] { return bannerStop_ || banner_.visible; });
                if (bannerStop_) return;
            }
        }
        first = false;
        // Counted from now, not from the previous due time, so a long hidden spell brings no burst
        // of refreshes. With a period of 30 s, a banner hidden at 10 s and shown at 100 s loads at
        // 100 s and next at 130 s.
        next = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(settings.bannerRefreshPeriod));
        // A failed or unfilled banner load is silent; the next try comes a period later, and waits
        // for the banner to be visible.
        if (roll(settings.failureRate) || !roll(settings.fillRate)) continue;
        {
            std::lock_guard lock(bannerLock_);
            ++banner_.loads;
        }
        // Held through the calls, so a listener must not add or remove listeners itself:
        // std::mutex is not recursive. bannerLock_ is already free, so a listener may call
        // banner().
        std::lock_guard lock(listenersLock_);
        const AdInfo info{unit};
        for (auto& [id, listener] : bannerListeners_)
            listener(unit, info);
    }
}

}  // namespace sdk::ads
