/*
 * Collects the triangles of all registered drawers into one batch per frame. Collect clears the
 * batch and calls the drawers in order; each picks a texture with Use and then adds vertices and
 * triangles, which go to the last run. Runs follow one another in the index list, so drawing order
 * is kept.
 */
#include "engine/render/screen_space.hpp"

#include <algorithm>

namespace engine {

void ScreenBatch::Clear() {
    vertices.clear();
    indices.clear();
    runs.clear();
}

void ScreenBatch::Use(const std::string& texture, const Font::Atlas* atlas) {
    if (!runs.empty() && runs.back().atlas == atlas && runs.back().texture == texture &&
        !runs.back().picture)
        return;
    // A run that has no triangles yet is overwritten, so Use("a") followed at once by Use("b")
    // leaves a single run, for "b".
    if (!runs.empty() && runs.back().count == 0) {
        runs.back() = Run{texture, atlas, nullptr, runs.back().first, 0};
        return;
    }
    runs.push_back(Run{texture, atlas, nullptr, static_cast<std::uint32_t>(indices.size()), 0});
}

void ScreenBatch::Use(const std::shared_ptr<const Image>& picture) {
    if (!picture) {
        Use(std::string());
        return;
    }
    // Pictures are compared by pointer, so two images with equal pixels still get separate runs.
    if (!runs.empty() && runs.back().picture == picture) return;
    if (!runs.empty() && runs.back().count == 0) {
        runs.back() = Run{{}, nullptr, picture, runs.back().first, 0};
        return;
    }
    runs.push_back(Run{{}, nullptr, picture, static_cast<std::uint32_t>(indices.size()), 0});
}

std::uint32_t ScreenBatch::AddVertex(Vector2 position, Vector2 uv, const Color& color) {
    vertices.push_back({Vector3(position, 0.0f), Vector4(color.r, color.g, color.b, color.a), uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void ScreenBatch::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Makes sure there is a run to count the indices in when no texture was chosen.
    if (runs.empty()) Use("");
    indices.insert(indices.end(), {a, b, c});
    runs.back().count += 3;
}

void ScreenBatch::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                          const Color& color) {
    const std::uint32_t a = AddVertex(min, uvMin, color);
    const std::uint32_t b = AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    const std::uint32_t c = AddVertex(max, uvMax, color);
    const std::uint32_t d = AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void ScreenSpace::Register(ScreenSpaceDrawer& drawer) {
    for (const auto& d : drawers_) {
        // A second entry would make the drawer add its triangles twice.
        if (d.get() == &drawer) return;
    }
    drawers_.emplace_back(&drawer);
}

void ScreenSpace::Unregister(ScreenSpaceDrawer& drawer) {
    std::erase_if(drawers_, [&](const Ref<ScreenSpaceDrawer>& d) { return d.get() == &drawer; });
}

const ScreenBatch& ScreenSpace::Collect(int width, int height) {
    batch_.Clear();
    batch_.width = width;
    batch_.height = height;
    // Destroyed drawers must go before the raw pointers are taken and called.
    std::erase_if(drawers_, [](const Ref<ScreenSpaceDrawer>& d) { return !d; });
    std::vector<ScreenSpaceDrawer*> order;
    for (const auto& d : drawers_)
        order.push_back(d.get());
    // The sort works on a copy, so drawers_ keeps its registration order for breaking ties even
    // when a drawer's order changes between frames.
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->screenOrder() < b->screenOrder(); });
    for (ScreenSpaceDrawer* d : order)
        d->DrawScreen(batch_);
    return batch_;
}

}  // namespace engine
