#pragma once
// Replays a draw list with OpenGL ES 3.0 on the current context: meshes with the lit or unlit
// material shader, then blob shadows, then blended things back to front, then overlay text.
// Mesh buffers and textures are uploaded on first use and kept while they are drawn.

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
    int drawCalls = 0;
    int materialChanges = 0;
    int triangles = 0;
};

class GlRenderer {
public:
    // Textures are read from under `assetsRoot`. Needs a current GL ES 3 context.
    explicit GlRenderer(std::filesystem::path assetsRoot);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the shaders did not build (logged); nothing is drawn then.
    bool ok() const { return meshProgram_ != 0 && dynamicProgram_ != 0; }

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
    struct MeshUniforms {
        int model, normalMatrix, viewProjection, color, lit, toLight, lightColor, ambient, texture;
    };
    struct DynamicUniforms {
        int viewProjection, tint, mode, texture;
    };

    GpuMesh* MeshFor(const DrawCommand& c);
    unsigned TextureFor(const std::string& path);
    unsigned AtlasTexture(const Font::Atlas& atlas);
    // A texture for a picture in memory, made on first use and freed once the picture is gone.
    unsigned PictureTexture(const std::shared_ptr<const Image>& picture);
    void ReleaseGonePictures();
    void UseMeshProgram(const DrawList& list);
    void UseDynamicProgram(const DrawList& list);
    void BindMaterial(const Material* material);
    void DrawMesh(const DrawCommand& c);
    void DrawDynamic(const DrawCommand& c);
    void DrawScreen(const ScreenBatch& batch);
    void DrawLabels(const DrawList& list, const std::vector<Overlay::Label>& labels, Font& font);
    void Sweep();

    std::filesystem::path assetsRoot_;
    unsigned meshProgram_ = 0, dynamicProgram_ = 0;
    MeshUniforms mu_{};
    DynamicUniforms du_{};
    unsigned dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0;
    unsigned white_ = 0;
    unsigned screenSampler_ = 0;
    std::unordered_map<std::int64_t, GpuMesh> meshes_;
    std::map<std::string, unsigned> textures_;
    std::map<const Font::Atlas*, unsigned> atlases_;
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
