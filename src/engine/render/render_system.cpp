/*
 * Turns the world into a frame: Render builds the draw list, gathers the screen-space batch and
 * overlay labels, hands them to the GL renderer, then writes the queued screenshots. Without a
 * window it stops after the gathering, before any GL object exists. CaptureScreenshot only queues
 * a path; SaveFrame and ReadPixels work on the frame drawn last.
 */
#include "engine/render/render_system.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/driver_allocations.hpp"
#include "engine/render/overlay.hpp"
#include "engine/render/screen_space.hpp"
#include "engine/render/window.hpp"

namespace engine {

RenderSystem::RenderSystem(Window* window, DrawListOptions options)
    : window_(window), options_(options) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::LoadFont(World& world) {
    // Set before the attempt, so a missing font is tried and logged once, not on each frame with
    // labels.
    fontTried_ = true;
    std::string error;
    if (font_.LoadDefault(world.options().assetsRoot, error)) return;
    log::Error("no font for on-screen text{}{}", error.empty() ? "" : ": ", error);
}

void RenderSystem::Render(World& world) {
    if (window_) {
        // Screen gets the drawable's current size before the draw list is built, so a resize
        // counts in this same frame.
        const glm::ivec2 size = window_->drawableSize();
        Screen::Of(world).SetSize(size.x, size.y);
        window_->Apply(Device::Of(world), Screen::Of(world));
    }
    builder_.Build(world, drawList_, options_);
    ScreenSpace& screen = ScreenSpace::Of(world);
    // Follows Build, because the batch is collected at the size the draw list has just taken.
    const ScreenBatch* batch =
        screen.empty() ? nullptr : &screen.Collect(drawList_.width, drawList_.height);
    Overlay& overlay = Overlay::Of(world);
    const std::vector<Overlay::Label>& labels = overlay.Collect();
    if (!window_) {
        for (const auto& file : captures_) {
            log::Error("cannot save a screenshot to {}: nothing is rendered in this mode",
                       file.string());
        }
        // Dropped after logging, or the same requests would be reported again next frame.
        captures_.clear();
        return;
    }
    if (!gl_) {
        const DriverAllocations driver;
        gl_ = std::make_unique<GlRenderer>(world.options().assetsRoot);
        gl_->SetPictureLimits(world.project().pictureLimits);
    }
    if (!labels.empty() && !fontTried_) LoadFont(world);
    {
        const DriverAllocations driver;  // shaders compile on first draw, on the driver's threads
        gl_->Draw(drawList_, labels, font_.loaded() ? &font_ : nullptr, batch);
    }
    // Must precede the saves below: ReadPixels returns an empty image until this is set.
    drawn_ = true;
    std::vector<std::filesystem::path> captures;
    // The queue is emptied first, so a file that fails to save is not retried next frame.
    captures.swap(captures_);
    for (const auto& file : captures)
        SaveFrame(file);
}

void RenderSystem::CaptureScreenshot(std::filesystem::path file) {
    captures_.push_back(std::move(file));
}

Image RenderSystem::ReadPixels() const {
    if (!gl_ || !drawn_) return {};
    return gl_->ReadPixels(drawList_.width, drawList_.height);
}

bool RenderSystem::SaveFrame(const std::filesystem::path& file) const {
    const Image img = ReadPixels();
    if (img.empty()) {
        log::Error("cannot save a screenshot to {}: no frame has been rendered", file.string());
        return false;
    }
    std::string error;
    if (!img.WritePng(file, error)) {
        log::Error("cannot save a screenshot: {}", error);
        return false;
    }
    return true;
}

}  // namespace engine
