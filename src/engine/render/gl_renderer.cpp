#include "engine/render/gl_renderer.hpp"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mesh.hpp"
#include "engine/render/material.hpp"

namespace engine {

namespace {

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
out vec3 v_normal;
out vec2 v_uv;
void main() {
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
)";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform bool u_lit;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 c = u_color * texture(u_texture, v_uv);
    if (u_lit) {
        vec3 n = normalize(v_normal);
        c.rgb *= u_ambient + u_lightColor * max(dot(n, u_toLight), 0.0);
    }
    o_color = c;
}
)";

const char* kDynamicVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewProjection;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Modes: 0 textured, 1 soft round disc, 2 text (coverage in the red channel).
const char* kDynamicFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_tint;
uniform int u_mode;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 c = v_color * u_tint;
    if (u_mode == 0) {
        c *= texture(u_texture, v_uv);
    } else if (u_mode == 1) {
        float r = length(v_uv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, r);
    } else {
        c.a *= texture(u_texture, v_uv).r;
    }
    if (c.a <= 0.002) discard;
    o_color = c;
}
)";

unsigned Compile(GLenum kind, const char* source, const char* name) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof(info) - 1, nullptr, info);
        log::Error("shader {} does not compile: {}", name, info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const char* vs, const char* fs, const char* name) {
    const unsigned v = Compile(GL_VERTEX_SHADER, vs, name);
    const unsigned f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof(info) - 1, nullptr, info);
        log::Error("shader {} does not link: {}", name, info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

unsigned MakeTexture(int w, int h, const std::uint8_t* rgba, bool flipRows) {
    std::vector<std::uint8_t> rows;
    const std::uint8_t* data = rgba;
    if (flipRows) {
        // GL's first row is the bottom one, so texture v = 0 is the picture's bottom edge.
        rows.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            std::memcpy(&rows[static_cast<size_t>(y) * w * 4],
                        rgba + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
        }
        data = rows.data();
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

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

GlRenderer::GlRenderer(std::filesystem::path assetsRoot) : assetsRoot_(std::move(assetsRoot)) {
    meshProgram_ = Link(kMeshVertex, kMeshFragment, "mesh");
    dynamicProgram_ = Link(kDynamicVertex, kDynamicFragment, "dynamic");
    if (meshProgram_) {
        auto u = [&](const char* n) { return glGetUniformLocation(meshProgram_, n); };
        mu_ = {u("u_model"),      u("u_normalMatrix"), u("u_viewProjection"),
               u("u_color"),      u("u_lit"),          u("u_toLight"),
               u("u_lightColor"), u("u_ambient"),      u("u_texture")};
    }
    if (dynamicProgram_) {
        auto u = [&](const char* n) { return glGetUniformLocation(dynamicProgram_, n); };
        du_ = {u("u_viewProjection"), u("u_tint"), u("u_mode"), u("u_texture")};
    }
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white, false);
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynIbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    SetupDynamicAttributes();
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [path, t] : textures_) {
        if (t != white_) glDeleteTextures(1, &t);
    }
    for (auto& [atlas, t] : atlases_)
        glDeleteTextures(1, &t);
    for (auto& [image, p] : pictures_)
        glDeleteTextures(1, &p.texture);
    if (screenSampler_) glDeleteSamplers(1, &screenSampler_);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteBuffers(1, &dynIbo_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (dynamicProgram_) glDeleteProgram(dynamicProgram_);
}

GlRenderer::GpuMesh* GlRenderer::MeshFor(const DrawCommand& c) {
    GpuMesh& m = meshes_[c.meshId];
    m.lastUsed = frame_;
    if (m.vao && m.version == c.meshVersion) return &m;
    const Mesh& mesh = *c.mesh;
    const auto& pos = mesh.vertices();
    const auto& nor = mesh.normals();
    const auto& uv = mesh.uv();
    std::vector<Vector3> computed;
    const std::vector<Vector3>* normals = &nor;
    if (nor.size() != pos.size()) {
        // Normals from the faces, area-weighted, as the mesh itself would work them out.
        computed.assign(pos.size(), Vector3(0.0f));
        const auto& t = mesh.triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const int a = t[i], b = t[i + 1], cc = t[i + 2];
            if (a < 0 || b < 0 || cc < 0 || static_cast<size_t>(std::max({a, b, cc})) >= pos.size())
                continue;
            const Vector3 n = glm::cross(pos[b] - pos[a], pos[cc] - pos[a]);
            computed[a] += n;
            computed[b] += n;
            computed[cc] += n;
        }
        for (Vector3& n : computed)
            n = glm::length(n) > 0.0f ? glm::normalize(n) : Vector3(0.0f, 1.0f, 0.0f);
        normals = &computed;
    }
    std::vector<MeshVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        const Vector3& n = (*normals)[i];
        const Vector2 t = i < uv.size() ? uv[i] : Vector2(0.0f);
        verts[i] = MeshVertex{{pos[i].x, pos[i].y, pos[i].z}, {n.x, n.y, n.z}, {t.x, t.y}};
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.triangles().size());
    for (int i : mesh.triangles()) {
        // An index outside the vertices is dropped with its triangle rather than read out of
        // bounds.
        indices.push_back(
            i >= 0 && static_cast<size_t>(i) < pos.size() ? static_cast<std::uint32_t>(i) : 0u);
    }
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                 verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(indices.size());
    m.version = c.meshVersion;
    return &m;
}

unsigned GlRenderer::TextureFor(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    unsigned t = white_;
    const std::string normalized = AssetDatabase::Normalize(path);
    std::string error;
    if (normalized.empty()) {
        log::Error("texture \"{}\" is not a path inside the assets folder; drawn white", path);
    } else {
        const Image img = Image::Load(assetsRoot_ / normalized, error);
        if (img.empty()) {
            log::Error("texture {}; drawn white", error);
        } else {
            t = MakeTexture(img.width, img.height, img.rgba.data(), true);
        }
    }
    textures_[path] = t;  // a bad texture is reported once
    return t;
}

unsigned GlRenderer::PictureTexture(const std::shared_ptr<const Image>& picture) {
    auto it = pictures_.find(picture.get());
    // The same address may come back for a new picture once the old one is gone.
    if (it != pictures_.end() && it->second.picture.lock() == picture) return it->second.texture;
    if (it != pictures_.end()) {
        glDeleteTextures(1, &it->second.texture);
        pictures_.erase(it);
    }
    if (picture->empty()) return white_;
    const unsigned t = MakeTexture(picture->width, picture->height, picture->rgba.data(), true);
    pictures_[picture.get()] = PictureTexture_{picture, t};
    return t;
}

void GlRenderer::ReleaseGonePictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned GlRenderer::AtlasTexture(const Font::Atlas& atlas) {
    auto it = atlases_.find(&atlas);
    if (it != atlases_.end()) return it->second;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlases_[&atlas] = t;
    return t;
}

void GlRenderer::UseMeshProgram(const DrawList&) {
    if (program_ == meshProgram_) return;
    program_ = meshProgram_;
    glUseProgram(meshProgram_);
    materialBound_ = false;
}

void GlRenderer::UseDynamicProgram(const DrawList&) {
    if (program_ == dynamicProgram_) return;
    program_ = dynamicProgram_;
    glUseProgram(dynamicProgram_);
    glBindVertexArray(dynVao_);
}

void GlRenderer::BindMaterial(const Material* material) {
    if (materialBound_ && material == boundMaterial_) return;
    materialBound_ = true;
    boundMaterial_ = material;
    ++stats_.materialChanges;
    const Color c = material ? material->color : Color{};
    glUniform4f(mu_.color, c.r, c.g, c.b, c.a);
    glUniform1i(mu_.lit, material ? material->lit : 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D,
                  material && !material->texture.empty() ? TextureFor(material->texture) : white_);
}

void GlRenderer::DrawMesh(const DrawCommand& c) {
    GpuMesh* m = MeshFor(c);
    if (!m || m->indexCount == 0) return;
    BindMaterial(c.material);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(c.model)));
    glUniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(c.model));
    glUniformMatrix3fv(mu_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glBindVertexArray(m->vao);
    // A mirrored model (one negative scale, as a spring stretched past its rest) turns its
    // corners the other way round on screen; culling must follow or it shows its inside.
    const bool mirrored = glm::determinant(glm::mat3(c.model)) < 0.0f;
    if (mirrored) glFrontFace(GL_CCW);
    glDrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
    if (mirrored) glFrontFace(GL_CW);
    ++stats_.drawCalls;
    stats_.triangles += m->indexCount / 3;
}

void GlRenderer::DrawDynamic(const DrawCommand& c) {
    if (c.indexCount == 0) return;
    const Material* mat = c.material;
    const Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // the builder has folded the material colour in
    glUniform4f(du_.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1i(du_.mode, c.shape == DrawShape::SoftDisc ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mat && !mat->texture.empty() ? TextureFor(mat->texture) : white_);
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(c.indexCount / 3);
}

void GlRenderer::Draw(const DrawList& list, const std::vector<Overlay::Label>& labels, Font* font,
                      const ScreenBatch* screen) {
    ++frame_;
    stats_ = {};
    program_ = 0;
    materialBound_ = false;
    glViewport(0, 0, list.width, list.height);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ok()) return;

    if (list.hasCamera) {
        // Frame-wide values, set once per program.
        glUseProgram(meshProgram_);
        glUniformMatrix4fv(mu_.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
        glUniform3fv(mu_.toLight, 1, glm::value_ptr(list.toLight));
        const Vector3 light = list.hasLight ? list.lightColor : Vector3(0.0f);
        glUniform3fv(mu_.lightColor, 1, glm::value_ptr(light));
        glUniform3fv(mu_.ambient, 1, glm::value_ptr(list.ambient));
        glUniform1i(mu_.texture, 0);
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
        for (const DrawCommand& c : list.opaque) {
            UseMeshProgram(list);
            DrawMesh(c);
        }

        if (!list.vertices.empty()) {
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
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glDisable(GL_CULL_FACE);
        for (const DrawCommand& c : list.shadows) {
            UseDynamicProgram(list);
            DrawDynamic(c);
        }
        for (const DrawCommand& c : list.transparent) {
            if (c.shape == DrawShape::Mesh) {
                glDisable(GL_POLYGON_OFFSET_FILL);
                glEnable(GL_CULL_FACE);
                UseMeshProgram(list);
                DrawMesh(c);
            } else {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glDisable(GL_CULL_FACE);
                UseDynamicProgram(list);
                DrawDynamic(c);
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }
    if (screen && !screen->indices.empty()) DrawScreen(*screen);
    if (font && !labels.empty()) DrawLabels(list, labels, *font);
    glBindVertexArray(0);
    glUseProgram(0);
    program_ = 0;
    if (frame_ % 120 == 0) Sweep();
}

void GlRenderer::DrawScreen(const ScreenBatch& batch) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(dynamicProgram_);
    program_ = dynamicProgram_;
    // Pixels from the lower-left corner, y up.
    const Matrix4 ortho =
        glm::ortho(0.0f, static_cast<float>(batch.width), 0.0f, static_cast<float>(batch.height));
    glUniformMatrix4fv(du_.viewProjection, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform4f(du_.tint, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1i(du_.texture, 0);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(DynamicVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.indices.size() * sizeof(std::uint32_t)),
                 batch.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    if (!screenSampler_) {
        // Pictures on screen stop at their edges: no wrapping in of the opposite border.
        glGenSamplers(1, &screenSampler_);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    ReleaseGonePictures();
    for (const ScreenBatch::Run& r : batch.runs) {
        if (!r.count) continue;
        if (r.atlas) {
            glUniform1i(du_.mode, 2);
            glBindSampler(0, 0);  // the atlas has no mipmaps; its own settings clamp already
            glBindTexture(GL_TEXTURE_2D, AtlasTexture(*r.atlas));
        } else {
            glUniform1i(du_.mode, 0);
            glBindSampler(0, screenSampler_);
            glBindTexture(GL_TEXTURE_2D, r.picture           ? PictureTexture(r.picture)
                                         : r.texture.empty() ? white_
                                                             : TextureFor(r.texture));
        }
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(r.count / 3);
    }
    glBindSampler(0, 0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::DrawLabels(const DrawList& list, const std::vector<Overlay::Label>& labels,
                            Font& font) {
    std::vector<DynamicVertex> verts;
    std::vector<std::uint32_t> indices;
    std::vector<Font::Quad> quads;
    struct Run {
        const Font::Atlas* atlas;
        std::uint32_t first, count;
    };
    std::vector<Run> runs;
    for (const Overlay::Label& label : labels) {
        const Font::Atlas* atlas = font.AtlasFor(label.style.fontSize);
        if (!atlas) continue;
        quads.clear();
        const float width = font.Layout(*atlas, label.text, 0.0f, 0.0f, nullptr);
        const float lineHeight = atlas->ascent + atlas->descent;
        float x = label.rect.x, y = label.rect.y;
        switch (label.style.alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
                x += (label.rect.width - width) * 0.5f;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
                x += label.rect.width - width;
                break;
            default:
                break;
        }
        if (label.style.alignment == TextAnchor::MiddleLeft ||
            label.style.alignment == TextAnchor::MiddleCenter ||
            label.style.alignment == TextAnchor::MiddleRight) {
            y += (label.rect.height - lineHeight) * 0.5f;
        }
        font.Layout(*atlas, label.text, x, y + atlas->ascent, &quads);
        const Color& c = label.style.textColor;
        const Vector4 color(c.r, c.g, c.b, c.a);
        const auto first = static_cast<std::uint32_t>(indices.size());
        for (const Font::Quad& q : quads) {
            const auto base = static_cast<std::uint32_t>(verts.size());
            verts.push_back({{q.x0, q.y0, 0.0f}, color, {q.s0, q.t0}});
            verts.push_back({{q.x1, q.y0, 0.0f}, color, {q.s1, q.t0}});
            verts.push_back({{q.x1, q.y1, 0.0f}, color, {q.s1, q.t1}});
            verts.push_back({{q.x0, q.y1, 0.0f}, color, {q.s0, q.t1}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        runs.push_back({atlas, first, static_cast<std::uint32_t>(indices.size()) - first});
    }
    if (verts.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(dynamicProgram_);
    program_ = dynamicProgram_;
    // Pixels from the top-left corner.
    const Matrix4 ortho =
        glm::ortho(0.0f, static_cast<float>(list.width), static_cast<float>(list.height), 0.0f);
    glUniformMatrix4fv(du_.viewProjection, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform4f(du_.tint, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1i(du_.mode, 2);
    glUniform1i(du_.texture, 0);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(DynamicVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& r : runs) {
        if (!r.count) continue;
        glBindTexture(GL_TEXTURE_2D, AtlasTexture(*r.atlas));
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
    }
    glEnable(GL_DEPTH_TEST);
}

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
    for (int y = 0; y < height; ++y) {
        std::memcpy(&img.rgba[static_cast<size_t>(y) * row],
                    &raw[static_cast<size_t>(height - 1 - y) * row], row);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

void GlRenderer::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
