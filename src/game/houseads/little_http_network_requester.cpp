/*
 * Carries a text or picture request from the caller to the network and its answer back to the
 * request's sender. Each call starts a routine that sends a WebRequest through the world's
 * WebClient, waits until it is done, builds a LittleResponse and delivers it. Pictures take one
 * more step in between: the bytes are decoded on another thread. The routines share no state but
 * the size limits, so several transfers can run side by side.
 */
#include "game/houseads/little_http_network_requester.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/net/web_client.hpp"
#include "engine/render/image.hpp"

namespace LittleRequester {

namespace {

size_t Positive(int limit) {
    // Clamps before the cast, because a negative int turned into size_t becomes a huge number: -1
    // gives a limit of 0 here, not one that lets everything through.
    return static_cast<size_t>(std::max(limit, 0));
}

// The wait holds a plain pointer, never an owning capture: GCC 12 destroys a temporary in a
// co_await expression twice, which a shared_ptr in the lambda would not survive. The routine's
// own local keeps the transfer alive.
engine::WaitUntil WhenDone(const engine::net::WebRequest& web) {
    return engine::WaitUntil{[&web] { return web.done(); }};
}

struct Decoded {
    engine::Image picture;
    std::string error;
};

// Polls with a zero timeout, so the check itself does not block a frame. It relies on the task
// being started with std::launch::async: a deferred task reports `deferred`, not `ready`, and the
// wait would not end. The future is held by reference and must outlive the wait.
engine::WaitUntil Ready(const std::future<Decoded>& f) {
    return engine::WaitUntil{
        [&f] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
}

}  // namespace

void LittleHttpNetworkRequester::SendRequest(LittleRequest request) {
    StartRoutine(SendRequestRoutine(std::move(request)));
}

void LittleHttpNetworkRequester::DownloadSprite(LittleRequest request) {
    StartRoutine(DownloadSpriteRoutine(std::move(request)));
}

std::shared_ptr<engine::net::WebRequest> LittleHttpNetworkRequester::CreateWebRequest(
    const std::string& url, const std::string& data) const {
    auto r = std::make_shared<engine::net::WebRequest>();
    r->method = engine::net::WebRequest::Method::Post;
    r->url = url;
    r->body = CreateBodyData(data);
    r->headers.emplace_back("Content-Type", "application/json");
    r->timeoutSeconds = kTimeoutSeconds;
    r->maxResponseBytes = Positive(maxResponseBytes);
    return r;
}

std::string LittleHttpNetworkRequester::CreateBodyData(const std::string& data) {
    // The count and character form is needed: a string built from the literal "\0" would have
    // length 0.
    if (data.empty()) return std::string(1, '\0');
    return data;
}

LittleResponse LittleHttpNetworkRequester::CreateResponseFromWebRequest(
    const engine::net::WebRequest& request) {
    LittleResponse response;
    response.address = request.url;
    response.requestType = LittleRequestType::HttpRequest;
    response.result = !request.failed();
    // A success with an empty body still sets `data`, to an empty string, so receivers have to
    // test for emptiness themselves.
    if (response.result) response.data = request.responseBody();
    return response;
}

LittleResponse LittleHttpNetworkRequester::CreateSpriteDownloadResponse(
    const LittleRequest& request, std::shared_ptr<const engine::Image> texture) {
    LittleResponse response;
    response.address = request.address;
    response.requestType = LittleRequestType::SpriteDownloadRequest;
    // A null texture stands for a failed download or a refused picture; `result` then keeps its
    // default of false and `sprite` stays null.
    if (texture && !texture->empty()) {
        response.result = true;
        response.sprite = engine::Sprite::FromPicture(std::move(texture));
    }
    return response;
}

void LittleHttpNetworkRequester::SendReceivedMessage(ILittleReceiver* receiver,
                                                     LittleResponse response) {
    if (receiver) receiver->OnMessageReceived(std::move(response));
}

// The request is taken by value because the routine outlives the call that started it; a reference
// would dangle after the first wait.
engine::Routine LittleHttpNetworkRequester::SendRequestRoutine(LittleRequest request) {
    std::shared_ptr<engine::net::WebRequest> web = CreateWebRequest(request.address, request.data);
    engine::net::WebClient::Of(world()).Send(web);
    co_await WhenDone(*web);
    if (web->failed()) {
        engine::log::Debug("house ads: request {} failed ({})", request.address,
                           web->errorText().empty() ? "status " + std::to_string(web->status())
                                                    : web->errorText());
    }
    // Runs after a failure too, since receivers settle their advert on a false `result`. The
    // sender is looked up only now, after the wait, because it may have been destroyed meanwhile.
    SendReceivedMessage(request.sender.get(), CreateResponseFromWebRequest(*web));
}

engine::Routine LittleHttpNetworkRequester::DownloadSpriteRoutine(LittleRequest request) {
    auto web = std::make_shared<engine::net::WebRequest>();
    web->url = request.address;
    web->maxResponseBytes = Positive(maxPictureBytes);
    engine::net::WebClient::Of(world()).Send(web);
    co_await WhenDone(*web);
    // Stays null if either the transfer or the decoding fails, so every outcome reaches the same
    // delivery at the end.
    std::shared_ptr<engine::Image> texture;
    if (!web->failed()) {
        // Decoding a large picture takes longer than a frame, so it runs beside the game while
        // the routine waits for it.
        const size_t maxPixels = Positive(maxPicturePixels);
        // The task owns a copy of the body and of the pixel limit, so the other thread touches
        // neither the WebRequest nor this object.
        std::future<Decoded> decoding =
            std::async(std::launch::async, [body = web->responseBody(), maxPixels] {
                Decoded d;
                d.picture =
                    engine::Image::Decode(reinterpret_cast<const std::uint8_t*>(body.data()),
                                          body.size(), maxPixels, d.error);
                return d;
            });
        co_await Ready(decoding);
        // Does not block, because the wait above ended only once the result was ready.
        Decoded decoded = decoding.get();
        if (!decoded.picture.empty()) {
            texture = std::make_shared<engine::Image>(std::move(decoded.picture));
        } else {
            engine::log::Debug("house ads: picture {} refused: {}", request.address, decoded.error);
        }
    } else {
        engine::log::Debug("house ads: picture {} failed ({})", request.address,
                           web->errorText().empty() ? "status " + std::to_string(web->status())
                                                    : web->errorText());
    }
    web.reset();  // the download is released before the answer goes out
    SendReceivedMessage(request.sender.get(), CreateSpriteDownloadResponse(request, texture));
}

}  // namespace LittleRequester
