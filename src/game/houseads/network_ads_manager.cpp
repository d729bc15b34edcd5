/*
 * Asks for two adverts at start and follows each until it is shown or dropped. Awake fills in the
 * address and platform that Start puts into the request URLs; the answers come back through
 * OnMessageReceived, and a readable, unseen one goes to AdsCreator. Adverts dropped here raise
 * OnAdSettled, as does a SpecialBannerAd when it shows or gives up. The manager listens to that
 * same event and counts down to OnAdsDecided.
 */
#include "game/houseads/network_ads_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/foundation/globals.hpp"
#include "game/houseads/ads_creator.hpp"
#include "game/houseads/house_ads_actions.hpp"
#include "game/houseads/house_ads_settings.hpp"
#include "game/houseads/little_http_network_requester.hpp"
#include "game/houseads/watched_ads_serializer.hpp"
#include "game/progress/user_preferences.hpp"

namespace {

std::string ApplicationId() {
    Globals* globals = Globals::instance();
    return globals ? globals->applicationId : std::string();
}

}  // namespace

void NetworkAdsManager::Awake() {
    world().DontDestroyOnLoad(gameObject());
    HouseAdsActions::OnAdSettled.Register(this, &NetworkAdsManager::OnAdSettled);
    listening_ = true;
    watchedAdsSerializer = gameObject().AddComponent<WatchedAdsSerializer>();
    // Every platform other than the iPhone, desktop included, is sent as Android, that is 1.
    platformId = engine::Device::Of(world()).platform() == engine::RuntimePlatform::IPhonePlayer
                     ? static_cast<int>(PlatformID::IOS)
                     : static_cast<int>(PlatformID::Android);
    // An address given in the scene data wins over the release settings.
    if (adsServerAddress.empty()) {
        const std::string server = HouseAdsSettings::Of(world()).server;
        if (!server.empty()) adsServerAddress = server + kServicePath;
    }
}

void NetworkAdsManager::Start() {
    if (adsServerAddress.empty()) {
        engine::log::Info("house ads: no server is set; none are asked for");
        return;
    }
    if (!LittleRequester::LittleHttpNetworkRequester::instance()) return;
    UserPreferences* prefs = UserPreferences::instance();
    const int runs = prefs ? prefs->playerData.gameRuns : 0;
    // Set before either request goes out, because OnAdSettled ignores whatever arrives while the
    // count is 0. It must match the number of requests sent below.
    undecided_ = 2;
    SendAdRequest(AdType::OnGameStart, runs);
    SendAdRequest(AdType::SpecialAd, runs);
}

void NetworkAdsManager::OnDestroy() {
    if (listening_) HouseAdsActions::OnAdSettled.Unregister(this, &NetworkAdsManager::OnAdSettled);
    listening_ = false;
}

void NetworkAdsManager::OnAdSettled(const std::string&, bool) {
    // Counts events without looking at their name, which may be an advert's name or a request's
    // address. The count goes 2, 1, 0 and raises OnAdsDecided once; the first test keeps a later
    // event from taking it below 0.
    if (undecided_ > 0 && --undecided_ == 0) HouseAdsActions::OnAdsDecided.Raise();
}

void NetworkAdsManager::SendAdRequest(AdType adType, int value) {
    auto* requester = LittleRequester::LittleHttpNetworkRequester::instance();
    if (!requester) return;
    LittleRequester::LittleRequest request;
    // Everything the service needs is in the query; `data` stays empty.
    request.address = CreateDownloadAdURL(adType, value);
    request.sender = engine::Ref<LittleRequester::ILittleReceiver>(this);
    requester->SendRequest(std::move(request));
}

std::string NetworkAdsManager::CreateDownloadAdURL(AdType adType, int value) const {
    // A special advert on the fifth run on Android, with the application id "app", ends in
    // "?AdTypeRequest=3&ApplicationID=app&ValueOfRequest=5&PlatfromID=1".
    return adsServerAddress + "?AdTypeRequest=" + std::to_string(static_cast<int>(adType)) +
           "&ApplicationID=" + ApplicationId() + "&ValueOfRequest=" + std::to_string(value) +
           "&PlatfromID=" + std::to_string(platformId);
}

void NetworkAdsManager::OnMessageReceived(LittleRequester::LittleResponse response) {
    // An empty body counts as no advert. The address stands in for the advert's name, which is not
    // known before parsing.
    if (response.result && response.data && !response.data->empty())
        ParseReceivedResponse(response);
    else
        HouseAdsActions::OnAdSettled.Raise(response.address, false);
}

void NetworkAdsManager::ParseReceivedResponse(const LittleRequester::LittleResponse& response) {
    std::optional<AdJson> ad;
    try {
        ad = AdJson::Read(*response.data, "the house advert from " + response.address);
    } catch (const engine::LoadError& e) {
        // The game goes on without this advert.
        engine::log::Debug("{}", e.what());
        HouseAdsActions::OnAdSettled.Raise(response.address, false);
        return;
    }
    WatchedAdsSerializer* watched = watchedAdsSerializer.get();
    // Without a serializer the advert counts as unseen. A seen one is settled below without a view
    // being created.
    const bool seen = watched && watched->WasAdVisited(ad->AdName);
    // A view made settles the advert itself, when it shows or gives up.
    if (seen || !AdsCreator::CreateAdFromJson(world(), *ad))
        HouseAdsActions::OnAdSettled.Raise(ad->AdName, false);
}

std::optional<AdJson> NetworkAdsManager::ParseAdJson(const std::string& data) {
    return AdJson::Parse(data);
}
