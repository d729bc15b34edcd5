#pragma once
// What the house-ads code asks of the network and what comes back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.hpp"
#include "engine/render/sprite.hpp"

namespace LittleRequester {

enum class LittleRequestType : std::int32_t {
    HttpRequest = 0,
    SpriteDownloadRequest = 1,
    GetServerTime = 2,  // reserved; no transfer of this kind exists
};

struct LittleResponse;

// Implemented by the components that wait for transfers. A receiver destroyed before its answer
// arrives is not called.
class ILittleReceiver {
public:
    virtual ~ILittleReceiver() = default;
    virtual void OnMessageReceived(LittleResponse response) = 0;
};

struct LittleRequest {
    std::string address;
    // A text request's body; empty for none.
    std::string data;
    engine::Ref<ILittleReceiver> sender;
};

struct LittleResponse {
    std::string address;
    // The body of a text request that succeeded.
    std::optional<std::string> data;
    // The picture of an image download that succeeded, placed by its centre.
    std::shared_ptr<engine::Sprite> sprite;
    bool result = false;
    LittleRequestType requestType = LittleRequestType::HttpRequest;
};

}  // namespace LittleRequester
