/*
 * Issues the GL draws for the sea, the sky, instanced meshes, dynamic triangles, the screen batch
 * and the text labels. Uniforms go to whichever program is current, so the sea, the sky and
 * BeginFlat each make their program current and record it in program_, which is how UseMeshProgram
 * and UseDynamicProgram know whether a switch is needed. DrawMesh and DrawDynamic set no program
 * themselves and rely on the right one being in use already. DrawScreen and DrawLabels share
 * BeginFlat, which uploads one batch, and then draw index ranges of it with a texture per range.
 */
#include "engine/render/gl_renderer.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include "gl_api.hpp"

#include <cmath>

#include "engine/render/material.hpp"

namespace engine {

void GlRenderer::DrawWater(const DrawList& list) {
    const DrawList::Surroundings& env = list.surroundings;
    if (!env.enabled || !env.water || !waterProgram_) return;
    // Only from above: seen from below it would hide the sky.
    if (list.cameraPosition.y <= env.waterHeight) return;
    // The program must be current before SetLighting and the uniforms below. Recording it in
    // program_ makes the next UseMeshProgram switch back and bind its material again.
    glUseProgram(waterProgram_);
    program_ = waterProgram_;
    SetLighting(waterU_.lighting, list);
    // With fog on, the sheet reaches a fifth past the distance where the fog ends, so fogEnd 200
    // gives 240. Without fog a fixed distance is used. The centre follows the camera in x and z,
    // so the camera never nears an edge.
    const float reach = env.fog ? env.fogEnd * 1.2f : 1000.0f;
    const Vector3 centre(list.cameraPosition.x, env.waterHeight, list.cameraPosition.z);
    glUniformMatrix4fv(waterU_.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
    glUniform3fv(waterU_.center, 1, glm::value_ptr(centre));
    glUniform1f(waterU_.halfSize, reach);
    glUniform3fv(waterU_.color, 1, glm::value_ptr(env.waterColor));
    glUniform3fv(waterU_.deepColor, 1, glm::value_ptr(env.waterDeepColor));
    glUniform2f(waterU_.waves, env.waveScale, env.waveSpeed);
    // Wrapped each hour so the float keeps its fine steps however long the program runs: 3601.5 is
    // sent as 1.5.
    glUniform1f(waterU_.time, std::fmod(list.time, 3600.0f));
    glUniform3fv(waterU_.toLight, 1, glm::value_ptr(list.toLight));
    const Vector3 light = list.hasLight ? list.lightColor : Vector3(0.0f);
    glUniform3fv(waterU_.lightColor, 1, glm::value_ptr(light));
    glUniform3fv(waterU_.ambient, 1, glm::value_ptr(list.ambient));
    // The sheet is drawn whichever way its corners wind. Culling goes back on afterwards because
    // the mesh draws count on it.
    glDisable(GL_CULL_FACE);
    // The four corners come from the vertex shader, so no vertex data is read. Binding the empty
    // array keeps the last mesh's attributes out of this draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
    stats_.triangles += 2;
}

// Draws a single triangle whose three corners the vertex shader makes. The inverse matrix is
// worked out here once per frame, so the view-projection matrix must be invertible.
void GlRenderer::DrawSky(const DrawList& list) {
    const DrawList::Surroundings& env = list.surroundings;
    if (!env.enabled || !skyProgram_) return;
    glUseProgram(skyProgram_);
    program_ = skyProgram_;
    const Matrix4 inverse = glm::inverse(list.viewProjection);
    glUniformMatrix4fv(skyU_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skyU_.cameraPosition, 1, glm::value_ptr(list.cameraPosition));
    glUniform3fv(skyU_.skyColor, 1, glm::value_ptr(env.skyColor));
    glUniform3fv(skyU_.horizonColor, 1, glm::value_ptr(env.horizonColor));
    glUniform3fv(skyU_.toLight, 1, glm::value_ptr(list.toLight));
    // A list without a light sends black, so a stale lightColor has no effect.
    const Vector3 light = list.hasLight ? list.lightColor : Vector3(0.0f);
    glUniform3fv(skyU_.lightColor, 1, glm::value_ptr(light));
    // Behind everything: it only fills what the depth buffer left at the far plane.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    // Depth writes must come back on, or later draws and even a clear of the depth buffer would
    // leave it unchanged.
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
    stats_.triangles += 1;
}

// Sets the colour and texture for the mesh program in mesh_, so UseMeshProgram has to run first.
// Null is a valid material (default colour, white texture), which is why materialBound_ exists:
// boundMaterial_ alone could not tell "null is bound" from "nothing is bound yet".
void GlRenderer::BindMaterial(const Material* material) {
    if (materialBound_ && material == boundMaterial_) return;
    materialBound_ = true;
    boundMaterial_ = material;
    ++stats_.materialChanges;
    const Color c = material ? material->color : Color{};
    glUniform4f(mesh_->u.color, c.r, c.g, c.b, c.a);
    // Unit 0 is chosen before TextureFor runs, because loading a new texture binds it on the
    // active unit. On unit 1 that would push out the shadow map.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D,
                  material && !material->texture.empty() ? TextureFor(material->texture) : white_);
}

// Draws a run of copies that share the first command's mesh and material. Their matrices must
// already lie in the instance buffer from `first` on.
void GlRenderer::DrawMesh(const DrawCommand& c, std::size_t first, int count) {
    // MeshFor may upload and then leaves no vertex array bound, so it comes before the bind below.
    // BindInstances changes the bound array and so comes after it.
    GpuMesh* m = MeshFor(c);
    if (!m || m->indexCount == 0) return;
    BindMaterial(c.material);
    glBindVertexArray(m->vao);
    BindInstances(first, true);
    // A mirrored model (one negative scale, as a spring stretched past its rest) turns its
    // corners the other way round on screen; culling must follow or it shows its inside. A run
    // of copies is all mirrored or none.
    const bool mirrored = glm::determinant(glm::mat3(c.model)) < 0.0f;
    if (mirrored) glFrontFace(GL_CCW);
    glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, count);
    if (mirrored) glFrontFace(GL_CW);
    ++stats_.drawCalls;
    // A cube of 36 indices drawn 10 times adds 12 * 10 = 120 triangles.
    stats_.triangles += m->indexCount / 3 * count;
}

// `c` must be an element of a contiguous array with at least `count` commands from it on, and
// `count` must be at least 1, since the last command is reached by indexing from `c`. The first
// command's material and shape serve for the whole run. The dynamic program and its vertex array
// must be bound.
void GlRenderer::DrawDynamic(const DrawCommand& c, int count) {
    // From the first command's start to the last one's end: ranges 30 to 36 and 36 to 48 give 36 +
    // 12 - 30 = 18 indices, or 6 triangles, read from byte offset 30 * 4 = 120.
    const std::uint32_t indexCount =
        (&c)[count - 1].firstIndex + (&c)[count - 1].indexCount - c.firstIndex;
    if (indexCount == 0) return;
    const Material* mat = c.material;
    const Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // the builder has folded the material colour in
    glUniform4f(du_.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1i(du_.mode, c.shape == DrawShape::SoftDisc ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mat && !mat->texture.empty() ? TextureFor(mat->texture) : white_);
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(indexCount / 3);
}

// Leaves the depth test off, and both callers turn it on again when done. Vertices and indices
// replace what the dynamic buffers held, so dynamic commands of the 3D frame must be drawn before
// this.
void GlRenderer::BeginFlat(const Matrix4& ortho, const std::vector<DynamicVertex>& vertices,
                           const std::vector<std::uint32_t>& indices) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour is blended by source alpha, while the target's own alpha is kept as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(dynamicProgram_);
    program_ = dynamicProgram_;
    glUniformMatrix4fv(du_.viewProjection, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform4f(du_.tint, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1i(du_.texture, 0);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    // No index buffer is bound by name here: that binding belongs to the vertex array, so binding
    // dynVao_ brought it along.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    // The callers bind textures, and may create them, without choosing a unit themselves.
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::DrawScreen(const ScreenBatch& batch) {
    glDepthMask(GL_FALSE);
    // Pixels from the lower-left corner, y up.
    BeginFlat(
        glm::ortho(0.0f, static_cast<float>(batch.width), 0.0f, static_cast<float>(batch.height)),
        batch.vertices, batch.indices);
    // A sampler bound to a unit overrides the texture's own settings. The same texture can so
    // repeat on a mesh and clamp on screen without being uploaded twice.
    if (!screenSampler_) {
        // Pictures on screen stop at their edges: no wrapping in of the opposite border.
        glGenSamplers(1, &screenSampler_);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Done before the runs are drawn, so textures of vanished pictures are freed before new ones
    // are made.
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
            // A picture in memory wins over a texture path, and a run with neither is drawn with
            // the white texture.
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
    // Unbound so that meshes drawn later on unit 0 get their textures' repeating wrap again.
    glBindSampler(0, 0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// Lays out all labels into one vertex and index list, then uploads once and draws a run per label.
// The runs hold bare atlas pointers, so the atlases must stay alive until the last draw.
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
        // The first layout only measures the width, which the alignment needs. The second one,
        // below, makes the quads at the final place.
        const float width = font.Layout(*atlas, label.text, 0.0f, 0.0f, nullptr);
        const float lineHeight = atlas->ascent + atlas->descent;
        float x = label.rect.x, y = label.rect.y;
        switch (label.style.alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
                // A rectangle at x 100, 200 wide, with text 80 wide starts the text at 100 + 60 =
                // 160. Text wider than the rectangle sticks out equally on both sides.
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
        // Layout takes the baseline, so the ascent is added to the top of the line.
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
            // Two triangles share the quad's diagonal: the second quad has base 4 and gives 4, 5,
            // 6 and 4, 6, 7.
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        runs.push_back({atlas, first, static_cast<std::uint32_t>(indices.size()) - first});
    }
    // With no glyphs at all, GL state is left untouched.
    if (verts.empty()) return;
    // Pixels from the top-left corner.
    BeginFlat(
        glm::ortho(0.0f, static_cast<float>(list.width), static_cast<float>(list.height), 0.0f),
        verts, indices);
    glUniform1i(du_.mode, 2);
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

}  // namespace engine
