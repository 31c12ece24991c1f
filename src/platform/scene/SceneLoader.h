#pragma once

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

// Builds scene objects from scene and template files (JSON). Every problem in the
// data becomes one line naming the file, the object path and the field; a scene
// with any problem is refused whole.
class SceneLoader {
public:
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

    // Builds a template into `scene` without running hooks (for checking it).
    bool BuildTemplate(std::string_view templateName, Scene& scene, std::vector<std::string>& errors);

    // Builds the one object of a parsed template file (top level is an object, not
    // {"objects": [...]}) as a template: reference paths start at its root. No hooks run.
    bool BuildTemplateFile(const nlohmann::json& doc, const std::string& fileName, Scene& scene,
                           std::vector<std::string>& errors);

    bool TemplateExists(std::string_view name) const;
    const ComponentRegistry& Registry() const { return registry_; }
    std::string TemplateFile(std::string_view name) const;

private:
    struct Context;
    const nlohmann::json* LoadTemplate(std::string_view name, std::string& error);

    const Project& project_;
    const ComponentRegistry& registry_;
    std::map<std::string, nlohmann::json, std::less<>> templates_;
};

}  // namespace herd
