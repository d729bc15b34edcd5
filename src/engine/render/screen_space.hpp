#pragma once
// Flat pictures drawn over the finished 3D frame and under the diagnostics overlay, such as the
// canvas UI. The renderer knows nothing of what draws them: a drawer registers itself while
// enabled, and each rendered frame the renderer asks every drawer, lowest order first, to add its
// triangles. Positions are screen pixels from the lower-left corner, y up, as touches are.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"

namespace engine {

// Triangles in screen pixels, grouped into runs that share one texture.
struct ScreenBatch {
    struct Run {
        std::string texture;                   // image under the assets folder; empty: plain colour
        const Font::Atlas* atlas = nullptr;    // text coverage instead of a texture
        std::shared_ptr<const Image> picture;  // a picture in memory instead of a file
        std::uint32_t first = 0, count = 0;    // indices
    };
    int width = 0, height = 0;
    std::vector<DynamicVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Run> runs;

    void Clear();
    // Starts a new run unless the last one draws with the same texture.
    void Use(const std::string& texture, const Font::Atlas* atlas = nullptr);
    void Use(const std::shared_ptr<const Image>& picture);
    std::uint32_t AddVertex(Vector2 position, Vector2 uv, const Color& color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A rectangle from (x0, y0) to (x1, y1) with texture coordinates (u0, v0) at its lower-left
    // corner and (u1, v1) at its upper-right one.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color);
};

class ScreenSpaceDrawer {
public:
    virtual ~ScreenSpaceDrawer() = default;
    // Drawers with a lower order are drawn first, under the others; ties keep registration order.
    virtual int screenOrder() const = 0;
    virtual void DrawScreen(ScreenBatch& batch) = 0;
};

class ScreenSpace {
public:
    static ScreenSpace& Of(World& world) { return world.Service<ScreenSpace>(); }

    // The drawer must be an engine object (a component), so that a destroyed one is skipped.
    void Register(ScreenSpaceDrawer& drawer);
    void Unregister(ScreenSpaceDrawer& drawer);
    bool empty() const { return drawers_.empty(); }

    // Asks every drawer for this frame's triangles on a screen of that size.
    const ScreenBatch& Collect(int width, int height);
    const ScreenBatch& batch() const { return batch_; }

private:
    std::vector<Ref<ScreenSpaceDrawer>> drawers_;
    ScreenBatch batch_;
};

}  // namespace engine
