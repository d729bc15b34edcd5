#pragma once
// Draws a mesh (an asset, or one of the built-in shapes) with a shared material.
//
//   {"type": "MeshRenderer", "primitive": "Box", "material": "assets/materials/track.json"}
//   {"type": "MeshRenderer", "mesh": "assets/meshes/car_body.json", "material": ...}
//
// Coarser meshes can stand in for it further from the camera (a bot's car down the track is a
// few pixels across): each level of detail is drawn from its distance on, until a further one
// takes over.
//
//   "lods": [{"mesh": "assets/meshes/car_body_lod1.json", "distance": 14}, ...]

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/mesh.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/bounds.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"

namespace engine {

struct MeshLod {
    std::shared_ptr<Mesh> mesh;
    float distance = 0.0f;  // metres from the camera to the renderer's box from which it is drawn

    template <class V>
    void Reflect(V& v) {
        v.Field("mesh", mesh);
        v.Field("distance", distance);
    }
    std::string Check() const;
};

class MeshRenderer : public Component {
public:
    // Used when no mesh asset is given.
    PrimitiveType primitive = PrimitiveType::None;
    std::shared_ptr<Mesh> mesh;
    // Null draws plain white, lit.
    std::shared_ptr<Material> sharedMaterial;
    // Whether it casts shadows (the sun's, and its body's blob shadow); off for markers such as
    // an aiming arrow and for paint on the road.
    bool castShadows = true;
    // In any order; with none the mesh is drawn at every distance.
    std::vector<MeshLod> lods;

    // The mesh drawn: the asset, else the shape; null when neither is set.
    const std::shared_ptr<Mesh>& drawnMesh() const;
    // The mesh drawn `distance` metres from the camera: the level of detail with the furthest
    // distance it has reached, else the drawn mesh.
    const std::shared_ptr<Mesh>& MeshAtDistance(float distance) const;
    // The drawn mesh's box in world space; empty at the object's position without a mesh.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("primitive", primitive);
        v.Field("mesh", mesh);
        v.Field("material", sharedMaterial);
        v.Field("castShadows", castShadows);
        v.Field("lods", lods);
    }

private:
    // The drawn mesh's own box, kept while the mesh does not change.
    mutable std::uint64_t boundsVersion_ = 0;
    mutable std::int64_t boundsMesh_ = 0;
    mutable Bounds localBounds_;
};

}  // namespace engine
