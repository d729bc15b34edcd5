// Renders the garage and result-screen icon of every skin: the player's car template in that
// skin, drawn by the game's own renderer offscreen, one PNG per skin at the path its icon sprite
// names. Run it again whenever a skin or the car changes:
//
//   build/tools/icon_renderer/springshot_icons [--assets DIR] [--size PIXELS] [--out DIR]
//
// The car is drawn twice, over black and over white; the difference of the two gives each
// pixel's coverage, so the icons come out with clean transparent edges.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/project.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "game/progress/skin_setter.hpp"
#include "game/progress/skins_library.hpp"
#include "game/types/register_game_types.hpp"

#ifndef SPRINGSHOT_ASSETS_DIR
#define SPRINGSHOT_ASSETS_DIR "assets"
#endif
#ifndef ICON_STAGE
#define ICON_STAGE "icon_stage.json"
#endif

namespace {

// Over black a pixel reads c·a, over white c·a + (1 − a): the two give colour and coverage.
engine::Image Matte(const engine::Image& overBlack, const engine::Image& overWhite) {
    engine::Image out = overBlack;
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        int coverage = 0;
        for (int c = 0; c < 3; ++c)
            coverage += 255 - (overWhite.rgba[i + c] - overBlack.rgba[i + c]);
        const int a = std::clamp(coverage / 3, 0, 255);
        for (int c = 0; c < 3; ++c) {
            out.rgba[i + c] =
                a == 0 ? 0
                       : static_cast<std::uint8_t>(std::min(255, overBlack.rgba[i + c] * 255 / a));
        }
        out.rgba[i + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

int Usage() {
    std::fprintf(stderr, "usage: springshot_icons [--assets DIR] [--size PIXELS] [--out DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = SPRINGSHOT_ASSETS_DIR;
    // Where the icons go: into the assets, or under another folder at the same paths.
    std::filesystem::path out;
    int size = 256;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            size = std::atoi(argv[++i]);
            if (size < 16 || size > 2048) return Usage();
        } else {
            return Usage();
        }
    }
    engine::log::Init({}, engine::log::Level::Warning);

    engine::WindowOptions windowOptions;
    windowOptions.offscreen = true;
    windowOptions.width = windowOptions.height = size;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "springshot_icons: %s\n", error.c_str());
        return 1;
    }

    engine::Registry registry;
    RegisterGameTypes(registry);
    engine::Project project;
    try {
        project = engine::Project::Load(assets / "project.json");
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "springshot_icons: %s\n", e.what());
        return 1;
    }
    engine::WorldOptions worldOptions;
    worldOptions.assetsRoot = assets;
    engine::World world(registry, std::move(project), worldOptions);
    const glm::ivec2 drawable = window->drawableSize();
    engine::Screen::Of(world).SetSize(drawable.x, drawable.y);
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    auto* renderer = world.AddSystem(std::make_unique<engine::RenderSystem>(window.get()));
    if (!world.LoadScene(ICON_STAGE).ok()) return 1;

    auto library = world.assets().Load<SkinsLibrary>("skins/skins_library.json");
    auto* setter = world.FindObjectOfType<SkinSetter>();
    auto* camera = world.FindObjectOfType<engine::Camera>();
    if (!library || !setter || !camera) {
        std::fprintf(stderr, "springshot_icons: the stage needs a camera, a car and the skins\n");
        return 1;
    }
    world.Frame();  // let every component start
    // Three quarters from the front, a little above, the whole car in the frame.
    bool any = false;
    engine::Bounds bounds;
    for (auto* r : setter->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!any) {
            bounds = r->bounds();
            any = true;
        } else {
            bounds.Encapsulate(r->bounds());
        }
    }
    const float radius = glm::length(bounds.extents);
    const float halfView = glm::radians(camera->fieldOfView * 0.5f);
    const engine::Vector3 from = glm::normalize(engine::Vector3(3.6f, 2.6f, 4.6f));
    camera->transform().SetPosition(bounds.center + from * (radius * 1.02f / std::sin(halfView)));
    camera->transform().LookAt(bounds.center);

    int written = 0;
    for (const auto& skin : library->Skins()) {
        if (!skin || !skin->Icon()) continue;
        setter->SetSkin(*skin);
        engine::Image shots[2];
        for (int pass = 0; pass < 2; ++pass) {
            const float v = static_cast<float>(pass);
            camera->backgroundColor = {v, v, v, 1.0f};
            world.Frame();
            shots[pass] = renderer->ReadPixels();
            window->Present();
        }
        if (shots[0].empty() || shots[0].rgba.size() != shots[1].rgba.size()) {
            std::fprintf(stderr, "springshot_icons: nothing was rendered\n");
            return 1;
        }
        const std::filesystem::path file = (out.empty() ? assets : out) / skin->Icon()->texture;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!Matte(shots[0], shots[1]).WritePng(file, error)) {
            std::fprintf(stderr, "springshot_icons: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
        ++written;
    }
    return written > 0 ? 0 : 1;
}
