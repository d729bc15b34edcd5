#pragma once
// Replays a draw list with OpenGL ES 3.0 on the current context: the sun's depth map first, then
// meshes with the lit or unlit material shader, the sea and the sky behind them, then blob
// shadows, then blended things back to front, then overlay text.
// Mesh buffers and textures are uploaded on first use and kept while they are drawn.
// The class's work is spread by job: the frame (here in gl_renderer.cpp), the shader programs
// (_programs; their sources are shaders/*.glsl, built into the program), the passes (_passes),
// the sun's depth map (_shadow_map), and the buffers and textures on the GPU (_resources).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/overlay.hpp"
#include "engine/render/screen_space.hpp"

namespace engine {

struct RenderStats {
    int drawCalls = 0;  // every pass's, the shadow map's included
    int shadowDrawCalls = 0;
    int shadowMapSize = 0;  // 0: no shadow map this frame
    int materialChanges = 0;
    int triangles = 0;        // on screen
    int shadowTriangles = 0;  // in the shadow map
};

class GlRenderer {
public:
    // Textures are read from under `assetsRoot`. Needs a current GL ES 3 context.
    explicit GlRenderer(std::filesystem::path assetsRoot);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // What a texture file may hold; a larger one is drawn white, with one error.
    void SetPictureLimits(const PictureLimits& limits) { pictureLimits_ = limits; }

    // False when the shaders did not build (logged); nothing is drawn then.
    bool ok() const { return meshOk_ && dynamicProgram_ != 0; }

    // The screen-space batch goes over the 3D frame and under the overlay labels.
    void Draw(const DrawList& list, const std::vector<Overlay::Label>& labels, Font* font,
              const ScreenBatch* screen = nullptr);
    // The frame just drawn, before it is presented, top row first; alpha is always opaque.
    Image ReadPixels(int width, int height) const;
    const RenderStats& stats() const { return stats_; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::uint64_t version = 0;
        long lastUsed = 0;
    };
    // The lighting block the mesh and water shaders share.
    struct LightingUniforms {
        int shadowMap, depthBias, cameraPosition, fogOn, fogColor, fog;
    };
    struct MeshUniforms {
        int viewProjection, color, toLight, lightColor, ambient, texture;
        int groundAmbient, shadowViewProjection, normalBias;
        LightingUniforms lighting;
    };
    // The switches a mesh shader variant is built with; a shadowed one is also lit.
    enum MeshVariant : unsigned {
        kTextured = 1,
        kLit = 2,
        kShadowed = 4,
        kUnfogged = 8,
        kMeshVariants = 16
    };
    struct MeshProgram {
        unsigned id = 0;
        MeshUniforms u{};
        long frameSet = -1;  // the frame whose camera and light it was last given
    };
    struct DynamicUniforms {
        int viewProjection, tint, mode, texture;
    };

    // An instance: its model matrix, then its normal matrix (mat3), as the shaders read them.
    static constexpr int kInstanceFloats = 16 + 9;
    static constexpr unsigned kModelAttribute = 3, kNormalMatrixAttribute = 7;
    // Turns the instance attributes of the bound vertex array on, one step per instance.
    static void EnableInstanceAttributes(bool normals);

    void BuildPrograms();
    GpuMesh* MeshFor(const DrawCommand& c);
    static void Upload(GpuMesh& m, const void* vertices, std::size_t vertexBytes,
                       const std::vector<std::uint32_t>& indices);
    // The mesh's shape in the depth map: positions only, fine roundings merged.
    GpuMesh* CasterFor(const DrawCommand& c);
    static LightingUniforms LightingUniformsOf(unsigned program);
    void SetLighting(const LightingUniforms& u, const DrawList& list);
    // The depth texture the sun's shadows are read from, made (again) at `size`.
    bool ShadowTarget(int size);
    void DrawShadowMap(const DrawList& list);
    void DrawWater(const DrawList& list);
    void DrawSky(const DrawList& list);
    // A texture with mipmaps that repeats; `flipRows` when the picture's first row is its top.
    static unsigned MakeTexture(int w, int h, const std::uint8_t* rgba, bool flipRows);
    unsigned TextureFor(const std::string& path);
    unsigned AtlasTexture(const Font::Atlas& atlas);
    // A texture for a picture in memory, made on first use and freed once the picture is gone.
    unsigned PictureTexture(const std::shared_ptr<const Image>& picture);
    // Pictures and text atlases that are gone take their textures with them.
    void ReleaseGonePictures();
    // The variant a material is drawn with, given this frame's camera and light on first use.
    void UseMeshProgram(const DrawList& list, const DrawCommand& c);
    void UseDynamicProgram(const DrawList& list);
    void BindMaterial(const Material* material);
    // Every mesh drawn this frame (shadow map, opaque, blended, in that order) has its model and
    // normal matrices in one instance buffer, uploaded once; a run of copies is one draw.
    void PackInstances(const DrawList& list);
    // Points the bound vertex array's instance attributes at the run starting at `first`.
    void BindInstances(std::size_t first, bool normals);
    // Draws `count` copies of the command's mesh, the instances from `first` on.
    void DrawMesh(const DrawCommand& c, std::size_t first, int count);
    // Draws the dynamic triangles of `count` commands whose index ranges follow one another.
    void DrawDynamic(const DrawCommand& c, int count);
    // The state both flat passes draw in: no depth test, blended, the dynamic program under
    // `ortho`, with `vertices` and `indices` uploaded and texture unit 0 active.
    void BeginFlat(const Matrix4& ortho, const std::vector<DynamicVertex>& vertices,
                   const std::vector<std::uint32_t>& indices);
    void DrawScreen(const ScreenBatch& batch);
    void DrawLabels(const DrawList& list, const std::vector<Overlay::Label>& labels, Font& font);
    void Sweep();

    std::filesystem::path assetsRoot_;
    PictureLimits pictureLimits_;
    std::array<MeshProgram, kMeshVariants> meshPrograms_{};
    bool meshOk_ = true;
    const MeshProgram* mesh_ = nullptr;  // the variant in use
    unsigned dynamicProgram_ = 0;
    unsigned depthProgram_ = 0, skyProgram_ = 0, waterProgram_ = 0;
    struct {
        int shadowViewProjection;
    } depthU_{};
    struct {
        int inverseViewProjection, cameraPosition, skyColor, horizonColor, toLight, lightColor;
    } skyU_{};
    struct {
        int viewProjection, center, halfSize, color, deepColor, waves, time, toLight, lightColor,
            ambient;
        LightingUniforms lighting;
    } waterU_{};
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    bool shadowMapReady_ = false;  // drawn this frame
    unsigned emptyVao_ = 0;        // for shapes made in the vertex shader
    DynamicUniforms du_{};
    unsigned dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0;
    unsigned instanceVbo_ = 0;
    std::vector<float> instances_;  // kept between frames: packing allocates nothing once warm
    unsigned white_ = 0;
    unsigned screenSampler_ = 0;
    std::unordered_map<std::int64_t, GpuMesh> meshes_;
    std::unordered_map<std::int64_t, GpuMesh> casterMeshes_;
    std::map<std::string, unsigned> textures_;
    struct AtlasTexture_ {
        std::weak_ptr<const Font::Atlas> atlas;
        unsigned texture = 0;
    };
    std::map<const Font::Atlas*, AtlasTexture_> atlases_;
    struct PictureTexture_ {
        std::weak_ptr<const Image> picture;
        unsigned texture = 0;
    };
    std::map<const Image*, PictureTexture_> pictures_;
    long frame_ = 0;
    unsigned program_ = 0;
    const Material* boundMaterial_ = nullptr;
    bool materialBound_ = false;
    RenderStats stats_;
};

}  // namespace engine
