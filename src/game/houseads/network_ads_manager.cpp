#include "game/houseads/network_ads_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/foundation/globals.hpp"
#include "game/houseads/ads_creator.hpp"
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
    watchedAdsSerializer = gameObject().AddComponent<WatchedAdsSerializer>();
    platformId = engine::Device::Of(world()).platform() == engine::RuntimePlatform::IPhonePlayer
                     ? static_cast<int>(PlatformID::IOS)
                     : static_cast<int>(PlatformID::Android);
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
    UserPreferences* prefs = UserPreferences::instance();
    const int runs = prefs ? prefs->playerData.gameRuns : 0;
    SendAdRequest(AdType::OnGameStart, runs);
    SendAdRequest(AdType::SpecialAd, runs);
}

void NetworkAdsManager::SendAdRequest(AdType adType, int value) {
    auto* requester = LittleRequester::LittleHttpNetworkRequester::instance();
    if (!requester) return;
    LittleRequester::LittleRequest request;
    request.address = CreateDownloadAdURL(adType, value);
    request.sender = engine::Ref<LittleRequester::ILittleReceiver>(this);
    requester->SendRequest(std::move(request));
}

std::string NetworkAdsManager::CreateDownloadAdURL(AdType adType, int value) const {
    return adsServerAddress + "?AdTypeRequest=" + std::to_string(static_cast<int>(adType)) +
           "&ApplicationID=" + ApplicationId() + "&ValueOfRequest=" + std::to_string(value) +
           "&PlatfromID=" + std::to_string(platformId);
}

void NetworkAdsManager::OnMessageReceived(LittleRequester::LittleResponse response) {
    if (response.result && response.data && !response.data->empty())
        ParseReceivedResponse(response);
}

void NetworkAdsManager::ParseReceivedResponse(const LittleRequester::LittleResponse& response) {
    std::optional<AdJson> ad;
    try {
        ad = AdJson::Read(*response.data, "the house advert from " + response.address);
    } catch (const engine::LoadError& e) {
        // The game goes on without this advert.
        engine::log::Debug("{}", e.what());
        return;
    }
    WatchedAdsSerializer* watched = watchedAdsSerializer.get();
    if (watched && watched->WasAdVisited(ad->AdName)) return;
    AdsCreator::CreateAdFromJson(world(), *ad);
}

std::optional<AdJson> NetworkAdsManager::ParseAdJson(const std::string& data) {
    return AdJson::Parse(data);
}
