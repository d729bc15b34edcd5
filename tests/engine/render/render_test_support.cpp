/*
 * Sets up what render tests need before they can check anything. Constructing a TestWorld fills
 * its registry and then builds a world over it, and the two Add functions put a tagged camera or a
 * primitive with a material into a world that is passed in. Both return a reference to the object
 * the world created, so a test can go on adjusting it. FineBall needs no world: it computes a mesh
 * from scratch.
 */
#include "render_test_support.hpp"

#include <cmath>
#include <vector>

#include "engine/physics/register_physics_types.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/register_render_types.hpp"
#include "engine/rig/register_rig_types.hpp"

namespace render_test {

TestWorld::TestWorld() {
    engine::RegisterCoreTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterRenderTypes(registry);
    engine::RegisterRigTypes(registry);
    // Built last, from the registry that the calls above have filled. The header declares registry
    // before world, so the world is also destroyed first.
    world = std::make_unique<engine::World>(registry, engine::Project{},
                                            engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
}

std::shared_ptr<engine::Material> MakeMaterial(engine::Color color, bool lit, bool transparent) {
    auto m = std::make_shared<engine::Material>();
    m->color = color;
    m->lit = lit;
    m->transparent = transparent;
    return m;
}

engine::GameObject& AddCamera(engine::World& world, engine::Vector3 position,
                              engine::Vector3 target) {
    engine::GameObject* go = world.CreateGameObject("Camera");
    go->SetTag("MainCamera");
    // The position goes first, because the direction to the target depends on where the camera
    // stands.
    go->transform().SetPosition(position);
    go->transform().LookAt(target);
    go->AddComponent<engine::Camera>();
    return *go;
}

engine::GameObject& AddShape(engine::World& world, const std::string& name,
                             engine::PrimitiveType type, engine::Vector3 position,
                             engine::Vector3 scale, std::shared_ptr<engine::Material> material) {
    engine::GameObject* go = world.CreateGameObject(name);
    go->transform().SetPosition(position);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->primitive = type;
    r->sharedMaterial = std::move(material);
    return *go;
}

// Lays rows of points from pole to pole and joins each grid cell with two triangles. With 48
// segments there are 24 rings, 25 * 49 = 1225 vertices and 24 * 48 * 2 = 2304 triangles. Pass at
// least 2, since the polar angle is divided by the ring count.
std::shared_ptr<engine::Mesh> FineBall(int segments) {
    const int rings = segments / 2;
    std::vector<engine::Vector3> points;
    for (int r = 0; r <= rings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's place, so the index arithmetic below needs no
        // wrap-around.
        for (int s = 0; s <= segments; ++s) {
            const float a =
                2.0f * glm::pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            points.push_back(0.5f * engine::Vector3(std::sin(polar) * std::cos(a), std::cos(polar),
                                                    std::sin(polar) * std::sin(a)));
        }
    }
    std::vector<int> triangles;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            triangles.insert(triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(points));
    mesh->SetTriangles(std::move(triangles));
    // Normals come from the positions and the triangles, so both must be set by now.
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace render_test
