#pragma once
// Where the house adverts come from: the service's server, a setting of the release. Kept per
// world; the app sets it once from the release settings.

#include <string>

namespace engine {
class World;
}

struct HouseAdsSettings {
    // Scheme, host and port, without a path; empty: no house adverts are asked for.
    std::string server;

    static HouseAdsSettings& Of(engine::World& world);
    // Takes it from the release settings; without them house adverts stay off.
    static void Configure(engine::World& world);
};
