/*
 * Replays a finished DrawList through OpenGL and reads the picture back. Draw uploads the mesh
 * instances first, then renders the shadow map, the opaque meshes, water and sky, the blob
 * shadows, the blended things and last the screen batch and labels. The passes share one instance
 * buffer, so the order in which PackInstances writes it must match the order in which Draw counts
 * through it. GPU copies of meshes are cached and dropped by Sweep when they go unused.
 */
#include "engine/render/gl_renderer.hpp"

#include <glm/gtc/type_ptr.hpp>
#include "gl_api.hpp"

#include <cstring>

namespace engine {

namespace {

// Writes into whichever vertex array is bound and points it at the bound GL_ARRAY_BUFFER, so both
// must be bound first. Locations 0, 1 and 2 have to agree with the dynamic shader's inputs.
void SetupDynamicAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
}

}  // namespace

// Needs a current GL context, as the destructor does.
GlRenderer::GlRenderer(std::filesystem::path assetsRoot) : assetsRoot_(std::move(assetsRoot)) {
    BuildPrograms();
    glGenVertexArrays(1, &emptyVao_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white, false);
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynIbo_);
    glGenBuffers(1, &instanceVbo_);
    // The vertex array remembers the index buffer and, for each attribute, the vertex buffer bound
    // when its pointer was set. It is unbound at the end so that later bindings do not alter it.
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    SetupDynamicAttributes();
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    for (auto* cache : {&meshes_, &casterMeshes_}) {
        for (auto& [id, m] : *cache) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
    }
    for (auto& [path, t] : textures_) {
        // A path may map to the shared white texture, which is deleted once, further down.
        if (t != white_) glDeleteTextures(1, &t);
    }
    for (auto& [atlas, t] : atlases_)
        glDeleteTextures(1, &t.texture);
    for (auto& [image, p] : pictures_)
        glDeleteTextures(1, &p.texture);
    if (screenSampler_) glDeleteSamplers(1, &screenSampler_);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteBuffers(1, &dynIbo_);
    glDeleteBuffers(1, &instanceVbo_);
    for (const MeshProgram& m : meshPrograms_)
        if (m.id) glDeleteProgram(m.id);
    if (dynamicProgram_) glDeleteProgram(dynamicProgram_);
    for (unsigned p : {depthProgram_, skyProgram_, waterProgram_})
        if (p) glDeleteProgram(p);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    glDeleteVertexArrays(1, &emptyVao_);
}

void GlRenderer::Draw(const DrawList& list, const std::vector<Overlay::Label>& labels, Font* font,
                      const ScreenBatch* screen) {
    // Counted before anything is drawn, since the frame number is what Sweep measures a mesh's age
    // against.
    ++frame_;
    stats_ = {};
    program_ = 0;
    materialBound_ = false;
    glViewport(0, 0, list.width, list.height);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    // glClear obeys the depth mask: with writes off, the old depth would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The target is already cleared here, so a renderer that is not ok still shows the background
    // colour.
    if (!ok()) return;

    if (list.hasCamera) {
        // Comes before the mesh draws, the shadow map's included, because they read their matrices
        // from this buffer.
        PackInstances(list);
        DrawShadowMap(list);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMapReady_ ? shadowTexture_ : 0);
        glActiveTexture(GL_TEXTURE0);
        // Frame-wide values, set once per program (the mesh variants' on first use).
        glUseProgram(dynamicProgram_);
        glUniformMatrix4fv(du_.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
        glUniform1i(du_.texture, 0);
        glUseProgram(0);

        // Faces whose corners run clockwise on screen face the camera, in this left-handed world.
        glFrontFace(GL_CW);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Casters fill the start of the instance buffer, so opaque meshes begin after them. With 2
        // casters and 5 opaque commands, the opaque ones use records 2 to 6 and the first
        // transparent mesh uses 7.
        std::size_t instance = list.casters.size();
        for (std::size_t i = 0; i < list.opaque.size();) {
            const std::size_t n = InstanceRun(list.opaque, i, true);
            UseMeshProgram(list, list.opaque[i]);
            DrawMesh(list.opaque[i], instance, static_cast<int>(n));
            i += n;
            instance += n;
        }
        // After the opaque things, so that only what they leave uncovered is shaded.
        DrawWater(list);
        DrawSky(list);
        program_ = 0;

        if (!list.vertices.empty()) {
            // Binding the vertex array also brings back its index buffer, which the second upload
            // goes to. The vertex buffer is not part of that state and is bound by hand.
            glBindVertexArray(dynVao_);
            glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DynamicVertex)),
                         list.vertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                         list.indices.data(), GL_STREAM_DRAW);
        }
        glEnable(GL_BLEND);
        // Colour blends; the frame's alpha stays opaque, so a captured picture has no holes.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Blended things are still tested against the opaque depth but leave none of their own, so
        // they cannot hide one another.
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the triangles slightly towards the camera in depth, so that shadows lying on the
        // ground do not flicker against it.
        glPolygonOffset(-1.0f, -4.0f);
        glDisable(GL_CULL_FACE);
        for (std::size_t i = 0; i < list.shadows.size();) {
            const std::size_t n = DynamicRun(list.shadows, i);
            UseDynamicProgram(list);
            DrawDynamic(list.shadows[i], static_cast<int>(n));
            i += n;
        }
        // Meshes and dynamic shapes can alternate in depth order, so each run sets the culling and
        // offset it needs instead of relying on the run before. Only meshes move `instance` on,
        // just as only meshes were packed.
        for (std::size_t i = 0; i < list.transparent.size();) {
            const DrawCommand& c = list.transparent[i];
            std::size_t n = 1;
            if (c.shape == DrawShape::Mesh) {
                n = InstanceRun(list.transparent, i, true);
                glDisable(GL_POLYGON_OFFSET_FILL);
                glEnable(GL_CULL_FACE);
                UseMeshProgram(list, c);
                DrawMesh(c, instance, static_cast<int>(n));
                instance += n;
            } else {
                n = DynamicRun(list.transparent, i);
                glEnable(GL_POLYGON_OFFSET_FILL);
                glDisable(GL_CULL_FACE);
                UseDynamicProgram(list);
                DrawDynamic(c, static_cast<int>(n));
            }
            i += n;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // Depth writes are off since the blended passes began; turned back on for whatever draws
        // next.
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    // Screen drawing does not depend on a camera, so menus and labels still appear without one.
    // Labels come last and land on top.
    if (screen && !screen->indices.empty()) DrawScreen(*screen);
    if (font && !labels.empty()) DrawLabels(list, labels, *font);
    glBindVertexArray(0);
    glUseProgram(0);
    program_ = 0;
    if (frame_ % 120 == 0) Sweep();
}

// Writes one record per mesh command: 16 floats of model matrix, then 9 of normal matrix, column
// by column. That total of 25 must equal kInstanceFloats. A mesh that is both caster and opaque
// gets two records.
void GlRenderer::PackInstances(const DrawList& list) {
    instances_.clear();
    auto pack = [&](const DrawCommand& c, bool normals) {
        const float* m = glm::value_ptr(c.model);
        instances_.insert(instances_.end(), m, m + 16);
        // The depth map needs no normals; its rows are left at zero.
        const glm::mat3 n =
            normals ? glm::transpose(glm::inverse(glm::mat3(c.model))) : glm::mat3(0.0f);
        const float* nf = glm::value_ptr(n);
        instances_.insert(instances_.end(), nf, nf + 9);
    };
    for (const DrawCommand& c : list.casters)
        pack(c, false);
    for (const DrawCommand& c : list.opaque)
        pack(c, true);
    // Dynamic shapes are skipped, as their vertices are already in world space and need no matrix.
    for (const DrawCommand& c : list.transparent)
        if (c.shape == DrawShape::Mesh) pack(c, true);
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                 instances_.data(), GL_STREAM_DRAW);
}

// Starts a run at record `first` by shifting the attribute pointers. The mesh's vertex array must
// be bound, since that is what they are stored in. With 25 floats a record, `first` = 7 starts at
// byte 700 and its normal matrix at 764.
void GlRenderer::BindInstances(std::size_t first, bool normals) {
    constexpr GLsizei stride = kInstanceFloats * sizeof(float);
    const std::uintptr_t base = first * stride;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A matrix attribute takes one location per column, so a 4x4 needs four in a row and the 3x3
    // below needs three.
    for (GLuint k = 0; k < 4; ++k) {
        glVertexAttribPointer(kModelAttribute + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
    }
    if (!normals) return;
    for (GLuint k = 0; k < 3; ++k) {
        glVertexAttribPointer(kNormalMatrixAttribute + k, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + k * 3) * sizeof(float)));
    }
}

// Reads from the framebuffer bound for reading. A width or height of zero or less gives an empty
// image.
Image GlRenderer::ReadPixels(int width, int height) const {
    Image img;
    if (width <= 0 || height <= 0) return img;
    std::vector<std::uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.width = width;
    img.height = height;
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first and the image wants the top one first, so rows are copied in
    // reverse: at height 3, row 0 comes from raw row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&img.rgba[static_cast<size_t>(y) * row],
                    &raw[static_cast<size_t>(height - 1 - y) * row], row);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

// Draw calls this every 120 frames, so an unused mesh lasts somewhat longer than its limit: one
// last used in frame 119 goes at frame 240, one used in frame 120 stays until 360.
void GlRenderer::Sweep() {
    for (auto* cache : {&meshes_, &casterMeshes_}) {
        for (auto it = cache->begin(); it != cache->end();) {
            if (frame_ - it->second.lastUsed > 120) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                // Erasing returns the next entry, so the iterator advances by hand only when
                // nothing was removed.
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace engine
