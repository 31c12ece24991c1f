#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Fields.h"

namespace herd {

class Scene;

// The meshes the renderer knows: the primitives, then the person near, mid and far.
enum class MeshKind : int { Box, Sphere, Capsule, Cylinder, Plane, Quad, Person, PersonMid, PersonFar };
inline constexpr int kMeshKindCount = 9;

inline constexpr bool IsPerson(MeshKind mesh) {
    return mesh == MeshKind::Person || mesh == MeshKind::PersonMid || mesh == MeshKind::PersonFar;
}

// A person of full size further than this from the camera is drawn with the far
// figure; a smaller one switches sooner, as it stands as small on the screen.
inline constexpr float kPersonFarDistance = 60.0f;

// A nearer person that stands shorter on the screen than a full-size one at the far distance
// seen through a 60-degree view on a 1920-pixel-high screen (the size the game lays out for;
// some 50 pixels) gets the mid figure: the near figure's limbs with the far one's trunk and
// head. On that screen no person does; on one half as high, every one beyond half the far
// distance does, and a wider view switches sooner.
inline constexpr float kPersonMidScreenHeight = 1920.0f;
inline constexpr float kPersonMidFieldOfView = 60.0f;

// How far a person of full size stands before it gets the mid figure, seen through a
// vertical view of `fieldOfView` degrees on a screen `screenHeight` pixels high.
float PersonMidDistance(float fieldOfView, float screenHeight);

// One mesh drawn once: placement, colour, (for persons) run-cycle phase and swing, and
// its material's highlight: the point and radius (0: none) and its colour.
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec2 motion{1.0f, 0.0f};  // a person's limbs: cos and sin of their turn (1, 0: straight)
    glm::vec4 highlight{0.0f};
    glm::vec4 highlightColor{0.0f};
};

// Instances that share a mesh and a shading mode; drawn with one call.
struct MeshBatch {
    MeshKind mesh = MeshKind::Box;
    bool unlit = false;
    bool mirrored = false;  // placed with a mirroring scale: its faces wind the other way
    bool highlighted = false;  // some instance shows a highlight patch
    std::vector<MeshInstance> instances;
};

struct SpriteInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    float shape = 0.0f;  // SpriteShape
    float depth = 0.0f;
};

struct LabelItem {
    std::string text;
    glm::mat4 model{1.0f};  // text plane: x right, y up, one unit = one line height
    glm::vec4 color{1.0f};
    float depth = 0.0f;
    bool alignLeft = false;  // the line starts at the model's origin instead of centring on it
};

// A screen element as drawn: a filled rectangle or a line of text, in pixels.
struct ScreenItem {
    bool isText = false;
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec4 color{1.0f};
    std::string text;
    float fontSize = 0.0f;
};

// Everything one frame draws, gathered from the scene without touching the GPU.
// Opaque meshes are grouped into batches; transparent things are sorted back to front.
struct DrawList {
    bool hasCamera = false;
    glm::mat4 view{1.0f}, projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::mat3 cameraRotation{1.0f};
    float nearClip = 0.1f, farClip = 500.0f;
    glm::vec4 skyTop{0.45f, 0.72f, 0.95f, 1.0f};
    glm::vec4 skyBottom{0.8f, 0.92f, 1.0f, 1.0f};

    glm::vec3 lightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
    glm::vec3 lightColor{1.0f};
    glm::vec3 ambient{0.55f, 0.55f, 0.6f};
    bool lightCastsShadows = false;  // the scene's sun exists and casts shadows

    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;  // runs of one mesh, in back-to-front order
    std::vector<glm::vec4> shadows;      // x, y, z of the feet, radius
    std::vector<SpriteInstance> sprites;
    std::vector<LabelItem> labels;
    std::vector<Particle> particles;
    std::vector<ScreenItem> screen;      // in scene order, later on top
};

// Gathers what the scene's main camera sees on a screen of `screenSize` pixels.
DrawList GatherDrawList(Scene& scene, glm::vec2 screenSize);

}  // namespace herd
