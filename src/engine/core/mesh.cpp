/*
 * Edits a triangle mesh kept as flat arrays, with sub-meshes stored as start offsets into the one
 * index array. While a single sub-mesh holds everything, subMeshStarts_ is empty; otherwise its
 * first entry is 0, entries never decrease, and each sub-mesh runs to the next start or to the end
 * of the array. The edits here finish with Touch, so users of the mesh can tell from the version
 * that it changed. The setters store arrays as given, without checking indices or matching
 * lengths.
 */
#include "engine/core/mesh.hpp"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/log.hpp"

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    triangles_ = std::move(triangles);
    // Old offsets could point past the end of the new array.
    subMeshStarts_.clear();
    Touch();
}

int Mesh::subMeshCount() const {
    return subMeshStarts_.empty() ? 1 : static_cast<int>(subMeshStarts_.size());
}

size_t Mesh::SubMeshStart(int subMesh) const {
    if (subMeshStarts_.empty()) return 0;
    return subMeshStarts_[static_cast<size_t>(subMesh)];
}

// With starts {0, 6, 6} and 12 indices, sub-mesh 0 is [0, 6), 1 is empty and 2 is [6, 12). Neither
// this nor SubMeshStart checks the index; callers do that first.
size_t Mesh::SubMeshEnd(int subMesh) const {
    if (subMesh + 1 >= subMeshCount()) return triangles_.size();
    return subMeshStarts_[static_cast<size_t>(subMesh) + 1];
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        log::Error("Mesh '{}' has no sub-mesh {}", name(), subMesh);
        return {};
    }
    const auto begin = triangles_.begin() + static_cast<long>(SubMeshStart(subMesh));
    const auto end = triangles_.begin() + static_cast<long>(SubMeshEnd(subMesh));
    return std::vector<int>(begin, end);
}

// Splices the new indices over the old range and moves the later starts. With starts {0, 6} and 12
// indices, giving sub-mesh 0 three indices makes the shift 3 - 6 = -3, so the starts become {0, 3}
// and 9 indices remain.
void Mesh::SetTriangles(const std::vector<int>& triangles, int subMesh) {
    if (subMesh < 0) {
        log::Error("Mesh '{}': sub-mesh index {} is negative", name(), subMesh);
        return;
    }
    // Writes out the implicit first start before others are added. Asking for sub-mesh 2 of an
    // unsplit mesh with 6 indices gives {0, 6, 6}: two empty sub-meshes at the end.
    if (subMeshStarts_.empty()) subMeshStarts_.push_back(0);
    while (subMesh >= static_cast<int>(subMeshStarts_.size())) {
        subMeshStarts_.push_back(triangles_.size());
    }
    const size_t begin = SubMeshStart(subMesh);
    const size_t end = SubMeshEnd(subMesh);
    triangles_.erase(triangles_.begin() + static_cast<long>(begin),
                     triangles_.begin() + static_cast<long>(end));
    triangles_.insert(triangles_.begin() + static_cast<long>(begin), triangles.begin(),
                      triangles.end());
    const long shift = static_cast<long>(triangles.size()) - static_cast<long>(end - begin);
    for (size_t i = static_cast<size_t>(subMesh) + 1; i < subMeshStarts_.size(); ++i) {
        subMeshStarts_[i] = static_cast<size_t>(static_cast<long>(subMeshStarts_[i]) + shift);
    }
    // A lone start of 0 means the same as no starts, so the list returns to the empty form.
    if (subMeshStarts_.size() == 1) subMeshStarts_.clear();
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    triangles_.clear();
    subMeshStarts_.clear();
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size(), Vector3{0.0f});
    const size_t n = vertices_.size();
    // Adding to t rather than subtracting from the size avoids unsigned wrap-around on an empty
    // list; one or two leftover indices are ignored.
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // A triangle with an index outside the vertices is skipped whole, before it can read or
        // write past the arrays.
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n ||
            static_cast<size_t>(c) >= n) {
            continue;
        }
        // Unnormalised, so that larger faces weigh more.
        const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& v : normals) {
        const float len = glm::length(v);
        // The sum is zero for an unused vertex or when its faces cancel out, and dividing by that
        // length would give NaN.
        v = len > 0.0f ? v / len : Vector3{0.0f};
    }
    normals_ = std::move(normals);
    Touch();
}

// Results are built in locals and stored only at the end, so this mesh may itself be one of the
// parts. Each part brings its mesh's whole vertex array, even if the chosen sub-mesh uses little
// of it.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes,
                         bool useMatrices) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<std::vector<int>> lists;
    bool allNormals = true, allUV = true;
    for (const CombineInstance& part : parts) {
        if (!part.mesh) continue;
        const Mesh& m = *part.mesh;
        if (part.subMeshIndex < 0 || part.subMeshIndex >= m.subMeshCount()) {
            log::Error("Combining meshes: '{}' has no sub-mesh {}", m.name(), part.subMeshIndex);
            continue;
        }
        const Matrix4 matrix = useMatrices ? part.transform : Matrix4{1.0f};
        // Keeps normals perpendicular under uneven scaling: stretching x by 2 scales a normal's x
        // by 0.5, and the length is restored below.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(matrix));
        // A mirroring placement turns faces inside out unless their winding turns too.
        const bool mirrored = glm::determinant(glm::mat3(matrix)) < 0.0f;
        // Shifts the part's indices to where its vertices land: after 4 earlier vertices, index 2
        // becomes 6.
        const int base = static_cast<int>(vertices.size());
        for (const Vector3& v : m.vertices_)
            vertices.push_back(Vector3(matrix * Vector4(v, 1.0f)));
        const bool hasNormals = m.normals_.size() == m.vertices_.size();
        allNormals = allNormals && hasNormals;
        if (hasNormals) {
            for (const Vector3& nrm : m.normals_) {
                const Vector3 moved = normalMatrix * nrm;
                const float len = glm::length(moved);
                normals.push_back(len > 0.0f ? moved / len : Vector3{0.0f});
            }
        }
        const bool hasUV = m.uv_.size() == m.vertices_.size();
        allUV = allUV && hasUV;
        if (hasUV) uv.insert(uv.end(), m.uv_.begin(), m.uv_.end());

        // When merging, only the first accepted part opens a list. Otherwise each accepted part
        // does, so a skipped part leaves no empty sub-mesh and later ones move down.
        if (!mergeSubMeshes || lists.empty()) lists.emplace_back();
        std::vector<int>& out = lists.back();
        const size_t begin = m.SubMeshStart(part.subMeshIndex);
        const size_t end = m.SubMeshEnd(part.subMeshIndex);
        for (size_t t = begin; t + 2 < end; t += 3) {
            const int a = m.triangles_[t] + base;
            const int b = m.triangles_[t + 1] + base;
            const int c = m.triangles_[t + 2] + base;
            out.push_back(a);
            out.push_back(mirrored ? c : b);
            out.push_back(mirrored ? b : c);
        }
    }
    vertices_ = std::move(vertices);
    // One part without matching normals leaves this array shorter than the vertices, so it is
    // dropped for the whole result.
    normals_ = allNormals && !vertices_.empty() ? std::move(normals) : std::vector<Vector3>{};
    uv_ = allUV && !vertices_.empty() ? std::move(uv) : std::vector<Vector2>{};
    triangles_.clear();
    subMeshStarts_.clear();
    for (size_t i = 0; i < lists.size(); ++i) {
        // Starts are recorded only for two or more lists: lengths 6 and 3 give {0, 6}.
        if (lists.size() > 1) subMeshStarts_.push_back(triangles_.size());
        triangles_.insert(triangles_.end(), lists[i].begin(), lists[i].end());
    }
    Touch();
}

}  // namespace engine
