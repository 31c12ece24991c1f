/*
 * Draws a DrawList into off-screen targets with OpenGL and hands the finished frame to a window or
 * to memory. Init must succeed before Draw, and BlitToWindow and ReadFrame work on what the last
 * Draw left. A frame goes through an optional shadow map, then sky, opaque meshes and shadow quads
 * into the scene target, then an outline pass that carries the scene into the post target, where
 * blended items and screen items are added. One instance buffer is refilled before each instanced
 * draw, and the passes share GL state, so their order inside Draw matters.
 */
#include "platform/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/gl/Shaders.h"

namespace herd::gl {

namespace {

// Outline widths are given for a frame of this height.
constexpr float kOutlineReferenceHeight = 1920.0f;
// Units 0 to 2 are taken by the outline's inputs and unit 0 by the glyph atlas, so the map keeps a
// unit of its own.
constexpr GLint kShadowUnit = 3;
constexpr float kShadowStrength = 0.35f;
// Widths of the dark rim around letters, in distance-field units (0.5 reaches
// the edge of a glyph's padding).
constexpr float kWorldTextRim = 0.25f;
constexpr float kScreenTextRim = 0.2f;

// Looks the location up by name on each call. A name the linked program doesn't use gives -1,
// which glUniform calls silently ignore, so one caller can serve several program variants.
GLint Uniform(const Program& p, const char* name) { return glGetUniformLocation(p.Id(), name); }

// The program must already be in use, since glUniform calls write to the current program and p
// only supplies the location.
void SetMatrix(const Program& p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(Uniform(p, name), 1, GL_FALSE, glm::value_ptr(m));
}

// Replaces the buffer's whole contents. The buffer keeps its name, so the vertex arrays that point
// at it stay valid although the storage and the record type change from draw to draw.
void UploadInstances(GLuint buffer, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphaning: the driver hands out fresh storage instead of waiting for the last draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

// Records the attribute in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at this moment, so both must be bound first. The divisor of 1 moves on once per
// instance, not once per vertex.
void InstanceAttribute(GLuint location, int components, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

// A placement matrix as four instance attributes starting at `location`.
void MatrixAttribute(GLuint location, std::size_t stride, std::size_t offset) {
    // A shader mat4 takes four consecutive locations, one per column: from location 3 the columns
    // land on 3, 4, 5 and 6, at 0, 16, 32 and 48 bytes past offset, which is why the next
    // attribute is 7.
    for (GLuint i = 0; i < 4; ++i) InstanceAttribute(location + i, 4, stride, offset + i * sizeof(glm::vec4));
}

Texture MakeTargetTexture(glm::ivec2 size, GLenum internal, GLenum format, GLenum type) {
    Texture t = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, t.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), size.x, size.y, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// A depth texture read through comparison: each tap is the driver's 2 x 2 filtered test.
Texture MakeShadowTexture(int resolution) {
    Texture t = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, t.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return t;
}

}  // namespace

// Builds the programs, the atlas and the static geometry, in that order, and stops at the first
// failure with error set. Needs a current context. Whatever was built before a failure stays in
// the members, which release it when destroyed.
bool SceneRenderer::Init(std::string& error) {
    using namespace shaders;
    struct Source {
        Program* program;
        const char* name;
        const char* vertex;
        std::string fragment;
    };
    const Source sources[] = {
        {&depthOnly_, "shadow map", kMeshVertex, kDepthOnlyFragment},
        {&sky_, "sky", kFullScreenVertex, kSkyFragment},
        {&outline_, "outline", kFullScreenVertex, kOutlineFragment},
        {&shadow_, "shadow", kShadowVertex, kShadowFragment},
        {&sprite_, "sprite", kSpriteVertex, kSpriteFragment},
        {&particle_, "particle", kParticleVertex, kParticleFragment},
        {&text_, "text", kTextVertex, kTextFragment},
    };
    for (const Source& s : sources) {
        *s.program = BuildProgram(s.name, s.vertex, s.fragment, error);
        if (!s.program->Id()) return false;
    }
    // Builds all eight combinations, as the switches are compiled in and not passed as uniforms.
    // UseMeshProgram finds the right one through the same MeshProgramIndex.
    for (bool transparent : {false, true})
        for (bool shadowMap : {false, true})
            for (bool highlight : {false, true}) {
                std::string defines = std::string(shadowMap ? "#define HERD_SHADOW_MAP\n" : "") +
                                      (highlight ? "#define HERD_HIGHLIGHT\n" : "");
                std::string name = std::string("mesh (") + (transparent ? "blended" : "opaque") +
                                   (shadowMap ? ", shadow map" : "") + (highlight ? ", highlight" : "") + ")";
                Program& program = meshPrograms_[static_cast<std::size_t>(MeshProgramIndex(transparent, shadowMap, highlight))];
                program = BuildProgram(name.c_str(), defines + kMeshVertex,
                                       defines + (transparent ? kMeshFragmentTransparent : kMeshFragmentOpaque), error);
                if (!program.Id()) return false;
            }
    if (!atlas_.Load(HERDLINE_FONT_FILE, error)) return false;
    // Must exist before BuildMeshes and BuildQuads, which record its name in their vertex arrays.
    instances_ = MakeBuffer();
    BuildMeshes();
    BuildQuads();
    // GL calls don't report failure themselves, so the error flag is checked once after setup. An
    // error left over from earlier calls in the same context fails Init too.
    if (GLenum problem = glGetError(); problem != GL_NO_ERROR) {
        error = "RENDER: GL error " + std::to_string(problem) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Copies one mesh into GPU buffers and records in its vertex array both the per-vertex attributes,
// 0 to 2, and the per-instance ones, 3 to 10, so that a draw only has to bind that array.
SceneRenderer::GpuMesh SceneRenderer::UploadMesh(const MeshData& data) const {
    GpuMesh mesh;
    mesh.vao = MakeVertexArray();
    mesh.vertices = MakeBuffer();
    mesh.indices = MakeBuffer();
    mesh.indexCount = static_cast<int>(data.indices.size());
    glBindVertexArray(mesh.vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, part)));
    // Unlike GL_ARRAY_BUFFER, this binding is part of the vertex array, so it must be made while
    // the array is bound and must not be undone until the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // The pointers above keep the vertex buffer they were set with; from here on attributes come
    // from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instances_.Id());
    MatrixAttribute(3, sizeof(MeshInstance), offsetof(MeshInstance, model));
    InstanceAttribute(7, 4, sizeof(MeshInstance), offsetof(MeshInstance, color));
    InstanceAttribute(8, 2, sizeof(MeshInstance), offsetof(MeshInstance, motion));
    InstanceAttribute(9, 4, sizeof(MeshInstance), offsetof(MeshInstance, highlight));
    InstanceAttribute(10, 4, sizeof(MeshInstance), offsetof(MeshInstance, highlightColor));
    glBindVertexArray(0);
    return mesh;
}

// Fills the mesh table so that a batch's mesh kind is its index. Kinds other than the three person
// ones are cast straight to PrimitiveMesh, so the two enums must agree on those values.
void SceneRenderer::BuildMeshes() {
    for (int kind = 0; kind < kMeshKindCount; ++kind) {
        MeshData data = kind == static_cast<int>(MeshKind::Person)      ? BuildPerson(PersonDetail::Near)
                        : kind == static_cast<int>(MeshKind::PersonMid) ? BuildPerson(PersonDetail::Mid)
                        : kind == static_cast<int>(MeshKind::PersonFar) ? BuildPerson(PersonDetail::Far)
                                                                        : BuildPrimitive(static_cast<PrimitiveMesh>(kind));
        meshes_[static_cast<std::size_t>(kind)] = UploadMesh(data);
    }
    personShadow_ = UploadMesh(BuildPerson(PersonDetail::Shadow));
}

// Sets up the vertex arrays for everything that isn't an indexed mesh: instanced quads over four
// shared corners, text triangles and the full-screen passes. instances_ must exist already.
void SceneRenderer::BuildQuads() {
    // Ordered for a triangle strip: corners 0, 1, 2 and 1, 2, 3 make the two triangles of a unit
    // square centred on zero.
    const glm::vec2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    quadCorners_ = MakeBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, quadCorners_.Id());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    // Leaves instances_ bound, so the InstanceAttribute calls that follow read from it. It works
    // on whichever vertex array is bound at the time.
    auto cornerAttribute = [&] {
        glBindBuffer(GL_ARRAY_BUFFER, quadCorners_.Id());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, instances_.Id());
    };

    shadowVao_ = MakeVertexArray();
    glBindVertexArray(shadowVao_.Id());
    cornerAttribute();
    InstanceAttribute(1, 4, sizeof(glm::vec4), 0);

    spriteVao_ = MakeVertexArray();
    glBindVertexArray(spriteVao_.Id());
    cornerAttribute();
    MatrixAttribute(3, sizeof(SpriteInstance), offsetof(SpriteInstance, model));
    InstanceAttribute(7, 4, sizeof(SpriteInstance), offsetof(SpriteInstance, color));
    InstanceAttribute(8, 1, sizeof(SpriteInstance), offsetof(SpriteInstance, shape));

    particleVao_ = MakeVertexArray();
    glBindVertexArray(particleVao_.Id());
    cornerAttribute();
    InstanceAttribute(1, 4, sizeof(Particle), offsetof(Particle, position));
    InstanceAttribute(2, 4, sizeof(Particle), offsetof(Particle, color));

    textVertices_ = MakeBuffer();
    textVao_ = MakeVertexArray();
    glBindVertexArray(textVao_.Id());
    // Text isn't instanced: AddTextQuads places each corner on the CPU, so this array reads whole
    // vertices from a buffer of its own.
    glBindBuffer(GL_ARRAY_BUFFER, textVertices_.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                          reinterpret_cast<const void*>(offsetof(TextVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                          reinterpret_cast<const void*>(offsetof(TextVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                          reinterpret_cast<const void*>(offsetof(TextVertex, color)));

    emptyVao_ = MakeVertexArray();  // the full-screen passes read no attributes
    glBindVertexArray(0);
}

// Keeps the targets while the size stays the same and otherwise builds a new set. A rebuild
// changes the framebuffer and texture bindings, so the caller must bind its target afterwards.
void SceneRenderer::EnsureTargets(glm::ivec2 size) {
    if (targets_.size == size) return;
    Targets t;
    t.size = size;
    t.color = MakeTargetTexture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    t.normal = MakeTargetTexture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    // Attached to both framebuffers, so blended items drawn after the outline are still hidden by
    // opaque meshes.
    t.depth = MakeTargetTexture(size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    t.final = MakeTargetTexture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    t.scene = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, t.scene.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color.Id(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, t.normal.Id(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth.Id(), 0);
    // The blended passes test against the scene's depth without writing it.
    t.post = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, t.post.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.final.Id(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth.Id(), 0);
    targets_ = std::move(t);
}

// Called once per draw: a 12-triangle mesh with 50 instances adds 1 draw call and 600 triangles.
// Widening before the multiplication keeps large products from overflowing int.
void SceneRenderer::Count(int triangles, int instances) {
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(triangles) * instances;
}

void SceneRenderer::EnsureShadowMap(int resolution) {
    if (shadowMap_.resolution == resolution) return;
    ShadowMap map;
    map.resolution = resolution;
    map.depth = MakeShadowTexture(resolution);
    map.target = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, map.target.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.depth.Id(), 0);
    const GLenum none[] = {GL_NONE};
    // There is no colour attachment, so drawing and reading colour are turned off. The setting
    // belongs to this framebuffer and needs to be made only once per map.
    glDrawBuffers(1, none);
    glReadBuffer(GL_NONE);
    shadowMap_ = std::move(map);
}

// Renders the depth of the opaque batches from the light's side. It returns false, with drawn left
// false, when shadow maps are off or there is no camera, no shadow-casting light or nothing
// opaque.
bool SceneRenderer::DrawShadowMap(const DrawList& list, const RenderSettings& settings) {
    // Cleared first, so that a skipped frame doesn't make UseMeshProgram sample the map of an
    // earlier one.
    shadowMap_.drawn = false;
    if (!settings.ShadowMapsOn() || !list.hasCamera || !list.lightCastsShadows || list.opaque.empty()) return false;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Keeps the texture within the driver's limit: a setting of 8192 with a limit of 4096 gives
    // 4096, and 0 gives 1. The inner max keeps clamp's upper bound from falling below its lower
    // one.
    int resolution = std::clamp(settings.shadows.resolution, 1, std::max(1, static_cast<int>(largest)));
    EnsureShadowMap(resolution);
    shadowMap_.view = FitShadowView(list, settings.shadows.distance, resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.target.Id());
    glViewport(0, 0, resolution, resolution);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled bias: surfaces the light grazes are pushed back further.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Each depth is moved by 1.5 times the polygon's slope plus 2 of the smallest depth steps,
    // which keeps a surface from shadowing itself through rounding.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthOnly_.Id());
    SetMatrix(depthOnly_, "uViewProjection", shadowMap_.view.viewProjection);
    glUniform1f(Uniform(depthOnly_, "uShoulderHeight"), kShoulderHeight);
    glUniform1f(Uniform(depthOnly_, "uHipHeight"), kHipHeight);
    for (const MeshBatch& batch : list.opaque) {
        if (batch.unlit) continue;  // text and flat signs throw no shadow
        // A person's shadow is a few texels, its limbs one or two wide: the shadow figure casts
        // it for near, mid and far ones alike.
        bool person = IsPerson(batch.mesh);
        // The figure is closed, so the faces turned from the sun lie behind its lit ones and
        // never reach the map: skipped, they halve the triangles the rasteriser sets up.
        if (person) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        // Mirroring reverses the winding, so the front side has to be swapped with it or culling
        // would drop the wrong faces.
        glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
        const GpuMesh& mesh = person ? personShadow_ : meshes_[static_cast<std::size_t>(batch.mesh)];
        UploadInstances(instances_.Id(), batch.instances.data(), batch.instances.size() * sizeof(MeshInstance));
        glBindVertexArray(mesh.vao.Id());
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        Count(mesh.indexCount / 3, static_cast<int>(batch.instances.size()));
    }
    // Puts back the state the later passes rely on; a polygon offset left on would shift the
    // scene's own depths.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowMap_.drawn = true;
    return true;
}

void SceneRenderer::BindShadowMap(const Program& p) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.depth.Id());
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(Uniform(p, "uShadowMap"), kShadowUnit);
    SetMatrix(p, "uShadowMatrix", shadowMap_.view.viewProjection);
    glUniform1f(Uniform(p, "uShadowTexel"), shadowMap_.view.texelSize);
}

// Renders one frame and returns its counts. The scene is drawn first because the outline reads its
// colour, normals and depth; blended items follow the outline, which would otherwise paint over
// them. Without a camera only the sky, the outline pass and the screen items run.
RenderStats SceneRenderer::Draw(const DrawList& list, glm::ivec2 size, const RenderSettings& settings) {
    stats_ = {};
    // A zero or negative size, as with a minimised window, becomes 1, which keeps the textures
    // valid and the divisions by size defined.
    size = glm::max(size, glm::ivec2(1));
    EnsureTargets(size);
    glDisable(GL_CULL_FACE);
    DrawShadowMap(list, settings);
    // Set after the shadow map, which leaves the viewport at its own resolution.
    glViewport(0, 0, size.x, size.y);

    glBindFramebuffer(GL_FRAMEBUFFER, targets_.scene.Id());
    // The normal target is cleared by the sky, which always writes it.
    const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, both);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With the test off, GL writes no depth either, so the sky leaves the cleared depth as it is.
    glDisable(GL_DEPTH_TEST);
    DrawSky(list);
    if (list.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        const GLenum colorOnly[] = {GL_COLOR_ATTACHMENT0, GL_NONE};
        // With depthNormals off the meshes write colour only, and the normal target keeps what the
        // sky wrote.
        if (!settings.depthNormals) glDrawBuffers(2, colorOnly);
        DrawBatches(list.opaque, list, false);
        // The shadow quads blend over colour alone, so the normals the outline reads stay those of
        // the meshes.
        glDrawBuffers(2, colorOnly);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawShadows(list);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, targets_.post.Id());
    const GLenum first[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, first);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    DrawOutline(list, settings);
    if (list.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Colour blends as usual, while alpha adds up as coverage: an alpha of 0.5 over an opaque
        // pixel gives 0.5 + 0.5 * 1 = 1, where the plain function would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // None of these passes writes depth, so what is drawn later blends over what came before.
        DrawBatches(list.transparent, list, true);
        DrawSprites(list);
        DrawLabels(list);
        DrawParticles(list);
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    DrawScreen(list);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return stats_;
}

// Runs before any mesh, and also without a camera, so the colour target needs no clear of its own.
void SceneRenderer::DrawSky(const DrawList& list) {
    glUseProgram(sky_.Id());
    glUniform4fv(Uniform(sky_, "uTop"), 1, glm::value_ptr(list.skyTop));
    glUniform4fv(Uniform(sky_, "uBottom"), 1, glm::value_ptr(list.skyBottom));
    // The pass reads the scene's depth, which the post target holds as its depth buffer for
    // the passes after it: detached meanwhile, as WebGL refuses any draw that could read a
    // texture the framebuffer writes (the outline writes no depth, so the frame is the same).
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glBindVertexArray(emptyVao_.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Count(1, 1);
    for (int i = 2; i >= 0; --i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, targets_.depth.Id(), 0);
}

// Makes the matching program current and sends it the frame's uniforms. Uniform values belong to a
// program, so each variant needs its own copy. DrawShadowMap must have run for this frame, as
// drawn selects the variant.
const Program& SceneRenderer::UseMeshProgram(const DrawList& list, bool transparent, bool highlight) {
    const Program& p = meshPrograms_[static_cast<std::size_t>(MeshProgramIndex(transparent, shadowMap_.drawn, highlight))];
    glUseProgram(p.Id());
    SetMatrix(p, "uViewProjection", list.projection * list.view);
    glUniform3fv(Uniform(p, "uLightDirection"), 1, glm::value_ptr(list.lightDirection));
    glUniform3fv(Uniform(p, "uLightColor"), 1, glm::value_ptr(list.lightColor));
    glUniform3fv(Uniform(p, "uAmbient"), 1, glm::value_ptr(list.ambient));
    glUniform1f(Uniform(p, "uShoulderHeight"), kShoulderHeight);
    glUniform1f(Uniform(p, "uHipHeight"), kHipHeight);
    if (shadowMap_.drawn) BindShadowMap(p);
    return p;
}

void SceneRenderer::DrawBatches(const std::vector<MeshBatch>& batches, const DrawList& list, bool transparent) {
    const Program* p = nullptr;
    bool highlight = false;
    for (const MeshBatch& batch : batches) {
        // Switches program only where the highlight flag changes: plain, plain, highlighted takes
        // two switches. The null check covers the first batch.
        if (!p || batch.highlighted != highlight) {
            highlight = batch.highlighted;
            p = &UseMeshProgram(list, transparent, highlight);
        }
        const GpuMesh& mesh = meshes_[static_cast<std::size_t>(batch.mesh)];
        // The person is closed, so its far side never shows: the rasteriser skips it.
        // Blended persons keep both sides, as their far side shows through.
        bool closed = !transparent && IsPerson(batch.mesh);
        if (closed) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        glFrontFace(batch.mirrored ? GL_CW : GL_CCW);  // built meshes wind counter-clockwise seen from outside
        // Sent for each batch, since the value would otherwise carry over from the batch before.
        glUniform1i(Uniform(*p, "uUnlit"), batch.unlit ? 1 : 0);
        UploadInstances(instances_.Id(), batch.instances.data(), batch.instances.size() * sizeof(MeshInstance));
        glBindVertexArray(mesh.vao.Id());
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        Count(mesh.indexCount / 3, static_cast<int>(batch.instances.size()));
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SceneRenderer::DrawShadows(const DrawList& list) {
    if (list.shadows.empty()) return;
    glUseProgram(shadow_.Id());
    SetMatrix(shadow_, "uViewProjection", list.projection * list.view);
    glUniform1f(Uniform(shadow_, "uStrength"), kShadowStrength);
    UploadInstances(instances_.Id(), list.shadows.data(), list.shadows.size() * sizeof(glm::vec4));
    glBindVertexArray(shadowVao_.Id());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.shadows.size()));
    Count(2, static_cast<int>(list.shadows.size()));
}

// The pass runs even when no lines are wanted, as nothing else carries the scene into the post
// target.
void SceneRenderer::DrawOutline(const DrawList& list, const RenderSettings& settings) {
    glUseProgram(outline_.Id());
    const GLuint textures[] = {targets_.color.Id(), targets_.normal.Id(), targets_.depth.Id()};
    const char* names[] = {"uColor", "uNormal", "uDepth"};
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glUniform1i(Uniform(outline_, names[i]), i);
    }
    glActiveTexture(GL_TEXTURE0);
    const OutlineSettings& o = settings.outline;
    // The width follows the frame's height, and a line drawn at all is at least a pixel wide.
    float step = std::max(1.0f, o.width * static_cast<float>(targets_.size.y) / kOutlineReferenceHeight);
    // With 960 rows and a width of 3 the step is 3 * 960 / 1920 = 1.5 pixels; a width of 1 would
    // give 0.5 and is raised to 1. Dividing by each side's length turns pixels into texture
    // coordinates, so the step is equally long across and down on a frame that isn't square.
    glUniform2f(Uniform(outline_, "uTexel"), step / static_cast<float>(targets_.size.x),
                step / static_cast<float>(targets_.size.y));
    glUniform2f(Uniform(outline_, "uClip"), list.nearClip, list.farClip);
    bool lines = list.hasCamera && o.enabled && o.width > 0.0f;
    glm::vec4 line = lines ? glm::vec4(o.color.r, o.color.g, o.color.b, o.color.a) : glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    glUniform4fv(Uniform(outline_, "uLineColor"), 1, glm::value_ptr(line));
    glUniform3f(Uniform(outline_, "uThresholds"), o.depthThreshold, o.normalThreshold, o.colorThreshold);
    glUniform1i(Uniform(outline_, "uDepthNormals"), settings.depthNormals ? 1 : 0);
    // The pass reads the scene's depth, which the post target holds as its depth buffer for
    // the passes after it: detached meanwhile, as WebGL refuses any draw that could read a
    // texture the framebuffer writes (the outline writes no depth, so the frame is the same).
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glBindVertexArray(emptyVao_.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Count(1, 1);
    // Counts down so that unit 0 is left active, and unbinds the depth texture before it is
    // attached again below.
    for (int i = 2; i >= 0; --i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, targets_.depth.Id(), 0);
}

void SceneRenderer::DrawSprites(const DrawList& list) {
    if (list.sprites.empty()) return;
    glUseProgram(sprite_.Id());
    SetMatrix(sprite_, "uViewProjection", list.projection * list.view);
    UploadInstances(instances_.Id(), list.sprites.data(), list.sprites.size() * sizeof(SpriteInstance));
    glBindVertexArray(spriteVao_.Id());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.sprites.size()));
    Count(2, static_cast<int>(list.sprites.size()));
}

void SceneRenderer::DrawParticles(const DrawList& list) {
    if (list.particles.empty()) return;
    glUseProgram(particle_.Id());
    SetMatrix(particle_, "uViewProjection", list.projection * list.view);
    // The first two columns of the camera's rotation, its right and up axes, which let the shader
    // spread a quad's corners in a plane facing the viewer.
    glUniform3fv(Uniform(particle_, "uRight"), 1, glm::value_ptr(list.cameraRotation[0]));
    glUniform3fv(Uniform(particle_, "uUp"), 1, glm::value_ptr(list.cameraRotation[1]));
    UploadInstances(instances_.Id(), list.particles.data(), list.particles.size() * sizeof(Particle));
    glBindVertexArray(particleVao_.Id());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.particles.size()));
    Count(2, static_cast<int>(list.particles.size()));
}

// Appends six vertices per visible glyph to out. Applying place here, on the CPU, lets lines with
// different positions share one draw call.
void SceneRenderer::AddTextQuads(std::vector<TextVertex>& out, const std::string& text, const glm::mat4& place,
                                 glm::vec4 color) {
    // Layout appends, so the scratch list is emptied first; as a member it keeps its capacity
    // between strings.
    glyphScratch_.clear();
    atlas_.Layout(text, glyphScratch_);
    for (const GlyphQuad& q : glyphScratch_) {
        auto corner = [&](float x, float y, float u, float v) {
            out.push_back({glm::vec3(place * glm::vec4(x, y, 0.0f, 1.0f)), {u, v}, color});
        };
        corner(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
        corner(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
        corner(q.min.x, q.max.y, q.uvMin.x, q.uvMax.y);
        corner(q.min.x, q.max.y, q.uvMin.x, q.uvMax.y);
        corner(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
        corner(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
    }
}

// Draws prepared text vertices in one call. The matrix takes them to clip space from whichever
// space the caller placed them in: world for labels, pixels for the screen.
void SceneRenderer::DrawText(const std::vector<TextVertex>& vertices, const glm::mat4& matrix, float rim) {
    if (vertices.empty()) return;
    glUseProgram(text_.Id());
    SetMatrix(text_, "uMatrix", matrix);
    glUniform1f(Uniform(text_, "uRim"), rim);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.TextureId());
    glUniform1i(Uniform(text_, "uAtlas"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, textVertices_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TextVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(textVao_.Id());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    Count(static_cast<int>(vertices.size() / 3), 1);
}

void SceneRenderer::DrawLabels(const DrawList& list) {
    std::vector<TextVertex> vertices;
    for (const LabelItem& label : list.labels) {
        const float shift = label.alignLeft ? 0.5f * atlas_.Width(label.text) : 0.0f;
        AddTextQuads(vertices, label.text, glm::translate(label.model, glm::vec3(shift, 0.0f, 0.0f)), label.color);
    }
    DrawText(vertices, list.projection * list.view, kWorldTextRim);
}

// Collects text and rectangles in one vertex list, so a single draw keeps the list's order and
// later items cover earlier ones.
void SceneRenderer::DrawScreen(const DrawList& list) {
    std::vector<TextVertex> vertices;
    glm::vec2 solid = atlas_.SolidUv();
    for (const ScreenItem& item : list.screen) {
        if (item.isText) {
            // Text is centred in its box and sized by fontSize alone: a box from (100, 200) to
            // (300, 260) with size 40 puts the line's middle at (200, 230) and its height from 210
            // to 250.
            glm::vec2 center = (item.min + item.max) * 0.5f;
            glm::mat4 place = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(center, 0.0f)),
                                         glm::vec3(item.fontSize, item.fontSize, 1.0f));
            AddTextQuads(vertices, item.text, place, item.color);
            continue;
        }
        glm::vec3 a(item.min, 0.0f), b(item.max.x, item.min.y, 0.0f), c(item.min.x, item.max.y, 0.0f),
            d(item.max, 0.0f);
        for (const glm::vec3& p : {a, b, c, c, b, d}) vertices.push_back({p, solid, item.color});
    }
    // Maps pixels of the target, with the origin at the bottom left and y up.
    glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(targets_.size.x), 0.0f, static_cast<float>(targets_.size.y));
    DrawText(vertices, pixels, kScreenTextRim);
}

// Copies the last frame to the window's framebuffer, stretched to windowSize if the sizes differ.
// Draw must have run before, and framebuffer 0 is left bound.
void SceneRenderer::BlitToWindow(glm::ivec2 windowSize) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.post.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, targets_.size.x, targets_.size.y, 0, 0, windowSize.x, windowSize.y,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the last frame with its top row first. glReadPixels waits for the drawing to finish, so
// this call can stall.
FrameImage SceneRenderer::ReadFrame() const {
    FrameImage image;
    // A width that isn't positive means there are no targets to read, and the image is returned
    // without pixels.
    if (targets_.size.x <= 0) return image;
    image.width = targets_.size.x;
    image.height = targets_.size.y;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.post.Id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads bottom row first: turned over in place, without a second frame-sized copy. Whole
    // rows are copied through one row of scratch: a byte-wise swap cost a millisecond a frame.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> scratch(row);
    // A height of 5 swaps rows 0 and 4, then 1 and 3; the middle row stays, and a height of 1
    // swaps nothing.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* upper = image.rgba.data() + static_cast<std::size_t>(top) * row;
        std::uint8_t* lower = image.rgba.data() + static_cast<std::size_t>(bottom) * row;
        std::memcpy(scratch.data(), upper, row);
        std::memcpy(upper, lower, row);
        std::memcpy(lower, scratch.data(), row);
    }
    return image;
}

}  // namespace herd::gl
