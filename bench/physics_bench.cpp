// One physics step of a race: eight cars on a track of 20,000 triangles, flicked along it again
// and again, with their movement's ground probe and ground contact as in the game.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "game/car/player_movement.hpp"

namespace {

// Builds a long triangle track and eight cars, lets them settle, then times world steps while a
// simple driver keeps them moving. After each step the driver looks at every car: one near the end
// or fallen off goes back to its start, and one that can push is flicked forward. The driver's own
// work is inside the measured time. Counters of flicks, resets and ground contact show whether the
// cars really raced.
constexpr int kGroundLayer = 8;

// A rolling ribbon along +z: `across` x `along` quads of 0.8 units, two triangles each.
std::shared_ptr<engine::Mesh> TrackMesh(int across, int along) {
    constexpr float kCell = 0.8f;
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    for (int k = 0; k <= along; ++k) {
        for (int i = 0; i <= across; ++i) {
            // Centres the ribbon on x = 0: with 10 quads across, x runs from -4 to 4.
            const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(across)) * kCell;
            const float z = static_cast<float>(k) * kCell;
            // A long roll plus small bumps, within 0.65 of zero, so a car below -3 has certainly
            // left the track.
            const float y = 0.6f * std::sin(z * 0.05f) + 0.05f * std::sin(x * 1.3f + z * 0.7f);
            vertices.emplace_back(x, y, z);
        }
    }
    const int row = across + 1;
    for (int k = 0; k < along; ++k) {
        for (int i = 0; i < across; ++i) {
            // With 10 across, the first quad is a = 0, b = 11, c = 12, d = 1, giving triangles
            // 0-11-12 and 0-12-1. Both wind the same way, with (b - a) x (c - a) pointing up;
            // swapping two indices would turn a face over.
            const int a = k * row + i, b = a + row, c = b + 1, d = a + 1;
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

void BM_PhysicsStepEightCars(benchmark::State& state) {
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    registry.Register<PlayerMovement>("PlayerMovement");
    engine::Project project;
    project.layers[kGroundLayer] = "Ground";
    engine::World world(registry, project, engine::WorldOptions{});
    auto* physics = world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));

    constexpr int kAcross = 10, kAlong = 1000;  // 20,000 triangles, 8 by 800 units
    auto track = TrackMesh(kAcross, kAlong);
    engine::GameObject* ground = world.CreateGameObject("Track");
    ground->SetLayer(kGroundLayer);
    ground->AddComponent<engine::MeshCollider>()->SetSharedMesh(track);

    std::vector<PlayerMovement*> cars;
    for (int n = 0; n < 8; ++n) {
        engine::GameObject* car = world.CreateGameObject("Car");
        // Two rows of four: car 5 starts at x = -0.75, z = 9. The height of 1.5 is clear of the
        // track, so the cars drop onto it.
        car->transform().SetPosition({-2.25f + 1.5f * static_cast<float>(n % 4), 1.5f,
                                      5.0f + 4.0f * static_cast<float>(n / 4)});
        auto* rig = car->AddComponent<engine::Rigidbody>();
        rig->SetDrag(0.2f);
        car->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 0.5f, 2.0f});
        auto* movement = car->AddComponent<PlayerMovement>();
        movement->TargetRig = rig;
        // A mask holds one bit per layer, so layer 8 is 256; it has to match the layer set on the
        // track.
        movement->GroundMask.value = 1u << kGroundLayer;
        movement->detectionDistance = 0.5f;
        movement->pushForce = 20000.0f;
        movement->jumpForce = 5000.0f;
        cars.push_back(movement);
    }
    const double step = world.time().fixedDeltaTime;
    for (int i = 0; i < 50; ++i)
        world.Step(step);  // land and settle, outside the measure

    // Lanes are taken after settling, so each car is steered back to where it came to rest and not
    // to its exact spawn point.
    std::vector<float> lanes;
    for (PlayerMovement* car : cars)
        lanes.push_back(car->transform().position().x);
    long flicks = 0, resets = 0, touching = 0, carSteps = 0;
    for (auto _ : state) {
        world.Step(step);  // one frame, one fixed step
        for (size_t n = 0; n < cars.size(); ++n) {
            PlayerMovement& car = *cars[n];
            engine::Rigidbody& rig = *car.TargetRig;
            const engine::Vector3 at = rig.transform().position();
            ++carSteps;
            if (car.IsTouchingGround) ++touching;
            // The track is 800 long, so cars turn back at z = 770, before a flick can carry them
            // over the end.
            if (at.z > 0.8f * kAlong - 30.0f || at.y < -3.0f) {
                // Back to the start of its lane, upright and still.
                rig.SetPosition({lanes[n], 1.5f, 5.0f + 4.0f * static_cast<float>(n / 4)});
                rig.SetRotation(engine::kQuaternionIdentity);
                rig.SetVelocity(engine::Vector3{0.0f});
                rig.SetAngularVelocity(engine::Vector3{0.0f});
                ++resets;
            } else if (car.CanPush()) {
                // Down the track, steering back to the lane.
                const engine::Vector3 aim{0.3f * (lanes[n] - at.x), 0.0f, 1.0f};
                // A car one unit left of its lane aims along (0.3, 0, 1). The strength cycles
                // through 0.5, 0.6, 0.7 and 0.8 on a count shared by all cars, so the flicks vary
                // but follow a fixed pattern.
                car.OnFlick(glm::normalize(aim) * (0.5f + 0.1f * static_cast<float>(flicks % 4)));
                ++flicks;
            }
        }
    }
    // Eight bodies are the cars alone, as the track has no Rigidbody. Without a flick the steps
    // would have timed resting cars.
    if (flicks == 0 || physics->bodyCount() != 8) {
        state.SkipWithError("the cars never raced");
        return;
    }
    state.counters["flicks"] = static_cast<double>(flicks);
    state.counters["resets"] = static_cast<double>(resets);
    // Share of car-steps spent in contact with the track: the steps measured are real racing.
    state.counters["touching"] = static_cast<double>(touching) / static_cast<double>(carSteps);
    state.counters["triangles"] = static_cast<double>(track->triangles().size() / 3);
}
// The library picks the number of iterations, so the flick and reset totals grow with it; the
// touching share can be compared between runs.
BENCHMARK(BM_PhysicsStepEightCars)->Unit(benchmark::kMicrosecond);

}  // namespace
