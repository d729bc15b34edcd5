#pragma once
// Asks the house-ads service, once per app start, for a start advert and a special advert, and
// hands each answer that the player has not clicked through already to AdsCreator. Lives on an
// object that survives scene loads. Once each advert asked for is shown or dropped it raises
// HouseAdsActions::OnAdsDecided.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "game/houseads/ad_json.hpp"
#include "game/houseads/little_request.hpp"

class WatchedAdsSerializer;

enum class PlatformID : std::int32_t { Android = 1, IOS = 2, WindowsPhone = 4 };

// What kind of advert is asked for; OnLevelFinished is never asked.
enum class AdType : std::int32_t { OnGameStart = 1, OnLevelFinished = 2, SpecialAd = 3 };

class NetworkAdsManager : public engine::Behaviour, public LittleRequester::ILittleReceiver {
public:
    static constexpr const char* kServicePath = "/AdsData/GetAdData.php";

    // The service script without query; empty: the release settings' server + kServicePath.
    std::string adsServerAddress;
    engine::Ref<WatchedAdsSerializer> watchedAdsSerializer;
    int platformId = -1;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnMessageReceived(LittleRequester::LittleResponse response) override;

    // The request's URL, keys spelled as the service knows them; nothing is URL-encoded.
    std::string CreateDownloadAdURL(AdType adType, int value) const;
    void ParseReceivedResponse(const LittleRequester::LittleResponse& response);
    // None for text that is not an advert record; nothing is logged.
    static std::optional<AdJson> ParseAdJson(const std::string& data);

    template <class V>
    void Reflect(V& v) {
        v.Field("adsServerAddress", adsServerAddress);
    }

private:
    void SendAdRequest(AdType adType, int value);
    void OnAdSettled(const std::string& ad, bool shown);

    int undecided_ = 0;  // adverts asked for at this start and not yet shown or dropped
    bool listening_ = false;
};
