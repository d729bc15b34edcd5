// Every hazard template is drawn where it collides. A part is an object with colliders; what it
// draws is its own renderers and those of its children that have no colliders of their own. A
// part that draws must draw its colliders' box; a solid collider must be drawn; only a sensing
// zone (a trigger) may go undrawn. Drawings outside every part are decoration, allowed only
// where named in the table below.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/type_registry.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace {

using engine::Bounds;
using engine::Vector3;

constexpr float kTolerance = 0.03f;  // units each face may differ

// Decoration out of the cars' reach, by template.
const std::map<std::string, std::set<std::string>> kDecoration = {
    {"hammer.json", {"Axle", "Arm"}},  // above the head, which is the part that hits
};

std::optional<Bounds> Join(std::optional<Bounds> a, const Bounds& b) {
    if (!a) return b;
    a->Encapsulate(b);
    return a;
}

Bounds ColliderBounds(const engine::Collider& c) {
    const engine::ColliderShape s = c.shape();
    const engine::Matrix4 m = c.transform().localToWorldMatrix();
    switch (s.kind) {
        case engine::ColliderShape::Kind::Box:
            return Bounds{s.center, s.size * 0.5f}.Transformed(m);
        case engine::ColliderShape::Kind::Sphere:
            return Bounds{s.center, Vector3(s.radius)}.Transformed(m);
        case engine::ColliderShape::Kind::Capsule: {
            Vector3 e(s.radius);
            e[s.direction] = std::max(s.radius, s.height * 0.5f);
            return Bounds{s.center, e}.Transformed(m);
        }
        case engine::ColliderShape::Kind::Mesh:
            break;
    }
    ADD_FAILURE() << c.gameObject().name() << ": a mesh collider in a hazard";
    return Bounds{};
}

bool Same(const Bounds& a, const Bounds& b) {
    const Vector3 lo = glm::abs(a.min() - b.min());
    const Vector3 hi = glm::abs(a.max() - b.max());
    return std::max({lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}) <= kTolerance;
}

std::string Text(const Bounds& b) {
    auto v = [](const Vector3& p) {
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
               ")";
    };
    return v(b.min()) + ".." + v(b.max());
}

bool HasColliders(const engine::GameObject& o) {
    return !o.GetComponents<engine::Collider>().empty();
}

// The drawing of the part at `o`: its renderers and those below it up to the next part.
void Drawing(const engine::GameObject& o, std::optional<Bounds>& out) {
    for (const engine::MeshRenderer* r : o.GetComponents<engine::MeshRenderer>())
        if (r->drawnMesh()) out = Join(out, r->bounds());
    for (size_t i = 0; i < o.transform().childCount(); ++i) {
        const engine::GameObject& child = o.transform().GetChild(i)->gameObject();
        if (!HasColliders(child)) Drawing(child, out);
    }
}

class HazardTemplatesTest : public ::testing::TestWithParam<std::string> {
protected:
    HazardTemplatesTest() { app::RegisterAllTypes(registry_); }

    // Checks the part rooted at `o` and everything below it; `inPart` when an ancestor is one.
    void Check(const engine::GameObject& o, bool inPart, const std::set<std::string>& decoration) {
        if (HasColliders(o)) {
            std::optional<Bounds> colliders;
            bool solid = false;
            for (const engine::Collider* c : o.GetComponents<engine::Collider>()) {
                colliders = Join(colliders, ColliderBounds(*c));
                solid = solid || !c->isTrigger();
            }
            std::optional<Bounds> drawn;
            Drawing(o, drawn);
            if (drawn) {
                EXPECT_TRUE(Same(*drawn, *colliders)) << o.name() << " draws " << Text(*drawn)
                                                      << " but collides " << Text(*colliders);
            } else {
                EXPECT_FALSE(solid) << o.name() << " collides but draws nothing";
            }
            inPart = true;
        } else if (!inPart && !o.GetComponents<engine::MeshRenderer>().empty()) {
            EXPECT_TRUE(decoration.contains(o.name()))
                << o.name() << " is drawn but nothing of it collides";
        }
        for (size_t i = 0; i < o.transform().childCount(); ++i)
            Check(o.transform().GetChild(i)->gameObject(), inPart, decoration);
    }

    engine::Registry registry_;
};

TEST_P(HazardTemplatesTest, WhatIsDrawnIsWhatCollides) {
    engine::World world(registry_,
                        engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json"),
                        engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    auto prefab = world.assets().Load<engine::Prefab>("prefabs/hazards/" + GetParam());
    ASSERT_NE(prefab, nullptr);
    // Turned and moved, so that a box drawn in one object's axes and collided in another's shows.
    engine::GameObject* hazard =
        world.Instantiate(*prefab, Vector3(3, 1, -2), engine::EulerToQuaternion({0, 90, 0}));
    ASSERT_NE(hazard, nullptr);
    const auto it = kDecoration.find(GetParam());
    Check(*hazard, false, it == kDecoration.end() ? std::set<std::string>{} : it->second);
}

std::vector<std::string> HazardTemplates() {
    std::vector<std::string> out;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(SPRINGSHOT_ASSETS) + "/prefabs/hazards"))
        if (entry.path().extension() == ".json") out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(Templates, HazardTemplatesTest, ::testing::ValuesIn(HazardTemplates()),
                         [](const auto& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

TEST(HazardTemplateList, HoldsEveryHazardOfTheTrack) {
    const std::vector<std::string> all = HazardTemplates();
    for (const char* name : {"brick_wall.json", "hammer.json", "impact_bumper.json",
                             "moving_platform.json", "pillar.json", "pusher.json"})
        EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
}

}  // namespace
