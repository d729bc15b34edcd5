/*
 * Turns meshes, texture files, pictures in memory and font atlases into GL objects on first use
 * and finds them again afterwards. Meshes are looked up by id and refilled when their version
 * changes, and texture files by path. Pictures and atlases are looked up by address, with a weak
 * pointer beside each texture to tell whether the object at that address is still the one
 * uploaded. Creating a texture binds it on the active unit, and uploading a mesh changes the bound
 * vertex array, so callers bind what they draw with after these calls.
 */
#include "engine/render/gl_renderer.hpp"

#include "gl_api.hpp"

#include <algorithm>
#include <cstring>

#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mesh.hpp"

namespace engine {

namespace {

// One vertex as it lies in the buffer: 8 floats, 32 bytes, with the normal at byte 12 and the uv
// at byte 24. MeshFor describes this layout to GL as attributes 0, 1 and 2.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

}  // namespace

// `rgba` must hold w * h * 4 bytes. GL copies them, so neither it nor the flipped copy is needed
// afterwards. The new texture stays bound on the active unit.
unsigned GlRenderer::MakeTexture(int w, int h, const std::uint8_t* rgba, bool flipRows) {
    std::vector<std::uint8_t> rows;
    const std::uint8_t* data = rgba;
    if (flipRows) {
        // GL's first row is the bottom one, so texture v = 0 is the picture's bottom edge.
        rows.resize(static_cast<size_t>(w) * h * 4);
        // Of 3 rows, row 0 is filled from source row 2, row 1 from itself and row 2 from row 0.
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
    // The minifying filter below reads mipmaps, and without them GL would treat the texture as
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

// Fills the mesh's buffers (made on first use) and leaves its vertex array bound, for the caller
// to describe the vertices.
void GlRenderer::Upload(GpuMesh& m, const void* vertices, std::size_t vertexBytes,
                        const std::vector<std::uint32_t>& indices) {
    // A vao of 0 marks a mesh never uploaded. Later uploads keep the same names and replace only
    // the contents.
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    // The vertex array is bound first because it remembers the index buffer bound while it is
    // current.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

// A matrix attribute takes one location per column: the model matrix has 3 to 6 and the normal
// matrix 7 to 9. Divisor 1 moves on once per instance instead of once per vertex. Where the data
// lies is set by BindInstances.
void GlRenderer::EnableInstanceAttributes(bool normals) {
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(kModelAttribute + k);
        glVertexAttribDivisor(kModelAttribute + k, 1);
    }
    if (!normals) return;
    for (GLuint k = 0; k < 3; ++k) {
        glEnableVertexAttribArray(kNormalMatrixAttribute + k);
        glVertexAttribDivisor(kNormalMatrixAttribute + k, 1);
    }
}

// The returned pointer stays valid while the entry exists, since an unordered_map does not move
// its elements when it grows. The command's mesh is read only when an upload is needed.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const DrawCommand& c) {
    GpuMesh& m = meshes_[c.meshId];
    m.lastUsed = frame_;
    // Version alone is not enough: a new entry has version 0, which a command may carry too, so
    // the vao shows whether anything was uploaded.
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
            // A triangle with an index outside the vertices adds nothing to the normals.
            if (a < 0 || b < 0 || cc < 0 || static_cast<size_t>(std::max({a, b, cc})) >= pos.size())
                continue;
            // The cross product is left unnormalized, as its length is twice the triangle's area:
            // legs of 2 and 3 at a right angle give 6, so large faces weigh more.
            const Vector3 n = glm::cross(pos[b] - pos[a], pos[cc] - pos[a]);
            computed[a] += n;
            computed[b] += n;
            computed[cc] += n;
        }
        // A vertex in no triangle, or only in flat ones, has a zero sum that cannot be normalized,
        // so it points up.
        for (Vector3& n : computed)
            n = glm::length(n) > 0.0f ? glm::normalize(n) : Vector3(0.0f, 1.0f, 0.0f);
        normals = &computed;
    }
    std::vector<MeshVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        const Vector3& n = (*normals)[i];
        // Missing texture coordinates become 0, so the uv list may be shorter than the positions.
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
    Upload(m, verts.data(), verts.size() * sizeof(MeshVertex), indices);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    // Upload left the vertex array and its vertex buffer bound, and the pointers set here are
    // recorded against both.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    EnableInstanceAttributes(true);
    // Unbound so that a later index buffer binding does not change this mesh's array.
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(indices.size());
    m.version = c.meshVersion;
    return &m;
}

// Cached under the path as given, so two spellings of one file are loaded separately. Failed
// entries hold white_, which several paths may share, so an entry does not always own its texture.
unsigned GlRenderer::TextureFor(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    unsigned t = white_;
    const std::string normalized = AssetDatabase::Normalize(path);
    std::string error;
    // An empty result means the path was refused, and no file is opened for it.
    if (normalized.empty()) {
        log::Error("texture \"{}\" is not a path inside the assets folder; drawn white", path);
    } else {
        const Image img = Image::Load(assetsRoot_ / normalized, pictureLimits_, error);
        if (img.empty()) {
            log::Error("texture {}; drawn white", error);
        } else {
            t = MakeTexture(img.width, img.height, img.rgba.data(), true);
        }
    }
    textures_[path] = t;  // a bad texture is reported once
    return t;
}

// `picture` must not be null. Only a weak pointer is stored, so the cache does not keep the
// picture in memory.
unsigned GlRenderer::PictureTexture(const std::shared_ptr<const Image>& picture) {
    auto it = pictures_.find(picture.get());
    // The same address may come back for a new picture once the old one is gone.
    if (it != pictures_.end() && it->second.picture.lock() == picture) return it->second.texture;
    // Still here with an entry means it belongs to an earlier picture at this address, so its
    // texture is freed first.
    if (it != pictures_.end()) {
        glDeleteTextures(1, &it->second.texture);
        pictures_.erase(it);
    }
    // Returned without an entry in pictures_, so the clean-up never deletes the shared white
    // texture.
    if (picture->empty()) return white_;
    const unsigned t = MakeTexture(picture->width, picture->height, picture->rgba.data(), true);
    pictures_[picture.get()] = PictureTexture_{picture, t};
    return t;
}

// Frees textures whose picture or atlas no longer exists. Without it they would stay until the
// same address happened to be used again. Erasing returns the next entry, so the loops step on
// only when they keep one.
void GlRenderer::ReleaseGonePictures() {
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        if (it->second.atlas.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = atlases_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

// The atlas must be owned by a shared_ptr. Otherwise weak_from_this gives an empty pointer, the
// test below never matches, and the texture is made again on each call.
unsigned GlRenderer::AtlasTexture(const Font::Atlas& atlas) {
    auto it = atlases_.find(&atlas);
    // The same address may come back for a new atlas once the old one is gone.
    if (it != atlases_.end() && it->second.atlas.lock().get() == &atlas) return it->second.texture;
    if (it != atlases_.end()) {
        glDeleteTextures(1, &it->second.texture);
        atlases_.erase(it);
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // One byte per pixel means a row need not be a multiple of 4 bytes: at width 510 GL would step
    // 512 and skew the glyphs. The default of 4 is put back for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // There are no mipmaps here, so the filter must be one that does not read them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlases_[&atlas] = AtlasTexture_{atlas.weak_from_this(), t};
    return t;
}

}  // namespace engine
