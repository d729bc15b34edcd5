#pragma once
// `--trace FILE`: one JSON line for every event raised on the game's hub, for every scene load,
// for each advert shown, closed or rewarded, for each house advert shown or dropped and once they
// are all decided ("HouseAdsDecided"), and for each analytics event an SDK receives, so
// that a run can be followed and checked from outside:
//
//   {"frame": 812, "time": 13.53, "event": "OnFinishEnter",
//    "car": {"id": 3, "name": "car_bot", "bot": true}}
//   {"frame": 1900, "time": 31.67, "event": "AdShown", "ad": "interstitial"}
//   {"frame": 1900, "time": 31.67, "event": "AnalyticsEvent", "sdk": "social",
//    "name": "video_ads_started", "params": {"ad_type": "interstitial", ...}}
//
// A car's id is given the first time the car appears and is never reused in the run, so a
// re-created car has a new one.

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "engine/core/json.hpp"

namespace engine {
class World;
}
class CarController;

namespace app {

class Trace {
public:
    // "-" writes to standard output, "" nowhere (the events are only watched, for EndOn). False,
    // with the reason logged, when the file cannot be opened; the run goes on without a trace. The
    // first line names the run's seed (null for a random one): {"frame": 0, "time": 0, "event":
    // "RunStarted", "seed": 1}.
    bool Open(const std::string& target, engine::World& world,
              std::optional<std::uint64_t> seed = std::nullopt);
    ~Trace();
    // False once a line could not be written (a full disk): the run then fails.
    bool ok() const { return !failed_; }
    // `--until EVENT`: ended() turns true at the first line of that event.
    void EndOn(std::string event) { endOn_ = std::move(event); }
    bool ended() const { return ended_; }

private:
    void Write(const char* event, engine::Json extra);
    engine::Json Car(CarController& car);
    void Close();

    engine::World* world_ = nullptr;
    std::FILE* out_ = nullptr;
    bool ownsFile_ = false;
    bool failed_ = false;
    std::string endOn_;
    bool ended_ = false;
    std::map<std::int64_t, int> carIds_;
};

}  // namespace app
