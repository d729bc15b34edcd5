#pragma once
// The house adverts' one way to the network: text requests posted to the house-ads service and
// picture downloads, each run as a routine on this app-wide object so that scene loads do not
// cut them off. Failures come back as `result` false and are never retried.

#include <memory>
#include <string>

#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/net/web_request.hpp"
#include "game/foundation/singleton.hpp"
#include "game/houseads/little_request.hpp"

namespace LittleRequester {

class LittleHttpNetworkRequester : public Singleton<LittleHttpNetworkRequester> {
public:
    static constexpr float kTimeoutSeconds = 5.0f;

    // Limits on what the network may hand the game; larger answers fail like any other.
    int maxResponseBytes = 1 << 20;
    int maxPictureBytes = 16 << 20;
    int maxPicturePixels = 4096 * 4096;

    // Start the transfer and return at once; the answer reaches request.sender later.
    void SendRequest(LittleRequest request);
    void DownloadSprite(LittleRequest request);

    std::shared_ptr<engine::net::WebRequest> CreateWebRequest(const std::string& url,
                                                              const std::string& data) const;
    // The bytes of `data`, or one zero byte when there is none: the service expects a body.
    static std::string CreateBodyData(const std::string& data);
    static LittleResponse CreateResponseFromWebRequest(const engine::net::WebRequest& request);
    static LittleResponse CreateSpriteDownloadResponse(
        const LittleRequest& request, std::shared_ptr<const engine::Image> texture);
    static void SendReceivedMessage(ILittleReceiver* receiver, LittleResponse response);

    engine::Routine SendRequestRoutine(LittleRequest request);
    engine::Routine DownloadSpriteRoutine(LittleRequest request);

    template <class V>
    void Reflect(V& v) {
        v.Field("maxResponseBytes", maxResponseBytes);
        v.Field("maxPictureBytes", maxPictureBytes);
        v.Field("maxPicturePixels", maxPicturePixels);
    }
};

}  // namespace LittleRequester
