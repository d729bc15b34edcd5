#pragma once
// Draws the world each frame (the render step of the frame) through the main camera, then the
// overlay, and writes any requested screenshots. Add one to a world that has a window:
//
//   auto window = engine::Window::Open({.offscreen = true}, error);
//   world.AddSystem(std::make_unique<engine::RenderSystem>(window.get()));
//
// Without a window (null) it still builds each frame's draw list, which is what benchmarks and
// tests of the drawing logic need, but draws nothing and cannot capture.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/image.hpp"

namespace engine {

class Window;
class World;

class RenderSystem final : public System {
public:
    explicit RenderSystem(Window* window, DrawListOptions options = {});
    ~RenderSystem() override;

    // The world's renderer, or null (headless runs have none).
    static RenderSystem* Of(World& world) { return world.GetSystem<RenderSystem>(); }

    void Render(World& world) override;

    // Saves the next rendered frame (with its overlay) as a PNG; the folder is created when
    // needed. Errors are logged. Without a window there is no picture: logged, nothing written.
    void CaptureScreenshot(std::filesystem::path file);
    // The frame drawn last, read back now (before it is presented). Empty without a window.
    Image ReadPixels() const;
    // Writes the frame drawn last as a PNG at once. False, with the reason logged, when it can't.
    bool SaveFrame(const std::filesystem::path& file) const;

    const DrawList& drawList() const { return drawList_; }
    RenderStats stats() const { return gl_ ? gl_->stats() : RenderStats{}; }
    bool hasWindow() const { return window_ != nullptr; }

private:
    void LoadFont(World& world);

    Window* window_;
    DrawListOptions options_;
    DrawListBuilder builder_;
    DrawList drawList_;
    std::unique_ptr<GlRenderer> gl_;
    Font font_;
    bool fontTried_ = false;
    std::vector<std::filesystem::path> captures_;
    bool drawn_ = false;
};

}  // namespace engine
