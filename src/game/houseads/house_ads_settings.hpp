#pragma once
// Where the house adverts come from: the service's server and the app's identifier, both
// settings of the release. Kept per world; the app sets them once from the release settings.

#include <string>

namespace engine {
class World;
}

struct HouseAdsSettings {
    // Scheme, host and port, without a path; empty: no house adverts are asked for.
    std::string server;
    // Sent as text in every request.
    std::string applicationId;

    static HouseAdsSettings& Of(engine::World& world);
    // Takes both from the release settings; without them house adverts stay off.
    static void Configure(engine::World& world);
};
