#pragma once

#include <array>
#include <bitset>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/data/RenderSettings.h"

namespace herd {

// One scene of the build list.
struct BuildEntry {
    std::string name;  // the file's stem
    std::filesystem::path file;
};

// The project's settings: layers and tags by name, the layer collision matrix,
// physics settings and the scene build list (assets/project.json).
class Project {
public:
    Project();

    // Reads a project file; on failure returns nothing and sets `error` to one line naming the file.
    static std::optional<Project> Load(const std::filesystem::path& file, std::string& error);

    const std::filesystem::path& AssetsDir() const { return assetsDir_; }
    void SetAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }
    std::filesystem::path TemplatesDir() const { return assetsDir_ / "templates"; }

    // -1 for an unknown name.
    int LayerIndex(std::string_view name) const;
    // Empty for an unnamed layer.
    const std::string& LayerName(int layer) const;
    void DefineLayer(int layer, std::string name);

    bool HasTag(std::string_view tag) const;
    void DefineTag(std::string tag);
    const std::vector<std::string>& Tags() const { return tags_; }

    bool LayersCollide(int a, int b) const;
    // Symmetric: sets both (a, b) and (b, a).
    void SetLayersCollide(int a, int b, bool collide);
    // Row of the matrix as a mask: the layers `layer` collides with.
    std::uint32_t CollisionMask(int layer) const;

    // physics.fixedStep, in seconds: below 1 ms a frame spends its time stepping, above
    // 0.1 s bodies pass through each other and the game stutters.
    static constexpr float kMinFixedStep = 0.001f;
    static constexpr float kMaxFixedStep = 0.1f;
    // Each coordinate of physics.gravity, in m/s^2.
    static constexpr float kMaxGravity = 1000.0f;

    // physics.threads: how many threads step the physics, 1 to 64 (the threaded library's
    // most); 0, the default, is one per core. The threaded build gives the same result for
    // every count; the single-threaded build reads it and runs on one.
    static constexpr int kMaxPhysicsThreads = 64;

    float FixedStep() const { return fixedStep_; }
    int PhysicsThreads() const { return physicsThreads_; }
    // For tests and benchmarks; 0 to kMaxPhysicsThreads.
    void SetPhysicsThreads(int threads) { physicsThreads_ = threads; }
    bool RaysHitTriggers() const { return raysHitTriggers_; }
    glm::vec3 Gravity() const { return gravity_; }

    // "render": outline, depth-and-normals pass, shadows; defaults where left out.
    const RenderSettings& Render() const { return render_; }
    void SetRender(const RenderSettings& render) { render_ = render; }

    const std::vector<BuildEntry>& BuildList() const { return build_; }
    void AddToBuild(BuildEntry entry) { build_.push_back(std::move(entry)); }

private:
    std::filesystem::path assetsDir_;
    std::array<std::string, 32> layers_;
    std::vector<std::string> tags_;
    std::array<std::uint32_t, 32> collide_{};
    float fixedStep_ = 0.02f;
    int physicsThreads_ = 0;
    bool raysHitTriggers_ = true;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    RenderSettings render_;
    std::vector<BuildEntry> build_;
};

}  // namespace herd
