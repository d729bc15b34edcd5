#pragma once
// Stand-in for a social-network SDK: it starts on a worker thread and reports itself initialised
// only once its authored start-up delay has passed; the completion callback is then handed to
// the main thread and runs on the next frame pump. With a simulated clock (headless) the delay
// is counted on that clock, so that a headless run drops the same early events every time. App
// events (name, ordered typed parameters) are appended at once to social.jsonl in the storage
// folder.
//
//   auto& social = sdk::social::Social::Of(world);
//   if (!social.IsInitialized()) social.Init([&] { social.ActivateApp(); });

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/action.hpp"
#include "sdk/events/event_file.hpp"
#include "sdk/events/event_params.hpp"

namespace engine {
class World;
}

namespace sdk::social {

class Social {
public:
    static constexpr const char* kFileName = "social.jsonl";
    // The outside event a recorded run notes when the start is seen done.
    static constexpr const char* kReadyEvent = "socialReady";

    static Social& Of(engine::World& world);
    // The running world's; null when no world runs.
    static Social* SharedInstance();
    Social() = default;
    ~Social();
    Social(const Social&) = delete;
    Social& operator=(const Social&) = delete;

    // Seconds the start takes on the worker thread; from the authored settings when the world's
    // assets have them, else this default.
    void SetStartDelay(double seconds) { startDelay_ = seconds; }
    double startDelay() const { return startDelay_; }

    bool IsInitialized() const;
    // Starts the SDK once; a second call while it starts only adds its callback. Callbacks run
    // on the main thread, from Pump, once the start is done; at once (on the next pump) when
    // it already is.
    void Init(std::function<void()> onInitComplete);
    // Runs the completion callbacks that are due. The app's frame calls it (through the
    // world's systems); tests call it themselves.
    void Pump();
    // Blocks until the start is done or `seconds` of wall time pass; true when initialised.
    // Nothing passes on a simulated clock meanwhile: there, step frames instead.
    bool WaitUntilInitialized(double seconds);

    // The app was opened or resumed.
    void ActivateApp();
    int activations() const { return activations_; }
    // Written at once; the SDK does not check IsInitialized itself.
    void LogAppEvent(const std::string& name, EventParams params);
    // The latest events logged (at most kKeptEvents), oldest first.
    static constexpr size_t kKeptEvents = 256;
    const std::deque<RecordedEvent>& logged() const { return logged_; }
    engine::Action<const RecordedEvent&> onLogged;

private:
    engine::World* world_ = nullptr;
    double startDelay_ = 0.5;
    mutable std::atomic<bool> initialized_{false};
    std::atomic<bool> workerDone_{false};
    bool simulated_ = false;
    mutable long askedFrame_ = -1;  // the frame of the latest question, on the wall clock
    double due_ = 0.0;
    std::atomic<bool> stopping_{false};
    bool starting_ = false;
    std::thread worker_;
    std::mutex lock_;
    std::vector<std::function<void()>> pending_;
    int activations_ = 0;
    std::deque<RecordedEvent> logged_;
    EventFile file_{kFileName};
};

}  // namespace sdk::social
