#pragma once
// The weld written exactly as the ground collider generator describes it, one vertex at a time
// against every unique vertex so far, for comparison with the grid version (tests and benchmarks).

#include <vector>

#include "game/hazards/vertex_weld.hpp"

inline WeldedVertices WeldReference(const std::vector<engine::Vector3>& vertices,
                                    const std::vector<int>& triangles, float tolerance) {
    WeldedVertices out;
    std::vector<engine::Vector3>& unique = out.vertices;
    out.triangles = triangles;
    for (size_t i = 0; i < vertices.size(); ++i) {
        int d = -1;
        for (size_t j = 0; j < unique.size(); ++j) {
            if (glm::distance(unique[j], vertices[i]) <= tolerance) d = static_cast<int>(j);
        }
        if (d == -1) {
            unique.push_back(vertices[i]);
            d = static_cast<int>(unique.size()) - 1;
        }
        for (int& t : out.triangles) {
            if (t == static_cast<int>(i)) t = d;
        }
    }
    return out;
}
