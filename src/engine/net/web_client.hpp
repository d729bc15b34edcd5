#pragma once
// HTTP transfers on libcurl's multi interface, advanced once a frame from the main loop: Send
// returns at once, and each frame the client moves every transfer on without waiting, so no
// transfer ever stalls a frame and no thread is started per request. A routine waits on a
// transfer with `co_await engine::WaitUntil{[r] { return r->done(); }}`.

#include <memory>
#include <vector>

#include "engine/core/system.hpp"
#include "engine/core/world.hpp"
#include "engine/net/web_request.hpp"

namespace engine::net {

class WebClient final : public System {
public:
    WebClient();
    ~WebClient() override;
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The world's client: the system when one was added, else a service that the frame does
    // not advance (tests call Poll themselves).
    static WebClient& Of(World& world);

    // Starts the transfer; it is advanced by Poll and marked done there.
    void Send(std::shared_ptr<WebRequest> request);
    // Moves every transfer on without blocking and finishes those that are over.
    void Poll();
    size_t active() const { return transfers_.size(); }

    void PollInput(World&) override { Poll(); }

private:
    struct Transfer;
    void Finish(Transfer& t, int curlCode);

    void* multi_ = nullptr;  // CURLM
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine::net
