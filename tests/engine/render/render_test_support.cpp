#include "render_test_support.hpp"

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

}  // namespace render_test
