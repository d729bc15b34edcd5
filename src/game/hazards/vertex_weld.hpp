#pragma once
// Welding a mesh's vertices: the merge the ground collider generator needs to close the seams
// between track pieces.
//
// The result is defined by the plain loop: for each vertex i in order, the unique vertices so far
// are searched in order for those within `tolerance` (distance <= tolerance) and the last one of
// them wins; with none, vertex i becomes a new unique vertex. Triangle entries naming i then name
// the winner. This does the same search through a grid whose cells are `tolerance` wide, so the
// work grows with the vertices, not with vertices times unique vertices. Entries that name no
// vertex stay as they are, and triangles that lose a corner to a weld stay in the list.

#include <vector>

#include "engine/math/mathf.hpp"

struct WeldedVertices {
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
};

WeldedVertices WeldVertices(const std::vector<engine::Vector3>& vertices,
                            const std::vector<int>& triangles, float tolerance);
