#pragma once
// One frame's drawing, worked out on the CPU with no GL: the camera, the light, the opaque
// meshes grouped by material, the blob shadows, and the blended things (transparent meshes,
// particles, trails) from back to front. Particles, trails and shadows are built here as
// camera-ready triangles in one shared vertex list. The GL renderer only replays it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/mathf.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

class Component;
class GameObject;
class Mesh;
class Material;
class World;

// A point of a trail: where it was laid and when (game time).
struct TrailPoint {
    Vector3 position{0.0f};
    double time = 0.0;
};

struct DynamicVertex {
    Vector3 position;
    Vector4 color;
    Vector2 uv;
};

enum class DrawShape : std::uint8_t {
    Mesh,      // a mesh with its model matrix
    Solid,     // dynamic triangles, textured by the material when it has a texture
    SoftDisc,  // dynamic quads drawn as round discs fading at the rim (particles, shadows)
};

struct DrawCommand {
    DrawShape shape = DrawShape::Mesh;
    const Mesh* mesh = nullptr;
    std::int64_t meshId = 0;
    std::uint64_t meshVersion = 0;
    const Material* material = nullptr;  // null: plain white, lit
    Matrix4 model{1.0f};
    std::uint32_t firstIndex = 0;  // dynamic shapes: a range of DrawList::indices
    std::uint32_t indexCount = 0;
    float depth = 0.0f;  // distance from the camera, for blending back to front
    // Meshes: whether any of it lies where the sun's map can darken it, and whether any of it
    // reaches into the fog. Left out, the shader leaves out what would change nothing.
    bool shadowed = true;
    bool fogged = true;
};

struct DrawList {
    bool hasCamera = false;
    int width = 1, height = 1;
    Matrix4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    Vector3 cameraPosition{0.0f};
    Vector4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool hasLight = false;
    Vector3 toLight{0.0f, 1.0f, 0.0f};  // unit vector towards the light
    Vector3 lightColor{0.0f};           // colour times intensity
    Vector3 ambient{1.0f};              // from the sky, on faces turned up
    Vector3 groundAmbient{1.0f};        // from the ground, on faces turned down
    float time = 0.0f;                  // game time, for what moves by itself (waves)

    // The directional light's depth map: what it sees through `shadowViewProjection` (world to
    // the map's clip space), fitted around the part of the world the camera sees up close.
    struct ShadowMap {
        bool enabled = false;
        int size = 1024;
        Matrix4 viewProjection{1.0f};
        Vector3 center{0.0f};  // of the sphere it covers
        float radius = 0.0f;
        float reach = 0.0f;  // from the camera: the farthest point that takes a shadow
        float depth = 0.0f;  // of its box along the light: the farthest a shadow can fall
        float depthBias = 0.0f, normalBias = 0.0f;
    } shadowMap;

    // The world around the track; `enabled` false draws the camera's plain background.
    struct Surroundings {
        bool enabled = false;
        Vector3 skyColor{0.0f}, horizonColor{0.0f};
        bool fog = false;
        float fogStart = 0.0f, fogEnd = 1.0f;
        bool water = false;
        float waterHeight = 0.0f;
        Vector3 waterColor{0.0f}, waterDeepColor{0.0f};
        float waveScale = 1.0f, waveSpeed = 0.0f;
    } surroundings;

    std::vector<DrawCommand> opaque;       // grouped by material, then mesh
    std::vector<DrawCommand> casters;      // opaque meshes inside the shadow map, by mesh
    std::vector<DrawCommand> shadows;      // on the ground, under everything blended
    std::vector<DrawCommand> transparent;  // far to near
    std::vector<DynamicVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear();
};

// How many commands from `i` on are copies of its mesh that one instanced draw can take: the same
// mesh and, with `sameMaterial`, the same material, shader switches and facing (a mirrored copy
// turns its corners the other way round on screen). Order is kept, so blending is unchanged.
std::size_t InstanceRun(const std::vector<DrawCommand>& commands, std::size_t i, bool sameMaterial);
// How many dynamic commands from `i` on are one draw: the same shape and material, their index
// ranges end to end in the order given.
std::size_t DynamicRun(const std::vector<DrawCommand>& commands, std::size_t i);

// Where a blob shadow lands.
struct GroundHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;  // from where the probe started
};

// What the renderer asks of whoever simulates the world (the physics) to lay blob shadows: which
// moving thing a renderer belongs to, and what lies below it. Without both there are no shadows.
struct BlobShadowProbe {
    // The moving body whose shadow a renderer's object adds to; null when it casts none. Every
    // renderer of one body makes one shadow around all of them.
    std::function<const Component*(const GameObject& rendererObject)> casterOf;
    // The nearest ground straight down from `from` within `maxDistance`, on any layer but
    // `ownLayer` (a car's shadow falls on the road, never on the car); false when there is none.
    std::function<bool(World& world, const Vector3& from, float maxDistance, int ownLayer,
                       GroundHit& hit)>
        groundBelow;

    explicit operator bool() const { return casterOf && groundBelow; }
};

// Every moving body with renderers casts a soft round shadow straight down onto the ground the
// probe finds below it.
struct DrawListOptions {
    // The light's depth-map shadows, when its settings ask for them.
    bool shadowMaps = true;
    bool blobShadows = true;
    float shadowOpacity = 0.45f;
    // With the light's shadow map drawn the sun's shadow falls sideways, so the blob under a
    // car only marks where it will land: fainter, and only once it is off the ground.
    float shadowOpacityWithMap = 0.3f;
    float blobLiftWithMap = 0.15f;   // metres above the ground before the blob shows
    float shadowMaxDistance = 6.0f;  // how far above the ground a body still casts one
    BlobShadowProbe shadowProbe;
};

class DrawListBuilder {
public:
    DrawListBuilder();
    ~DrawListBuilder();
    // Fills `out` for the world's main camera and screen. Without a camera the list says so and
    // holds nothing to draw.
    void Build(World& world, DrawList& out, const DrawListOptions& options = {});

private:
    // Kept between frames so that building a frame allocates nothing once warmed up.
    std::vector<std::pair<const Component*, Bounds>> bodies_;
    std::vector<TrailPoint> trailPoints_;
};

}  // namespace engine
