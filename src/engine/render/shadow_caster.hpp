#pragma once
// The shape a mesh gives the sun's depth map. A shadow needs only the outline the sun sees, a
// texel or two across, so a finely rounded mesh (a toy car's body) is drawn there with its
// vertices merged on a coarse grid: the same outline to within a grid cell, at a few of the
// triangles. Small meshes are kept as they are.

#include <cstdint>
#include <vector>

#include "engine/math/mathf.hpp"

namespace engine {

class Mesh;

struct ShadowCaster {
    // Meshes with up to this many triangles cast as they are.
    static constexpr size_t kKeptTriangles = 64;
    // Grid cells along the mesh's longest side when it is merged.
    static constexpr float kCellsAcross = 12.0f;
    // Nor finer than this (metres): about a texel of a phone's map over the near track.
    static constexpr float kSmallestCell = 0.05f;

    std::vector<Vector3> points;
    std::vector<std::uint32_t> indices;  // three a triangle, into points

    static ShadowCaster Of(const Mesh& mesh);
};

}  // namespace engine
