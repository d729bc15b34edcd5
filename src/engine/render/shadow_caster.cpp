#include "engine/render/shadow_caster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/mesh.hpp"

namespace engine {

namespace {

// Indices outside the vertices drop their triangle, as the drawn mesh does.
bool TriangleInMesh(const std::vector<int>& t, size_t i, size_t count) {
    for (size_t k = i; k < i + 3; ++k)
        if (t[k] < 0 || static_cast<size_t>(t[k]) >= count) return false;
    return true;
}

}  // namespace

ShadowCaster ShadowCaster::Of(const Mesh& mesh) {
    ShadowCaster out;
    const std::vector<Vector3>& pos = mesh.vertices();
    const std::vector<int>& t = mesh.triangles();
    if (pos.empty() || t.size() < 3) return out;
    if (t.size() / 3 <= kKeptTriangles) {
        out.points = pos;
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            if (!TriangleInMesh(t, i, pos.size())) continue;
            for (size_t k = i; k < i + 3; ++k)
                out.indices.push_back(static_cast<std::uint32_t>(t[k]));
        }
        return out;
    }
    Vector3 lo = pos[0], hi = pos[0];
    for (const Vector3& p : pos) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vector3 size = hi - lo;
    const float cell = std::max(std::max({size.x, size.y, size.z}) / kCellsAcross, kSmallestCell);
    if (!(cell > 0.0f) || !std::isfinite(cell)) return out;
    // Each vertex goes to its cell; a cell's point is the mean of the vertices in it, so the
    // merged shape stays on the surface rather than on the grid.
    std::unordered_map<std::uint64_t, std::uint32_t> cells;
    std::vector<std::uint32_t> cellOf(pos.size());
    std::vector<float> counts;
    for (size_t i = 0; i < pos.size(); ++i) {
        const Vector3 g = glm::floor((pos[i] - lo) / cell);
        const auto key = (static_cast<std::uint64_t>(g.x) << 42) |
                         (static_cast<std::uint64_t>(g.y) << 21) | static_cast<std::uint64_t>(g.z);
        const auto [it, added] = cells.emplace(key, static_cast<std::uint32_t>(out.points.size()));
        if (added) {
            out.points.push_back(Vector3(0.0f));
            counts.push_back(0.0f);
        }
        out.points[it->second] += pos[i];
        counts[it->second] += 1.0f;
        cellOf[i] = it->second;
    }
    for (size_t c = 0; c < out.points.size(); ++c)
        out.points[c] /= counts[c];
    // Triangles whose corners fell into fewer than three cells are gone; of those that fell
    // into the same three, one is kept (both faces are drawn in the depth map).
    std::unordered_set<std::uint64_t> kept;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        if (!TriangleInMesh(t, i, pos.size())) continue;
        std::array<std::uint32_t, 3> c{cellOf[t[i]], cellOf[t[i + 1]], cellOf[t[i + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
        std::array<std::uint32_t, 3> sorted = c;
        std::sort(sorted.begin(), sorted.end());
        const std::uint64_t key = (static_cast<std::uint64_t>(sorted[0]) << 42) |
                                  (static_cast<std::uint64_t>(sorted[1]) << 21) | sorted[2];
        if (!kept.insert(key).second) continue;
        out.indices.insert(out.indices.end(), c.begin(), c.end());
    }
    return out;
}

}  // namespace engine
