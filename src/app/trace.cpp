/*
 * Turns callbacks from the game's static events, the world and the two SDKs into JSON lines, and
 * watches for the event that ends a run. Open picks the output, writes the first line and
 * registers one handler per event; each handler shapes its own fields and hands them to Write,
 * which adds the frame and time. Close takes the handlers off first, then lets go of the stream.
 * world_ doubles as the open flag: while it is null, Close and Write do nothing. A handler added
 * in Open needs its own key and a matching Unregister in Close.
 */
#include "app/trace.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/houseads/house_ads_actions.hpp"
#include "game/progress/skin_data.hpp"
#include "sdk/metrics/metrics.hpp"
#include "sdk/social/social.hpp"

namespace app {

namespace {
// One key per hub event this trace listens to.
enum Key : char {
    kControl,
    kSkinEquiped,
    kSkinRequest,
    kGameStart,
    kTutorial,
    kSpawned,
    kFinish,
    kDestroyed,
    kRestarted,
    kHideMenu,
    kFailedPanel,
    kSceneLoaded,
    kInterstitialOpen,
    kInterstitialClosed,
    kRewardedStarted,
    kRewardedWatched,
    kRewardedClosed,
    kMetricsEvent,
    kSocialEvent,
    kHouseAdSettled,
    kHouseAdsDecided,
    // Stays last, so that it equals the number of keys and sizes kKeys.
    kKeyCount
};
// Only the addresses matter: each element gives its event a distinct key to register under, paired
// with this Trace. The values are never read.
const char kKeys[kKeyCount] = {};
}  // namespace

// Starts from a closed state, so a second Open drops the handlers and stream of the first, while
// the failure flag, ended_ and the car ids carry over. When the file cannot be opened it returns
// before world_ is set and before any handler is registered.
bool Trace::Open(const std::string& target, engine::World& world,
                 std::optional<std::uint64_t> seed) {
    Close();
    if (target == "-") {
        // Standard output is borrowed: ownsFile_ stays false, so Close flushes it but leaves it
        // open.
        out_ = stdout;
    } else if (!target.empty()) {
        out_ = std::fopen(target.c_str(), "w");
        if (!out_) {
            engine::log::Error("cannot write the trace to '{}': {}", target, std::strerror(errno));
            return false;
        }
        ownsFile_ = true;
    }
    // Set before the first Write, which returns at once without a world.
    world_ = &world;
    Write("RunStarted", {{"seed", seed ? engine::Json(*seed) : engine::Json(nullptr)}});
    // The handlers capture this pointer, so the object must stay at its address until Close has
    // unregistered them.
    const void* me = this;
    GameActions::SetControllState.Register(me, &kKeys[kControl], [this](bool on) {
        Write("SetControllState", {{"value", on}});
    });
    // No skin gives a JSON null.
    auto skin = [](const engine::AssetRef<SkinData>& s) {
        return engine::Json{{"skin", s ? engine::Json(s->ID()) : engine::Json(nullptr)}};
    };
    // The helper is copied into the handler, which outlives this call.
    GameActions::OnSkinEquiped.Register(
        me, &kKeys[kSkinEquiped],
        [this, skin](const engine::AssetRef<SkinData>& s) { Write("OnSkinEquiped", skin(s)); });
    GameActions::OnSkinEquipRequest.Register(me, &kKeys[kSkinRequest],
                                             [this, skin](const engine::AssetRef<SkinData>& s) {
                                                 Write("OnSkinEquipRequest", skin(s));
                                             });
    GameActions::OnGameStart.Register(me, &kKeys[kGameStart], [this] { Write("OnGameStart", {}); });
    GameActions::OnTutorialCompleted.Register(me, &kKeys[kTutorial],
                                              [this] { Write("OnTutorialCompleted", {}); });
    GameActions::OnCarSpawned.Register(me, &kKeys[kSpawned], [this](CarController& car) {
        Write("OnCarSpawned", {{"car", Car(car)}});
    });
    GameActions::OnFinishEnter.Register(me, &kKeys[kFinish], [this](CarController& car) {
        Write("OnFinishEnter", {{"car", Car(car)}});
    });
    GameActions::OnCarDestroyed.Register(me, &kKeys[kDestroyed], [this](CarController& car) {
        Write("OnCarDestroyed", {{"car", Car(car)}});
    });
    GameActions::OnLevelRestarted.Register(me, &kKeys[kRestarted],
                                           [this] { Write("OnLevelRestarted", {}); });
    GameActions::UI::HideMenu.Register(me, &kKeys[kHideMenu], [this] { Write("HideMenu", {}); });
    GameActions::UI::FailedPanelCompleted.Register(me, &kKeys[kFailedPanel],
                                                   [this] { Write("FailedPanelCompleted", {}); });
    world.sceneLoaded.Register(me, &kKeys[kSceneLoaded],
                               [this](engine::Scene& scene, engine::LoadSceneMode) {
                                   Write("SceneLoaded", {{"scene", scene.path()}});
                               });
    // Adverts as the ads facade reports them, and every analytics event each SDK receives.
    auto advert = [this](const char* event, const char* kind) {
        // Bare pointers are enough to capture, since the calls below pass string literals, which
        // live as long as the program. Both kinds of advert share event names and are told apart
        // by the "ad" field.
        return [this, event, kind] { Write(event, {{"ad", kind}}); };
    };
    AdsController::OnInterstitialAdOpen.Register(me, &kKeys[kInterstitialOpen],
                                                 advert("AdShown", "interstitial"));
    AdsController::OnInterstitialAdClosed.Register(me, &kKeys[kInterstitialClosed],
                                                   advert("AdClosed", "interstitial"));
    AdsController::OnRewardedAdStarted.Register(me, &kKeys[kRewardedStarted],
                                                advert("AdShown", "rewarded"));
    AdsController::OnRewardedAdWatched.Register(me, &kKeys[kRewardedWatched],
                                                advert("AdRewarded", "rewarded"));
    AdsController::OnRewardedAdClosed.Register(me, &kKeys[kRewardedClosed],
                                               advert("AdClosed", "rewarded"));
    HouseAdsActions::OnAdSettled.Register(
        me, &kKeys[kHouseAdSettled], [this](const std::string& ad, bool shown) {
            Write(shown ? "HouseAdShown" : "HouseAdDropped", {{"ad", ad}});
        });
    HouseAdsActions::OnAdsDecided.Register(me, &kKeys[kHouseAdsDecided],
                                           [this] { Write("HouseAdsDecided", {}); });
    auto analytics = [this](const char* sdk) {
        return [this, sdk](const sdk::RecordedEvent& e) {
            // The params go through text and back so that bytes that are not UTF-8 become
            // replacement characters before they join the line.
            Write("AnalyticsEvent",
                  {{"sdk", sdk},
                   {"name", e.name},
                   {"params", engine::Json::parse(e.params.ToJson().dump(
                                  -1, ' ', false, engine::Json::error_handler_t::replace))}});
        };
    };
    sdk::metrics::Metrics::Of(world).onReported.Register(me, &kKeys[kMetricsEvent],
                                                         analytics("metrics"));
    sdk::social::Social::Of(world).onLogged.Register(me, &kKeys[kSocialEvent], analytics("social"));
    return true;
}

// The world given to Open must still be alive here, since Close reaches back into it to
// unregister.
Trace::~Trace() {
    Close();
}

void Trace::Close() {
    if (!world_) return;
    const void* me = this;
    GameActions::SetControllState.Unregister(me, &kKeys[kControl]);
    GameActions::OnSkinEquiped.Unregister(me, &kKeys[kSkinEquiped]);
    GameActions::OnSkinEquipRequest.Unregister(me, &kKeys[kSkinRequest]);
    GameActions::OnGameStart.Unregister(me, &kKeys[kGameStart]);
    GameActions::OnTutorialCompleted.Unregister(me, &kKeys[kTutorial]);
    GameActions::OnCarSpawned.Unregister(me, &kKeys[kSpawned]);
    GameActions::OnFinishEnter.Unregister(me, &kKeys[kFinish]);
    GameActions::OnCarDestroyed.Unregister(me, &kKeys[kDestroyed]);
    GameActions::OnLevelRestarted.Unregister(me, &kKeys[kRestarted]);
    GameActions::UI::HideMenu.Unregister(me, &kKeys[kHideMenu]);
    GameActions::UI::FailedPanelCompleted.Unregister(me, &kKeys[kFailedPanel]);
    AdsController::OnInterstitialAdOpen.Unregister(me, &kKeys[kInterstitialOpen]);
    AdsController::OnInterstitialAdClosed.Unregister(me, &kKeys[kInterstitialClosed]);
    AdsController::OnRewardedAdStarted.Unregister(me, &kKeys[kRewardedStarted]);
    AdsController::OnRewardedAdWatched.Unregister(me, &kKeys[kRewardedWatched]);
    AdsController::OnRewardedAdClosed.Unregister(me, &kKeys[kRewardedClosed]);
    HouseAdsActions::OnAdSettled.Unregister(me, &kKeys[kHouseAdSettled]);
    HouseAdsActions::OnAdsDecided.Unregister(me, &kKeys[kHouseAdsDecided]);
    sdk::metrics::Metrics::Of(*world_).onReported.Unregister(me, &kKeys[kMetricsEvent]);
    sdk::social::Social::Of(*world_).onLogged.Unregister(me, &kKeys[kSocialEvent]);
    world_->sceneLoaded.Unregister(me, &kKeys[kSceneLoaded]);
    // Cleared only after the last Unregister that needs it.
    world_ = nullptr;
    if (out_) std::fflush(out_);
    if (ownsFile_ && out_) std::fclose(out_);
    out_ = nullptr;
    ownsFile_ = false;
}

engine::Json Trace::Car(CarController& car) {
    // The size is read before the insertion, so with two cars known a new one gets 2 + 1 = 3. For
    // a known instance id nothing is inserted and the stored number is kept. Entries are never
    // removed, so numbers do not repeat.
    const auto [it, added] =
        carIds_.try_emplace(car.GetInstanceID(), static_cast<int>(carIds_.size()) + 1);
    const ICarInput* input = car.input.get();
    // A car without an input is reported as not a bot.
    return engine::Json{{"id", it->second},
                        {"name", car.gameObject().name()},
                        {"bot", input != nullptr && input->BotInput()}};
}

void Trace::Write(const char* event, engine::Json extra) {
    if (!world_) return;
    // Comes before the output check, so that an empty target, which leaves out_ null, still ends
    // the run on its event. An empty endOn_ matches nothing, and ended_ stays true once set.
    if (!endOn_.empty() && endOn_ == event) ended_ = true;
    if (!out_) return;
    const engine::Time& t = world_->time();
    // Time is rounded to hundredths: 13.5333 becomes 1353.33, then 1353, then 13.53.
    engine::Json line{
        {"frame", t.frameCount}, {"time", std::round(t.time * 100.0) / 100.0}, {"event", event}};
    // Added after the common fields, so an extra named "frame", "time" or "event" would replace
    // that field.
    for (auto& [key, value] : extra.items())
        line[key] = std::move(value);
    // A text that is not UTF-8 is written with replacement characters, never thrown.
    const std::string text =
        line.dump(-1, ' ', false, engine::Json::error_handler_t::replace) + "\n";
    // Line by line, so a run that is cut short still leaves a readable trace.
    if ((std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0) &&
        !failed_) {
        // The first failure sticks and is the only one logged; later lines are still attempted.
        failed_ = true;
        engine::log::Error("cannot write the trace: {}", std::strerror(errno));
    }
}

}  // namespace app
