#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace herd {

class Project;
class ComponentRegistry;
class Scene;
class SceneObject;
class TemplateCopy;

// Builds scene objects from scene and template files (JSON). Every problem in the
// data becomes one line naming the file, the object path and the field; a scene
// with any problem is refused whole.
class SceneLoader {
public:
    // Objects one scene may hold: what its file and templates build and what is copied
    // from templates while it runs (pools). Far beyond any level, and well before memory
    // runs out: a template that places ten of another, six deep, makes a million.
    static constexpr std::size_t kMaxSceneObjects = 250'000;

    SceneLoader(const Project& project, const ComponentRegistry& registry);
    ~SceneLoader();

    // Builds every object of a parsed scene file into `scene` and applies every
    // field; runs no hooks. False, with `errors` filled, when the data has problems.
    bool Build(const nlohmann::json& doc, const std::string& fileName, Scene& scene, std::vector<std::string>& errors);

    // Copies a template into a live scene and runs the hooks of its active objects.
    // Null, with the problems logged, when the template is unknown or broken. Without
    // a rotation the copy keeps the one its template file gives its root.
    SceneObject* Instantiate(Scene& scene, std::string_view templateName, const glm::vec3& position,
                             const std::optional<glm::quat>& rotation, SceneObject* parent);

    // The template built once, to copy from; null when it does not build or its tree
    // cannot be copied faithfully (Instantiate then reads the template each time).
    const TemplateCopy* CopySource(std::string_view templateName);

    // Builds a template into `scene` without running hooks (for checking it).
    bool BuildTemplate(std::string_view templateName, Scene& scene, std::vector<std::string>& errors);

    // The shape every scene file has ({"name": "...", "objects": [...]}, nothing else),
    // each problem one line in `errors`; false when there is no list of objects to build.
    static bool CheckSceneTopLevel(const nlohmann::json& doc, const std::string& fileName,
                                   std::vector<std::string>& errors);

    // Builds the one object of a parsed template file (top level is an object, not
    // {"objects": [...]}) as a template: reference paths start at its root. No hooks run.
    bool BuildTemplateFile(const nlohmann::json& doc, const std::string& fileName, Scene& scene,
                           std::vector<std::string>& errors);

    bool TemplateExists(std::string_view name) const;
    const ComponentRegistry& Registry() const { return registry_; }
    std::string TemplateFile(std::string_view name) const;
    // The objects one copy of a template makes, the templates it places included (0 for
    // one that does not load; a template placing itself counts that copy as none).
    std::uint64_t ObjectsMadeBy(std::string_view templateName);
    // "A > B > C": the template and, below it, the template that adds the most objects.
    std::string HeaviestChain(std::string_view templateName);

private:
    struct Context;
    // What one copy of a template makes, and which placed template adds the most of it.
    struct ObjectCount {
        std::uint64_t objects = 0;
        std::string heaviest;
        std::uint64_t heaviestObjects = 0;
    };
    const nlohmann::json* LoadTemplate(std::string_view name, std::string& error);
    const ObjectCount& CountTemplate(std::string_view name, std::vector<std::string>& counting);
    // Runs `build`; memory running out in it is one line in `errors`, not an exception.
    void Guarded(const std::string& file, Scene& scene, std::vector<std::string>& errors,
                 const std::function<void()>& build);
    std::uint64_t CountNode(const nlohmann::json& node, std::vector<std::string>& counting, ObjectCount& out);

    const Project& project_;
    const ComponentRegistry& registry_;
    std::map<std::string, nlohmann::json, std::less<>> templates_;
    std::map<std::string, ObjectCount, std::less<>> counts_;
    struct CopyEntry {
        std::unique_ptr<TemplateCopy> copy;
        std::string file;  // TemplateFile's answer, kept: making the path costs more than a small copy
    };
    std::map<std::string, CopyEntry, std::less<>> copies_;
    // Given back when memory runs out while building: what the teardown of a half-built
    // scene needs (it allocates). Never written, so it takes no real memory.
    static constexpr std::size_t kReserveBytes = 32u << 20;
    std::unique_ptr<char[]> reserve_;
};

}  // namespace herd
