#pragma once
// HTTP transfers (libcurl's multi interface on the desktop, the browser's fetch on the web),
// advanced once a frame from the main loop: Send returns at once, and each frame the client moves
// every transfer on without waiting, so no transfer ever stalls a frame and no thread is started
// per request. A routine waits on a transfer with `co_await engine::WaitUntil{[r] { return
// r->done(); }}`.

#include <map>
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

    void PollInput(World& world) override {
        world_ = &world;
        Poll();
    }

    // The kind of outside event a finished transfer is written down as in a recorded run.
    static constexpr const char* kEventKind = "web";

private:
    // The platform's transport (libcurl on the desktop, the browser's fetch on the web).
    struct Transfer;
    void Start(long number, std::shared_ptr<WebRequest> request);
    void Advance();
    void Finish(Transfer& t, int code);
    // Sends a finished transfer on to where its answer redirects it, when it may go there.
    bool FollowRedirect(Transfer& t);
    // Every finished transfer: written down when the run is recorded.
    void Finished(long number, const WebRequest& request);
    // A recorded run's answers instead of the network's.
    void FinishFromRecord();

    World* world_ = nullptr;
    long sent_ = 0;  // transfers asked for so far; the number names each in a recorded run
    std::map<long, std::weak_ptr<WebRequest>> replayed_;

    [[maybe_unused]] void* multi_ = nullptr;  // CURLM on the desktop
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine::net
