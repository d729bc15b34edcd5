#include "app/car_digest.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/car/car_controller.hpp"

namespace app {

namespace {

// FNV-1a over the bytes of floats: cheap, and any changed bit changes it.
struct Hash {
    std::uint64_t value = 14695981039346656037ULL;
    void Add(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ULL;
        }
    }
};

// Fine enough to show which car moved when a run only just went another way.
double Micrometres(float f) {
    return std::round(static_cast<double>(f) * 1e6) / 1e6;
}

}  // namespace

ReplayDigest TakeCarDigest(engine::World& world) {
    ReplayDigest digest;
    Hash hash;
    for (CarController* car : world.FindObjectsOfType<CarController>()) {
        const engine::Vector3 p = car->transform().position();
        engine::Vector3 v{0.0f};
        if (const engine::Rigidbody* body = car->gameObject().GetComponent<engine::Rigidbody>())
            v = body->velocity();
        for (int i = 0; i < 3; ++i)
            hash.Add(p[i]);
        for (int i = 0; i < 3; ++i)
            hash.Add(v[i]);
        digest.values.push_back(engine::Json::array(
            {car->gameObject().name(), Micrometres(p.x), Micrometres(p.y), Micrometres(p.z),
             Micrometres(v.x), Micrometres(v.y), Micrometres(v.z)}));
        ++digest.cars;
    }
    digest.hash = fmt::format("{:016x}", hash.value);
    return digest;
}

}  // namespace app
