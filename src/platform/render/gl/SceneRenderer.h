#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/FrameImage.h"
#include "platform/data/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/gl/GlObjects.h"
#include "platform/render/gl/GlyphAtlas.h"

namespace herd {
struct MeshData;
}

namespace herd::gl {

// Draws a DrawList with OpenGL 3.3 in these passes:
//  0. with shadow maps on, the opaque meshes' depth from the light into the shadow map;
//  1. sky, opaque meshes (instanced, one call per batch) and blob shadows into a
//     colour + normal + depth target;
//  2. the outline pass: dark lines from depth folds, normal turns and colour changes;
//  3. transparent meshes, sprites, world text and particles, blended back to front
//     against the same depth;
//  4. the canvas (rectangles and screen text) on top, in scene order, one call.
// The result stays in a frame target for capture and is copied to the window.
class SceneRenderer {
public:
    // False with `error` when a shader or the font cannot be made.
    bool Init(std::string& error);
    RenderStats Draw(const DrawList& list, glm::ivec2 size, const RenderSettings& settings);
    // Copies the last frame to the window's framebuffer.
    void BlitToWindow(glm::ivec2 windowSize) const;
    FrameImage ReadFrame() const;

private:
    struct GpuMesh {
        VertexArray vao;
        Buffer vertices, indices;
        int indexCount = 0;
    };
    struct Targets {
        glm::ivec2 size{0};
        Texture color, normal, depth, final;
        Framebuffer scene, post;
    };
    struct TextVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };

    GpuMesh UploadMesh(const MeshData& data) const;
    void BuildMeshes();
    void BuildQuads();
    void EnsureTargets(glm::ivec2 size);
    // True when a shadow map was drawn for this frame (settings on, a light that casts them).
    bool DrawShadowMap(const DrawList& list, const RenderSettings& settings);
    void EnsureShadowMap(int resolution);
    void BindShadowMap(const Program& p);
    void DrawSky(const DrawList& list);
    void DrawBatches(const std::vector<MeshBatch>& batches, const DrawList& list, bool transparent);
    void DrawShadows(const DrawList& list);
    void DrawOutline(const DrawList& list, const RenderSettings& settings);
    void DrawSprites(const DrawList& list);
    void DrawLabels(const DrawList& list);
    void DrawParticles(const DrawList& list);
    void DrawScreen(const DrawList& list);
    void DrawText(const std::vector<TextVertex>& vertices, const glm::mat4& matrix, float rim);
    void AddTextQuads(std::vector<TextVertex>& out, const std::string& text, const glm::mat4& place, glm::vec4 color);
    void Count(int triangles, int instances);

    struct ShadowMap {
        int resolution = 0;
        Texture depth;
        Framebuffer target;
        ShadowView view;
        bool drawn = false;  // this frame
    };

    // The mesh programs, one for each mix of what a batch may need: blended or not, the shadow
    // map read or not, the highlight patch or not. What a batch does not use is left out.
    static constexpr int kMeshProgramCount = 8;
    static int MeshProgramIndex(bool transparent, bool shadowMap, bool highlight) {
        return (transparent ? 4 : 0) + (shadowMap ? 2 : 0) + (highlight ? 1 : 0);
    }
    const Program& UseMeshProgram(const DrawList& list, bool transparent, bool highlight);
    std::array<Program, kMeshProgramCount> meshPrograms_;
    Program depthOnly_, sky_, outline_, shadow_, sprite_, particle_, text_;
    std::array<GpuMesh, kMeshKindCount> meshes_;
    GpuMesh personShadow_;  // the coarse figure persons cast into the shadow map
    Buffer instances_;
    VertexArray shadowVao_, spriteVao_, particleVao_, textVao_, emptyVao_;
    Buffer quadCorners_, textVertices_;
    GlyphAtlas atlas_;
    Targets targets_;
    ShadowMap shadowMap_;
    RenderStats stats_;
    std::vector<GlyphQuad> glyphScratch_;
};

}  // namespace herd::gl
