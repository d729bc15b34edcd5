#pragma once
// A triangle mesh: vertices, per-vertex normals and texture coordinates, and triangle index lists
// split into sub-meshes. Meshes are assets, shared by the colliders (and renderers) that use them;
// every change bumps the version so that shapes built from a mesh know when to rebuild.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

class Mesh;

// One mesh to merge: which of its sub-meshes, and where it goes.
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4 transform{1.0f};
};

class Mesh : public Asset {
public:
    std::string KindName() const override { return "Mesh"; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    // Empty, or one per vertex.
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetUV(std::vector<Vector2> uv);

    // The triangles of every sub-mesh, one sub-mesh after another, three indices each.
    const std::vector<int>& triangles() const { return triangles_; }
    // Replaces all triangles with one sub-mesh.
    void SetTriangles(std::vector<int> triangles);
    int subMeshCount() const;
    std::vector<int> GetTriangles(int subMesh) const;
    // Replaces one sub-mesh, adding empty ones up to it when needed.
    void SetTriangles(const std::vector<int>& triangles, int subMesh);

    void Clear();
    // Each vertex's normal: the area-weighted mean of the faces that use it, (0, 0, 0) for a
    // vertex that no triangle uses. A face's normal is cross(b - a, c - a).
    void RecalculateNormals();
    // Replaces this mesh with the given ones merged: vertices (moved by each transform when
    // useMatrices), normals and texture coordinates (kept when every part has them), and the
    // chosen sub-mesh of each part, all in one sub-mesh when mergeSubMeshes, else one sub-mesh
    // per part. Parts without a mesh are skipped.
    void CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true,
                       bool useMatrices = true);

    // Changes with every edit.
    std::uint64_t version() const { return version_; }

    template <class V>
    void Reflect(V& v) {
        v.Field("vertices", vertices_);
        v.Field("normals", normals_);
        v.Field("uv", uv_);
        v.Field("triangles", triangles_);
    }

private:
    void Touch() { ++version_; }
    // First index of each sub-mesh in triangles_; empty means one sub-mesh holding all.
    size_t SubMeshStart(int subMesh) const;
    size_t SubMeshEnd(int subMesh) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<int> triangles_;
    std::vector<size_t> subMeshStarts_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
