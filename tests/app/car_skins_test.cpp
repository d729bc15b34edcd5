// The car templates in every skin: one material on every mesh of the car, whose palette picture
// the meshes' texture coordinates read, so the body takes the skin's colour while tyres stay
// dark and glass stays glass, on every level of detail; and the skins look apart side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/type_registry.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/image.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/progress/skin_setter.hpp"
#include "game/progress/skins_library.hpp"

namespace {

using engine::Vector3;

struct Rgb {
    float r, g, b;
    float luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
    float DistanceTo(const Rgb& o) const {
        return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b));
    }
};

class CarSkinsTest : public ::testing::TestWithParam<const char*> {
protected:
    CarSkinsTest() {
        app::RegisterAllTypes(registry_);
        project_ = engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json");
        world_ = std::make_unique<engine::World>(
            registry_, project_, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        world_->AddSystem(std::make_unique<engine::PhysicsWorld>(*world_));
        library_ = world_->assets().Load<SkinsLibrary>("skins/skins_library.json");
    }

    const engine::Image& Picture(const std::string& path) {
        auto it = pictures_.find(path);
        if (it != pictures_.end()) return it->second;
        std::string error;
        engine::Image img = engine::Image::Load(world_->assets().FileOf(path), error);
        EXPECT_FALSE(img.empty()) << path << ": " << error;
        return pictures_[path] = std::move(img);
    }
    // The texel a texture coordinate reads; v = 0 is the picture's bottom row.
    Rgb Sample(const engine::Image& img, engine::Vector2 uv) {
        const int x = std::clamp(static_cast<int>(uv.x * img.width), 0, img.width - 1);
        const int y = std::clamp(static_cast<int>((1.0f - uv.y) * img.height), 0, img.height - 1);
        const std::uint8_t* p = img.At(x, y);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // Each colour a mesh's vertices read, with how many vertices read it.
    std::map<int, std::pair<Rgb, int>> Colours(const engine::MeshRenderer& r) {
        std::map<int, std::pair<Rgb, int>> out;
        const engine::Image& img = Picture(r.sharedMaterial->texture);
        for (const engine::Vector2& uv : r.drawnMesh()->uv()) {
            const Rgb c = Sample(img, uv);
            const int key = static_cast<int>(c.r * 255) << 16 | static_cast<int>(c.g * 255) << 8 |
                            static_cast<int>(c.b * 255);
            auto& slot = out.try_emplace(key, c, 0).first->second;
            ++slot.second;
        }
        return out;
    }

    // The colour that covers the most of a mesh's surface.
    Rgb Widest(const engine::MeshRenderer& r) {
        const engine::Image& img = Picture(r.sharedMaterial->texture);
        const engine::Mesh& m = *r.drawnMesh();
        std::map<int, std::pair<Rgb, float>> areas;
        for (size_t i = 0; i + 2 < m.triangles().size(); i += 3) {
            const engine::Vector3 a = m.vertices()[m.triangles()[i]];
            const engine::Vector3 b = m.vertices()[m.triangles()[i + 1]];
            const engine::Vector3 c = m.vertices()[m.triangles()[i + 2]];
            const Rgb colour = Sample(img, m.uv()[m.triangles()[i]]);
            const int key = static_cast<int>(colour.r * 255) << 16 |
                            static_cast<int>(colour.g * 255) << 8 |
                            static_cast<int>(colour.b * 255);
            areas.try_emplace(key, colour, 0.0f).first->second.second +=
                glm::length(glm::cross(b - a, c - a));
        }
        return std::max_element(areas.begin(), areas.end(),
                                [](auto& x, auto& y) { return x.second.second < y.second.second; })
            ->second.first;
    }

    engine::Registry registry_;
    engine::Project project_;
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<const SkinsLibrary> library_;
    std::map<std::string, engine::Image> pictures_;
};

TEST_P(CarSkinsTest, EverySkinPutsOneMaterialOnEveryMeshAndTyresStayDark) {
    auto prefab = world_->assets().Load<engine::Prefab>(GetParam());
    engine::GameObject* car =
        world_->Instantiate(*prefab, Vector3(0.0f), engine::kQuaternionIdentity);
    SkinSetter* setter = car->GetComponentInChildren<SkinSetter>();
    ASSERT_NE(setter, nullptr);
    ASSERT_GE(library_->Skins().size(), 10u);
    std::vector<Rgb> bodies;
    for (const auto& skin : library_->Skins()) {
        SCOPED_TRACE(skin->ID());
        setter->SetSkin(*skin);
        std::vector<engine::MeshRenderer*> renderers =
            setter->gameObject().GetComponentsInChildren<engine::MeshRenderer>(false);
        ASSERT_GE(renderers.size(), 7u) << "front, back, four wheels and the spring";
        int wheels = 0;
        for (engine::MeshRenderer* r : renderers) {
            const std::string& name = r->gameObject().name();
            SCOPED_TRACE(name);
            ASSERT_EQ(r->sharedMaterial, skin->Material()) << "one shared material";
            ASSERT_FALSE(r->sharedMaterial->texture.empty()) << "a palette picture";
            ASSERT_TRUE(r->drawnMesh());
            ASSERT_EQ(r->drawnMesh()->uv().size(), r->drawnMesh()->vertices().size());
            // Every coordinate sits in the middle of a 4-pixel cell, so filtering never blends
            // two colours.
            const engine::Image& img = Picture(r->sharedMaterial->texture);
            for (const engine::Vector2& uv : r->drawnMesh()->uv()) {
                const float px = uv.x * img.width, py = uv.y * img.height;
                ASSERT_NEAR(std::fmod(px, 4.0f), 2.0f, 0.01f);
                ASSERT_NEAR(std::fmod(py, 4.0f), 2.0f, 0.01f);
            }
            const auto colours = Colours(*r);
            // A coarser level further off wears the skin the same way: the same colours.
            for (const engine::MeshLod& lod : r->lods) {
                ASSERT_TRUE(lod.mesh);
                ASSERT_EQ(lod.mesh->uv().size(), lod.mesh->vertices().size());
                std::set<int> near, far;
                for (const auto& [key, c] : colours)
                    near.insert(key);
                for (const engine::Vector2& uv : lod.mesh->uv()) {
                    const Rgb c = Sample(img, uv);
                    far.insert(static_cast<int>(c.r * 255) << 16 |
                               static_cast<int>(c.g * 255) << 8 | static_cast<int>(c.b * 255));
                }
                EXPECT_EQ(far, near) << lod.mesh->name();
            }
            if (name.rfind("Wheel", 0) == 0) {
                ++wheels;
                // Most of a wheel is tyre: dark in every skin; the hub may wear the skin.
                int dark = 0, all = 0;
                for (const auto& [key, c] : colours) {
                    all += c.second;
                    if (c.first.luma() < 0.2f) dark += c.second;
                }
                EXPECT_GT(dark, all * 6 / 10);
            } else if (name == "Shell" && r->transform().parent()->gameObject().name() == "Front") {
                // The body colour is the one over most of the shell; the cabin's glass is another.
                bodies.push_back(Widest(*r));
                EXPECT_GE(colours.size(), 4u) << "body, skirt, glass, roof, lights";
            }
        }
        EXPECT_EQ(wheels, 4);
    }
    // Side by side every skin's body reads apart from every other's.
    ASSERT_EQ(bodies.size(), library_->Skins().size());
    for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t j = i + 1; j < bodies.size(); ++j)
            EXPECT_GT(bodies[i].DistanceTo(bodies[j]), 0.2f)
                << library_->Skins()[i]->ID() << " and " << library_->Skins()[j]->ID();
}

INSTANTIATE_TEST_SUITE_P(Templates, CarSkinsTest,
                         ::testing::Values("prefabs/car_player.json", "prefabs/car_bot.json"));

}  // namespace
