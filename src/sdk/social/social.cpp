#include "sdk/social/social.hpp"

#include <chrono>
#include <filesystem>

#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/outside_events.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "sdk/social/social_settings.hpp"

namespace sdk::social {

namespace {
// The start-up delay of the authored settings, when the assets have them.
void ReadSettings(engine::World& world, Social& social) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(world.assets().FileOf(SocialSettings::kPath), ec)) return;
    auto settings = world.assets().TryLoad<SocialSettings>(SocialSettings::kPath);
    if (!settings) return;
    if (settings->startDelay < 0.0 || settings->startDelay > 3600.0) {
        engine::log::Error("{}: /startDelay must be from 0 to 3600 seconds", SocialSettings::kPath);
        return;
    }
    social.SetStartDelay(settings->startDelay);
}
}  // namespace

Social& Social::Of(engine::World& world) {
    Social& social = world.Service<Social>();
    if (!social.world_) {
        social.world_ = &world;
        ReadSettings(world, social);
    }
    return social;
}

Social* Social::SharedInstance() {
    engine::World* world = engine::World::Current();
    return world ? &Of(*world) : nullptr;
}

Social::~Social() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
}

bool Social::IsInitialized() const {
    if (initialized_) return true;
    if (!starting_ || !world_) return false;
    engine::OutsideEvents& outside = engine::OutsideEvents::Of(*world_);
    if (outside.replaying()) {
        // Done at the frame the recorded run saw it done, however long the start takes now.
        if (outside.Take(*world_, kReadyEvent).empty()) return false;
        initialized_ = true;
        return true;
    }
    if (simulated_) {
        if (world_->time().realtimeSinceStartup < due_) return false;
        // The simulated clock has passed the delay: the start is done then, at the worker's own
        // pace or not, so the answer never depends on how fast the machine runs.
        while (!workerDone_ && !stopping_)
            std::this_thread::yield();
        if (!workerDone_) return false;
    } else {
        // On the wall clock the worker finishes when it does; within a frame the answer stays
        // what it was at the frame's first question, so that a recording can name the frame.
        const long frame = world_->time().frameCount;
        if (world_->inFrame() && frame == askedFrame_) return false;
        askedFrame_ = frame;
        if (!workerDone_) return false;
    }
    initialized_ = true;
    outside.Note(*world_, kReadyEvent);
    return true;
}

void Social::Init(std::function<void()> onInitComplete) {
    {
        std::lock_guard lock(lock_);
        if (onInitComplete) pending_.push_back(std::move(onInitComplete));
    }
    if (starting_ || initialized_) return;
    starting_ = true;
    simulated_ = world_ && world_->options().simulatedClock;
    due_ = (world_ ? world_->time().realtimeSinceStartup : 0.0) + startDelay_;
    const double wallDelay = simulated_ ? 0.0 : startDelay_;
    worker_ = std::thread([this, wallDelay] {
        // Sleeps in short steps so that a world going away does not wait for the whole delay.
        const auto due =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(wallDelay);
        while (!stopping_ && std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        workerDone_ = true;
    });
}

void Social::Pump() {
    if (!IsInitialized()) return;
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(lock_);
        due.swap(pending_);
    }
    for (auto& callback : due)
        callback();
}

bool Social::WaitUntilInitialized(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!IsInitialized() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return IsInitialized();
}

void Social::ActivateApp() {
    ++activations_;
    engine::log::Info("social: app activated ({} times)", activations_);
}

void Social::LogAppEvent(const std::string& name, EventParams params) {
    if (logged_.size() == kKeptEvents) logged_.pop_front();
    logged_.push_back(RecordedEvent{name, std::move(params)});
    if (world_) file_.Append(engine::Device::Of(*world_).persistentDataPath(), {logged_.back()});
    onLogged.Raise(logged_.back());
}

}  // namespace sdk::social
